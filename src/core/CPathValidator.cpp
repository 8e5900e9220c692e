/*
 * Decides whether a folder can serve as a Space folder, a parent of Spaces or a data path. The
 * validate methods chain single checks, which stop at the first failure and leave its code and
 * message through fail. The checks compare the path with the registered Spaces and the folders
 * reserved in the settings, then examine the folder and its volume. Most of them let an empty path
 * pass, so a validator can be used for a name alone. The free helpers at the end write probe files
 * and compare path texts.
 */
#include "core/CPathValidator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "fs/IVolumeLookup.h"

namespace {

// The probe name appended to a Space path: room for the longest name the
// program puts into a Space folder.
const QString kProbeName = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA_12345AA");

// Drive types of the volume layer (CFSVolumeInfo::DriveType).
constexpr int kUnknownDrive = 0;
constexpr int kRemovableDrive = 2;
constexpr int kFixedDrive = 3;
constexpr int kNetworkDrive = 4;
// The file-system type of WebDAV mounts, davfs and FUSE alike
// (CFSVolumeInfo::WEBDAV).
constexpr int kWebDavFileSystem = 4;

// Asks the iterator to hand out each Space read-locked; a CSpaceUnlocker in the loop lets it go
// again.
constexpr int kReadLock = 1;

// The text naming an existing Space's folder in the nesting messages.
QString folderLabel(const CPath& root)
{
    // A file system root may have no last component, and then the whole path is shown.
    const QString last = root.lastComponent();
    return last.isEmpty() ? root.toString() : last;
}

} // namespace

CPathValidator::CPathValidator(const CPath& spacePath)
    : m_ParentFolder(spacePath.parent())
    , m_SpaceName(spacePath.lastComponent())
    , m_SpacePath(spacePath)
{
}

CPathValidator::CPathValidator(const CPath& parentFolder, const QString& name)
    : m_ParentFolder(parentFolder)
    , m_SpaceName(name)
{
    // Without a name the Space path stays empty, and the length, conflict, reserved-folder and
    // volume checks then have nothing to test and pass.
    if (!name.isEmpty()) {
        m_SpacePath = parentFolder;
        m_SpacePath.append(CPath(name));
    }
}

// Returns false in every case, so that a check can store its verdict and end in one statement. A
// check that passes leaves code and message as they were.
bool CPathValidator::fail(int code, const QString& message)
{
    m_Result = code;
    m_Message = message;
    return false;
}

// ---- Phase sets

bool CPathValidator::isNamePhase(quint32 phase)
{
    // Tells whether a Space in this phase still claims its name. These phases are singled out
    // first, because the range test below would let some of them through.
    if (phase >= 30 || phase == CSpace::P_UNPURGE_SPACE_IN_FS || phase == CSpace::P_CANCEL_JOINING)
        return false;
    // The phases from P_KICKED_DELETE_DELINFS to P_SERVER_GONE, both included, leave the name
    // free.
    return phase < CSpace::P_KICKED_DELETE_DELINFS || phase > CSpace::P_SERVER_GONE;
}

// Lists the phases in which a Space occupies its folder. A phase not named here reserves none, so
// a new phase that uses the folder has to be added.
bool CPathValidator::isPathPhase(quint32 phase)
{
    switch (phase) {
    case CSpace::P_INIT_JOIN:
    case CSpace::P_INIT_RECOVER:
    case CSpace::P_JOINING:
    case CSpace::P_RECOVERING:
    case CSpace::P_ACTIVE:
    case CSpace::P_RECOVER_DELINFS:
    case CSpace::P_RECOVER_BACKUPFS:
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
    case CSpace::P_UNPURGING_SPACE_IN_FS:
    case CSpace::P_UNPURGING_SPACE_FROM_BACKUP:
    case CSpace::P_JOINING_FROM_SNAPSHOT:
    case CSpace::P_RECOVERING_FROM_SNAPSHOT:
        return true;
    default:
        return false;
    }
}

// Only chooses between the two messages for a taken name; the name is refused either way.
bool CPathValidator::isInactivePhase(quint32 phase)
{
    return phase == CSpace::P_USER_LEFT_ARCHIVE || phase == CSpace::P_USER_LEFT_ARCHIVE_DELINFS
           || phase == CSpace::P_ARCHIVED || phase == CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS;
}

// ---- Name and length

