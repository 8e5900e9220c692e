/*
 * Turns the fetcher's rows into the activity feed that the screens show. A refresh packs its scope
 * into a CActivityFetchKey, and the result comes back through onNewData, which recounts the new
 * activities after a global fetch. Search and sort work on the rows and on the detail entries
 * inside them; m_Data keeps the full details while m_FilteredData may carry narrowed ones. The
 * settings hold the time window as a number of days, and m_MinActivityViewDateTime is its last
 * computed start. A click ends in one of the show signals, or in none when a needed ID is missing.
 */
#include "CActivityListModel.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "models/CActivityModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CModelRowOrder.h"

namespace {

const QString kDetailTime = QStringLiteral("Time");
const QString kDetailMessage = QStringLiteral("DetailMessage");

// The file's place from the Space root down, as the file pages open it.
QStringList pathComponentsOf(const QString& filePathAndName)
{
    // Empty parts are dropped, so a leading slash adds nothing: "/docs/a.txt" gives "docs" and
    // "a.txt", and "/a.txt" gives a single part, which marks a file in the root.
    return filePathAndName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

// The comma expression runs registerType before the base constructor starts. The sort type handed
// over, NumericalDesc, means newest timestamp first (see sortRole).
CActivityListModel::CActivityListModel(int sortSettingsID, const QString& name, QObject* parent)
    : CDataListModel(name, (CActivityFetchKey::registerType(), makeRoleNames(staticMetaObject, name)),
                     onFetcherThread(new CActivityModelDataFetcher), NumericalDesc, sortSettingsID, parent)
    , m_MinActivityViewDateTime(windowStart())
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool ok = connect(hub, &CSwitchBoard::settingChanged, this, &CActivityListModel::onSettingChanged);
    ok &= bool(connect(hub, &CSwitchBoard::settingsReset, this, &CActivityListModel::onSettingsReset));
    KX_ASSERT_TEXT(ok, "connect_result");
}

CActivityListModel::~CActivityListModel() = default;

// ---- Fetching

void CActivityListModel::init()
{
    // The background key still loads rows on the first call: the fetcher has no log position
    // stored yet, so a Space it finds counts as changed.
    refresh(makeKey(CActivityFetchKey::AllSpacesBackgroundFetch, 0).toVariant());
    m_TimerRunning = true;
    emit timerRunningChanged();
}

void CActivityListModel::refresh(const QVariant& key)
{
    CDataListModel::refresh(key);
}

void CActivityListModel::refreshThrottled(const QVariant& key)
{
    CDataListModel::refreshThrottled(key);
}

CActivityFetchKey CActivityListModel::makeKey(int fetchMode, uint spaceID)
{
    KX_ASSERT_TEXT(fetchMode != CActivityFetchKey::SingleSpaceFetch || spaceID != 0,
                   "(fetchMode != SingleSpaceFetch) || (sID != 0)");
    return CActivityFetchKey(fetchMode, spaceID);
}

void CActivityListModel::refreshGlobal(bool userRequested)
{
    // A user's request is read without the check for changes; the automatic one may come back as
    // "nothing fetched" when no Space log has moved on.
    refresh(makeKey(userRequested ? CActivityFetchKey::AllSpacesFetch : CActivityFetchKey::AllSpacesBackgroundFetch, 0)
                .toVariant());
}

void CActivityListModel::refreshSpace(uint spaceID)
{
    refresh(makeKey(CActivityFetchKey::SingleSpaceFetch, spaceID).toVariant());
}

void CActivityListModel::refreshThrottledGlobal(bool userRequested)
{
    refreshThrottled(
        makeKey(userRequested ? CActivityFetchKey::AllSpacesFetch : CActivityFetchKey::AllSpacesBackgroundFetch, 0)
            .toVariant());
}

void CActivityListModel::refreshThrottledSpace(uint spaceID)
{
    refreshThrottled(makeKey(CActivityFetchKey::SingleSpaceFetch, spaceID).toVariant());
}

bool CActivityListModel::onNewData(const CFetchResult& fetchResult)
{
    // A result without rows to show ("nothing fetched") leaves the list as it is.
    if (!CDataListModel::onNewData(fetchResult))
        return false;
    const QVariant key = fetchResult.key();
    if (!key.isValid() || !key.canConvert<CActivityFetchKey>()) {
        KX_ASSERT_TEXT(false, "fetchResult.key().isValid() && fetchResult.key().canConvert<CActivityFetchKey>()");
        return false;
    }
    // A single-Space result covers only that Space since its last view, so it says nothing about
    // the feed-wide count, which stays as it was.
    if (key.value<CActivityFetchKey>().isGlobal())
        recountNewActivities();
    return true;
}

// Counts shown rows newer than the stored last view and stops at the first that isn't: with a last
// view at 12:00 and rows at 14:00, 13:00 and 11:00 the count is 2. An empty list gives 0.
void CActivityListModel::recountNewActivities()
{
    const uint before = m_NewActivitiesCount;
    const QDateTime lastView = QDateTime::fromMSecsSinceEpoch(settings()->getInt(ESetting::LastActivityViewTime), Qt::UTC);
    uint count = 0;
    if (!m_FilteredData.isEmpty()) {
        const QDateTime first = m_FilteredData.first().value(Timestamp).toDateTime();
        const QDateTime last = m_FilteredData.last().value(Timestamp).toDateTime();
        // The two ends tell the direction, so one loop serves both: with three rows, newest last,
        // i = 0 reads index 2. A single row has equal ends and is read at index 0.
        const bool newestFirst = first > last;
        const int n = m_FilteredData.size();
        // From the newest end, up to the first row already seen.
        for (int i = 0; i < n; ++i) {
            const CModelData& row = m_FilteredData.at(newestFirst ? i : n - 1 - i);
            if (row.value(Timestamp).toDateTime() <= lastView)
                break;
            ++count;
        }
    }
    m_NewActivitiesCount = count;
    if (count != before)
        emit newActivitiesCountChanged(count);
}

void CActivityListModel::updateLastViewTime()
{
    // The setting is written first; if it is refused, the count stays too. The value is in
    // milliseconds since the epoch, the form recountNewActivities reads.
    if (!settings()->setSetting(ESetting::LastActivityViewTime, QDateTime::currentMSecsSinceEpoch()))
        return;
    if (m_NewActivitiesCount == 0)
        return;
    m_NewActivitiesCount = 0;
    emit newActivitiesCountChanged(0);
}

// ---- The time window

QDateTime CActivityListModel::windowStart()
{
    // Keeps the time of day: with 7 days, at 15:00 on 10 March the window starts at 15:00 on 3
    // March. The result therefore moves on with the clock.
    return QDateTime::currentDateTime().addDays(-settings()->getInt(ESetting::ActivityViewInterval));
}

QDateTime CActivityListModel::minActivityViewDateTime()
{
    m_MinActivityViewDateTime = windowStart();
    return m_MinActivityViewDateTime;
}

// Stores the choice as whole calendar days back from today: 3 March picked on 10 March becomes 7.
// A later time today gives 0 and is accepted; from tomorrow on the interval is negative and
// refused.
void CActivityListModel::setMinActivityViewDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) {
        KX_ASSERT_TEXT(false, "dt.isValid()");
        return;
    }
    const QDateTime local = dt.toLocalTime();
    if (local == m_MinActivityViewDateTime)
        return;
    const qint64 interval = local.date().daysTo(QDate::currentDate());
    if (interval < 0) {
        KX_ASSERT_TEXT(false, "interval >= 0");
        return;
    }
    if (!settings()->setSetting(ESetting::ActivityViewInterval, interval))
        return;
    m_MinActivityViewDateTime = local;
    emit minActivityViewDateTimeChanged(local);
}

