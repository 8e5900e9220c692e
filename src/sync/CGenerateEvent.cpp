// The generator frame (collection, path locks, commit) and the operations on
// file versions and folders.
#include "CEntryName.h"
#include "sync/CGenerateEvent.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSpacePathLock.h"
#include "CSpacePathLockManager.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"
#include "fs/CDir.h"
#include "fs/CFileInfo.h"
#include "fs/CFilePermissions.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CGuiEventManager.h"
#include "sync/COverrideCursor.h"

namespace {

// Unique among the events of one process run.
std::atomic<quint32> g_NextEventID{0};

// The login status of a device that was wiped out.
constexpr int kLoginStatusWipedOut = 4;

// Builds the form in which a folder stands in the Path of its entries: components a and b give
// "/a/b/", and no components give "/". The trailing '/' lets a prefix test tell "/a/" from "/ab/".
QString folderKey(const CPath& folder)
{
    const QStringList components = folder.components(true);
    if (components.isEmpty())
        return QStringLiteral("/");
    return QLatin1Char('/') + components.join(QLatin1Char('/')) + QLatin1Char('/');
}

// The folder key of a row's own path: its Path followed by its Name.
QString folderKeyOf(const CDBFile& file)
{
    CPath path(file.getPath());
    path.append(CPath(file.getName()));
    return folderKey(path);
}

CPath fullPathOf(const CDBFile& file)
{
    CPath path(file.getPath());
    path.append(CPath(file.getName()));
    return path;
}

// Whether path lies in (or is) the folder root; both resolved on disk.
bool liesInside(const QString& path, const QString& root)
{
    // An empty root would otherwise be cleaned into something that could match, so it contains
    // nothing.
    if (root.isEmpty())
        return false;
    // canonicalFilePath is empty for a path that does not exist; the cleaned text of the path then
    // stands in for it.
    QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        canonicalRoot = QDir::cleanPath(root);
    const QFileInfo info(path);
    // Only the folder is resolved and the name is put back as given, so a link as the last
    // component is judged by where it lies, not by where it points.
    QString canonicalFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        canonicalFolder = QDir::cleanPath(info.absolutePath());
    const QString candidate = canonicalFolder + QLatin1Char('/') + info.fileName();
    // The '/' after the root keeps "/data/space2/x" from counting as inside "/data/space".
    return candidate == canonicalRoot || candidate.startsWith(canonicalRoot + QLatin1Char('/'))
           || canonicalFolder == canonicalRoot || canonicalFolder.startsWith(canonicalRoot + QLatin1Char('/'));
}

// A path inside a Space as its keys name it: rooted at "/".
CPath rootedInSpace(const CPath& path)
{
    // Rebuilt from the components, so that "a/b" and "/a/b", both accepted as Space paths, end in
    // the same lock key.
    CPath rooted(QStringLiteral("/"));
    for (const QString& component : path.components(true))
        rooted.append(CPath(component));
    return rooted;
}

bool isInsideSomeSpace(const CPath& source)
{
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 0, __FILE__, __LINE__);
        if (space && liesInside(source.toString(), space->getSpaceRoot().toString()))
            return true;
    }
    return false;
}