bool CPathValidator::checkSpaceName()
{
    if (m_SpaceName.isEmpty())
        return fail(eNoName, tr("No Space name specified.", "SPACEFOLDER"));
    // The length comes before the characters, so a name that is both too long and invalid is
    // reported as too long.
    if (!checkSpaceNameLength())
        return false;
    if (CPath::isInvalidFileName(m_SpaceName, true))
        return fail(eInvalidName, tr("Invalid Space name.", "SPACEFOLDER"));
    return true;
}

bool CPathValidator::checkSpaceNameLength()
{
    // Two limits apply, because the size counts UTF-16 units and the file name is limited in
    // bytes. A name of 200 letters "ä" has size 200 but takes 400 bytes in UTF-8.
    if (m_SpaceName.size() > MaxNameLength || m_SpaceName.toUtf8().size() > CPath::MaxNameBytes)
        return fail(eNameTooLong, tr("Space name too long.", "SPACEFOLDER"));
    return true;
}

bool CPathValidator::checkSpacePathLength()
{
    if (m_SpacePath.isEmpty())
        return true;
    // Measured with a long name appended, so that a path passes only if entries of that length
    // still fit below it.
    CPath probe = m_SpacePath;
    probe.append(kProbeName);
    // A relative path has no length on disk; it cannot hold a Space either.
    if (probe.isRelative() || probe.exceedsMaxPath(true))
        return fail(ePathTooLong, tr("The Space path is too long.", "SPACEFOLDER"));
    return true;
}

// ---- Registered Spaces

bool CPathValidator::checkExistingSpaces(uint excludedSpaceID, int relationFlags)
{
    // Compares name and folder with each registered Space and stops at the first conflict. Each
    // relation is tested only if its flag is set.
    CSpaceIterator it = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, kReadLock, __FILE__, __LINE__)) {
        // Frees the read lock at the end of each round, also on continue and on the returns below.
        CSpaceUnlocker unlocker(space);
        if (space->getSpaceID() == excludedSpaceID)
            continue;
        const quint32 phase = space->getPhase();
        // Stands before the path phase test, because a Space may claim its name in a phase in
        // which it occupies no folder.
        if ((relationFlags & eSameName) && isNamePhase(phase)
            && space->getSpaceName().compare(m_SpaceName, Qt::CaseInsensitive) == 0) {
            if (isInactivePhase(phase) || !space->isTransferEnabled())
                return fail(eNameExists, tr("An inactive Space with this name already exists.", "SPACEFOLDER"));
            return fail(eNameExists, tr("An active Space with this name already exists.", "SPACEFOLDER"));
        }
        if (!isPathPhase(phase))
            continue;
        const CPath root = space->getSpaceRoot();
        // A Space without a folder yet occupies none.
        if (root.isEmpty())
            continue;
        // Made before the call because both nesting messages name the other Space's folder.
        const QString label = folderLabel(root);
        if (!checkPathConflict(root, relationFlags, ePathExists,
                               tr("A Space with this path already exists.", "SPACEFOLDER"), eNestedSpace,
                               tr("The Space folder is located in an existing Space \"%1\".", "SPACEFOLDER").arg(label),
                               eNestedSpace,
                               tr("The Space folder contains an existing Space \"%1\".", "SPACEFOLDER").arg(label)))
            return false;
    }
    return true;
}

// Tests up to three relations between the Space path and another folder, each with its own code
// and message. Letter case is ignored in all three, whatever the file system does.
bool CPathValidator::checkPathConflict(const CPath& other, int relationFlags, int sameCode,
                                       const QString& sameMessage, int insideCode, const QString& insideMessage,
                                       int containingCode, const QString& containingMessage)
{
    if (m_SpacePath.isEmpty())
        return true;
    // An empty folder reserves nothing; every path would start with it.
    KX_ASSERT(!other.isEmpty());
    if (other.isEmpty())
        return true;
    // Comes first, so that an equal path gets the message for the same path rather than one about
    // nesting. With "/data/a" as the other folder, "/Data/A" is the same path, "/data/a/b" lies
    // inside it and "/data" contains it.
    if ((relationFlags & eSamePath) && pathTextEquals(m_SpacePath, other))
        return fail(sameCode, sameMessage);
    if ((relationFlags & eInside) && m_SpacePath.startsWith(other, Qt::CaseInsensitive))
        return fail(insideCode, insideMessage);
    if ((relationFlags & eContains) && other.startsWith(m_SpacePath, Qt::CaseInsensitive))
        return fail(containingCode, containingMessage);
    return true;
}

// ---- Folder