void CActivityListModel::onSettingChanged(int id)
{
    if (id == ESetting::ActivityViewInterval)
        onSettingsReset();
}

void CActivityListModel::onSettingsReset()
{
    // Must be read before minActivityViewDateTime(), which overwrites the member; afterwards both
    // values would be the same and no change would be seen.
    const QDateTime before = m_MinActivityViewDateTime;
    const QDateTime now = minActivityViewDateTime();
    if (now != before)
        emit minActivityViewDateTimeChanged(now);
}

// ---- Rows

QVariant CActivityListModel::data(const QModelIndex& index, int role) const
{
    if (role < Qt::UserRole)
        return QVariant();
    if (!index.isValid() || index.row() < 0 || index.row() >= m_FilteredData.size()) {
        KX_ASSERT_TEXT(false, "index.isValid() && (index.row() >= 0) && (index.row() < m_FilteredData.size())");
        return QVariant();
    }
    if (role == Section)
        return m_FilteredData.at(index.row()).value(DateSectionString);
    return CDataListModel::data(index, role);
}

// ---- Search

void CActivityListModel::onStartSearch()
{
    // applyFilter reads m_DetailSearch, so it has to be set first. An empty text also resets the
    // filter and leaves the work to the base class.
    m_DetailSearch = m_SearchString;
    if (m_DetailSearch.isEmpty()) {
        m_Filter = RowFilter();
        applyFilter();
        return;
    }
    const RowFilter whole = makeSearchFilter(QList<int> {SpaceName, Message}, m_DetailSearch);
    const QString text = m_DetailSearch;
    // The filter only decides whether a row passes; cutting down its details is applyFilter's
    // work. Captured copies keep it independent of later edits to the search string.
    m_Filter = [whole, text](const CModelData& row) {
        return whole(row) || !matchingDetails(row, text).isEmpty();
    };
    applyFilter();
}

