#include "CDataListModel.h"

#include <algorithm>
#include <vector>

#include <QCollatorSortKey>
#include <QDateTime>
#include <QLocale>
#include <QSettings>

#include "kernel/CAssertText.h"
#include "models/CModelDataFetcherController.h"
#include "models/CModelRowOrder.h"

namespace {
constexpr int kSearchDelayMs = 1000;
constexpr int kPartialFirstWaitMs = 250;
constexpr int kPartialNextWaitMs = 200;
constexpr int kPartialMaxGatherMs = 1000;
constexpr int kPartialBurstMs = 200;
// From this many rows on, text is sorted by collation keys.
constexpr int kCollationKeyRows = 100;

const QString kSortSettingsGroup = QStringLiteral("qml");

// The type of an identity that orders as its number: an unsigned one.
int unsignedIDType(const QVariant& id)
{
    const int type = id.userType();
    return type == QMetaType::UInt || type == QMetaType::ULongLong ? type : int(QMetaType::UnknownType);
}

// The collation of the user's locale. The C locale collates by code point and
// ignores the numeric mode, which would sort long lists differently from
// short ones ("x10" before "x2"): it collates by the neutral order instead.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}
} // namespace

// ---- Construction

CDataListModel::CDataListModel(const QString& scope, const QHash<int, QByteArray>& roles, CModelDataFetcher* fetcher,
                               int initialSortType, int sortSettingsID, QObject* parent, const QVariant& key)
    : CAbstractListModel(parent)
    , m_Scope(scope)
    , m_Roles(roles)
    , m_Fetcher(fetcher)
    , m_Key(key)
    , m_SortType(initialSortType)
    , m_SortSettingsID(sortSettingsID)
    , m_Collator(collationLocale())
{
    m_Collator.setNumericMode(true);
    m_Collator.setCaseSensitivity(Qt::CaseInsensitive);

    m_SearchTimer.setSingleShot(true);
    m_SearchTimer.setInterval(kSearchDelayMs);
    const bool connected = connect(&m_SearchTimer, &QTimer::timeout, this, &CDataListModel::onStartSearch);
    KX_ASSERT_TEXT(connected, "connect_result");

    KX_ASSERT_TEXT(!m_Roles.contains(Invalid), "!m_Roles.contains(Invalid)");
    KX_ASSERT_TEXT(!m_Roles.contains(Section), "!m_Roles.contains(Section)");
    KX_ASSERT_TEXT(!m_Roles.contains(Selected), "!m_Roles.contains(Selected)");
    KX_ASSERT_TEXT(m_Roles.contains(ID), "m_Roles.contains(ID)");
    m_Roles.insert(Section, QByteArrayLiteral("section"));
    m_Roles.insert(Selected, QByteArrayLiteral("selected"));

    if (m_Fetcher)
        connectFetcher();

    m_ThrottleTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early: the throttled request would go out
    // before the whole interval after the last call has passed.
    m_ThrottleTimer.setTimerType(Qt::PreciseTimer);
    m_ThrottleTimer.setInterval(m_ThrottleInterval);
    connect(&m_ThrottleTimer, &QTimer::timeout, this, &CDataListModel::onThrottledRefreshTimeout);
    m_BusyCheckTimer.setSingleShot(true);
    m_BusyCheckTimer.setInterval(m_BusyCheckInterval);
    connect(&m_BusyCheckTimer, &QTimer::timeout, this, &CDataListModel::onCheckBusyTimeout);
    m_PartialRefreshSendTimer.setSingleShot(true);
    connect(&m_PartialRefreshSendTimer, &QTimer::timeout, this, &CDataListModel::onPartialRefreshTimeout);

    readSortSettings(initialSortType);
}

CDataListModel::~CDataListModel() = default;

void CDataListModel::connectFetcher()
{
    // The controller's thread registers the message types.
    CModelDataFetcherController::instance();
    bool connected = connect(this, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData), m_Fetcher,
                             qOverload<const CFetchRequest&>(&CModelDataFetcher::onFetchNewData));
    KX_ASSERT_TEXT(connected, "connect_result");
    connected = connect(this, qOverload<>(&CDataListModel::fetchNewData), m_Fetcher,
                        qOverload<>(&CModelDataFetcher::onFetchNewData));
    KX_ASSERT_TEXT(connected, "connect_result");
    // Connected by name: the member-pointer form's slot object was now and then
    // reported as leaked at exit, when a list went while its fetcher's thread
    // was still delivering a busy change; a connection by name has none.
    connected = connect(m_Fetcher, SIGNAL(fetcherBusyChanged(bool)), this, SLOT(onFetcherBusyChanged(bool)));
    KX_ASSERT_TEXT(connected, "connect_result");
    connected = connect(m_Fetcher, &CModelDataFetcher::newData, this, &CDataListModel::onNewData);
    KX_ASSERT_TEXT(connected, "connect_result");
    connect(this, &QObject::destroyed, m_Fetcher, &QObject::deleteLater);
}

