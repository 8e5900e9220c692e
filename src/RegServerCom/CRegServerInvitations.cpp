// The invitation work of the registration-server client: the job queue in
// tbl_regservermessage, sending and answering invitations, and the received
// invitations kept for the user interface.
#include "CRegServer.h"

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "CXMLReader.h"
#include "RegServerCom/CChangeServerMessage.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CInvitationSenderTask.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CRejectMessage.h"
#include "core/CHistory.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CHash.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"

namespace {

// The phase of the row insertRejectedSpaceRow() writes. It differs from the two phases below, so
// sendInvitation() refuses to invite anyone to such a space.
constexpr quint32 kRejectedSpacePhase = 100;
// sendInvitation() works only for a space in one of these two phases; another phase ends with
// -2001.
constexpr int kActivePhase = 5;
constexpr int kActiveCatchUpPhase = 23;

} // namespace

// Tells which send results settle a message. Besides four single codes this is a range with both
// ends included: -24901 and -24999 count, -24900 and -25000 do not.
bool CRegServer::isDeliveredCode(int code)
{
    return code == 0 || code == -2 || code == -10 || code == -12 || (code >= -24999 && code <= -24901);
}

// The MD5 of the space ID, "_" and the recipient, as 32 hex digits. The same space and recipient
// always give the same hash, so a repeated send carries the hash of the first one. A user name and
// an e-mail address of the same person give different hashes.
void CRegServer::makeRecipientHash(const QString& globalSpaceID, const QString& recipient, QString& hash)
{
    hash = QString::fromLatin1(CHash::md5((globalSpaceID + QLatin1Char('_') + recipient).toUtf8()).toHex());
}

// ---- Message jobs

bool CRegServer::addInvitationJob(const QSharedPointer<CRegServerMessage>& invJob)
{
    // Puts a job into the queue in a fixed order: look up the recipient, begin the transaction,
    // prepare, encrypt, insert, commit, wake the sender. A false return means that no row was
    // queued.
    CUserDataCrypter crypter(getUserName());
    CEncryptedXMLWriter writer(&crypter);
    if (invJob.isNull()) {
        KX_ASSERT(!invJob.isNull());
        return false;
    }
    if (getRegistrationID() == 0) {
        KX_ASSERT(getRegistrationID());
        return false;
    }
    LOG_TRACE << "Adding RegServerMessage to DB" << invJob->describe();
    // Done before the transaction begins, since finding a recipient can mean a search on the
    // registration server, and the transaction would stay open for as long as that takes.
    if (!invJob->lookUp(*this)) {
        LOG_CRITICAL << "Failed to look up the recipient of RegServerMessage" << invJob->describe();
        return false;
    }
    // What prepare() writes to the database and the queue row belong together. Each return before
    // the commit leaves the guard uncommitted, which rolls both back.
    CDBTransactionGuard transaction;
    if (!transaction.begin()) {
        LOG_CRITICAL << "Failed to begin transaction!";
        return false;
    }
    if (invJob->type() == CRegServerMessage::eInvitation && invJob->spaceID() == 0) {
        LOG_CRITICAL << "Missing SpaceID in invitation message" << invJob->messageID() << invJob->type();
        return false;
    }
    if (!invJob->prepare(*this)) {
        LOG_CRITICAL << "Failed to prepare RegServerMessage" << invJob->describe();
        return false;
    }
    // Comes after prepare(), so that the stored text holds the values set there, such as the
    // invite time and the history ID that sendInvitation() needs later.
    invJob->toXml(writer);
    QByteArray encrypted;
    if (!writer.writeEncrypted(&encrypted)) {
        LOG_CRITICAL << "Failed to write encrypted RegServerMessage";
        return false;
    }
    if (!CDBAPI().insertRegServerMessage(getRegistrationID(), invJob->spaceID(), invJob->type(), encrypted)) {
        LOG_CRITICAL << "Failed to insert RegServerMessage";
        return false;
    }
    if (!transaction.commit()) {
        LOG_CRITICAL << "Failed to commit transaction!";
        return false;
    }
    // Only after the commit, or the sender could look into the queue before the new row is
    // visible.
    m_InvitationSender->scheduleAsap(1, false);
    return true;
}

