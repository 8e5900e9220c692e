#pragma once

#include <QFile>
#include <QString>

// The lock file of a data directory. The lock is an exclusive, non-blocking
// flock on the open file: the kernel drops it when the holder dies, so a
// crashed process never blocks the next start, and it is seen by every
// process of every user that can open the file.
//
// The file is never removed: unlinking a file that another process holds (or
// is about to lock) would let a third process create and lock a new file of
// the same name, and two processes would own the directory.
class QtLockedFile : public QFile
{
public:
    explicit QtLockedFile(const QString& fileName);
    ~QtLockedFile() override;
    QtLockedFile(const QtLockedFile&) = delete;
    QtLockedFile& operator=(const QtLockedFile&) = delete;

    // Opens (creating it 0600 when missing) for reading and writing; the
    // descriptor is not inherited by child processes and a symbolic link in
    // the lock's place is refused.
    bool openLockFile();
    // Takes the exclusive lock without waiting; false while another open
    // file of the same inode holds it.
    bool lock();
    bool unlock();
    bool isLocked() const { return m_Locked; }
    // Releases the lock and closes the file; the file itself stays.
    void close() override;

private:
    bool m_Locked = false;
};
