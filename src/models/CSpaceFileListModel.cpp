#include "CSpaceFileListModel.h"

#include <QQmlEngine>

#include "CAssertText.h"
#include "CGlobal.h"

namespace {
QList<CDataListModel*> makeSections(CSpaceListModel::SpaceFilters filters, int sortSettingsID)
{
    const bool trash = filters.testFlag(CSpaceListModel::HasTrashedPaths);
    return {new CSpaceListModel(filters, sortSettingsID, QStringLiteral("space")),
            new CFileListModel(0, QString(), QString(), QString(), CSpaceListModel::ActiveSpace, trash, filters,
                               sortSettingsID, QStringLiteral("file"))};
}
} // namespace

CSpaceFileListModel::CSpaceFileListModel(CSpaceListModel::SpaceFilters spaceFilter, int sortSettingsID,
                                         QObject* parent)
    : CSectionListModel(makeSections(spaceFilter, sortSettingsID), parent)
{
    KX_ASSERT_TEXT(m_SectionModels.size() == 2, "m_SectionModels.size() == 2");
    KX_ASSERT_TEXT(spaceListModel(), "spaceListModel()");
    KX_ASSERT_TEXT(fileListModel(), "fileListModel()");
    CSpaceListModel* spaces = spaceListModel();
    CFileListModel* files = fileListModel();
    if (!spaces || !files)
        return;
    bool ok = connect(files, &CFileListModel::filePreviewUrlChanged, this, &CSpaceFileListModel::filePreviewUrlChanged);
    ok &= bool(connect(files, &CFileListModel::versionPreviewUrlChanged, this,
                       &CSpaceFileListModel::versionPreviewUrlChanged));
    ok &= bool(connect(spaces, &CSpaceListModel::unreadArchivedSpacesCountChanged, this,
                       &CSpaceFileListModel::unreadArchivedSpacesCountChanged));
    ok &= bool(connect(spaces, &QAbstractItemModel::dataChanged, this,
                       &CSpaceFileListModel::currentSpaceModelDataChanged));
    KX_ASSERT_TEXT(ok, "connect_result");
}

CSpaceListModel* CSpaceFileListModel::spaceListModel() const
{
    return m_SectionModels.size() > SpaceIndex ? qobject_cast<CSpaceListModel*>(m_SectionModels.at(SpaceIndex))
                                               : nullptr;
}

CFileListModel* CSpaceFileListModel::fileListModel() const
{
    return m_SectionModels.size() > FileIndex ? qobject_cast<CFileListModel*>(m_SectionModels.at(FileIndex))
                                              : nullptr;
}

uint CSpaceFileListModel::unreadArchivedSpacesCount() const
{
    return spaceListModel()->unreadArchivedSpacesCount();
}

QUrl CSpaceFileListModel::filePreviewUrl() const
{
    return fileListModel()->filePreviewUrl();
}

void CSpaceFileListModel::setFilePreviewUrl(const QUrl& url)
{
    fileListModel()->setFilePreviewUrl(url);
}

QUrl CSpaceFileListModel::versionPreviewUrl() const
{
    return fileListModel()->versionPreviewUrl();
}

void CSpaceFileListModel::setVersionPreviewUrl(const QUrl& url)
{
    fileListModel()->setVersionPreviewUrl(url);
}

void CSpaceFileListModel::setCurrentSpaceIDRole(const QVariant& id)
{
    if (id == m_CurrentSpaceIDRole)
        return;
    m_CurrentSpaceIDRole = id;
    emit currentSpaceModelDataChanged();
}

CAbstractListModel::SortType CSpaceFileListModel::sortType() const
{
    return fileListModel()->sortType();
}

CModelData CSpaceFileListModel::getSpaceModelDataByIDRole(const QVariant& id) const
{
    return getModelDataByIDRole(SpaceIndex, id);
}

QVariantMap CSpaceFileListModel::getSpaceVariantByIDRole(const QVariant& id) const
{
    return getVariantByIDRole(SpaceIndex, id);
}

