/*
 * Reads member, comment, version and publication events after a lower bound and groups them into
 * feed rows. fetch chooses the Spaces and the bound from the key. The collect methods then share
 * one pattern: walk a query, raise the Space's recent time, make a detail for each event after the
 * bound, and add it to the group of its UTC day. Groups become rows only after the query has
 * ended. Name, user and time lookups are cached for one fetch, and after a global fetch
 * updateSpaces hands the gathered recent times to the Spaces.
 */
#include "CActivityModelDataFetcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "CAssertText.h"
#include "CDateTimeHelper.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "models/CActivityFetchKey.h"
#include "models/CActivityListModel.h"
#include "models/CSpaceModelDataFetcher.h"
#include "transfer/CHostTransfer.h"

namespace {

using L = CActivityListModel;

const char* const kMemberRange = "(type >= CActivityListModel::UserInvited) && (type <= CActivityListModel::UserKicked)";
const char* const kCommentRange =
    "(type >= CActivityListModel::CommentCreated) && (type <= CActivityListModel::CommentDeleted)";
const char* const kVersionRange =
    "(type >= CActivityListModel::VersionAdded) && (type <= CActivityListModel::VersionDeleted)";
const char* const kPublishRange =
    "(type >= CActivityListModel::VersionPublished) && (type <= CActivityListModel::VersionExpired)";

// What each kind of event row shows: its message (kept untranslated), icon
// and identity prefixes.
struct KindText
{
    const char* message;
    const char* icon;
    const char* rowPrefix;
    const char* groupPrefix;
};

// Comments and versions share the group prefixes "c_" and "d_", so the row prefix is what keeps
// their IDs apart. The texts hold %n for the count and, except for expiries, %1 for the user. An
// unknown type gets empty strings, not null pointers.
KindText kindText(int type)
{
    switch (type) {
    case L::CommentCreated:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 added %n comment(s)."), "ic_kontext_comment", "comment_", "c_"};
    case L::CommentDeleted:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 deleted %n comment(s)."), "ic_kontext_comment", "comment_", "d_"};
    case L::VersionAdded:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 added %n new file version(s)."), "icon_file_type_default",
                "version_", "c_"};
    case L::VersionDeleted:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 deleted %n file version(s)."), "icon_file_type_default",
                "version_", "d_"};
    case L::VersionPublished:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 published %n file version(s)."), "ic_kontext_link", "publish_",
                "p_"};
    case L::VersionUnpublished:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%1 unpublished %n file version(s)."), "ic_kontext_link",
                "publish_", "u_"};
    case L::VersionExpired:
        return {QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%n file version(s) expired."), "ic_kontext_link", "publish_", "e_"};
    default:
        return {"", "", "", ""};
    }
}

const char* memberText(int type)
{
    switch (type) {
    case L::UserInvited: return QT_TRANSLATE_NOOP("CActivityModelDataFetcher", "%1 invited to Space.");
    case L::UserJoined: return QT_TRANSLATE_NOOP("CActivityModelDataFetcher", "%1 joined Space.");
    case L::UserLeft: return QT_TRANSLATE_NOOP("CActivityModelDataFetcher", "%1 left Space.");
    case L::UserKicked:
        return QT_TRANSLATE_NOOP("CActivityModelDataFetcher", "%1 removed from Space.");
    default: return "";
    }
}

const char* const kSeveralMembers = QT_TRANSLATE_N_NOOP("SPACEFOLDER", "%n user activity(s).");

// The Julian day number makes a short text that doesn't depend on locale or time zone: 1 January
// 2000 gives "2451545".
QString dayText(const QDate& day)
{
    return QString::number(day.toJulianDay());
}

// The group of an event kind: day, member (not for expiries) and Space.
QString groupKey(int type, const QDate& day, uint userID, uint spaceID)
{
    // Expiries are gathered per Space and day, with no user: "e_2451545_12" for Space 12. The
    // other kinds add the user, so comments added there by user 5 give "c_2451545_5_12".
    if (type == L::VersionExpired)
        return QStringLiteral("e_%1_%2").arg(dayText(day)).arg(spaceID);
    return QStringLiteral("%1%2_%3_%4").arg(QLatin1String(kindText(type).groupPrefix), dayText(day)).arg(userID).arg(spaceID);
}