// Has three outcomes: a job; null with unreadableID 0, when the queue has no further row; and null
// with unreadableID set, when there is a row but it cannot be turned into a job. The ID lets the
// caller tell a bad row from an empty queue and go on behind it through afterID.
QSharedPointer<CRegServerMessage> CRegServer::getCurrentInvitationJob(quint32 afterID, quint32* unreadableID)
{
    if (unreadableID)
        *unreadableID = 0;
    CDBQuery query = CDBAPI().getNextRegServerMessage(getRegistrationID(), afterID);
    if (!query.next())
        return {};
    const quint32 id = query.getUInt(QStringLiteral("ID"));
    const quint32 spaceID = query.getUInt(QStringLiteral("SpaceID"));
    const int kind = query.getInt(QStringLiteral("MessageType"));
    const QByteArray text = query.getByteArray(QStringLiteral("MessageText"));
    query.clear();

    // Has to be made from the same user name that addInvitationJob() encrypted with.
    CUserDataCrypter crypter(getUserName());
    CEncryptedXMLReader reader(&crypter);
    if (!reader.readEncrypted(text)) {
        LOG_CRITICAL << "Failed to read encrypted RegServerMessage" << id;
        if (unreadableID)
            *unreadableID = id;
        return {};
    }
    QSharedPointer<CRegServerMessage> job;
    // The stored number selects the class that reads the text. A new message type needs a case
    // here too, or its rows are reported as unreadable.
    switch (kind) {
    case CRegServerMessage::eInvitation:
        job = QSharedPointer<CInvitationMessage>::create(spaceID, id);
        break;
    case CRegServerMessage::eChangeServer:
        job = QSharedPointer<CChangeServerMessage>::create(spaceID, id);
        break;
    case CRegServerMessage::eReject:
        job = QSharedPointer<CRejectMessage>::create(spaceID, id);
        break;
    default:
        LOG_CRITICAL << "Unknown kind of RegServerMessage" << kind << id;
        if (unreadableID)
            *unreadableID = id;
        return {};
    }
    job->fromXml(reader);
    LOG_TRACE << "Fetching RegServerMessage from DB" << spaceID << kind << id;
    return job;
}

void CRegServer::invitationJobDone(quint32 messageID)
{
    // 0 is the ID of a job made in memory, as in rejectInvitation(); only a job read from the
    // table has a row to delete.
    if (messageID == 0) {
        KX_ASSERT(messageID);
        return;
    }
    LOG_TRACE << "Removing RegServerMessage from DB" << messageID;
    // A failed deletion is only logged. The row then stays in the queue.
    if (!CDBAPI().deleteRows(QStringLiteral("tbl_regservermessage"), QStringLiteral("ID"), messageID))
        LOG_CRITICAL << "Failed to delete RegServerMessage" << messageID;
}

// ---- Sending invitations