void CDataListModel::readSortSettings(int initialSortType)
{
    if (m_SortSettingsID == SSID_None)
        return;
    QSettings settings;
    settings.beginGroup(kSortSettingsGroup);
    m_SortType = settings.value(sortSettingsKey(m_SortSettingsID), initialSortType).toInt();
}

QString CDataListModel::sortSettingsKey(int sortSettingsID)
{
    return QStringLiteral("qmlSortSettings_%1").arg(sortSettingsID);
}

QHash<int, QByteArray> CDataListModel::makeRoleNames(const QMetaObject& metaObject, const QString& scope)
{
    QHash<int, QByteArray> roles;
    const int enumIndex = metaObject.indexOfEnumerator("Role");
    const QMetaEnum metaEnum = enumIndex >= 0 ? metaObject.enumerator(enumIndex) : QMetaEnum();
    if (!metaEnum.isValid()) {
        KX_ASSERT_TEXT(false, "metaEnum.isValid()");
        return roles;
    }
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        QString name = QString::fromLatin1(metaEnum.key(i));
        name[0] = name.at(0).toLower();
        if (!scope.isEmpty())
            name = scope + QLatin1Char('_') + name;
        roles.insert(metaEnum.value(i), name.toLatin1());
    }
    return roles;
}

// ---- Rows

int CDataListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_FilteredData.size();
}

QVariant CDataListModel::data(const QModelIndex& index, int role) const
{
    // The roles below the rows' own (display, tool tip ...) are what any
    // view may ask for: the rows have no value for them.
    if (role < Qt::UserRole)
        return QVariant();
    if (!index.isValid() || !isViewRow(index.row())) {
        KX_ASSERT_TEXT(false, "false");
        return QVariant();
    }
    if (role == Section)
        return m_Scope;
    if (role == Selected)
        return m_Selection.contains(index.row());
    return m_FilteredData.at(index.row()).value(role);
}

bool CDataListModel::storeValue(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_FilteredData.size())
        return false;
    const QVariant id = m_FilteredData.at(index.row()).value(ID);
    const auto kept = m_IDRoleLookup.constFind(id);
    if (kept != m_IDRoleLookup.cend() && kept.value() >= 0 && kept.value() < m_Data.size())
        m_Data[kept.value()].insert(role, value);
    return CDataListModel::setData(index, value, role);
}

bool CDataListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    KX_ASSERT_TEXT(role != Invalid, "role != Invalid");
    if (!index.isValid() || !isViewRow(index.row())) {
        KX_ASSERT_TEXT(false, "false");
        return false;
    }
    if (role == Selected) {
        if (value.toBool())
            m_Selection.insert(index.row());
        else
            m_Selection.remove(index.row());
        emit dataChanged(index, index, {Selected});
        m_CurrentIndex = index;
        announceSelectionChange();
        announceCurrentIndexChange();
        return true;
    }
    m_FilteredData[index.row()].insert(role, value);
    emit dataChanged(index, index, {role});
    return true;
}

bool CDataListModel::fetchResultEmpty() const
{
    return m_FetchResultReceived && m_FilteredData.isEmpty();
}

int CDataListModel::getRowByIDRole(const QVariant& id) const
{
    return m_FilteredIDLookup.value(id, -1);
}

QModelIndex CDataListModel::getIndexByIDRole(const QVariant& id) const
{
    const int row = getRowByIDRole(id);
    return row < 0 ? QModelIndex() : index(row, 0);
}

CModelData CDataListModel::getModelData(int row) const
{
    return isViewRow(row) ? m_FilteredData.at(row) : CModelData();
}

CModelData CDataListModel::getModelDataByIDRole(const QVariant& id) const
{
    return getModelData(getRowByIDRole(id));
}

CModelDataList CDataListModel::getModelDataByIDRoles(const QVariantList& ids) const
{
    CModelDataList rows;
    rows.reserve(ids.size());
    for (const QVariant& id : ids)
        rows.append(getModelDataByIDRole(id));
    return rows;
}

QVariantMap CDataListModel::getVariant(int row, bool invalidateIndex) const
{
    if (!isViewRow(row))
        return QVariantMap();
    QVariantMap map = getVariantByModelData(m_FilteredData.at(row));
    map.insert(QStringLiteral("index"), invalidateIndex ? -1 : row);
    return map;
}

QVariantMap CDataListModel::getVariantByIDRole(const QVariant& id) const
{
    return getVariant(getRowByIDRole(id));
}

