// The store-and-forward messages the poller fetches: the invitation document
// around each, the handler of each kind and the acknowledgement that removes
// it from the server.
//
// Everything in a message comes from another user or from the server: the
// wrapped document is bounded, values are checked before they reach the
// Space and server records, and a message that cannot be used is logged with
// its ID and acknowledged, so it never blocks the messages behind it.
#include "RegServerCom/CRegServerPollerTask.h"

#include <limits>

#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettings.h"
#include "CUtil.h"
#include "CXMLReader.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CMessageSender.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CTransactionGuard.h"
#include "RegServerCom/ISpaceAdmission.h"
#include "core/CSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceInvitation.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CTask.h"
#include "core/CUserContact.h"
#include "core/CUserManager.h"
#include "cryptography/CStaticKeyCrypter.h"
#include "db/CDBAPI.h"
#include "misc/CTransferUrl.h"

namespace {

constexpr int kInvTypeStoreForward = 102;
constexpr int kInvTypeEmailChanged = 106;
constexpr int kInvTypeServerFile = 109;
constexpr int kInvTypeDepotRemoved = 110;
constexpr int kInvTypeWipeOut = 111;

bool isHex(const QString& text)
{
    static const QRegularExpression hexDigits(QStringLiteral("^([0-9a-fA-F]{2})*$"));
    return hexDigits.match(text).hasMatch();
}

} // namespace

bool CRegServerPollerTask::joinInvitation(const CRegServer& regServer, const CInvitation& invitation, QString* error)
{
    CSpaceInvitation spaceInvitation;
    invitation.toSpaceInvitation(&spaceInvitation);
    CSpaceInfo info;
    info.fromInvitation(CSpaceInfo::eJoinAutomatic, false, true, spaceInvitation);
    const CUserProfile own = regServer.getProfile();
    CUserContact profile;
    profile.name = own.name;
    profile.email = own.email;
    profile.phone = own.phone;
    profile.mobile = own.mobile;
    profile.notes = own.notes;
    return ISpaceAdmission::hook()->acceptInvitation(info, profile, error);
}

QString CRegServerPollerTask::wrapMessageText(const QString& text)
{
    // The separators are the four characters \r\n written out, never CR LF.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:-----BEGIN INVITATION DOCUMENT-----)(?:\\\\r\\\\n)(?:Version: (\\d)\\.(\\d))(?:\\\\r\\\\n\\\\r\\\\n)"
        "([0-9a-fA-F]*)(?:\\\\r\\\\n)(?:-----END INVITATION DOCUMENT-----)(?:\\\\r\\\\n)$"));
    // Two hex digits per byte: a longer text cannot give a document we take.
    if (text.size() > 2 * CInvitation::kMaxDocumentBytes + 256)
        return QString();
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QString();
    QString body = QString::fromUtf8(QByteArray::fromHex(match.captured(3).toLatin1()));
    body.remove(QStringLiteral("<?xml version=\"1.0\"?>"));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><document distributor=\"Qlm\" version=\"1.0\">")
        + body + QStringLiteral("</document>");
}

bool CRegServerPollerTask::isOrderKind(int command)
{
    switch (command) {
    case INV_TYPE_SPACE_DELETED:
    case kInvTypeEmailChanged:
    case INV_TYPE_DEPOT_CHANGED:
    case kInvTypeServerFile:
    case kInvTypeDepotRemoved:
    case kInvTypeWipeOut:
        return true;
    default:
        return false;
    }
}

bool CRegServerPollerTask::isOwnSender(const CMessageSender& sender) const
{
    return sender.isServer() || sender.isDeviceOf(m_RegServer->getUserName());
}