// A source to import: a regular file with exactly this letter case; a
// symbolic link is refused, never followed.
bool isImportableSource(const CPath& source)
{
    const CFileInfo info(source);
    if (!(info.exists(Qt::CaseSensitive, QDir::AllEntries | QDir::Hidden | QDir::System) && !info.isDir())) {
        kxPrintAssert("(info.exists(Qt::CaseSensitive) && !info.isDir())", __FILE__, __LINE__);
        return false;
    }
    // isFile follows symbolic links, so a link to a regular file would pass without the separate
    // test for links.
    const QFileInfo plain(source.toString());
    if (plain.isSymLink() || !plain.isFile()) {
        kxPrintAssert("info.isFile() && !info.isSymLink()", __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

// The group ID is there from the start, since path locks are taken in its name before the first
// event is collected.
CGenerateEvent::CGenerateEvent()
    : m_GroupGlobalID(CGlobalIDGenerator::instance()->generate())
    , m_Cursor(std::make_unique<COverrideCursor>())
{
}

CGenerateEvent::~CGenerateEvent()
{
    // Locks of a committed group carry an older group ID: what the current
    // one holds was never handed over and would otherwise stay forever.
    if (!m_GroupGlobalID.isEmpty())
        spacePathLockManager()->unlock(m_GroupGlobalID);
}

bool CGenerateEvent::isDeviceWipedOut()
{
    return IAccountStateHook::hook()->isDeviceWipedOut() || LoginData::loginStatus() == kLoginStatusWipedOut;
}

bool CGenerateEvent::isValidEntryName(const QString& name)
{
    return CEntryName::isValid(name);
}

// Accepts a path inside a Space, written relative or rooted at "/", whose components are all valid
// entry names. The bare root is refused, as it names no entry.
bool CGenerateEvent::isValidSpacePath(const CPath& path)
{
    if (path.isEmpty() || path.hasDriveLetter() || path.isUNC() || path.climbsAboveRoot())
        return false;
    const QString root = path.rootToString(false);
    if (!root.isEmpty() && root != QStringLiteral("/"))
        return false;
    const QStringList components = path.components(true);
    if (components.isEmpty())
        return false;
    for (const QString& component : components) {
        if (!isValidEntryName(component))
            return false;
    }
    return true;
}

// ---- Frame -------------------------------------------------------------------

bool CGenerateEvent::addEvent(const CEvent& event, quint32 spaceID, const QList<CSpacePathKey>& keys,
                              int historyEventCode)
{
    if (isDeviceWipedOut())
        return false;
    // The locks come first: an event is collected only when all its paths are held. A conflict on
    // one key discards the whole group, including events from earlier calls.
    for (const CSpacePathKey& key : keys) {
        if (!lockPath(key, CSpacePathLock::eExclusive))
            return false;
    }
    EventItem item;
    item.spaceID = spaceID;
    item.historyEventCode = historyEventCode;
    item.event = event;
    // The header is filled in on the generator's own copy. The group ID set there is the one the
    // locks were taken with, which ties the event to them.
    item.event.header.initialize(int(spaceID));
    item.event.header.setEventID(g_NextEventID.fetch_add(1));
    item.event.header.setEventOrigin(CEventType::EO_Gui);
    item.event.header.setEventGroupGlobalID(m_GroupGlobalID);
    // Unlike a lock conflict, an invalid event leaves the group's earlier items and its locks as
    // they are; a caller that needs all or nothing must discard the group itself, as move does.
    if (!item.event.isValid()) {
        kxPrintAssert("event.isValid()", __FILE__, __LINE__);
        return false;
    }
    m_Items << item;
    return true;
}

bool CGenerateEvent::lockPath(const CSpacePathKey& key, int lockType)
{
    // After a conflict no further lock is given until commit resets the state. Otherwise later
    // events of a group already discarded could be committed without the earlier ones.
    if (hasLockConflict())
        return false;
    if (spacePathLockManager()->lock(CSpacePathLock(key, lockType), m_GroupGlobalID))
        return true;
    // Discarding leaves m_ConflictingLock alone, so the key recorded next remains for
    // hasLockConflict.
    discardGroup();
    m_ConflictingLock = key;
    return false;
}

bool CGenerateEvent::hasLockConflict() const
{
    // A default key stands for no conflict.
    return m_ConflictingLock != CSpacePathKey();
}

// Drops what was collected since the last commit, also by earlier calls on this generator, and
// frees its locks. The group ID stays, so new events can be collected under it.
void CGenerateEvent::discardGroup()
{
    spacePathLockManager()->unlock(m_GroupGlobalID);
    m_Items.clear();
}

// Hands the collected events to the event manager of their Space and returns the accepted ones by
// event ID. The list is emptied first, so events that are not accepted are not offered again by a
// later commit.
QMap<quint32, CGenerateEvent::EventItem> CGenerateEvent::commit()
{
    QMap<quint32, QList<EventItem>> bySpace;
    for (const EventItem& item : qAsConst(m_Items))
        bySpace[item.spaceID] << item;
    m_Items.clear();

    QMap<quint32, EventItem> result;
    QList<quint32> dropped;
    for (auto it = bySpace.cbegin(); it != bySpace.cend(); ++it) {
        // A Space may have gone since its events were collected; they are dropped and its locks
        // released below.
        QSharedPointer<CSpace> space = spaceManager()->getSpace(it.key(), 0, __FILE__, __LINE__);
        if (!space) {
            dropped << it.key();
            continue;
        }
        const QList<EventItem> accepted = CGuiEventManager::ofSpace(it.key())->addEvents(it.value());
        // Only accepted items are returned. With Spaces 1 and 2, where 2 accepts nothing, the
        // result holds the items of 1 and only the locks of 2 are freed. A Space that accepts just
        // some of its items keeps all its locks here.
        for (const EventItem& item : accepted)
            result.insert(item.event.getUInt(CEventAttributeBase::AK_EventID), item);
        if (accepted.isEmpty())
            dropped << it.key();
    }
    // Nothing handed over: nobody will release the group's locks but us.
    // Otherwise only the part of the Spaces that took nothing goes.
    if (result.isEmpty()) {
        spacePathLockManager()->unlock(m_GroupGlobalID);
    } else {
        for (quint32 spaceID : qAsConst(dropped))
            spacePathLockManager()->unlock(m_GroupGlobalID, spaceID);
    }
    // A new ID parts the next group from the locks just handed over, which neither discardGroup
    // nor the destructor may release any more. With the conflict reset as well, the generator can
    // be used again.
    m_GroupGlobalID = CGlobalIDGenerator::instance()->generate();
    m_ConflictingLock = CSpacePathKey();
    return result;
}

// Takes back items that commit returned: they are grouped by Space again, as each Space has its
// own event manager. Nothing is done for a Space that no longer exists.
void CGenerateEvent::cancelItems(const QList<EventItem>& items)
{
    QMap<quint32, QList<EventItem>> bySpace;
    for (const EventItem& item : items)
        bySpace[item.spaceID] << item;
    for (auto it = bySpace.cbegin(); it != bySpace.cend(); ++it) {
        if (!spaceManager()->getSpace(it.key(), 0, __FILE__, __LINE__))
            continue;
        CGuiEventManager::ofSpace(it.key())->finishEvents(it.value(), false);
    }
}

// ---- Import and export -----------------------------------------------------------

void CGenerateEvent::newGuiFileVersionChecked(quint32 spaceID, const CPath& target, const CPath& source,
                                              bool deleteSource)
{
    // addEvent makes the same test; made here, it spares the lookups before it.
    if (isDeviceWipedOut())
        return;
    newGuiFileVersion(spaceID, target, source, deleteSource);
}

void CGenerateEvent::newGuiFileVersion(quint32 spaceID, const CPath& target, const CPath& source, bool deleteSource)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "CGenerateEvent::newGuiFileVersion" << "no space" << spaceID;
        return;
    }
    if (!(space->getLocalUserRights() & CRightMap::eFileChange)) {
        kxPrintAssert("(space->getLocalUserRights() & CRightMap::eFileChange)", __FILE__, __LINE__);
        return;
    }
    if (!isValidSpacePath(target)) {
        kxPrintAssert("isValidSpacePath(target)", __FILE__, __LINE__);
        return;
    }
    if (!isImportableSource(source))
        return;
    // The source goes after the import: it must not be an entry of a Space.
    if (deleteSource && isInsideSomeSpace(source)) {
        kxPrintAssert("!isInsideSomeSpace(source)", __FILE__, __LINE__);
        return;
    }
    // The target "/docs/a.txt" gives the path "/docs/" and the name "a.txt", the two parts under
    // which the database knows the file.
    const QString path = folderKey(target.parent());
    const QString name = target.fileName();
    bool ok = false;
    // Only a visible regular entry counts as the existing file. A folder, a trashed or a virtual
    // entry of that name does not turn the import into a new version.
    CDBQuery query = CDBAPI().getFileByPathNameFlags(
        spaceID, path, name,
        CDBFileFlag::getSqlValueList(CDBFileFlag::Visible,
                                     CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Virtual));
    const QList<CDBFile> files = CDBFile::listFromQuery(query, &ok);
    // Two matches would leave open which file is meant, so the import is given up.
    if (!(ok && files.size() <= 1)) {
        kxPrintAssert("(ok && files.size() <= 1)", __FILE__, __LINE__);
        return;
    }
    CEvent event(CEvent::ET_ImportFileVersion);
    event.importFileVersion.setImportPathAndName(source.toString());
    event.importFileVersion.setFilePath(path);
    event.importFileVersion.setFileName(name);
    event.importFileVersion.setImportFileDeleteSource(deleteSource);
    // The lookup decides only the history code: the event names the file by path and name whether
    // it exists yet or not.
    addEvent(event, spaceID, {CSpacePathKey(spaceID, rootedInSpace(target), false)},
             files.isEmpty() ? eHistoryNewFile : eHistoryNewVersion);
}

void CGenerateEvent::importFileVersion(quint32 fileID, const CPath& source)
{
    if (isDeviceWipedOut())
        return;
    if (!isImportableSource(source))
        return;
    bool ok = false;
    const CDBFile file = CDBFile::getFileByID(fileID, &ok);
    if (!(ok && file.isValid(true))) {
        kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
        return;
    }
    if (file.getFlags() & CDBFileFlag::Directory) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        return;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "CGenerateEvent::importFileVersion" << "no space" << file.getSpaceID();
        return;
    }
    if (!(space->getLocalUserRights() & CRightMap::eFileChange)) {
        kxPrintAssert("(space->getLocalUserRights() & CRightMap::eFileChange)", __FILE__, __LINE__);
        return;
    }
    // Tested without a condition, unlike in newGuiFileVersion, because the event below always asks
    // for the source to be deleted.
    if (isInsideSomeSpace(source)) {
        kxPrintAssert("!isInsideSomeSpace(source)", __FILE__, __LINE__);
        return;
    }
    CEvent event(CEvent::ET_ImportFileVersion);
    event.importFileVersion.setImportPathAndName(source.toString());
    // The file exists, so it is named by its global ID instead of path and name.
    event.importFileVersion.setFileGlobalID(file.getGlobalID());
    event.importFileVersion.setImportFileDeleteSource(true);
    addEvent(event, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eHistoryNewVersion);
}

