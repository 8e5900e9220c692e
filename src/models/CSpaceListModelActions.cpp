// The Space actions that make, switch and remove Spaces: creation and
// conversion, activation, restore and deactivation, leaving and deleting,
// emptying the trash, and the action choice of a multi-selection.
#include "CSpaceListModel.h"

#include <QUrl>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "models/CProxySettings.h"
#include "services/CCreateNewSpace.h"
#include "core/CPathValidator.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceFolderPolicy.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "models/CModelCallback.h"
#include "models/IFolderChooser.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "sync/CGenerateEvent.h"

namespace {
// A row without an ID gives 0, so callers test for an empty row before they use the result.
quint32 rowID(const CModelData& row)
{
    return row.value(CSpaceListModel::ID).toUInt();
}

QString rowName(const CModelData& row)
{
    return row.value(CSpaceListModel::Name).toString();
}

// Whether every row's Space may be deleted on its server; false also for an
// empty row (*broken tells), which ends the question.
bool allDeletableOnServer(const CModelDataList& rows, bool* broken)
{
    *broken = false;
    bool deletable = true;
    for (const CModelData& item : rows) {
        if (item.isEmpty()) {
            KX_ASSERT_TEXT(false, "!item.isEmpty()");
            *broken = true;
            return false;
        }
        // After the first Space that may not be deleted, the remaining rows are still checked for
        // being empty, but their Spaces are no longer looked up. This way an empty row at the end
        // is reported even when the answer is already false.
        if (!deletable)
            continue;
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(rowID(item), 0, __FILE__, __LINE__);
        // A Space passes if it exists, is in neither of the two phases named here, has bit 0x20 in
        // the local user's rights and carries neither of the two error flags. The null test must
        // stay first, as the other terms dereference the pointer. An empty list would return true,
        // which is why askRemoveSpaces() turns it away beforehand.
        deletable = space && space->getPhase() != CSpace::P_ARCHIVED
            && (quint32(space->getLocalUserRights()) & 0x20)
            && !(space->getErrorFlags() & (CSpace::EF_LoginParameters | CSpace::EF_RootReplaced))
            && space->getPhase() != CSpace::P_SERVER_GONE;
    }
    return deletable;
}
} // namespace

CModelDataList CSpaceListModel::answerRows(const CChoiceResponse& response)
{
    const QVariant key = response.key();
    // Without this check value() would return an empty list for a wrong type and the mistake would
    // go unnoticed. A valid but empty list passes without an assertion, so callers still have to
    // test for it.
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false,
            "!response.key().isNull() && response.key().isValid() && response.key().canConvert<CModelDataList>()");
        return CModelDataList();
    }
    return key.value<CModelDataList>();
}

// ---- Creation and conversion ------------------------------------------------------

quint32 CSpaceListModel::defaultServerID()
{
    // The handle lives until the end of this method and just the number leaves it, so callers hold
    // no server while they work. 0 means that there is no default server.
    const CServerLockHandle server(spaceManager()->getDefaultServer());
    if (server.isNull()) {
        KX_ASSERT_TEXT(false, "server");
        return 0;
    }
    return server->getServerID();
}

void CSpaceListModel::createSpace(const QString& path, const QString& name)
{
    createSpaceAsync(name, false, CPath(path));
}

