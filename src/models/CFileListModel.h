#pragma once

#include <memory>

#include <QHash>
#include <QMultiMap>
#include <QPair>
#include <QUrl>

#include "CPath.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "db/CPublishMeta.h"
#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"
#include "models/CSpaceListModel.h"

class CFileImporter;
class CFilePreviewData;
class CGenerateEvent;
class CSpaceActionValidator;
class CSpaceModelKey;

// The files and sub-folders of one folder of a Space, or the entries of the
// Spaces its filters select that match a search, as the screens show them.
// Folders always come before files. Rows are refreshed one by one when the
// kernel reports a change of a shown entry, and fetched again (throttled)
// when an entry appears in the listed folder. Folder sizes are computed on
// request and kept for the model's lifetime. The user actions on rows
// (trash, restore, final deletion, publishing, new folders, renaming,
// moving, copying, importing, opening, previews, offline availability and
// conflicts) run their kernel work on the model worker thread.
class CFileListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY spaceNameChanged)
    Q_PROPERTY(CSpaceListModel::SpaceType spaceType READ spaceType NOTIFY spaceTypeChanged)
    Q_PROPERTY(QUrl filePreviewUrl READ filePreviewUrl WRITE setFilePreviewUrl NOTIFY filePreviewUrlChanged)
    Q_PROPERTY(QUrl versionPreviewUrl READ versionPreviewUrl WRITE setVersionPreviewUrl NOTIFY versionPreviewUrlChanged)
    Q_PROPERTY(bool canEditCurrentSpace READ canEditCurrentSpace NOTIFY permissionChanged)
    Q_PROPERTY(QVariant currentFileIDRole READ currentFileIDRole WRITE setCurrentFileIDRole NOTIFY
                   currentFileModelDataChanged)
    Q_PROPERTY(QVariantMap currentFileModelData READ currentFileModelData NOTIFY currentFileModelDataChanged)

