// The file list itself: construction, key, rows, refresh rules, ordering,
// child models and folder sizes.
#include "CFileListModel.h"

#include <algorithm>

#include <QPointer>
#include <QQmlEngine>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CGuiItemCache.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBFolderSizeRows.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CSpaceModelDataFetcher.h"
#include "models/CSpaceModelKey.h"
#include "sync/CFilePreviewData.h"

namespace {
QPointer<CDataListModel> s_VersionListModel;

CFileModelDataFetcher* makeFileFetcher()
{
    auto* fetcher = new CFileModelDataFetcher();
    QThread* thread = CModelDataFetcherController::instance()->fetcherThread();
    fetcher->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, fetcher, &QObject::deleteLater);
    return fetcher;
}

QHash<int, QByteArray> fileRoleNames(const QString& scope)
{
    CSpaceModelKey::registerType();
    qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
    return CDataListModel::makeRoleNames(CFileListModel::staticMetaObject, scope);
}

bool isFolderRow(const CModelData& row)
{
    return row.value(CFileListModel::Type).toInt() == CFileListModel::Folder;
}

CPath fullPath(const CModelData& row)
{
    CPath path(row.value(CFileListModel::FilePath).toString());
    path.append(row.value(CFileListModel::FileName).toString());
    return path;
}

// Folders nested deeper than this are a damaged tree, not a real one.
constexpr int kMaxFolderDepth = 256;
// The flag kinds of the visible entries outside the trash and in it, as the
// item cache lists a folder's entries.
constexpr int kVisibleOutsideTrash = 8;
constexpr int kVisibleInTrash = 20;

bool addFolderSize(const CDBFile& folder, qint64* bytes, int* files, int depth)
{
    if (depth > kMaxFolderDepth)
        return false;
    CGuiItemCache* cache = CGuiItemCache::instance();
    for (const CDBFile& entry : cache->getFilesInFolder(CSpacePathKey::fromFile(folder))) {
        if (entry.getFlags() & CDBFileFlag::Directory) {
            if (!addFolderSize(entry, bytes, files, depth + 1))
                return false;
            continue;
        }
        const CDBVersion version = cache->getCurrentVersionOfFile(entry);
        if (!version.isEmpty())
            *bytes += version.getSize();
        ++*files;
    }
    return true;
}

// The folder path that the entries directly inside a folder carry, as the
// listings of one folder match it.
QString childrenPath(quint32 spaceID, const QString& path, const QString& name, bool trashed)
{
    const CSpacePathKey key(spaceID, CPath(path), CPath(name), trashed);
    return CDBFileStatementHelper::folderText(key.getPath().toDirKey());
}

// One entry below a folder, as its size sum needs it.
struct SizedEntry
{
    QString name;
    quint32 id = 0;
    bool folder = false;
    bool hasVersionID = false;
    qint64 size = 0;
};

enum class SubtreeSum { Done, TooDeep, WalkInstead };