bool CRegServer::prepareInvitation(CInvitationMessage* invMsg)
{
    if (!invMsg) {
        KX_ASSERT(invMsg);
        return false;
    }
    // Set once here and stored with the message: the history entry, the user entry and the
    // document built at sending time all carry this same time.
    invMsg->invInviteTime = QDateTime::currentDateTimeUtc();
    invMsg->invHistoryID = 0;
    invMsg->invFoundUsers = 0;
    // A given user name counts as one hit and needs no search; a missing server name comes from
    // the address known for that user. Without a name the e-mail address is looked up.
    if (!invMsg->invUserName.isEmpty()) {
        invMsg->invFoundUsers = 1;
        if (invMsg->invRegServerName.isEmpty())
            invMsg->invRegServerName = userManager()->getAddressByRegName(invMsg->invUserName).getRegServerName();
    } else if (!lookUpInvitationRecipient(invMsg)) {
        return false;
    }
    // Covers both ways: a user whose server is not known, and an address the search did not find.
    // Both are taken to belong to this login's own server.
    if (invMsg->invRegServerName.isEmpty())
        invMsg->invRegServerName = getRegServerName();
    const double startTime = double(dateTimeToMSecs(invMsg->invInviteTime));
    bool recorded = false;
    // Still empty after the look-up means that the address has no account, so the history records
    // the address instead of a user name. Inviting oneself needs a name and is refused here.
    if (invMsg->invUserName.isEmpty()) {
        KX_ASSERT((!invMsg->invUserEMail.isEmpty() && invMsg->invUserEMail.contains(QLatin1Char('@'))));
        if (invMsg->invOwnInvitation) {
            KX_ASSERT(!invMsg->invOwnInvitation);
            return false;
        }
        recorded = history()->addInvitation(invMsg->spaceID(), true, invMsg->invUserEMail, &invMsg->invHistoryID,
                                            startTime);
    } else {
        recorded = history()->addInvitation(invMsg->spaceID(), false, invMsg->invUserName, &invMsg->invHistoryID,
                                            startTime);
    }
    if (!recorded)
        return false;
    // The user is entered with false as the sixth argument; sendInvitation() makes the same call
    // with true after the server has taken the invitation. The history ID obtained above links the
    // entry to its history record.
    return userManager()->inviteUser(invMsg->spaceID(), invMsg->invUserName, invMsg->invRegServerName,
                                     invMsg->invUserEMail, invMsg->invInviteTime, false, quint32(invMsg->invUserRights),
                                     invMsg->invHistoryID, &invMsg->invCreatedUserID);
}

bool CRegServer::lookUpInvitationRecipient(CInvitationMessage* invMsg)
{
    // The flag makes a second call free: once the look-up has succeeded, prepareInvitation() can
    // call this inside the transaction without a new search.
    if (invMsg->invRecipientLookedUp || !invMsg->invUserName.isEmpty())
        return true;
    KX_ASSERT(invMsg->invRegServerName.isEmpty());
    invMsg->invFoundUsers =
        getUsernameByRegServerEmail(invMsg->invUserEMail, invMsg->invUserName, invMsg->invRegServerName);
    // No hit is a success too, as the invitation then goes to the address itself. With 3 hits the
    // recipient is ambiguous and with -1 the search failed; both return false and leave the flag
    // unset, so that a later call searches again.
    if (invMsg->invFoundUsers != 0 && invMsg->invFoundUsers != 1) {
        LOG_CRITICAL << "internal invitation errror" << invMsg->invUserName << invMsg->invUserEMail
                     << invMsg->invFoundUsers;
        return false;
    }
    invMsg->invRecipientLookedUp = true;
    return true;
}

// Returns the number of hits, or -1 when the search failed. The two names are filled only for
// exactly one hit; otherwise they keep what the caller passed.
int CRegServer::getUsernameByRegServerEmail(const QString& email, QString& userName, QString& regServerName)
{
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(getRegServerName());
    CXMLReader reader;
    const int code = registration.search(false, email, false, &reader);
    if (code != 0) {
        LOG_CRITICAL << "Failed to searchByPhrase" << code;
        return -1;
    }
    const QString hits = reader.getString(QStringLiteral("hitcount"));
    // A missing hit count is taken as 0, and so is one that is not a number, since toInt() returns
    // 0 for it.
    const int found = hits.isEmpty() ? 0 : hits.toInt();
    if (found == 1) {
        userName = reader.getString(QStringLiteral("username"));
        regServerName = reader.getString(QStringLiteral("RegServerName"));
        LOG_TRACE << "found user by e-mail" << userName << regServerName;
    }
    return found;
}

