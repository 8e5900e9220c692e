/*
 * Answers from memory which files and versions of a Space have comments or are published. Two
 * queries fill new sorted tables while the database lock is held, and these are then swapped in
 * under the cache's own lock. After that, hub signals insert, change or erase single entries in
 * place. Lookups, insert positions and removals all come from binary searches, so each change has
 * to keep the tables sorted. Publish questions first drop publications whose time has passed and
 * therefore lock for writing, while comment questions share the lock. Where both locks are needed,
 * the database lock comes first.
 */
#include "CGuiVersionStatusCache.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <type_traits>

#include <QElapsedTimer>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CSpaceManager.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionStatusRows.h"

namespace {
// Atomic because existingInstance() reads it without taking any lock.
std::atomic<CGuiVersionStatusCache*> s_GuiVersionStatusCache {nullptr};

// Holds the cache's lock for reading or writing for one scope.
class CStatusLockHolder
{
public:
    // Code that may change m_Spaces passes true; questions that merely look pass false and can run
    // side by side. The one unlock() in the destructor ends either mode.
    CStatusLockHolder(CLocking& lock, bool write)
        : m_Lock(lock)
    {
        if (write)
            m_Lock.lock();
        else
            m_Lock.lockForRead();
    }
    ~CStatusLockHolder() { m_Lock.unlock(); }
    // A copy would release the same lock a second time.
    CStatusLockHolder(const CStatusLockHolder&) = delete;
    CStatusLockHolder& operator=(const CStatusLockHolder&) = delete;

private:
    CLocking& m_Lock;
};

// Zero and negative values give an invalid QDateTime, which isScheduled() refuses, so such a
// publication gets no schedule item. A fraction is cut off: 1500.9 becomes 1500 ms in UTC.
QDateTime timeFromMSecs(double msecs)
{
    return msecs > 0.0 ? QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC) : QDateTime();
}

// Orders flat entries by file and version.
template <typename Entry> bool byFileAndVersion(const Entry& a, const Entry& b)
{
    // The file decides first, so (5, 9) comes before (7, 2), and all versions of a file lie next
    // to each other.
    return a.fileID != b.fileID ? a.fileID < b.fileID : a.versionID < b.versionID;
}

// The entries of one file (versionID 0 and ~0 around all of its versions) or
// of one version, in a table sorted by file and version.
template <typename Table> auto rangeOf(Table& table, quint32 fileID, quint32 firstVersion, quint32 lastVersion)
{
    using Entry = typename std::decay_t<Table>::value_type;
    // Both searches need the table sorted by file and version. With the entries (5,1), (5,3),
    // (7,2), file 5 and versions 0 to the maximum give positions 0 to 2, and version 3 alone gives
    // 1 to 2.
    const auto lower = std::partition_point(table.begin(), table.end(), [&](const Entry& e) {
        return e.fileID != fileID ? e.fileID < fileID : e.versionID < firstVersion;
    });
    // The last version is included, hence <= here against < above. For a missing key both searches
    // stop at the same place: (5,2) in the example gives an empty range at position 1, which is
    // where that entry has to be inserted.
    const auto upper = std::partition_point(lower, table.end(), [&](const Entry& e) {
        return e.fileID != fileID ? e.fileID < fileID : e.versionID <= lastVersion;
    });
    return std::make_pair(lower, upper);
}
template <typename Table> auto fileRange(Table& table, quint32 fileID)
{
    return rangeOf(table, fileID, 0, std::numeric_limits<quint32>::max());
}
template <typename Table> auto versionRange(Table& table, quint32 fileID, quint32 versionID)
{
    return rangeOf(table, fileID, versionID, versionID);
}

