#pragma once

#include <QByteArray>
#include <QVariant>

#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"

class CPath;

// All versions of one file, its current version first in every order, as
// the file's version page shows them. The key is the file ID. The user's
// actions on a version (delete it on the server, make it current, resolve
// a conflict, open it or an exported read-only copy, switch its offline
// availability) are asked first and then run as kernel work on the model
// worker thread; the list follows changes of its file, its versions and
// their transfers.
class CVersionListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant currentVersionIDRole READ currentVersionIDRole WRITE setCurrentVersionIDRole NOTIFY
                   currentVersionModelDataChanged)
    Q_PROPERTY(QVariantMap currentVersionModelData READ currentVersionModelData NOTIFY currentVersionModelDataChanged)

public:
    enum Role {
        VersionID = Qt::UserRole + 3,
        FileID = Qt::UserRole + 4,
        SpaceID = Qt::UserRole + 5,
        ParentVersionID = Qt::UserRole + 6,
        CreatorID = Qt::UserRole + 7,
        CreatorDisplayName = Qt::UserRole + 8,
        DeleterID = Qt::UserRole + 9,
        DeleterDisplayName = Qt::UserRole + 10,
        CreateTime = Qt::UserRole + 11,
        CreateDisplayTime = Qt::UserRole + 12,
        DeleteTime = Qt::UserRole + 13,
        DeleteDisplayTime = Qt::UserRole + 14,
        Size = Qt::UserRole + 15,
        DisplaySize = Qt::UserRole + 16,
        VersionNumber = Qt::UserRole + 17,
        VersionDisplayNumber = Qt::UserRole + 18,
        ParentVersionNumber = Qt::UserRole + 19,
        ParentVersionDisplayNumber = Qt::UserRole + 20,
        OfflineAvailable = Qt::UserRole + 21,
        FileOfflineAvailable = Qt::UserRole + 22,
        Conflicted = Qt::UserRole + 23,
        Commented = Qt::UserRole + 24,
        Published = Qt::UserRole + 25,
        PublishedVersionURL = Qt::UserRole + 26,
        PublishExpiryTime = Qt::UserRole + 27,
        PublishPasswordSet = Qt::UserRole + 28,
        Current = Qt::UserRole + 29,
        CurrentInFS = Qt::UserRole + 30,
        Archived = Qt::UserRole + 31,
        OfflineArchived = Qt::UserRole + 32,
        VersionGlobalID = Qt::UserRole + 33,
        VersionResourceID = Qt::UserRole + 34,
        IsRecentVersionSection = Qt::UserRole + 35,
        IsDeleted = Qt::UserRole + 36,
        IsDeletable = Qt::UserRole + 37,
        CanEdit = Qt::UserRole + 38,
        TransferProgress = Qt::UserRole + 39,
        Uploading = Qt::UserRole + 40
    };
    Q_ENUM(Role)

    // Answer IDs of the questions; 0 is "do nothing".
    enum Choice {
        ChoiceSetCurrentVersionConfirmed = 1,
        ChoiceResolveConflictConfirmed = 2,
        ChoiceDeleteFinallyConfirmed = 3,
        ChoiceOfflineAvailable = 4,
        ChoiceNonOfflineAvailable = 5
    };
    Q_ENUM(Choice)

    explicit CVersionListModel(QObject* parent = nullptr);

    QVariant currentVersionIDRole() const { return m_CurrentVersionIDRole; }
    void setCurrentVersionIDRole(const QVariant& id);
    QVariantMap currentVersionModelData() const { return getVariantByIDRole(m_CurrentVersionIDRole); }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The versions of the file (from QML: a plain number there would reach
    // the refresh of single rows, which never loads a file's list).
    Q_INVOKABLE void refreshFile(uint fileID) { refresh(QVariant(fileID)); }
    Q_INVOKABLE void deleteFinally(const CModelData& item);
    Q_INVOKABLE void setCurrentVersion(const CModelData& item);
    Q_INVOKABLE void resolveConflict(const CModelData& item);
    Q_INVOKABLE void exportFileVersion(const CModelData& item, bool openWith);
    Q_INVOKABLE void setOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser);

    using CDataListModel::dataSort;
    // The current version first, then the others; each part sorted by the base.
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;

    // A file's version opens in place only from inside its Space folder.
    static bool openInPlace(const CPath& spaceRoot, const CDBFile& file, bool openWith);

public slots:
    void onStartSearch() override;
    void onDeleteFinallyConfirmationDone(CChoiceResponse response);
    void onResolveConflictConfirmationDone(CChoiceResponse response);
    void onSetCurrentVersionConfirmationDone(CChoiceResponse response);
    void onChangeOfflineAvailableConfirmationDone(CChoiceResponse response);
    void maybeRefresh(const CDBFile& file);
    void onVersionEntryChanged(const CDBVersion& versionEntry);
    void onProgressChanged(const QByteArray& resourceID);

signals:
    void currentVersionModelDataChanged();
    // The user confirmed that the version is to become the current one (a
    // conflict resolved by it, or an older version made current).
    void doCurrentVersionChosen(uint versionID);

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const override;
    bool isSameRow(const CModelData& a, const CModelData& b, int sortRole) const override;
    bool reusesFetchOrder() const override { return false; }

private:
    void connectSignals();
    void ask(const CModelData& item, const QString& title, const QString& button, int role, int id,
             const char* member);
    // The version ID of an answered question's row; 0 (asserted) when the
    // answer is not the expected one or carries no row.
    static uint answeredVersionID(const CChoiceResponse& response, int expected, const char* assertText);
    void generateForVersion(uint versionID, bool deleteFinally, bool resolve);
    void switchOfflineAvailable(uint versionID, bool on);
    void refreshIfShown(const QVector<int>& versionIDs);

    QVariant m_CurrentVersionIDRole;
};
