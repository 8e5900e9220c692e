/*
 * Serves folder lists from rows held in memory. The fixture writes rows into a store guarded by a
 * mutex, fetchers read them on the model worker thread, and the root model and every child model
 * made from it share that one store. Actions called on a model are appended to its own call list;
 * a rename or a folder size also returns to the store through changeEntry(), which then refreshes
 * that one row. The root model is made when the component is complete and copies the trash and
 * edit settings at that moment.
 */
#include "QmFolderFixture.h"

#include <QMetaEnum>
#include <QQmlEngine>
#include <QThread>
#include <QTimer>

#include "app/CStartUp.h"
#include "models/CModelDataFetcherController.h"

namespace {

// One Space per fixture, so that test functions never see each other's rows.
std::atomic<uint> s_NextSpaceID {1000};

// A role by its name without scope ("CanEdit"); -1 when there is none.
int roleByName(const QString& name)
{
    // The lookup uses the enum's meta data, so a role added to the enum is found without a table
    // here. Callers treat the -1 for an unknown key as a failure.
    const QMetaEnum roles = QMetaEnum::fromType<QmFolderModel::Role>();
    return roles.keyToValue(name.toLatin1().constData());
}

// A fetcher on the model worker thread, as every fetcher lives; the model
// deletes it when it goes.
CModelDataFetcher* makeFetcher(std::shared_ptr<QmFolderStore> store, uint spaceID, bool trash)
{
    auto* fetcher = new QmFolderFetcher(std::move(store), spaceID, trash);
    QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
    // Done before a model gets the fetcher, since only the thread an object lives in can push it
    // to another.
    fetcher->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, fetcher, &QObject::deleteLater);
    return fetcher;
}

// Avoids a double slash below the root: "/" and "Docs" give "/Docs", while "/Docs" and "a.txt"
// give "/Docs/a.txt".
QString joinPath(const QString& path, const QString& name)
{
    return path.endsWith(QLatin1Char('/')) ? QString(path + name) : QString(path + QLatin1Char('/') + name);
}

} // namespace

// ---- The store

void QmFolderStore::put(const CModelData& row)
{
    QMutexLocker lock(&m_Mutex);
    // An entry with the same file ID is replaced as a whole, so callers must pass a complete row
    // and not just the changed roles.
    m_Rows.insert(row.value(QmFolderModel::FileID).toUInt(), row);
}

bool QmFolderStore::remove(uint fileID)
{
    QMutexLocker lock(&m_Mutex);
    return m_Rows.remove(fileID) > 0;
}

CModelData QmFolderStore::row(uint fileID) const
{
    QMutexLocker lock(&m_Mutex);
    // Gives a copy, or an empty row for an unknown ID; callers test for that with isEmpty().
    return m_Rows.value(fileID);
}

CModelDataList QmFolderStore::folder(uint spaceID, const QString& path, bool trash) const
{
    QMutexLocker lock(&m_Mutex);
    CModelDataList rows;
    // Paths are compared exactly, so entries of sub-folders stay out: listing "/" does not include
    // a row whose FilePath is "/Docs". Rows come out in file ID order; sorting is the model's
    // work.
    for (const CModelData& row : m_Rows)
        if (row.value(QmFolderModel::SpaceID).toUInt() == spaceID
            && row.value(QmFolderModel::FilePath).toString() == path
            && row.value(QmFolderModel::IsTrashed).toBool() == trash)
            rows.append(row);
    return rows;
}

uint QmFolderStore::nextID()
{
    QMutexLocker lock(&m_Mutex);
    // IDs start at 1, which leaves 0 free to mean failure in addFile() and no file in
    // createChildModel().
    return m_NextID++;
}

// ---- The fetcher

QmFolderFetcher::QmFolderFetcher(std::shared_ptr<QmFolderStore> store, uint spaceID, bool trash)
    : CModelDataFetcher(Stack)
    , m_Store(std::move(store))
    , m_SpaceID(spaceID)
    , m_Trash(trash)
{ }

CFetchResult QmFolderFetcher::fetch(const CFetchRequest& request)
{
    CFetchResult result(request.fetchType(), request.key());
    if (request.fetchType() == CFetchInfo::FullFetch) {
        result.setModelDataList(m_Store->folder(m_SpaceID, request.key().toString(), m_Trash));
        return result;
    }
    QMap<QVariant, CModelData> rows;
    // Every requested ID gets an answer under the same variant it was asked with. An entry that
    // was removed, or whose FilePath is another folder, is answered with an empty row: a list of
    // "/Docs" asking for a row in "/" gets nothing to show.
    for (const QVariant& id : request.keys()) {
        const CModelData row = m_Store->row(id.toUInt());
        const bool listed = row.value(QmFolderModel::FilePath).toString() == request.key().toString();
        rows.insert(id, listed ? row : CModelData());
    }
    result.setPartialModelData(rows);
    return result;
}

