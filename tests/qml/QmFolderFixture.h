#pragma once

#include <memory>

#include <QMutex>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>

#include "models/CDataListModel.h"
#include "models/CModelDataFetcher.h"

// The entries of the folder fixtures: rows with every role of a folder list,
// shared by the fixture (which writes them) and the fetchers (which read them
// on the model worker thread).
class QmFolderStore
{
public:
    void put(const CModelData& row);
    bool remove(uint fileID);
    CModelData row(uint fileID) const;
    // The entries listed in a folder (its path within the Space, own name
    // included; "/" the root), in trash or not.
    CModelDataList folder(uint spaceID, const QString& path, bool trash) const;
    uint nextID();

private:
    mutable QMutex m_Mutex;
    QMap<uint, CModelData> m_Rows;
    uint m_NextID = 1;
};

// A folder's list as the folder screens see it: the role names, properties
// and invokables of the program's folder list, over rows that the fixture
// writes. The row actions are recorded (`calls`) and where a screen waits for
// their effect (a new folder, a rename, a folder size) the rows follow.
class QmFolderModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString spaceName READ spaceName CONSTANT)
    Q_PROPERTY(int spaceType READ spaceType CONSTANT)
    Q_PROPERTY(bool canEditCurrentSpace READ canEditCurrentSpace NOTIFY permissionChanged)
    Q_PROPERTY(QVariant currentFileIDRole READ currentFileIDRole WRITE setCurrentFileIDRole NOTIFY
                   currentFileModelDataChanged)
    Q_PROPERTY(QVariantMap currentFileModelData READ currentFileModelData NOTIFY currentFileModelDataChanged)
    Q_PROPERTY(QUrl filePreviewUrl MEMBER m_FilePreviewUrl NOTIFY filePreviewUrlChanged)
    Q_PROPERTY(QUrl versionPreviewUrl MEMBER m_VersionPreviewUrl NOTIFY versionPreviewUrlChanged)
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    // Values of the role Type.
    static constexpr int File = 0;
    static constexpr int Folder = 1;
    enum Role {
        FileID = Qt::UserRole + 3, GlobalID, SpaceID, SpaceSupportsKXPv3, SpaceType, SpaceName, CreatorID, CreatorDisplayName,
        CreateTime, CreateDisplayTime, FileSystemPathAndName, FilePath, FileName, Directory, HasSizeInfo, Files,
        FolderSize, OfflineAvailable, CurrentVersionID, CurrentVersionIDInFS, VersionCount, Commented, Published,
        PublishedVersionCount, HasVersionConflict, HasNameConflict, IsVirtual, HasInvalidPathName, Type, SubTitle,
        IconUrl, Thumb, SpacePhase, SpaceRootMissing, Uploading, IsTrashed, RecentVersionID, RecentVersionCreatorID,
        RecentVersionCreatorDisplayName, RecentVersionCreateTime, RecentVersionCreateDisplayTime, RecentVersionSize,
        RecentVersionDisplaySize, RecentVersionNumber, RecentVersionCommented, RecentVersionPublished,
        RecentVersionPublishURL, RecentVersionPublishExpiryTime, RecentVersionPublishPasswordSet,
        RecentVersionOfflineAvailable, RecentVersionArchived, RecentVersionOfflineArchived, RecentVersionGlobalID,
        RecentVersionResourceID, RecentVersionProgress, CanEdit, CanPublishVersion, CanRestoreFromTrash,
        CanDeleteFinally, SortTime
    };
    Q_ENUM(Role)
    static_assert(SortTime == Qt::UserRole + 62, "the roles keep the program's numbers");

    QmFolderModel(std::shared_ptr<QmFolderStore> store, uint spaceID, uint fileID, const QString& name,
                  const QString& path, bool trash, bool canEdit, QObject* parent);

    QString name() const { return m_Name; }
    QString path() const { return m_Path; }
    QString spaceName() const { return QStringLiteral("Reports"); }
    int spaceType() const { return 0; }
    bool canEditCurrentSpace() const { return m_CanEdit; }
    QVariant currentFileIDRole() const { return m_CurrentFileIDRole; }
    void setCurrentFileIDRole(const QVariant& id);
    QVariantMap currentFileModelData() const { return getVariantByIDRole(m_CurrentFileIDRole); }
    QVariantList calls() const { return m_Calls; }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    using CDataListModel::dataSort;
    // Folders before files, both ways.
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;

    Q_INVOKABLE CModelData getFileModelDataByIDRole(const QVariant& id) const { return getModelDataByIDRole(id); }
    Q_INVOKABLE QObject* createChildModel(uint id);
    Q_INVOKABLE QObject* createChildModel(uint spaceID, uint fileID, const QString& path, const QString& name);
    Q_INVOKABLE uint spaceID() const { return m_SpaceID; }
    Q_INVOKABLE QString pathAndName() const { return m_Path; }
    Q_INVOKABLE uint fileID() const { return m_FileID; }
    Q_INVOKABLE bool isTrash() const { return m_Trash; }
    Q_INVOKABLE void updateFolderInfo(uint id);
    Q_INVOKABLE void createFolder(const QString& text);
    Q_INVOKABLE void move(const QVariantList& fileIDs) { record("move", {QVariant(fileIDs)}); }
    Q_INVOKABLE void copy(const QVariantList& fileIDs) { record("copy", {QVariant(fileIDs)}); }
    Q_INVOKABLE void importFiles(uint targetFolderID, const QList<QUrl>& urls, bool deleteSource = false);
    Q_INVOKABLE void trashItem(const CModelData& item) { record("trashItem", {item.value(FileID)}); }
    Q_INVOKABLE void trashItems(const CModelDataList& selection) { record("trashItems", {QVariant(ids(selection))}); }
    Q_INVOKABLE void restoreFromTrash(const CModelData& item) { record("restoreFromTrash", {item.value(FileID)}); }
    Q_INVOKABLE void deleteFinally(const CModelData& item) { record("deleteFinally", {item.value(FileID)}); }
    Q_INVOKABLE void trashedFilesSelectionDone(const CModelDataList& selection)
    {
        record("trashedFilesSelectionDone", {QVariant(ids(selection))});
    }
    Q_INVOKABLE void publishVersion(uint vId) { record("publishVersion", {vId}); }
    Q_INVOKABLE void unpublishAllFileVersions(uint id) { record("unpublishAllFileVersions", {id}); }
    Q_INVOKABLE void openFile(const CModelData& item) { record("openFile", {item.value(FileID)}); }
    Q_INVOKABLE void openFileWithApplication(const CModelData& item)
    {
        record("openFileWithApplication", {item.value(FileID)});
    }
    Q_INVOKABLE void generatePreview(const CModelData& fileData, const CModelData& versionData)
    {
        record("generatePreview", {fileData.value(FileID), versionData.isEmpty()});
    }
    Q_INVOKABLE void setFileOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
    {
        record("setFileOfflineAvailable", {item.value(FileID), offlineAvailable, askUser});
    }
    Q_INVOKABLE void resolveConflict(uint currentVersionID) { record("resolveConflict", {currentVersionID}); }
    Q_INVOKABLE int getExportTargets(const QVariant&, const QVariant&, const QVariant&) { return 0; }
    Q_INVOKABLE void clearCalls();