QVariantList CDataListModel::getVariantByIDRoles(const QVariantList& ids) const
{
    QVariantList maps;
    maps.reserve(ids.size());
    for (const QVariant& id : ids)
        maps.append(getVariantByIDRole(id));
    return maps;
}

QVariantMap CDataListModel::getVariantByModelData(const CModelData& data) const
{
    QVariantMap map;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!m_Roles.contains(it.key())) {
            KX_ASSERT_TEXT(false, "m_Roles.contains(key)");
            return map;
        }
        map.insert(QString::fromLatin1(m_Roles.value(it.key())), it.value());
    }
    return map;
}

// ---- Current index and selection

CModelData CDataListModel::getModelDataCurrentIndex() const
{
    return m_CurrentIndex.isValid() ? getModelData(m_CurrentIndex.row()) : CModelData();
}

QVariantMap CDataListModel::getVariantCurrentIndex() const
{
    return m_CurrentIndex.isValid() ? getVariant(m_CurrentIndex.row()) : QVariantMap();
}

CModelDataList CDataListModel::getModelDataSelection() const
{
    CModelDataList rows;
    for (int row : m_Selection)
        rows.append(getModelData(row));
    return rows;
}

QVariantList CDataListModel::getVariantSelection() const
{
    QVariantList maps;
    for (int row : m_Selection)
        maps.append(getVariant(row));
    return maps;
}

void CDataListModel::clearSelection()
{
    const QSet<int> selected = m_Selection;
    m_Selection.clear();
    for (int row : selected)
        emit dataChanged(index(row, 0), index(row, 0), {Selected});
    announceSelectionChange();
}

void CDataListModel::setCurrentIndex(int row, int column)
{
    m_CurrentIndex = index(row, column);
    announceCurrentIndexChange();
}

void CDataListModel::clearCurrentIndex()
{
    m_CurrentIndex = QPersistentModelIndex();
    announceCurrentIndexChange();
}

void CDataListModel::announceSelectionChange()
{
    if (m_Selection == m_LastSelection)
        return;
    m_LastSelection = m_Selection;
    emit selectionChanged(m_Selection);
}

void CDataListModel::announceCurrentIndexChange()
{
    const QModelIndex current = m_CurrentIndex;
    if (current == m_LastCurrentIndex)
        return;
    m_LastCurrentIndex = current;
    if (current.isValid())
        emit currentIndexChanged(current.row(), current.column());
    else
        emit currentIndexChanged(-1, -1);
}

// ---- Busy state

void CDataListModel::onFetcherBusyChanged(bool fetcherBusy)
{
    const bool wasBusy = m_Busy;
    const bool fetcherWasBusy = m_FetcherBusy;
    m_FetcherBusy = fetcherBusy;
    if (!wasBusy) {
        if (!fetcherWasBusy && m_FetcherBusy)
            m_BusyCheckTimer.start();
        return;
    }
    if (!m_FetcherBusy) {
        m_BusyCheckTimer.stop();
        m_Busy = false;
        emit busyChanged(false);
    }
}

void CDataListModel::onCheckBusyTimeout()
{
    if (m_Busy || !m_FetcherBusy)
        return;
    m_Busy = true;
    emit busyChanged(true);
}

// ---- Sending requests

void CDataListModel::init()
{
    clearPendingPartialRefresh();
    refresh();
}

void CDataListModel::refresh()
{
    clearPendingPartialRefresh();
    refresh(m_Key);
}

void CDataListModel::refresh(const QVariant& key)
{
    clearPendingPartialRefresh();
    // This fetch answers a held one too; sent later, a held request of the
    // list left since would take the model back to that list.
    m_ThrottleTimer.stop();
    m_ThrottledRequest = CFetchRequest();
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(key);
    sendFetchRequest(request);
}

void CDataListModel::refresh(const QVariantList& ids)
{
    CFetchRequest request(CFetchInfo::PartialFetch);
    request.setKey(m_Key);
    request.setKeys(ids);
    refreshThrottled(request);
}

void CDataListModel::refreshThrottled()
{
    clearPendingPartialRefresh();
    refreshThrottled(m_Key);
}

void CDataListModel::refreshThrottled(const QVariant& key)
{
    clearPendingPartialRefresh();
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(key);
    refreshThrottled(request);
}

void CDataListModel::refreshThrottled(const QVariantList& ids)
{
    refresh(ids);
}

void CDataListModel::refreshThrottled(const CFetchRequest& fetchRequest)
{
    if (fetchRequest.fetchType() == CFetchInfo::FullFetch) {
        clearPendingPartialRefresh();
        throttleRequest(fetchRequest);
        return;
    }
    if (fetchRequest.fetchType() != CFetchInfo::PartialFetch)
        return;
    for (const QVariant& id : fetchRequest.keys())
        if (!m_PendingPartialKeys.contains(id))
            m_PendingPartialKeys.append(id);
    if (m_PartialRefreshTimer.isValid()) {
        m_LastPartialKeyElapsed = m_PartialRefreshTimer.elapsed();
        return;
    }
    m_PartialRefreshTimer.start();
    m_LastPartialKeyElapsed = 0;
    m_PartialRefreshSendTimer.start(kPartialFirstWaitMs);
}

