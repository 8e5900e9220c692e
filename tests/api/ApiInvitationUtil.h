#pragma once

#include <QSharedPointer>
#include <QString>

#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CRegServer.h"
#include "db/CDBAPI.h"

// An invitation from carol received by the program's registration client as
// it stores one (its row and its parsed document); gone again at the end of
// the scope. The inviter's display name and the invite time are as the
// document gives them (a time that does not parse stays in the document).
class QmReceivedInvitation
{
public:
    QmReceivedInvitation(const QString& spaceName, const QString& inviterDisplayName, const QString& inviteTime)
    {
        QString armoured;
        CRegServer::armourDocument(
            QStringLiteral("<Command>100</Command><UserName>carol</UserName><UserDisplayName>%2</UserDisplayName>"
                           "<RegServerName>RegOne</RegServerName><SpaceName>%1</SpaceName>"
                           "<GlobalSpaceID>SPACE000000000000000000000000071</GlobalSpaceID><SpaceURL>u</SpaceURL>"
                           "<SpaceKey>k</SpaceKey><SpaceRights>1</SpaceRights><InviteTime>%3</InviteTime>"
                           "<CreatorUserName>carol</CreatorUserName>")
                .arg(spaceName, inviterDisplayName, inviteTime),
            armoured);
        QString body;
        auto invitation = QSharedPointer<CInvitation>::create();
        m_Parsed = CInvitation::unarmour(armoured, &body) && invitation->setDocument(CInvitation::wrapBody(body))
            && CDBAPI().insertInvitation(1, 0, armoured, 0, &m_ID);
        invitation->m_ID = m_ID;
        if (m_Parsed)
            regServer()->addInvitation(invitation);
    }
    ~QmReceivedInvitation() { regServer()->removeInvitation(m_ID, false); }
    QmReceivedInvitation(const QmReceivedInvitation&) = delete;
    QmReceivedInvitation& operator=(const QmReceivedInvitation&) = delete;

    bool parsed() const { return m_Parsed; }
    // The registration client's ID; the API gives it with the invitation bit.
    quint32 id() const { return m_ID; }
    quint32 apiID() const { return m_ID | 0x80000000u; }

private:
    quint32 m_ID = 0;
    bool m_Parsed = false;
};
