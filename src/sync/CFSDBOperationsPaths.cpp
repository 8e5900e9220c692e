// Paths, time stamps, path validity and permissions: the services the local
// operations need before and after they touch the Space folder.

#include <algorithm>

#include <QFileDevice>

#include "CEntryName.h"
#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFSHelper.h"
#include "fs/CFSInfo.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "fs/CFilePermissions.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"

namespace {


// Whether a single name can be an entry here: also refuses what a peer may
// send but no folder can hold ("", ".", "..", separators, NUL).
bool pathIsUnusableName(const QString& name)
{
    return !CEntryName::isValid(name);
}

constexpr int pathKOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser;
constexpr int pathKOwnerDir = pathKOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

// The replaced or kept word with the owner's own access: a peer's "000"
// would otherwise lock this client out of its own folder.
int pathCorrectedPermissions(bool folder, int word, bool* changed)
{
    const int masked = word & CFilePermissions::kMask;
    int result = word;
    if (!CFilePermissions::isSupported(folder, QFileDevice::Permissions(masked))) {
        const int fallback = int(folder ? CFilePermissions::defaultDirPermissions()
                                        : CFilePermissions::defaultFilePermissions());
        LOG_WARNING << QStringLiteral("unsupported permissions received/found: %1, defaulting to: %2")
                           .arg(masked, 4, 16, QLatin1Char(' '))
                           .arg(fallback, 4, 16, QLatin1Char(' '));
        result = (fallback & CFilePermissions::kMask) | ((fallback >> 4) & 0x700);
    }
    result |= folder ? pathKOwnerDir : pathKOwnerFile;
    *changed = result != word;
    return result;
}

} // namespace

// ---- Path validity

bool CFSDBOperations::exceedsMaxPath(const QString& path, const QString& name, bool isDirectory)
{
    CPath full(path);
    full.append(CPath(name));
    return full.exceedsMaxPath(isDirectory);
}

bool CFSDBOperations::exceedsMaxPath(const CPath& basePath, const QString& path, const QString& name,
                                     bool isDirectory)
{
    CPath full = basePath;
    full.append(CPath(path));
    full.append(CPath(name));
    return full.exceedsMaxPath(isDirectory);
}

bool CFSDBOperations::isPathTooLong(const QString& path, const QString& name, bool isDirectory) const
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return true;
    }
    return exceedsMaxPath(m_Space->getSpaceRoot(), path, name, isDirectory);
}

bool CFSDBOperations::hasInvalidFileName(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        return pathIsUnusableName(part) || CPath::isInvalidFileName(part, false);
    }) || path.contains(QChar(0)) || path.contains(QLatin1Char('\\'));
}

bool CFSDBOperations::isPathInvalid(const QString& path)
{
    return hasInvalidFileName(path);
}

bool CFSDBOperations::isPathOrFileNameInvalid(const QString& path, const QString& name)
{
    if (path.isEmpty() && name == QLatin1String("/"))
        return false;
    return hasInvalidFileName(path) || pathIsUnusableName(name) || CPath::isInvalidFileName(name, false);
}

bool CFSDBOperations::isEntryInvalid(const CDBFile& file, const CPath& spaceRoot)
{
    if (hasFlag(file, CDBFileFlag::Trashed))
        return false;
    if (isPathOrFileNameInvalid(file.getPath(), file.getName()))
        return true;
    return !spaceRoot.isEmpty()
        && exceedsMaxPath(spaceRoot, file.getPath(), file.getName(), hasFlag(file, CDBFileFlag::Directory));
}

void CFSDBOperations::updateInvalidPathFlags(CDBFile& file, const CPath& spaceRoot)
{
    const int flags = isEntryInvalid(file, spaceRoot)
        ? file.getFlags() | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName
        : file.getFlags() & ~CDBFileFlag::InvalidPathName;
    if (flags != file.getFlags()) {
        file.detach();
        file.setFlags(flags);
    }
}

void CFSDBOperations::updateInvalidPathFlags(CDBFile& file) const
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    updateInvalidPathFlags(file, m_Space->getSpaceRoot());
}