// Sends a prepared invitation by one of two routes, depending on whether the recipient has a user
// name. The return value says whether the invitation is dealt with, and result carries the code
// behind it. True does not imply 0: when the server answers -10 and store-and-forward is switched
// off, the call returns true with result -10.
bool CRegServer::sendInvitation(CInvitationMessage* invMsg, int& result, bool& mailSent)
{
    mailSent = false;
    if (!invMsg) {
        KX_ASSERT(invMsg);
        return false;
    }
    result = 0;
    const quint32 spaceID = invMsg->spaceID();
    quint32 phase = 0;
    // Checked at sending time, because the job may have waited in the queue while the space
    // changed its phase. A value that cannot be read here gives -2002, a phase that does not fit
    // gives -2001.
    if (!spaceManager()->getSpacePhase(spaceID, phase)) {
        result = -2002;
        return false;
    }
    if (phase != kActivePhase && phase != kActiveCatchUpPhase) {
        LOG_WARNING << "Invited user to non-active space" << spaceID << phase;
        result = -2001;
        return false;
    }
    QString globalSpaceID;
    if (!spaceManager()->getGlobalIDString(spaceID, globalSpaceID)) {
        result = -2002;
        return false;
    }
    const QString spaceName = spaceManager()->getSpaceName(spaceID);
    QString document;
    // The document is built anew for each attempt, so names, keys and file counts are those of
    // this moment, while the invite time remains the one set in preparation.
    if (!prepareInvitationMessages(spaceID, invMsg->invInviteTime, invMsg->invPassword, invMsg->invMessage,
                                   invMsg->invUserRights, invMsg->invHideLocalSpaceName, document)) {
        result = -2002;
        return false;
    }
    KX_ASSERT(!document.isEmpty());
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(invMsg->invRegServerName);
    // The same rule that picks the command in prepareInvitationMessages(), so the e-mail and the
    // document agree on whether a password is needed.
    const int invitationType = invMsg->invPassword.isEmpty() ? INV_TYPE_INVITE : INV_TYPE_INVITE_ENCRYPTED;
    const bool storeAndForward = settings()->getBool(ESetting::AllowStoreForwardInvitations);

    // Without a user name no device can be addressed. The document can only be left at the server
    // under the e-mail address, which the store-and-forward setting has to allow; otherwise the
    // result is -10.
    if (invMsg->invUserName.isEmpty()) {
        KX_ASSERT((!invMsg->invUserEMail.isEmpty() && invMsg->invUserEMail.contains(QLatin1Char('@'))));
        if (invMsg->invOwnInvitation) {
            result = -2002;
            return false;
        }
        if (!storeAndForward) {
            result = -10;
            return false;
        }
        QString hash;
        makeRecipientHash(globalSpaceID, invMsg->invUserEMail, hash);
        result = registration.sendsf(invMsg->invUserEMail, QString(), document, hash);
        // The e-mail follows only when the server has accepted the document, so nobody is told of
        // an invitation that is not there.
        if (result == 0) {
            result = registration.sendEmail(QString(), invMsg->invUserEMail, invMsg->invMessage, spaceName,
                                            getDistributor(), invitationType);
            if (result != 0)
                LOG_WARNING << "Unable to send email for invitation" << invMsg->invUserEMail;
        }
        // A failed e-mail fails this route as a whole, because result now holds its code: the mail
        // is the only notice this recipient gets. On the route with a user name below, it is only
        // logged.
        if (result == 0) {
            mailSent = true;
            return userManager()->inviteUser(spaceID, QString(), invMsg->invRegServerName, invMsg->invUserEMail,
                                             invMsg->invInviteTime, true, quint32(invMsg->invUserRights),
                                             invMsg->invHistoryID);
        }
    } else {
        bool failed = false;
        // When this is not set, sending to devices is left out, result remains 0 and the flow goes
        // straight on to the e-mail.
        if (invMsg->invRegisteredDevices) {
            // The order decides: a new space gives "auto-invite-self" even if the invitation is
            // also the user's own.
            const QString kind = invMsg->invIsNewSpace ? QStringLiteral("auto-invite-self")
                : invMsg->invOwnInvitation            ? QStringLiteral("invite-self")
                                                      : QStringLiteral("invite-user");
            LOG_INFO << "send invite" << spaceID << invMsg->invUserName << kind;
            QString hash;
            makeRecipientHash(globalSpaceID, invMsg->invUserName, hash);
            result = registration.send(invMsg->invUserName, document, "send", hash, kind);
            // With -10 the document is left at the server instead, under the same hash. If that
            // works, result becomes 0 and the recipient gets an e-mail like one who was reached
            // directly.
            if (result == -10 && storeAndForward) {
                result = registration.sendsf(QString(), invMsg->invUserName, document, hash);
                if (result != 0) {
                    // A store-and-forward that never reached the server keeps its code: it is tried again.
                    if (!CRegServerAccess::isUndelivered(result))
                        result = -10;
                    failed = true;
                }
            } else if (result != 0 && result != -10) {
                // Reached for codes other than 0 and -10. A -10 with the setting off is not
                // counted as a failure and is handled just below.
                failed = true;
            }
        }
        if (!failed) {
            // The user's own invitations need no e-mail. The other case is a -10 without
            // store-and-forward: nothing waits at the server that a mail could announce, so the
            // call ends here and result keeps the -10.
            if (invMsg->invOwnInvitation || result != 0)
                return true;
            result = registration.sendEmail(invMsg->invUserName, invMsg->invUserEMail, invMsg->invMessage, spaceName,
                                            getDistributor(), invitationType);
            // The document is already with the server, so a failed mail does not undo the
            // invitation and the user entry is still updated. The code of the mail stays in
            // result.
            if (result != 0)
                LOG_WARNING << "Unable to send e-mail for invitation" << invMsg->invUserName << invMsg->invUserEMail
                            << "result" << result;
            mailSent = true;
            return userManager()->inviteUser(spaceID, invMsg->invUserName, invMsg->invRegServerName,
                                             invMsg->invUserEMail, invMsg->invInviteTime, true,
                                             quint32(invMsg->invUserRights), invMsg->invHistoryID);
        }
    }
    // Both routes end here when the sending failed; result holds the code of the step that did.
    LOG_CRITICAL << "Failed to send invitation" << invMsg->invUserName << invMsg->invRegServerName
                 << invMsg->invUserEMail << "foundUsers:" << invMsg->invFoundUsers << "result" << result;
    return false;
}

