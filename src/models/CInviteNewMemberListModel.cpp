/*
 * Turns the user's actions on the list into work for the fetcher's thread, keeping only the Space
 * ID, the password and the combined search verdict on the model's side. An action first copies
 * what it needs (entry number, Space, password) and hands it over by value, so the posted work
 * does not read the model's fields. The work changes the entries there, and the fetcher's
 * fetchNewData signal then leads to a full fetch whose result arrives in onNewData.
 */
#include "CInviteNewMemberListModel.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CSendMessage.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBFile.h"
#include "kernel/CAssertText.h"
#include "models/CInviteNewMemberModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"

namespace {

void showError(const QString& text)
{
    showNativeAlert(QCoreApplication::translate("CInviteNewMemberListModel", "Error"), text, CNativeButtonDialog::Ok,
        CAlertRequest::Callback());
}

// The addresses of a Space's members that may be invited again: visible and with a user name.
QList<CUserAddress> memberAddresses(uint spaceID)
{
    // Works in two steps: the address IDs are collected within the unlocker's scope, and the user
    // manager is asked only after that scope has ended.
    QList<CUserAddress> addresses;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
    if (space.isNull()) {
        KX_ASSERT_TEXT(false, "space");
        return addresses;
    }
    QList<quint32> addressIDs;
    {
        CSpaceUnlocker unlocker(space);
        for (const CSpaceUser* user : space->getUsers())
            addressIDs << user->getAddressID();
    }
    for (quint32 addressID : qAsConst(addressIDs)) {
        const CUserAddress address = addressID ? userManager()->getAddress(addressID) : CUserAddress();
        if (!(address.getAddressFlags() & CUserAddress::A_Invisible) && !address.getUserRegName().isEmpty())
            addresses << address;
    }
    return addresses;
}

} // namespace

CInviteNewMemberListModel::CInviteNewMemberListModel(QObject* parent)
    : CDataListModel(QStringLiteral("user"), makeRoleNames(staticMetaObject, QStringLiteral("user")),
        onFetcherThread(new CInviteNewMemberModelDataFetcher), NumericalAsc, SSID_None, parent)
{
    // The cast relies on the constructor having passed exactly this fetcher type to the base
    // class.
    m_EntryFetcher = static_cast<CInviteNewMemberModelDataFetcher*>(m_Fetcher);
    // qOverload picks the slot taking a request, as the name is overloaded. The second connect is
    // tried only if the first succeeded.
    const bool connected = connect(m_EntryFetcher.data(), &CInviteNewMemberModelDataFetcher::fetchNewData, this,
                               qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData))
        && connect(CSwitchBoard::instance(), &CSwitchBoard::doInvitationFailed, this,
            &CInviteNewMemberListModel::onInvitationFailed);
    KX_ASSERT_TEXT(connected, "connect_result");
}

// The entries go with the fetcher.
CInviteNewMemberListModel::~CInviteNewMemberListModel() = default;

void CInviteNewMemberListModel::withFetcher(const std::function<void(CInviteNewMemberModelDataFetcher*)>& work)
{
    // The work gets its own copy of the weak pointer and tests it when it runs, so work that
    // outlives the fetcher does nothing.
    QPointer<CInviteNewMemberModelDataFetcher> fetcher = m_EntryFetcher;
    execAsync(this, [fetcher, work] {
        if (fetcher)
            work(fetcher.data());
    });
}

quint32 CInviteNewMemberListModel::entryAt(int idx) const
{
    // The fetcher numbers its entries from 1, which leaves 0 free to mean "no entry".
    return getModelData(idx).value(EntryID).toUInt();
}

bool CInviteNewMemberListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {
        QStringLiteral("DisplayName"), QStringLiteral("Initials"), QStringLiteral("UserName"), QStringLiteral("Email")};
    return names.contains(roleName);
}

bool CInviteNewMemberListModel::sortsAsText(int role) const
{
    // Depends on the enum order: DisplayName to Email must stay adjacent and match the names in
    // the overload above. A role inserted between them would count as text too.
    return role >= DisplayName && role <= Email;
}

