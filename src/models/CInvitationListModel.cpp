/*
 * Shows invitations as rows and carries the user's answers from dialogs to the registration
 * client. A dialog request takes the rows or data it is about as its key and names a slot here;
 * the slot checks the button, then asks the next question or acts. Accepting goes from the
 * confirmation, optionally through the advanced options and a folder, to the password of an
 * encrypted invitation and then to the join. Functions given to execAsync() and execServerAsync()
 * do not touch the model themselves but post their result back through CModelCallback.
 */
#include "CInvitationListModel.h"

#include <QCoreApplication>
#include <QTimer>

#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CRegServer.h"
#include "services/CCreateNewSpace.h"
#include "core/CNetworkState.h"
#include "kernel/CAssertText.h"
#include "CGlobal.h"
#include "models/CInvitationModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/IFolderChooser.h"

namespace {

// The choice of a model with its Cancel button (answer 0).
CChoiceRequest makeChoice(QObject* receiver, const char* member, const QString& title, const QVariant& key)
{
    // The member text has the form Qt's SLOT() macro produces, a leading 1 and then the signature.
    // The callers write it as a plain string, so the compiler does not notice a renamed slot: the
    // string has to be changed together with the slot.
    return CChoiceRequest::withCancel(receiver, QByteArray(member), title, key);
}

QString folderText(const CPath& path)
{
    return path.isEmpty() ? QString() : path.toString();
}

} // namespace

CInvitationListModel::CInvitationListModel(QObject* parent)
    : CDataListModel(QStringLiteral("invitation"), invitationRoleNames(),
        onFetcherThread(new CInvitationModelDataFetcher), NumericalDesc, SSID_Invitations, parent)
{
    // Q_DECLARE_METATYPE lets a QVariant hold the struct; this call also registers it by name at
    // run time, as queued connections need.
    qRegisterMetaType<AcceptEncryptedInvitationData>();
    CSwitchBoard* hub = CSwitchBoard::instance();
    // qOverload<>() picks the refreshThrottled() without arguments, which names no rows;
    // scheduleRowRefresh() uses the one that takes a list of IDs.
    const bool connected
        = connect(hub, &CSwitchBoard::doGotNewInvitation, this, qOverload<>(&CDataListModel::refreshThrottled))
        && connect(hub, &CSwitchBoard::doInvitationDeleted, this, qOverload<>(&CDataListModel::refreshThrottled));
    KX_ASSERT_TEXT(connected, "connect_result");
}

QHash<int, QByteArray> CInvitationListModel::invitationRoleNames()
{
    QHash<int, QByteArray> roles = makeRoleNames(staticMetaObject, QStringLiteral("invitation"));
    // insert() replaces the value of an existing key, so this has to follow makeRoleNames() for
    // the special name to win.
    roles.insert(InvitationState, QByteArrayLiteral("invitation_state"));
    return roles;
}

// When the conversion fails, *invitationID is 0 and the result is false, so callers have to check
// the result before they use the ID.
bool CInvitationListModel::invitationIDOf(const CModelData& item, uint* invitationID)
{
    bool ok = false;
    *invitationID = item.value(InvitationID).toUInt(&ok);
    if (!ok)
        KX_ASSERT_TEXT(false, "ok");
    return ok;
}

// ---- Rows, unread count, search and sort

bool CInvitationListModel::onNewData(const CFetchResult& fetchResult)
{
    // The base class has to take in the result first, because the loop below reads the rows from
    // m_FilteredData.
    if (!CDataListModel::onNewData(fetchResult))
        return false;
    const int previous = m_UnreadInvitationIDs.size();
    m_UnreadInvitationIDs.clear();
    bool result = true;
    for (const CModelData& row : qAsConst(m_FilteredData)) {
        if (row.value(WasRead).toBool())
            continue;
        uint id = 0;
        if (!invitationIDOf(row, &id)) {
            // The IDs collected so far stay in the list and a changed count is still announced
            // below; the caller learns of the bad row from the result.
            result = false;
            break;
        }
        m_UnreadInvitationIDs << id;
    }
    // Only the numbers are compared. If one of 3 unread invitations was read and a new one came
    // in, the list holds other IDs but the count is still 3, and no signal is sent.
    if (m_UnreadInvitationIDs.size() != previous)
        emit unreadInvitationsCountChanged(uint(m_UnreadInvitationIDs.size()));
    return result;
}

