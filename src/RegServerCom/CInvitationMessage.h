#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include "RegServerCom/CRegServerMessage.h"

// A job that delivers an invitation into a Space. Its failures reach the user
// interface through the hub's doInvitationFailed.
class CInvitationMessage : public QObject, public CRegServerMessage
{
    Q_OBJECT

public:
    CInvitationMessage(quint32 spaceID, quint32 messageID);
    ~CInvitationMessage() override;

    bool lookUp(CRegServer& server) override;
    bool prepare(CRegServer& server) override;
    bool send(CRegServer& server) override;
    void toXml(CXmlStreamWriter& writer) const override;
    void fromXml(CXMLReader& reader) override;

    // The user text of a failed send's result code.
    QString failureText(int result, const QString& identity) const;

    QString invUserEMail;
    QString invUserName;
    QString invRegServerName;
    int invUserRights = 0;
    QString invMessage;
    QString invPassword;
    bool invOwnInvitation = false;
    bool invIsNewSpace = false;
    bool invRegisteredDevices = false;
    bool invFutureDevices = false;
    QDateTime invInviteTime;
    quint32 invHistoryID = 0;
    int invFoundUsers = 0;
    bool invRecipientLookedUp = false; // an e-mail invitation's account was searched for
    quint32 invCreatedUserID = 0;
    bool invHideLocalSpaceName = false;

signals:
    void doInvitationFailed(uint spaceID, QString identity, QString message);
};