bool CInviteNewMemberListModel::onNewData(const CFetchResult& fetchResult)
{
    if (!CDataListModel::onNewData(fetchResult))
        return false;
    // Only state 1 (Settled) counts: rows with 1, 1 give true, while 1, 0 (still searching) or 1,
    // 2 (failed) give false. An empty list gives true, so the first empty result already changes
    // the initial false and emits the signal.
    bool settled = true;
    for (const CModelData& row : qAsConst(m_FilteredData))
        settled &= row.value(SearchCompleted).toInt() == 1;
    if (settled != m_SearchesCompletedSuccessfully) {
        m_SearchesCompletedSuccessfully = settled;
        emit searchesCompletedSuccessfullyChanged(settled);
    }
    return true;
}

// ---- Space, password and clearing

void CInviteNewMemberListModel::setSpaceID(uint spaceID)
{
    // A different Space drops the entries and the password through clear(), so a password has to
    // be set after the Space, not before.
    if (spaceID == m_SpaceID) {
        LOG_DEBUG << Q_FUNC_INFO << "Not clearing model, called with same spaceID" << spaceID;
        return;
    }
    m_SpaceID = spaceID;
    clear();
}

void CInviteNewMemberListModel::setPassword(const QString& password)
{
    if (password == m_Password)
        return;
    m_Password = password;
    emit passwordChanged();
}

void CInviteNewMemberListModel::clear()
{
    // The password goes at once: one set right after the clearing stays.
    if (!m_Password.isEmpty()) {
        m_Password.clear();
        emit passwordChanged();
    }
    // The entries are removed later, on the worker. The refresh is therefore sent back from there
    // after the removal; called directly here, it could still read the old entries.
    const CModelCallback<CInviteNewMemberListModel> back(this);
    withFetcher([back](CInviteNewMemberModelDataFetcher* fetcher) {
        fetcher->removeAll();
        back.post([](CInviteNewMemberListModel* model) { model->refresh(); });
    });
}

void CInviteNewMemberListModel::requestPassword()
{
    CAlertRequest request;
    request.style = CNativeAlertDialog::PasswordInput;
    request.standardButtons = CNativeButtonDialog::Ok | CNativeButtonDialog::Cancel;
    request.setTitle(tr("Invitation password"));
    request.setReceiver(this);
    // The leading 1 is the code Qt's SLOT() macro puts before a slot's signature. The slot is
    // found by this text at run time, so renaming it or changing its parameter must be repeated
    // here.
    request.setMember(QByteArrayLiteral("1onRequestPasswordDone(CAlertResponse)"));
    CNativeAlertManager::instance()->showAlert(request);
}

void CInviteNewMemberListModel::onRequestPasswordDone(CAlertResponse response)
{
    // Any other button keeps the password that was set before.
    if (response.button() != CNativeButtonDialog::Ok)
        return;
    m_Password = response.textFields.value(CNativeAlertDialog::Password);
    emit passwordChanged();
}

// ---- Entries

void CInviteNewMemberListModel::add(const QString& email)
{
    withFetcher([email](CInviteNewMemberModelDataFetcher* fetcher) { fetcher->addText(email); });
}

void CInviteNewMemberListModel::addAllSpaceMembers()
{
    // Space ID 0 means that no Space was set yet.
    if (!m_SpaceID) {
        KX_ASSERT_TEXT(false, "m_SpaceID");
        return;
    }
    const uint spaceID = m_SpaceID;
    // addAddress() asks for no fetch itself, so one request after the loop covers all added
    // members.
    withFetcher([spaceID](CInviteNewMemberModelDataFetcher* fetcher) {
        for (const CUserAddress& address : memberAddresses(spaceID))
            fetcher->addAddress(address);
        fetcher->requestFullFetch();
    });
}

void CInviteNewMemberListModel::removeMember(int idx)
{
    // The row is turned into an entry number at once, because rows move as entries go. With
    // entries 4, 5, 6, two quick removals of row 1 both name entry 5 while the old rows are shown,
    // and the second finds nothing; by row they would remove 5 and then 6.
    const quint32 number = entryAt(idx);
    if (!number)
        return;
    withFetcher([number](CInviteNewMemberModelDataFetcher* fetcher) { fetcher->removeEntry(number); });
}

