#include "CGuiVersionStatusCache.h"

#include <atomic>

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
std::atomic<CGuiVersionStatusCache*> s_GuiVersionStatusCache {nullptr};

// Holds the cache's lock for reading or writing for one scope.
class CStatusLockHolder
{
public:
    CStatusLockHolder(CLocking& lock, bool write)
        : m_Lock(lock)
    {
        if (write)
            m_Lock.lock();
        else
            m_Lock.lockForRead();
    }
    ~CStatusLockHolder() { m_Lock.unlock(); }
    CStatusLockHolder(const CStatusLockHolder&) = delete;
    CStatusLockHolder& operator=(const CStatusLockHolder&) = delete;

private:
    CLocking& m_Lock;
};

QDateTime timeFromMSecs(double msecs)
{
    return msecs > 0.0 ? QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC) : QDateTime();
}

// Drops the level under key when it became empty.
template <typename Table, typename Key> void dropWhenEmpty(Table& table, const Key& key)
{
    const auto found = table.find(key);
    if (found != table.end() && found->isEmpty())
        table.erase(found);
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
    connectToHub();
    if (spaceManagerExists())
        loadSpaces(spaceManager()->getSpaceIDs());
}

void CGuiVersionStatusCache::connectToHub()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    using C = CGuiVersionStatusCache;
    bool connected = true;
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &C::onSpaceChanged));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionCommented, this, &C::onFileVersionCommented));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionUncommented, this, &C::onFileVersionUncomment));
    connected &= bool(connect(hub, &CSwitchBoard::fileCommentsDeleted, this, &C::onFileCommentsDeleted));
    connected &= bool(connect(hub, &CSwitchBoard::fileVersionPublished, this, &C::onFileVersionPublished));
    connected
        &= bool(connect(hub, &CSwitchBoard::fileVersionPublishMetaChanged, this, &C::onFileVersionPublishMetaChanged));
    connected &= bool(
        connect(hub, &CSwitchBoard::fileVersionUnpublished, this, [this](uint spaceID, uint fileID, uint versionID) {
            onFileVersionUnpublished(spaceID, fileID, versionID, true);
        }));
    KX_ASSERT_TEXT(connected, "connect_result");
}

// ---- Loading

qint64 CGuiVersionStatusCache::loadSpaces(const QList<quint32>& spaceIDs)
{
    if (spaceIDs.isEmpty())
        return 0;
    // The database lock before the cache's, as everywhere. It is held until
    // the new tables are in, so no writer changes a row in between: a slot
    // that runs meanwhile on the cache's thread changes the tables being
    // replaced, and its change is already in the rows read.
    CDatabaseWriteLocker dbLock;
    SpaceTables tables;
    if (!readSpaces(spaceIDs, tables)) {
        LOG_WARNING << "status cache: Spaces not read, the tables stay as they were";
        return 0;
    }
    qint64 heldMicros = 0;
    {
        CStatusLockHolder lock(m_Lock, true);
        QElapsedTimer held;
        held.start();
        exchangeLocked(spaceIDs, tables);
        heldMicros = held.nsecsElapsed() / 1000;
    }
    // The replaced tables go here, outside the cache's lock.
    return heldMicros;
}

bool CGuiVersionStatusCache::readSpaces(const QList<quint32>& spaceIDs, SpaceTables& tables)
{
    using Rows = CDBVersionStatusRows;
    // In a transaction the rows come straight from the statements.
    CDBTransactionGuard transaction;
    const bool inTransaction = transaction.begin();
    CDBQuery comments = Rows::comments(spaceIDs);
    if (!comments.isActive())
        return false;
    while (comments.next()) {
        tables.comments[comments.value(Rows::eCommentSpaceID).toUInt()][comments.value(Rows::eCommentFileID).toUInt()]
                       [comments.value(Rows::eCommentVersionID).toUInt()]
                           .insert(comments.value(Rows::eCommentID).toUInt());
    }
    CDBQuery publications = Rows::publications(spaceIDs);
    if (!publications.isActive())
        return false;
    while (publications.next()) {
        const Triple triple {publications.value(Rows::ePublishSpaceID).toUInt(),
            publications.value(Rows::ePublishFileID).toUInt(), publications.value(Rows::ePublishVersionID).toUInt()};
        CPublishNameMeta meta(publications.value(Rows::ePublishName).toString());
        meta.setExpiryTime(timeFromMSecs(publications.value(Rows::ePublishExpiryTime).toDouble()));
        meta.setFlags(publications.value(Rows::ePublishFlags).toUInt());
        if (isScheduled(meta))
            tables.schedules[triple.spaceID].insert(meta.expiryTime(), triple);
        tables.publications[triple.spaceID][triple.fileID][triple.versionID] = meta;
    }
    return !inTransaction || transaction.commit();
}

