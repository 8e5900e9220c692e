#pragma once

#include <atomic>

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

#include "app/CStartUp.h"
#include "models/CDataListModel.h"
#include "models/CModelDataFetcher.h"
#include "models/CModelDataFetcherController.h"

// A fetcher answering from scripted rows (by key) and recording what it was
// asked, in the order it fetched.
class CScriptedFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    explicit CScriptedFetcher(FetchListMode mode = Stack)
        : CModelDataFetcher(mode)
    { }

    void setRows(const QVariant& key, const CModelDataList& rows)
    {
        QMutexLocker lock(&m_Mutex);
        m_Rows.insert(key.toString(), rows);
    }
    QList<CFetchRequest> fetched() const
    {
        QMutexLocker lock(&m_Mutex);
        return m_Fetched;
    }
    int fetchCount() const { return fetched().size(); }

    CFetchResult fetch(const CFetchRequest& request) override
    {
        QMutexLocker lock(&m_Mutex);
        m_Fetched.append(request);
        CFetchResult result(request.fetchType(), request.key());
        const CModelDataList rows = m_Rows.value(request.key().toString());
        if (request.fetchType() == CFetchInfo::FullFetch) {
            result.setModelDataList(rows);
            return result;
        }
        QMap<QVariant, CModelData> partial;
        for (const QVariant& id : request.keys()) {
            partial.insert(id, CModelData());
            for (const CModelData& row : rows)
                if (row.value(CAbstractListModel::ID) == id)
                    partial.insert(id, row);
        }
        result.setPartialModelData(partial);
        return result;
    }

private:
    mutable QMutex m_Mutex;
    QHash<QString, CModelDataList> m_Rows;
    QList<CFetchRequest> m_Fetched;
};

// A concrete list model: files with a name (alphabetical sorts) and a size
// (numerical sorts), searchable by name.
class CTestListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role { ItemID = Qt::UserRole + 3, Name = Qt::UserRole + 4, Size = Qt::UserRole + 5, Note = Qt::UserRole + 6 };
    Q_ENUM(Role)

    explicit CTestListModel(CModelDataFetcher* fetcher = nullptr, int sortType = AlphabeticalAsc,
                            int sortSettingsID = SSID_None, const QString& scope = QStringLiteral("item"))
        : CDataListModel(scope, makeRoleNames(staticMetaObject, scope), fetcher, sortType, sortSettingsID)
    { }

    // Makes a fetcher that lives on the model worker thread, as models do.
    static CScriptedFetcher* makeFetcher(CModelDataFetcher::FetchListMode mode = CModelDataFetcher::Stack)
    {
        auto* fetcher = new CScriptedFetcher(mode);
        QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
        fetcher->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, fetcher, &QObject::deleteLater);
        return fetcher;
    }

    int searchRuns = 0;
    using CDataListModel::applyFetchResult;

protected:
    int sortRole() const override
    {
        return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? Name : Size;
    }
    bool sortsAsText(const QString& roleName) const override { return roleName.endsWith(QLatin1String("name")); }
    bool sortsAsText(int role) const override { return role == Name; }
    void onStartSearch() override
    {
        ++searchRuns;
        m_Filter = makeSearchFilter(Name, m_SearchString);
        applyFilter();
    }
};

inline CModelData testRow(int id, const QString& name, qint64 size = 0)
{
    return CModelData{{CTestListModel::ItemID, id}, {CTestListModel::Name, name}, {CTestListModel::Size, size}};
}

inline CFetchResult fullResult(const QVariant& key, const CModelDataList& rows)
{
    CFetchResult result(CFetchInfo::FullFetch, key);
    result.setModelDataList(rows);
    return result;
}

inline QList<int> modelIds(const CDataListModel& model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.getModelData(row).value(CTestListModel::ItemID).toInt();
    return ids;
}

// Opens the fetchers' gate (a finished login, a running client) for a test.
class CLoginGate
{
public:
    CLoginGate() { open(); }
    ~CLoginGate()
    {
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::setLoginFinished(false);
    }
    static void open()
    {
        CStartUp::setLoginFinished(true);
        CStartUp::setApplicationState(CStartUp::eRunning);
    }
};