// Sorts rows read in the database's order; of two rows of one key the later
// one stands, as it did when each row replaced the one before.
template <typename Entry, typename Less, typename Same> void sortKeepingLast(std::vector<Entry>& rows, Less less, Same same)
{
    // The rows mostly come in the order they were written, already sorted.
    if (!std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
    // Compacts in place: out marks the next free slot and does not pass it. The sort is stable, so
    // rows of one key still stand in the order they were read.
    auto out = rows.begin();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const auto next = std::next(it);
        // A later row of the same key follows, so this one is skipped. Of the rows A1, A2, B1 with
        // keys A, A, B, the first is passed over and A2, B1 remain.
        if (next != rows.end() && same(*it, *next))
            continue;
        // While nothing has been skipped, out and it are the same element, and moving an entry
        // onto itself could empty it.
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    rows.erase(out, rows.end());
}
} // namespace

CGuiVersionStatusCache* CGuiVersionStatusCache::instance()
{
    return QmSingleton::instance(s_GuiVersionStatusCache, [] { return new CGuiVersionStatusCache(); });
}

CGuiVersionStatusCache* CGuiVersionStatusCache::existingInstance()
{
    // Without the singleton mutex: asked while the database lock is held.
    return s_GuiVersionStatusCache.load(std::memory_order_acquire);
}

CGuiVersionStatusCache::CGuiVersionStatusCache()
{
    // Connected before the first load, so that a change signalled once the loading has begun still
    // reaches a slot.
    connectToHub();
    if (spaceManagerExists())
        loadSpaces(spaceManager()->getSpaceIDs());
}

void CGuiVersionStatusCache::connectToHub()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    using C = CGuiVersionStatusCache;
    // The &= does not short-circuit, so every connection is tried even after one has failed, and
    // the assert below reports them together.
    bool connected = true;
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &C::onSpaceChanged));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionCommented, this, &C::onFileVersionCommented));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionUncommented, this, &C::onFileVersionUncomment));
    connected &= bool(connect(hub, &CSwitchBoard::fileCommentsDeleted, this, &C::onFileCommentsDeleted));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionPublished, this, &C::onFileVersionPublished));
    connected
        &= bool(connect(hub, &CSwitchBoard::fileVersionPublishMetaChanged, this, &C::onFileVersionPublishMetaChanged));
    // A default argument is not part of a member function pointer, so the slot with its four
    // parameters cannot take this signal of three. The lambda passes true, which also removes the
    // schedule item.
    connected &= bool(
        connect(hub, &CSwitchBoard::fileVersionUnpublished, this, [this](uint spaceID, uint fileID, uint versionID) {
            onFileVersionUnpublished(spaceID, fileID, versionID, true);
        }));
    KX_ASSERT_TEXT(connected, "connect_result");
}

// ---- Loading

qint64 CGuiVersionStatusCache::loadSpaces(const QList<quint32>& spaceIDs)
{
    // The return value 0 does not tell these cases apart: no Spaces given, a failed read, or an
    // exchange that took less than a microsecond.
    if (spaceIDs.isEmpty())
        return 0;
    // The database lock before the cache's, as everywhere. It is held until
    // the new tables are in, so no writer changes a row in between: a slot
    // that runs meanwhile on the cache's thread changes the tables being
    // replaced, and its change is already in the rows read.
    CDatabaseWriteLocker dbLock;
    // Declared outside the inner scope, so it outlives the cache's lock and takes the replaced
    // tables with it.
    SpaceTable tables;
    if (!readSpaces(spaceIDs, tables)) {
        LOG_WARNING << "status cache: Spaces not read, the tables stay as they were";
        return 0;
    }
    qint64 heldMicros = 0;
    {
        CStatusLockHolder lock(m_Lock, true);
        // Started once the lock is held, so the time spent waiting for it is not counted.
        QElapsedTimer held;
        held.start();
        exchangeLocked(spaceIDs, tables);
        heldMicros = held.nsecsElapsed() / 1000;
    }
    // The replaced tables go here, outside the cache's lock.
    return heldMicros;
}