void CDataListModel::onPartialRefreshTimeout()
{
    if (!m_PartialRefreshTimer.isValid() || m_PendingPartialKeys.isEmpty()) {
        clearPendingPartialRefresh();
        return;
    }
    // A burst still under way is gathered on, for at most a second.
    if (m_PartialRefreshTimer.elapsed() < kPartialMaxGatherMs && m_LastPartialKeyElapsed <= kPartialBurstMs) {
        m_PartialRefreshSendTimer.start(kPartialNextWaitMs);
        return;
    }
    CFetchRequest request(CFetchInfo::PartialFetch);
    request.setKey(m_Key);
    request.setKeys(m_PendingPartialKeys);
    throttleRequest(request);
    clearPendingPartialRefresh();
}

void CDataListModel::clearPendingPartialRefresh()
{
    m_PartialRefreshTimer.invalidate();
    m_PartialRefreshSendTimer.stop();
    m_LastPartialKeyElapsed = 0;
    m_PendingPartialKeys.clear();
}

void CDataListModel::throttleRequest(const CFetchRequest& fetchRequest)
{
    m_ThrottleTimer.stop();
    if (m_ThrottledRequest.isValid() && m_ThrottledRequest != fetchRequest)
        sendFetchRequest(m_ThrottledRequest);
    m_ThrottledRequest = fetchRequest;
    const qint64 sinceLast = QDateTime::currentMSecsSinceEpoch() - m_LastFetchTime;
    if (m_LastFetchRequest == m_ThrottledRequest && sinceLast <= m_ThrottleInterval) {
        m_ThrottleTimer.start(m_ThrottleInterval);
        return;
    }
    sendFetchRequest(m_ThrottledRequest);
    m_ThrottledRequest = CFetchRequest();
}

void CDataListModel::onThrottledRefreshTimeout()
{
    if (!m_ThrottledRequest.isValid())
        return;
    const CFetchRequest request = m_ThrottledRequest;
    m_ThrottledRequest = CFetchRequest();
    sendFetchRequest(request);
}

void CDataListModel::sendFetchRequest(const CFetchRequest& fetchRequest)
{
    m_Key = fetchRequest.key();
    m_LastFetchRequest = fetchRequest;
    m_LastFetchTime = QDateTime::currentMSecsSinceEpoch();
    onFetcherBusyChanged(true);
    emit fetchNewData(fetchRequest);
}

// ---- Taking results in

bool CDataListModel::onNewData(const CFetchResult& fetchResult)
{
    return applyFetchResult(fetchResult, false);
}

void CDataListModel::clear()
{
    clearPendingPartialRefresh();
    applyFetchResult(CFetchResult(CFetchInfo::FullFetch, m_Key), true);
}

bool CDataListModel::isResultForKey(const CFetchResult& fetchResult) const
{
    return fetchResult.isValid() && fetchResult.key() == m_Key;
}

bool CDataListModel::applyFetchResult(const CFetchResult& fetchResult, bool keepOff)
{
    if (!isResultForKey(fetchResult))
        return false;
    const bool wasEmpty = fetchResultEmpty();
    m_FetchResultReceived = !keepOff;
    if (fetchResult.fetchType() == CFetchInfo::FullFetch)
        mergeRows(m_IDRoleLookup, m_Data, fetchResult.modelDataList(), false);
    else
        applyPartialData(fetchResult.partialModelData());
    applyFilter();
    if (fetchResultEmpty() != wasEmpty)
        emit fetchResultEmptyChanged();
    emit dataFetched();
    return true;
}

void CDataListModel::applyPartialData(const QMap<QVariant, CModelData>& partialData)
{
    const int role = sortRole();
    bool resort = false;
    IDLookup removed;
    for (auto it = partialData.cbegin(); it != partialData.cend(); ++it) {
        const QVariant& id = it.key();
        const CModelData& row = it.value();
        const auto found = m_IDRoleLookup.constFind(id);
        if (found == m_IDRoleLookup.cend()) {
            if (row.isEmpty())
                continue;
            m_Data.append(row);
            m_IDRoleLookup.insert(id, m_Data.size() - 1);
            resort = resort || role != 0;
            continue;
        }
        const int k = found.value();
        if (k < 0 || k >= m_Data.size()) {
            KX_ASSERT_TEXT(false, "(row >= 0) && (row < m_Data.size())");
            return;
        }
        if (row.isEmpty()) {
            removed.insert(id, k);
            continue;
        }
        const QVariant oldValue = m_Data.at(k).value(role);
        if (!m_Data.at(k).isSharedWith(row))
            m_Data[k] = row;
        if (role != 0 && oldValue != row.value(role))
            resort = true;
    }
    if (!removed.isEmpty() && !removeNotedRows(removed))
        return;
    if (resort && !m_Data.isEmpty()) {
        dataSort(m_Data, role, sortOrder());
        rebuildLookup(m_IDRoleLookup, m_Data, "!m_Data.at(i).isEmpty()");
    }
}