public:
    // The value of the role Type.
    enum EntryType { File = 0, Folder = 1 };
    Q_ENUM(EntryType)
    enum Role {
        FileID = Qt::UserRole + 3,
        GlobalID = Qt::UserRole + 4,
        SpaceID = Qt::UserRole + 5,
        SpaceSupportsKXPv3 = Qt::UserRole + 6,
        SpaceType = Qt::UserRole + 7,
        SpaceName = Qt::UserRole + 8,
        CreatorID = Qt::UserRole + 9,
        CreatorDisplayName = Qt::UserRole + 10,
        CreateTime = Qt::UserRole + 11,
        CreateDisplayTime = Qt::UserRole + 12,
        FileSystemPathAndName = Qt::UserRole + 13,
        FilePath = Qt::UserRole + 14,
        FileName = Qt::UserRole + 15,
        Directory = Qt::UserRole + 16,
        HasSizeInfo = Qt::UserRole + 17,
        Files = Qt::UserRole + 18,
        FolderSize = Qt::UserRole + 19,
        OfflineAvailable = Qt::UserRole + 20,
        CurrentVersionID = Qt::UserRole + 21,
        CurrentVersionIDInFS = Qt::UserRole + 22,
        VersionCount = Qt::UserRole + 23,
        Commented = Qt::UserRole + 24,
        Published = Qt::UserRole + 25,
        PublishedVersionCount = Qt::UserRole + 26,
        HasVersionConflict = Qt::UserRole + 27,
        HasNameConflict = Qt::UserRole + 28,
        IsVirtual = Qt::UserRole + 29,
        HasInvalidPathName = Qt::UserRole + 30,
        Type = Qt::UserRole + 31,
        SubTitle = Qt::UserRole + 32,
        IconUrl = Qt::UserRole + 33,
        Thumb = Qt::UserRole + 34,
        SpacePhase = Qt::UserRole + 35,
        SpaceRootMissing = Qt::UserRole + 36,
        Uploading = Qt::UserRole + 37,
        IsTrashed = Qt::UserRole + 38,
        RecentVersionID = Qt::UserRole + 39,
        RecentVersionCreatorID = Qt::UserRole + 40,
        RecentVersionCreatorDisplayName = Qt::UserRole + 41,
        RecentVersionCreateTime = Qt::UserRole + 42,
        RecentVersionCreateDisplayTime = Qt::UserRole + 43,
        RecentVersionSize = Qt::UserRole + 44,
        RecentVersionDisplaySize = Qt::UserRole + 45,
        RecentVersionNumber = Qt::UserRole + 46,
        RecentVersionCommented = Qt::UserRole + 47,
        RecentVersionPublished = Qt::UserRole + 48,
        RecentVersionPublishURL = Qt::UserRole + 49,
        RecentVersionPublishExpiryTime = Qt::UserRole + 50,
        RecentVersionPublishPasswordSet = Qt::UserRole + 51,
        RecentVersionOfflineAvailable = Qt::UserRole + 52,
        RecentVersionArchived = Qt::UserRole + 53,
        RecentVersionOfflineArchived = Qt::UserRole + 54,
        RecentVersionGlobalID = Qt::UserRole + 55,
        RecentVersionResourceID = Qt::UserRole + 56,
        RecentVersionProgress = Qt::UserRole + 57,
        CanEdit = Qt::UserRole + 58,
        CanPublishVersion = Qt::UserRole + 59,
        CanRestoreFromTrash = Qt::UserRole + 60,
        CanDeleteFinally = Qt::UserRole + 61,
        SortTime = Qt::UserRole + 62
    };
    Q_ENUM(Role)

    // Answer IDs of the file list's questions.
    enum Choice {
        ChoiceRestoreFromTrash = 1,
        ChoiceRestoreFromTrashConfirmed = 2,
        ChoiceDeleteFinally = 3,
        ChoiceDeleteFinallyConfirmed = 4,
        ChoiceOfflineAvailable = 5,
        ChoiceNonOfflineAvailable = 6,
        ChoiceTrashConfirmed = 7
    };
    Q_ENUM(Choice)

    // Checks of a new folder's name and of a new name.
    static constexpr uint kNewFolderChecks = 67;
    static constexpr uint kRenameChecks = 87;

    CFileListModel(uint fileID, const QString& name, const QString& path, const QString& spaceName,
                   CSpaceListModel::SpaceType spaceType, bool isTrash, CSpaceListModel::SpaceFilters spaceFilters,
                   int sortSettingsID, const QString& scope, QObject* parent = nullptr);
    ~CFileListModel() override;

    QString name() const { return m_Name; }
    QString path() const { return m_Path; }
    QString spaceName() const { return m_SpaceName; }
    CSpaceListModel::SpaceType spaceType() const { return m_SpaceType; }
    QUrl filePreviewUrl() const { return m_FilePreviewUrl; }
    void setFilePreviewUrl(const QUrl& url);
    QUrl versionPreviewUrl() const { return m_VersionPreviewUrl; }
    void setVersionPreviewUrl(const QUrl& url);
    bool canEditCurrentSpace();
    QVariant currentFileIDRole() const { return m_CurrentFileIDRole; }
    void setCurrentFileIDRole(const QVariant& id);
    QVariantMap currentFileModelData() const { return getVariantByIDRole(m_CurrentFileIDRole); }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    Q_INVOKABLE CModelData getFileModelDataByIDRole(const QVariant& id) const { return getModelDataByIDRole(id); }
    Q_INVOKABLE CFileListModel* createChildModel(uint id);
    Q_INVOKABLE CFileListModel* createChildModel(uint spaceID, uint fileID, const QString& path, const QString& name);
    Q_INVOKABLE uint spaceID() const;
    Q_INVOKABLE QString pathAndName() const;
    Q_INVOKABLE uint fileID() const { return m_FileID; }
    Q_INVOKABLE bool isTrash() const;
    Q_INVOKABLE CSpaceListModel::SpaceFilters getSpaceFilters() const;
    Q_INVOKABLE void updateFolderInfo(uint id);

    // Trash, restore, final deletion.
    Q_INVOKABLE void trashItem(const CModelData& item);
    Q_INVOKABLE void trashItems(const CModelDataList& selection);
    Q_INVOKABLE void restoreFromTrash(const CModelData& item);
    Q_INVOKABLE void deleteFinally(const CModelData& item);
    Q_INVOKABLE void trashedFilesSelectionDone(const CModelDataList& selection);

    // Publishing.
    Q_INVOKABLE static QString getPublishExpiryTimeString(const QDateTime& expiryTime = QDateTime());
    Q_INVOKABLE static qlonglong getPublishExpiryDaysFromNow(const QDateTime& expiryTime = QDateTime());
    Q_INVOKABLE static QDateTime addPublishExpiryDaysFromNow(qlonglong days = 0);
    Q_INVOKABLE void publishVersion(uint vId);
    Q_INVOKABLE void publishVersion(uint vId, const QDateTime& expiryTime, const QString& password);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QDateTime& expiryTime, const QString& password);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QDateTime& expiryTime);
    Q_INVOKABLE void changePublishMetaData(uint vId, const QString& password);
    Q_INVOKABLE void unpublishVersion(uint vId);
    Q_INVOKABLE void unpublishAllFileVersions(uint id);

    // New folders, moving, copying, importing.
    Q_INVOKABLE void createFolder(const QString& text);
    Q_INVOKABLE void move(const QVariantList& fileIDVariants);
    Q_INVOKABLE void copy(const QVariantList& fileIDVariants);
    Q_INVOKABLE void importFiles(uint spaceID, const QString& path, const QList<QUrl>& nativeFilePaths,
                                 bool deleteSource = false);
    Q_INVOKABLE void importFiles(uint targetFolderID, const QList<QUrl>& nativeFilePaths, bool deleteSource = false);
    Q_INVOKABLE void importFiles(const QList<QUrl>& nativeFilePaths, bool deleteSource = false);
    Q_INVOKABLE void importFile(uint spaceID, const QString& path, const QUrl& nativeFilePath,
                                bool deleteSource = false);
    Q_INVOKABLE void importFile(uint targetFolderID, const QUrl& nativeFilePath, bool deleteSource = false);
    Q_INVOKABLE void importFile(const QUrl& nativeFilePath, bool deleteSource = false);

    // Opening, previews, offline availability, conflicts.
    Q_INVOKABLE void openFile(const CModelData& item);
    Q_INVOKABLE void openFileWithApplication(const CModelData& item);
    Q_INVOKABLE void generatePreview(const CModelData& fileData, const CModelData& versionData);
    Q_INVOKABLE void setFileOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser);
    Q_INVOKABLE void resolveConflict(uint currentVersionID);
    Q_INVOKABLE int getExportTargets(const QVariant& fileNameVariant, const QVariant& versionGlobalIDVariant,
                                     const QVariant& sizeVariant);

    // Adds the current versions' sizes and the number of files below a
    // folder entry (folders not counted); false when the tree is too deep.
    static bool sumFolder(const CDBFile& folder, qint64* bytes, int* files);
    // A file ID as the rows' identity.
    static QVariant idOf(uint fileID) { return QVariant::fromValue(fileID); }
    // Size text of a byte count, as rows show folder sizes.
    static QString folderSizeText(qint64 bytes);

