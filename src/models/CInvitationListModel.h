#pragma once

#include <QList>

#include "CPath.h"
#include "models/CAlertRequest.h"
#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"

// What the password question of an encrypted invitation carries to its answer.
struct AcceptEncryptedInvitationData
{
    uint invitationID = 0;
    bool offlineAvailable = true;
    CPath spaceLocation;
    QString spaceName;
    CPath backupLocation;
};
Q_DECLARE_METATYPE(AcceptEncryptedInvitationData)

// The Space invitations the registration server delivered to the user, with
// the number of unread ones for the tray, and the user's answers: joining a
// Space (with advanced options, and the password of a protected invitation)
// and declining it. Every change goes through the registration client or the
// Space creation.
class CInvitationListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(uint unreadInvitationsCount READ unreadInvitationsCount NOTIFY unreadInvitationsCountChanged)

public:
    enum State { Pending = 0, Accepted = 1, Rejected = 2 };
    Q_ENUM(State)

    enum Role {
        InvitationID = Qt::UserRole + 3,
        SpaceName = Qt::UserRole + 4,
        SubTitle = Qt::UserRole + 5,
        Inviter = Qt::UserRole + 6,
        Owner = Qt::UserRole + 7,
        OwnerDisplayName = Qt::UserRole + 8,
        Comment = Qt::UserRole + 9,
        Encrypted = Qt::UserRole + 10,
        InvitationTime = Qt::UserRole + 11,
        TotalSize = Qt::UserRole + 12,
        TotalFileCount = Qt::UserRole + 13,
        ServerMessageID = Qt::UserRole + 14,
        // The row's State; QML knows it as "invitation_state".
        InvitationState = Qt::UserRole + 15,
        WasRead = Qt::UserRole + 16
    };
    Q_ENUM(Role)

    enum Choice {
        ChoiceAccept = 1,
        ChoiceReject = 2,
        ChoiceAcceptConfirmed = 3,
        ChoiceAdvanced = 4,
        ChoiceAdvancedSelectSpaceLocation = 5,
        ChoiceAdvancedOfflineAvailable = 6,
        ChoiceAdvancedNonOfflineAvailable = 7,
        ChoiceAdvancedCopyFilesFromBackup = 8,
        ChoiceRejectConfirmed = 9
    };

    static constexpr int kRowRefreshDelayMs = 2000;

    explicit CInvitationListModel(QObject* parent = nullptr);

    uint unreadInvitationsCount() const { return uint(m_UnreadInvitationIDs.size()); }

    Q_INVOKABLE void acceptInvitation(const CModelData& item);
    Q_INVOKABLE void rejectInvitation(const CModelData& item);
    Q_INVOKABLE void selectionDone(const CModelDataList& selection);
    Q_INVOKABLE void markAsRead();
    Q_INVOKABLE void pollRegServer();

public slots:
    bool onNewData(const CFetchResult& fetchResult) override;
    void onAcceptEncryptedInvitation(CAlertResponse response);
    void onSelectionChoiceDone(CChoiceResponse response);
    void onAcceptConfirmationDone(CChoiceResponse response);
    void onRejectConfirmationDone(CChoiceResponse response);
    void onAdvancedChoiceDone(CChoiceResponse response);

signals:
    void unreadInvitationsCountChanged(uint count);

protected:
    void onStartSearch() override;
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    static QHash<int, QByteArray> invitationRoleNames();
    void askAcceptConfirmation(const CModelDataList& items);
    void askRejectConfirmation(const CModelDataList& items);
    void acceptOrAskPassword(const AcceptEncryptedInvitationData& data, const QString& spaceName);
    void askPassword(const AcceptEncryptedInvitationData& data, const QString& spaceName);
    void joinSpace(const AcceptEncryptedInvitationData& data);
    void rejectInvitation(uint invitationID);
    void setRowState(uint invitationID, int state);
    void scheduleRowRefresh(uint invitationID);
    static bool invitationIDOf(const CModelData& item, uint* invitationID);
    static void showJoinError(const QString& text);

    QList<uint> m_UnreadInvitationIDs;
};
