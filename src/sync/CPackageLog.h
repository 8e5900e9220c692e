#pragma once

#include <QByteArray>
#include <QDateTime>

#include "CPath.h"
#include "fs/CFile.h"

// The journal "package-log" of one Space's version cache: it names the
// package being filled and, while an addition runs, holds a byte copy of that
// package as it was before, so that a crash in the middle of the addition can
// be undone at the next start. The caller holds the version cache's mutex
// around every operation.
//
// Layout (little-endian): magic 0x9208AB00, data offset (16 bits), header
// length 56 (16 bits), backup flag (1 byte), 7 reserved bytes, package size
// (64 bits), package ID (32 bytes, zero for none); the backup copy starts at
// the data offset.
//
// A backup of the package's tail only (an addition writes nothing before the
// package's central directory) has a header of its own: magic 0x9208AB01,
// header length 64, and the tail's offset in the package (64 bits) after the
// package ID; the copy holds the bytes from that offset to the package size.
// Only a header that claims such a backup has that magic, so a journal at
// rest reads the same in every version of the program, and one whose magic
// is not known is never mistaken for a whole package.
class CPackageLog
{
public:
    static constexpr quint32 kMagic = 0x9208AB00u;
    static constexpr quint32 kTailMagic = 0x9208AB01u;
    static constexpr int kHeaderLength = 56;
    static constexpr int kTailHeaderLength = 64;
    static constexpr int kDefaultDataOffset = 128;
    // The journal keeps room for at least this much backup when it is cut.
    static constexpr qint64 kMinBackupRoom = 2097152;
    static constexpr qint64 kIdleMs = 600000;

    CPackageLog() = default;
    virtual ~CPackageLog();
    CPackageLog(const CPackageLog&) = delete;
    CPackageLog& operator=(const CPackageLog&) = delete;

    // Opens the journal of the Space under the archive folder once (making
    // folder and file as needed) and reads its header.
    bool openPackageLog(const CPath& archivePath, const QByteArray& spaceGlobalID);
    // Whether a header write waits until the header is on the disk.
    enum HeaderSync { eSynced, eNotSynced };
    // Writes the header from the fields and, unless told not to, syncs it to
    // the disk. An unsynced header may be lost in a crash: only one that a
    // restart may find in its older state does without the sync.
    bool writeHeader(HeaderSync durability = eSynced);
    // Flushes and syncs the journal file (the backup copy with it).
    bool sync();
    void close();
    void removePackageLog();
    bool isIdle(const QByteArray& packageID) const;

    bool isOpen() const { return m_File.isOpen(); }
    CPath path() const { return m_Path; }
    CFile& file() { return m_File; }

    // The bytes the backup holds: the whole package, or its tail.
    qint64 backupLength() const { return tailOffset >= 0 ? packageSize - tailOffset : packageSize; }

    QByteArray resourceID;
    bool containsBackup = false;
    int dataOffset = 0;
    // The package's size before the addition.
    qint64 packageSize = 0;
    // Where the backed-up tail begins in the package; -1 when the backup is
    // a copy of the whole package.
    qint64 tailOffset = -1;
    QDateTime lastAccess;

private:
    void readHeader();

    CPath m_Path;
    CFile m_File;
};