bool CDataListModel::removeNotedRows(const IDLookup& removed)
{
    int removedCount = 0;
    for (int i = 0; i < m_Data.size();) {
        const QVariant id = m_Data.at(i).value(ID);
        const auto found = m_IDRoleLookup.find(id);
        if (found == m_IDRoleLookup.end()) {
            KX_ASSERT_TEXT(false, "m_IDRoleLookup.contains(id)");
            return false;
        }
        if (removed.contains(id)) {
            m_Data.removeAt(i);
            m_IDRoleLookup.erase(found);
            ++removedCount;
            continue;
        }
        if (removedCount > 0)
            found.value() -= removedCount;
        ++i;
    }
    return true;
}

void CDataListModel::applyFilter()
{
    if (!m_Filter) {
        mergeRows(m_FilteredIDLookup, m_FilteredData, m_Data, true);
        return;
    }
    CModelDataList passing;
    for (const CModelData& row : qAsConst(m_Data))
        if (m_Filter(row))
            passing.append(row);
    mergeRows(m_FilteredIDLookup, m_FilteredData, passing, true);
}

void CDataListModel::rebuildLookup(IDLookup& lookup, const CModelDataList& rows, const char* assertText)
{
    lookup.clear();
    // Unsigned identities of one type order as their numbers: sorted as
    // numbers first, each goes to the end of the map without a search. The
    // stable sort keeps the last row of an identity that comes twice, as the
    // inserts one by one do.
    std::vector<std::pair<quint64, int>> numeric;
    if (collectUnsignedIDs(rows, numeric)) {
        std::stable_sort(numeric.begin(), numeric.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < numeric.size(); ++k) {
            if (k + 1 < numeric.size() && numeric[k + 1].first == numeric[k].first)
                continue;
            lookup.insert(lookup.cend(), rows.at(numeric[k].second).value(ID), numeric[k].second);
        }
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        KX_ASSERT_TEXT(!rows.at(i).isEmpty(), assertText);
        lookup.insert(rows.at(i).value(ID), i);
    }
}

bool CDataListModel::collectUnsignedIDs(const CModelDataList& rows, std::vector<std::pair<quint64, int>>& ids)
{
    ids.reserve(size_t(rows.size()));
    const int type = rows.isEmpty() ? int(QMetaType::UnknownType) : unsignedIDType(rows.first().value(ID));
    if (type == QMetaType::UnknownType)
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const auto id = rows.at(i).constFind(ID);
        if (id == rows.at(i).cend() || id.value().userType() != type)
            return false;
        ids.emplace_back(id.value().toULongLong(), i);
    }
    return true;
}

// ---- The merge

void CDataListModel::mergeRows(IDLookup& lookup, CModelDataList& currentData, CModelDataList newData, bool view)
{
    const CModelData rememberedRow = view && m_CurrentIndex.isValid() ? getModelDataCurrentIndex() : CModelData();
    if (!view)
        sortFetchedRows(newData);
    if (currentData.isEmpty() != newData.isEmpty()) {
        resetRows(lookup, currentData, newData, view);
        return;
    }
    if (view)
        markSelectedRows(currentData);

    const int role = sortRole();
    const bool descending = isSortDescending();
    // Rows that keep their place are told apart from moved ones first by
    // identity and sort value, which is cheap; only the others are ordered.
    bool rowsMoved = false;
    int i = 0;
    int j = 0;
    while (i < newData.size() && j < currentData.size()) {
        const CModelData& incoming = newData.at(i);
        const bool same = isSameRow(currentData.at(j), incoming, role);
        if (!same && rowPrecedes(currentData.at(j), incoming, role, descending)) {
            // Rows of the current list that the new list no longer has.
            int last = j;
            while (last + 1 < currentData.size()
                   && rowPrecedes(currentData.at(last + 1), incoming, role, descending))
                ++last;
            removeRowRange(currentData, j, last, view);
            rowsMoved = true;
        } else if (!same && rowPrecedes(incoming, currentData.at(j), role, descending)) {
            // New rows, as many as come before the current row.
            int end = i + 1;
            while (end < newData.size()
                   && rowPrecedes(newData.at(end), currentData.at(j), role, descending))
                ++end;
            insertRowRun(currentData, j, newData.mid(i, end - i), view);
            rowsMoved = true;
            j += end - i;
            i = end;
        } else {
            // The same row: equal sort value and identity.
            const QVector<int> roles = changedRoles(currentData.at(j), incoming);
            if (!roles.isEmpty()) {
                replaceRow(currentData[j], incoming);
                if (view)
                    emit dataChanged(index(j, 0), index(j, 0), roles);
            }
            ++i;
            ++j;
        }
    }
    if (j < currentData.size()) {
        removeRowRange(currentData, j, currentData.size() - 1, view);
        rowsMoved = true;
    }
    if (i < newData.size()) {
        insertRowRun(currentData, currentData.size(), newData.mid(i), view);
        rowsMoved = true;
    }

    if (view)
        m_Selection.clear();
    // Every row kept its place and identity: the lookup still holds.
    if (rowsMoved || lookup.size() != currentData.size())
        rebuildLookup(lookup, currentData, "!currentData.at(si).isEmpty()");
    if (!view)
        return;
    takeSelectedRows(currentData);
    announceSelectionChange();
    announceCurrentIndexChange();
    announceCurrentRowChange(rememberedRow);
}