// The same sum from one statement over the folder's subtree, walked in
// memory folder by folder as addFolderSize walks the listings. A child
// folder whose path does not begin with the folder's (a damaged name) is
// left to the walk over the listings.
SubtreeSum sumSubtree(const CDBFile& folder, qint64* bytes, int* files)
{
    const quint32 spaceID = folder.getSpaceID();
    const bool trashed = (folder.getFlags() & CDBFileFlag::Trashed) != 0;
    const QString top = childrenPath(spaceID, folder.getPath(), folder.getName(), trashed);
    CDBQuery query = CDBFolderSizeRows::rows(spaceID, top,
                                             CDBFileFlag::getSqlValues(trashed ? kVisibleInTrash : kVisibleOutsideTrash));
    if (!query.isActive())
        return SubtreeSum::WalkInstead;
    QHash<QString, QVector<SizedEntry>> byFolder;
    while (query.next()) {
        SizedEntry entry;
        entry.id = query.value(0).toUInt();
        entry.name = query.value(2).toString();
        entry.folder = (query.value(3).toUInt() & CDBFileFlag::Directory) != 0;
        entry.hasVersionID = query.value(4).toUInt() != 0 || query.value(5).toUInt() != 0;
        entry.size = query.value(6).toLongLong();
        byFolder[query.value(1).toString()].append(entry);
    }
    QVector<QPair<QString, int>> pending;
    pending.append(qMakePair(top, 0));
    CGuiItemCache* cache = CGuiItemCache::instance();
    while (!pending.isEmpty()) {
        const QPair<QString, int> next = pending.takeLast();
        if (next.second > kMaxFolderDepth)
            return SubtreeSum::TooDeep;
        for (const SizedEntry& entry : byFolder.value(next.first)) {
            if (entry.folder) {
                const QString path = childrenPath(spaceID, next.first, entry.name, trashed);
                if (!path.startsWith(top))
                    return SubtreeSum::WalkInstead;
                pending.append(qMakePair(path, next.second + 1));
                continue;
            }
            if (entry.hasVersionID) {
                *bytes += entry.size;
            } else {
                // Without a version ID the current version is looked up.
                const CDBVersion version = cache->getCurrentVersionOfFile(cache->getFileByID(entry.id));
                if (!version.isEmpty())
                    *bytes += version.getSize();
            }
            ++*files;
        }
    }
    return SubtreeSum::Done;
}
} // namespace

CFileListModel::CFileListModel(uint fileID, const QString& name, const QString& path, const QString& spaceName,
                               CSpaceListModel::SpaceType spaceType, bool isTrash,
                               CSpaceListModel::SpaceFilters spaceFilters, int sortSettingsID, const QString& scope,
                               QObject* parent)
    : CDataListModel(scope, fileRoleNames(scope), makeFileFetcher(), AlphabeticalAsc, sortSettingsID, parent,
                     CSpaceModelKey(0, CPath(), isTrash, int(spaceFilters), 0, QString()).toVariant())
    , m_FileID(fileID)
    , m_Name(name)
    , m_Path(path)
    , m_SpaceName(spaceName)
    , m_SpaceType(spaceType)
{
    connectSignals();
}

CFileListModel::~CFileListModel()
{
    m_SpaceActionValidator.reset();
}

void CFileListModel::setVersionListModel(CDataListModel* model)
{
    s_VersionListModel = model;
}

void CFileListModel::connectSignals()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool ok = connect(hub, &CSwitchBoard::fileEntryChanged, this, &CFileListModel::onFileEntryChanged);
    ok &= bool(connect(hub, &CSwitchBoard::versionEntryChanged, this, &CFileListModel::onVersionEntryChanged));
    ok &= bool(connect(hub, &CSwitchBoard::fileVersionPublished, this, &CFileListModel::onFileVersionPublished));
    ok &= bool(connect(hub, &CSwitchBoard::fileVersionUnpublished, this, &CFileListModel::onFileVersionUnpublished));
    ok &= bool(connect(hub, &CSwitchBoard::doProgressChanged, this, &CFileListModel::onProgressChanged));
    ok &= bool(connect(hub, &CSwitchBoard::doUserModified, this, &CFileListModel::onUserModified));
    ok &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &CFileListModel::onSpaceModified));
    ok &= bool(connect(this, &CDataListModel::currentIndexModelDataChanged, this,
                       &CFileListModel::onCurrentIndexModelDataChanged));
    ok &= bool(connect(this, &QAbstractItemModel::dataChanged, this, &CFileListModel::currentFileModelDataChanged));
    KX_ASSERT_TEXT(ok, "connect_result");
    if (!s_VersionListModel) {
        KX_ASSERT_TEXT(false, "s_VersionListModel");
        return;
    }
    ok = connect(s_VersionListModel.data(), &CDataListModel::currentIndexModelDataChanged, this,
                 &CFileListModel::onVersionModelCurrentIndexModelDataChanged);
    KX_ASSERT_TEXT(ok, "connect_result");
}

