/*
 * Parks events of a Space that cannot be applied yet and tells which later events must wait behind
 * them. A parked event belongs to one or more numbered groups, keyed by file global ID or by
 * place, and has one database row per group. park() writes the rows and then counts the event in
 * its groups, update() refreshes place and reason, and remove() deletes the rows and releases the
 * counts. Counts per place decide when fileDelayed and fileUndelayed are sent. initialize()
 * returns all parked events to the incoming queue and starts with empty groups.
 */
#include "sync/CDelayedEventManager.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QWeakPointer>
#include <QSet>

#include <algorithm>

#include "CGlobal.h"
#include "CLog.h"
#include "CSwitchBoard.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

// The value types of the delay groups (named: the private class holds them).
namespace qmdelay {

// A place in the Space as an event or a file row names it.
struct PathKey
{
    QString path;
    QString name;
    // Part of the identity: the same path and name inside and outside the trash are two places,
    // and an event on one does not hold back the other.
    bool trashed = false;

    bool isValid() const { return !path.isEmpty() && !name.isEmpty(); }
    bool operator==(const PathKey& o) const { return trashed == o.trashed && path == o.path && name == o.name; }
    bool operator!=(const PathKey& o) const { return !(*this == o); }
};

uint qHash(const PathKey& key, uint seed = 0)
{
    // Each field hashed here is also compared in operator==. A field that was hashed but not
    // compared would let equal keys have different hashes, and lookups would miss them.
    return ::qHash(key.name, seed) ^ ::qHash(key.path, seed) ^ (uint(key.trashed) << 17);
}

// The events held on one file global ID. It carries a place because the global ID alone does not
// tell which path and name to report. Group ID 0 marks a group that could not be made.
struct GlobalIDGroup
{
    int groupID = 0;
    int refCount = 0;
    PathKey pathKey;
    bool isValid() const { return groupID != 0 && pathKey.isValid(); }
};

// The events held on one place. The place itself is the key in m_PathGroups, so it is not repeated
// here.
struct PathGroup
{
    int groupID = 0;
    int refCount = 0;
    bool isValid() const { return groupID != 0; }
};

// What is reported for one place. The count adds up file groups and path groups: a parked creation
// of a new file counts twice on its place, once through each group, and the place is reported free
// when both are released.
struct DelayInfo
{
    bool isDir = false;
    QString reason;
    int refCount = 0;
};
} // namespace qmdelay

using qmdelay::DelayInfo;
using qmdelay::GlobalIDGroup;
using qmdelay::PathGroup;
using qmdelay::PathKey;

namespace {
using Key = CEvent::Key;

PathKey eventKey(const CEvent& e)
{
    return {e.getString(Key::AK_FilePath), e.getString(Key::AK_FileName), e.getBool(Key::AK_TargetTrashed)};
}

PathKey sourceKey(const CEvent& e)
{
    return {e.getString(Key::AK_FilePath), e.getString(Key::AK_FileName), e.getBool(Key::AK_SourceTrashed)};
}

// An empty new path or new name means that part stays. A move of "a" in "/docs" that carries just
// the new name "b" leads to "b" in "/docs". The trashed flag is taken from the event in any case.
PathKey targetKey(const CEvent& e, const PathKey& source)
{
    const QString newPath = e.getString(Key::AK_FileNewPath);
    const QString newName = e.getString(Key::AK_FileNewName);
    return {newPath.isEmpty() ? source.path : newPath, newName.isEmpty() ? source.name : newName,
            e.getBool(Key::AK_TargetTrashed)};
}

PathKey rowKey(const CDBFile& file)
{
    return {file.getPath(), file.getName(), (file.getFlags() & CDBFileFlag::Trashed) != 0};
}

quint32 delayedEventID(const CEvent& e)
{
    return e.getUInt(Key::AK_EventID);
}

// DelayInfo entries are compared by this text, so two event types that share a reason, such as
// ET_NewFileVersion and ET_CreateFileVersion, do not cause a second signal for the same place.
QString reasonOf(quint32 type)
{
    switch (type) {
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion: return QStringLiteral("Unable to create file/version");
    case CEvent::ET_MoveFile: return QStringLiteral("Unable to move file");
    case CEvent::ET_DeleteFileVersion: return QStringLiteral("Unable to delete file version");
    case CEvent::ET_SetCurrentFileVersion: return QStringLiteral("Unable to set current file version");
    case CEvent::ET_SetFileData: return QStringLiteral("Unable to set permissions/attributes");
    case CEvent::ET_CreateDirectory: return QStringLiteral("Unable to create directory");
    case CEvent::ET_MoveDirectory: return QStringLiteral("Unable to move directory");
    default: return QString();
    }
}

// The two type checks every public operation starts with.
bool admitsType(const CEvent& e)
{
    const quint32 type = e.getEventType();
    if (!CEvent::isValidEventType(type)) {
        LOG_CRITICAL << "invalid event" << CEvent::eventTypeToString(type);
        return false;
    }
    if (type > CEvent::ET_LocalBegin) {
        kxPrintAssert("ev.isGlobalEventType(ev.getEventType())", __FILE__, __LINE__);
        return false;
    }
    return true;
}

void unexpectedType(quint32 type)
{
    LOG_CRITICAL << "unexpected event type" << CEvent::eventTypeToString(type);
    kxPrintAssert("false", __FILE__, __LINE__);
}
} // namespace

