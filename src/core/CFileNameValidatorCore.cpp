#include "core/CFileNameValidatorCore.h"

#include "CGlobal.h"
#include "core/CSpaceManager.h"
#include "fs/IVolumeLookup.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {

// File-flag filter kinds of the database: entries in the trash, and entries
// outside it.
constexpr int kTrashedEntries = 20;
constexpr int kLiveEntries = 8;

// The "/"-rooted path of an absolute path inside the Space root.
CPath pathInSpace(const CPath& absolute, const CPath& root)
{
    QStringList inside = absolute.components(true);
    inside = inside.mid(root.components(true).size());
    return CPath(QStringLiteral("/") + inside.join(QLatin1Char('/')));
}

} // namespace

CFileNameValidatorCore::CFileNameValidatorCore(bool directory, uint checkFlags)
    : m_Directory(directory)
    , m_Folder(QStringLiteral("/"))
    , m_CheckFlags(checkFlags == 0 ? uint(eCheckInvalidName) : checkFlags)
{
}

CFileNameValidatorCore::~CFileNameValidatorCore() = default;

void CFileNameValidatorCore::setSpaceID(uint spaceID)
{
    m_SpaceID = spaceID;
    m_SpaceRoot = spaceID == 0 ? CPath() : spaceManager()->getSpaceRoot(spaceID);
}

void CFileNameValidatorCore::setFolder(const CPath& folder, bool trashed)
{
    m_Folder = folder.isEmpty() ? CPath(QStringLiteral("/")) : folder;
    m_Trashed = trashed;
}

CPath CFileNameValidatorCore::pathOf(const QString& name) const
{
    CPath path = m_Folder;
    path.append(CPath(name));
    return path;
}

int CFileNameValidatorCore::validate(const QString& name, int extra)
{
    if (name.isEmpty()) {
        m_ResultCode = eEmpty;
        return 1;
    }
    int result = checkInvalidName(name, extra);
    if (result == 0)
        result = checkTooLong(name, extra);
    if (result == 0)
        result = checkFiltered(name, extra);
    if (result == 0)
        result = checkExistsOnDisk(name, extra);
    if (result == 0)
        result = checkExistsInDatabase(name, extra);
    if (result == 0)
        m_ResultCode = eOk;
    return result;
}

int CFileNameValidatorCore::checkInvalidName(const QString& name, int)
{
    if ((m_CheckFlags & eCheckInvalidName) && CPath::isInvalidFileName(name, true)) {
        m_ResultCode = eInvalid;
        return 1;
    }
    return 0;
}

int CFileNameValidatorCore::checkTooLong(const QString& name, int)
{
    if (!(m_CheckFlags & eCheckLength))
        return 0;
    const CPath path = pathOf(name);
    if (path.isRelative() || path.exceedsMaxPath(m_Directory)) {
        m_ResultCode = eTooLong;
        return 2;
    }
    return 0;
}

int CFileNameValidatorCore::checkFiltered(const QString& name, int)
{
    return (m_CheckFlags & eCheckFiltered) && isFiltered(name) ? 1 : 0;
}

int CFileNameValidatorCore::checkExistsOnDisk(const QString& name, int)
{
    if (!(m_CheckFlags & (eCheckOnDisk | eCheckOnDiskCaseSensitive)) || m_Trashed)
        return 0;
    return existsOnDisk(name, (m_CheckFlags & eCheckOnDiskCaseSensitive) != 0) ? 1 : 0;
}

int CFileNameValidatorCore::checkExistsInDatabase(const QString& name, int)
{
    if (!(m_CheckFlags & (eCheckInDatabase | eCheckInDatabaseCaseSensitive)))
        return 0;
    return existsInDatabase(name, (m_CheckFlags & eCheckOnDiskCaseSensitive) != 0) ? 1 : 0;
}

bool CFileNameValidatorCore::isFiltered(const QString& name)
{
    const CPath path = pathOf(name);
    KX_ASSERT(!m_SpaceRoot.isEmpty() && path.startsWith(m_SpaceRoot, Qt::CaseInsensitive));
    if (m_SpaceRoot.isEmpty() || !path.startsWith(m_SpaceRoot, Qt::CaseInsensitive))
        return false;
    if (!IVolumeLookup::current()->isFiltered(pathInSpace(path, m_SpaceRoot)))
        return false;
    m_ResultCode = eFiltered;
    return true;
}

bool CFileNameValidatorCore::existsOnDisk(const QString& name, bool caseSensitive)
{
    if (m_Trashed)
        return false;
    bool isDirectory = false;
    if (!IVolumeLookup::current()->entryExists(pathOf(name), caseSensitive, &isDirectory))
        return false;
    m_ResultCode = isDirectory ? eDirectoryOnDisk : eFileOnDisk;
    return true;
}

bool CFileNameValidatorCore::existsInDatabase(const QString& name, bool caseSensitive)
{
    const QList<CDBFile> entries = findDatabaseEntries(name, caseSensitive);
    if (entries.isEmpty())
        return false;
    m_ResultCode = (entries.first().getFlags() & CDBFileFlag::Directory) ? eDirectoryInDatabase : eFileInDatabase;
    return true;
}

QList<CDBFile> CFileNameValidatorCore::findDatabaseEntries(const QString& name, bool caseSensitive) const
{
    if (m_SpaceID == 0 || m_SpaceRoot.isEmpty())
        return {};
    // A folder outside the Space has no entries in it.
    if (!m_Folder.startsWith(m_SpaceRoot, Qt::CaseInsensitive))
        return {};
    const QString folderKey = pathInSpace(m_Folder, m_SpaceRoot).toDirKey();
    const int kind = m_Trashed ? kTrashedEntries : kLiveEntries;
    bool ok = false;
    if (caseSensitive) {
        const QList<CDBFile> entries = CDBFile::getFilesByPathName(m_SpaceID, folderKey, name, kind, &ok);
        KX_ASSERT(ok);
        return ok ? entries : QList<CDBFile>();
    }
    const QList<CDBFile> all = CDBFile::getFiles(m_SpaceID, folderKey, kind, false, 0, &ok);
    KX_ASSERT(ok);
    QList<CDBFile> matches;
    if (!ok)
        return matches;
    for (const CDBFile& file : all) {
        if (file.getName().compare(name, Qt::CaseInsensitive) == 0)
            matches.append(file);
    }
    return matches;
}

QString CFileNameValidatorCore::resultText(int code)
{
    switch (code) {
    case eOk:
        return QString();
    case eEmpty:
        return tr("Filename is empty.");
    case eInvalid:
        return tr("Filename is invalid.");
    case eFiltered:
        return tr("Filename is filtered.");
    case eTooLong:
        return tr("Filename/Path too long.");
    case eDirectoryOnDisk:
    case eDirectoryInDatabase:
        return tr("Directory already exists.");
    case eFileOnDisk:
    case eFileInDatabase:
        return tr("File already exists.");
    default:
        return tr("Unknown Error.");
    }
}

bool validateFileName(const QString& name, uint checkFlags, const CPath& folder, bool trashed, uint spaceID,
                      int* resultCode)
{
    if (resultCode)
        *resultCode = 0;
    CFileNameValidatorCore validator(true, checkFlags);
    validator.setFolder(folder, trashed);
    validator.setSpaceID(spaceID);
    if (validator.validate(name, 0) == 0)
        return true;
    if (resultCode)
        *resultCode = validator.getResultCode();
    return false;
}