// ---- The model

QmFolderModel::QmFolderModel(std::shared_ptr<QmFolderStore> store, uint spaceID, uint fileID, const QString& name,
                             const QString& path, bool trash, bool canEdit, QObject* parent)
    : CDataListModel(QStringLiteral("file"), makeRoleNames(staticMetaObject, QStringLiteral("file")),
                     makeFetcher(store, spaceID, trash), AlphabeticalAsc, 0, parent, path)
    , m_Store(std::move(store))
    , m_SpaceID(spaceID)
    , m_FileID(fileID)
    , m_Name(name)
    , m_Path(path)
    , m_Trash(trash)
    , m_CanEdit(canEdit)
{
    // The current file's data is looked up anew on each read, so bindings must be told both when a
    // row changes and when a fetch brings new rows. Without these connections they would keep the
    // old map.
    connect(this, &QAbstractItemModel::dataChanged, this, &QmFolderModel::currentFileModelDataChanged);
    connect(this, &CDataListModel::dataFetched, this, &QmFolderModel::currentFileModelDataChanged);
}

void QmFolderModel::setCurrentFileIDRole(const QVariant& id)
{
    if (id == m_CurrentFileIDRole)
        return;
    // One signal notifies both the ID property and the data looked up with it, so the ID must be
    // stored before it is emitted.
    m_CurrentFileIDRole = id;
    emit currentFileModelDataChanged();
}

QVariant QmFolderModel::data(const QModelIndex& index, int role) const
{
    // Sections follow the Type value, 0 for files and 1 for folders, which matches the grouping
    // done by dataSort().
    return CDataListModel::data(index, role == Section ? int(Type) : role);
}

bool QmFolderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Selection belongs to the list and not to the entry, so it is neither recorded nor written to
    // the store.
    if (role == Selected)
        return CDataListModel::setData(index, value, role);
    if (value == data(index, role))
        return true;
    // The whole row is copied because the store replaces entries as a whole.
    CModelData row = getModelData(index.row());
    record(QStringLiteral("setData"), {row.value(FileID), role, value});
    // A rename arrives as the program's would: after a while, through a refresh.
    row.insert(role, value);
    // With this model as context, the timer's call is dropped if the model is deleted first.
    QTimer::singleShot(50, this, [this, row] { changeEntry(row); });
    // False because the list still shows the old value at this point; the new one comes with the
    // fetch.
    return false;
}

void QmFolderModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    // Each group is sorted by itself and folders are put in front afterwards, so a descending
    // order turns the rows only within their group. Folders A and B with files c and d become B,
    // A, d, c and not d, c, B, A.
    QList<QPair<CModelData, int>> folders;
    QList<QPair<CModelData, int>> files;
    for (const auto& row : qAsConst(data))
        (row.first.value(Type).toInt() == Folder ? folders : files).append(row);
    CDataListModel::dataSort(folders, sortRole, order);
    CDataListModel::dataSort(files, sortRole, order);
    data = folders + files;
}

void QmFolderModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    // Must split as the overload for pairs does, or the same rows would be ordered differently
    // depending on which one is called.
    CModelDataList folders;
    CModelDataList files;
    for (const CModelData& row : qAsConst(data))
        (row.value(Type).toInt() == Folder ? folders : files).append(row);
    CDataListModel::dataSort(folders, sortRole, order);
    CDataListModel::dataSort(files, sortRole, order);
    data = folders + files;
}

QObject* QmFolderModel::createChildModel(uint id)
{
    // Looks in this list's own rows, so an ID from another folder gives null and no call is
    // recorded.
    const CModelData row = getModelDataByIDRole(id);
    if (row.isEmpty())
        return nullptr;
    return createChildModel(row.value(SpaceID).toUInt(), id, row.value(FilePath).toString(),
                            row.value(FileName).toString());
}

QObject* QmFolderModel::createChildModel(uint spaceID, uint fileID, const QString& path, const QString& name)
{
    // Recorded ahead of the checks, so a refused request shows up in the calls as well.
    record(QStringLiteral("createChildModel"), {spaceID, fileID, path, name});
    if (spaceID != m_SpaceID || fileID == 0 || name.isEmpty())
        return nullptr;
    // The joined path becomes the key of the child's fetches: "Docs" in "/" lists the entries
    // whose FilePath is "/Docs". Sharing the store lets the child see everything the fixture
    // writes.
    auto* child = new QmFolderModel(m_Store, spaceID, fileID, name, joinPath(path, name), m_Trash, m_CanEdit, nullptr);
    // The child has no parent, so the QML engine is made its owner and deletes it once no script
    // refers to it.
    QQmlEngine::setObjectOwnership(child, QQmlEngine::JavaScriptOwnership);
    child->init();
    return child;
}

