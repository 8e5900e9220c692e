#pragma once

// A small memory file system mounted on a folder for a test's lifetime: a
// disk that fills up, or that goes away under a running program. Mounting
// needs root (as CI runs); a test skips when mounted() is false.

#include <sys/mount.h>

#include <QByteArray>
#include <QFile>
#include <QString>

class QmTmpfsMount
{
public:
    QmTmpfsMount(const QString& folder, qint64 bytes)
        : m_Folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_Mounted = ::mount("tmpfs", m_Folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~QmTmpfsMount() { unmount(); }
    QmTmpfsMount(const QmTmpfsMount&) = delete;
    QmTmpfsMount& operator=(const QmTmpfsMount&) = delete;

    bool mounted() const { return m_Mounted; }
    // Gives the mounted file system another size (room made, or taken).
    bool resize(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        return m_Mounted && ::mount("tmpfs", m_Folder.constData(), "tmpfs", MS_REMOUNT, options.constData()) == 0;
    }
    // Detaches the file system; what was written there goes with it.
    bool unmount()
    {
        if (m_Mounted && ::umount2(m_Folder.constData(), MNT_DETACH) == 0)
            m_Mounted = false;
        return !m_Mounted;
    }

private:
    QByteArray m_Folder;
    bool m_Mounted = false;
};
