/*
 * Delivers one queued invitation and converts the job to and from its stored XML. The client does
 * the recipient lookup, the preparation and the sending; send() then settles what hangs on the
 * result: the history event, the notice to the user and the status of a user created in the Space.
 * Its return value decides the fate of the row in the sender task: true removes it, false keeps it
 * for a later run. toXml() and fromXml() must agree on element names and on how empty values are
 * written.
 */
#include "CInvitationMessage.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "CTimeUtil.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"
#include "cryptography/CXmlStreamWriter.h"

CInvitationMessage::CInvitationMessage(quint32 spaceID, quint32 messageID)
    : CRegServerMessage(eInvitation, spaceID, messageID)
{
    // The queued connection runs the slot from the event loop of the switchboard's thread, so
    // send() neither waits for it nor runs it on its own stack.
    const bool connect_result = connect(this, &CInvitationMessage::doInvitationFailed, CSwitchBoard::instance(),
                                        &CSwitchBoard::doInvitationFailed, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CInvitationMessage::~CInvitationMessage() = default;

bool CInvitationMessage::lookUp(CRegServer& server)
{
    return server.lookUpInvitationRecipient(this);
}

bool CInvitationMessage::prepare(CRegServer& server)
{
    LOG_TRACE << "Preparing invitation" << m_SpaceID << invOwnInvitation << invUserEMail << invUserName;
    if (!server.prepareInvitation(this)) {
        LOG_CRITICAL << "Failed to prepare invitation" << m_SpaceID << invOwnInvitation << invUserEMail << invUserName;
        return false;
    }
    return true;
}

QString CInvitationMessage::failureText(int result, const QString& identity) const
{
    // A listed code wins over the number of accounts found, which is looked at only for other
    // codes. With invFoundUsers at 3, result -2 still reads as an unknown user, while an unlisted
    // -5 gives the text about several users registered for one e-mail.
    switch (result) {
    case -2001:
        return QCoreApplication::translate("CCreateNewSpace", "Space is not active", "SPACEFOLDER.");
    case -2002:
        return QCoreApplication::translate("CCreateNewSpace", "Internal error.");
    case -2003:
        return QCoreApplication::translate("CCreateNewSpace",
                                           "Not authorized to invite user on a foreign Registration Servers.");
    case -12:
        return QCoreApplication::translate("CCreateNewSpace", "User has no active devices.");
    case -10:
        return QCoreApplication::translate("CCreateNewSpace", "User has not installed Quillmere.");
    case -8:
        return QCoreApplication::translate(
            "CCreateNewSpace", "Invitation email cannot be sent, the daily email quota has been exceeded.");
    case -2:
        return QCoreApplication::translate("CCreateNewSpace", "User is unknown.");
    default:
        break;
    }
    if (invFoundUsers > 1)
        return QCoreApplication::translate("CCreateNewSpace",
                                           "Invitation failed, more than one user registered for email %1.")
            .arg(identity);
    return QCoreApplication::translate("CCreateNewSpace", "Failed to send invitation to %1.").arg(identity);
}

bool CInvitationMessage::send(CRegServer& server)
{
    LOG_TRACE << "Sending invitation" << m_SpaceID << invOwnInvitation << invUserEMail << invUserName;
    KX_ASSERT(!invUserName.contains(QLatin1String("::")));
    // The identity serves the failure text only. It is the member's display name if the Space has
    // one, else the registration name, else the e-mail address; a failed lookup simply leaves the
    // earlier choice in place.
    QString identity = invUserEMail;
    if (!invUserName.isEmpty()) {
        identity = invUserName;
        quint32 userID = 0;
        QString name;
        if (userManager()->getUserIDByRegName(m_SpaceID, invUserName, userID)
            && userManager()->getMemberDisplayName(m_SpaceID, userID, name) && !name.isEmpty())
            identity = name;
    }
    int result = 0;
    bool mailSent = false;
    if (server.sendInvitation(this, result, mailSent)) {
        // An ID of 0 means that no history event belongs to this job.
        if (invHistoryID != 0)
            history()->completeHistoryEvent(invHistoryID, 0, 0, QString(), QString());
    } else if (CRegServerAccess::isUndelivered(result)) {
        // Nothing reached the server (or its answer was lost): the job stays
        // and goes out on a later run; the user hears of no failure yet.
        LOG_WARNING << "Invitation not sent, kept for later" << m_SpaceID << invUserName << result;
        // Leaving here skips the history and user status steps below, so the later run finds both
        // as they were.
        return false;
    } else {
        // A failed invitation of one's own is not announced to the user, but its history event is
        // still marked as failed.
        if (!invOwnInvitation)
            emit doInvitationFailed(m_SpaceID, identity, failureText(result, identity));
        if (invHistoryID != 0)
            history()->failHistoryEvent(invHistoryID, QString());
    }
    // A user created in the Space for this invitation is set back to U_NOT_IN_SPACE when no mail
    // was sent. The test reads mailSent, not the result code.
    if (!mailSent && invCreatedUserID != 0) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 3, __FILE__, __LINE__);
        if (space.isNull()) {
            LOG_CRITICAL << "Invite, but space does not exist?:" << m_SpaceID;
            return false;
        }
        // Built only once the Space is known to exist, the unlocker lives to the end of the block,
        // so the user is read and changed within its scope.
        const CSpaceUnlocker unlocker(space);
        const CSpaceUser* user = space->getUser(invCreatedUserID);
        if (!user) {
            LOG_CRITICAL << "Failed to find user:" << m_SpaceID << invCreatedUserID;
            return false;
        }
        const quint32 status = user->getUserStatus();
        // Only the two invited states are set back; a user who has meanwhile reached another
        // status keeps it.
        if ((status == CSpaceUser::U_INVITED_NOT_REGISTERED || status == CSpaceUser::U_INVITED)
            && !space->setUserStatus(invCreatedUserID, CSpaceUser::U_NOT_IN_SPACE, QDateTime::currentDateTimeUtc())) {
            LOG_CRITICAL << "Failed to set user status:" << m_SpaceID << invCreatedUserID;
            return false;
        }
    }
    // A send that failed with a known result is not tried again.
    return true;
}