// New and converted Spaces share this path. In both cases the folder is the parent and the name is
// the last part: converting /home/docs/Plans arrives here as the name Plans and the folder
// /home/docs. The worker fetches the server ID, checks the place, creates the Space and then asks
// the model to refresh; failures end in an alert.
void CSpaceListModel::createSpaceAsync(const QString& name, bool existingFolder, const CPath& folder)
{
    // The callback is made before the work is queued and is the worker's way back to the model,
    // which may be destroyed while the server is still being waited for.
    const CModelCallback<CSpaceListModel> back(this);
    // The server conversation waits on the server worker, so the lists'
    // fetches go on meanwhile; the server's lock is taken there too, since
    // a creation under way holds it.
    execServerAsync(this, [back, name, existingFolder, folder] {
        // defaultServerID() has already asserted when it returns 0, so the creation ends here
        // without an alert.
        const quint32 serverID = defaultServerID();
        if (serverID == 0)
            return;
        // A proxy whose login the user declined before may ask again for
        // the creation's requests: queued ahead of their questions.
        QMetaObject::invokeMethod(CProxySettings::instance(), &CProxySettings::askAgainForMissingCredentials,
                                  Qt::QueuedConnection);
        if (existingFolder)
            LOG_INFO << "ConvertToSpace" << folder.toString();
        // A conversion was checked once before its question, but the folder can have changed by
        // the time the user answers, so the place is checked again right before the creation.
        const QString refusal = CSpaceFolderPolicy::refusal(folder, name);
        if (!refusal.isEmpty()) {
            postInvalidPath(refusal);
            return;
        }
        CCreateNewSpace creator;
        quint32 spaceID = 0;
        // The call blocks this worker until the creation has ended, so the error text can be read
        // from the same object straight afterwards.
        if (!creator.createSynchronous(name, true, existingFolder, false, true, uint(-1), serverID, folder, &spaceID)) {
            postAlert(tr("Error creating Space", "SPACEFOLDER"), creator.lastError());
            return;
        }
        // No row is inserted by hand; the new Space appears through a fetch, which also sorts and
        // filters it.
        back.post([](CSpaceListModel* self) { self->refresh(); });
    });
}

// This method just checks and asks. The path travels in the question's user data to
// onAcceptConvertSpace(), which splits it and starts the conversion.
void CSpaceListModel::createSpaceFromExistingFolder(const QUrl& url)
{
    // A URL that is not a local file becomes an empty path and gets the same refusal as an invalid
    // one, so it needs no branch of its own.
    const CPath path = url.isLocalFile() ? CPath(url.toLocalFile()) : CPath();
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, path] {
        LOG_INFO << "ConvertToSpace" << path.toString();
        QString refusal;
        // A path without components has no last part that could name the Space, so it is refused
        // before parent() and lastComponent() are used.
        if (path.isEmpty() || path.components(true).isEmpty()) {
            refusal = tr("Invalid Space path.", "SPACEFOLDER");
        } else {
            // The folder policy judges the parent and the name, the validator the whole path. The
            // policy's message wins; the validator runs when there was none, so the user sees one
            // reason at a time.
            refusal = CSpaceFolderPolicy::refusal(path.parent(), path.lastComponent());
            CPathValidator validator(path);
            if (refusal.isEmpty() && !validator.validateNewSpacePath(1, 0))
                refusal = validator.getErrorMessage();
        }
        if (!refusal.isEmpty()) {
            postInvalidPath(refusal);
            return;
        }
        // The title shows the path in the platform's notation, while the user data holds
        // toString(), the form that the answer slot feeds back into CPath.
        CChoiceRequest request =
            unaddressedChoice(tr("Convert '%1' to a Space?", "SPACEFOLDER").arg(path.toNativeString()), path.toString(),
                              "1onAcceptConvertSpace(CChoiceResponse)");
        request.addStandardButton(CNativeButtonDialog::Cancel, 0);
        request.addCustomButton(tr("Yes"), CNativeButtonDialog::DefaultRole, ChoiceConvertSpaceConfirmed);
        postChoice(back, request);
    });
}

void CSpaceListModel::onAcceptConvertSpace(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceConvertSpaceConfirmed}, "(response.buttonID() == ChoiceConvertSpaceConfirmed)"))
        return;
    const QVariant key = response.key();
    // The exact type is required, because canConvert() would also accept a number and turn it into
    // a path.
    if (key.isNull() || !key.isValid() || key.userType() != QMetaType::QString) {
        KX_ASSERT_TEXT(false,
                       "!response.key().isNull() && response.key().isValid() && response.key().canConvert<QString>()");
        return;
    }
    const CPath path(key.toString());
    if (path.isEmpty() || path.components(true).isEmpty()) {
        KX_ASSERT_TEXT(false, "!path.isEmpty()");
        return;
    }
    // The path is split as in the check before the question, and true marks the folder as an
    // existing one.
    createSpaceAsync(path.lastComponent(), true, path.parent());
}