bool CRegServerPollerTask::processRegServerMessage(int messageID, const QString& text, const CMessageSender& sender,
                                                   bool& gotNewInvitation)
{
    QString wrapped = wrapMessageText(text);
    if (wrapped.isEmpty()) {
        LOG_CRITICAL << "failed to extract message text:" << "message" << messageID << text.left(1024);
        return acknowledgeMessage(messageID);
    }
    if (wrapped.size() > CInvitation::kMaxDocumentBytes) {
        LOG_CRITICAL << "message" << messageID << "dropped: its document is larger than"
                     << CInvitation::kMaxDocumentBytes << "characters";
        return acknowledgeMessage(messageID);
    }
    CXMLReader document;
    if (!document.loadInXMLByString(wrapped)) {
        LOG_CRITICAL << "failed to parse message text:" << "message" << messageID << wrapped.left(1024);
        return acknowledgeMessage(messageID);
    }
    const QString commandText = document.getString(QStringLiteral("Command")).trimmed();
    const int command = commandText.isEmpty() ? 0 : commandText.toInt();
    // Orders that destroy or redirect are taken from the server and the
    // user's own devices only; a Space deletion also from a member allowed
    // to delete the Space, which its handler checks with the Space locked.
    if (isOrderKind(command) && command != INV_TYPE_SPACE_DELETED && !isOwnSender(sender)) {
        LOG_WARNING << "message" << messageID << "of kind" << command << "refused: sent by" << sender.describe();
        return acknowledgeMessage(messageID);
    }

    switch (command) {
    case INV_TYPE_INVITE:
    case INV_TYPE_INVITE_ENCRYPTED:
        return handleInvitation(messageID, command, wrapped, gotNewInvitation);
    case kInvTypeStoreForward:
        if (!decryptStoreForwardKey(messageID, document, wrapped))
            return acknowledgeMessage(messageID);
        return handleInvitation(messageID, command, wrapped, gotNewInvitation);
    case INV_TYPE_REJECT_INVITATION: {
        const QByteArray globalSpaceID = document.getString(QStringLiteral("GlobalSpaceID")).toLatin1();
        if (spaceManager()->getSpaceIDByGlobalID(globalSpaceID) == 0)
            LOG_WARNING << "got Decline for unknown Space" << globalSpaceID.left(256);
        return acknowledgeMessage(messageID);
    }
    case INV_TYPE_KICK_USER:
        if (!handleKickedMessage(wrapped))
            return false;
        return acknowledgeMessage(messageID);
    case INV_TYPE_SPACE_DELETED:
        if (!handleDeleteMessage(document, sender))
            return false;
        return acknowledgeMessage(messageID);
    case kInvTypeEmailChanged:
        if (!handleEmailChanged(document))
            return false;
        return acknowledgeMessage(messageID);
    case INV_TYPE_DEPOT_CHANGED:
        handleServerURLChanged(document);
        return acknowledgeMessage(messageID);
    case kInvTypeServerFile:
        handleServerFile(document);
        return acknowledgeMessage(messageID);
    case kInvTypeDepotRemoved:
        handleDepotRemoved(document);
        return acknowledgeMessage(messageID);
    case kInvTypeWipeOut:
        LOG_INFO << "received INV_TYPE_WIPEOUT";
        if (!handleDeviceWipeOut())
            return false;
        return acknowledgeMessage(messageID);
    case INV_TYPE_PARCEL_LIST:
        if (CRegRepository* repository = m_RegServer->repository())
            repository->addParcelList(document.getString(QStringLiteral("ParcelList")));
        return acknowledgeMessage(messageID);
    default:
        LOG_CRITICAL << "Unhandled Invitation Type" << command << "message" << messageID << wrapped.left(1024);
        return acknowledgeMessage(messageID);
    }
}

bool CRegServerPollerTask::decryptStoreForwardKey(int messageID, CXMLReader& document, QString& wrappedText)
{
    const QString keyText = document.getString(QStringLiteral("SpaceKey"));
    if (keyText.isEmpty()) {
        LOG_CRITICAL << "SpaceKey should not be empty!!!" << "message" << messageID;
        return false;
    }
    if (!isHex(keyText)) {
        LOG_CRITICAL << "SpaceKey of message" << messageID << "is no hexadecimal text";
        return false;
    }
    const QByteArray secret = m_RegServer->getSHA256Password();
    if (secret.isEmpty()) {
        LOG_CRITICAL << "Decryption of Storeforward invitation not possible, no shared secret!" << "message"
                     << messageID;
        return false;
    }
    QByteArray key;
    if (!CStaticKeyCrypter(secret).decrypt(QByteArray::fromHex(keyText.toLatin1()), key)) {
        LOG_CRITICAL << "Decryption of Storeforward invitation failed, because password does not match!"
                     << "message" << messageID;
        return false;
    }
    const QString element = QStringLiteral("<SpaceKey>%1</SpaceKey>");
    // The key goes back into a document: markup in it would change the document.
    wrappedText.replace(element.arg(keyText), element.arg(QString::fromLatin1(key).toHtmlEscaped()));
    const QString commandElement = QStringLiteral("<Command>%1</Command>");
    wrappedText.replace(commandElement.arg(kInvTypeStoreForward), commandElement.arg(int(INV_TYPE_INVITE)));
    return true;
}

