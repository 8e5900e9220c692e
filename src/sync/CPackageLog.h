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
class CPackageLog
{
public:
    static constexpr quint32 kMagic = 0x9208AB00u;
    static constexpr int kHeaderLength = 56;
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
    // Writes the header from the fields and syncs it to the disk.
    bool writeHeader();
    // Flushes and syncs the journal file (the backup copy with it).
    bool sync();
    void close();
    void removePackageLog();
    bool isIdle(const QByteArray& packageID) const;

    bool isOpen() const { return m_File.isOpen(); }
    CPath path() const { return m_Path; }
    CFile& file() { return m_File; }

    QByteArray resourceID;
    bool containsBackup = false;
    int dataOffset = 0;
    qint64 packageSize = 0;
    QDateTime lastAccess;

private:
    void readHeader();

    CPath m_Path;
    CFile m_File;
};