bool CGuiVersionStatusCache::readSpaces(const QList<quint32>& spaceIDs, SpaceTable& tables)
{
    using Rows = CDBVersionStatusRows;
    // In a transaction the rows come straight from the statements.
    CDBTransactionGuard transaction;
    // Without a transaction the rows are read all the same, and the commit further down is left
    // out.
    const bool inTransaction = transaction.begin();
    CDBQuery comments = Rows::comments(spaceIDs);
    // An inactive query means the statement failed. It must not pass for an empty result, which
    // would make loadSpaces() replace good tables with empty ones.
    if (!comments.isActive())
        return false;
    while (comments.next()) {
        // The entry of a Space is made at its first row. A Space without rows gets its empty
        // tables in exchangeLocked().
        tables[comments.value(Rows::eCommentSpaceID).toUInt()].comments.push_back(
            {comments.value(Rows::eCommentFileID).toUInt(), comments.value(Rows::eCommentVersionID).toUInt(),
                comments.value(Rows::eCommentID).toUInt()});
    }
    CDBQuery publications = Rows::publications(spaceIDs);
    if (!publications.isActive())
        return false;
    while (publications.next()) {
        PublishEntry entry {publications.value(Rows::ePublishFileID).toUInt(),
            publications.value(Rows::ePublishVersionID).toUInt(),
            CPublishNameMeta(publications.value(Rows::ePublishName).toString())};
        entry.meta.setExpiryTime(timeFromMSecs(publications.value(Rows::ePublishExpiryTime).toDouble()));
        entry.meta.setFlags(publications.value(Rows::ePublishFlags).toUInt());
        tables[publications.value(Rows::ePublishSpaceID).toUInt()].publications.push_back(std::move(entry));
    }
    if (inTransaction && !transaction.commit())
        return false;
    // The loops above append in row order, so the tables can be searched only after this step.
    for (SpaceStatus& space : tables)
        sortSpace(space);
    return true;
}

void CGuiVersionStatusCache::sortSpace(SpaceStatus& space)
{
    // Comments are ordered by comment ID within a version, because the slots search for a single
    // comment by that ID. The second half of the test applies when neither entry is less by file
    // and version, that is, when both are equal.
    sortKeepingLast(space.comments, [](const CommentEntry& a, const CommentEntry& b) {
        return byFileAndVersion(a, b) || (!byFileAndVersion(b, a) && a.commentID < b.commentID);
    }, [](const CommentEntry& a, const CommentEntry& b) {
        return a.fileID == b.fileID && a.versionID == b.versionID && a.commentID == b.commentID;
    });
    sortKeepingLast(space.publications, byFileAndVersion<PublishEntry>,
        [](const PublishEntry& a, const PublishEntry& b) { return a.fileID == b.fileID && a.versionID == b.versionID; });
    // Built from the publications after duplicates are gone, so that a replaced row leaves no
    // expiry time that would end its successor too early.
    space.expiries.clear();
    for (const PublishEntry& entry : space.publications) {
        if (isScheduled(entry.meta))
            space.expiries.push_back({entry.meta.expiryTime().toMSecsSinceEpoch(), entry.fileID, entry.versionID});
    }
    std::stable_sort(space.expiries.begin(), space.expiries.end(),
        [](const ExpiryEntry& a, const ExpiryEntry& b) { return a.expiryMSecs < b.expiryMSecs; });
}

void CGuiVersionStatusCache::exchangeLocked(const QList<quint32>& spaceIDs, SpaceTable& tables)
{
    // The replaced tables (or empty ones) stay in tables, to be freed
    // outside the lock.
    for (quint32 spaceID : spaceIDs) {
        // The [] on both sides makes missing entries. A Space that has no rows any more thus
        // receives empty tables, and the next line takes it out of m_Spaces.
        std::swap(m_Spaces[spaceID], tables[spaceID]);
        dropWhenEmptyLocked(spaceID);
    }
}

void CGuiVersionStatusCache::forgetAll()
{
    // Declared before the lock's scope, so the old tables are freed after the lock is released.
    SpaceTable dropped;
    {
        CStatusLockHolder lock(m_Lock, true);
        std::swap(dropped, m_Spaces);
    }
}

void CGuiVersionStatusCache::onSpaceChanged(quint32 spaceID)
{
    loadSpaces({spaceID});
}

