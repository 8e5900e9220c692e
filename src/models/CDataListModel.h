#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QCollator>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QMetaEnum>
#include <QPair>
#include <QPersistentModelIndex>
#include <QRegularExpression>
#include <QTimer>

#include "models/CAbstractListModel.h"
#include "models/CFetchRequest.h"
#include "models/CFetchResult.h"
#include "models/CModelDataFetcher.h"

// A list model showing one flat list of rows that its fetcher delivers. It
// keeps every delivered row (the data list, sorted) and the rows that pass
// its filter (the view list, what QML sees). Both follow the fetcher's
// results by an order-preserving merge that announces inserted, removed and
// changed rows one by one, so views keep their scroll position, selection and
// current row. A concrete model declares its `Role` enumeration (first key 3,
// the identity), supplies its fetcher and says which role each sort type
// sorts by and which roles hold text.
class CDataListModel : public CAbstractListModel
{
    Q_OBJECT

public:
    using RowFilter = std::function<bool(const CModelData&)>;
    using IDLookup = QMap<QVariant, int>;

    CDataListModel(const QString& scope, const QHash<int, QByteArray>& roles, CModelDataFetcher* fetcher,
                   int initialSortType, int sortSettingsID, QObject* parent = nullptr, const QVariant& key = QVariant());
    ~CDataListModel() override;

    // The role table of a model class: each key of its `Role` enumeration,
    // first letter lower-cased, after the scope and "_".
    static QHash<int, QByteArray> makeRoleNames(const QMetaObject& metaObject, const QString& scope);
    // Where a sort type is saved: group "qml", key "qmlSortSettings_<id>".
    static QString sortSettingsKey(int sortSettingsID);

    // Filters: true for a row when one of the roles' values, as text,
    // contains the text (ignoring case) or a match of the expression. An
    // empty text or an invalid expression gives no filter.
    static RowFilter makeSearchFilter(const QList<int>& roles, const QString& text);
    static RowFilter makeSearchFilter(const QList<int>& roles, const QRegularExpression& expression);
    static RowFilter makeSearchFilter(int role, const QString& text);
    static RowFilter makeSearchFilter(int role, const QRegularExpression& expression);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override { return m_Roles; }

    // CAbstractListModel
    using CAbstractListModel::getVariant;
    using CAbstractListModel::search;
    using CAbstractListModel::setCurrentIndex;
    bool fetchResultEmpty() const override;
    bool busy() const override { return m_Busy; }
    CModelData getModelData(int row) const override;
    QVariantMap getVariant(int row, bool invalidateIndex) const override;
    CModelData getModelDataCurrentIndex() const override;
    QVariantMap getVariantCurrentIndex() const override;
    CModelDataList getModelDataSelection() const override;
    QVariantList getVariantSelection() const override;
    void clearSelection() override;
    void setCurrentIndex(int row, int column) override;
    void clearCurrentIndex() override;
    void sort(CAbstractListModel::SortType sortType, bool updateSortSettings) override;
    SortType sortType() const override { return static_cast<SortType>(m_SortType); }
    void search(const QString& searchString, int searchFilter) override;
    void startSearch() override;

    Q_INVOKABLE virtual QString getScope() const { return m_Scope; }
    Q_INVOKABLE QVariant key() const { return m_Key; }
    Q_INVOKABLE int getRowByIDRole(const QVariant& id) const;
    virtual QModelIndex getIndexByIDRole(const QVariant& id) const;
    Q_INVOKABLE virtual CModelData getModelDataByIDRole(const QVariant& id) const;
    Q_INVOKABLE virtual CModelDataList getModelDataByIDRoles(const QVariantList& ids) const;
    Q_INVOKABLE virtual QVariantMap getVariantByIDRole(const QVariant& id) const;
    Q_INVOKABLE virtual QVariantList getVariantByIDRoles(const QVariantList& ids) const;
    Q_INVOKABLE virtual QVariantMap getVariantByModelData(const CModelData& data) const;
    virtual void filter(int matchRole, const QRegularExpression& expression);
    Q_INVOKABLE virtual void filter(int matchRole, const QString& searchString);
    Q_INVOKABLE virtual bool isFiltered() const { return bool(m_Filter); }

