#pragma once

#include <QMetaType>
#include <QPair>

#include "CPath.h"
#include "CTransferUrl.h"
#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"
#include "models/CModelCallback.h"

class CSpace;

// Which Spaces a Space list shows: its filter flags (CSpaceListModel::SpaceFilter)
// and, for the Spaces shared with one contact, the contact's address ID.
struct SpaceFilterData
{
    quint32 filters = 0;
    quint32 addressID = 0;

    bool operator==(const SpaceFilterData& other) const
    {
        return filters == other.filters && addressID == other.addressID;
    }
    bool operator!=(const SpaceFilterData& other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(SpaceFilterData)

// The list of Spaces the screens show, one row per Space, with the Space
// actions: creating, converting, activating, restoring, deactivating,
// leaving and deleting Spaces, emptying their trash, their settings, moving
// and renaming them, and their size information. Every question carries what
// it acts on in its user data, so a refresh between question and answer does
// not change the subject; the kernel work runs off the GUI thread and comes
// back into the row of the Space's ID.
class CSpaceListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(uint unreadArchivedSpacesCount READ unreadArchivedSpacesCount NOTIFY unreadArchivedSpacesCountChanged)

public:
    enum SpaceFilter { ActiveSpaces = 1, InactiveSpaces = 2, HasTrashedPaths = 4 };
    Q_DECLARE_FLAGS(SpaceFilters, SpaceFilter)
    Q_FLAG(SpaceFilters)
    Q_ENUM(SpaceFilter)
    enum SpaceType { ActiveSpace = 0, InactiveSpace = 1, ArchivedSpace = 2 };
    Q_ENUM(SpaceType)
    enum ScanType { Automatic = 0, Periodic = 1 };
    Q_ENUM(ScanType)
    enum Role {
        ID = Qt::UserRole + 3,
        Type = Qt::UserRole + 4,
        Name = Qt::UserRole + 5,
        OriginalName = Qt::UserRole + 6,
        SpaceRoot = Qt::UserRole + 7,
        SpaceRootParent = Qt::UserRole + 8,
        SpaceRootMissing = Qt::UserRole + 9,
        HasSpaceError = Qt::UserRole + 10,
        IsOffline = Qt::UserRole + 11,
        IsDeletedOnServer = Qt::UserRole + 12,
        SubTitle = Qt::UserRole + 13,
        ActivePhase = Qt::UserRole + 14,
        DeletePhase = Qt::UserRole + 15,
        ArchivedPhase = Qt::UserRole + 16,
        TransferEnabled = Qt::UserRole + 17,
        MemberCount = Qt::UserRole + 18,
        Shared = Qt::UserRole + 19,
        OfflineAvailable = Qt::UserRole + 20,
        NewComments = Qt::UserRole + 21,
        HasComments = Qt::UserRole + 22,
        HasPublishedVersions = Qt::UserRole + 23,
        RecentActivityTime = Qt::UserRole + 24,
        RecentActivityTimeDouble = Qt::UserRole + 25,
        HasNewActivities = Qt::UserRole + 26,
        LocalUserID = Qt::UserRole + 27,
        IsOwner = Qt::UserRole + 28,
        OwnerDisplayName = Qt::UserRole + 29,
        OwnerUserName = Qt::UserRole + 30,
        RootFileId = Qt::UserRole + 31,
        HasTotalCountAndSizeInfo = Qt::UserRole + 32,
        HasLocalCountAndSizeInfo = Qt::UserRole + 33,
        HasTrashedCountAndSizeInfo = Qt::UserRole + 34,
        TotalFileCount = Qt::UserRole + 35,
        LocalFileCount = Qt::UserRole + 36,
        TrashedFileCount = Qt::UserRole + 37,
        TotalSize = Qt::UserRole + 38,
        LocalSize = Qt::UserRole + 39,
        TrashedSize = Qt::UserRole + 40,
        CreationTime = Qt::UserRole + 41,
        Phase = Qt::UserRole + 42,
        PhaseChangeTime = Qt::UserRole + 43,
        CanInvite = Qt::UserRole + 44,
        CanCreateComments = Qt::UserRole + 45,
        CanEmptyTrash = Qt::UserRole + 46,
        LastViewTime = Qt::UserRole + 47,
        UrlUserName = Qt::UserRole + 48,
        Url = Qt::UserRole + 49,
        ScanOnStartup = Qt::UserRole + 50,
        ScanMode = Qt::UserRole + 51,
        ScanInterval = Qt::UserRole + 52,
        CanSetTrashExpiry = Qt::UserRole + 53,
        TrashExpiry = Qt::UserRole + 54,
        CanSetServerVersionCount = Qt::UserRole + 55,
        ServerVersionCount = Qt::UserRole + 56,
        IsReadOnly = Qt::UserRole + 57,
        Unread = Qt::UserRole + 58,
        DepotLimit = Qt::UserRole + 59,
        DepotUsed = Qt::UserRole + 60,
        ShowDepotInfo = Qt::UserRole + 61,
        CanInformOwner = Qt::UserRole + 63,
        CanEditServer = Qt::UserRole + 64,
        ServerUrl = Qt::UserRole + 65,
        ServerGlobalID = Qt::UserRole + 66,
        ServerID = Qt::UserRole + 67,
        AddressUserID = Qt::UserRole + 68,
        AddressUserFlags = Qt::UserRole + 69,
        AddressUserCanBeKicked = Qt::UserRole + 70,
        AddressUserRightsChangeable = Qt::UserRole + 71,
        AddressUserDisplayName = Qt::UserRole + 72,
        AddressSubTitle = Qt::UserRole + 73
    };
    Q_ENUM(Role)

    // Answer IDs of the Space list's questions.
    enum Choice {
        ChoiceOK = 1,
        ChoiceDelete = 2,
        ChoiceLocally = 3,
        ChoiceOnServer = 4,
        ChoiceOfflineAvailable = 5,
        ChoiceNonOfflineAvailable = 6,
        ChoiceActivateOrRestore = 7,
        ChoiceAdvancedActivateOrRestore = 8,
        ChoiceAdvancedSelectSpaceLocation = 9,
        ChoiceAdvancedOfflineAvailable = 10,
        ChoiceAdvancedNonOfflineAvailable = 11,
        ChoiceAdvancedCopyFilesFromBackup = 12,
        ChoiceDeactivate = 13,
        ChoiceEmptyTrashConfirmed = 14,
        ChoiceConvertSpaceConfirmed = 15,
        ChoiceAutomaticScan = 16,
        ChoicePeriodicScan = 17,
        ChoiceRemoveUser = 18,
        ChoiceMoveSpaceConfirmed = 19
    };
    Q_ENUM(Choice)

    // User data of the activate and restore questions.
    struct RestoreData
    {
        bool activate = false;
        CModelDataList rows;
    };
    // User data of the final leave or delete question: ChoiceLocally or
    // ChoiceOnServer, and the rows.
    struct DeleteOptions
    {
        int target = 0;
        CModelDataList rows;
    };
    // User data of the move and rename questions: the Space and either its
    // new parent folder (absolute) or its new name.
    struct MoveData
    {
        quint32 spaceID = 0;
        QString text;
    };
    // User data of the reconnect question: the Space and its chosen folder.
    struct UpdateSpacePathData
    {
        quint32 spaceID = 0;
        QString folder;
    };
    // Where a restore puts a Space (empty texts keep its place and name).
    struct RestoreTarget
    {
        quint32 spaceID = 0;
        CPath parent;
        QString name;
        bool offline = false;
        bool activate = false;
        CPath backup;
    };

    CSpaceListModel(SpaceFilters filters, int sortSettingsID, const QString& rolePrefix, QObject* parent = nullptr);
    ~CSpaceListModel() override;

    uint unreadArchivedSpacesCount() const { return uint(m_UnreadIDs.size()); }
    SpaceFilters spaceFilters() const;
    quint32 addressID() const;

    QVariant data(const QModelIndex& index, int role) const override;

    Q_INVOKABLE void markAsRead();
    Q_INVOKABLE QObject* createChildModel(uint id);
    Q_INVOKABLE bool isExistingFolder(const QString& pathAndName) const;
    Q_INVOKABLE static bool isActiveOrUnpurgingPhase(int phase);
    Q_INVOKABLE static bool isActivePhase(int phase);
    Q_INVOKABLE static bool isLeavingOrDeletePhase(int phase);
    Q_INVOKABLE void refreshByAddressID(uint addressID);

    // Creation and conversion.
    Q_INVOKABLE void createSpace(const QString& path, const QString& name);
    Q_INVOKABLE void createSpaceFromExistingFolder(const QUrl& url);
    // Activation, restore, deactivation.
    Q_INVOKABLE void activateOrRestore(const CModelData& item);
    Q_INVOKABLE void restore(const CModelData& item);
    Q_INVOKABLE void deactivate(const CModelData& item);
    void askActivateOrRestore(bool activate, const CModelDataList& rows);
    void askDeactivate(const CModelDataList& rows);
    void restoreSpaceAsync(const RestoreTarget& target);
    void setTransferEnabled(quint32 spaceID, bool enable);
    // Removal, trash, multi-selection.
    Q_INVOKABLE void removeSpace(const CModelData& item);
    void askRemoveSpaces(const CModelDataList& rows);
    Q_INVOKABLE void emptyTrash(const CModelData& item);
    void askEmptyTrash(const CModelDataList& rows);
    Q_INVOKABLE void selectionDone(const CModelDataList& selection);
    // Settings, moving, renaming.
    Q_INVOKABLE void setSpaceOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser);
    void toggleOfflineAvailable(const CModelDataList& rows);
    void setOfflineAvailable(quint32 spaceID, bool offline);
    Q_INVOKABLE void updateLastViewTime(const CModelData& item);
    Q_INVOKABLE void updateSpacePath(const CModelData& item, const QString& spacePath);
    Q_INVOKABLE void renameSpace(const CModelData& item, const QString& name);
    Q_INVOKABLE void setScanOnStartup(const CModelData& item, bool scanOnStartup);
    Q_INVOKABLE void chooseScanType(const CModelData& item);
    Q_INVOKABLE void chooseScanInterval(const CModelData& item);
    Q_INVOKABLE void chooseTrashExpiry(const CModelData& item);
    Q_INVOKABLE void chooseServerVersionCount(const CModelData& item);
    // Size information, errors, the storage message to the owner.
    Q_INVOKABLE void fetchSizeInfo(int idx);
    Q_INVOKABLE void showSpaceError(uint spaceId);
    // Asks the owner of the Space's storage on its hosting server for more room.
    Q_INVOKABLE void informDepotOwner(const CModelData& item);
    // A contact's Spaces (a list keyed with the contact's address ID): the
    // contact as a member of the rows' Spaces.
    Q_INVOKABLE void removeUser(const CModelData& item);
    void removeUsers(const CModelDataList& rows);
    Q_INVOKABLE void changeMemberRights(const CModelData& item);
    Q_INVOKABLE void reinviteMember(const CModelData& item);
    Q_INVOKABLE void userSpaceSelectionDone(const CModelDataList& selection);

public slots:
    bool onNewData(const CFetchResult& fetchResult) override;
    void onStartSearch() override;
    void onNewActivities(uint spaceID);
    void onAcceptConvertSpace(CChoiceResponse response);
    void onActivateOrRestoreChoiceDone(CChoiceResponse response);
    void onAdvancedActivateOrRestoreChoiceDone(CChoiceResponse response);
    void onDeactivateChoiceDone(CChoiceResponse response);
    void onDeleteTargetChoiceDone(CChoiceResponse response);
    void onDeleteChoiceDone(CChoiceResponse response);
    void onEmptyTrashConfirmationDone(CChoiceResponse response);
    void onSelectionChoiceDone(CChoiceResponse response);
    void onChangeOfflineAvailableConfirmationDone(CChoiceResponse response);
    void onUpdateSpacePathChoiceDone(CChoiceResponse response);
    void onAcceptMoveSpace(CChoiceResponse response);
    void onScanTypeChoiceDone(CChoiceResponse response);
    void onScanIntervalChoiceDone(CChoiceResponse response);
    void onTrashExpiryChoiceDone(CChoiceResponse response);
    void onServerVersionCountChoiceDone(CChoiceResponse response);
    void onUserSpaceSelectionChoiceDone(CChoiceResponse response);
    void onRemoveConfirmationDone(CChoiceResponse response);
    void onChangeMemberRightsDone(CChoiceResponse response);

signals:
    void unreadArchivedSpacesCountChanged(uint count);

public:
    using CDataListModel::dataSort;
    // Grouped by type when inactive Spaces are listed: active, inactive,
    // archived, then rows of any other type; each group sorted by the base.
    void dataSort(QList<QPair<CModelData, int>>& data, int sortRole, Qt::SortOrder order) const override;
    void dataSort(CModelDataList& data, int sortRole, Qt::SortOrder order) const override;