const CGuiVersionStatusCache::SpaceStatus* CGuiVersionStatusCache::findSpaceLocked(quint32 spaceID) const
{
    // The pointer returned leads into m_Spaces and holds only while the caller keeps m_Lock and
    // changes nothing in the hash.
    const auto space = m_Spaces.constFind(spaceID);
    return space == m_Spaces.constEnd() ? nullptr : &space.value();
}

void CGuiVersionStatusCache::dropWhenEmptyLocked(quint32 spaceID)
{
    // Invalidates pointers and iterators to the Space, so callers do this as their last step.
    const auto space = m_Spaces.find(spaceID);
    if (space != m_Spaces.end() && space->isEmpty())
        m_Spaces.erase(space);
}

// ---- Comments

bool CGuiVersionStatusCache::hasSpaceComments(quint32 spaceID) const
{
    // Comments on the Space itself are kept under file 0 and version 0, so comments on its files
    // do not count here.
    return hasVersionComments(spaceID, 0, 0);
}

bool CGuiVersionStatusCache::hasFileComments(quint32 spaceID, quint32 fileID) const
{
    CStatusLockHolder lock(m_Lock, false);
    const SpaceStatus* space = findSpaceLocked(spaceID);
    // File 0 stands for the Space itself, whose comments must not be reported as those of a file.
    if (!space || fileID == 0)
        return false;
    const auto range = fileRange(space->comments, fileID);
    return range.first != range.second;
}

bool CGuiVersionStatusCache::hasVersionComments(quint32 spaceID, quint32 fileID, quint32 versionID) const
{
    CStatusLockHolder lock(m_Lock, false);
    const SpaceStatus* space = findSpaceLocked(spaceID);
    if (!space)
        return false;
    const auto range = versionRange(space->comments, fileID, versionID);
    return range.first != range.second;
}

void CGuiVersionStatusCache::onFileVersionCommented(
    quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID)
{
    CStatusLockHolder lock(m_Lock, true);
    // A comment may be the first entry of its Space, so the tables are made when missing.
    std::vector<CommentEntry>& comments = m_Spaces[spaceID].comments;
    const auto range = versionRange(comments, fileID, versionID);
    const auto at = std::lower_bound(range.first, range.second, commentID,
        [](const CommentEntry& e, quint32 id) { return e.commentID < id; });
    // The same comment can be reported twice, or be in the rows read already. It is inserted once,
    // at the place that keeps the IDs ascending: 7 goes between 4 and 9.
    if (at == range.second || at->commentID != commentID)
        comments.insert(at, {fileID, versionID, commentID});
}

void CGuiVersionStatusCache::onFileVersionUncomment(
    quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID)
{
    CStatusLockHolder lock(m_Lock, true);
    const auto space = m_Spaces.find(spaceID);
    if (space == m_Spaces.end())
        return;
    std::vector<CommentEntry>& comments = space->comments;
    const auto range = versionRange(comments, fileID, versionID);
    const auto at = std::lower_bound(range.first, range.second, commentID,
        [](const CommentEntry& e, quint32 id) { return e.commentID < id; });
    // An unknown comment changes nothing, and a version keeps its comment state until the last of
    // its comment IDs is gone.
    if (at != range.second && at->commentID == commentID)
        comments.erase(at);
    dropWhenEmptyLocked(spaceID);
}

void CGuiVersionStatusCache::onFileCommentsDeleted(quint32 spaceID, quint32 fileID)
{
    CStatusLockHolder lock(m_Lock, true);
    const auto space = m_Spaces.find(spaceID);
    if (space == m_Spaces.end())
        return;
    // Takes the comments of all the file's versions in one erase, since they lie side by side.
    const auto range = fileRange(space->comments, fileID);
    space->comments.erase(range.first, range.second);
    dropWhenEmptyLocked(spaceID);
}

// ---- Publications

bool CGuiVersionStatusCache::hasPublishedVersions(quint32 spaceID)
{
    // Locked for writing although this is a question, because the purge may erase entries.
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    const SpaceStatus* space = findSpaceLocked(spaceID);
    return space && !space->publications.empty();
}