QDateTime readTime(const CDBQuery& query, const char* column)
{
    // What comes back may be an invalid time; callers test isValid() before they make a row of it.
    return msecsToDateTime(query.getDouble(QLatin1String(column)));
}

QDateTime later(const QDateTime& a, const QDateTime& b)
{
    // An invalid time gives way to the other, which lets a group start with an empty latest time
    // and lets events without a deletion pass one in. Two invalid times give an invalid one.
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a < b ? b : a;
}

// The local time of day as the rows show it. Events come by the thousand:
// within one fetch the zone's offset is looked up once per UTC hour and each
// minute's text made once (the fetcher thread's own caches).
struct LocalTimeTexts
{
    QHash<qint64, int> offsets;
    QHash<int, QString> texts;
};

LocalTimeTexts& localTimeTexts()
{
    thread_local LocalTimeTexts caches;
    return caches;
}

// Finds the zone offset by UTC hour and the text by minute of the local day. 01:30 UTC with an
// offset of 7200 seconds is 03:30 local, so the text is kept under 3 * 60 + 30 = 210. Seconds are
// dropped, so times within the same minute share a text.
QString localTimeText(const QDateTime& time)
{
    LocalTimeTexts& caches = localTimeTexts();
    const QDateTime utc = time.toUTC();
    const qint64 hour = utc.toSecsSinceEpoch() / 3600;
    auto offset = caches.offsets.constFind(hour);
    if (offset == caches.offsets.cend())
        offset = caches.offsets.insert(hour, utc.toLocalTime().offsetFromUtc());
    const QTime local = utc.addSecs(*offset).time();
    const int minute = local.hour() * 60 + local.minute();
    auto text = caches.texts.constFind(minute);
    if (text == caches.texts.cend())
        text = caches.texts.insert(minute, CDateTimeHelper::timeToString(QTime(local.hour(), local.minute())));
    return *text;
}

// Detail keys every kind shares.
void fillTimeKeys(QVariantMap& detail, int type, uint spaceID, uint userID, const QDateTime& time)
{
    detail.insert(QStringLiteral("Type"), type);
    // Time stays in UTC because details are sorted by it and their group is a UTC day. Two hours
    // ahead of UTC, 21:30 and 22:30 read 23:30 and 00:30, so sorting by local time would turn them
    // round.
    detail.insert(QStringLiteral("Time"), time.toUTC().time());
    detail.insert(QStringLiteral("TimeString"), localTimeText(time));
    detail.insert(QStringLiteral("SpaceID"), spaceID);
    detail.insert(QStringLiteral("UserID"), userID);
}

} // namespace

CActivityModelDataFetcher::CActivityModelDataFetcher()
    : CModelDataFetcher(Stack)
{
    // The list model registers the type as well, but C++ doesn't fix the order in which that call
    // and this fetcher, both arguments of one constructor call, are evaluated. A second call does
    // nothing.
    CActivityFetchKey::registerType();
}

QDateTime CActivityModelDataFetcher::globalLowerBound()
{
    // The bound is the start of a day, not a moment some days back: with 7 days, on 10 March by
    // UTC, it is local midnight of 3 March, converted to UTC.
    const qint64 days = settings()->getInt(ESetting::ActivityViewInterval);
    const QDate day = QDateTime::currentDateTimeUtc().date().addDays(-days);
    return QDateTime(day, QTime(0, 0), Qt::LocalTime).toUTC();
}