CModelData CSpaceFileListModel::getFileModelDataByIDRole(const QVariant& id) const
{
    return getModelDataByIDRole(FileIndex, id);
}

QObject* CSpaceFileListModel::createChildModel(SectionIndex sectionIndex, uint id)
{
    QObject* child = nullptr;
    if (sectionIndex == SpaceIndex)
        child = spaceListModel()->createChildModel(id);
    else if (sectionIndex == FileIndex)
        child = fileListModel()->createChildModel(id);
    if (child)
        QQmlEngine::setObjectOwnership(child, QQmlEngine::JavaScriptOwnership);
    return child;
}

// ---- The Space section's actions

void CSpaceFileListModel::createSpace(const QString& path, const QString& name)
{
    spaceListModel()->createSpace(path, name);
}

void CSpaceFileListModel::createSpaceFromExistingFolder(const QUrl& url)
{
    spaceListModel()->createSpaceFromExistingFolder(url);
}

void CSpaceFileListModel::activateOrRestore(const CModelData& item)
{
    spaceListModel()->activateOrRestore(item);
}

void CSpaceFileListModel::deactivate(const CModelData& item)
{
    spaceListModel()->deactivate(item);
}

void CSpaceFileListModel::restore(const CModelData& item)
{
    spaceListModel()->restore(item);
}

void CSpaceFileListModel::removeSpace(const CModelData& item)
{
    spaceListModel()->removeSpace(item);
}

void CSpaceFileListModel::emptyTrash(const CModelData& item)
{
    spaceListModel()->emptyTrash(item);
}

void CSpaceFileListModel::updateLastViewTime(const CModelData& item)
{
    spaceListModel()->updateLastViewTime(item);
}

void CSpaceFileListModel::fetchSizeInfo(int idx)
{
    // Rows of the first section have the same numbers in both models.
    spaceListModel()->fetchSizeInfo(idx);
}

void CSpaceFileListModel::setSpaceOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
{
    spaceListModel()->setSpaceOfflineAvailable(item, offlineAvailable, askUser);
}

void CSpaceFileListModel::selectionDone(const CModelDataList& selection)
{
    spaceListModel()->selectionDone(rowsOfSection(SpaceIndex, selection));
}

void CSpaceFileListModel::updateSpacePath(const CModelData& item, const QString& spacePath)
{
    spaceListModel()->updateSpacePath(item, spacePath);
}

void CSpaceFileListModel::renameSpace(const CModelData& item, const QString& name)
{
    spaceListModel()->renameSpace(item, name);
}

void CSpaceFileListModel::setScanOnStartup(const CModelData& item, bool scanOnStartup)
{
    spaceListModel()->setScanOnStartup(item, scanOnStartup);
}

void CSpaceFileListModel::chooseScanType(const CModelData& item)
{
    spaceListModel()->chooseScanType(item);
}

void CSpaceFileListModel::chooseScanInterval(const CModelData& item)
{
    spaceListModel()->chooseScanInterval(item);
}

void CSpaceFileListModel::chooseTrashExpiry(const CModelData& item)
{
    spaceListModel()->chooseTrashExpiry(item);
}

void CSpaceFileListModel::chooseServerVersionCount(const CModelData& item)
{
    spaceListModel()->chooseServerVersionCount(item);
}

void CSpaceFileListModel::informDepotOwner(const CModelData& item)
{
    spaceListModel()->informDepotOwner(item);
}

void CSpaceFileListModel::showSpaceError(uint spaceId)
{
    spaceListModel()->showSpaceError(spaceId);
}

void CSpaceFileListModel::markAsRead()
{
    spaceListModel()->markAsRead();
}

bool CSpaceFileListModel::isExistingFolder(const QString& pathAndName) const
{
    return spaceListModel()->isExistingFolder(pathAndName);
}

// ---- The file section's actions

void CSpaceFileListModel::setFileOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
{
    fileListModel()->setFileOfflineAvailable(item, offlineAvailable, askUser);
}

void CSpaceFileListModel::trashItem(const CModelData& item)
{
    fileListModel()->trashItem(item);
}