bool CGuiVersionStatusCache::hasPublishedFileVersions(quint32 spaceID, quint32 fileID)
{
    // Takes no lock here, as the count does its own locking and purging.
    return getPublishedVersionCount(spaceID, fileID) > 0;
}

unsigned CGuiVersionStatusCache::getPublishedVersionCount(quint32 spaceID, quint32 fileID)
{
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    const SpaceStatus* space = findSpaceLocked(spaceID);
    if (!space)
        return 0;
    const auto range = fileRange(space->publications, fileID);
    // The table holds one entry per file and version, so the length of the range is the number of
    // published versions.
    return unsigned(std::distance(range.first, range.second));
}

bool CGuiVersionStatusCache::isPublished(quint32 spaceID, quint32 fileID, quint32 versionID)
{
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    return findPublishLocked(spaceID, fileID, versionID) != nullptr;
}

bool CGuiVersionStatusCache::getPublishInfo(quint32 spaceID, quint32 fileID, quint32 versionID, CPublishNameMeta& meta)
{
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    const CPublishNameMeta* found = findPublishLocked(spaceID, fileID, versionID);
    // Copied while the lock is held, because the entry found may be moved or erased as soon as it
    // is released.
    meta = found ? *found : CPublishNameMeta();
    return found != nullptr;
}

void CGuiVersionStatusCache::onFileVersionPublished(
    quint32 spaceID, quint32 fileID, quint32 versionID, const CPublishNameMeta& meta)
{
    CStatusLockHolder lock(m_Lock, true);
    const Triple triple {spaceID, fileID, versionID};
    // A publication that replaces one leaves no schedule item behind.
    if (const CPublishNameMeta* earlier = findPublishLocked(spaceID, fileID, versionID)) {
        // Has to come before the entry is overwritten: the schedule is searched by expiry time,
        // and the earlier time is known only from the earlier meta.
        if (isScheduled(*earlier))
            unschedule(earlier->expiryTime(), triple);
    }
    publishEntryLocked(triple) = meta;
    if (isScheduled(meta))
        scheduleLocked(triple, meta.expiryTime());
}

void CGuiVersionStatusCache::onFileVersionPublishMetaChanged(
    quint32 spaceID, quint32 fileID, quint32 versionID, const CPublishMeta& meta)
{
    // A change that gives neither an expiry time nor flags concerns nothing kept here, and must
    // not make an entry.
    if (!(meta.givenMask() & (CPublishMeta::eExpiryTimeGiven | CPublishMeta::eFlagsGiven)))
        return;
    CStatusLockHolder lock(m_Lock, true);
    const Triple triple {spaceID, fileID, versionID};
    if (const CPublishNameMeta* earlier = findPublishLocked(spaceID, fileID, versionID)) {
        if (isScheduled(*earlier))
            unschedule(earlier->expiryTime(), triple);
    }
    // A version without an entry gets one here and counts as published from then on. The values
    // not given keep what the entry holds.
    CPublishNameMeta& entry = publishEntryLocked(triple);
    if (meta.givenMask() & CPublishMeta::eExpiryTimeGiven)
        entry.setExpiryTime(meta.expiryTime());
    if (meta.givenMask() & CPublishMeta::eFlagsGiven)
        entry.setFlags(meta.flags());
    // Scheduled by what the entry holds now: a change of the flags alone
    // keeps the expiry time it had.
    if (isScheduled(entry))
        scheduleLocked(triple, entry.expiryTime());
}

void CGuiVersionStatusCache::onFileVersionUnpublished(
    quint32 spaceID, quint32 fileID, quint32 versionID, bool removeExpiry)
{
    CStatusLockHolder lock(m_Lock, true);
    // Both steps run under one lock, so no question sees the Space between the removal and the
    // dropping of its tables.
    unpublishLocked({spaceID, fileID, versionID}, removeExpiry);
    dropWhenEmptyLocked(spaceID);
}

bool CGuiVersionStatusCache::isScheduled(const CPublishMeta& meta)
{
    // Both parts are needed: a time that was given can still be invalid, and then there is no
    // moment to schedule.
    return (meta.givenMask() & CPublishMeta::eExpiryTimeGiven) && meta.expiryTime().isValid();
}