// ---- Properties and key ------------------------------------------------------

void CFileListModel::setFilePreviewUrl(const QUrl& url)
{
    if (url == m_FilePreviewUrl)
        return;
    m_FilePreviewUrl = url;
    emit filePreviewUrlChanged(url);
}

void CFileListModel::setVersionPreviewUrl(const QUrl& url)
{
    if (url == m_VersionPreviewUrl)
        return;
    m_VersionPreviewUrl = url;
    emit versionPreviewUrlChanged(url);
}

bool CFileListModel::canEditCurrentSpace()
{
    if (!m_SpaceActionValidator)
        m_SpaceActionValidator = std::make_unique<CSpaceActionValidator>(spaceID());
    if (!m_SpaceActionValidator->hasSpace())
        return false;
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID(), 0, __FILE__, __LINE__);
    return space && (quint32(space->getLocalUserRights()) & CRightMap::eFileChange)
        && m_SpaceActionValidator->isSpaceActive();
}

void CFileListModel::setCurrentFileIDRole(const QVariant& id)
{
    if (id == m_CurrentFileIDRole)
        return;
    m_CurrentFileIDRole = id;
    emit currentFileModelDataChanged();
}

uint CFileListModel::spaceID() const
{
    return CSpaceModelKey::fromVariant(key()).spaceID();
}

QString CFileListModel::pathAndName() const
{
    bool ok = false;
    const CSpaceModelKey k = CSpaceModelKey::fromVariant(key(), &ok);
    KX_ASSERT_TEXT(ok, "key().isValid() && key().canConvert<CSpaceModelKey>()");
    return ok ? k.path().toString() : QString();
}

bool CFileListModel::isTrash() const
{
    bool ok = false;
    const CSpaceModelKey k = CSpaceModelKey::fromVariant(key(), &ok);
    KX_ASSERT_TEXT(ok, "key().isValid() && key().canConvert<CSpaceModelKey>()");
    return ok && k.isTrash();
}

CSpaceListModel::SpaceFilters CFileListModel::getSpaceFilters() const
{
    bool ok = false;
    const CSpaceModelKey k = CSpaceModelKey::fromVariant(key(), &ok);
    KX_ASSERT_TEXT(ok, "key().isValid() && key().canConvert<CSpaceModelKey>()");
    return CSpaceListModel::SpaceFilters(ok ? k.spaceFilters() : 0);
}

// ---- Rows ---------------------------------------------------------------------

QVariant CFileListModel::data(const QModelIndex& index, int role) const
{
    if (role < Qt::UserRole)
        return QVariant();
    if (!index.isValid() || index.row() < 0 || index.row() >= m_FilteredData.size()) {
        KX_ASSERT_TEXT(false, "index.isValid() && (index.row() >= 0) && (index.row() < m_FilteredData.size())");
        return QVariant();
    }
    return CDataListModel::data(index, role == Section ? int(Type) : role);
}

QString CFileListModel::folderSizeText(qint64 bytes)
{
    return CSpaceModelDataFetcher::sizeText(quint64(qMax<qint64>(0, bytes)));
}

void CFileListModel::applyFolderInfo(CModelData& row) const
{
    const auto found = m_FolderInfo.constFind(fullPath(row));
    if (found == m_FolderInfo.cend())
        return;
    row.insert(HasSizeInfo, true);
    row.insert(FolderSize, folderSizeText(found->first));
    row.insert(Files, found->second);
}