bool CDataListModel::isSameRow(const CModelData& a, const CModelData& b, int sortRole) const
{
    return CModelRowOrder::isSameRow(a, b, sortRole);
}

bool CDataListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    return CModelRowOrder::rowPrecedes(a, b, sortRole, descending);
}

void CDataListModel::resetRows(IDLookup& lookup, CModelDataList& currentData, const CModelDataList& newData,
                               bool view)
{
    if (view)
        beginResetModel();
    currentData = newData;
    // The shown rows are the kept ones (no filter): so is their lookup.
    if (view && currentData.isSharedWith(m_Data) && m_IDRoleLookup.size() == m_Data.size())
        lookup = m_IDRoleLookup;
    else
        rebuildLookup(lookup, currentData, "!currentData.at(i).isEmpty()");
    if (!view)
        return;
    m_Selection.clear();
    m_CurrentIndex = QPersistentModelIndex();
    endResetModel();
    announceSelectionChange();
    announceCurrentIndexChange();
    emit currentIndexModelDataChanged(CModelData());
    emit currentIndexVariantChanged(QVariantMap());
}

void CDataListModel::removeRowRange(CModelDataList& rows, int first, int last, bool view)
{
    if (view)
        beginRemoveRows(QModelIndex(), first, last);
    rows.erase(rows.begin() + first, rows.begin() + last + 1);
    if (view)
        endRemoveRows();
}

void CDataListModel::insertRowRun(CModelDataList& rows, int at, const CModelDataList& run, bool view)
{
    if (view)
        beginInsertRows(QModelIndex(), at, at + run.size() - 1);
    for (int k = 0; k < run.size(); ++k)
        rows.insert(at + k, run.at(k));
    if (view)
        endInsertRows();
}

QVector<int> CDataListModel::changedRoles(const CModelData& current, const CModelData& incoming) const
{
    QVector<int> roles;
    if (current.isSharedWith(incoming))
        return roles;
    // Roles either row has: a role that comes or goes is a change too.
    auto c = current.cbegin();
    auto n = incoming.cbegin();
    while (c != current.cend() || n != incoming.cend()) {
        int role = 0;
        bool differs = false;
        if (n == incoming.cend() || (c != current.cend() && c.key() < n.key())) {
            role = c.key();
            differs = c.value().isValid();
            ++c;
        } else if (c == current.cend() || n.key() < c.key()) {
            role = n.key();
            differs = n.value().isValid();
            ++n;
        } else {
            role = c.key();
            differs = c.value() != n.value();
            ++c;
            ++n;
        }
        if (differs && role != Selected)
            roles.append(role);
    }
    return roles;
}

void CDataListModel::replaceRow(CModelData& current, const CModelData& incoming) const
{
    const bool selected = current.value(Selected).toBool();
    current = incoming;
    if (selected)
        current.insert(Selected, true);
}

void CDataListModel::markSelectedRows(CModelDataList& rows) const
{
    for (int row : m_Selection)
        if (row >= 0 && row < rows.size())
            rows[row].insert(Selected, true);
}

void CDataListModel::takeSelectedRows(CModelDataList& rows)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (!rows.at(row).contains(Selected))
            continue;
        if (rows.at(row).value(Selected).toBool())
            m_Selection.insert(row);
        rows[row].remove(Selected);
    }
}

void CDataListModel::announceCurrentRowChange(const CModelData& rememberedRow)
{
    if (!m_CurrentIndex.isValid())
        return;
    const CModelData current = getModelDataCurrentIndex();
    if (current == rememberedRow)
        return;
    emit currentIndexModelDataChanged(current);
    emit currentIndexVariantChanged(getVariantCurrentIndex());
}