void CInvitationListModel::onStartSearch()
{
    // SubTitle contains the time text next to the inviter, so the filter also covers the time as
    // the row shows it.
    m_Filter = makeSearchFilter(QList<int> {SpaceName, Comment, SubTitle, Inviter}, m_SearchString);
    applyFilter();
}

// The two alphabetical orders use the Space name; every other sort type, such as the NumericalDesc
// given in the constructor, uses the invitation time.
int CInvitationListModel::sortRole() const
{
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? SpaceName : InvitationTime;
}

bool CInvitationListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {
        QStringLiteral("SubTitle"), QStringLiteral("SpaceName"), QStringLiteral("Inviter"), QStringLiteral("Owner")};
    return names.contains(roleName);
}

bool CInvitationListModel::sortsAsText(int role) const
{
    // Relies on the order of the Role enum: SpaceName, SubTitle, Inviter and Owner are
    // Qt::UserRole + 4 to + 7 without a gap. A role inserted between them would count as text too,
    // while OwnerDisplayName (+ 8) and Comment (+ 9) lie outside the range.
    return role >= SpaceName && role <= Owner;
}

void CInvitationListModel::markAsRead()
{
    // The background function works on this copy, since the member may change with a new fetch
    // while it runs.
    const QList<uint> unread = m_UnreadInvitationIDs;
    if (unread.isEmpty())
        return;
    const CModelCallback<CInvitationListModel> back(this);
    execAsync(this, [back, unread] {
        for (uint id : unread)
            if (!regServer()->markInvitationRead(id)) {
                // Leaving here skips the post below, so after a failure the unread list and its
                // count stay as they are.
                KX_ASSERT_TEXT(false, "ok");
                return;
            }
        // The list is checked again, because onNewData() may have emptied it in the meantime; the
        // count then has not changed and no signal is due.
        back.post([](CInvitationListModel* model) {
            if (model->m_UnreadInvitationIDs.isEmpty())
                return;
            model->m_UnreadInvitationIDs.clear();
            emit model->unreadInvitationsCountChanged(0);
        });
    });
}

void CInvitationListModel::pollRegServer()
{
    // While offline, or without a registration client, the request is dropped and not made up for
    // later. The second test also has to come before regServer() is used below.
    if (CNetworkState::instance()->getSyncState() != CNetworkStateTypes::eSyncOnline || !regServerExists())
        return;
    regServer()->task(CRegServer::ePollerTask).scheduleAsap(0);
}

// ---- Selection

void CInvitationListModel::selectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    // The selected rows travel in the key, so the answer applies to the rows the question was
    // about, even if the selection in the view has changed since.
    CChoiceRequest request
        = makeChoice(this, "1onSelectionChoiceDone(CChoiceResponse)", QString(), QVariant::fromValue(selection));
    request.addCustomButton(tr("Accept"), CNativeButtonDialog::AcceptRole, ChoiceAccept);
    request.addCustomButton(tr("Reject"), CNativeButtonDialog::DestructiveRole, ChoiceReject);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CInvitationListModel::onSelectionChoiceDone(CChoiceResponse response)
{
    // Cancel answers 0 and the Choice values start at 1, so this is the normal way out and not an
    // error.
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceAccept && response.buttonID() != ChoiceReject) {
        KX_ASSERT_TEXT(false, "(response.buttonID() == ChoiceAccept) || (response.buttonID() == ChoiceReject)");
        return;
    }
    if (!response.key().canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false, "response.key().canConvert<CModelDataList>()");
        return;
    }
    const CModelDataList selection = response.key().value<CModelDataList>();
    if (response.buttonID() == ChoiceAccept)
        askAcceptConfirmation(selection);
    else
        askRejectConfirmation(selection);
}

// ---- Accept

void CInvitationListModel::acceptInvitation(const CModelData& item)
{
    askAcceptConfirmation(CModelDataList {item});
}

