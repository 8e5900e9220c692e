// The invitation and command documents: a run of elements written without a
// root, hex-encoded in a one-line armour.
#include "CRegServer.h"

#include <QXmlStreamWriter>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "RegServerCom/CInvitation.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "cryptography/CStaticPasswordCrypter.h"

namespace {

// Collects the elements of one document body.
class CDocumentBody
{
public:
    // The writer is never told to start a document, so the text has no XML declaration and no
    // root, just the elements in the order of the add() calls.
    CDocumentBody() : m_Writer(&m_Text) {}
    CDocumentBody& add(const char* name, const QString& value)
    {
        // The stream writer escapes markup characters, so a space name or comment that holds "<"
        // or "&" cannot end its element early.
        m_Writer.writeTextElement(QLatin1String(name), value);
        return *this;
    }
    CDocumentBody& add(const char* name, qint64 value) { return add(name, QString::number(value)); }
    QString text() const { return m_Text; }

private:
    // Declared before m_Writer, which is given its address: members are built in the order of
    // declaration, so the text exists before the writer and is destroyed after it.
    QString m_Text;
    QXmlStreamWriter m_Writer;
};

// An invalid time is written as 0, so the element is always there and always a number.
QString msecsText(const QDateTime& time)
{
    return QString::number(time.isValid() ? dateTimeToMSecs(time) : 0);
}

} // namespace

// The separator is the four characters backslash, r, backslash, n and not a real line break, which
// keeps the document on one line; the doubled one ends the header before the body. The hex digits
// stand for the UTF-8 bytes: "<a>" becomes 3c613e, so the body is twice as long as its bytes.
void CRegServer::armourDocument(const QString& body, QString& out)
{
    const QLatin1String sep("\\r\\n");
    out = QLatin1String("-----BEGIN INVITATION DOCUMENT-----") + sep + QLatin1String("Version: 1.0") + sep + sep
        + QString::fromLatin1(body.toUtf8().toHex()) + sep + QLatin1String("-----END INVITATION DOCUMENT-----") + sep;
}

// Without a password the value passes through unchanged; with one it becomes the hex digits of the
// encrypted bytes, which can stand as element text. On failure out keeps its old content.
bool CRegServer::encryptWithInvitationPassword(const QString& password, const QString& value, QString& out)
{
    if (password.isEmpty()) {
        out = value;
        return true;
    }
    QByteArray encrypted;
    if (!CStaticPasswordCrypter(password).encrypt(value.toUtf8(), encrypted)) {
        LOG_CRITICAL << "Unable to protect an invitation value with its password";
        return false;
    }
    out = QString::fromLatin1(encrypted.toHex());
    return true;
}

// Works in two parts: the file statistics are updated through an unlocked reference, then the rest
// is read under the space's read lock. The document is written as the last step, so out is
// untouched when false is returned.
bool CRegServer::prepareInvitationMessages(quint32 spaceID, const QDateTime& inviteTime, const QString& password,
                                           const QString& text, int rights, bool hideLocalName, QString& out)
{
    QSharedPointer<CSpace> unlocked = spaceManager()->getSpace(spaceID);
    if (unlocked.isNull()) {
        LOG_CRITICAL << "unable to get SpaceEntry for space" << spaceID;
        return false;
    }
    qint64 fileCount = 0;
    qint64 fileSize = 0;
    if (unlocked->updateFileStatistics()) {
        fileCount = unlocked->record().FileCount;
        fileSize = unlocked->record().FileSize;
    } else {
        // Missing statistics do not stop the invitation; it goes out with a count and size of 0.
        LOG_WARNING << "Unable to get total file count and size" << spaceID;
    }
    // The counts have been copied, so from here on the space is reached only through the locked
    // reference fetched next.
    unlocked.reset();

    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
    // Checked again, because the first reference is gone and this is a new request that can fail
    // by itself.
    if (space.isNull()) {
        LOG_CRITICAL << "unable to get SpaceEntry for space" << spaceID;
        return false;
    }
    // The read lock is released by the unlocker when space goes out of scope.
    const CSpaceUnlocker unlocker(space);
    // The inviting user stands in as owner when the space has no owner or the owner's entry is not
    // found. The creator below has no such substitute: both fields stay empty.
    QString ownerName = getUserName();
    QString ownerServer = getRegServerName();
    const CSpaceUser* owner = space->getSpaceOwner() != 0 ? space->getUser(space->getSpaceOwner()) : nullptr;
    if (owner) {
        ownerName = owner->getUserRegName();
        ownerServer = owner->getRegServerName();
    }
    QString creatorName;
    QString creatorServer;
    const CSpaceUser* creator = space->getSpaceCreator() != 0 ? space->getUser(space->getSpaceCreator()) : nullptr;
    if (creator) {
        creatorName = creator->getUserRegName();
        creatorServer = creator->getRegServerName();
    }
    QString url;
    QString key;
    QString rightsText;
    // One failed encryption gives up the whole document, so it is never sent with a part of these
    // three values missing.
    if (!encryptWithInvitationPassword(password, space->getSpaceKeyText(), key)
        || !encryptWithInvitationPassword(password, space->getSpaceURLLogString(), url)
        || !encryptWithInvitationPassword(password, QString::number(rights), rightsText))
        return false;

    // The command type follows the same test as encryptWithInvitationPassword(), an empty password
    // or not. It thus tells the recipient whether SpaceURL, SpaceKey and SpaceRights are readable
    // text or hex of encrypted bytes; the two places have to change together. With hideLocalName
    // set, SpaceName repeats the original name, so a name given locally does not leave the device.
    CDocumentBody body;
    body.add("Command", password.isEmpty() ? INV_TYPE_INVITE : INV_TYPE_INVITE_ENCRYPTED)
        .add("UserName", getUserName())
        .add("UserDisplayName", getDisplayName(false))
        .add("RegServerName", getRegServerName())
        .add("GlobalSpaceID", QString::fromLatin1(space->getGlobalID()))
        .add("SpaceName", hideLocalName ? space->getOriginalName() : space->getSpaceName())
        .add("OriginalName", space->getOriginalName())
        .add("Comment", text)
        .add("FileCount", fileCount)
        .add("FileSystemSize", fileSize)
        .add("TotalFileCount", fileCount)
        .add("TotalSize", fileSize)
        .add("InviteTime", msecsText(inviteTime))
        .add("SpaceURL", url)
        .add("SpaceKey", key)
        .add("SpaceRights", rightsText)
        .add("VersionCount", QString::number(quint32(space->getServerVersionCount())))
        .add("OwnerRegUserName", ownerName)
        .add("OwnerRegServerName", ownerServer)
        .add("LogPageSize", QString::number(space->getLogPageSize()))
        .add("CreationTime", msecsText(space->getCreationTime()))
        .add("GlobalServerID", QString::fromLatin1(space->getDepotGlobalID()))
        .add("CreatorUserName", creatorName)
        .add("CreatorRegServer", creatorServer)
        .add("ServerFlags", qint64(space->getSpaceServerFlags()));
    armourDocument(body.text(), out);
    return true;
}