bool CFSDBOperations::checkPathInvalidAndUpdateDB(CDBFile& file)
{
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const int before = file.getFlags();
    updateInvalidPathFlags(file);
    if (file.getID() != 0 && file.getFlags() != before) {
        const bool invalid = hasFlag(file, CDBFileFlag::InvalidPathName);
        const bool stored = invalid ? CDBAPI().setFileFlagsClearInFS(file.getID(), file.getFlags())
                                    : CDBAPI().setFileFlags(file.getID(), file.getFlags());
        if (!stored)
            QM_FSDB_EXIT(Error);
        if (invalid) {
            file.setCurrentVersionIDInFS(0);
            file.setFSID(0);
        }
        signalFileEntryChanged(file);
    }
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::updateArchivedFlag(CDBVersion& version)
{
    if (!version.isValid(true)) {
        kxPrintAssert("version.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (version.getResourceID().isEmpty()) {
        kxPrintAssert("!version.getResourceID().isEmpty()", __FILE__, __LINE__);
        return false;
    }
    const bool present = archiveManager()->exists(version.getSpaceID(), version.getResourceID());
    version.setFlag(CDBVersionFlag::Archived, present);
    return present;
}

// ---- Permissions

void CFSDBOperations::checkAndCorrectPermissions(CDBFile& file)
{
    bool changed = false;
    const int word = pathCorrectedPermissions(hasFlag(file, CDBFileFlag::Directory), file.getPermissions(), &changed);
    if (changed) {
        file.detach();
        file.setPermissions(word);
    }
}

void CFSDBOperations::checkAndCorrectPermissions(CFileRecord& record)
{
    bool changed = false;
    const int word = pathCorrectedPermissions(record.isDirectory(), static_cast<int>(record.getPermissions()), &changed);
    if (changed)
        record.setPermissions(static_cast<quint32>(word));
}

// ---- Time stamps

bool CFSDBOperations::correctTimeStampsInFS(CDBFile& dir)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!hasFlag(dir, CDBFileFlag::Directory)) {
        kxPrintAssert("dir.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CPath place = localPathOf(dir);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (!parent.isOpen() || parent.entryKind() != 2)
        QM_FSDB_EXIT(Success);
    const QDateTime wanted = dir.getCreateTime();
    const QDateTime stored = CFSHelper::storedCreationTime(place);
    if (stored.isValid() && stored.toMSecsSinceEpoch() == wanted.toMSecsSinceEpoch())
        QM_FSDB_EXIT(Success);
    if (!CFSInfo(place).setCreationTime(wanted)) {
        LOG_WARNING << "CFSDBOperations::correctTimeStampsInFS" << "failed to correct timestamps in fs"
                    << place.toString();
        QM_FSDB_EXIT(Success);
    }
    // Only the creation time this client stored counts: a birth time or a
    // modification time of this system is never taken for the shared one.
    const QDateTime readBack = CFSHelper::storedCreationTime(place);
    if (readBack.isValid() && readBack.toMSecsSinceEpoch() != wanted.toMSecsSinceEpoch()) {
        if (!CDBAPI().setFileCreateTime(dir.getID(), readBack))
            QM_FSDB_EXIT(Error);
        dir.detach();
        dir.setCreateTime(readBack);
    }
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::correctTimeStampsInFS(CDBFile& file, CDBVersion& version)
{
    if (hasFlag(file, CDBFileFlag::Directory)) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CPath place = localPathOf(file);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (!parent.isOpen() || parent.entryKind() != 1 || !CFile::existsCS(place))
        QM_FSDB_EXIT(Success);
    const qint64 wantedCreated = file.getCreateTime().toMSecsSinceEpoch();
    const qint64 wantedModified = version.getCreateTime().toMSecsSinceEpoch();
    CFSHelper::EntryFacts facts;
    const QDateTime storedCreated = CFSHelper::storedCreationTime(place);
    if (CFSHelper::readEntryFacts(place.toString(), facts) && storedCreated.isValid()
        && storedCreated.toMSecsSinceEpoch() == wantedCreated && facts.modifiedMs == wantedModified)
        QM_FSDB_EXIT(Success);
    if (!CFSInfo(place).setTimeStamps(file.getCreateTime(), version.getCreateTime(), QDateTime())) {
        LOG_WARNING << "CFSDBOperations::correctTimeStampsInFS" << "failed to correct timestamps in fs"
                    << place.toString();
        QM_FSDB_EXIT(Success);
    }
    const QDateTime createdBack = CFSHelper::storedCreationTime(place);
    CFSHelper::EntryFacts after;
    const bool readModified = CFSHelper::readEntryFacts(place.toString(), after);
    const bool createdDiffers = createdBack.isValid() && createdBack.toMSecsSinceEpoch() != wantedCreated;
    const bool modifiedDiffers = readModified && after.modifiedMs != wantedModified;
    if (!createdDiffers && !modifiedDiffers)
        QM_FSDB_EXIT(Success);
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (createdDiffers && !CDBAPI().setFileCreateTime(file.getID(), createdBack))
        QM_FSDB_EXIT(Error);
    const QDateTime modifiedBack = QDateTime::fromMSecsSinceEpoch(after.modifiedMs, Qt::UTC);
    if (modifiedDiffers && !CDBAPI().setVersionCreateTime(version.getID(), modifiedBack))
        QM_FSDB_EXIT(Error);
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    if (createdDiffers) {
        file.detach();
        file.setCreateTime(createdBack);
    }
    if (modifiedDiffers)
        version.setCreateTime(modifiedBack);
    QM_FSDB_EXIT(Success);
}

QByteArray CFSDBOperations::brokenFileRule(const CDBFile& file, const char* name, int forbidden)
{
    const QByteArray n(name);
    if (!file.isValid(true))
        return n + ".isValid()";
    if (hasFlag(file, CDBFileFlag::Directory))
        return "!" + n + ".isDirectory()";
    if (!hasFlag(file, CDBFileFlag::Visible))
        return n + ".isVisible()";
    if ((forbidden & CDBFileFlag::Virtual) && hasFlag(file, CDBFileFlag::Virtual))
        return "!" + n + ".isVirtual()";
    if ((forbidden & CDBFileFlag::Trashed) && hasFlag(file, CDBFileFlag::Trashed))
        return "!" + n + ".isTrashed()";
    return QByteArray();
}

QByteArray CFSDBOperations::brokenVersionRule(const CDBFile& file, const CDBVersion& version)
{
    if (!version.isValid(true))
        return "version.isValid()";
    if (file.getID() != version.getFileID())
        return "(file.getID() == version.getFileID())";
    if (version.getFlags() & CDBVersionFlag::Deleted)
        return "!version.isDeleted()";
    return QByteArray();
}

bool CFSDBOperations::isPlaceUsable(const CDBFile& record, const char* name, bool isDirectory) const
{
    const QByteArray n(name);
    QByteArray broken;
    if (isPathTooLong(record.getPath(), record.getName(), isDirectory))
        broken = "!isPathTooLong(" + n + ".getPath(), " + n + ".getName(), " + n + ".isDirectory())";
    else if (isPathOrFileNameInvalid(record.getPath(), record.getName()))
        broken = "!isPathOrFileNameInvalid(" + n + ".getPath(), " + n + ".getName())";
    if (broken.isEmpty())
        return true;
    kxPrintAssert(broken.constData(), __FILE__, __LINE__);
    return false;
}