signals:
    void permissionChanged();
    void currentFileModelDataChanged();
    void filePreviewUrlChanged(QUrl url);
    void versionPreviewUrlChanged(QUrl url);
    void callsChanged();

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    void onStartSearch() override;

private:
    static QVariantList ids(const CModelDataList& rows);
    void record(const QString& name, const QVariantList& args);
    // Writes a changed entry and lets the model fetch it as the program's
    // change notices would.
    void changeEntry(const CModelData& row);

    std::shared_ptr<QmFolderStore> m_Store;
    const uint m_SpaceID;
    const uint m_FileID;
    const QString m_Name;
    const QString m_Path;
    const bool m_Trash;
    const bool m_CanEdit;
    QVariant m_CurrentFileIDRole;
    QUrl m_FilePreviewUrl;
    QUrl m_VersionPreviewUrl;
    QVariantList m_Calls;
};

// Reads a folder's rows from the store on the model worker thread; the key
// is the folder's path.
class QmFolderFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    QmFolderFetcher(std::shared_ptr<QmFolderStore> store, uint spaceID, bool trash);

    CFetchResult fetch(const CFetchRequest& request) override;

private:
    std::shared_ptr<QmFolderStore> m_Store;
    const uint m_SpaceID;
    const bool m_Trash;
};

// A Space's folders for the folder screens' tests: entries added by the
// test (every role filled with a plain default), the model of the root
// folder, and models of sub-folders made as the screens ask for them.
class QmFolderFixture : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ model NOTIFY modelChanged)
    Q_PROPERTY(bool trash MEMBER m_Trash)
    Q_PROPERTY(bool canEdit MEMBER m_CanEdit)

public:
    explicit QmFolderFixture(QObject* parent = nullptr);

    QObject* model() const { return m_Model; }

    void classBegin() override { }
    void componentComplete() override;

    // An entry in the folder `path` ("/" the root); `roles` by role name
    // without scope ("CanEdit") override the defaults. Its file ID.
    Q_INVOKABLE int addFile(const QString& path, const QString& name, const QVariantMap& roles = {});
    Q_INVOKABLE int addFolder(const QString& path, const QString& name, const QVariantMap& roles = {});
    // Changes roles of an entry and refreshes the lists that show it.
    Q_INVOKABLE bool change(int fileID, const QVariantMap& roles);
    Q_INVOKABLE void removeEntry(int fileID);

signals:
    void modelChanged();

private:
    int add(const QString& path, const QString& name, bool folder, const QVariantMap& roles);

    std::shared_ptr<QmFolderStore> m_Store;
    const uint m_SpaceID;
    bool m_Trash = false;
    bool m_CanEdit = true;
    QmFolderModel* m_Model = nullptr;
};