void CInviteNewMemberListModel::changeMemberRights(int idx)
{
    // The entry shown at that row now; the answer changes that entry only.
    const quint32 number = entryAt(idx);
    if (!number)
        return;
    const uint spaceID = m_SpaceID;
    withFetcher([number, spaceID](CInviteNewMemberModelDataFetcher* fetcher) { fetcher->askRights(number, spaceID); });
}

void CInviteNewMemberListModel::inviteNow(const QString& message)
{
    // The work uses these copies, so clearing or changing the password afterwards does not affect
    // invitations already handed over. The model itself keeps its password after sending.
    const QString password = m_Password;
    const uint spaceID = m_SpaceID;
    withFetcher([spaceID, message, password](CInviteNewMemberModelDataFetcher* fetcher) {
        fetcher->sendInvitations(spaceID, message, password);
    });
}

void CInviteNewMemberListModel::sendCommentAsEmail(uint fileID, uint versionID, const QString& comment)
{
    if (!m_SpaceID) {
        KX_ASSERT_TEXT(false, "m_SpaceID");
        return;
    }
    if (comment.isEmpty()) {
        KX_ASSERT_TEXT(false, "!comment.isEmpty()");
        return;
    }
    const uint spaceID = m_SpaceID;
    withFetcher([spaceID, fileID, versionID, comment](CInviteNewMemberModelDataFetcher* fetcher) {
        // Carries two checks in turn: first that the Space is known, then, for a comment on a
        // file, that the file is too.
        bool found = false;
        const QString spaceName = spaceManager()->getSpaceName(spaceID, &found);
        QString fileText;
        // File ID 0 stands for a comment on the Space as a whole; the lookup is skipped and the
        // Space's result stays in force.
        if (found && fileID) {
            const CDBFile file = CGuiItemCache::instance()->getFileByID(fileID, true);
            found = !file.isEmpty();
            fileText = CPath(file.getPath()).append(file.getName()).toString();
        }
        const QString sender = regServerExists() ? regServer()->getDisplayName(true) : QString();
        QString subject;
        QString text;
        if (fileID) {
            // Both values go into one arg() call, which replaces the markers in a single pass: a
            // file name containing "%2" is not filled in a second time.
            subject = QCoreApplication::translate("SPACEFOLDER", "Quillmere notification for file '%1' in Space '%2'").arg(fileText, spaceName);
            text = QCoreApplication::translate("SPACEFOLDER", "From User: %1\nSpace: %2\nFile: %3\n\n").arg(sender, spaceName, fileText);
        } else {
            // arg() fills the lowest-numbered marker present, so the single argument lands in %2.
            subject = QCoreApplication::translate("SPACEFOLDER", "Quillmere notification in Space '%2'").arg(spaceName);
            text = QCoreApplication::translate("SPACEFOLDER", "From User: %1\nSpace: %2\n\n").arg(sender, spaceName);
        }
        // If the Space or file was not found, the sending call is skipped and only the alert
        // appears.
        if (!found
            || !CSendMessage::sendMessage(spaceID, fileID, versionID, subject, text + comment, fetcher->receivers()))
            showError(tr("Failed to send email."));
        // The list is emptied after success and failure alike.
        fetcher->removeAll();
    });
}

// The alert names the Space the failure came with, not m_SpaceID: sending empties the list, and
// the model may show another Space by the time the failure arrives.
void CInviteNewMemberListModel::onInvitationFailed(uint spaceID, QString identity, QString message)
{
    execAsync(this, [spaceID, identity, message] {
        bool found = false;
        const QString spaceName = spaceManager()->getSpaceName(spaceID, &found);
        if (!found) {
            KX_ASSERT_TEXT(false, "ok");
            return;
        }
        showError(QCoreApplication::translate("SPACEFOLDER", "Error inviting %1 to Space %2:\n%3")
                      .arg(identity, spaceName, message));
    });
}