void CInvitationListModel::askAcceptConfirmation(const CModelDataList& items)
{
    if (items.isEmpty())
        return;
    // A single row is named in the title. For several rows translate() replaces %n with their
    // number and uses it to choose the plural form.
    const QString title = items.size() == 1
        ? QCoreApplication::translate("SPACEFOLDER", "Join Space '%1'?").arg(items.first().value(SpaceName).toString())
        : QCoreApplication::translate("SPACEFOLDER", "Join %n Space(s)?", nullptr, items.size());
    CChoiceRequest request
        = makeChoice(this, "1onAcceptConfirmationDone(CChoiceResponse)", title, QVariant::fromValue(items));
    request.addCustomButton(tr("Join"), CNativeButtonDialog::AcceptRole, ChoiceAcceptConfirmed);
    // The advanced options apply to one invitation: their dialog carries a single row as its key,
    // not a list. So the button is left out when several rows are selected.
    if (items.size() == 1)
        request.addCustomButton(tr("Advanced..."), CNativeButtonDialog::NonDestructiveRole, ChoiceAdvanced);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CInvitationListModel::onAcceptConfirmationDone(CChoiceResponse response)
{
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceAcceptConfirmed && response.buttonID() != ChoiceAdvanced) {
        KX_ASSERT_TEXT(
            false, "(response.buttonID() == ChoiceAcceptConfirmed) || (response.buttonID() == ChoiceAdvanced)");
        return;
    }
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false,
            "!response.key().isNull() && response.key().isValid() && "
            "response.key().canConvert<CModelDataList>()");
        return;
    }
    const CModelDataList selection = key.value<CModelDataList>();
    if (selection.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    if (response.buttonID() == ChoiceAdvanced) {
        if (selection.size() != 1 || selection.first().isEmpty()) {
            KX_ASSERT_TEXT(false, "selection.count() == 1");
            return;
        }
        CChoiceRequest request = makeChoice(this, "1onAdvancedChoiceDone(CChoiceResponse)", tr("Advanced Options:"),
            QVariant::fromValue(selection.first()));
        request.addCustomButton(
            tr("Keep files on server"), CNativeButtonDialog::NonDestructiveRole, ChoiceAdvancedNonOfflineAvailable);
        request.addCustomButton(QCoreApplication::translate("SPACEFOLDER", "Select Space Location"), CNativeButtonDialog::NonDestructiveRole,
            ChoiceAdvancedSelectSpaceLocation);
        request.addCustomButton(
            tr("Copy files from backup"), CNativeButtonDialog::NonDestructiveRole, ChoiceAdvancedCopyFilesFromBackup);
        CNativeChoiceManager::instance()->showChoice(request);
        return;
    }
    // A return ends the whole loop, not just one round: with three rows and an unusable second
    // one, the first is already being processed and the third is not tried.
    for (const CModelData& item : selection) {
        if (item.isEmpty()) {
            KX_ASSERT_TEXT(false, "!item.isEmpty()");
            return;
        }
        // The defaults describe a plain join: files available offline, and no location or backup
        // folder chosen.
        AcceptEncryptedInvitationData data;
        if (!invitationIDOf(item, &data.invitationID))
            return;
        // The invitation may have been deleted while the question was open, so the ID from the row
        // is looked up again.
        if (regServer()->getInvitation(data.invitationID).isNull()) {
            KX_ASSERT_TEXT(false, "invitation");
            return;
        }
        acceptOrAskPassword(data, item.value(SpaceName).toString());
    }
}

void CInvitationListModel::onAdvancedChoiceDone(CChoiceResponse response)
{
    const int id = response.buttonID();
    if (id <= 0)
        return;
    // The range test relies on the four advanced choices having consecutive values, 5 to 8.
    // ChoiceAdvanced (4) and ChoiceRejectConfirmed (9) are therefore refused here.
    if (id < ChoiceAdvancedSelectSpaceLocation || id > ChoiceAdvancedCopyFilesFromBackup) {
        KX_ASSERT_TEXT(false,
            "(response.buttonID() == ChoiceAdvancedSelectSpaceLocation) || (response.buttonID() == "
            "ChoiceAdvancedOfflineAvailable) || (response.buttonID() == "
            "ChoiceAdvancedNonOfflineAvailable) || (response.buttonID() == "
            "ChoiceAdvancedCopyFilesFromBackup)");
        return;
    }
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelData>()) {
        KX_ASSERT_TEXT(false,
            "!response.key().isNull() && response.key().isValid() && "
            "response.key().canConvert<CModelData>()");
        return;
    }
    const CModelData item = key.value<CModelData>();
    AcceptEncryptedInvitationData data;
    if (item.isEmpty() || !invitationIDOf(item, &data.invitationID))
        return;
    // Only "Keep files on server" switches this off; choosing a Space location or a backup folder
    // still joins with the files available offline.
    data.offlineAvailable = id != ChoiceAdvancedNonOfflineAvailable;
    const QString spaceName = item.value(SpaceName).toString();
    if (id != ChoiceAdvancedSelectSpaceLocation && id != ChoiceAdvancedCopyFilesFromBackup) {
        acceptOrAskPassword(data, spaceName);
        return;
    }
    // The QPointer turns null when the model is destroyed, so a folder chosen after that is
    // ignored. The lambda is mutable because it writes the folder into its own copy of data.
    QPointer<CInvitationListModel> model(this);
    IFolderChooser::ask(tr("Select location"), settings()->getSpacesPath().toString(),
        [model, data, id, spaceName](const QString& folder) mutable {
            // A cancelled dialog joins nothing.
            if (!model || folder.isEmpty())
                return;
            if (id == ChoiceAdvancedSelectSpaceLocation)
                data.spaceLocation = CPath(folder);
            else
                data.backupLocation = CPath(folder);
            model->acceptOrAskPassword(data, spaceName);
        });
}