// An empty CFetchResult stands for "nothing fetched"; a result with type and key but no rows is a
// real answer. The empty one is returned for a wrong key, an unchanged background check, a missing
// Space and a fetch that was stopped.
CFetchResult CActivityModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(
        fetchRequest.fetchType() == CFetchInfo::FullFetch, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    const QVariant key = fetchRequest.key();
    if (!key.isValid() || !key.canConvert<CActivityFetchKey>()) {
        KX_ASSERT_TEXT(false, "key.isValid() && key.canConvert<CActivityFetchKey>()");
        return CFetchResult();
    }
    const CActivityFetchKey fetchKey = key.value<CActivityFetchKey>();
    QList<quint32> spaceIDs;
    QDateTime bound;
    if (fetchKey.isGlobal()) {
        // Nothing new since the last check: "nothing fetched", and the list stays.
        if (fetchKey.fetchMode() == CActivityFetchKey::AllSpacesBackgroundFetch && nothingChanged())
            return CFetchResult();
        // Only global fetches use these times, in updateSpaces. Single-Space fetches add to them
        // too, so they are cleared before a global run.
        m_RecentActivityTimes.clear();
        spaceIDs = spaceManager()->getSpaceIDs();
        bound = globalLowerBound();
    } else {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(fetchKey.spaceID());
        if (space.isNull())
            return CFetchResult();
        spaceIDs << fetchKey.spaceID();
        // One Space shows what happened since it was last viewed; the global feed uses the time
        // window from the settings.
        bound = space->getLastViewTime();
    }
    if (!isFetchAllowed())
        return CFetchResult();

    QElapsedTimer timer;
    timer.start();
    // The lookups are good for one fetch only: a renamed Space, a new device or another zone
    // offset is picked up by the next one.
    m_SpaceNames.clear();
    m_SpaceInactive.clear();
    m_DeviceUsers.clear();
    localTimeTexts() = LocalTimeTexts();
    const CModelDataList rows = collectRows(spaceIDs, bound);
    // Asked again before updateSpaces, so that a stopped fetch with part of the rows neither
    // returns them nor changes a Space's count.
    if (!isFetchAllowed())
        return CFetchResult();
    updateSpaces(spaceIDs, fetchKey.isGlobal());
    LOG_WARNING << QStringLiteral("fetchTime (%1): %2 msec")
                       .arg(fetchKey.isGlobal() ? QStringLiteral("AllSpaces") : QString::number(fetchKey.spaceID()))
                       .arg(timer.elapsed());
    CFetchResult result(fetchRequest.fetchType(), key);
    result.setModelDataList(rows);
    return result;
}

bool CActivityModelDataFetcher::nothingChanged()
{
    if (!isFetchAllowed())
        return true;
    // Finding a change doesn't end the loop: the positions of later Spaces must be compared and
    // stored too, or their changes would be reported again on the next check.
    bool unchanged = true;
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (space.isNull())
            continue;
        const QByteArray current = space->getLogPositionText();
        const auto stored = m_LogPositions.find(id);
        // A Space met for the first time counts as changed, which is what makes the first
        // background check load the rows.
        if (stored == m_LogPositions.end()) {
            m_LogPositions.insert(id, current);
            unchanged = false;
            continue;
        }
        if (stored->isEmpty() || current.isEmpty())
            continue;
        if (CHostTransfer::isLogPosLess(QString::fromLatin1(*stored), QString::fromLatin1(current)))
            unchanged = false;
        *stored = current;
    }
    return unchanged;
}

CModelDataList CActivityModelDataFetcher::collectRows(const QList<quint32>& spaceIDs, const QDateTime& bound)
{
    CModelDataList rows;
    collectMembers(spaceIDs, bound, rows);
    collectComments(spaceIDs, bound, rows);
    collectVersions(spaceIDs, bound, rows);
    collectPublications(spaceIDs, bound, rows);
    return rows;
}

void CActivityModelDataFetcher::updateSpaces(const QList<quint32>& spaceIDs, bool global)
{
    // The single-Space rows hold what was found since the last view, and the Space's count goes to
    // zero with them; its recent time isn't touched.
    if (!global) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceIDs.value(0));
        if (space)
            space->setNewActivityCount(0);
        return;
    }
    CDBAPI api;
    // Only Spaces for which a valid time was seen are in this map; the others keep their time and
    // count. The new count comes from a query of its own, measured from the Space's last view and
    // not from the feed's window.
    for (auto it = m_RecentActivityTimes.cbegin(); it != m_RecentActivityTimes.cend(); ++it) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(it.key());
        if (space.isNull())
            continue;
        space->setRecentActivityTime(it.value(), true);
        space->setNewActivityCount(api.getSpaceCommentsChangedSince(it.key(), space->getLastViewTime()));
    }
}