// Ignores case and keeps the entries in their order. An empty text would match every entry, so
// both callers deal with an empty search beforehand.
QVariantList CActivityListModel::matchingDetails(const CModelData& row, const QString& text)
{
    QVariantList selected;
    const QVariantList details = row.value(FilteredDetails).toList();
    for (const QVariant& entry : details) {
        const QVariantMap detail = entry.toMap();
        if (detail.value(kDetailMessage).toString().contains(text, Qt::CaseInsensitive)
            || detail.value(QStringLiteral("DetailSubMessage")).toString().contains(text, Qt::CaseInsensitive))
            selected.append(entry);
    }
    return selected;
}

// A match in the Space name or the message keeps the row with all its details. Otherwise the
// details decide: with three comments of which one contains the text, FilteredDetails holds that
// one while Details keeps all three.
void CActivityListModel::applyFilter()
{
    if (!m_Filter || m_DetailSearch.isEmpty()) {
        CDataListModel::applyFilter();
        return;
    }
    // Rows are narrowed on copies: every search starts from the full details.
    const RowFilter whole = makeSearchFilter(QList<int> {SpaceName, Message}, m_DetailSearch);
    CModelDataList passing;
    for (const CModelData& row : qAsConst(m_Data)) {
        if (whole(row)) {
            passing.append(row);
            continue;
        }
        const QVariantList selected = matchingDetails(row, m_DetailSearch);
        if (selected.isEmpty())
            continue;
        CModelData narrowed = row;
        narrowed.insert(FilteredDetails, selected);
        passing.append(narrowed);
    }
    mergeRows(m_FilteredIDLookup, m_FilteredData, passing, true);
}

// ---- Sorting

int CActivityListModel::sortRole() const
{
    switch (m_SortType) {
    case AlphabeticalAsc:
    case AlphabeticalDesc: return Message;
    case NumericalAsc:
    case NumericalDesc: return Timestamp;
    default: return 0;
    }
}

bool CActivityListModel::sortsAsText(const QString& roleName) const
{
    return roleName == kDetailMessage || roleName == QLatin1String("SpaceName") || roleName == QLatin1String("Message");
}

bool CActivityListModel::sortsAsText(int role) const
{
    return role == SpaceName || role == Message;
}