// The invitation's current type decides, not the Encrypted value of the row. Without a password to
// ask for, the join starts at once.
void CInvitationListModel::acceptOrAskPassword(const AcceptEncryptedInvitationData& data, const QString& spaceName)
{
    const QSharedPointer<CInvitation> invitation = regServer()->getInvitation(data.invitationID);
    if (invitation.isNull()) {
        KX_ASSERT_TEXT(false, "invitation");
        return;
    }
    if (invitation->getType() == INV_TYPE_INVITE_ENCRYPTED)
        askPassword(data, spaceName);
    else
        joinSpace(data);
}

void CInvitationListModel::askPassword(const AcceptEncryptedInvitationData& data, const QString& spaceName)
{
    CAlertRequest request;
    request.style = CNativeAlertDialog::PasswordInput;
    request.standardButtons = CNativeButtonDialog::Ok | CNativeButtonDialog::Cancel;
    request.setTitle(tr("Password required"));
    request.setText(tr("Enter Password for: %1").arg(spaceName));
    // The key brings the chosen options through the password dialog unchanged; spaceName serves
    // only the text of the question.
    request.setKey(QVariant::fromValue(data));
    request.setReceiver(this);
    request.setMember(QByteArrayLiteral("1onAcceptEncryptedInvitation(CAlertResponse)"));
    CNativeAlertManager::instance()->showAlert(request);
}

void CInvitationListModel::onAcceptEncryptedInvitation(CAlertResponse response)
{
    if (response.button() != CNativeButtonDialog::Ok)
        return;
    if (!response.key().canConvert<AcceptEncryptedInvitationData>()) {
        KX_ASSERT_TEXT(false, "response.key().canConvert<AcceptEncryptedInvitationData>()");
        return;
    }
    const AcceptEncryptedInvitationData data = response.key().value<AcceptEncryptedInvitationData>();
    const QString password = response.textFields.value(CNativeAlertDialog::Password);
    const CModelCallback<CInvitationListModel> back(this);
    // The invitation's fields change where its rows are read.
    execAsync(this, [back, data, password] {
        const QSharedPointer<CInvitation> invitation = regServer()->getInvitation(data.invitationID);
        if (invitation.isNull()) {
            KX_ASSERT_TEXT(false, "invitation");
            return;
        }
        const bool encrypted = invitation->getType() == INV_TYPE_INVITE_ENCRYPTED;
        KX_ASSERT_TEXT(encrypted, "invitation->getType() == INV_TYPE_INVITE_ENCRYPTED");
        // A wrong password ends the attempt: nothing is joined, the row keeps its state, and the
        // user has to accept the invitation again for another try.
        if (encrypted && !invitation->decryptWithPassword(password)) {
            showNativeAlert(tr("Error accepting invitation"), tr("The password is incorrect."), CNativeButtonDialog::Ok,
                CAlertRequest::Callback());
            return;
        }
        // Decryption has to be finished before this step, because the join receives the
        // invitation's ID but not the password.
        back.post([data](CInvitationListModel* model) { model->joinSpace(data); });
    });
}