// Moves a Space's time only forward and ignores invalid times. The collect methods call it before
// they test the bound, so an event that makes no row can still raise it.
void CActivityModelDataFetcher::raiseRecentTime(uint spaceID, const QDateTime& time)
{
    if (!time.isValid())
        return;
    auto stored = m_RecentActivityTimes.find(spaceID);
    if (stored == m_RecentActivityTimes.end())
        m_RecentActivityTimes.insert(spaceID, time);
    else if (*stored < time)
        *stored = time;
}

// Finds the group by day, user and Space through an index of list positions, which stay valid
// because groups are only appended. The kind isn't part of the key: each needs its own Groups and
// GroupIndex, or comments added and deleted by one user on one day would merge.
void CActivityModelDataFetcher::addToGroup(Groups& groups, GroupIndex& index, const Group& seed,
                                           const QDateTime& time, const QVariantMap& detail)
{
    const GroupKey key {seed.day.toJulianDay(), seed.userID, seed.spaceID};
    auto found = index.constFind(key);
    int at = 0;
    if (found == index.cend()) {
        at = groups.size();
        index.insert(key, at);
        groups.append(seed);
    } else {
        at = *found;
    }
    Group& group = groups[at];
    group.latest = later(group.latest, time);
    group.details.append(detail);
}

// ---- Members

void CActivityModelDataFetcher::collectMembers(const QList<quint32>& spaceIDs, const QDateTime& bound,
                                               CModelDataList& rows)
{
    if (!isFetchAllowed())
        return;
    // The order must be that of UserInvited to UserKicked, as the loop index becomes the type:
    // column 2, LeaveTime, gives UserLeft.
    static const char* const columns[] = {"InviteTime", "JoinTime", "LeaveTime", "KickTime"};
    Groups groups;
    GroupIndex index;
    CDBQuery query = CDBAPI().getUsersChangedSince(spaceIDs, bound);
    while (query.next() && isFetchAllowed()) {
        const uint spaceID = query.getUInt(QStringLiteral("UserSpaceID"));
        const uint userID = query.getUInt(QStringLiteral("ID"));
        // One record can give up to four events: a member who joined and left after the bound
        // gives two details. Older times in the same record are skipped, though they still count
        // for the recent time.
        for (int i = 0; i < 4; ++i) {
            const QDateTime time = readTime(query, columns[i]);
            raiseRecentTime(spaceID, time);
            if (!time.isValid() || time <= bound)
                continue;
            const QVariantMap detail = memberDetail(L::UserInvited + i, spaceID, userID, time);
            // An empty detail means the member's name could not be found; the event is left out.
            if (detail.isEmpty())
                continue;
            // The seed names no user, so member events of one Space and day share a row, whatever
            // their kind. The exact kind stays in the detail's Type.
            Group seed;
            seed.day = time.toUTC().date();
            seed.spaceID = spaceID;
            seed.type = L::UserActivities;
            addToGroup(groups, index, seed, time, detail);
        }
    }
    if (!isFetchAllowed())
        return;
    for (const Group& group : qAsConst(groups))
        rows << memberRow(group);
}

QVariantMap CActivityModelDataFetcher::memberDetail(int type, uint spaceID, uint userID, const QDateTime& time)
{
    if (type < L::UserInvited || type > L::UserKicked) {
        KX_ASSERT_TEXT(false, kMemberRange);
        return QVariantMap();
    }
    QString name;
    if (!userManager()->getMemberDisplayName(spaceID, userID, name)) {
        KX_ASSERT_TEXT(false, "ok");
        return QVariantMap();
    }
    QVariantMap detail;
    fillTimeKeys(detail, type, spaceID, userID, time);
    // The name is peer text: it fills the translated text as it is.
    detail.insert(QStringLiteral("DetailMessage"),
                  QCoreApplication::translate("CActivityModelDataFetcher", memberText(type), "SPACEFOLDER").arg(name));
    detail.insert(QStringLiteral("DetailMessageElideMode"), int(Qt::ElideRight));
    detail.insert(QStringLiteral("HasSubDetail"), false);
    detail.insert(QStringLiteral("DetailSubMessage"), QString());
    detail.insert(QStringLiteral("DetailSubMessageElideMode"), int(Qt::ElideRight));
    detail.insert(QStringLiteral("FileID"), 0u);
    detail.insert(QStringLiteral("VersionID"), 0u);
    detail.insert(QStringLiteral("FilePathAndName"), QString());
    detail.insert(QStringLiteral("IsTrashed"), false);
    return detail;
}