void CGuiVersionStatusCache::scheduleLocked(const Triple& triple, const QDateTime& time)
{
    std::vector<ExpiryEntry>& expiries = m_Spaces[triple.spaceID].expiries;
    const qint64 msecs = time.toMSecsSinceEpoch();
    // Inserting at the lower bound keeps the earliest time in front, which the purge relies on.
    // Entries of equal time may stand in any order.
    const auto at = std::lower_bound(expiries.begin(), expiries.end(), msecs,
        [](const ExpiryEntry& e, qint64 t) { return e.expiryMSecs < t; });
    expiries.insert(at, {msecs, triple.fileID, triple.versionID});
}

void CGuiVersionStatusCache::unschedule(const QDateTime& time, const Triple& triple)
{
    const auto space = m_Spaces.find(triple.spaceID);
    if (space == m_Spaces.end())
        return;
    std::vector<ExpiryEntry>& expiries = space->expiries;
    const qint64 msecs = time.toMSecsSinceEpoch();
    auto it = std::lower_bound(expiries.begin(), expiries.end(), msecs,
        [](const ExpiryEntry& e, qint64 t) { return e.expiryMSecs < t; });
    // Several publications can expire in the same millisecond, so the search by time finds the
    // first of them and the walk picks the one with this file and version.
    for (; it != expiries.end() && it->expiryMSecs == msecs; ++it) {
        if (it->fileID == triple.fileID && it->versionID == triple.versionID) {
            expiries.erase(it);
            break;
        }
    }
}

void CGuiVersionStatusCache::unpublishLocked(const Triple& triple, bool removeExpiry)
{
    const auto space = m_Spaces.find(triple.spaceID);
    if (space == m_Spaces.end())
        return;
    const auto range = versionRange(space->publications, triple.fileID, triple.versionID);
    if (range.first == range.second)
        return;
    // The time is read before the entry is erased below, since it is the key to the schedule item.
    if (removeExpiry && isScheduled(range.first->meta))
        unschedule(range.first->meta.expiryTime(), triple);
    // A Space left empty is not dropped here, because purgeExpiredLocked() calls this while it is
    // iterating over m_Spaces.
    space->publications.erase(range.first);
}

void CGuiVersionStatusCache::purgeExpiredLocked()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto space = m_Spaces.begin(); space != m_Spaces.end();) {
        std::vector<ExpiryEntry>& expiries = space->expiries;
        auto due = expiries.begin();
        // The schedule is sorted by time, so the walk ends at the first item not yet due: with
        // 1000, 2000 and 3000 at time 2000, the first two go. False leaves the schedule untouched,
        // as removing items from it would invalidate due.
        for (; due != expiries.end() && due->expiryMSecs <= now; ++due)
            unpublishLocked({space.key(), due->fileID, due->versionID}, false);
        expiries.erase(expiries.begin(), due);
        // erase() returns the next Space, so the iterator is moved on only in the other branch.
        if (space->isEmpty())
            space = m_Spaces.erase(space);
        else
            ++space;
    }
}

const CPublishNameMeta* CGuiVersionStatusCache::findPublishLocked(
    quint32 spaceID, quint32 fileID, quint32 versionID) const
{
    const SpaceStatus* space = findSpaceLocked(spaceID);
    if (!space)
        return nullptr;
    const auto range = versionRange(space->publications, fileID, versionID);
    // The pointer is good until the Space's publications change or the lock is released.
    return range.first == range.second ? nullptr : &range.first->meta;
}

CPublishNameMeta& CGuiVersionStatusCache::publishEntryLocked(const Triple& triple)
{
    std::vector<PublishEntry>& publications = m_Spaces[triple.spaceID].publications;
    const auto range = versionRange(publications, triple.fileID, triple.versionID);
    if (range.first != range.second)
        return range.first->meta;
    // The empty range marks the sorted place for the new entry. The reference returned is valid
    // until the next insertion into or removal from this table.
    return publications.insert(range.first, {triple.fileID, triple.versionID, CPublishNameMeta()})->meta;
}