bool CFileListModel::onNewData(const CFetchResult& fetchResult)
{
    CFetchResult result = fetchResult;
    if (isResultForKey(fetchResult) && !m_FolderInfo.isEmpty()) {
        if (fetchResult.fetchType() == CFetchInfo::FullFetch) {
            CModelDataList rows = fetchResult.modelDataList();
            for (CModelData& row : rows)
                applyFolderInfo(row);
            result.setModelDataList(rows);
        } else {
            QMap<QVariant, CModelData> rows = fetchResult.partialModelData();
            for (CModelData& row : rows)
                if (!row.isEmpty())
                    applyFolderInfo(row);
            result.setPartialModelData(rows);
        }
    }
    if (!CDataListModel::onNewData(result))
        return false;
    m_ProgressMapStale = true;
    m_ProgressMap.clear();
    return true;
}

void CFileListModel::rebuildProgressMap()
{
    m_ProgressMapStale = false;
    m_ProgressMap.clear();
    m_ProgressMap.reserve(m_FilteredData.size());
    for (const CModelData& row : qAsConst(m_FilteredData))
        if (row.value(Type).toInt() == File)
            m_ProgressMap.insert(row.value(RecentVersionResourceID).toByteArray(), row.value(FileID));
}

void CFileListModel::onStartSearch()
{
    CSpaceModelKey k = CSpaceModelKey::fromVariant(key());
    const QString oldText = k.searchText();
    const int oldFilter = k.searchFilter();
    k.setSearch(m_SearchString, m_SearchFilter);
    if (k.namesFolder() || k.hasSearch()) {
        if (k.searchText() != oldText || k.searchFilter() != oldFilter)
            refresh(k.toVariant());
        return;
    }
    const int filters = int(getSpaceFilters());
    setKey(CSpaceModelKey(0, CPath(), filters & CSpaceListModel::HasTrashedPaths, filters, 0, QString()).toVariant());
    clear();
}

// ---- Refresh rules ------------------------------------------------------------

bool CFileListModel::shows(uint fileID) const
{
    return !getModelDataByIDRole(CFileListModel::idOf(fileID)).isEmpty();
}

void CFileListModel::refreshRow(uint fileID)
{
    refreshThrottled(QVariantList {CFileListModel::idOf(fileID)});
}

void CFileListModel::onFileEntryChanged(const CDBFile& fileEntry)
{
    if (shows(fileEntry.getID())) {
        refreshRow(fileEntry.getID());
        return;
    }
    bool ok = false;
    const CSpaceModelKey k = CSpaceModelKey::fromVariant(key(), &ok);
    const CSpacePathKey entryFolder(fileEntry.getSpaceID(), CPath(fileEntry.getPath()),
                                    fileEntry.getFlags() & CDBFileFlag::Trashed);
    if (ok && k.pathKey() == entryFolder)
        refreshThrottled();
}

void CFileListModel::onVersionEntryChanged(const CDBVersion& versionEntry)
{
    if (shows(versionEntry.getFileID()))
        refreshRow(versionEntry.getFileID());
}

void CFileListModel::onFileVersionPublished(uint spaceID, uint fileID, uint versionID,
                                            const CPublishNameMeta& publishMeta)
{
    Q_UNUSED(spaceID)
    Q_UNUSED(versionID)
    Q_UNUSED(publishMeta)
    if (shows(fileID))
        refreshRow(fileID);
}

void CFileListModel::onFileVersionUnpublished(uint spaceID, uint fileID, uint versionID)
{
    Q_UNUSED(spaceID)
    Q_UNUSED(versionID)
    if (shows(fileID))
        refreshRow(fileID);
}

void CFileListModel::onProgressChanged(const QByteArray& resourceID)
{
    if (m_ProgressMapStale)
        rebuildProgressMap();
    const QList<QVariant> ids = m_ProgressMap.values(resourceID);
    if (!ids.isEmpty())
        refreshThrottled(QVariantList(ids));
}

void CFileListModel::onUserModified(uint userSpaceID, uint userID)
{
    Q_UNUSED(userID)
    onSpaceModified(userSpaceID);
}