// A lone event is folded into the row: its finished text becomes the message, its user the row's
// UserID, and the detail list stays empty, which activityClicked relies on. Two events give the
// counting text and UserID 0, even when both concern the same member.
CModelData CActivityModelDataFetcher::memberRow(const Group& group)
{
    CModelData row;
    const bool single = group.details.size() == 1;
    const QVariantMap first = group.details.value(0).toMap();
    row.insert(L::ActivityID, QStringLiteral("user_%1_%2").arg(dayText(group.day)).arg(group.spaceID));
    row.insert(L::Type, int(L::UserActivities));
    row.insert(L::IconUrl, single ? QStringLiteral("ic_activ_user") : QStringLiteral("ic_activ_group"));
    row.insert(L::Message, single ? first.value(QStringLiteral("DetailMessage")).toString()
                                  : QString::fromLatin1(kSeveralMembers));
    row.insert(L::MessageUserName, QString());
    row.insert(L::HasDetails, !single);
    row.insert(L::Details, single ? QVariantList() : group.details);
    row.insert(L::FilteredDetails, single ? QVariantList() : group.details);
    row.insert(L::UserID, single ? first.value(QStringLiteral("UserID")).toUInt() : 0u);
    fillCommonRoles(row, group);
    return row;
}

void CActivityModelDataFetcher::fillCommonRoles(CModelData& row, const Group& group)
{
    // The row stands at the time of its latest event. Its details share one UTC day, so Date
    // equals the group's day.
    const QDateTime utc = group.latest.toUTC();
    row.insert(L::Timestamp, utc);
    row.insert(L::Date, utc.date());
    // The UTC date, as the grouping has it: a local date would split a
    // day's section where the time zone crosses midnight.
    row.insert(L::DateSectionString, CDateTimeHelper::dateToString(utc.date(), QLocale::LongFormat));
    row.insert(L::Time, utc.time());
    row.insert(L::TimeString, localTimeText(utc));
    row.insert(L::SpaceName, spaceName(group.spaceID));
    row.insert(L::SpaceIsInactive, spaceInactive(group.spaceID));
    row.insert(L::SpaceID, group.spaceID);
    // Zero on the row: the real IDs are in the details, as one row can cover many files.
    row.insert(L::CommentID, 0u);
    row.insert(L::FileID, 0u);
    row.insert(L::VersionID, 0u);
    row.insert(L::FilePathAndName, QString());
}

// ---- Comments, versions and publications

QVariantMap CActivityModelDataFetcher::fileDetail(int type, uint spaceID, uint userID, const QDateTime& time,
                                                  const CDBFile& file, uint fileID, uint versionID) const
{
    QVariantMap detail;
    fillTimeKeys(detail, type, spaceID, userID, time);
    // An ID of 0 means there is no file to read from: the path is then empty and the trash mark
    // false, while the given file and version IDs are still kept.
    const bool hasFile = file.getID() != 0;
    detail.insert(QStringLiteral("FileID"), fileID);
    detail.insert(QStringLiteral("VersionID"), versionID);
    detail.insert(QStringLiteral("FilePathAndName"), hasFile ? QString(file.getPath() + file.getName()) : QString());
    detail.insert(QStringLiteral("IsTrashed"), hasFile && (file.getFlags() & CDBFileFlag::Trashed) != 0);
    detail.insert(QStringLiteral("HasSubDetail"), false);
    detail.insert(QStringLiteral("DetailSubMessage"), QString());
    detail.insert(QStringLiteral("DetailSubMessageElideMode"), int(Qt::ElideRight));
    return detail;
}