// ---- Activation, restore, deactivation ------------------------------------------

void CSpaceListModel::activateOrRestore(const CModelData& item)
{
    askActivateOrRestore(true, {item});
}

void CSpaceListModel::restore(const CModelData& item)
{
    askActivateOrRestore(false, {item});
}

// Activation and restore share the question and its slot. The flag therefore goes into the user
// data next to the rows, since both variants answer with the same button ID.
void CSpaceListModel::askActivateOrRestore(bool activate, const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    const int n = rows.size();
    QString title;
    if (n == 1)
        title = activate ? tr("Really activate Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
                         : tr("Really restore Space %1?", "SPACEFOLDER").arg(rowName(rows.first()));
    else
        title = activate ? tr("Really activate %n Space(s)?", "SPACEFOLDER", n)
                         : tr("Really restore %n Space(s)?", "SPACEFOLDER", n);
    CChoiceRequest request = makeChoice(title, QVariant::fromValue(RestoreData{activate, rows}),
                                        "1onActivateOrRestoreChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(activate ? tr("Activate") : tr("Restore"), CNativeButtonDialog::DefaultRole,
                            ChoiceActivateOrRestore);
    // The advanced options concern a single Space. For an activation they are offered if the Space
    // is archived, because one that is not may merely have its transfer switched on, where place
    // and backup play no role. One row to restore gets the button, one unarchived row to activate
    // does not, and two rows do not either.
    if (n == 1 && (!activate || rows.first().value(ArchivedPhase).toBool()))
        request.addCustomButton(tr("Advanced..."), CNativeButtonDialog::DefaultRole, ChoiceAdvancedActivateOrRestore);
    postChoice(request);
}

namespace {
bool restoreData(const CChoiceResponse& response, CSpaceListModel::RestoreData* data)
{
    if (!response.key().canConvert<CSpaceListModel::RestoreData>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<RestoreData>()");
        return false;
    }
    *data = response.key().value<CSpaceListModel::RestoreData>();
    // The output is already filled at this point, so after a false result it may hold data and
    // should not be used.
    if (data->rows.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return false;
    }
    return true;
}

// An activation leaves the parent empty, which keeps the Space's place and skips the folder check
// in restoreSpaceAsync(). A restore names the parent from the row. The backup stays empty unless
// the user picks one later.
CSpaceListModel::RestoreTarget targetOf(const CModelData& row, bool activate)
{
    CSpaceListModel::RestoreTarget target;
    target.spaceID = rowID(row);
    if (!activate)
        target.parent = CPath(row.value(CSpaceListModel::SpaceRootParent).toString());
    target.name = rowName(row);
    target.offline = row.value(CSpaceListModel::OfflineAvailable).toBool();
    target.activate = activate;
    return target;
}
} // namespace

void CSpaceListModel::onActivateOrRestoreChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceActivateOrRestore, ChoiceAdvancedActivateOrRestore},
                       "(response.buttonID() == ChoiceActivateOrRestore) || "
                       "(response.buttonID() == ChoiceAdvancedActivateOrRestore)"))
        return;
    RestoreData data;
    if (!restoreData(response, &data))
        return;
    if (response.buttonID() == ChoiceActivateOrRestore) {
        // The rows are started one after the other without waiting for results. An empty row stops
        // the loop, but the work begun for the rows before it goes on.
        for (const CModelData& item : qAsConst(data.rows)) {
            if (item.isEmpty()) {
                KX_ASSERT_TEXT(false, "!item.isEmpty()");
                break;
            }
            // A Space that is neither archived nor enabled just needs its transfer switched on;
            // this holds for a restore as well, as the flag is not looked at here. The others, for
            // example an archived one, go through the server worker.
            if (!item.value(ArchivedPhase).toBool() && !item.value(TransferEnabled).toBool())
                setTransferEnabled(rowID(item), true);
            else
                restoreSpaceAsync(targetOf(item, data.activate));
        }
        return;
    }
    // The list is checked again, since the options that follow are applied to the first row alone.
    if (data.rows.size() != 1 || data.rows.first().isEmpty()) {
        KX_ASSERT_TEXT(false, data.rows.size() != 1 ? "selection.count() == 1" : "!selection.first().isEmpty()");
        return;
    }
    // The user data is handed on unchanged, so the second question acts on the same row and keeps
    // the activate flag.
    CChoiceRequest request = makeChoice(tr("Advanced Options:"), response.key(),
                                        "1onAdvancedActivateOrRestoreChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    // Only the opposite of the row's present setting is offered; keeping the setting is what the
    // plain button of the first question does.
    if (data.rows.first().value(OfflineAvailable).toBool())
        request.addCustomButton(tr("Keep files on server"), CNativeButtonDialog::DefaultRole,
                                ChoiceAdvancedNonOfflineAvailable);
    else
        request.addCustomButton(tr("Download all files"), CNativeButtonDialog::DefaultRole,
                                ChoiceAdvancedOfflineAvailable);
    request.addCustomButton(tr("Select Space Location", "SPACEFOLDER"), CNativeButtonDialog::DefaultRole,
                            ChoiceAdvancedSelectSpaceLocation);
    request.addCustomButton(tr("Copy files from backup"), CNativeButtonDialog::DefaultRole,
                            ChoiceAdvancedCopyFilesFromBackup);
    postChoice(request);
}