void CFileListModel::onSpaceModified(uint spaceID)
{
    if (!key().isValid() || spaceID != this->spaceID())
        return;
    refreshThrottled();
    emit permissionChanged();
}

// ---- Ordering -------------------------------------------------------------------

int CFileListModel::sortRole() const
{
    switch (m_SortType) {
    case AlphabeticalAsc:
    case AlphabeticalDesc:
        return FileName;
    case NumericalAsc:
    case NumericalDesc:
        return SortTime;
    default:
        return Invalid;
    }
}

bool CFileListModel::sortsAsText(const QString& roleName) const
{
    return roleName == QLatin1String("SpaceName") || roleName == QLatin1String("CreatorDisplayName")
        || roleName == QLatin1String("FilePath") || roleName == QLatin1String("FileName")
        || roleName == QLatin1String("RecentVersionCreatorDisplayName");
}

bool CFileListModel::sortsAsText(int role) const
{
    return role == SpaceName || role == CreatorDisplayName || role == FilePath || role == FileName
        || role == RecentVersionCreatorDisplayName;
}

bool CFileListModel::rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const
{
    const bool folderA = isFolderRow(a);
    if (folderA != isFolderRow(b))
        return folderA;
    return CDataListModel::rowPrecedes(a, b, sortRole, descending);
}

bool CFileListModel::isSameRow(const CModelData& a, const CModelData& b, int sortRole) const
{
    return isFolderRow(a) == isFolderRow(b) && CDataListModel::isSameRow(a, b, sortRole);
}

void CFileListModel::dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const
{
    const auto folderCount =
        std::count_if(data.cbegin(), data.cend(), [](const auto& pair) { return isFolderRow(pair.first); });
    // Only folders or only files: one part, sorted where it is.
    if (folderCount == 0 || folderCount == data.size()) {
        CDataListModel::dataSort(data, sortRole, order);
        return;
    }
    QList<QPair<CModelData, int>> folders;
    QList<QPair<CModelData, int>> files;
    folders.reserve(int(folderCount));
    files.reserve(data.size() - int(folderCount));
    for (const auto& pair : qAsConst(data))
        (isFolderRow(pair.first) ? folders : files).append(pair);
    CDataListModel::dataSort(folders, sortRole, order);
    CDataListModel::dataSort(files, sortRole, order);
    data = folders + files;
}

void CFileListModel::dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const
{
    // The base turns the rows into pairs and sorts them with the split sort.
    CDataListModel::dataSort(data, sortRole, order);
}

// ---- Child models -----------------------------------------------------------------

CFileListModel* CFileListModel::createChildModel(uint spaceID, uint fileID, const QString& path, const QString& name)
{
    if (!spaceID || !fileID || path.isEmpty() || name.isEmpty()) {
        KX_ASSERT_TEXT(spaceID, "spaceID");
        KX_ASSERT_TEXT(!spaceID || fileID, "fileID");
        KX_ASSERT_TEXT(!spaceID || !fileID || !path.isEmpty(), "!path.isEmpty()");
        KX_ASSERT_TEXT(!spaceID || !fileID || path.isEmpty() || !name.isEmpty(), "!name.isEmpty()");
        return nullptr;
    }
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space) {
        KX_ASSERT_TEXT(false, "space");
        return nullptr;
    }
    const auto type = CSpaceListModel::SpaceType(CFileModelDataFetcher::spaceTypeOf(*space));
    CPath folder(path);
    folder.append(CPath(name));
    auto* child = new CFileListModel(fileID, name, folder.toString(), m_SpaceName, type, isTrash(),
                                     getSpaceFilters(), m_SortSettingsID, QStringLiteral("file"));
    child->refresh(
        CSpaceModelKey(spaceID, folder, isTrash(), int(getSpaceFilters()), 0, QString()).toVariant());
    QQmlEngine::setObjectOwnership(child, QQmlEngine::JavaScriptOwnership);
    return child;
}