void CInvitationListModel::joinSpace(const AcceptEncryptedInvitationData& data)
{
    const CModelCallback<CInvitationListModel> back(this);
    // Joining talks to the hosting server: it runs on the server worker.
    execServerAsync(this, [back, data] {
        quint32 spaceID = 0;
        QString errorText;
        // The row becomes Accepted only after a successful join; on failure the error text is
        // shown and the row stays as it was.
        if (!CCreateNewSpace::joinSpaceFromInvitation(data.invitationID, data.offlineAvailable,
                folderText(data.spaceLocation), data.spaceName, folderText(data.backupLocation), &spaceID,
                &errorText)) {
            showJoinError(errorText);
            return;
        }
        back.post([data](CInvitationListModel* model) { model->setRowState(data.invitationID, Accepted); });
    });
}

// Static, so that the background function can call it without using the model.
void CInvitationListModel::showJoinError(const QString& text)
{
    showNativeAlert(tr("Error accepting invitation"), text, CNativeButtonDialog::Ok, CAlertRequest::Callback());
}

// ---- Reject

void CInvitationListModel::rejectInvitation(const CModelData& item)
{
    // Only asks. The overload that takes an ID does the rejecting, once onRejectConfirmationDone()
    // has the user's answer.
    askRejectConfirmation(CModelDataList {item});
}

void CInvitationListModel::askRejectConfirmation(const CModelDataList& items)
{
    if (items.isEmpty())
        return;
    const QString title = items.size() == 1
        ? QCoreApplication::translate("SPACEFOLDER", "Really decline invitation to Space %1?").arg(items.first().value(SpaceName).toString())
        : QCoreApplication::translate("SPACEFOLDER", "Really decline invitations to %n Space(s)?", nullptr, items.size());
    CChoiceRequest request
        = makeChoice(this, "1onRejectConfirmationDone(CChoiceResponse)", title, QVariant::fromValue(items));
    request.addCustomButton(tr("Reject"), CNativeButtonDialog::DestructiveRole, ChoiceRejectConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CInvitationListModel::onRejectConfirmationDone(CChoiceResponse response)
{
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceRejectConfirmed) {
        KX_ASSERT_TEXT(false, "response.buttonID() == ChoiceRejectConfirmed");
        return;
    }
    // value() returns an empty list when the key holds something that cannot be converted, so the
    // test below covers a wrong key as well.
    const CModelDataList selection = response.key().value<CModelDataList>();
    if (selection.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    // An unusable row ends the loop; rejections started for earlier rows go on.
    for (const CModelData& item : selection) {
        uint id = 0;
        if (item.isEmpty() || !invitationIDOf(item, &id))
            return;
        rejectInvitation(id);
    }
}

void CInvitationListModel::rejectInvitation(uint invitationID)
{
    const CModelCallback<CInvitationListModel> back(this);
    // The refusal is queued for the inviter, or recorded in the repository.
    execServerAsync(this, [back, invitationID] {
        // A failure is only logged: no alert appears, and the row does not change to Rejected.
        if (!regServer()->rejectInvitation(invitationID)) {
            LOG_WARNING << "failed to reject invitation" << invitationID;
            return;
        }
        back.post([invitationID](CInvitationListModel* model) { model->setRowState(invitationID, Rejected); });
    });
}

// ---- Row state after an answer

void CInvitationListModel::setRowState(uint invitationID, int state)
{
    // The row is looked up when the answer arrives: rows move meanwhile.
    const QModelIndex index = getIndexByIDRole(invitationID);
    if (!index.isValid()) {
        KX_ASSERT_TEXT(false, "index.isValid()");
        return;
    }
    // This state exists only in the model's row. The fetcher writes Pending into every row it
    // builds, so the answer shows until the row is next fetched, which the call below requests
    // after a delay.
    setData(index, state, InvitationState);
    scheduleRowRefresh(invitationID);
}

void CInvitationListModel::scheduleRowRefresh(uint invitationID)
{
    // An ID of 0 is refused before a timer is started for it.
    if (!invitationID) {
        KX_ASSERT_TEXT(false, "invitationID");
        return;
    }
    // The model is the timer's context object, so Qt drops the call if the model is destroyed
    // within the 2000 ms; the captured this is not used after that. The list with one ID limits
    // the refresh to this invitation.
    QTimer::singleShot(
        kRowRefreshDelayMs, this, [this, invitationID] { refreshThrottled(QVariantList {QVariant(invitationID)}); });
}