void QmFolderModel::updateFolderInfo(uint id)
{
    record(QStringLiteral("updateFolderInfo"), {id});
    // Read from the store and not from the list, so the folder need not be among this model's
    // rows.
    CModelData row = m_Store->row(id);
    if (row.isEmpty())
        return;
    // The figures are the same for every folder, whatever it holds, which gives tests fixed values
    // to expect.
    row.insert(HasSizeInfo, true);
    row.insert(Files, 3);
    row.insert(FolderSize, QStringLiteral("1.5 MB"));
    // The sizes come from another thread, some time later.
    QTimer::singleShot(200, this, [this, row] { changeEntry(row); });
}

void QmFolderModel::createFolder(const QString& text)
{
    record(QStringLiteral("createFolder"), {text});
}

void QmFolderModel::importFiles(uint targetFolderID, const QList<QUrl>& urls, bool deleteSource)
{
    // The URLs are wrapped as one list argument, so the recorded call has three arguments however
    // many URLs there are.
    QVariantList list;
    for (const QUrl& url : urls)
        list.append(url);
    record(QStringLiteral("importFiles"), {targetFolderID, list, deleteSource});
}

void QmFolderModel::clearCalls()
{
    m_Calls.clear();
    emit callsChanged();
}

int QmFolderModel::sortRole() const
{
    // SortTime defaults to a fixed time plus the file ID, so sorting by time gives the order in
    // which entries were added.
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? FileName : SortTime;
}

bool QmFolderModel::sortsAsText(const QString& roleName) const
{
    return roleName == QLatin1String("file_fileName");
}

bool QmFolderModel::sortsAsText(int role) const
{
    return role == FileName;
}

void QmFolderModel::onStartSearch()
{
    m_Filter = makeSearchFilter(FileName, m_SearchString);
    applyFilter();
}

// Reduces rows to their IDs, in the order given, so that recorded calls stay short and easy to
// compare.
QVariantList QmFolderModel::ids(const CModelDataList& rows)
{
    QVariantList list;
    for (const CModelData& row : rows)
        list.append(row.value(FileID));
    return list;
}

void QmFolderModel::record(const QString& name, const QVariantList& args)
{
    // Calls keep their order and pile up until clearCalls(); each is a map with "name" and "args".
    m_Calls.append(QVariantMap {{QStringLiteral("name"), name}, {QStringLiteral("args"), args}});
    emit callsChanged();
}

void QmFolderModel::changeEntry(const CModelData& row)
{
    // The store is written first because the refresh makes the worker thread read it; the other
    // way round it could fetch the old row.
    m_Store->put(row);
    refresh(QVariantList {row.value(FileID)});
}

// ---- The fixture

QmFolderFixture::QmFolderFixture(QObject* parent)
    : QObject(parent)
    , m_Store(std::make_shared<QmFolderStore>())
    , m_SpaceID(s_NextSpaceID++)
{ }

void QmFolderFixture::componentComplete()
{
    // The fetchers' gate: a finished login, a running client.
    CStartUp::registerHook();
    CStartUp::setLoginFinished(true);
    CStartUp::setApplicationState(CStartUp::eRunning);
    // Trash and edit settings become constants of the model here. Setting them later affects only
    // the defaults of entries added afterwards.
    m_Model = new QmFolderModel(m_Store, m_SpaceID, 1, QStringLiteral("Reports"), QStringLiteral("/"), m_Trash,
                                m_CanEdit, this);
    emit modelChanged();
}

int QmFolderFixture::addFile(const QString& path, const QString& name, const QVariantMap& roles)
{
    return add(path, name, false, roles);
}

int QmFolderFixture::addFolder(const QString& path, const QString& name, const QVariantMap& roles)
{
    return add(path, name, true, roles);
}