// Has to agree with the order dataSort produces. In an ascending message sort a row of 3 March
// still precedes one of 2 March, and only rows of the same day are compared by message.
bool CActivityListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    if (sortRole != Timestamp && sortRole != Date) {
        // Days newest first whatever the order; the role inside a day.
        const QDate dayA = a.value(Date).toDate();
        const QDate dayB = b.value(Date).toDate();
        if (dayA != dayB)
            return dayA > dayB;
    }
    return CModelRowOrder::rowPrecedes(a, b, sortRole, descending);
}

void CActivityListModel::sortDetails(CModelData& row, const QString& detailKey, Qt::SortOrder order) const
{
    if (!row.value(HasDetails).toBool())
        return;
    QVariantList details = row.value(Details).toList();
    dataSort(details, detailKey, order);
    // Under a filter FilteredDetails can hold fewer entries than Details, so it is sorted on its
    // own; copying the sorted full list over it would undo the narrowing.
    if (isFiltered()) {
        QVariantList shown = row.value(FilteredDetails).toList();
        dataSort(shown, detailKey, order);
        row.insert(FilteredDetails, shown);
    } else {
        row.insert(FilteredDetails, details);
    }
    row.insert(Details, details);
}

// Sorting by time needs no grouping, as the days follow from the timestamps; each row's details
// then take the same direction by their own time.
void CActivityListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    if (sortRole == Timestamp || sortRole == Date) {
        CDataListModel::dataSort(data, sortRole, order);
        for (auto& pair : data)
            sortDetails(pair.first, kDetailTime, order);
        return;
    }
    // Grouped by day, newest day first; the role inside each day.
    QMap<QDate, QList<QPair<CModelData, int>>> days;
    for (const auto& pair : qAsConst(data))
        days[pair.first.value(Date).toDate()].append(pair);
    data.clear();
    // QMap keeps its days ascending, so walking from the end gives the newest day first. The step
    // back comes before the access because end() is no entry.
    for (auto day = days.end(); day != days.begin();) {
        --day;
        QList<QPair<CModelData, int>>& rows = day.value();
        CDataListModel::dataSort(rows, sortRole, order);
        for (auto& pair : rows)
            sortDetails(pair.first, kDetailMessage, order);
        data.append(rows);
    }
}

void CActivityListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    QList<QPair<CModelData, int>> pairs;
    pairs.reserve(data.size());
    for (int i = 0; i < data.size(); ++i)
        pairs.append(qMakePair(data.at(i), i));
    dataSort(pairs, sortRole, order);
    for (int i = 0; i < pairs.size(); ++i)
        data[i] = pairs.at(i).first;
}

// ---- Navigation

bool CActivityListModel::readUInt(const QVariantMap& detail, const char* key, uint* value)
{
    // A missing or non-numeric entry fails; a stored 0 reads fine, so callers test for zero
    // themselves where it isn't allowed.
    bool ok = false;
    *value = detail.value(QLatin1String(key)).toUInt(&ok);
    if (!ok)
        KX_ASSERT_TEXT(false, "ok");
    return ok;
}

void CActivityListModel::activityClicked(const CModelData& item, const QVariantMap& detail)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    // A row with details is opened through one of them, a row without by itself, so the two flags
    // must differ. A mismatch alone doesn't end the call.
    KX_ASSERT_TEXT(item.value(HasDetails).toBool() != detail.isEmpty(), "item[HasDetails].toBool() != detail.isEmpty()");
    const bool inactive = item.value(SpaceIsInactive).toBool();
    bool ok = false;
    const int type = item.value(Type).toInt(&ok);
    if (!ok) {
        KX_ASSERT_TEXT(false, "ok");
        return;
    }
    if (type == Undefined) {
        KX_ASSERT_TEXT(false, "type != Undefined");
        return;
    }
    if (type >= UserActivities && type <= UserKicked) {
        QVariantMap values = detail;
        // A lone member event has no detail entry, so its row carries the IDs; with several, the
        // clicked detail names the user while the row's UserID is 0.
        if (detail.isEmpty()) {
            values.insert(QStringLiteral("SpaceID"), item.value(SpaceID));
            values.insert(QStringLiteral("UserID"), item.value(UserID));
        }
        uint spaceID = 0;
        uint userID = 0;
        if (!readUInt(values, "SpaceID", &spaceID) || !readUInt(values, "UserID", &userID))
            return;
        if (spaceID == 0) {
            KX_ASSERT_TEXT(false, "spaceID");
            return;
        }
        if (userID == 0) {
            KX_ASSERT_TEXT(false, "userID");
            return;
        }
        emit showUser(spaceID, inactive, userID);
        return;
    }
    if (detail.isEmpty()) {
        KX_ASSERT_TEXT(false, "hasDetails");
        return;
    }
    emitFileSignal(type, detail, inactive);
}