bool CPathValidator::checkPathExists()
{
    if (!IVolumeLookup::current()->entryExists(m_SpacePath, true, nullptr))
        return fail(ePathInvalid, tr("Path Invalid: The path does not exist"));
    return true;
}

bool CPathValidator::checkPathIsDirectory()
{
    bool isDirectory = false;
    // Asks for existence itself, so it needs no earlier checkPathExists.
    if (!IVolumeLookup::current()->entryExists(m_SpacePath, true, &isDirectory))
        return fail(ePathInvalid, tr("Path Invalid: The path does not exist"));
    if (!isDirectory)
        return fail(ePathInvalid, tr("Path Invalid: The path is not a directory"));
    return true;
}

// Passes when the folder is missing or empty. Otherwise the message goes by what is there: a file,
// a folder with nothing but hidden or filtered entries, or a folder with visible content.
bool CPathValidator::checkSpaceFolder()
{
    bool isDirectory = false;
    bool onlyHidden = false;
    if (isFolderEmpty(m_SpacePath, &isDirectory, &onlyHidden))
        return true;
    if (!isDirectory)
        return fail(eFileExists, tr("The Space path references an existing file.", "SPACEFOLDER"));
    if (onlyHidden)
        return fail(eHiddenFiles, tr("The Space folder contains hidden files.", "SPACEFOLDER"));
    return fail(eFolderExists, tr("The Space folder already exists.", "SPACEFOLDER"));
}

// True for a missing or empty folder, false for a file. Both output pointers may be null.
bool CPathValidator::isFolderEmpty(const CPath& path, bool* isDirectory, bool* onlyHiddenEntries)
{
    bool directory = false;
    // Returns before the outputs are set, so callers must initialize them, as checkSpaceFolder
    // does.
    if (path.isEmpty() || !IVolumeLookup::current()->entryExists(path, true, &directory))
        return true;
    if (isDirectory)
        *isDirectory = directory;
    if (!directory)
        return false;
    // Assumed until an entry disproves it, so it is also true for an empty folder and means
    // something only when the method returns false.
    if (onlyHiddenEntries)
        *onlyHiddenEntries = true;
    const QDir dir(path.toString());
    // A folder that cannot be listed may hold anything: it is not empty.
    if (!dir.isReadable()) {
        if (onlyHiddenEntries)
            *onlyHiddenEntries = false;
        return false;
    }
    // Hidden and system entries must be asked for, or a folder holding only those would look
    // empty.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isHidden())
            continue;
        // The name is tested as a path directly below the root. A filtered entry counts like a
        // hidden one.
        if (IVolumeLookup::current()->isFiltered(CPath(QStringLiteral("/") + entry.fileName())))
            continue;
        if (onlyHiddenEntries)
            *onlyHiddenEntries = false;
        // One visible entry settles the question.
        break;
    }
    // Hidden and filtered entries still make the folder not empty; they change only the message.
    return entries.isEmpty();
}

// ---- Reserved folders

bool CPathValidator::checkReservedPath(int settingID, int relationFlags, const QString& containing,
                                       const QString& sameOrInside, bool onlyWhenSet)
{
    const CPath reserved = settings()->getPath(settingID);
    // An unset path reserves nothing.
    if (reserved.isEmpty())
        return true;
    // For settings checked with this flag, a plain "/" counts as unset. Otherwise every absolute
    // path would lie inside the reserved folder.
    if (onlyWhenSet && reserved.isRoot() && reserved.toString() == QLatin1String("/"))
        return true;
    // The same folder and a folder inside share one text; only a path that contains the reserved
    // folder gets the other.
    return checkPathConflict(reserved, relationFlags, eReservedFolder, sameOrInside, eReservedFolder, sameOrInside,
                             eReservedFolder, containing);
}