bool CRegServerPollerTask::handleInvitation(int messageID, int command, const QString& wrappedText,
                                            bool& gotNewInvitation)
{
    auto invitation = QSharedPointer<CInvitation>::create();
    if (!invitation->setDocument(wrappedText)) {
        LOG_CRITICAL << "Invitation of message" << messageID << "cannot be read and is dropped";
        return acknowledgeMessage(messageID);
    }
    const QByteArray globalSpaceID = invitation->getGlobalSpaceID();
    quint32 spaceID = 0;
    if (spaceManager()->containsSpaceWithGlobalID(globalSpaceID, spaceID)) {
        LOG_WARNING << "Space already exists" << invitation->getSpaceName() << globalSpaceID;
        return acknowledgeMessage(messageID);
    }

    quint32 replaceID = 0;
    QSharedPointer<CInvitation> stored;
    if (m_RegServer->findInvitationByGlobalSpaceID(globalSpaceID, stored)) {
        replaceID = stored->m_ID;
        if (messageID >= 0 && quint32(messageID) == stored->m_ServerMessageID
            && stored->value(QStringLiteral("RegServerName")) == invitation->value(QStringLiteral("RegServerName")))
            return acknowledgeMessage(messageID);
    }

    bool replacedInMemory = false;
    if (command != INV_TYPE_INVITE_ENCRYPTED && settings()->getBool(static_cast<int>(ESetting::AutoAcceptInvitation))) {
        if (replaceID != 0) {
            if (!CDBAPI().deleteInvitation(replaceID))
                return false;
            m_RegServer->removeInvitation(replaceID, false);
            replacedInMemory = true;
        }
        invitation->m_ID = 0;
        invitation->m_ServerMessageID = quint32(messageID);
        QString error;
        if (joinInvitation(*m_RegServer, *invitation, &error))
            return acknowledgeMessage(messageID);
        LOG_WARNING << "auto accept invitation failed:" << error;
        LOG_WARNING << "storing invitation ...";
    }

    gotNewInvitation = true;
    quint32 newID = 0;
    if (!CDBAPI().insertInvitation(m_RegServer->registrationID(), quint32(messageID), wrappedText, replaceID, &newID))
        return false;
    invitation->m_ID = newID;
    invitation->m_ServerMessageID = quint32(messageID);
    invitation->m_Read = false;
    if (replaceID != 0 && !replacedInMemory)
        m_RegServer->removeInvitation(replaceID, false);
    m_RegServer->addInvitation(invitation);
    return acknowledgeMessage(messageID);
}

bool CRegServerPollerTask::handleKickedMessage(const QString& wrappedText)
{
    CXMLReader document;
    if (!document.loadInXMLByString(wrappedText)) {
        LOG_CRITICAL << "Failed to loadInXMLByString.";
        return true;
    }
    const QString deviceGlobalID = document.getString(QStringLiteral("GlobalDeviceID"));
    const QByteArray globalSpaceID = document.getString(QStringLiteral("GlobalSpaceID")).toLatin1();
    const quint64 kickMs = document.getString(QStringLiteral("KickTime")).trimmed().toULongLong();
    // Beyond what a date holds the time counts as unknown.
    const QDateTime kickTime = kickMs == 0 || kickMs > quint64(std::numeric_limits<qint64>::max() / 2)
        ? QDateTime()
        : QDateTime::fromMSecsSinceEpoch(qint64(kickMs), Qt::UTC);
    const QString kickUserName = document.getString(QStringLiteral("KickUserName"));
    const QString kickRegServerName = document.getString(QStringLiteral("KickRegServerName"));

    quint32 spaceID = 0;
    if (!spaceManager()->containsSpaceWithGlobalID(globalSpaceID, spaceID)) {
        LOG_WARNING << "Kick message, space not found:" << globalSpaceID.left(256) << kickUserName << deviceGlobalID;
        return true;
    }
    // The sending device is checked against the Space's members: only a
    // member with the right to remove others is obeyed.
    if (!userManager()->kickUser(deviceGlobalID, spaceID, kickUserName, kickRegServerName, QString(), kickTime,
                                 false))
        LOG_WARNING << "Kick message failed:" << globalSpaceID << kickUserName << kickRegServerName << deviceGlobalID;
    return true;
}

bool CRegServerPollerTask::mayDeleteSpace(const CSpace& space, const CMessageSender& sender) const
{
    if (isOwnSender(sender))
        return true;
    // Names with "::" are composite keys, never a member's name.
    if (sender.kind() != CMessageSender::eDevice || sender.userName().contains(QLatin1String("::")))
        return false;
    const CSpaceUser* member = space.getUserByRegName(sender.userName());
    return member && member->getUserStatus() == CSpaceUser::U_ACTIVE
        && (quint32(member->getUserRights()) & CRightMap::eSpaceDeleteFinally) != 0;
}