// ---- Answering invitations

namespace {

// Leaves a row in tbl_space for a space that was refused, with its name and global ID but "-"
// where a real space has its own data. Its phase sets it apart from spaces in use.
bool insertRejectedSpaceRow(quint32 registrationID, const QString& spaceName, const QByteArray& globalSpaceID)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    quint32 id = 0;
    bool duplicate = false;
    if (CDBAPI().insertSpace(&id, &duplicate, registrationID, kRejectedSpacePhase, 0, 0, 0, spaceName,
                             QByteArrayLiteral("-"), globalSpaceID, QString(), QString(),
                             quint32(settings()->getInt(ESetting::PollInterval)), QByteArrayLiteral("-"), 0,
                             QByteArray(), 0, now, 0))
        return true;
    LOG_CRITICAL << "Unabled to add dummy entry to tbl_space" << spaceName << globalSpaceID;
    return false;
}

} // namespace

bool CRegServer::sendRefuseInvitation(const QString& userName, const QString& regServerName,
                                      const QString& spaceName, const QByteArray& globalSpaceID, int* code)
{
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(regServerName);
    // The refusal goes out whether or not this row could be stored; a failure is logged by the
    // function itself.
    insertRejectedSpaceRow(getRegistrationID(), spaceName, globalSpaceID);
    QString document;
    buildRejectDocument(spaceName, QString::fromLatin1(globalSpaceID), document);
    QString hash;
    makeRecipientHash(QString::fromLatin1(globalSpaceID), userName, hash);
    LOG_INFO << "send reject" << spaceName << globalSpaceID << userName;
    const int result = registration.send(userName, document, "send", hash, QStringLiteral("reject-invitation"));
    // The caller can get the raw code besides the yes or no: for -10 the return value is true
    // while code shows -10.
    if (code)
        *code = result;
    return isDeliveredCode(result);
}