// The groups in memory and the operations on them. Nothing in here locks: the public operations
// call it with m_Mutex held. Each group hash has a map from group ID back to its key, because the
// database rows store the ID alone; refGroup() and derefGroup() keep both sides in step.
class CDelayedEventManagerPrivate
{
public:
    CDelayedEventManagerPrivate(CDelayedEventManager* owner, CSpace* space)
        : q(owner)
        , m_Space(space)
        , m_SpaceID(space ? space->getSpaceID() : 0)
    { }

    CDelayedEventManager* q;
    // Starts at 1 because 0 means "no group". File groups, path groups and own groups all draw
    // from this counter, so an ID stands for one kind of group. A park that fails after drawing an
    // ID leaves a gap.
    int m_NextGroupID = 1;
    CSpace* m_Space;
    // Kept apart: the manager may outlive the Space object it was made for.
    const quint32 m_SpaceID;
    QHash<QByteArray, GlobalIDGroup> m_GlobalIDGroups;
    QHash<PathKey, PathGroup> m_PathGroups;
    QHash<PathKey, DelayInfo> m_DelayInfos;
    QMap<int, QByteArray> m_GroupGlobalIDs;
    QMap<int, PathKey> m_GroupPathKeys;
    // Version global ID to file global ID for parked events. While the creation of a file is
    // parked, the database cannot name the file of its version, and this map answers instead. The
    // entries go together with the group of the file.
    QHash<QByteArray, QByteArray> m_VersionFileGlobalIDs;
    // Groups of one set-aside change each, that hold nothing else back.
    QSet<int> m_OwnGroups;

    void reset()
    {
        // Numbers may start over because initialize() has first returned the parked rows to the
        // incoming queue; a row left behind with an old group ID would be taken for a member of a
        // new group.
        m_NextGroupID = 1;
        m_GlobalIDGroups.clear();
        m_PathGroups.clear();
        m_DelayInfos.clear();
        m_GroupGlobalIDs.clear();
        m_GroupPathKeys.clear();
        m_VersionFileGlobalIDs.clear();
        m_OwnGroups.clear();
    }

    bool emitPlace(bool delayed, const PathKey& key, bool isDir)
    {
        if (!m_Space) {
            kxPrintAssert("m_Space", __FILE__, __LINE__);
            return false;
        }
        const uint spaceID = m_Space->getSpaceID();
        if (delayed)
            emit q->fileDelayed(spaceID, key.path, key.name, isDir, key.trashed, CDelayedEventManager::FDT_Delayed);
        else
            emit q->fileUndelayed(spaceID, key.path, key.name, isDir, key.trashed, CDelayedEventManager::FDT_Delayed);
        return true;
    }

