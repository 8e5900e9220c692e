#include "sync/CPackageLog.h"

#include <array>

#include <sys/stat.h>
#include <unistd.h>

#include <QtEndian>

#include "CGlobal.h"
#include "CSettings.h"
#include "fs/CDir.h"

CPackageLog::~CPackageLog()
{
    lastAccess = QDateTime::currentDateTimeUtc();
    if (m_File.isOpen())
        m_File.close();
}

bool CPackageLog::openPackageLog(const CPath& archivePath, const QByteArray& spaceGlobalID)
{
    lastAccess = QDateTime::currentDateTimeUtc();
    if (m_File.isOpen())
        return true;
    CPath folder = archivePath;
    folder.append(QString::fromLatin1(spaceGlobalID.toUpper()));
    m_Path = folder;
    m_Path.append(QStringLiteral("package-log"));
    CDir dir;
    const bool folderOk = dir.exists(folder) || CSettings::createPrivateFolder(folder);
    m_File.setFileName(m_Path);
    if (!folderOk || !m_File.open(QIODevice::ReadWrite)) {
        LOG_CRITICAL << "Failed to open file" << m_Path << m_File.QIODevice::errorString();
        return false;
    }
    // The journal holds a copy of a package: private like it.
    ::fchmod(m_File.handle(), 0600);
    readHeader();
    return true;
}

void CPackageLog::readHeader()
{
    tailOffset = -1;
    if (!m_File.seek(0))
        return;
    const QByteArray header = m_File.read(kTailHeaderLength);
    if (header.size() < kHeaderLength)
        return;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool tail = magic == kTailMagic;
    if (magic != kMagic && !(tail && header.size() == kTailHeaderLength))
        return;
    const QByteArray id = header.mid(24, 32);
    resourceID = id.contains('\0') ? QByteArray() : id;
    containsBackup = bytes[8] != 0;
    dataOffset = qFromLittleEndian<quint16>(bytes + 4);
    packageSize = qFromLittleEndian<qint64>(bytes + 16);
    if (tail && containsBackup)
        tailOffset = qFromLittleEndian<qint64>(bytes + kHeaderLength);
    // A backup is believed only where it can lie: after the header, of a
    // real size, and within the file; a tail within the package. The backup
    // of an empty package has no bytes to lie anywhere: the journal may end
    // with its header.
    if (containsBackup) {
        const int headerEnd = tail ? kTailHeaderLength : kHeaderLength;
        const bool tailOk = !tail || (tailOffset >= 0 && tailOffset <= packageSize);
        const bool placeOk = dataOffset >= headerEnd && packageSize >= 0 && tailOk;
        const qint64 length = placeOk ? backupLength() : 0;
        if (!placeOk || (length > 0 && m_File.size() < static_cast<qint64>(dataOffset) + length))
            containsBackup = false;
    }
    if (!containsBackup)
        tailOffset = -1;
}

bool CPackageLog::writeHeader(HeaderSync durability)
{
    lastAccess = QDateTime::currentDateTimeUtc();
    if (dataOffset == 0)
        dataOffset = kDefaultDataOffset;
    // A tail backup's header is longer: its data lies after it (the backup
    // makes room before it copies).
    const bool tail = containsBackup && tailOffset >= 0;
    const int length = tail ? kTailHeaderLength : kHeaderLength;
    dataOffset = qMax(dataOffset, length);
    // Built in a buffer of the longer header's size, so every field's place is
    // known to lie inside it whichever header this is.
    std::array<uchar, kTailHeaderLength> bytes{};
    qToLittleEndian<quint32>(tail ? kTailMagic : kMagic, bytes.data());
    qToLittleEndian<quint16>(static_cast<quint16>(dataOffset), bytes.data() + 4);
    qToLittleEndian<quint16>(static_cast<quint16>(length), bytes.data() + 6);
    bytes[8] = containsBackup ? 1 : 0;
    qToLittleEndian<qint64>(packageSize, bytes.data() + 16);
    if (resourceID.size() == 32)
        memcpy(bytes.data() + 24, resourceID.constData(), 32);
    if (tail)
        qToLittleEndian<qint64>(tailOffset, bytes.data() + kHeaderLength);
    const QByteArray header(reinterpret_cast<const char*>(bytes.data()), length);
    // The journal keeps one backup's worth of room after the header, never
    // less than the minimum, and is never grown here.
    const qint64 limit = static_cast<qint64>(dataOffset) + qMax(packageSize, kMinBackupRoom);
    bool ok = true;
    if (m_File.size() > limit)
        ok = m_File.resize(limit);
    ok = ok && m_File.seek(0) && m_File.write(header) == length && m_File.flush();
    ok = ok && (durability == eNotSynced || sync());
    if (!ok)
        LOG_CRITICAL << "Failed to write header" << m_Path << m_File.QIODevice::errorString();
    return ok;
}

bool CPackageLog::sync()
{
    if (!m_File.isOpen() || !m_File.flush())
        return false;
    return ::fsync(m_File.handle()) == 0;
}

void CPackageLog::close()
{
    lastAccess = QDateTime::currentDateTimeUtc();
    if (m_File.isOpen())
        m_File.close();
}

void CPackageLog::removePackageLog()
{
    if (lastAccess.isNull())
        return;
    if (m_File.isOpen())
        m_File.close();
    if (!m_File.fileName().isEmpty() && m_File.exists() && !m_File.remove())
        LOG_WARNING << "Failed to remove packageLog file" << m_File.fileName();
    containsBackup = false;
    packageSize = 0;
    tailOffset = -1;
    resourceID.clear();
    lastAccess = QDateTime();
}

bool CPackageLog::isIdle(const QByteArray& packageID) const
{
    if (!resourceID.isEmpty() && resourceID == packageID)
        return false;
    if (lastAccess.isNull())
        return false;
    const qint64 elapsed = lastAccess.msecsTo(QDateTime::currentDateTimeUtc());
    return elapsed < 0 || elapsed > kIdleMs;
}