void CSpaceListModel::onAdvancedActivateOrRestoreChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response,
                       {ChoiceAdvancedOfflineAvailable, ChoiceAdvancedNonOfflineAvailable,
                        ChoiceAdvancedSelectSpaceLocation, ChoiceAdvancedCopyFilesFromBackup},
                       "(response.buttonID() == ChoiceAdvancedOfflineAvailable) || "
                       "(response.buttonID() == ChoiceAdvancedNonOfflineAvailable) || "
                       "(response.buttonID() == ChoiceAdvancedSelectSpaceLocation) || "
                       "(response.buttonID() == ChoiceAdvancedCopyFilesFromBackup)"))
        return;
    RestoreData data;
    if (!restoreData(response, &data))
        return;
    if (data.rows.size() != 1 || data.rows.first().isEmpty()) {
        KX_ASSERT_TEXT(false, data.rows.size() != 1 ? "selection.count() == 1" : "!item.isEmpty()");
        return;
    }
    RestoreTarget target = targetOf(data.rows.first(), data.activate);
    const int id = response.buttonID();
    // The two offline answers need nothing more and start at once. The other two first need a
    // folder from the user.
    if (id == ChoiceAdvancedOfflineAvailable || id == ChoiceAdvancedNonOfflineAvailable) {
        target.offline = id == ChoiceAdvancedOfflineAvailable;
        restoreSpaceAsync(target);
        return;
    }
    // The folder arrives in a later callback, and the model can be gone by then. The guarded
    // pointer turns null in that case, where a captured this would dangle.
    QPointer<CSpaceListModel> self(this);
    IFolderChooser::ask(tr("Select location"), settings()->getSpacesPath().toString(), [self, target, id](const QString& folder) {
        if (!self || folder.isEmpty())
            return; // cancelled
        // The captured target is const in the lambda, so a copy takes the folder. A chosen
        // location also fills the parent of an activation, which then goes through the place check
        // in restoreSpaceAsync().
        RestoreTarget chosen = target;
        if (id == ChoiceAdvancedSelectSpaceLocation)
            chosen.parent = CPath(folder);
        else
            chosen.backup = CPath(folder);
        self->restoreSpaceAsync(chosen);
    });
}

void CSpaceListModel::restoreSpaceAsync(const RestoreTarget& target)
{
    // The lambda captures the target by value and reports through static helpers, so it does not
    // depend on the model still being there.
    execServerAsync(this, [target] {
        const QString errorTitle = target.activate ? tr("Error activating Space", "SPACEFOLDER")
                                                   : tr("Error restoring Space", "SPACEFOLDER");
        // A folder of the user's choice must be a place for a Space.
        if (!target.parent.isEmpty()) {
            // A plain restore passes through here too when its row names a parent, because
            // targetOf() copies it. The check comes before the server is contacted, so a refused
            // place leaves the Space as it was.
            const QString refusal = CSpaceFolderPolicy::refusal(target.parent, target.name);
            if (!refusal.isEmpty()) {
                postInvalidPath(refusal);
                return;
            }
        }
        QString error;
        // Empty paths are passed as null strings. The result is reported on failure alone; a
        // success writes nothing into the row from here.
        if (!CCreateNewSpace::restoreSpace(target.spaceID, target.offline,
                                           target.parent.isEmpty() ? QString() : target.parent.toString(),
                                           target.name, target.backup.isEmpty() ? QString() : target.backup.toString(),
                                           &error))
            postAlert(errorTitle, error);
    });
}