CFileListModel* CFileListModel::createChildModel(uint id)
{
    const CModelData file = getModelDataByIDRole(CFileListModel::idOf(id));
    const struct
    {
        int role;
        const char* assertText;
    } needed[] = {{SpaceID, "file.contains(CFileListModel::SpaceID)"},
                  {SpaceName, "file.contains(CFileListModel::SpaceName)"},
                  {FilePath, "file.contains(CFileListModel::FilePath)"},
                  {FileName, "file.contains(CFileListModel::FileName)"}};
    for (const auto& need : needed) {
        if (!file.contains(need.role)) {
            KX_ASSERT_TEXT(false, need.assertText);
            return nullptr;
        }
    }
    const QString spaceName = file.value(SpaceName).toString();
    if (spaceName != m_SpaceName) {
        m_SpaceName = spaceName;
        emit spaceNameChanged();
    }
    return createChildModel(file.value(SpaceID).toUInt(), id, file.value(FilePath).toString(),
                            file.value(FileName).toString());
}

// ---- Folder sizes -------------------------------------------------------------------

void CFileListModel::updateFolderInfo(uint id)
{
    const CModelCallback<CFileListModel> back(this);
    execAsync(this, [back, id] {
        const CDBFile folder = CGuiItemCache::instance()->getFileByID(id);
        if (folder.isEmpty() || !(folder.getFlags() & CDBFileFlag::Directory))
            return;
        qint64 bytes = 0;
        int files = 0;
        if (!sumFolder(folder, &bytes, &files))
            return;
        CPath path(folder.getPath());
        path.append(folder.getName());
        back.post([path, bytes, files, id](CFileListModel* self) { self->storeFolderInfo(path, bytes, files, id); });
    });
}

bool CFileListModel::sumFolder(const CDBFile& folder, qint64* bytes, int* files)
{
    qint64 subtreeBytes = 0;
    int subtreeFiles = 0;
    switch (sumSubtree(folder, &subtreeBytes, &subtreeFiles)) {
    case SubtreeSum::Done:
        *bytes += subtreeBytes;
        *files += subtreeFiles;
        return true;
    case SubtreeSum::TooDeep:
        return false;
    case SubtreeSum::WalkInstead:
        break;
    }
    return addFolderSize(folder, bytes, files, 0);
}

void CFileListModel::storeFolderInfo(const CPath& folder, qint64 bytes, int files, uint fileID)
{
    m_FolderInfo.insert(folder, qMakePair(bytes, files));
    // The row of the folder now, wherever a refresh put it meanwhile.
    const QModelIndex index = getIndexByIDRole(CFileListModel::idOf(fileID));
    if (!index.isValid())
        return;
    storeValue(index, true, HasSizeInfo);
    storeValue(index, files, Files);
    storeValue(index, folderSizeText(bytes), FolderSize);
}

void CFileListModel::renameDone(const CPath& oldPath, const QString& newName, uint fileID)
{
    const auto found = m_FolderInfo.find(oldPath);
    if (found != m_FolderInfo.end()) {
        const QPair<qint64, int> info = found.value();
        m_FolderInfo.erase(found);
        CPath newPath = oldPath;
        newPath.setName(newName);
        m_FolderInfo.insert(newPath, info);
    }
    // The row of the entry now, not the one asked about before the answer.
    const QModelIndex index = getIndexByIDRole(CFileListModel::idOf(fileID));
    if (index.isValid())
        storeValue(index, newName, FileName);
}

void CFileListModel::setPreview(bool versionPreview, CFilePreviewData* data)
{
    std::unique_ptr<CFilePreviewData>& kept = versionPreview ? m_VersionPreviewData : m_FilePreviewData;
    kept.reset(data);
    const QUrl url = data ? data->getUrl() : QUrl();
    if (versionPreview)
        setVersionPreviewUrl(url);
    else
        setFilePreviewUrl(url);
}