// ---- Sorting

bool CDataListModel::isSortDescending() const
{
    return m_SortType == AlphabeticalDesc || m_SortType == NumericalDesc;
}

void CDataListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    if (sortRole == 0 || data.size() < 2)
        return;
    QList<QPair<CModelData, int>> pairs;
    pairs.reserve(data.size());
    for (int i = 0; i < data.size(); ++i)
        pairs.append(qMakePair(data.at(i), i));
    dataSort(pairs, sortRole, order);
    for (int i = 0; i < pairs.size(); ++i)
        data[i] = pairs.at(i).first;
}

void CDataListModel::sortFetchedRows(CModelDataList& rows)
{
    const int role = sortRole();
    const bool descending = isSortDescending();
    if (role == 0 || rows.size() < 2) {
        m_LastFetchOrder = FetchOrder();
        return;
    }
    const bool reuses = reusesFetchOrder();
    if (!reuses || !matchesLastFetchOrder(rows, role, descending)) {
        FetchOrder memo;
        memo.sortRole = role;
        memo.descending = descending;
        // Identities and sort values only where a later result may match them.
        if (reuses) {
            memo.ids.reserve(rows.size());
            memo.values.reserve(rows.size());
        }
        QList<QPair<CModelData, int>> pairs;
        pairs.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            if (reuses) {
                memo.ids.append(rows.at(i).value(ID));
                memo.values.append(rows.at(i).value(role));
            }
            pairs.append(qMakePair(rows.at(i), i));
        }
        dataSort(pairs, role, sortOrder());
        memo.order.reserve(pairs.size());
        for (const auto& pair : qAsConst(pairs))
            memo.order.append(pair.second);
        m_LastFetchOrder = std::move(memo);
    }
    CModelDataList sorted;
    sorted.reserve(rows.size());
    for (int from : qAsConst(m_LastFetchOrder.order))
        sorted.append(rows.at(from));
    rows.swap(sorted);
}

bool CDataListModel::matchesLastFetchOrder(const CModelDataList& rows, int sortRole, bool descending) const
{
    const FetchOrder& last = m_LastFetchOrder;
    if (last.sortRole != sortRole || last.descending != descending || last.order.size() != rows.size()
        || last.ids.size() != rows.size())
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const CModelData& row = rows.at(i);
        if (row.value(ID) != last.ids.at(i) || row.value(sortRole) != last.values.at(i))
            return false;
    }
    return true;
}

void CDataListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    if (sortRole == 0)
        return;
    const bool descending = order == Qt::DescendingOrder;
    if (sortsAsText(sortRole) && data.size() >= kCollationKeyRows) {
        sortByCollationKeys(data, sortRole, descending);
        return;
    }
    std::sort(data.begin(), data.end(), [sortRole, descending](const auto& a, const auto& b) {
        return CModelRowOrder::rowPrecedes(a.first, b.first, sortRole, descending);
    });
}

void CDataListModel::sortByCollationKeys(QList<QPair<CModelData, int>>& data, int sortRole, bool descending) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(data.size());
    std::vector<int> order(data.size());
    for (int i = 0; i < data.size(); ++i) {
        keys.push_back(m_Collator.sortKey(data.at(i).first.value(sortRole).toString()));
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int compared = keys[a].compare(keys[b]);
        if (compared != 0)
            return descending ? compared > 0 : compared < 0;
        const QVariant ia = data.at(a).first.value(ID);
        const QVariant ib = data.at(b).first.value(ID);
        return descending ? CModelRowOrder::variantGreaterThan(ia, ib) : CModelRowOrder::variantLessThan(ia, ib);
    });
    // Moved into place: the list's own elements are reused, none is copied.
    std::vector<QPair<CModelData, int>> taken;
    taken.reserve(size_t(data.size()));
    for (auto& pair : data)
        taken.push_back(std::move(pair));
    for (int k = 0; k < data.size(); ++k)
        data[k] = std::move(taken[size_t(order[size_t(k)])]);
}

void CDataListModel::dataSort(QVariantList& data, const QString& roleName, Qt::SortOrder order) const
{
    if (roleName.isEmpty())
        return;
    const bool descending = order == Qt::DescendingOrder;
    const auto value = [&roleName](const QVariant& element) { return element.toMap().value(roleName); };
    const auto isMap = [](const QVariant& element) { return element.userType() == QMetaType::QVariantMap; };
    if (sortsAsText(roleName) && data.size() >= kCollationKeyRows) {
        std::sort(data.begin(), data.end(), [&](const QVariant& a, const QVariant& b) {
            if (!isMap(a) || !isMap(b))
                return false;
            const int compared = m_Collator.compare(value(a).toString(), value(b).toString());
            return descending ? compared > 0 : compared < 0;
        });
        return;
    }
    std::sort(data.begin(), data.end(), [&](const QVariant& a, const QVariant& b) {
        if (!isMap(a) || !isMap(b))
            return false;
        return descending ? CModelRowOrder::variantGreaterThan(value(a), value(b))
                          : CModelRowOrder::variantLessThan(value(a), value(b));
    });
}