void CActivityListModel::emitFileSignal(int type, const QVariantMap& values, bool isInactiveScreen)
{
    uint spaceID = 0;
    uint fileID = 0;
    uint versionID = 0;
    uint commentID = 0;
    const bool comment = type == CommentCreated || type == CommentDeleted;
    // CommentID is read for comment types only; version details carry no such key and would fail
    // here.
    if ((comment && !readUInt(values, "CommentID", &commentID)) || !readUInt(values, "SpaceID", &spaceID)
        || !readUInt(values, "FileID", &fileID) || !readUInt(values, "VersionID", &versionID))
        return;
    const QString path = values.value(QStringLiteral("FilePathAndName")).toString();
    const bool trashed = values.value(QStringLiteral("IsTrashed")).toBool();
    if (spaceID == 0) {
        KX_ASSERT_TEXT(false, "spaceID");
        return;
    }
    if (comment) {
        if (commentID == 0) {
            KX_ASSERT_TEXT(false, "commentID");
            return;
        }
        // A comment without a version is shown as one on the Space itself. It has to leave here,
        // since the file and path checks below could refuse it.
        if (versionID == 0) {
            emit showSpaceComment(spaceID, isInactiveScreen, trashed, commentID);
            return;
        }
    }
    if (fileID == 0) {
        KX_ASSERT_TEXT(false, "fileID");
        return;
    }
    if (!comment && versionID == 0) {
        KX_ASSERT_TEXT(false, "versionID");
        return;
    }
    if (path.isEmpty()) {
        KX_ASSERT_TEXT(false, "!filePathAndName.isEmpty()");
        return;
    }
    // Shared by both ways of getting the parent chain. The IDs are captured by copy because the
    // asynchronous way calls this after the method has returned.
    const auto emitWith = [this, type, spaceID, isInactiveScreen, trashed, fileID, versionID,
                           commentID](const QVariantList& components) {
        if (type == CommentCreated || type == CommentDeleted)
            emit showFileVersionComment(spaceID, isInactiveScreen, trashed, fileID, versionID, commentID, components);
        else if (type == VersionAdded || type == VersionDeleted)
            emit showFileVersion(spaceID, isInactiveScreen, trashed, fileID, versionID, components);
        else
            emit showFileVersionInformation(spaceID, isInactiveScreen, trashed, fileID, versionID, components);
    };
    const QStringList parts = pathComponentsOf(path);
    if (parts.size() == 1) {
        // Directly in the root: the chain is known without a lookup.
        QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
        const quint32 rootID = space ? space->getRootFolderID() : 0;
        QVariantList chain;
        for (const QVariantMap& entry : CDBFile::getRootParentChain(spaceID, rootID, fileID, parts.first()))
            chain.append(entry);
        emitWith(chain);
        return;
    }
    const CModelCallback<CActivityListModel> back(this);
    // Deeper paths need a lookup, which runs in a task; the signal follows from the posted
    // callback, so don't count on it having been sent when activityClicked returns.
    execAsync(this, [back, emitWith, spaceID, fileID, path, trashed] {
        QVariantList chain;
        for (const QVariantMap& entry : CDBFile::getParentChain(spaceID, fileID, path, trashed))
            chain.append(entry);
        back.post([emitWith, chain](CActivityListModel*) { emitWith(chain); });
    });
}