// Reads a version and the file it belongs to. Both outputs are written before they are checked, so
// they may be used only when the result is true.
bool CGenerateEvent::readVersionAndFile(quint32 versionID, CDBVersion* version, CDBFile* file)
{
    bool ok = false;
    *version = CDBVersion::getVersionByID(versionID, &ok);
    if (!(ok && version->isValid(true))) {
        kxPrintAssert("ok && version.isValid()", __FILE__, __LINE__);
        return false;
    }
    *file = CDBFile::getFileByID(version->getFileID(), &ok);
    if (!(ok && file->isValid(true))) {
        kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Collects the export of one version. An empty target is filled in with a generated path, which
// the caller gets back through the reference; a given target is only checked.
void CGenerateEvent::exportFileVersion(quint32 versionID, CPath& target)
{
    if (isDeviceWipedOut())
        return;
    CDBVersion version;
    CDBFile file;
    if (!readVersionAndFile(versionID, &version, &file))
        return;
    if (target.isEmpty()) {
        CPath folder = archiveManager()->getRestoredVersionsPath(true);
        if (folder.isEmpty())
            return;
        // A subfolder for each version ID keeps versions of files with the same name apart.
        folder.append(QString::number(versionID));
        if (!QFileInfo(folder.toString()).isDir() && !CDir().mkpath(folder))
            return;
        quint32 number = version.getVersionNo();
        // A version without a stored number gets one from its place among the file's versions.
        if (number == 0) {
            CDBQuery query = CDBAPI().getVersionsOfFileAscending(file.getID(), QString());
            bool ok = false;
            const QList<CDBVersion> versions = CDBVersion::listFromQuery(query, &ok);
            if (!ok) {
                kxPrintAssert("ok", __FILE__, __LINE__);
                return;
            }
            // Follows the versions in ascending order, where one without a number takes the
            // highest so far plus one. With the stored numbers 1, 0, 0 and the third version
            // wanted, they count as 1, 2, 3 and the name gets 3. The order of the query matters,
            // as the numbers build on each other.
            quint32 highest = 0;
            for (const CDBVersion& v : versions) {
                const quint32 no = v.getVersionNo() != 0 ? v.getVersionNo() : highest + 1;
                highest = qMax(highest, no);
                if (v.getID() == version.getID()) {
                    number = no;
                    break;
                }
            }
        }
        const QString fileName = file.getName();
        // Split at the first dot, so the number goes before the whole suffix: "data.tar.gz" in
        // version 3 becomes "data (3).tar.gz", and "Makefile" becomes "Makefile (3)".
        const int dot = fileName.indexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? fileName : fileName.left(dot);
        const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
        QString name = QStringLiteral("%1 (%2)").arg(base).arg(number);
        if (!suffix.isEmpty())
            name += QStringLiteral(".%1").arg(suffix);
        folder.append(CPath(name));
        target = folder;
    } else {
        // A target from a caller: an absolute file path, never a folder, and
        // nothing that climbs out of where it names.
        const bool absolute = !target.rootToString(false).isEmpty();
        bool climbs = target.climbsAboveRoot();
        // Refuses a ".." anywhere, even where the path would stay below its root, as in "/a/../b".
        for (const QString& component : target.components(true))
            climbs = climbs || CPath::isDotDot(component);
        if (!absolute || climbs || QFileInfo(target.toString()).isDir()) {
            kxPrintAssert("isValidExportTarget(target)", __FILE__, __LINE__);
            return;
        }
    }
    CEvent event(CEvent::ET_ExportFileVersion);
    event.exportFileVersion.setExportPathAndName(target.toString());
    event.exportFileVersion.setVersionGlobalID(version.getGlobalID());
    // The lock covers the file whose version is read; no path lock is taken for the export target.
    addEvent(event, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
}

// ---- Folders, moves and the current version ----------------------------------------

void CGenerateEvent::createDirectory(quint32 spaceID, const CPath& path, bool trashed)
{
    if (isDeviceWipedOut())
        return;
    CDBFile target;
    target.setFlags(CDBFileFlag::Directory | CDBFileFlag::Visible);
    target.setSpaceID(spaceID);
    if (!CDBFileFlag().isValid(unsigned(target.getFlags()))) {
        kxPrintAssert("CDBFileFlag().isValid(target.getFlags())", __FILE__, __LINE__);
        return;
    }
    if (!isValidSpacePath(path)) {
        kxPrintAssert("isValidSpacePath(path)", __FILE__, __LINE__);
        return;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
    if (!space)
        return;
    // The Space was fetched locked, and this releases it on each return below.
    CSpaceUnlocker unlocker(space);
    if (!(space->getLocalUserRights() & CRightMap::eFileChange)) {
        kxPrintAssert("(space->getLocalUserRights() & CRightMap::eFileChange)", __FILE__, __LINE__);
        return;
    }
    target.setCreatorID(space->getLocalDevice());
    target.setName(path.fileName());
    target.setPath(folderKey(path.parent()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    target.setCreateTime(double(now.toMSecsSinceEpoch()));
    target.setAttributes(0);
    const int p = int(CFilePermissions::defaultDirPermissions());
    // Copies the owner digit to the user digit and keeps owner, group and others; the user digit
    // that came in is dropped. For 0x7555 the first part gives 0x700 and the second 0x7055,
    // together 0x7755.
    target.setPermissions(((p >> 4) & 0x700) | (p & 0x7077));
    // A folder created in the trash was trashed by its creator at the moment of its creation, so
    // the trash fields repeat those values.
    if (trashed) {
        target.setFlag(CDBFileFlag::Trashed, true);
        target.setTrasherID(target.getCreatorID());
        target.setTrashTime(target.getCreateTimeMSecs());
    }
    const CEvent event = CFSDBOperations::createDirectoryEvent(target, *space, m_GroupGlobalID);
    if (!event.isValid()) {
        kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
        return;
    }
    // The key carries the trash state besides the path, so a folder in the trash and a live one of
    // the same path are locked separately.
    addEvent(event, spaceID, {CSpacePathKey(spaceID, rootedInSpace(path), trashed)}, eNoHistory);
}

void CGenerateEvent::createDirectoryIn(quint32 parentID, const QString& name, bool trashedAtRoot)
{
    if (isDeviceWipedOut())
        return;
    if (!isValidEntryName(name)) {
        kxPrintAssert("isValidEntryName(name)", __FILE__, __LINE__);
        return;
    }
    bool ok = false;
    const CDBFile parent = CDBFile::getFileByID(parentID, &ok);
    if (!(ok && parent.isValid(true))) {
        kxPrintAssert("ok && targetParent.isValid()", __FILE__, __LINE__);
        return;
    }
    const bool isRoot = parent.getPath().isEmpty() && parent.getName() == QStringLiteral("/");
    // Below a trashed folder the new one is trashed too. The root entry stands above both the live
    // entries and the trash, so only there does the caller's flag decide.
    const bool trashed = (parent.getFlags() & CDBFileFlag::Trashed) || (isRoot && trashedAtRoot);
    CPath path = fullPathOf(parent);
    path.append(CPath(name));
    // The rights, the full path and the Space are checked there.
    createDirectory(parent.getSpaceID(), path, trashed);
}

// Changes flags and trash fields for one moved entry; path and name are the caller's task. The
// target is already changed when the result is false, so it must not be used then. Restoring
// clears the flag Trashed but leaves the trasher and the trash time as they were.
bool CGenerateEvent::applyMoveMode(CDBFile& target, MoveMode mode, const QDateTime& now, const CSpace& space)
{
    int flags = target.getFlags();
    switch (mode) {
    case eMoveToTrash:
        flags |= CDBFileFlag::Trashed;
        flags &= ~CDBFileFlag::InvalidPathName;
        target.setTrasherID(space.getLocalDevice());
        target.setTrashTime(now);
        break;
    case eRestoreFromTrash:
        flags &= ~CDBFileFlag::Trashed;
        break;
    case eMove:
        break;
    }
    // Dropped in each mode: a moved entry does not take these two states along to its new place.
    flags &= ~(CDBFileFlag::Virtual | CDBFileFlag::NameConflict);
    target.setFlags(flags);
    if (!CDBFileFlag().isValid(unsigned(flags))) {
        kxPrintAssert("CDBFileFlag().isValid(target.getFlags())", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Moves, renames, trashes or restores an entry, and for a folder all that lies below it. An empty
// newName keeps the name, and a targetParentID of 0 keeps the present parent. For a folder the
// group ends up with one event per entry or is discarded as a whole.
void CGenerateEvent::move(quint32 fileID, quint32 targetParentID, const QString& newName, MoveMode mode)
{
    if (isDeviceWipedOut())
        return;
    if (!newName.isEmpty() && !isValidEntryName(newName)) {
        kxPrintAssert("isValidEntryName(newName)", __FILE__, __LINE__);
        return;
    }
    bool ok = false;
    const CDBFile source = CDBFile::getFileByID(fileID, &ok);
    if (!(ok && source.isValid(true))) {
        kxPrintAssert("ok && source.isValid()", __FILE__, __LINE__);
        return;
    }
    const bool sourceTrashed = (source.getFlags() & CDBFileFlag::Trashed) != 0;
    CDBFile targetParent;
    if (targetParentID != 0) {
        targetParent = CDBFile::getFileByID(targetParentID, &ok);
        if (!(ok && targetParent.isValid(true))) {
            kxPrintAssert("ok && targetParent.isValid()", __FILE__, __LINE__);
            return;
        }
    } else {
        // The entry's Path is the full path of its parent, which has to be split again to find the
        // parent's row: "/a/b/" becomes the Path "/a/" and the name "b".
        const CPath current(source.getPath());
        // An entry lying directly at the root of the trash has the Space root as parent, which is
        // not itself trashed; only deeper ones have a parent in the trash.
        const bool inTrash = sourceTrashed && source.getPath() != QStringLiteral("/");
        const QString flags
            = inTrash ? CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Visible, 0)
                      : CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible, CDBFileFlag::Trashed);
        // The Space root entry has an empty Path and the name "/".
        const QString parentPath = current.components(true).isEmpty() ? QString() : folderKey(current.parent());
        const QString parentName = current.components(true).isEmpty() ? QStringLiteral("/") : current.fileName();
        CDBQuery query = CDBAPI().getFileByPathNameFlags(source.getSpaceID(), parentPath, parentName, flags);
        const QList<CDBFile> parents = CDBFile::listFromQuery(query, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return;
        }
        if (parents.isEmpty()) {
            LOG_CRITICAL << "CGenerateEvent::move" << "unable to get current parent of" << source.toString();
            kxPrintAssert("false", __FILE__, __LINE__);
            return;
        }
        targetParent = parents.first();
    }
    // The target must be a folder of the same Space and, for a folder, not
    // the folder itself or one below it: such a move has no place to go.
    const bool isFolder = (source.getFlags() & CDBFileFlag::Directory) != 0;
    // The trash states are compared because a live and a trashed folder can have the same key
    // without being the same folder. With equal states, moving "/a/" into "/a/b/" is refused,
    // while "/ab/" is a valid target.
    const bool intoItself = isFolder && targetParent.getSpaceID() == source.getSpaceID()
                            && ((targetParent.getFlags() & CDBFileFlag::Trashed) != 0) == sourceTrashed
                            && folderKeyOf(targetParent).startsWith(folderKeyOf(source));
    if (!(targetParent.getFlags() & CDBFileFlag::Directory) || targetParent.getSpaceID() != source.getSpaceID()
        || intoItself) {
        kxPrintAssert("isValidMoveTarget(targetParent)", __FILE__, __LINE__);
        return;
    }
    // The entries below a folder are read before the Space is locked: a
    // statement under a Space's lock would wait for the database lock, which
    // comes first.
    QList<CDBFile> entries;
    bool entriesRead = true;
    if (isFolder) {
        // The entries below share the folder's trash state: for a live folder, trashed entries
        // that once lay under the same path stay where they are.
        const QString flags
            = sourceTrashed ? CDBFileFlag::getSqlValueList(CDBFileFlag::Visible | CDBFileFlag::Trashed, 0)
                            : CDBFileFlag::getSqlValueList(CDBFileFlag::Visible, CDBFileFlag::Trashed);
        CDBQuery query = CDBAPI().getFileList({source.getSpaceID()}, folderKeyOf(source), flags, true, true, false,
                                              true, 0, QString(), 0, true, 0, 0);
        entries = CDBFile::listFromQuery(query, &entriesRead);
    }
    // Taken once, so a folder and everything below it get the same trash time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSharedPointer<CSpace> space = spaceManager()->getSpace(source.getSpaceID(), 1, __FILE__, __LINE__);
    if (!space)
        return;
    CSpaceUnlocker unlocker(space);
    if (!(space->getLocalUserRights() & CRightMap::eFileChange)) {
        kxPrintAssert("(space->getLocalUserRights() & CRightMap::eFileChange)", __FILE__, __LINE__);
        return;
    }
    CDBFile target = source;
    // The event and the lock keys need the old form beside the new one, so the copy is parted from
    // source before it is changed.
    target.detach();
    if (!newName.isEmpty())
        target.setName(newName);
    target.setPath(folderKey(fullPathOf(targetParent)));
    if (!applyMoveMode(target, mode, now, *space)) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        return;
    }
    // A folder's events name the folder as their move root, as the
    // archiver's do: the receivers then remove the old folder once its last
    // entry has moved out, instead of leaving it behind empty (a folder moved
    // to the trash would stay in its place, a restored one in the trash).
    const CDBFile moveRoot = isFolder ? source : CDBFile();
    const CEvent event = CFSDBOperations::createMoveEvent(source, target, moveRoot, *space, m_GroupGlobalID);
    if (!event.isValid()) {
        kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
        return;
    }
    // Both the old and the new place are locked. On failure nothing of this move has been
    // collected yet, so there is nothing further to undo.
    if (!addEvent(event, source.getSpaceID(), {CSpacePathKey::fromFile(source), CSpacePathKey::fromFile(target)},
                  eNoHistory))
        return;
    if (!(source.getFlags() & CDBFileFlag::Directory))
        return;

    // Everything below the folder moves with it, each entry by its own event.
    // One that cannot be handled ends the whole group: a half-moved folder
    // must never be committed.
    if (!entriesRead) {
        kxPrintAssert("entriesRead", __FILE__, __LINE__);
        discardGroup();
        return;
    }
    // Both keys include the folder's own name, so a rename reaches the paths below it as well.
    const QString oldKey = folderKeyOf(source);
    const QString newKey = folderKeyOf(target);
    for (const CDBFile& entry : entries) {
        QString path = entry.getPath();
        int index = path.indexOf(oldKey);
        if (index >= 0) {
            // With "/a/b/" moved to "/c/b/", an entry in "/a/b/x/" gets the path "/c/b/x/". Only
            // the part that names the folder changes; the rest of the path is kept.
            path.replace(index, oldKey.size(), newKey);
        } else if ((index = path.indexOf(source.getPath())) >= 0) {
            path.replace(index, source.getPath().size(), target.getPath());
        } else {
            kxPrintAssert("false", __FILE__, __LINE__);
            discardGroup();
            return;
        }
        CDBFile moved = entry;
        moved.detach();
        // The same mode applies to each entry, so trashing a folder marks everything below it and
        // restoring clears all of it.
        if (!applyMoveMode(moved, mode, now, *space)) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            discardGroup();
            return;
        }
        // Only the path changes here: newName belongs to the folder itself, and the entries keep
        // their names.
        moved.setPath(path);
        const CEvent child = CFSDBOperations::createMoveEvent(entry, moved, moveRoot, *space, m_GroupGlobalID);
        if (!child.isValid()) {
            kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
            discardGroup();
            return;
        }
        if (!addEvent(child, entry.getSpaceID(), {CSpacePathKey::fromFile(entry), CSpacePathKey::fromFile(moved)},
                      eNoHistory)) {
            // A lock conflict has already emptied the group, but the other failures of addEvent
            // leave the earlier events in it, which would then be committed as half a move.
            discardGroup();
            return;
        }
    }
}

// Makes a stored version the current one of its file. With resolveConflict, the file's versions
// flagged as conflicted go into the same event, so both changes travel together.
void CGenerateEvent::setCurrentFileVersion(quint32 versionID, bool resolveConflict)
{
    if (isDeviceWipedOut())
        return;
    CDBVersion version;
    CDBFile file;
    if (!readVersionAndFile(versionID, &version, &file))
        return;
    // Fetched with 0 and not with 1 as in move: the version query below must not run under the
    // Space's lock.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space)
        return;
    if (!(space->getLocalUserRights() & CRightMap::eFileChange)) {
        kxPrintAssert("(space->getLocalUserRights() & CRightMap::eFileChange)", __FILE__, __LINE__);
        return;
    }
    // Stays empty without resolveConflict. Otherwise it holds each version with the flag
    // Conflicted, which may include the chosen one.
    QList<CDBVersion> conflicted;
    if (resolveConflict) {
        CDBQuery query = CDBAPI().getVersionsOfFileAscending(file.getID(), QString());
        bool ok = false;
        const QList<CDBVersion> versions = CDBVersion::listFromQuery(query, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return;
        }
        for (const CDBVersion& v : versions) {
            if (v.getFlags() & CDBVersionFlag::Conflicted)
                conflicted << v;
        }
    }
    const CEvent event = CFSDBOperations::createSetCurrentFileVersionEvent(version, m_GroupGlobalID, conflicted);
    if (!event.isValid()) {
        kxPrintAssert("ev.isValid()", __FILE__, __LINE__);
        return;
    }
    addEvent(event, file.getSpaceID(), {CSpacePathKey::fromFile(file)}, eNoHistory);
}