// Activating an unarchived Space and deactivating one both end here and differ in the flag.
void CSpaceListModel::setTransferEnabled(quint32 spaceID, bool enable)
{
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, spaceID, enable] {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
        if (!space) {
            KX_ASSERT_TEXT(false, "(!space.isNull())");
            return;
        }
        // The row is changed after the Space has accepted the switch. If it returns false, the row
        // keeps its old value and no message appears.
        if (space->setTransferEnabled(enable))
            postRowValues(back, spaceID, {{TransferEnabled, enable}});
    });
}

void CSpaceListModel::deactivate(const CModelData& item)
{
    askDeactivate({item});
}

void CSpaceListModel::askDeactivate(const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1
        ? tr("Really deactivate Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
        : tr("Really deactivate %n Space(s)?", "SPACEFOLDER", rows.size());
    // The explanation and the question form one title, separated by a line break, so the user
    // reads the consequences before the buttons.
    const QString title = tr("Deactivating a Space stops syncing. Already synced files can still be opened. New local "
                             "changes will not sync until the Space is activated.", "SPACEFOLDER")
        + QLatin1Char('\n') + question;
    CChoiceRequest request = makeChoice(title, QVariant::fromValue(rows), "1onDeactivateChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Deactivate"), CNativeButtonDialog::DefaultRole, ChoiceDeactivate);
    postChoice(request);
}

void CSpaceListModel::onDeactivateChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceDeactivate}, "(response.buttonID() == ChoiceDeactivate)"))
        return;
    const CModelDataList rows = answerRows(response);
    if (rows.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    // An empty row ends the loop, yet the Spaces before it are already being switched off. Each
    // Space gets its own task, so one that fails does not hold up the others.
    for (const CModelData& item : rows) {
        if (item.isEmpty()) {
            KX_ASSERT_TEXT(false, "!item.isEmpty()");
            break;
        }
        setTransferEnabled(rowID(item), false);
    }
}

// ---- Leaving and deleting ---------------------------------------------------------

void CSpaceListModel::removeSpace(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    askRemoveSpaces({item});
}