int QmFolderFixture::add(const QString& path, const QString& name, bool folder, const QVariantMap& roles)
{
    using M = QmFolderModel;
    // Taken before the role names are checked, so a failed call uses up an ID.
    const uint id = m_Store->nextID();
    // The ID makes the defaults distinct: entry 3 gets the global ID "G3", and if it is a file,
    // current version 30. A folder has 0 for its version IDs, version count and size. FilePath is
    // the containing folder, without the entry's own name.
    CModelData row {{M::FileID, id}, {M::GlobalID, QByteArray(QByteArray("G") + QByteArray::number(id))}, {M::SpaceID, m_SpaceID},
                    {M::SpaceSupportsKXPv3, true}, {M::SpaceType, 0}, {M::SpaceName, QStringLiteral("Reports")},
                    {M::CreatorID, 1}, {M::CreatorDisplayName, QStringLiteral("Alice")}, {M::CreateTime, 1.6e12},
                    {M::CreateDisplayTime, QStringLiteral("yesterday")},
                    {M::FileSystemPathAndName, QString(QStringLiteral("/tmp/space") + joinPath(path, name))},
                    {M::FilePath, path}, {M::FileName, name}, {M::Directory, folder}, {M::HasSizeInfo, false},
                    {M::Files, 0}, {M::FolderSize, QString()}, {M::OfflineAvailable, false},
                    {M::CurrentVersionID, folder ? 0 : int(id) * 10}, {M::CurrentVersionIDInFS, folder ? 0 : int(id) * 10},
                    {M::VersionCount, folder ? 0 : 1}, {M::Commented, false}, {M::Published, false},
                    {M::PublishedVersionCount, 0}, {M::HasVersionConflict, false}, {M::HasNameConflict, false},
                    {M::IsVirtual, false}, {M::HasInvalidPathName, false}, {M::Type, folder ? M::Folder : M::File},
                    {M::SubTitle, QStringLiteral("Alice, yesterday")},
                    {M::IconUrl, folder ? QStringLiteral("ic_folder") : QStringLiteral("icon_file_type_text")},
                    {M::Thumb, QString()}, {M::SpacePhase, 5}, {M::SpaceRootMissing, false}, {M::Uploading, false},
                    {M::IsTrashed, m_Trash}, {M::RecentVersionID, folder ? 0 : int(id) * 10},
                    {M::RecentVersionCreatorID, 1}, {M::RecentVersionCreatorDisplayName, QStringLiteral("Alice")},
                    {M::RecentVersionCreateTime, 1.6e12}, {M::RecentVersionCreateDisplayTime, QStringLiteral("yesterday")},
                    {M::RecentVersionSize, folder ? 0 : 2048}, {M::RecentVersionDisplaySize, QStringLiteral("2.0 KB")},
                    {M::RecentVersionNumber, 1}, {M::RecentVersionCommented, false}, {M::RecentVersionPublished, false},
                    {M::RecentVersionPublishURL, QString()}, {M::RecentVersionPublishExpiryTime, 0.0},
                    {M::RecentVersionPublishPasswordSet, false}, {M::RecentVersionOfflineAvailable, false},
                    {M::RecentVersionArchived, !folder}, {M::RecentVersionOfflineArchived, false},
                    {M::RecentVersionGlobalID, QByteArray(QByteArray("V") + QByteArray::number(id))},
                    {M::RecentVersionResourceID, QByteArray(QByteArray("R") + QByteArray::number(id))},
                    {M::RecentVersionProgress, 0.0}, {M::CanEdit, m_CanEdit}, {M::CanPublishVersion, m_CanEdit},
                    {M::CanRestoreFromTrash, m_Trash}, {M::CanDeleteFinally, m_Trash}, {M::SortTime, 1.6e12 + id}};
    // Applied over the defaults, so the caller's values win. An unknown role name ends the call
    // with 0 before anything is stored, which makes a misspelt role show up in the test.
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        const int role = roleByName(it.key());
        if (role < 0)
            return 0;
        row.insert(role, it.value());
    }
    // No refresh follows, so a list that is already loaded shows the entry only after its next
    // full fetch.
    m_Store->put(row);
    return int(id);
}

bool QmFolderFixture::change(int fileID, const QVariantMap& roles)
{
    CModelData row = m_Store->row(uint(fileID));
    if (row.isEmpty())
        return false;
    // The changes are made on a copy, so one unknown role name leaves the stored entry as it was,
    // even if earlier names were valid.
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        const int role = roleByName(it.key());
        if (role < 0)
            return false;
        row.insert(role, it.value());
    }
    m_Store->put(row);
    // Before the component is complete there is no model, and changing the store is enough.
    if (m_Model)
        m_Model->refresh(QVariantList {fileID});
    return true;
}

void QmFolderFixture::removeEntry(int fileID)
{
    // Removed from the store first, so that the full fetch that follows no longer finds the entry.
    m_Store->remove(uint(fileID));
    if (m_Model)
        m_Model->refresh();
}