// The user named inside is the one who refuses, that is the logged-in user. The recipient is not
// part of the document and is chosen by the code that sends it.
void CRegServer::buildRejectDocument(const QString& spaceName, const QString& globalSpaceID, QString& out) const
{
    CDocumentBody body;
    body.add("Command", INV_TYPE_REJECT_INVITATION)
        .add("UserName", getUserName())
        .add("RegServerName", getRegServerName())
        .add("GlobalSpaceID", globalSpaceID)
        .add("SpaceName", spaceName);
    armourDocument(body.text(), out);
}

void CRegServer::buildKickUserDocument(const QString& deviceGlobalID, const QString& globalSpaceID,
                                       const QDateTime& kickTime, const QString& kickUserName,
                                       const QString& kickRegServerName, QString& out) const
{
    // UserName and RegServerName are those of the logged-in user who sends the document; the user
    // concerned is named by the two Kick elements, which come from the caller.
    CDocumentBody body;
    body.add("Command", INV_TYPE_KICK_USER)
        .add("GlobalDeviceID", deviceGlobalID)
        .add("UserName", getUserName())
        .add("RegServerName", getRegServerName())
        .add("GlobalSpaceID", globalSpaceID)
        .add("KickTime", msecsText(kickTime))
        .add("KickUserName", kickUserName)
        .add("KickRegServerName", kickRegServerName);
    armourDocument(body.text(), out);
}

// A null space still gives a complete document, with the device and space IDs empty.
void CRegServer::buildSpaceDeletedDocument(const QSharedPointer<CSpace>& space, QString& out) const
{
    CDocumentBody body;
    body.add("Command", INV_TYPE_SPACE_DELETED)
        .add("GlobalDeviceID", space.isNull() ? QString() : space->getLocalDeviceGlobalID())
        .add("UserName", getUserName())
        .add("RegServerName", getRegServerName())
        .add("GlobalSpaceID", space.isNull() ? QString() : QString::fromLatin1(space->getGlobalID()));
    armourDocument(body.text(), out);
}

// The space IDs share one element, joined by commas: the IDs "a" and "b" become "a,b", and an
// empty list gives an empty element.
void CRegServer::buildDepotChangedDocument(const QString& serverGlobalID, const QString& serverURL, uint logPageSize,
                                           const QStringList& globalSpaceIDs, QString& out)
{
    CDocumentBody body;
    body.add("Command", INV_TYPE_DEPOT_CHANGED)
        .add("GlobalServerID", serverGlobalID)
        .add("ServerURL", serverURL)
        .add("LogPageSize", QString::number(logPageSize))
        .add("GlobalSpaceIds", globalSpaceIDs.join(QLatin1Char(',')));
    armourDocument(body.text(), out);
}

// The list is written as the caller formed it; notifyParcelChanged() sends the result to the
// user's own name.
void CRegServer::buildParcelListDocument(const QString& parcelList, QString& out)
{
    CDocumentBody body;
    body.add("Command", INV_TYPE_PARCEL_LIST).add("ParcelList", parcelList);
    armourDocument(body.text(), out);
}