    GlobalIDGroup newGlobalIDGroup(const PathKey& key)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return {};
        }
        GlobalIDGroup group;
        group.groupID = m_NextGroupID++;
        group.pathKey = key;
        return group;
    }

    // key goes in as the place the event names and comes back as the place the group already
    // holds, if there is one. A new group is returned by value and not stored yet, so a park that
    // fails later leaves the hash untouched.
    GlobalIDGroup getGlobalIDGroup(const QByteArray& globalID, PathKey& key)
    {
        if (globalID.isEmpty()) {
            kxPrintAssert("!globalID.isEmpty()", __FILE__, __LINE__);
            return {};
        }
        const auto it = m_GlobalIDGroups.constFind(globalID);
        if (it == m_GlobalIDGroups.constEnd())
            return newGlobalIDGroup(key);
        key = it->pathKey;
        return *it;
    }

    PathKey getGlobalIDGroupPathKey(const QByteArray& globalID) const
    {
        if (globalID.isEmpty()) {
            kxPrintAssert("!globalID.isEmpty()", __FILE__, __LINE__);
            return {};
        }
        // An unknown global ID gives a default key, which is not valid; newGlobalIDGroup() then
        // answers with group ID 0.
        return m_GlobalIDGroups.value(globalID).pathKey;
    }

    PathGroup getPathGroup(const PathKey& key)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return {};
        }
        const auto it = m_PathGroups.constFind(key);
        if (it != m_PathGroups.constEnd())
            return *it;
        PathGroup group;
        group.groupID = m_NextGroupID++;
        return group;
    }

    bool addDelayInfo(const PathKey& key, const DelayInfo& info)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_DelayInfos.find(key);
        if (it == m_DelayInfos.end())
            it = m_DelayInfos.insert(key, DelayInfo{info.isDir, info.reason, 0});
        // The first event on a place sends fileDelayed. A second one with the same kind and reason
        // just raises the count, while one with another reason replaces the text and sends the
        // signal again, whatever the count.
        const bool wasZero = it->refCount == 0;
        ++it->refCount;
        if (it->isDir == info.isDir && it->reason == info.reason)
            return wasZero ? emitPlace(true, key, it->isDir) : true;
        it->isDir = info.isDir;
        it->reason = info.reason;
        return emitPlace(true, key, it->isDir);
    }

    bool derefDelayInfo(const PathKey& key)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_DelayInfos.find(key);
        if (it == m_DelayInfos.end()) {
            kxPrintAssert("m_DelayInfos.contains(pathKey)", __FILE__, __LINE__);
            return false;
        }
        const bool wasOne = it->refCount == 1;
        if (it->refCount > 0)
            --it->refCount;
        // Copied before the erase, which invalidates the iterator; the signal below still needs
        // the value.
        const bool isDir = it->isDir;
        if (it->refCount == 0)
            m_DelayInfos.erase(it);
        return wasOne ? emitPlace(false, key, isDir) : true;
    }

    // Changes kind and reason of a place that is already held and leaves its count alone. An
    // unchanged pair sends nothing, so repeated retries of one event do not repeat the signal.
    bool updateDelayInfo(const PathKey& key, const DelayInfo& info)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_DelayInfos.find(key);
        if (it == m_DelayInfos.end()) {
            kxPrintAssert("m_DelayInfos.contains(pathKey)", __FILE__, __LINE__);
            return false;
        }
        if (it->isDir == info.isDir && it->reason == info.reason)
            return true;
        it->isDir = info.isDir;
        it->reason = info.reason;
        return emitPlace(true, key, it->isDir);
    }

    // One more event held by the group of key (made from group when new); the
    // group's ID leads back to its key.
    template <typename Key, typename Group>
    static Group& refGroup(QHash<Key, Group>& groups, QMap<int, Key>& keysByID, const Key& key, const Group& group)
    {
        // The group passed in is used for a new key alone. For a known key it is a copy made
        // earlier, and storing it would overwrite the running count.
        auto it = groups.find(key);
        if (it == groups.end())
            it = groups.insert(key, group);
        ++it->refCount;
        if (!keysByID.contains(it->groupID))
            keysByID.insert(it->groupID, key);
        return *it;
    }

    // One event less in the group at it; true when that was its last and the
    // group is gone.
    template <typename Key, typename Group>
    static bool derefGroup(QHash<Key, Group>& groups, QMap<int, Key>& keysByID,
                           typename QHash<Key, Group>::iterator it)
    {
        // Once this returns true the iterator is no longer valid, and neither direction of the
        // lookup knows the group.
        if (it->refCount > 0)
            --it->refCount;
        if (it->refCount != 0)
            return false;
        keysByID.remove(it->groupID);
        groups.erase(it);
        return true;
    }

    bool addGlobalIDGroup(const QByteArray& globalID, const GlobalIDGroup& group, const DelayInfo& info)
    {
        if (globalID.isEmpty()) {
            kxPrintAssert("!globalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (!group.isValid()) {
            kxPrintAssert("group.isValid()", __FILE__, __LINE__);
            return false;
        }
        const GlobalIDGroup& held = refGroup(m_GlobalIDGroups, m_GroupGlobalIDs, globalID, group);
        // The place is taken from the stored group, the same field derefGlobalIDGroup() reads, so
        // adding and releasing count on the same place.
        const bool ok = addDelayInfo(held.pathKey, info);
        KX_ASSERT(ok);
        return ok;
    }

    bool derefGlobalIDGroup(const QByteArray& globalID)
    {
        if (globalID.isEmpty()) {
            kxPrintAssert("!globalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_GlobalIDGroups.find(globalID);
        if (it == m_GlobalIDGroups.end()) {
            kxPrintAssert("m_GlobalIDGroups.contains(globalID)", __FILE__, __LINE__);
            return false;
        }
        const bool ok = derefDelayInfo(it->pathKey);
        KX_ASSERT(ok);
        // The order matters: derefDelayInfo() needs the place while the group still exists, and
        // removeVersionGlobalIDs() asserts that the group is already gone.
        if (derefGroup(m_GlobalIDGroups, m_GroupGlobalIDs, it))
            removeVersionGlobalIDs(globalID);
        return ok;
    }

    bool updateGlobalIDGroup(const QByteArray& globalID, const PathKey& key, const DelayInfo& info)
    {
        if (globalID.isEmpty()) {
            kxPrintAssert("!globalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_GlobalIDGroups.find(globalID);
        if (it == m_GlobalIDGroups.end()) {
            kxPrintAssert("m_GlobalIDGroups.contains(globalID)", __FILE__, __LINE__);
            return false;
        }
        // The file has not moved, so the counts stay and at most kind and reason change.
        if (it->pathKey == key)
            return updateDelayInfo(key, info);
        const PathKey old = it->pathKey;
        it->pathKey = key;
        return derefDelayInfo(old) && addDelayInfo(key, info);
    }

    bool addPathGroup(const PathKey& key, const PathGroup& group, const DelayInfo& info)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        if (!group.isValid()) {
            kxPrintAssert("group.isValid()", __FILE__, __LINE__);
            return false;
        }
        refGroup(m_PathGroups, m_GroupPathKeys, key, group);
        const bool ok = addDelayInfo(key, info);
        KX_ASSERT(ok);
        return ok;
    }

    bool derefPathGroup(const PathKey& key)
    {
        if (!key.isValid()) {
            kxPrintAssert("pathKey.isValid()", __FILE__, __LINE__);
            return false;
        }
        auto it = m_PathGroups.find(key);
        if (it == m_PathGroups.end()) {
            kxPrintAssert("m_PathGroups.contains(pathKey)", __FILE__, __LINE__);
            return false;
        }
        const bool ok = derefDelayInfo(key);
        KX_ASSERT(ok);
        derefGroup(m_PathGroups, m_GroupPathKeys, it);
        return ok;
    }

    bool addVersionGlobalID(const QByteArray& versionGlobalID, const QByteArray& fileGlobalID)
    {
        if (versionGlobalID.isEmpty()) {
            kxPrintAssert("!versionGlobalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (fileGlobalID.isEmpty()) {
            kxPrintAssert("!fileGlobalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        // The first file recorded for a version stays; a further event on the same version does
        // not replace it.
        if (!m_VersionFileGlobalIDs.contains(versionGlobalID))
            m_VersionFileGlobalIDs.insert(versionGlobalID, fileGlobalID);
        return true;
    }

    bool removeVersionGlobalIDs(const QByteArray& fileGlobalID)
    {
        if (fileGlobalID.isEmpty()) {
            kxPrintAssert("!fileGlobalID.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (m_GlobalIDGroups.contains(fileGlobalID)) {
            kxPrintAssert("!m_GlobalIDGroups.contains(fileGlobalID)", __FILE__, __LINE__);
            return false;
        }
        // The map leads from version to file, so finding all versions of one file takes a pass
        // over every entry.
        for (auto it = m_VersionFileGlobalIDs.begin(); it != m_VersionFileGlobalIDs.end();) {
            if (it.value() == fileGlobalID)
                it = m_VersionFileGlobalIDs.erase(it);
            else
                ++it;
        }
        return true;
    }

    QByteArray getFileGlobalIDOfVersion(const QByteArray& versionGlobalID) const
    {
        if (versionGlobalID.isEmpty()) {
            kxPrintAssert("!versionGlobalID.isEmpty()", __FILE__, __LINE__);
            return {};
        }
        return m_VersionFileGlobalIDs.value(versionGlobalID);
    }

    bool derefDelayGroups(const QList<quint32>& groupIDs)
    {
        bool result = true;
        for (const quint32 id : groupIDs) {
            bool ok = false;
            const int groupID = int(id);
            // An ID is looked up in the file groups, then the path groups, then the own groups. A
            // group that cannot be released is logged and the loop goes on, so the remaining
            // groups of the event still get their counts lowered.
            if (m_GroupGlobalIDs.contains(groupID)) {
                // value() hands over a copy of the key. The callee removes the map entry, and a
                // reference into the map would then dangle.
                ok = derefGlobalIDGroup(m_GroupGlobalIDs.value(groupID));
            } else if (m_GroupPathKeys.contains(groupID)) {
                ok = derefPathGroup(m_GroupPathKeys.value(groupID));
            } else if (m_OwnGroups.remove(groupID)) {
                ok = true;
            } else {
                kxPrintAssert("false", __FILE__, __LINE__);
            }
            if (!ok) {
                LOG_CRITICAL << "CDelayedEventManager::derefDelayGroups" << groupID;
                result = false;
            }
        }
        return result;
    }

    PathKey currentKey(const CDBFile& file, const QByteArray& fileGlobalID) const
    {
        // The database row wins when there is one. Without it, as for a file whose creation is
        // still parked, the place held by the file's group is used, and the key is not valid when
        // there is no such group either.
        return file.isValid(true) ? rowKey(file) : getGlobalIDGroupPathKey(fileGlobalID);
    }

    // The file a delete-version or set-current-version event concerns: its
    // row (possibly empty) and its global ID, also while its creation is parked.
    bool fileOfVersion(const QByteArray& versionGlobalID, CDBFile& file, QByteArray& fileGlobalID) const
    {
        // Three outcomes return true: a file row with its global ID, a global ID without a row
        // because the creation is still parked, and an empty global ID when nothing knows the
        // version. False is left for a failed query.
        bool ok = false;
        file = CDBFile::fromVersionGlobalID(versionGlobalID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return false;
        }
        if (file.isValid(true)) {
            fileGlobalID = file.getGlobalID();
            return true;
        }
        fileGlobalID = getFileGlobalIDOfVersion(versionGlobalID);
        if (fileGlobalID.isEmpty())
            return true;
        file = CDBFile::getFileByGlobalID(fileGlobalID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return false;
        }
        return true;
    }
};

CDelayedEventManager::CDelayedEventManager(CSpace* space)
    : d(std::make_unique<CDelayedEventManagerPrivate>(this, space))
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    // Queued, because the signals are emitted while m_Mutex is held: a receiver run directly that
    // called back into this manager would meet the locked mutex.
    const auto q = Qt::QueuedConnection;
    const bool connect_result = connect(this, &CDelayedEventManager::fileDelayed, hub, &CSwitchBoard::fileDelayed, q)
        && connect(this, &CDelayedEventManager::fileUndelayed, hub, &CSwitchBoard::fileUndelayed, q)
        && connect(this, &CDelayedEventManager::fileAllUndelayed, hub, &CSwitchBoard::fileAllUndelayed, q);
    KX_ASSERT(connect_result);
}

CDelayedEventManager::~CDelayedEventManager()
{
    if (d->m_Space)
        emit fileAllUndelayed(d->m_SpaceID, FDT_Delayed);
    else
        kxPrintAssert("m_Space", __FILE__, __LINE__);
}

namespace {
// The registry keeps the manager alive but not the Space. The weak pointer also shows when a new
// Space object has come up under an ID that is already listed.
struct SpaceManagerEntry
{
    QWeakPointer<CSpace> space;
    QSharedPointer<CDelayedEventManager> manager;
};
QMutex g_DelayedManagersMutex;
QHash<quint32, SpaceManagerEntry>& delayedManagers()
{
    static QHash<quint32, SpaceManagerEntry> s_Managers;
    return s_Managers;
}
} // namespace

QSharedPointer<CDelayedEventManager> CDelayedEventManager::ofSpace(const QSharedPointer<CSpace>& space)
{
    if (!space) {
        kxPrintAssert("space", __FILE__, __LINE__);
        return {};
    }
    // Declared outside the locked block, so that a replaced manager, if this is its last
    // reference, is destroyed after the registry's mutex is released. Its destructor emits a
    // signal.
    QSharedPointer<CDelayedEventManager> stale;
    QSharedPointer<CDelayedEventManager> made;
    {
        QMutexLocker locker(&g_DelayedManagersMutex);
        SpaceManagerEntry& entry = delayedManagers()[space->getSpaceID()];
        // Same ID is not enough: the manager holds a plain pointer to its Space, so one made for
        // an earlier object with this ID must be replaced.
        if (entry.manager && entry.space.toStrongRef() == space)
            return entry.manager;
        stale = entry.manager;
        made.reset(new CDelayedEventManager(space.data()));
        entry.space = space;
        entry.manager = made;
    }
    // Outside the registry's mutex: initialize takes the database lock.
    if (!made->initialize())
        LOG_CRITICAL << "CDelayedEventManager::ofSpace" << "parked events of the Space could not return"
                     << space->getSpaceID();
    return made;
}

void CDelayedEventManager::reinitializeOfSpace(quint32 spaceID)
{
    QSharedPointer<CDelayedEventManager> manager;
    {
        QMutexLocker locker(&g_DelayedManagersMutex);
        const auto entry = delayedManagers().constFind(spaceID);
        // A Space that has no manager, or whose object is gone, is passed over; initialize() works
        // through the manager's plain pointer to the Space.
        if (entry != delayedManagers().constEnd() && entry->space.toStrongRef())
            manager = entry->manager;
    }
    // Outside the registry's mutex: initialize takes the database lock.
    if (manager && !manager->initialize())
        LOG_CRITICAL << "CDelayedEventManager::reinitializeOfSpace" << "parked events of the Space could not return"
                     << spaceID;
}

bool CDelayedEventManager::hasToBeDelayed(const CEvent& event)
{
    if (!admitsType(event))
        return false;
    QMutexLocker lock(&m_Mutex);
    const quint32 type = event.getEventType();
    switch (type) {
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion:
        // Either match is enough. The event may add a version to a file that is held, or create
        // another file at a place that a parked event has claimed.
        return d->m_GlobalIDGroups.contains(event.getByteArray(Key::AK_FileGlobalID))
            || d->m_PathGroups.contains(eventKey(event));
    case CEvent::ET_MoveFile: {
        const QByteArray fileGID = event.getByteArray(Key::AK_FileGlobalID);
        // Asked before the database: a file whose creation is parked has a group but may have no
        // row, and the lookup below treats a missing row as an error.
        if (d->m_GlobalIDGroups.contains(fileGID))
            return true;
        bool ok = false;
        const CDBFile file = CDBFile::getFileByGlobalID(fileGID, &ok);
        if (!ok || !file.isValid(true)) {
            kxPrintAssert("(ok && fileEntry.isValid())", __FILE__, __LINE__);
            return false;
        }
        // Just the target is tested as a place, since the file at its present place was already
        // tested by its global ID.
        return d->m_PathGroups.contains(targetKey(event, rowKey(file)));
    }
    case CEvent::ET_DeleteFileVersion:
    case CEvent::ET_SetCurrentFileVersion: {
        bool ok = false;
        const CDBFile file = CDBFile::fromVersionGlobalID(event.getByteArray(Key::AK_VersionGlobalID), &ok);
        if (!ok || !file.isValid(true)) {
            // A delete of a version without a file row is let through quietly; for a set-current
            // event the same case is asserted.
            if (type == CEvent::ET_SetCurrentFileVersion)
                kxPrintAssert("(ok && file.isValid())", __FILE__, __LINE__);
            return false;
        }
        return d->m_GlobalIDGroups.contains(file.getGlobalID());
    }
    case CEvent::ET_SetFileData: return d->m_GlobalIDGroups.contains(event.getByteArray(Key::AK_FileGlobalID));
    case CEvent::ET_CreateDirectory: return d->m_PathGroups.contains(eventKey(event));
    case CEvent::ET_MoveDirectory: {
        const PathKey source = sourceKey(event);
        // Directories are followed by place alone, so a move waits when either of its ends is
        // held.
        return d->m_PathGroups.contains(source) || d->m_PathGroups.contains(targetKey(event, source));
    }
    case CEvent::ET_SetVersionData:
    case CEvent::ET_CreateSnapshot:
    case CEvent::ET_DeleteSnapshot: unexpectedType(type); return false;
    default: return false;
    }
}

bool CDelayedEventManager::add(const CEvent& event)
{
    return park(event, false);
}

bool CDelayedEventManager::setAside(const CEvent& event)
{
    // Unlike add(), this succeeds in parking an event for which no group can be made: such an
    // event gets a group of its own, which holds nothing else back.
    return park(event, true);
}

bool CDelayedEventManager::park(const CEvent& event, bool setAside)
{
    if (!admitsType(event))
        return false;
    QMutexLocker lock(&m_Mutex);
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    const quint32 eventID = delayedEventID(event);
    // An event that already has rows is not parked again, which would count it twice in its
    // groups. Its incoming entry is deleted and the existing rows stay as they are.
    CDBQuery parked = api.getEventsDelayed(eventID);
    if (parked.isActive() && parked.next()) {
        LOG_CRITICAL << "event is already delayed" << event.toString();
        if (!api.deleteEventIn(eventID))
            LOG_CRITICAL << "deleteEventIn failed";
        return guard.commit();
    }

    const quint32 type = event.getEventType();
    // These collections are a draft. The groups in d are read to fill them, but counts and keys
    // there change after the commit at the earliest, so an early return leaves them as they were.
    QSet<int> delayGroupIDs;
    QHash<QByteArray, GlobalIDGroup> globalGroups;
    QHash<PathKey, PathGroup> pathGroups;
    QHash<QByteArray, QByteArray> versionFiles;
    DelayInfo info{type == CEvent::ET_CreateDirectory || type == CEvent::ET_MoveDirectory, reasonOf(type), 0};
    const auto takeGlobal = [&](const QByteArray& gid, PathKey& key) {
        const GlobalIDGroup group = d->getGlobalIDGroup(gid, key);
        globalGroups.insert(gid, group);
        delayGroupIDs.insert(group.groupID);
    };
    const auto takePath = [&](const PathKey& key) {
        const PathGroup group = d->getPathGroup(key);
        pathGroups.insert(key, group);
        delayGroupIDs.insert(group.groupID);
    };
    switch (type) {
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion: {
        const QByteArray fileGID = event.getByteArray(Key::AK_FileGlobalID);
        PathKey key = eventKey(event);
        // This call comes first because it may replace key with the place the file's group already
        // holds; the path group is then made for that place and not for the one in the event.
        takeGlobal(fileGID, key);
        takePath(key);
        versionFiles.insert(event.getByteArray(Key::AK_VersionGlobalID), fileGID);
        break;
    }
    case CEvent::ET_MoveFile: {
        const QByteArray fileGID = event.getByteArray(Key::AK_FileGlobalID);
        bool ok = false;
        const CDBFile file = CDBFile::getFileByGlobalID(fileGID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return false;
        }
        PathKey current = d->currentKey(file, fileGID);
        // Worked out before takeGlobal(), which may overwrite current. Moving "a" to "b" in
        // "/docs" joins the file's group and the path group of "b", so the event gets two rows;
        // the old place is held through the file's group.
        const PathKey target = targetKey(event, current);
        takeGlobal(fileGID, current);
        takePath(target);
        break;
    }
    case CEvent::ET_DeleteFileVersion:
    case CEvent::ET_SetCurrentFileVersion: {
        const QByteArray versionGID = event.getByteArray(Key::AK_VersionGlobalID);
        CDBFile file;
        QByteArray fileGID;
        if (!d->fileOfVersion(versionGID, file, fileGID))
            return false;
        // A version of no known file: nothing else can wait behind it.
        if (fileGID.isEmpty() && setAside)
            break;
        // With no file known, add() gets here with an empty global ID. That yields group ID 0, and
        // the event is refused further down.
        PathKey current = fileGID.isEmpty() ? PathKey() : d->currentKey(file, fileGID);
        takeGlobal(fileGID, current);
        // Recorded so that later events on this version can find the file even without a database
        // row.
        if (!versionGID.isEmpty() && !fileGID.isEmpty())
            versionFiles.insert(versionGID, fileGID);
        break;
    }
    case CEvent::ET_SetFileData: {
        const QByteArray fileGID = event.getByteArray(Key::AK_FileGlobalID);
        bool ok = false;
        const CDBFile file = CDBFile::getFileByGlobalID(fileGID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return false;
        }
        PathKey current = d->currentKey(file, fileGID);
        takeGlobal(fileGID, current);
        break;
    }
    case CEvent::ET_CreateDirectory: takePath(eventKey(event)); break;
    case CEvent::ET_MoveDirectory: {
        const PathKey source = sourceKey(event);
        takePath(source);
        // Both ends are claimed, so a later event that creates something at the old or the new
        // place of the directory waits behind the move.
        takePath(targetKey(event, source));
        break;
    }
    default: unexpectedType(type); return false;
    }
    int ownGroupID = 0;
    if (setAside) {
        // The groups that could be made hold the change's file and places;
        // with none it still leaves the queue, in a group of its own.
        delayGroupIDs.remove(0);
        for (auto it = globalGroups.begin(); it != globalGroups.end();) {
            if (it->groupID == 0)
                it = globalGroups.erase(it);
            else
                ++it;
        }
        for (auto it = pathGroups.begin(); it != pathGroups.end();) {
            if (it->groupID == 0)
                it = pathGroups.erase(it);
            else
                ++it;
        }
        // Done after the file groups were sifted, since a version may stay only if the group of
        // its file did.
        for (auto it = versionFiles.begin(); it != versionFiles.end();) {
            if (!globalGroups.contains(it.value()))
                it = versionFiles.erase(it);
            else
                ++it;
        }
        if (delayGroupIDs.isEmpty()) {
            ownGroupID = d->m_NextGroupID++;
            delayGroupIDs.insert(ownGroupID);
        }
    }
    // A group that could not be made (ID 0) cannot hold the event back:
    // parking it there would keep it out of every replayed group.
    if (delayGroupIDs.contains(0)) {
        // Leaving here skips the commit: no rows are written, and the event is not taken out of
        // the incoming queue by this call.
        LOG_CRITICAL << "failed to delay event" << event.toString();
        return false;
    }
    if (delayGroupIDs.isEmpty())
        kxPrintAssert("!delayGroupIDs.isEmpty()", __FILE__, __LINE__);

    const QByteArray record = event.serialize();
    QList<int> ids = delayGroupIDs.values();
    // A QSet has no fixed order; sorting makes the rows go in by ascending group ID.
    std::sort(ids.begin(), ids.end());
    for (const int groupID : ids) {
        quint32 rowID = 0;
        // One row per group, all with the same original event ID. remove() uses that ID to collect
        // the groups and to delete the rows together.
        if (!api.insertEventDelayed(d->m_Space->getSpaceID(), record, eventID, quint32(groupID), &rowID)) {
            LOG_CRITICAL << "insertEventDelayed failed";
            return false;
        }
    }
    // In the same transaction as the rows, so the event is not lost between the two queues and
    // does not stand in both.
    if (!api.deleteEventIn(eventID)) {
        LOG_CRITICAL << "deleteEventIn failed";
        return false;
    }
    if (!guard.commit())
        return false;

    // From here on the rows are committed, and memory follows them. Counting earlier would leave
    // places held for an event that a failed commit did not park.
    if (ownGroupID != 0)
        d->m_OwnGroups.insert(ownGroupID);
    bool ok = true;
    // The call stands left of &&, so the remaining groups are still counted after one has failed.
    for (auto it = globalGroups.cbegin(); it != globalGroups.cend(); ++it)
        ok = d->addGlobalIDGroup(it.key(), it.value(), info) && ok;
    if (ok) {
        // Follows the file groups, because an entry in the version map is meant to live as long as
        // the group of its file.
        for (auto it = versionFiles.cbegin(); it != versionFiles.cend(); ++it)
            ok = d->addVersionGlobalID(it.key(), it.value()) && ok;
    }
    if (ok) {
        for (auto it = pathGroups.cbegin(); it != pathGroups.cend(); ++it)
            ok = d->addPathGroup(it.key(), it.value(), info) && ok;
    }
    if (!ok)
        LOG_CRITICAL << "failed to delay event" << event.toString();
    return ok;
}

// Refreshes what is shown for an event that is already parked, for instance when its file has
// moved or it now fails for another reason. It writes nothing to the database, and the groups must
// exist: an unknown file or place is asserted and gives false.
bool CDelayedEventManager::update(const CEvent& event)
{
    if (!admitsType(event))
        return false;
    QMutexLocker lock(&m_Mutex);
    const quint32 type = event.getEventType();
    QHash<QByteArray, PathKey> moves;
    QList<PathKey> refresh;
    const DelayInfo info{type == CEvent::ET_CreateDirectory || type == CEvent::ET_MoveDirectory, reasonOf(type), 0};
    bool ok = true;
    switch (type) {
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion:
    case CEvent::ET_MoveFile:
    case CEvent::ET_SetFileData: {
        const QByteArray fileGID = event.getByteArray(Key::AK_FileGlobalID);
        const CDBFile file = CDBFile::getFileByGlobalID(fileGID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            break;
        }
        if (type == CEvent::ET_NewFileVersion || type == CEvent::ET_CreateFileVersion) {
            // As soon as the file has a row, its place there counts; until then the place named in
            // the event does.
            moves.insert(fileGID, file.isValid(true) ? rowKey(file) : eventKey(event));
        } else {
            const PathKey current = d->currentKey(file, fileGID);
            moves.insert(fileGID, current);
            // The target place has its own path group, so its kind and reason are refreshed
            // separately from the place of the file.
            if (type == CEvent::ET_MoveFile)
                refresh << targetKey(event, current);
        }
        break;
    }
    case CEvent::ET_DeleteFileVersion:
    case CEvent::ET_SetCurrentFileVersion: {
        CDBFile file;
        QByteArray fileGID;
        ok = d->fileOfVersion(event.getByteArray(Key::AK_VersionGlobalID), file, fileGID);
        // A change set aside without a file has no group to move.
        if (ok && !fileGID.isEmpty())
            moves.insert(fileGID, d->currentKey(file, fileGID));
        break;
    }
    case CEvent::ET_CreateDirectory: refresh << eventKey(event); break;
    case CEvent::ET_MoveDirectory: {
        const PathKey source = sourceKey(event);
        // The places of a directory event come from the event itself and do not shift, so kind and
        // reason are all there is to refresh.
        refresh << source << targetKey(event, source);
        break;
    }
    default: unexpectedType(type); return false;
    }
    if (ok) {
        for (auto it = moves.cbegin(); it != moves.cend(); ++it)
            ok = d->updateGlobalIDGroup(it.key(), it.value(), info) && ok;
        for (const PathKey& key : refresh)
            ok = d->updateDelayInfo(key, info) && ok;
    }
    if (!ok)
        LOG_CRITICAL << "failed to update delayed event infos" << event.toString();
    return ok;
}

bool CDelayedEventManager::remove(const CEvent& event)
{
    const quint32 type = event.getEventType();
    if (!CEvent::isValidEventType(type)) {
        LOG_CRITICAL << "invalid event" << CEvent::eventTypeToString(type);
        return false;
    }
    QMutexLocker lock(&m_Mutex);
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    // The event carries the ID of one delayed row here, not the ID it had in the incoming queue.
    // The row supplies that original ID, which ties together the rows of all its groups.
    CDBQuery row = api.getEventDelayed(delayedEventID(event));
    if (!row.isActive())
        return false;
    if (!row.next()) {
        LOG_CRITICAL << "delayed event not found" << event.toString();
        return false;
    }
    const quint32 originalEventID = row.getUInt(QStringLiteral("OriginalEventID"));
    if (row.next()) {
        kxPrintAssert("query.checkRows(CDBQuery::NoneOrSingle)", __FILE__, __LINE__);
        return false;
    }
    if (originalEventID == 0) {
        kxPrintAssert("(originalEventID > 0)", __FILE__, __LINE__);
        return false;
    }
    // Read before the delete below, as the rows are the record of which groups the event belongs
    // to.
    const QList<quint32> groupIDs = api.getDelayGroupsOfEvent(originalEventID);
    if (groupIDs.isEmpty()) {
        kxPrintAssert("!delayGroupIDs.isEmpty()", __FILE__, __LINE__);
        return false;
    }
    if (!api.deleteEventsDelayedOfEvent(originalEventID)) {
        LOG_CRITICAL << "deleteEventDelayedByOriginalEventID failed." << originalEventID;
        LOG_CRITICAL << event.toString();
        return false;
    }
    // Called before the commit, so that a failure here returns without committing the deletion of
    // the rows. Without a Space object the step is skipped.
    if (d->m_Space && !history()->eventComplete(*d->m_Space, event))
        return false;
    if (!guard.commit())
        return false;
    // The rows are already gone at this point, so false from here speaks of the counts in memory
    // and not of the database.
    if (!d->derefDelayGroups(groupIDs)) {
        LOG_CRITICAL << "failed to undelay event" << event.toString();
        return false;
    }
    return true;
}

bool CDelayedEventManager::initialize()
{
    if (!d->m_Space) {
        kxPrintAssert("d->m_Space", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker lock(&m_Mutex);
    const quint32 spaceID = d->m_Space->getSpaceID();
    // One transaction inside: every parked event returns under the row ID it
    // had, or none does.
    int rows = 0;
    // Comes before the reset: if the rows cannot be returned, the groups stay in memory and still
    // match the rows that remain parked.
    if (!CDBAPI().restoreEventsDelayedOfSpace(spaceID, &rows)) {
        LOG_CRITICAL << "failed to copyAllEventDelayedToEventIn" << spaceID;
        return false;
    }
    d->reset();
    // One signal clears every place at once, in place of a fileUndelayed for each. Events that
    // still cannot be applied are parked anew, with new groups, when they are processed again.
    emit fileAllUndelayed(spaceID, FDT_Delayed);
    // The synchronizer is woken when events did come back and the Space can sync; with no rows
    // there is nothing new in the queue for it.
    if (rows > 0 && d->m_Space->canSync()) {
        if (CSpaceTask* synchronizer = d->m_Space->task(CSpace::TS_Synchronizer))
            synchronizer->scheduleAsap(0, false);
    }
    return true;
}