// invRecipientLookedUp is not written, and fromXml() does not touch it, so a job rebuilt from its
// XML starts with that flag false.
void CInvitationMessage::toXml(CXmlStreamWriter& writer) const
{
    writeHeader(writer);
    const auto text = [&writer](const char* name, const QString& value) {
        writer.writeTextElement(QLatin1String(name), value);
    };
    // The qint64 parameter holds both the signed fields and the full range of the quint32 IDs
    // without loss.
    const auto number = [&text](const char* name, qint64 value) { text(name, QString::number(value)); };
    text("invUserEMail", invUserEMail);
    text("invUserName", invUserName);
    text("invRegServerName", invRegServerName);
    number("invUserRights", invUserRights);
    text("invMessage", invMessage);
    text("invPassword", invPassword);
    number("invOwnInvitation", invOwnInvitation ? 1 : 0);
    number("invIsNewSpace", invIsNewSpace ? 1 : 0);
    number("invRegisteredDevices", invRegisteredDevices ? 1 : 0);
    number("invFutureDevices", invFutureDevices ? 1 : 0);
    // An invalid time is stored as 0, which fromXml() turns back into an invalid time.
    number("invInviteTime", invInviteTime.isValid() ? dateTimeToMSecs(invInviteTime) : 0);
    number("invHistoryID", invHistoryID);
    number("invFoundUsers", invFoundUsers);
    number("invCreatedUserID", invCreatedUserID);
    number("invHideLocalSpaceName", invHideLocalSpaceName ? 1 : 0);
    writeFooter(writer);
}

void CInvitationMessage::fromXml(CXMLReader& reader)
{
    // Only the number 1 reads as true; a missing element or another number gives false.
    const auto flag = [&reader](const char* name) { return reader.getInt(QLatin1String(name), 0) == 1; };
    invUserEMail = reader.getString(QStringLiteral("invUserEMail"));
    invUserName = reader.getString(QStringLiteral("invUserName"));
    invRegServerName = reader.getString(QStringLiteral("invRegServerName"));
    invUserRights = reader.getInt(QStringLiteral("invUserRights"), 0);
    invMessage = reader.getString(QStringLiteral("invMessage"));
    invPassword = reader.getString(QStringLiteral("invPassword"));
    invOwnInvitation = flag("invOwnInvitation");
    invIsNewSpace = flag("invIsNewSpace");
    invRegisteredDevices = flag("invRegisteredDevices");
    invFutureDevices = flag("invFutureDevices");
    const qint64 time = reader.getLongLong(QStringLiteral("invInviteTime"), 0);
    // The stored value counts milliseconds in UTC, so 1500 means one and a half seconds after the
    // epoch, whatever the local time zone.
    invInviteTime = time == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(time, Qt::UTC);
    invHistoryID = reader.getUInt(QStringLiteral("invHistoryID"), 0);
    invFoundUsers = reader.getInt(QStringLiteral("invFoundUsers"), 0);
    invCreatedUserID = reader.getUInt(QStringLiteral("invCreatedUserID"), 0);
    invHideLocalSpaceName = flag("invHideLocalSpaceName");
}