namespace {
// Puts the Space's loaded level into the cache's table and leaves the one it
// replaces (or none) in the loaded table.
template <typename Table> void exchangeSpace(Table& cached, Table& loaded, quint32 spaceID)
{
    const auto in = loaded.find(spaceID);
    const auto current = cached.find(spaceID);
    if (in != loaded.end() && current != cached.end()) {
        std::swap(*current, *in);
    } else if (in != loaded.end()) {
        cached.insert(spaceID, std::move(*in));
        loaded.erase(in);
    } else if (current != cached.end()) {
        loaded.insert(spaceID, std::move(*current));
        cached.erase(current);
    }
}
} // namespace

void CGuiVersionStatusCache::exchangeLocked(const QList<quint32>& spaceIDs, SpaceTables& tables)
{
    for (quint32 spaceID : spaceIDs) {
        exchangeSpace(m_Comments, tables.comments, spaceID);
        exchangeSpace(m_Publications, tables.publications, spaceID);
        exchangeSpace(m_Schedules, tables.schedules, spaceID);
    }
}

void CGuiVersionStatusCache::forgetAll()
{
    CStatusLockHolder lock(m_Lock, true);
    m_Comments.clear();
    m_Publications.clear();
    m_Schedules.clear();
}

void CGuiVersionStatusCache::onSpaceChanged(quint32 spaceID)
{
    loadSpaces({spaceID});
}

// ---- Comments

bool CGuiVersionStatusCache::hasSpaceComments(quint32 spaceID) const
{
    CStatusLockHolder lock(m_Lock, false);
    return !m_Comments.value(spaceID).value(0).value(0).isEmpty();
}

bool CGuiVersionStatusCache::hasFileComments(quint32 spaceID, quint32 fileID) const
{
    CStatusLockHolder lock(m_Lock, false);
    const auto space = m_Comments.constFind(spaceID);
    if (space == m_Comments.constEnd())
        return false;
    const auto file = space->constFind(fileID);
    return file != space->constEnd() && !file->isEmpty() && fileID != 0;
}

bool CGuiVersionStatusCache::hasVersionComments(quint32 spaceID, quint32 fileID, quint32 versionID) const
{
    CStatusLockHolder lock(m_Lock, false);
    const auto space = m_Comments.constFind(spaceID);
    if (space == m_Comments.constEnd())
        return false;
    const auto file = space->constFind(fileID);
    if (file == space->constEnd())
        return false;
    const auto version = file->constFind(versionID);
    return version != file->constEnd() && !version->isEmpty();
}

void CGuiVersionStatusCache::onFileVersionCommented(
    quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID)
{
    CStatusLockHolder lock(m_Lock, true);
    m_Comments[spaceID][fileID][versionID].insert(commentID);
}

void CGuiVersionStatusCache::onFileVersionUncomment(
    quint32 spaceID, quint32 fileID, quint32 versionID, quint32 commentID)
{
    CStatusLockHolder lock(m_Lock, true);
    const auto space = m_Comments.find(spaceID);
    if (space == m_Comments.end())
        return;
    const auto file = space->find(fileID);
    if (file == space->end())
        return;
    const auto version = file->find(versionID);
    if (version == file->end())
        return;
    version->remove(commentID);
    dropWhenEmpty(*file, versionID);
    dropWhenEmpty(*space, fileID);
    dropWhenEmpty(m_Comments, spaceID);
}

void CGuiVersionStatusCache::onFileCommentsDeleted(quint32 spaceID, quint32 fileID)
{
    CStatusLockHolder lock(m_Lock, true);
    const auto space = m_Comments.find(spaceID);
    if (space == m_Comments.end() || !space->contains(fileID))
        return;
    space->remove(fileID);
    dropWhenEmpty(m_Comments, spaceID);
}

// ---- Publications

bool CGuiVersionStatusCache::hasPublishedVersions(quint32 spaceID)
{
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    const auto space = m_Publications.constFind(spaceID);
    return space != m_Publications.constEnd() && !space->isEmpty();
}

bool CGuiVersionStatusCache::hasPublishedFileVersions(quint32 spaceID, quint32 fileID)
{
    return getPublishedVersionCount(spaceID, fileID) > 0;
}

