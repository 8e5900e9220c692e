/*
 * Backs a Qt Quick list with real database rows. When the component is complete, the fixture opens
 * one temporary database for the whole process, sets the login and client state that fetchers wait
 * for, moves its fetcher to the model worker thread and builds the model over it. The model's
 * requests then end in fetch() on that thread, while the test's thread writes rows and reads the
 * counter, which is why delay and count are atomics. Adding or removing a file does not refresh
 * the model from here.
 */
#include "QmFileListFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "app/CStartUp.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDataBase.h"
#include "models/CModelDataFetcherController.h"

namespace {
// The Spaces of the fixtures, one each, so that test functions never see
// each other's files.
std::atomic<quint32> s_NextSpaceID {1};
} // namespace

// ---- The model

QmFileListModel::QmFileListModel(CModelDataFetcher* fetcher, int sortSettingsID, QObject* parent)
    : CDataListModel(QStringLiteral("file"), makeRoleNames(staticMetaObject, QStringLiteral("file")), fetcher,
                     AlphabeticalAsc, sortSettingsID, parent)
{ }

int QmFileListModel::sortRole() const
{
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? FileName : CreateTime;
}

// The name carries the "file" prefix given to makeRoleNames(); both overloads must name the same
// role.
bool QmFileListModel::sortsAsText(const QString& roleName) const
{
    return roleName == QLatin1String("file_fileName");
}

bool QmFileListModel::sortsAsText(int role) const
{
    return role == FileName;
}

void QmFileListModel::onStartSearch()
{
    m_Filter = makeSearchFilter(FileName, m_SearchString);
    applyFilter();
}

// ---- The fetcher

QmFileListFetcher::QmFileListFetcher(quint32 spaceID)
    : CModelDataFetcher(Stack)
    , m_SpaceID(spaceID)
{ }

CFetchResult QmFileListFetcher::fetch(const CFetchRequest& request)
{
    // Counted before the delay and the type check, so a request still sleeping or answered without
    // rows counts too.
    ++m_Fetches;
    if (m_DelayMs.load() > 0)
        QThread::msleep(ulong(m_DelayMs.load()));
    CFetchResult result(request.fetchType(), request.key());
    // Only a full fetch reads the database; other requests get back their type and key with no
    // rows.
    if (request.fetchType() != CFetchInfo::FullFetch)
        return result;
    CDBQuery query = CDBAPI().getFileList({m_SpaceID}, QStringLiteral("/"), QString(), false, false, true, true, 0,
                                          QString(), 0, false, 0, 0);
    CModelDataList rows;
    for (const CDBFile& file : CDBFile::listFromQuery(query))
        rows.append(CModelData{{QmFileListModel::FileID, file.getID()},
                               {QmFileListModel::FileName, file.getName()},
                               {QmFileListModel::CreateTime, file.getCreateTimeMSecs()}});
    result.setModelDataList(rows);
    return result;
}

// ---- The fixture

QmFileListFixture::QmFileListFixture(QObject* parent)
    : QObject(parent)
    , m_SpaceID(s_NextSpaceID++)
{
    // Made here and not with the model, because QML may set fetchDelay before componentComplete()
    // runs.
    m_Fetcher = new QmFileListFetcher(m_SpaceID);
}

QmFileListFixture::~QmFileListFixture()
{
    // Once made, the model owns the fetcher.
    if (!m_Model)
        delete m_Fetcher;
}

void QmFileListFixture::componentComplete()
{
    if (!openDatabase())
        qWarning("QmFileListFixture: no test database");
    // The fetchers' gate: a finished login, a running client.
    CStartUp::registerHook();
    CStartUp::setLoginFinished(true);
    CStartUp::setApplicationState(CStartUp::eRunning);
    // The fetcher lives on the model worker thread, as every fetcher does;
    // the model deletes it when it goes.
    QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
    // An object can only be pushed away by the thread it lives in, so this comes before the worker
    // gets any request.
    m_Fetcher->moveToThread(thread);
    connect(thread, &QThread::finished, m_Fetcher, &QObject::deleteLater);
    // The settings ID is read here; a later change no longer reaches the model.
    m_Model = new QmFileListModel(m_Fetcher, m_SortSettingsID, this);
    emit modelChanged();
}

bool QmFileListFixture::openDatabase()
{
    static QTemporaryDir s_Dir;
    // A local static runs its initializer once, so all fixtures share the database and a failed
    // first attempt is not repeated. The directory is declared first because its path is needed
    // here.
    static const bool s_Opened = [] {
        if (!s_Dir.isValid())
            return false;
        CDBConnectionPool::removeAll();
        CDBConnection::setStatementCacheEnabled(true);
        CDataBase::configure(s_Dir.path());
        dataBase()->startUp();
        CCreateDatabase create;
        return create.createTables() && create.createIndexes();
    }();
    return s_Opened;
}

int QmFileListFixture::fetchDelay() const
{
    return m_Fetcher->m_DelayMs.load();
}

void QmFileListFixture::setFetchDelay(int delayMs)
{
    m_Fetcher->m_DelayMs = delayMs;
}

int QmFileListFixture::addFile(const QString& name, double createTime)
{
    // Shared by all fixtures, so global IDs ("QML-1", "QML-2") stay distinct across Spaces.
    static std::atomic<int> s_Serial {0};
    quint32 id = 0;
    const QByteArray globalID = "QML-" + QByteArray::number(++s_Serial);
    if (!CDBAPI().insertFile(m_SpaceID, 1, 0, 0, 0, QStringLiteral("/"), name, globalID, createTime, 0.0, 0,
                             CDBFileFlag::Visible, 0, 0644, &id))
        return 0;
    return int(id);
}

bool QmFileListFixture::removeFile(int fileID)
{
    return CDBAPI().deleteFile(quint32(fileID));
}

int QmFileListFixture::fetchCount() const
{
    return m_Fetcher->m_Fetches.load();
}

int QmFileListFixture::savedSortType() const
{
    // The key must be built as in forgetSavedSortType(), or that would clear another entry.
    return QSettings().value(QStringLiteral("qml/") + CDataListModel::sortSettingsKey(m_SortSettingsID), -1).toInt();
}

void QmFileListFixture::forgetSavedSortType()
{
    QSettings().remove(QStringLiteral("qml/") + CDataListModel::sortSettingsKey(m_SortSettingsID));
}
