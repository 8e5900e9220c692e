#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

// What the JSON API shows of a pending invitation.
struct CApiInvitation
{
    quint32 id = 0; // the registration client's invitation ID (bit 31 clear)
    QString spaceName;
    QString invitorName; // the inviter's display name, else user name
    QString creatorUserName;
    QDateTime inviteTime; // local time
};

// The pending invitations as the registration client keeps them. The
// default reads the invitation store that the registration client registers
// (without one there is no invitation); the client's invitation list with
// the inviter and the time of the invitation takes its place once it exists.
// Tests install their own.
class CApiInvitations
{
public:
    virtual ~CApiInvitations() = default;

    // The IDs of the pending invitations in list order.
    virtual QList<quint32> invitationIDs() const;
    virtual std::optional<CApiInvitation> invitation(quint32 id) const;

    static CApiInvitations* instance();
    // nullptr brings back the default.
    static void setInstance(CApiInvitations* invitations);
};