// Removal takes two questions if every Space may be deleted on its server: first leave or delete,
// then the confirmation. Otherwise the first is skipped and leaving is the sole offer. One Space
// without the right is enough, so of three rows with one undeletable, all three can just be left.
void CSpaceListModel::askRemoveSpaces(const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    const CModelCallback<CSpaceListModel> back(this);
    // The Spaces are looked up on a worker, so the question has no receiver yet and goes out
    // through the callback.
    execAsync(this, [back, rows] {
        bool broken = false;
        const bool onServer = allDeletableOnServer(rows, &broken);
        if (broken)
            return;
        const int n = rows.size();
        if (onServer) {
            // The user data is the bare row list here, because the target is not known before the
            // answer. onDeleteTargetChoiceDone() adds it.
            CChoiceRequest request = unaddressedChoice(
                n == 1 ? tr("Delete Space %1", "SPACEFOLDER").arg(rowName(rows.first()))
                       : tr("Delete %n Space(s)", "SPACEFOLDER", n),
                QVariant::fromValue(rows), "1onDeleteTargetChoiceDone(CChoiceResponse)");
            request.addStandardButton(CNativeButtonDialog::Cancel, 0);
            request.addCustomButton(tr("Leave Space(s)", "SPACEFOLDER", n), CNativeButtonDialog::DefaultRole,
                                    ChoiceLocally);
            request.addCustomButton(tr("Delete On Server"), CNativeButtonDialog::DefaultRole, ChoiceOnServer);
            postChoice(back, request);
            return;
        }
        // The target is fixed to ChoiceLocally in advance, which lets this question share its
        // answer slot with the longer path.
        CChoiceRequest request = unaddressedChoice(
            n == 1 ? tr("Really leave Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
                   : tr("Really leave %n Space(s)?", "SPACEFOLDER", n),
            QVariant::fromValue(DeleteOptions{ChoiceLocally, rows}), "1onDeleteChoiceDone(CChoiceResponse)");
        request.addStandardButton(CNativeButtonDialog::Cancel, 0);
        request.addCustomButton(tr("Leave Space(s)", "SPACEFOLDER", n), CNativeButtonDialog::DestructiveRole,
                                ChoiceDelete);
        postChoice(back, request);
    });
}

// Nothing is removed at this step. The answer decides the wording of the confirmation and is
// stored as its target.
void CSpaceListModel::onDeleteTargetChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceLocally, ChoiceOnServer},
                       "(response.buttonID() == ChoiceLocally) || (response.buttonID() == ChoiceOnServer)"))
        return;
    const CModelDataList rows = answerRows(response);
    if (rows.isEmpty())
        return;
    const bool leave = response.buttonID() == ChoiceLocally;
    const bool one = rows.size() == 1;
    QString title;
    QString button;
    if (leave) {
        title = one ? tr("Really leave Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
                    : tr("Really leave %n Space(s)?", "SPACEFOLDER", rows.size());
        button = one ? tr("Leave Space", "SPACEFOLDER") : tr("Leave Spaces", "SPACEFOLDER");
    } else {
        title = one ? tr("Really delete Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
                    : tr("Really delete %n Space(s)?", "SPACEFOLDER", rows.size());
        button = one ? tr("Delete Space on Server", "SPACEFOLDER") : tr("Delete Spaces on Server", "SPACEFOLDER");
    }
    // The confirmation always answers with ChoiceDelete, whether the Space is left or deleted, so
    // the earlier button ID has to travel in the options or the difference would be lost.
    CChoiceRequest request = makeChoice(title, QVariant::fromValue(DeleteOptions{response.buttonID(), rows}),
                                        "1onDeleteChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(button, CNativeButtonDialog::DestructiveRole, ChoiceDelete);
    postChoice(request);
}

void CSpaceListModel::onDeleteChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceDelete}, "(response.buttonID() == ChoiceDelete)"))
        return;
    // A wrong type would otherwise turn into default options with target 0, which the code below
    // would treat as leaving.
    if (!response.key().canConvert<DeleteOptions>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<DeleteOptions>()");
        return;
    }
    const DeleteOptions options = response.key().value<DeleteOptions>();
    // The options are copied into the task, so the rows confirmed by the user are the ones acted
    // on, even if the list is refreshed meanwhile.
    execAsync(this, [options] {
        for (const CModelData& item : options.rows) {
            if (item.isEmpty()) {
                KX_ASSERT_TEXT(false, "!item.isEmpty()");
                break;
            }
            const quint32 id = rowID(item);
            bool ok = false;
            if (options.target == ChoiceOnServer) {
                // The right is tested again at the moment of deletion, since it can have changed
                // while the questions were open. If it is missing, the loop stops: the rows before
                // this one are done, the rows after it stay untouched.
                if (!CSpaceActionValidator(id).rightSpaceDeleteFinally()) {
                    KX_ASSERT_TEXT(false, "CSpaceActionValidator(item[ID].toUInt()).rightSpaceDeleteFinally()");
                    break;
                }
                ok = spaceManager()->deleteSpaceOnServer(id, false);
            } else {
                ok = spaceManager()->deleteSpaceWithoutLeaving(id, false);
            }
            // A removal that fails is asserted but does not stop the loop, unlike an empty row or
            // a missing right.
            KX_ASSERT_TEXT(ok, "ok");
        }
    });
}

// ---- Trash ------------------------------------------------------------------------

void CSpaceListModel::emptyTrash(const CModelData& item)
{
    askEmptyTrash({item});
}