bool CRegServerPollerTask::handleDeleteMessage(CXMLReader& document, const CMessageSender& sender)
{
    const QString deviceGlobalID = document.getString(QStringLiteral("GlobalDeviceID"));
    const QString userName = document.getString(QStringLiteral("UserName"));
    const QByteArray globalSpaceID = document.getString(QStringLiteral("GlobalSpaceID")).toLatin1();
    quint32 spaceID = 0;
    if (!spaceManager()->containsSpaceWithGlobalID(globalSpaceID, spaceID)) {
        LOG_WARNING << "Delete message, space not found:" << globalSpaceID.left(256) << userName << deviceGlobalID;
        return true;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Kick, but space does not exist?:" << spaceID << userName << deviceGlobalID;
        return true;
    }
    CSpaceUnlocker unlocker(space);
    if (space->getLocalDeviceGlobalID() == deviceGlobalID)
        return true;
    if (!mayDeleteSpace(*space, sender)) {
        LOG_WARNING << "Delete message refused: sent by" << sender.describe() << "who may not delete Space" << spaceID;
        return true;
    }
    const quint32 phase = space->getPhase();
    const bool deletable = phase <= 19 || (phase >= 23 && phase <= 29);
    if (deletable) {
        bool changed = false;
        if (!space->setPhaseAndOptions(CSpace::P_SERVER_GONE, CSpace::PF_MoveFilesFromBackupInFS, true, &changed))
            return false;
        unlocker.release();
        emit doSpaceDeletedOnServer(spaceID);
        if (changed) {
            space->updateTaskStates(false);
            if (CTask* phaseTask = spaceManager()->phaseTask())
                phaseTask->scheduleAsap(0, false);
        }
        return true;
    }
    unlocker.release();
    const bool gone = (phase >= 20 && phase <= 22) || phase == CSpace::P_DELETED || phase == CSpace::P_WIPEING_OUT
        || phase == CSpace::P_WIPED_OUT;
    if (!gone)
        emit doSpaceDeletedOnServer(spaceID);
    return true;
}

bool CRegServerPollerTask::handleEmailChanged(CXMLReader& document)
{
    QString userName = document.getString(QStringLiteral("UserName"));
    if (userName.contains(QLatin1String("::")))
        userName = CUtil::leftOfLast(userName, QStringLiteral("::"));
    const QString email = document.getString(QStringLiteral("NewEmail"));
    if (userName.compare(m_RegServer->getUserName(), Qt::CaseInsensitive) != 0)
        return true;

    CTransactionGuard guard(m_RegServer);
    if (!guard.begin())
        return false;
    m_RegServer->setUserEmail(email);
    if (!m_RegServer->saveRegistrationData(false))
        return false;
    // From here the record is on disk: a later failure rolls the record back
    // and writes it again, so that memory and disk keep the old address.
    guard.savedWith([this] { return m_RegServer->saveRegistrationData(false); });
    if (!userManager()->updateKnownAddress(m_RegServer->getUserName(), email) || !guard.commit()) {
        LOG_WARNING << "The changed e-mail address could not be stored; the message stays on the server";
        return false;
    }
    emit doRegEmailChanged(email);
    return true;
}

void CRegServerPollerTask::handleServerURLChanged(CXMLReader& document)
{
    const QByteArray serverGlobalID = document.getString(QStringLiteral("GlobalServerID")).toLatin1();
    const QString serverURL = document.getString(QStringLiteral("ServerURL"));
    QList<QByteArray> spaceIDs;
    for (const QByteArray& id : document.getString(QStringLiteral("GlobalSpaceIds")).toLatin1().split(','))
        spaceIDs.append(id);
    const CTransferUrl url(serverURL.toUtf8());
    // A URL that names no protocol of ours would make every Space of the
    // server unreachable.
    if (url.isEmpty() || url.type() == CTransferUrl::eNone || serverURL.size() > CRegServer::kMaxServerValue) {
        LOG_CRITICAL << "New server URL refused: no usable transfer URL" << serverURL.left(256);
        return;
    }
    if (spaceManager()->updateSpaceURLsOfDepot(serverGlobalID, url, true, 0)
        && spaceManager()->updateSpaceURLsOfSpaces(spaceIDs, url) && spaceManager()->updateServerURL(serverGlobalID, url))
        spaceManager()->autoBackupSpacesAndServers();
}

void CRegServerPollerTask::handleServerFile(CXMLReader& document)
{
    const QString text = document.getString(QStringLiteral("File"));
    if (text.size() > kMaxServerFileChars) {
        LOG_CRITICAL << "Server access file refused: larger than" << kMaxServerFileChars << "characters";
        return;
    }
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    if (bytes.isEmpty())
        return;
    bool isNew = false;
    // The import reads the file like one the user opened: its checks decide.
    if (!spaceManager()->importServerFromData(bytes, false, QString(), false, true, isNew))
        LOG_WARNING << "Server access file from the registration server refused";
}

void CRegServerPollerTask::handleDepotRemoved(CXMLReader& document)
{
    const QString depot = document.getString(QStringLiteral("DepotID")).trimmed();
    if (depot.isEmpty())
        return;
    bool isNumber = false;
    const uint depotID = depot.toUInt(&isNumber);
    if (!isNumber || depotID == 0)
        return;
    QString name;
    if (spaceManager()->deleteServerOfRepository(depotID, name))
        LOG_INFO << "Removed the record of server" << name << "whose depot was removed";
}
