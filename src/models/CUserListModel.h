#pragma once

#include <functional>

#include <QList>
#include <QPointer>

#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"

// A member to remove, with the name the confirmation shows.
struct ExtendedMemberData
{
    uint spaceID = 0;
    uint userID = 0;
    QString displayName;
};
using ExtendedMemberDataList = QList<ExtendedMemberData>;

// The member whose rights a choice changes.
struct MemberData
{
    uint spaceID = 0;
    uint userID = 0;
};

Q_DECLARE_METATYPE(ExtendedMemberData)
Q_DECLARE_METATYPE(ExtendedMemberDataList)
Q_DECLARE_METATYPE(MemberData)

// The members of one Space (the key) with their names, contact data, status
// and role, and the member actions of its screens: removing members,
// changing a member's rights and inviting a member again. The actions are
// class-level so that the Space list offers the same ones.
class CUserListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role {
        UserID = Qt::UserRole + 3,
        SpaceID = Qt::UserRole + 4,
        UserName = Qt::UserRole + 5,
        DisplayName = Qt::UserRole + 6,
        FullName = Qt::UserRole + 7,
        Initials = Qt::UserRole + 8,
        ProfilePicture = Qt::UserRole + 9,
        JoinDate = Qt::UserRole + 10,
        DisplayJoinDate = Qt::UserRole + 11,
        Flags = Qt::UserRole + 12,
        Email = Qt::UserRole + 13,
        TelephoneNumber = Qt::UserRole + 14,
        MobileNumber = Qt::UserRole + 15,
        CanBeKicked = Qt::UserRole + 16,
        UserRightsChangeable = Qt::UserRole + 17,
        SubTitle = Qt::UserRole + 18
    };
    Q_ENUM(Role)

    enum Choice { ChoiceRemove = 1, ChoiceRemoveConfirmed = 2 };

    using Completion = std::function<void()>;

    explicit CUserListModel(QObject* parent = nullptr);

    Q_INVOKABLE void removeUser(const CModelData& item);
    Q_INVOKABLE void selectionDone(const CModelDataList& selection);
    Q_INVOKABLE void changeMemberRights(const CModelData& item);
    Q_INVOKABLE void reinviteMember(const CModelData& item);
    // Lists the members of that Space (QML cannot tell the key overload of
    // refresh from the one taking IDs).
    Q_INVOKABLE void refreshSpace(uint spaceID) { refresh(QVariant(spaceID)); }

    // ---- Member actions shared with the Space list
    static void askRemoveConfirmation(
        const ExtendedMemberDataList& members, QObject* receiver, const QByteArray& member);
    // Kicks the members of a confirmed removal on the server worker; the
    // completion runs on the GUI thread after all succeeded.
    static void handleRemoveConfirmation(
        const CChoiceResponse& response, QPointer<QObject> receiver, const Completion& completion);
    // Builds the rights choice on the worker thread: Cancel (-1) and one
    // button per role the local member may grant, by ascending value.
    static void askMemberRights(uint spaceID, uint userID, QPointer<QObject> receiver, const QByteArray& member);
    static void handleMemberRightsChoice(
        const CChoiceResponse& response, QPointer<QObject> receiver, const Completion& completion);
    static void sendReinvitation(uint spaceID, uint userID, QPointer<QObject> guard);
    // The rights choice itself, with the caller's key and slot.
    static CChoiceRequest makeRightsChoice(
        uint spaceID, const QVariant& key, QObject* receiver, const QByteArray& member);
    // The roles the rights word may grant, by ascending value.
    static QList<quint32> grantableRoles(quint32 rights);

public slots:
    void maybeRefresh(uint spaceID, uint userID);
    void onSelectionChoiceDone(CChoiceResponse response);
    void onRemoveConfirmationDone(CChoiceResponse response);
    void onChangeMemberRightsDone(CChoiceResponse response);

protected:
    // The search keeps the members whose display name holds the text.
    void onStartSearch() override;
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    void askRemoval(const CModelDataList& items);
    Completion refreshCompletion();
    static bool memberIDs(const CModelData& item, uint* spaceID, uint* userID);
};