// Has two ways. An invitation with a server message ID is answered through the job queue, so the
// refusal survives a restart; one without it is settled here by the space row and a repository
// change. The invitation is deleted only after that step has succeeded, so after a failure it can
// be refused again.
bool CRegServer::rejectInvitation(uint invitationID)
{
    const QSharedPointer<CInvitation> invitation = getInvitation(invitationID);
    if (invitation.isNull())
        return false;
    if (invitation->m_ServerMessageID != 0) {
        // Both IDs are 0: there is no local space yet and no queue row. addInvitationJob() insists
        // on a space ID for the invitation type only, so this job passes.
        auto job = QSharedPointer<CRejectMessage>::create(0, 0);
        job->rejectUserName = invitation->getUserName();
        job->rejectRegServerName = invitation->getRegServerName();
        job->rejectSpaceName = invitation->value(QStringLiteral("SpaceName"));
        job->rejectGlobalSpaceID = invitation->getGlobalSpaceID();
        if (!addInvitationJob(job))
            return false;
    } else {
        if (!insertRejectedSpaceRow(getRegistrationID(), invitation->value(QStringLiteral("SpaceName")),
                                    invitation->getGlobalSpaceID()))
            return false;
        repository()->addChange(QString::fromLatin1(invitation->getGlobalSpaceID()), 1, 3, false);
    }
    // Taken only now because getInvitation() above locks the same mutex itself, while
    // deleteInvitation() expects its caller to hold it.
    QMutexLocker locker(&m_InvitationMutex);
    return deleteInvitation(invitationID);
}

// ---- Received invitations

void CRegServer::addInvitation(const QSharedPointer<CInvitation>& invitation)
{
    if (invitation.isNull())
        return;
    QMutexLocker locker(&m_InvitationMutex);
    // An invitation with the same ID is replaced, so adding it again does not give a second entry.
    m_Invitations.insert(invitation->m_ID, invitation);
}

QSharedPointer<CInvitation> CRegServer::getInvitation(uint invitationID) const
{
    // The map is copied under the mutex: a writer may rehash it meanwhile.
    QMutexLocker locker(&m_InvitationMutex);
    // An unknown ID gives a null pointer. The shared pointer keeps the invitation alive for the
    // caller even if it is removed from the map afterwards.
    return m_Invitations.value(invitationID);
}

QList<QSharedPointer<CInvitation>> CRegServer::getInvitations() const
{
    QMutexLocker locker(&m_InvitationMutex);
    // The list is a copy and may be walked without the mutex, but its entries are the same objects
    // the map holds, not copies of them.
    return m_Invitations.values();
}

// Takes no lock itself: the caller must hold m_InvitationMutex. The database row goes first, so if
// that fails the invitation stays in the map too and both still agree.
bool CRegServer::deleteInvitation(uint invitationID)
{
    if (!CDBAPI().deleteRows(QStringLiteral("tbl_invitation"), QStringLiteral("ID"), invitationID))
        return false;
    m_Invitations.remove(invitationID);
    return true;
}

bool CRegServer::removeInvitation(uint invitationID, bool notify)
{
    bool removed = false;
    {
        // The inner block releases the mutex before the signal is emitted. A directly connected
        // slot runs inside the emit and may call getInvitations(), which needs the same mutex.
        QMutexLocker locker(&m_InvitationMutex);
        removed = deleteInvitation(invitationID);
    }
    if (removed && notify)
        emit doInvitationDeleted();
    return removed;
}

bool CRegServer::markInvitationRead(uint invitationID)
{
    QMutexLocker locker(&m_InvitationMutex);
    // An invitation that is already gone has nothing left to mark, so this counts as success.
    if (!m_Invitations.contains(invitationID))
        return true;
    // Stored first and set in memory afterwards, so a failed write does not leave an invitation
    // that looks read until the next start only.
    if (!CDBAPI().setInvitationRead(invitationID))
        return false;
    const QSharedPointer<CInvitation> invitation = m_Invitations.value(invitationID);
    if (invitation.isNull()) {
        KX_ASSERT(!invitation.isNull());
        return false;
    }
    invitation->m_Read = true;
    return true;
}

bool CRegServer::findInvitationByGlobalSpaceID(const QByteArray& globalSpaceID,
                                               QSharedPointer<CInvitation>& invitation)
{
    // The mutex is held for the whole walk, as an insertion or removal meanwhile would invalidate
    // the iterator. The first match ends the search; without one the caller's pointer is left as
    // it was.
    QMutexLocker locker(&m_InvitationMutex);
    for (auto it = m_Invitations.cbegin(); it != m_Invitations.cend(); ++it) {
        if (it.value().isNull()) {
            KX_ASSERT(false);
            continue;
        }
        if (it.value()->getGlobalSpaceID() == globalSpaceID) {
            invitation = it.value();
            return true;
        }
    }
    return false;
}