void CActivityModelDataFetcher::collectComments(const QList<quint32>& spaceIDs, const QDateTime& bound,
                                                CModelDataList& rows)
{
    if (!isFetchAllowed())
        return;
    Groups added;
    Groups deleted;
    GroupIndex addedIndex;
    GroupIndex deletedIndex;
    CGuiItemCache* cache = CGuiItemCache::instance();
    CDBQuery query = CDBAPI().getCommentsChangedSince(spaceIDs, bound);
    while (query.next() && isFetchAllowed()) {
        const uint spaceID = query.getUInt(QStringLiteral("SpaceID"));
        const uint commentID = query.getUInt(QStringLiteral("ID"));
        const uint creatorID = query.getUInt(QStringLiteral("CreatorID"));
        const uint deleterID = query.getUInt(QStringLiteral("DeleterID"));
        const uint fileID = query.getUInt(QStringLiteral("FileID"));
        const uint versionID = query.getUInt(QStringLiteral("VersionID"));
        const QString text = query.getString(QStringLiteral("Comment"));
        const QDateTime created = readTime(query, "CreateTime");
        // Read only when there is a deleter; otherwise the time stays invalid, and no deletion row
        // can come from it.
        const QDateTime deletedAt = deleterID != 0 ? readTime(query, "DeleteTime") : QDateTime();
        raiseRecentTime(spaceID, later(created, deletedAt));
        // A comment with file ID 0 names no file; the empty file object then switches off the
        // second line.
        const CDBFile file = fileID != 0 ? cache->getFileByID(fileID, true) : CDBFile::initEmpty();
        const auto add = [&](int type, uint deviceID, const QDateTime& time, Groups& groups,
                             GroupIndex& index) {
            // The records name devices, the rows name users: comments by one user from two devices
            // on the same day land in the same group. An unknown device gives user 0.
            const uint userID = deviceUser(spaceID, deviceID);
            QVariantMap detail = fileDetail(type, spaceID, userID, time, file, fileID, versionID);
            const bool onFile = file.getID() != 0;
            detail.insert(QStringLiteral("DetailMessage"), text);
            detail.insert(QStringLiteral("DetailMessageElideMode"), int(Qt::ElideRight));
            detail.insert(QStringLiteral("CommentID"), commentID);
            detail.insert(QStringLiteral("HasSubDetail"), onFile);
            detail.insert(QStringLiteral("DetailSubMessage"),
                          onFile ? QString(file.getPath() + file.getName()) : QString());
            detail.insert(QStringLiteral("DetailSubMessageElideMode"), int(onFile ? Qt::ElideMiddle : Qt::ElideRight));
            Group seed {time.toUTC().date(), spaceID, userID, type, QDateTime(), QVariantList()};
            addToGroup(groups, index, seed, time, detail);
        };
        // Both tests can hold for one record, so a comment written and deleted after the bound
        // shows in an added and in a deleted row.
        if (created.isValid() && created > bound)
            add(L::CommentCreated, creatorID, created, added, addedIndex);
        if (deleterID != 0 && deletedAt.isValid() && deletedAt > bound)
            add(L::CommentDeleted, deleterID, deletedAt, deleted, deletedIndex);
    }
    // Nothing is appended when the query was cut short, as the groups would hold only part of
    // their events.
    if (!isFetchAllowed())
        return;
    for (const Groups* groups : {&added, &deleted})
        for (const Group& group : *groups)
            rows << eventRow(group);
}

void CActivityModelDataFetcher::collectVersions(const QList<quint32>& spaceIDs, const QDateTime& bound,
                                                CModelDataList& rows)
{
    if (!isFetchAllowed())
        return;
    Groups added;
    Groups deleted;
    GroupIndex addedIndex;
    GroupIndex deletedIndex;
    CGuiItemCache* cache = CGuiItemCache::instance();
    CDBQuery query = CDBAPI().getVersionsChangedSince(spaceIDs, bound);
    while (query.next() && isFetchAllowed()) {
        const uint spaceID = query.getUInt(QStringLiteral("SpaceID"));
        const uint versionID = query.getUInt(QStringLiteral("ID"));
        const uint creatorID = query.getUInt(QStringLiteral("CreatorID"));
        const uint deleterID = query.getUInt(QStringLiteral("DeleterID"));
        const uint fileID = query.getUInt(QStringLiteral("FileID"));
        const QString pathAndName = query.getString(QStringLiteral("Path")) + query.getString(QStringLiteral("Name"));
        const QDateTime addedAt = readTime(query, "AddedToSpaceTime");
        const QDateTime deletedAt = deleterID != 0 ? readTime(query, "DeleteTime") : QDateTime();
        raiseRecentTime(spaceID, later(addedAt, deletedAt));
        const CDBFile file = cache->getFileByID(fileID, true);
        const auto add = [&](int type, uint deviceID, const QDateTime& time, Groups& groups,
                             GroupIndex& index) {
            const uint userID = deviceUser(spaceID, deviceID);
            QVariantMap detail = fileDetail(type, spaceID, userID, time, file, fileID, versionID);
            // Native separators are for display only; FilePathAndName, set by fileDetail, is left
            // unconverted because the list model splits it at forward slashes.
            detail.insert(QStringLiteral("DetailMessage"), QDir::toNativeSeparators(pathAndName));
            detail.insert(QStringLiteral("DetailMessageElideMode"), int(Qt::ElideMiddle));
            Group seed {time.toUTC().date(), spaceID, userID, type, QDateTime(), QVariantList()};
            addToGroup(groups, index, seed, time, detail);
        };
        if (addedAt.isValid() && addedAt > bound)
            add(L::VersionAdded, creatorID, addedAt, added, addedIndex);
        if (deleterID != 0 && deletedAt.isValid() && deletedAt > bound)
            add(L::VersionDeleted, deleterID, deletedAt, deleted, deletedIndex);
    }
    if (!isFetchAllowed())
        return;
    for (const Groups* groups : {&added, &deleted})
        for (const Group& group : *groups)
            rows << eventRow(group);
}