public slots:
    bool onNewData(const CFetchResult& fetchResult) override;
    void onStartSearch() override;
    void onFileEntryChanged(const CDBFile& fileEntry);
    void onVersionEntryChanged(const CDBVersion& versionEntry);
    void onFileVersionPublished(uint spaceID, uint fileID, uint versionID, const CPublishNameMeta& publishMeta);
    void onFileVersionUnpublished(uint spaceID, uint fileID, uint versionID);
    void onProgressChanged(const QByteArray& resourceID);
    void onUserModified(uint userSpaceID, uint userID);
    void onSpaceModified(uint spaceID);
    void onCurrentIndexModelDataChanged(const CModelData& currentIndexModelData);
    void onVersionModelCurrentIndexModelDataChanged(const CModelData& currentIndexModelData);
    void onTrashConfirmationDone(CChoiceResponse response);
    void onRestoreFromTrashConfirmationDone(CChoiceResponse response);
    void onDeleteFinallyConfirmationDone(CChoiceResponse response);
    void onTrashedFilesSelectionChoiceDone(CChoiceResponse response);
    void onChangeOfflineAvailableConfirmationDone(CChoiceResponse response);

signals:
    void nameChanged();
    void pathChanged();
    void spaceNameChanged();
    void spaceTypeChanged();
    void filePreviewUrlChanged(QUrl url);
    void versionPreviewUrlChanged(QUrl url);
    void permissionChanged();
    void currentFileModelDataChanged();