    // Sorts rows by a role: text by collation keys from 100 rows on, else by
    // the natural comparison; equal values by identity.
    virtual void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const;
    virtual void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const;
    // The same for role-name maps (QML's rows) by a role name.
    void dataSort(QVariantList& data, const QString& roleName, Qt::SortOrder order) const;

public slots:
    void init() override;
    void refresh() override;
    virtual void refresh(const QVariant& key);
    virtual void refresh(const QVariantList& ids);
    virtual void refreshThrottled();
    virtual void refreshThrottled(const QVariant& key);
    virtual void refreshThrottled(const QVariantList& ids);
    void clear() override;
    virtual bool onNewData(const CFetchResult& fetchResult);
    virtual void onThrottledRefreshTimeout();
    virtual void onStartSearch();
    virtual void onFetcherBusyChanged(bool fetcherBusy);
    virtual void onCheckBusyTimeout();
    virtual void onPartialRefreshTimeout();

signals:
    void fetchNewData(const CFetchRequest& fetchRequest);
    void fetchNewData();
    void currentIndexModelDataChanged(const CModelData& currentIndexModelData);
    void currentIndexVariantChanged(const QVariantMap& currentIndexVariant);
    void dataFetched();

protected:
    // Writes a value into a shown row and into the kept row behind it, so
    // that the next filter or merge starts from it.
    bool storeValue(const QModelIndex& index, const QVariant& value, int role);
    virtual void sendFetchRequest(const CFetchRequest& fetchRequest);
    virtual void refreshThrottled(const CFetchRequest& fetchRequest);
    virtual bool applyFetchResult(const CFetchResult& fetchResult, bool keepOff);
    virtual void setKey(const QVariant& key) { m_Key = key; }
    virtual bool isResultForKey(const CFetchResult& fetchResult) const;
    virtual void announceSelectionChange();
    virtual void announceCurrentIndexChange();
    virtual void throttleRequest(const CFetchRequest& fetchRequest);
    virtual void clearPendingPartialRefresh();
    virtual void applyPartialData(const QMap<QVariant, CModelData>& partialData);
    virtual void mergeRows(IDLookup& lookup, CModelDataList& currentData, CModelDataList newData, bool view);
    virtual void resortView(IDLookup& lookup, CModelDataList& viewData);
    virtual void applyFilter();
    // The order the merge keeps: the one dataSort gives (a model that sorts
    // in groups orders by its group first).
    virtual bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const;
    // A row that keeps its place in that order: the same identity and sort
    // value (and group); told apart cheaply before any ordering.
    virtual bool isSameRow(const CModelData& a, const CModelData& b, int sortRole) const;
    // Whether the order of a result may be taken from the last one with the
    // same rows and sort values: not for a model whose order also follows
    // other roles (groups, a default row first).
    virtual bool reusesFetchOrder() const { return true; }
    // The role of the current sort type; 0 leaves the rows in fetch order.
    virtual int sortRole() const = 0;
    virtual bool isSortDescending() const;
    virtual bool sortsAsText(const QString& roleName) const = 0;
    virtual bool sortsAsText(int role) const = 0;

    Qt::SortOrder sortOrder() const { return isSortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder; }

    QString m_Scope;
    QHash<int, QByteArray> m_Roles;
    CModelDataFetcher* m_Fetcher = nullptr;
    bool m_FetchResultReceived = false;
    IDLookup m_IDRoleLookup;
    QVariant m_Key;
    CModelDataList m_Data;
    QSet<int> m_Selection;
    QSet<int> m_LastSelection;
    QPersistentModelIndex m_CurrentIndex;
    QModelIndex m_LastCurrentIndex;
    int m_ThrottleInterval = 200;
    QTimer m_ThrottleTimer;
    CFetchRequest m_ThrottledRequest;
    CFetchRequest m_LastFetchRequest;
    qint64 m_LastFetchTime = 0;
    QVariantList m_PendingPartialKeys;
    QElapsedTimer m_PartialRefreshTimer;
    qint64 m_LastPartialKeyElapsed = 0;
    int m_SortType = AlphabeticalAsc;
    int m_SortSettingsID = SSID_None;
    int m_AppliedSortRole = 0;
    bool m_AppliedSortDescending = false;
    QCollator m_Collator;
    RowFilter m_Filter;
    CModelDataList m_FilteredData;
    IDLookup m_FilteredIDLookup;
    QTimer m_SearchTimer;
    QString m_SearchString;
    int m_SearchFilter = 0;
    bool m_FetcherBusy = false;
    bool m_Busy = false;
    int m_BusyCheckInterval = 500;
    QTimer m_BusyCheckTimer;

private:
    void connectFetcher();
    void readSortSettings(int initialSortType);
    bool isViewRow(int row) const { return row >= 0 && row < m_FilteredData.size(); }
    void sortByCollationKeys(QList<QPair<CModelData, int>>& data, int sortRole, bool descending) const;
    void sortFetchedRows(CModelDataList& rows);
    bool matchesLastFetchOrder(const CModelDataList& rows, int sortRole, bool descending) const;
    static void rebuildLookup(IDLookup& lookup, const CModelDataList& rows, const char* assertText);
    // The rows' identities as numbers with their row, when all are unsigned
    // numbers of one type.
    static bool collectUnsignedIDs(const CModelDataList& rows, std::vector<std::pair<quint64, int>>& ids);
    void markSelectedRows(CModelDataList& rows) const;
    void takeSelectedRows(CModelDataList& rows);
    QVector<int> changedRoles(const CModelData& current, const CModelData& incoming) const;
    void replaceRow(CModelData& current, const CModelData& incoming) const;
    void resetRows(IDLookup& lookup, CModelDataList& currentData, const CModelDataList& newData, bool view);
    void removeRowRange(CModelDataList& rows, int first, int last, bool view);
    void insertRowRun(CModelDataList& rows, int at, const CModelDataList& run, bool view);
    void announceCurrentRowChange(const CModelData& rememberedRow);
    bool removeNotedRows(const IDLookup& removed);

    // Collects partial refreshes for one request per burst.
    QTimer m_PartialRefreshSendTimer;

    // How the last full result was sorted, by place in the result: a result
    // that brings the same identities and sort values in the same places (a
    // refresh that found nothing new) takes that order again unsorted.
    struct FetchOrder
    {
        int sortRole = 0;
        bool descending = false;
        QVector<QVariant> ids;
        QVector<QVariant> values;
        QVector<int> order;
    };
    FetchOrder m_LastFetchOrder;
};
