#include "CGuiVersionStatusCache.h"

#include <atomic>

#include <QElapsedTimer>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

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
    // The database lock before the cache's, as everywhere; the cache's lock
    // is held over the reads too, so that a slot run on another thread in
    // between cannot be undone by rows read before its change.
    CDatabaseWriteLocker dbLock;
    CStatusLockHolder lock(m_Lock, true);
    QElapsedTimer held;
    held.start();
    CommentTable comments;
    PublishTable publications;
    CDBAPI api;
    CDBQuery commentRows = api.getCommentsOfSpaces(spaceIDs, 0, 0);
    while (commentRows.next()) {
        if (commentRows.getUInt(QStringLiteral("DeleterID")) != 0)
            continue;
        comments[commentRows.getUInt(QStringLiteral("SpaceID"))][commentRows.getUInt(QStringLiteral("FileID"))]
                [commentRows.getUInt(QStringLiteral("VersionID"))]
                    .insert(commentRows.getUInt(QStringLiteral("ID")));
    }
    // Only live publications: neither withdrawn nor expired.
    CDBQuery publishRows = api.getPublishedVersions(spaceIDs, 0, 0);
    while (publishRows.next()) {
        if (publishRows.getUInt(QStringLiteral("DeleterID")) != 0)
            continue;
        CPublishNameMeta meta(publishRows.getString(QStringLiteral("PublishName")));
        meta.setExpiryTime(timeFromMSecs(publishRows.getDouble(QStringLiteral("ExpiryTime"))));
        meta.setFlags(publishRows.getUInt(QStringLiteral("PublishFlags")));
        publications[publishRows.getUInt(QStringLiteral("SpaceID"))][publishRows.getUInt(QStringLiteral("FileID"))]
                    [publishRows.getUInt(QStringLiteral("VersionID"))]
            = meta;
    }
    for (quint32 spaceID : spaceIDs) {
        m_Comments.remove(spaceID);
        const auto files = m_Publications.constFind(spaceID);
        if (files != m_Publications.constEnd()) {
            for (auto file = files->constBegin(); file != files->constEnd(); ++file) {
                for (auto version = file->constBegin(); version != file->constEnd(); ++version) {
                    if (isScheduled(version.value()))
                        unschedule(version->expiryTime(), {spaceID, file.key(), version.key()});
                }
            }
            m_Publications.erase(files);
        }
        if (comments.contains(spaceID))
            m_Comments.insert(spaceID, comments.take(spaceID));
        const auto loaded = publications.find(spaceID);
        if (loaded == publications.end())
            continue;
        for (auto file = loaded->constBegin(); file != loaded->constEnd(); ++file) {
            for (auto version = file->constBegin(); version != file->constEnd(); ++version) {
                if (isScheduled(version.value()))
                    m_Schedule.insert(version->expiryTime(), {spaceID, file.key(), version.key()});
            }
        }
        m_Publications.insert(spaceID, *loaded);
    }
    return held.nsecsElapsed() / 1000;
}

void CGuiVersionStatusCache::forgetAll()
{
    CStatusLockHolder lock(m_Lock, true);
    m_Comments.clear();
    m_Publications.clear();
    m_Schedule.clear();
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
        m_Schedule.insert(meta.expiryTime(), triple);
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
        m_Schedule.insert(entry.expiryTime(), triple);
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
    for (auto it = m_Schedule.lowerBound(time); it != m_Schedule.end() && it.key() == time; ++it) {
        if (it.value() == triple) {
            m_Schedule.erase(it);
            return;
        }
    }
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
    auto it = m_Schedule.begin();
    while (it != m_Schedule.end() && it.key() <= now) {
        unpublishLocked(it.value(), false);
        it = m_Schedule.erase(it);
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
