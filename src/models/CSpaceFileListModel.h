#pragma once

#include "models/CFileListModel.h"
#include "models/CSectionListModel.h"
#include "models/CSpaceListModel.h"

// The Space list screens' model: a first section of Spaces and a second of
// files and folders, so that a search shows matching Spaces and files in one
// list. It makes both children itself and offers QML the actions of both,
// each passed on to the child that owns it. The file section belongs to no
// folder: it holds rows only while a search text or filter is active.
class CSpaceFileListModel : public CSectionListModel
{
    Q_OBJECT
    Q_PROPERTY(uint unreadArchivedSpacesCount READ unreadArchivedSpacesCount NOTIFY unreadArchivedSpacesCountChanged)
    Q_PROPERTY(QUrl filePreviewUrl READ filePreviewUrl WRITE setFilePreviewUrl NOTIFY filePreviewUrlChanged)
    Q_PROPERTY(QUrl versionPreviewUrl READ versionPreviewUrl WRITE setVersionPreviewUrl NOTIFY versionPreviewUrlChanged)
    Q_PROPERTY(bool canEditCurrentSpace READ canEditCurrentSpace CONSTANT)
    Q_PROPERTY(QVariant currentSpaceIDRole READ currentSpaceIDRole WRITE setCurrentSpaceIDRole NOTIFY
                   currentSpaceModelDataChanged)
    Q_PROPERTY(QVariantMap currentSpaceModelData READ currentSpaceModelData NOTIFY currentSpaceModelDataChanged)

public:
    enum SectionIndex { SpaceIndex = 0, FileIndex = 1 };
    Q_ENUM(SectionIndex)
    enum SpaceFileFilter {
        NoFilter = 0,
        ConflictedFilesFilter = 1,
        MissingFilesFilter = 2,
        UnconfirmedOrDelayedUploadFilesFilter = 3,
        PublishedFilesFilter = 4,
        CommentedFilesFilter = 5
    };
    Q_ENUM(SpaceFileFilter)

    CSpaceFileListModel(CSpaceListModel::SpaceFilters spaceFilter, int sortSettingsID, QObject* parent = nullptr);

    CSpaceListModel* spaceListModel() const;
    CFileListModel* fileListModel() const;

    uint unreadArchivedSpacesCount() const;
    QUrl filePreviewUrl() const;
    void setFilePreviewUrl(const QUrl& url);
    QUrl versionPreviewUrl() const;
    void setVersionPreviewUrl(const QUrl& url);
    bool canEditCurrentSpace() const { return false; }
    QVariant currentSpaceIDRole() const { return m_CurrentSpaceIDRole; }
    void setCurrentSpaceIDRole(const QVariant& id);
    QVariantMap currentSpaceModelData() const { return getSpaceVariantByIDRole(m_CurrentSpaceIDRole); }

    SortType sortType() const override;

    Q_INVOKABLE CModelData getSpaceModelDataByIDRole(const QVariant& id) const;
    Q_INVOKABLE QVariantMap getSpaceVariantByIDRole(const QVariant& id) const;
    Q_INVOKABLE CModelData getFileModelDataByIDRole(const QVariant& id) const;
    Q_INVOKABLE QObject* createChildModel(SectionIndex sectionIndex, uint id);