void CSpaceFileListModel::trashItems(const CModelDataList& selection)
{
    fileListModel()->trashItems(selection);
}

void CSpaceFileListModel::restoreFromTrash(const CModelData& item)
{
    fileListModel()->restoreFromTrash(item);
}

void CSpaceFileListModel::deleteFinally(const CModelData& item)
{
    fileListModel()->deleteFinally(item);
}

void CSpaceFileListModel::trashedFilesSelectionDone(const CModelDataList& selection)
{
    fileListModel()->trashedFilesSelectionDone(rowsOfSection(FileIndex, selection));
}

void CSpaceFileListModel::generatePreview(const CModelData& fileData, const CModelData& versionData)
{
    fileListModel()->generatePreview(fileData, versionData);
}

void CSpaceFileListModel::publishVersion(uint vId)
{
    fileListModel()->publishVersion(vId);
}

void CSpaceFileListModel::publishVersion(uint vId, const QDateTime& expiryTime, const QString& password)
{
    fileListModel()->publishVersion(vId, expiryTime, password);
}

void CSpaceFileListModel::changePublishMetaData(uint vId, const QDateTime& expiryTime, const QString& password)
{
    fileListModel()->changePublishMetaData(vId, expiryTime, password);
}

void CSpaceFileListModel::changePublishMetaData(uint vId, const QDateTime& expiryTime)
{
    fileListModel()->changePublishMetaData(vId, expiryTime);
}

void CSpaceFileListModel::changePublishMetaData(uint vId, const QString& password)
{
    fileListModel()->changePublishMetaData(vId, password);
}

void CSpaceFileListModel::unpublishVersion(uint vId)
{
    fileListModel()->unpublishVersion(vId);
}

void CSpaceFileListModel::unpublishAllFileVersions(uint id)
{
    fileListModel()->unpublishAllFileVersions(id);
}

QString CSpaceFileListModel::getPublishExpiryTimeString(const QDateTime& expiryTime) const
{
    return CFileListModel::getPublishExpiryTimeString(expiryTime);
}

qlonglong CSpaceFileListModel::getPublishExpiryDaysFromNow(const QDateTime& expiryTime) const
{
    return CFileListModel::getPublishExpiryDaysFromNow(expiryTime);
}

QDateTime CSpaceFileListModel::addPublishExpiryDaysFromNow(qlonglong days) const
{
    return CFileListModel::addPublishExpiryDaysFromNow(days);
}

void CSpaceFileListModel::updateFolderInfo(uint id)
{
    fileListModel()->updateFolderInfo(id);
}

int CSpaceFileListModel::getExportTargets(const QVariant& fileNameVariant, const QVariant& versionGlobalIDVariant,
                                          const QVariant& sizeVariant)
{
    return fileListModel()->getExportTargets(fileNameVariant, versionGlobalIDVariant, sizeVariant);
}

void CSpaceFileListModel::importFiles(uint targetFolderID, const QList<QUrl>& nativeFilePaths, bool deleteSource)
{
    fileListModel()->importFiles(targetFolderID, nativeFilePaths, deleteSource);
}

void CSpaceFileListModel::importFiles(uint spaceID, const QString& path, const QList<QUrl>& nativeFilePaths,
                                      bool deleteSource)
{
    fileListModel()->importFiles(spaceID, path, nativeFilePaths, deleteSource);
}

void CSpaceFileListModel::importFile(uint spaceID, const QString& path, const QUrl& nativeFilePath, bool deleteSource)
{
    fileListModel()->importFile(spaceID, path, nativeFilePath, deleteSource);
}

void CSpaceFileListModel::importFile(uint targetFolderID, const QUrl& nativeFilePath, bool deleteSource)
{
    fileListModel()->importFile(targetFolderID, nativeFilePath, deleteSource);
}

void CSpaceFileListModel::openFile(const CModelData& item)
{
    fileListModel()->openFile(item);
}

void CSpaceFileListModel::openFileWithApplication(const CModelData& item)
{
    fileListModel()->openFileWithApplication(item);
}