// Emptying the trash of one row, of several rows and of a selection in the trash list all pass
// through this question.
void CSpaceListModel::askEmptyTrash(const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    const QString title = rows.size() == 1
        ? tr("Would you really like to empty the trash of Space %1?", "SPACEFOLDER").arg(rowName(rows.first()))
        : tr("Would you really like to empty the trash of %n Space(s)?", "SPACEFOLDER", rows.size());
    CChoiceRequest request = makeChoice(title, QVariant::fromValue(rows),
                                        "1onEmptyTrashConfirmationDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Empty Trash"), CNativeButtonDialog::DestructiveRole, ChoiceEmptyTrashConfirmed);
    postChoice(request);
}

void CSpaceListModel::onEmptyTrashConfirmationDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceEmptyTrashConfirmed}, "(response.buttonID() == ChoiceEmptyTrashConfirmed)"))
        return;
    const CModelDataList rows = answerRows(response);
    // answerRows() returns an empty list without an assertion if the answer held one, so this one
    // covers that case.
    if (rows.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    execAsync(this, [rows] {
        // One group for all Spaces: stored together or not at all.
        CGenerateEvent generator;
        for (const CModelData& item : rows) {
            if (item.isEmpty()) {
                KX_ASSERT_TEXT(false, "!item.isEmpty()");
                // Returning here skips commit(), so the events gathered for earlier rows are not
                // stored. The loops for deactivating and deleting differ: they keep what was done
                // before the empty row.
                return;
            }
            generator.emptyTrash(rowID(item));
        }
        generator.commit();
    });
}

// ---- Multi-selection ------------------------------------------------------------

void CSpaceListModel::selectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    // Emptying the trash is the one action of this list on a selection, so the action choice is
    // skipped and its confirmation comes directly.
    if (m_HasTrashedPaths) {
        askEmptyTrash(selection);
        return;
    }
    // The rows handed in are acted on, whatever the list shows by now.
    CChoiceRequest request = makeChoice(QString(), QVariant::fromValue(selection),
                                        "1onSelectionChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    const SpaceFilters filters = spaceFilters();
    // The buttons follow the list's filters and not the types of the selected rows. Filters 1
    // offer the offline toggle and Deactivate, 2 offers Activate, 3 offers all of these; Delete is
    // present in each case.
    if (filters.testFlag(InactiveSpaces))
        request.addCustomButton(tr("Activate"), CNativeButtonDialog::DefaultRole, ChoiceActivateOrRestore);
    if (filters.testFlag(ActiveSpaces)) {
        request.addCustomButton(tr("Toggle Available Offline"), CNativeButtonDialog::DefaultRole,
                                ChoiceOfflineAvailable);
        request.addCustomButton(tr("Deactivate"), CNativeButtonDialog::DefaultRole, ChoiceDeactivate);
    }
    request.addCustomButton(tr("Delete"), CNativeButtonDialog::DefaultRole, ChoiceDelete);
    postChoice(request);
}

// This slot only passes the rows on. Deactivate, Delete and Activate lead to a further question,
// so for them nothing has changed yet when it returns.
void CSpaceListModel::onSelectionChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceOfflineAvailable, ChoiceActivateOrRestore, ChoiceDeactivate, ChoiceDelete},
                       "(response.buttonID() == ChoiceOfflineAvailable) || "
                       "(response.buttonID() == ChoiceActivateOrRestore) || "
                       "(response.buttonID() == ChoiceDeactivate) || (response.buttonID() == ChoiceDelete)"))
        return;
    const CModelDataList rows = answerRows(response);
    if (rows.isEmpty())
        return;
    switch (response.buttonID()) {
    case ChoiceDeactivate:
        askDeactivate(rows);
        break;
    case ChoiceDelete:
        askRemoveSpaces(rows);
        break;
    case ChoiceOfflineAvailable:
        toggleOfflineAvailable(rows);
        break;
    case ChoiceActivateOrRestore:
        // The flag is always true, as a selection offers no restore. A single archived row still
        // gets the advanced options in the question that follows.
        askActivateOrRestore(true, rows);
        break;
    default:
        break;
    }
}