    // The Space section's actions.
    Q_INVOKABLE void createSpace(const QString& path, const QString& name);
    Q_INVOKABLE void createSpaceFromExistingFolder(const QUrl& url);
    Q_INVOKABLE void activateOrRestore(const CModelData& item);
    Q_INVOKABLE void deactivate(const CModelData& item);
    Q_INVOKABLE void restore(const CModelData& item);
    Q_INVOKABLE void removeSpace(const CModelData& item);
    Q_INVOKABLE void emptyTrash(const CModelData& item);
    Q_INVOKABLE void updateLastViewTime(const CModelData& item);
    Q_INVOKABLE void fetchSizeInfo(int idx);
    Q_INVOKABLE void setSpaceOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser);
    Q_INVOKABLE void selectionDone(const CModelDataList& selection);
    Q_INVOKABLE void updateSpacePath(const CModelData& item, const QString& spacePath);
    Q_INVOKABLE void renameSpace(const CModelData& item, const QString& name);
    Q_INVOKABLE void setScanOnStartup(const CModelData& item, bool scanOnStartup);
    Q_INVOKABLE void chooseScanType(const CModelData& item);
    Q_INVOKABLE void chooseScanInterval(const CModelData& item);
    Q_INVOKABLE void chooseTrashExpiry(const CModelData& item);
    Q_INVOKABLE void chooseServerVersionCount(const CModelData& item);
    Q_INVOKABLE void informDepotOwner(const CModelData& item);
    Q_INVOKABLE void showSpaceError(uint spaceId);
    Q_INVOKABLE void markAsRead();
    Q_INVOKABLE static bool isActiveOrUnpurgingPhase(int p) { return CSpaceListModel::isActiveOrUnpurgingPhase(p); }
    Q_INVOKABLE static bool isActivePhase(int p) { return CSpaceListModel::isActivePhase(p); }
    Q_INVOKABLE static bool isLeavingOrDeletePhase(int p) { return CSpaceListModel::isLeavingOrDeletePhase(p); }
    Q_INVOKABLE bool isExistingFolder(const QString& pathAndName) const;

    // The file section's actions.
    Q_INVOKABLE void setFileOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser);
    Q_INVOKABLE void trashItem(const CModelData& item);
    Q_INVOKABLE void trashItems(const CModelDataList& selection);
    Q_INVOKABLE void restoreFromTrash(const CModelData& item);
    Q_INVOKABLE void deleteFinally(const CModelData& item);
    Q_INVOKABLE void trashedFilesSelectionDone(const CModelDataList& selection);
    Q_INVOKABLE void generatePreview(const CModelData& fileData, const CModelData& versionData);
    Q_INVOKABLE void publishVersion(uint vId);
    Q_INVOKABLE void publishVersion(uint vId, const QDateTime& expiryTime, const QString& password);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QDateTime& expiryTime, const QString& password);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QDateTime& expiryTime);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QString& password);
    Q_INVOKABLE void unpublishVersion(uint vId);
    Q_INVOKABLE void unpublishAllFileVersions(uint id);
    Q_INVOKABLE QString getPublishExpiryTimeString(const QDateTime& expiryTime = QDateTime()) const;
    Q_INVOKABLE qlonglong getPublishExpiryDaysFromNow(const QDateTime& expiryTime = QDateTime()) const;
    Q_INVOKABLE QDateTime addPublishExpiryDaysFromNow(qlonglong days = 0) const;
    Q_INVOKABLE void updateFolderInfo(uint id);
    Q_INVOKABLE int getExportTargets(const QVariant& fileNameVariant, const QVariant& versionGlobalIDVariant,
                                     const QVariant& sizeVariant);
    Q_INVOKABLE void importFiles(uint targetFolderID, const QList<QUrl>& nativeFilePaths, bool deleteSource = false);
    Q_INVOKABLE void importFiles(uint spaceID, const QString& path, const QList<QUrl>& nativeFilePaths,
                                 bool deleteSource = false);
    Q_INVOKABLE void importFile(uint spaceID, const QString& path, const QUrl& nativeFilePath,
                                bool deleteSource = false);
    Q_INVOKABLE void importFile(uint targetFolderID, const QUrl& nativeFilePath, bool deleteSource = false);
    Q_INVOKABLE void openFile(const CModelData& item);
    Q_INVOKABLE void openFileWithApplication(const CModelData& item);

signals:
    void unreadArchivedSpacesCountChanged(uint count);
    void filePreviewUrlChanged(QUrl url);
    void versionPreviewUrlChanged(QUrl url);
    void currentSpaceModelDataChanged();

private:
    QVariant m_CurrentSpaceIDRole;
};