    // The group a row sorts in: its type, or 3 for any other value.
    static int sortGroup(const CModelData& row);

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
    void applyFilter() override;
    bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending) const override;
    bool isSameRow(const CModelData& a, const CModelData& b, int sortRole) const override;
    bool reusesFetchOrder() const override { return !spaceFilters().testFlag(InactiveSpaces); }

private:
    void connectHub();
    // Writes a value into the row of a Space, wherever the row is now.
    void setRowValue(quint32 spaceID, int role, const QVariant& value);
    void setRowValues(quint32 spaceID, const QMap<int, QVariant>& values);
    // The same from a worker: the write happens on the GUI thread, while
    // the model lives.
    static void postRowValues(const CModelCallback<CSpaceListModel>& back, quint32 spaceID,
                              const QMap<int, QVariant>& values);
    // A question to the user with this model as receiver.
    CChoiceRequest makeChoice(const QString& title, const QVariant& userData, const char* member) const;
    // The same without a receiver, for a worker; the model is made the
    // receiver when the question goes out from the GUI thread.
    static CChoiceRequest unaddressedChoice(const QString& title, const QVariant& userData, const char* member);
    static void postChoice(const CChoiceRequest& request);
    static void postChoice(const CModelCallback<CSpaceListModel>& back, const CChoiceRequest& request);
    static void postAlert(const QString& title, const QString& text);
    static void postInvalidPath(const QString& reason);
    // The rows of an answer whose user data is a row list; empty (after the
    // assertion) when it is not.
    static CModelDataList answerRows(const CChoiceResponse& response);
    // A choice slot's common checks; false when the answer is to be ignored.
    static bool acceptsAnswer(const CChoiceResponse& response, std::initializer_list<int> expected,
                              const char* assertText, bool anyNonNegative = false);
    static quint32 defaultServerID();
    void createSpaceAsync(const QString& name, bool existingFolder, const CPath& folder);
    // On a worker: they touch the model only through its callback.
    static void askPathUpdateOrMove(const CModelCallback<CSpaceListModel>& back, quint32 spaceID, const CPath& folder);
    static void storeSpaceRoot(const CModelCallback<CSpaceListModel>& back, quint32 spaceID, const CPath& folder);
    void applySpaceSetting(const CModelData& row, std::function<void(CSpace&)> work);

    const bool m_HasTrashedPaths;
    QList<quint32> m_UnreadIDs;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CSpaceListModel::SpaceFilters)
Q_DECLARE_METATYPE(CSpaceListModel::RestoreData)
Q_DECLARE_METATYPE(CSpaceListModel::DeleteOptions)
Q_DECLARE_METATYPE(CSpaceListModel::MoveData)
Q_DECLARE_METATYPE(CSpaceListModel::UpdateSpacePathData)