unsigned CGuiVersionStatusCache::getPublishedVersionCount(quint32 spaceID, quint32 fileID)
{
    CStatusLockHolder lock(m_Lock, true);
    purgeExpiredLocked();
    const auto space = m_Publications.constFind(spaceID);
    if (space == m_Publications.constEnd())
        return 0;
    const auto file = space->constFind(fileID);
    return file == space->constEnd() ? 0 : unsigned(file->size());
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
        if (isScheduled(*earlier))
            unschedule(earlier->expiryTime(), triple);
    }
    m_Publications[spaceID][fileID][versionID] = meta;
    if (isScheduled(meta))
        m_Schedules[spaceID].insert(meta.expiryTime(), triple);
}

void CGuiVersionStatusCache::onFileVersionPublishMetaChanged(
    quint32 spaceID, quint32 fileID, quint32 versionID, const CPublishMeta& meta)
{
    if (!(meta.givenMask() & (CPublishMeta::eExpiryTimeGiven | CPublishMeta::eFlagsGiven)))
        return;
    CStatusLockHolder lock(m_Lock, true);
    const Triple triple {spaceID, fileID, versionID};
    if (const CPublishNameMeta* earlier = findPublishLocked(spaceID, fileID, versionID)) {
        if (isScheduled(*earlier))
            unschedule(earlier->expiryTime(), triple);
    }
    CPublishNameMeta& entry = m_Publications[spaceID][fileID][versionID];
    if (meta.givenMask() & CPublishMeta::eExpiryTimeGiven)
        entry.setExpiryTime(meta.expiryTime());
    if (meta.givenMask() & CPublishMeta::eFlagsGiven)
        entry.setFlags(meta.flags());
    // Scheduled by what the entry holds now: a change of the flags alone
    // keeps the expiry time it had.
    if (isScheduled(entry))
        m_Schedules[spaceID].insert(entry.expiryTime(), triple);
}

void CGuiVersionStatusCache::onFileVersionUnpublished(
    quint32 spaceID, quint32 fileID, quint32 versionID, bool removeExpiry)
{
    CStatusLockHolder lock(m_Lock, true);
    unpublishLocked({spaceID, fileID, versionID}, removeExpiry);
}

bool CGuiVersionStatusCache::isScheduled(const CPublishMeta& meta)
{
    return (meta.givenMask() & CPublishMeta::eExpiryTimeGiven) && meta.expiryTime().isValid();
}

void CGuiVersionStatusCache::unschedule(const QDateTime& time, const Triple& triple)
{
    const auto space = m_Schedules.find(triple.spaceID);
    if (space == m_Schedules.end())
        return;
    for (auto it = space->lowerBound(time); it != space->end() && it.key() == time; ++it) {
        if (it.value() == triple) {
            space->erase(it);
            break;
        }
    }
    if (space->isEmpty())
        m_Schedules.erase(space);
}

void CGuiVersionStatusCache::unpublishLocked(const Triple& triple, bool removeExpiry)
{
    const auto space = m_Publications.find(triple.spaceID);
    if (space == m_Publications.end())
        return;
    const auto file = space->find(triple.fileID);
    if (file == space->end())
        return;
    const auto version = file->find(triple.versionID);
    if (version == file->end())
        return;
    if (removeExpiry && isScheduled(version.value()))
        unschedule(version->expiryTime(), triple);
    file->erase(version);
    dropWhenEmpty(*space, triple.fileID);
    dropWhenEmpty(m_Publications, triple.spaceID);
}

void CGuiVersionStatusCache::purgeExpiredLocked()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto space = m_Schedules.begin(); space != m_Schedules.end();) {
        auto it = space->begin();
        while (it != space->end() && it.key() <= now) {
            unpublishLocked(it.value(), false);
            it = space->erase(it);
        }
        if (space->isEmpty())
            space = m_Schedules.erase(space);
        else
            ++space;
    }
}

const CPublishNameMeta* CGuiVersionStatusCache::findPublishLocked(
    quint32 spaceID, quint32 fileID, quint32 versionID) const
{
    const auto space = m_Publications.constFind(spaceID);
    if (space == m_Publications.constEnd())
        return nullptr;
    const auto file = space->constFind(fileID);
    if (file == space->constEnd())
        return nullptr;
    const auto version = file->constFind(versionID);
    return version == file->constEnd() ? nullptr : &version.value();
}