void CDataListModel::resortView(IDLookup& lookup, CModelDataList& viewData)
{
    emit layoutAboutToBeChanged();
    QList<QPair<CModelData, int>> pairs;
    pairs.reserve(viewData.size());
    for (int i = 0; i < viewData.size(); ++i)
        pairs.append(qMakePair(viewData.at(i), i));
    dataSort(pairs, sortRole(), sortOrder());

    QVector<int> newRowOf(viewData.size());
    for (int i = 0; i < pairs.size(); ++i) {
        viewData[i] = pairs.at(i).first;
        newRowOf[pairs.at(i).second] = i;
    }
    rebuildLookup(lookup, viewData, "!m_Data.at(i).isEmpty()");
    QSet<int> selection;
    for (int row : qAsConst(m_Selection))
        if (row >= 0 && row < newRowOf.size())
            selection.insert(newRowOf.at(row));
    m_Selection = selection;

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(old.row() < newRowOf.size() ? index(newRowOf.at(old.row()), old.column()) : QModelIndex());
    changePersistentIndexList(before, after);

    m_AppliedSortRole = sortRole();
    m_AppliedSortDescending = isSortDescending();
    emit layoutChanged();
    announceSelectionChange();
    announceCurrentIndexChange();
}

void CDataListModel::sort(CAbstractListModel::SortType sortType, bool updateSortSettings)
{
    const int oldSortType = m_SortType;
    m_SortType = sortType;
    if (updateSortSettings && m_SortSettingsID != SSID_None) {
        QSettings settings;
        settings.beginGroup(kSortSettingsGroup);
        settings.setValue(sortSettingsKey(m_SortSettingsID), int(sortType));
    }
    if (oldSortType != m_SortType)
        emit sortTypeChanged(sortType);
    if (isSortDescending() == m_AppliedSortDescending && sortRole() == m_AppliedSortRole)
        return;
    if (m_Filter) {
        dataSort(m_Data, sortRole(), sortOrder());
        rebuildLookup(m_IDRoleLookup, m_Data, "!m_Data.at(i).isEmpty()");
        resortView(m_FilteredIDLookup, m_FilteredData);
        return;
    }
    resortView(m_FilteredIDLookup, m_FilteredData);
    m_Data = m_FilteredData;
    m_IDRoleLookup = m_FilteredIDLookup;
}

// ---- Search and filters

void CDataListModel::search(const QString& searchString, int searchFilter)
{
    m_SearchString = searchString;
    m_SearchFilter = searchFilter;
    if (!searchString.isEmpty()) {
        m_SearchTimer.start();
        return;
    }
    m_SearchTimer.stop();
    onStartSearch();
}

void CDataListModel::startSearch()
{
    m_SearchTimer.stop();
    onStartSearch();
}

void CDataListModel::onStartSearch()
{
    // A model that offers search sets its filter here.
    KX_ASSERT_TEXT(false, "false");
}

void CDataListModel::filter(int matchRole, const QRegularExpression& expression)
{
    m_Filter = makeSearchFilter(matchRole, expression);
    applyFilter();
}

void CDataListModel::filter(int matchRole, const QString& searchString)
{
    m_Filter = makeSearchFilter(matchRole, searchString);
    applyFilter();
}

CDataListModel::RowFilter CDataListModel::makeSearchFilter(const QList<int>& roles, const QString& text)
{
    if (text.isEmpty())
        return RowFilter();
    return [roles, text](const CModelData& row) {
        return std::any_of(roles.cbegin(), roles.cend(), [&](int role) {
            return row.value(role).toString().contains(text, Qt::CaseInsensitive);
        });
    };
}

CDataListModel::RowFilter CDataListModel::makeSearchFilter(const QList<int>& roles,
                                                          const QRegularExpression& expression)
{
    if (!expression.isValid())
        return RowFilter();
    return [roles, expression](const CModelData& row) {
        return std::any_of(roles.cbegin(), roles.cend(),
                           [&](int role) { return expression.match(row.value(role).toString()).hasMatch(); });
    };
}

CDataListModel::RowFilter CDataListModel::makeSearchFilter(int role, const QString& text)
{
    return makeSearchFilter(QList<int>{role}, text);
}

CDataListModel::RowFilter CDataListModel::makeSearchFilter(int role, const QRegularExpression& expression)
{
    return makeSearchFilter(QList<int>{role}, expression);
}