public:
    using CDataListModel::dataSort;
    // Folders first, then files; each part sorted by the base.
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;

    // The program-wide version list, whose current row retries a version
    // preview; models made before it exist go without.
    static void setVersionListModel(CDataListModel* model);

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const override;
    bool isSameRow(const CModelData& a, const CModelData& b, int sortRole) const override;
    bool reusesFetchOrder() const override { return false; }

private:
    void connectSignals();
    bool shows(uint fileID) const;
    void refreshRow(uint fileID);
    void applyFolderInfo(CModelData& row) const;
    void rebuildProgressMap();
    void storeFolderInfo(const CPath& folder, qint64 bytes, int files, uint fileID);
    void renameDone(const CPath& oldPath, const QString& newName, uint fileID);

    // Questions and kernel work of the actions.
    CChoiceRequest makeChoice(const QString& title, const QVariant& userData, const char* member) const;
    static bool acceptsAnswer(const CChoiceResponse& response, std::initializer_list<int> expected,
                              const char* assertText);
    static bool selectionOf(const CChoiceResponse& response, CModelDataList* selection);
    void askRestore(const CModelDataList& rows);
    void askDeleteFinally(const CModelDataList& rows);
    enum class RowAction { Trash, Restore, DeleteFinally };
    void generateForRows(const CModelDataList& rows, RowAction action);
    void generate(std::function<void(CGenerateEvent&)> work);
    void startImporter(std::function<void(CFileImporter&)> setUp);
    void open(const CModelData& item, bool withChoice);
    void switchOfflineAvailable(uint fileID, bool on);
    void setPreview(bool versionPreview, CFilePreviewData* data);
    static void showInvalidName(bool directory, int resultCode);

    uint m_FileID = 0;
    QString m_Name;
    QString m_Path;
    QString m_SpaceName;
    CSpaceListModel::SpaceType m_SpaceType = CSpaceListModel::ActiveSpace;
    uint m_PendingFilePreviewVersionID = 0;
    uint m_PendingVersionPreviewVersionID = 0;
    QUrl m_FilePreviewUrl;
    QUrl m_VersionPreviewUrl;
    std::unique_ptr<CFilePreviewData> m_FilePreviewData;
    std::unique_ptr<CFilePreviewData> m_VersionPreviewData;
    // Rows by the resource of their recent version; built on the first
    // progress notice after new data, as most listings never see one.
    QMultiHash<QByteArray, QVariant> m_ProgressMap;
    bool m_ProgressMapStale = false;
    QHash<CPath, QPair<qint64, int>> m_FolderInfo;
    std::unique_ptr<CSpaceActionValidator> m_SpaceActionValidator;
    QVariant m_CurrentFileIDRole;
};