void CActivityModelDataFetcher::collectPublications(const QList<quint32>& spaceIDs, const QDateTime& bound,
                                                    CModelDataList& rows)
{
    if (!isFetchAllowed())
        return;
    // One slot per kind, found by type - VersionPublished: 0 published, 1 unpublished, 2 expired.
    // A further kind needs larger arrays.
    Groups groups[3];
    GroupIndex indexes[3];
    CGuiItemCache* cache = CGuiItemCache::instance();
    // Taken once, so that every record of this query is measured against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    CDBQuery query = CDBAPI().getPublicationsChangedSince(spaceIDs, bound);
    while (query.next() && isFetchAllowed()) {
        const uint spaceID = query.getUInt(QStringLiteral("SpaceID"));
        const uint versionID = query.getUInt(QStringLiteral("VersionID"));
        const uint publisherID = query.getUInt(QStringLiteral("PublisherID"));
        const uint deleterID = query.getUInt(QStringLiteral("DeleterID"));
        const uint fileID = query.getUInt(QStringLiteral("FileID"));
        const QString publishName = query.getString(QStringLiteral("PublishName"));
        const QDateTime publishedAt = readTime(query, "PublishTime");
        const QDateTime deletedAt = deleterID != 0 ? readTime(query, "DeleteTime") : QDateTime();
        const QDateTime expiry = readTime(query, "ExpiryTime");
        // A future expiry moves the recent time too.
        raiseRecentTime(spaceID, later(later(publishedAt, deletedAt), expiry));
        const CDBFile file = fileID != 0 ? cache->getFileByID(fileID, true) : CDBFile::initEmpty();
        const bool hasFile = file.getID() != 0;
        const auto add = [&](int type, uint userID, const QDateTime& time) {
            QVariantMap detail = fileDetail(type, spaceID, userID, time, file, fileID, versionID);
            detail.insert(QStringLiteral("DetailMessage"), hasFile ? QString(file.getPath() + file.getName()) : publishName);
            detail.insert(QStringLiteral("DetailMessageElideMode"), int(Qt::ElideRight));
            detail.insert(QStringLiteral("CommentID"), 0u);
            // Only a publication under another name gets the second line: file a.txt published as
            // b.txt shows "published as: b.txt".
            const bool renamed = type == L::VersionPublished && hasFile && file.getName() != publishName;
            detail.insert(QStringLiteral("HasSubDetail"), renamed);
            detail.insert(QStringLiteral("DetailSubMessage"),
                          renamed ? QStringLiteral("published as: %1").arg(publishName) : QString());
            detail.insert(QStringLiteral("DetailSubMessageElideMode"), int(Qt::ElideMiddle));
            const int kind = type - L::VersionPublished;
            Group seed {time.toUTC().date(), spaceID, userID, type, QDateTime(), QVariantList()};
            addToGroup(groups[kind], indexes[kind], seed, time, detail);
        };
        if (publishedAt.isValid() && publishedAt > bound)
            add(L::VersionPublished, deviceUser(spaceID, publisherID), publishedAt);
        if (deleterID != 0 && deletedAt.isValid() && deletedAt > bound)
            add(L::VersionUnpublished, deviceUser(spaceID, deleterID), deletedAt);
        // An expiry makes a row only once it has passed and lies after the bound. User 0 puts the
        // expiries of a Space and day in one group, which fits groupKey and the message without
        // %1.
        if (expiry.isValid() && expiry < now && expiry > bound)
            add(L::VersionExpired, 0, expiry);
    }
    if (!isFetchAllowed())
        return;
    for (const Groups& kind : groups)
        for (const Group& group : kind)
            rows << eventRow(group);
}