// Goes through the reserved folders in a fixed order, and the first conflict gives the message. A
// setting listed in skippedSettings is not compared.
bool CPathValidator::checkReservedFolders(int relationFlags, const QList<int>& skippedSettings)
{
    if (m_SpacePath.isEmpty())
        return true;
    if (!skippedSettings.contains(ESetting::SpacesPath)) {
        const CPath spacesPath = settings()->getPath(ESetting::SpacesPath);
        // Only the standard folder itself is refused, whatever relationFlags says; Spaces are
        // meant to lie below it.
        if (!spacesPath.isEmpty() && pathTextEquals(m_SpacePath, spacesPath))
            return fail(eReservedFolder,
                        tr("The Space folder is currently reserved as the standard path for your Spaces.",
                           "SPACEFOLDER"));
    }
    if (!skippedSettings.contains(ESetting::QuillmereHome)
        && !checkReservedPath(ESetting::QuillmereHome, relationFlags, tr("The folder contains Quillmere internal data."),
                              tr("The folder is currently reserved for Quillmere."), false))
        return false;
    if (!skippedSettings.contains(ESetting::DataPath)
        && !checkReservedPath(ESetting::DataPath, relationFlags, tr("The folder contains the Quillmere Data path."),
                              tr("The folder is currently reserved as the Quillmere Data path."), false))
        return false;
    if (!skippedSettings.contains(ESetting::NewDataPath)
        && !checkReservedPath(ESetting::NewDataPath, relationFlags,
                              tr("The folder contains the new Quillmere Data path."),
                              tr("The folder is currently reserved as the new Quillmere Data path."), true))
        return false;
    if (!skippedSettings.contains(ESetting::CleanupDataPath)
        && !checkReservedPath(ESetting::CleanupDataPath, relationFlags,
                              tr("The folder contains the old Quillmere Data path."),
                              tr("The folder is currently reserved as the old Quillmere Data path."), true))
        return false;
    if (!skippedSettings.contains(ESetting::BackupPath)) {
        const QString backup
            = tr("The folder is currently reserved as your server and Space access backup path.", "SPACEFOLDER");
        // One text serves all three relations here.
        if (!checkReservedPath(ESetting::BackupPath, relationFlags, backup, backup, true))
            return false;
    }
    return true;
}

// ---- Volume

bool CPathValidator::checkVolume()
{
    if (m_SpacePath.isEmpty())
        return true;
    // The nearest folder that exists: a Space folder made later lands there.
    CPath folder = m_SpacePath;
    // Climbs until a folder exists. For "/mnt/a/b" with only "/mnt" present it looks at
    // "/mnt/a/b", "/mnt/a" and "/mnt".
    for (;;) {
        bool isDirectory = false;
        if (IVolumeLookup::current()->entryExists(folder, false, &isDirectory) && isDirectory)
            break;
        const CPath up = folder.parent();
        // A path without a parent, or one that is its own parent, ends the climb; without this
        // test the loop would not end.
        if (up.isEmpty() || up == folder)
            return fail(eNoVolume, tr("The volume does not exist."));
        folder = up;
    }
    // Resolves symbolic links, so that the volume examined is the one the data lands on. If that
    // gives no path, the folder is used as it stands.
    const QString canonicalText = QFileInfo(folder.toString()).canonicalFilePath();
    const CPath canonical = canonicalText.isEmpty() ? folder : CPath(canonicalText);
    const VolumeFacts volume = IVolumeLookup::current()->volumeFacts(canonical);
    if (volume.rootPath.isEmpty())
        return fail(eNoVolume, tr("Unable to get volume information."));

    // WebDAV mounts lose data under a Space's many small writes and renames,
    // whether network volumes are allowed or not.
    if (volume.fileSystemType == kWebDavFileSystem)
        return fail(eVolumeNotSupported, tr("The volume type is not supported."));
    // Network drives pass only with the setting on, and the tests below still apply to them.
    if (volume.driveType == kNetworkDrive && !settings()->getBool(ESetting::EnableNetworkVolumes))
        return fail(eVolumeNotSupported, tr("The network volume is not supported."));
    if (volume.driveType == kUnknownDrive)
        return fail(eVolumeNotSupported, tr("The volume is unknown."));
    if (volume.readOnly)
        return fail(eVolumeNotSupported, tr("The volume is not writable."));
    // A volume mounted for writing can still hold a folder this user may not write to.
    if (!QFileInfo(canonical.toString()).isWritable())
        return fail(eNotWritable, tr("The path is not writable."));
    // Refuses every drive type but these three, so a type added to the volume layer stays refused
    // until it is listed here.
    if (volume.driveType != kRemovableDrive && volume.driveType != kFixedDrive && volume.driveType != kNetworkDrive)
        return fail(eVolumeNotSupported, tr("The volume type is not supported."));
    // The tests below create files, so they run only when the write probe is on.
    if (!m_WriteProbe)
        return true;
    if (!canCreateTempFileIn(canonical))
        return fail(eNotWritable, tr("Path invalid: The path is not writable."));
    // The file could be created a moment ago, so a failure here points to the look-up by name.
    if (!isFolderWritable(canonical))
        return fail(eLinkedVolume, tr("Path invalid: possibly a linked volume."));
    return true;
}

// ---- Sequences

bool CPathValidator::validateNewSpacePath(int mode, uint excludedSpaceID)
{
    // The checks run from the name to the disk, and the first failure is the one reported. The
    // volume comes last, as its probe may write to the disk.
    if (!checkSpaceName() || !checkSpacePathLength() || !checkExistingSpaces(excludedSpaceID, eAllRelations))
        return false;
    // Mode 0 wants a folder that is missing or empty, mode 1 one that exists, whatever it holds.
    // Any other mode skips both tests.
    if (mode == 0 && !checkSpaceFolder())
        return false;
    if (mode == 1 && !checkPathIsDirectory())
        return false;
    return checkReservedFolders(eAllRelations, QList<int>()) && checkVolume();
}

bool CPathValidator::validateExistingSpaceFolder(uint excludedSpaceID)
{
    return validateNewSpacePath(1, excludedSpaceID);
}

// Checks a folder that is to hold Spaces. It may contain existing Spaces, so that relation is not
// asked for, but it must not be a Space folder or lie inside one.
bool CPathValidator::validateSpaceParentPath(const QList<int>& skippedSettings, bool mustBeDirectory)
{
    if (!checkSpacePathLength() || !checkExistingSpaces(0, eInside | eSamePath)
        || !checkReservedFolders(eSameName | eInside, skippedSettings) || !checkVolume())
        return false;
    // Without mustBeDirectory the folder may still be missing, as checkVolume is content with an
    // existing folder above it.
    return !mustBeDirectory || checkPathIsDirectory();
}

// Leaves out the reserved folders, since the data path is one of them.
bool CPathValidator::validateDataPath()
{
    return checkSpacePathLength() && checkExistingSpaces(0, eAllRelations) && checkVolume();
}

// ---- Static questions

bool CPathValidator::isSpaceNameAvailable(const QString& name, uint excludedSpaceID)
{
    // Applies the same name rule as checkExistingSpaces, without a validator and without a
    // message.
    CSpaceIterator it = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, kReadLock, __FILE__, __LINE__)) {
        CSpaceUnlocker unlocker(space);
        if (space->getSpaceID() != excludedSpaceID && isNamePhase(space->getPhase())
            && space->getSpaceName().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// Returns 0 when the path doesn't exist, 1 when it belongs to no Space, 2 when it is a Space
// folder or lies in one, and 3 when that Space has the ID 0. spaceID may be null and is written
// only for 2 and 3.
int CPathValidator::classifyPath(const CPath& path, uint* spaceID)
{
    CPathValidator validator(path);
    if (!validator.checkPathExists())
        return 0;
    CSpaceIterator it = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, 0, __FILE__, __LINE__)) {
        // A Space in another phase occupies no folder, so its old root must not claim the path.
        if (!isPathPhase(space->getPhase()))
            continue;
        const CPath root = space->getSpaceRoot();
        if (root.isEmpty())
            continue;
        if (root == path || path.startsWith(root, Qt::CaseInsensitive)) {
            const quint32 id = space->getSpaceID();
            if (spaceID)
                *spaceID = id;
            return id != 0 ? 2 : 3;
        }
    }
    return 1;
}

// ---- Free helpers

namespace {

QString tempTemplate(const CPath& folder)
{
    CPath file = folder;
    // QTemporaryFile replaces the six X with characters that make the name unique, so the probe
    // meets no existing file.
    file.append(QStringLiteral("_temp.XXXXXX"));
    return file.toString();
}

} // namespace

bool canCreateTempFileIn(const CPath& folder)
{
    // The file is removed when the object goes out of scope, so the probe leaves nothing behind.
    QTemporaryFile file(tempTemplate(folder));
    return file.open();
}

// Goes one step further than canCreateTempFileIn: the new file must also be found under its name,
// while it is still open.
bool isFolderWritable(const CPath& folder)
{
    QTemporaryFile file(tempTemplate(folder));
    if (!file.open())
        return false;
    return IVolumeLookup::current()->entryExists(CPath(file.fileName()), true, nullptr);
}

bool pathTextEquals(const CPath& a, const CPath& b)
{
    // Compares the texts as they stand, without resolving links, so two paths that lead to the
    // same folder by different ways are not equal.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// A plain substring test that knows no path components: "/data/spaces2" contains "/data/spaces".
// An empty b is contained in every a.
bool pathTextContains(const CPath& a, const CPath& b)
{
    return a.toString().contains(b.toString(), Qt::CaseInsensitive);
}