CModelData CActivityModelDataFetcher::eventRow(const Group& group)
{
    const int type = group.type;
    const char* range = type <= L::CommentDeleted ? kCommentRange
        : type <= L::VersionDeleted               ? kVersionRange
                                                  : kPublishRange;
    if (type < L::CommentCreated || type > L::VersionExpired) {
        KX_ASSERT_TEXT(false, range);
        return CModelData();
    }
    const KindText kind = kindText(type);
    CModelData row;
    // Built from kind, day, user and Space, so the same group has the same ID in each fetch, for
    // example "version_c_2451545_5_12". ActivityID has the same number as the base model's ID
    // role.
    row.insert(L::ActivityID, QString(QLatin1String(kind.rowPrefix) + groupKey(type, group.day, group.userID, group.spaceID)));
    row.insert(L::Type, type);
    row.insert(L::IconUrl, QLatin1String(kind.icon));
    row.insert(L::Message, QLatin1String(kind.message));
    row.insert(L::MessageUserName, type == L::VersionExpired ? QString() : userName(group.spaceID, group.userID));
    // True even for one event, unlike a member row: the file, version and comment IDs needed for
    // navigation are found only in the detail.
    row.insert(L::HasDetails, true);
    row.insert(L::Details, group.details);
    row.insert(L::FilteredDetails, group.details);
    row.insert(L::UserID, group.userID);
    fillCommonRoles(row, group);
    return row;
}

// ---- Per-fetch lookups

uint CActivityModelDataFetcher::deviceUser(uint spaceID, uint deviceID)
{
    const QPair<uint, uint> key(spaceID, deviceID);
    auto cached = m_DeviceUsers.constFind(key);
    if (cached != m_DeviceUsers.cend())
        return *cached;
    quint32 userID = 0;
    if (!userManager()->getUserIDByDeviceID(spaceID, deviceID, userID)) {
        KX_ASSERT_TEXT(false, "ok");
        // A failed lookup is cached as 0 too, so an unknown device asserts once per fetch and not
        // for each of its events.
        userID = 0;
    }
    m_DeviceUsers.insert(key, userID);
    return userID;
}

QString CActivityModelDataFetcher::spaceName(uint spaceID)
{
    auto cached = m_SpaceNames.constFind(spaceID);
    if (cached != m_SpaceNames.cend())
        return *cached;
    bool found = false;
    const QString name = spaceManager()->getSpaceName(spaceID, &found);
    KX_ASSERT_TEXT(found, "ok");
    // A missing name is kept as an empty string, so the lookup is not repeated for the other rows
    // of the Space.
    m_SpaceNames.insert(spaceID, found ? name : QString());
    return m_SpaceNames.value(spaceID);
}

bool CActivityModelDataFetcher::spaceInactive(uint spaceID)
{
    auto cached = m_SpaceInactive.constFind(spaceID);
    if (cached != m_SpaceInactive.cend())
        return *cached;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (space.isNull())
        return false;
    // Inactive covers two cases: an archived phase, or a Space in another phase whose transfer is
    // switched off.
    const bool inactive = CSpaceModelDataFetcher::isArchivedPhase(space->getPhase()) || !space->isTransferEnabled();
    m_SpaceInactive.insert(spaceID, inactive);
    return inactive;
}

QString CActivityModelDataFetcher::userName(uint spaceID, uint userID) const
{
    // User 0 comes from devices that couldn't be resolved, and gives an empty name.
    if (spaceID == 0 || userID == 0)
        return QString();
    return userManager()->getMemberDisplayNameText(spaceID, userID);
}
