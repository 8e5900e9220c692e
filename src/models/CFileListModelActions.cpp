// The file list's actions: trash, restore and final deletion; publishing;
// new folders, renaming, moving, copying and importing; opening, previews,
// offline availability and conflicts. Questions carry what they act on in
// their user data; the kernel work runs on the model worker thread and what
// it changes in the rows comes back to the row of the file's ID.
#include "CFileListModel.h"

#include <climits>
#include <memory>

#include "CAssertText.h"
#include "CDateTimeHelper.h"
#include "CGlobal.h"
#include "core/CFileNameValidatorCore.h"
#include "core/CGuiItemCache.h"
#include "core/CNetworkState.h"
#include "core/CSpaceManager.h"
#include "models/CAlertRequest.h"
#include "models/CFileBrowser.h"
#include "models/CFileImporter.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CFileNameValidator.h"
#include "models/CGuiEventsFinishedTriggerManager.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/CSpaceModelKey.h"
#include "models/CVersionListModel.h"
#include "sync/CFilePreviewData.h"
#include "sync/CGenerateEvent.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CTransferManager.h"

namespace {
// Lets the single-file import overloads go through the list versions, so the argument checks and
// the importer setup exist only once.
QList<QUrl> oneUrl(const QUrl& url)
{
    return {url};
}
} // namespace

// ---- Questions ------------------------------------------------------------------

CChoiceRequest CFileListModel::makeChoice(const QString& title, const QVariant& userData, const char* member) const
{
    // The member string is the text Qt's SLOT() macro would produce: a leading "1" followed by the
    // slot's signature. The compiler does not check it, so renaming an answer slot or changing its
    // parameter means changing the string at the call too. The const_cast is needed because the
    // receiver of the answer has to be a non-const object while this method is const.
    return CChoiceRequest::withCancel(const_cast<CFileListModel*>(this), member, title, userData);
}

// Sorts an answer into three cases. The IDs 0 and -1 end the matter quietly, an ID from the
// expected list is accepted, and anything else raises the assertion with the caller's text and is
// refused. A slot that offers a new button must also add its ID to this list, or the new answer
// ends in the assertion.
bool CFileListModel::acceptsAnswer(const CChoiceResponse& response, std::initializer_list<int> expected,
                                   const char* assertText)
{
    const int id = response.buttonID();
    if (id == 0 || id == -1)
        return false;
    for (const int e : expected)
        if (id == e)
            return true;
    KX_ASSERT_TEXT(false, assertText);
    return false;
}

// Takes the rows back out of the answer's user data. On failure the output list stays untouched
// and false is returned. An empty list still counts as success, which is why the confirmation
// slots test for emptiness themselves.
bool CFileListModel::selectionOf(const CChoiceResponse& response, CModelDataList* selection)
{
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<CModelDataList>()");
        return false;
    }
    *selection = key.value<CModelDataList>();
    return true;
}

// Shared by folder creation and renaming, so both explain a refused name with the validator core's
// own text for the result code. Only the title depends on whether a directory or a file was meant.
void CFileListModel::showInvalidName(bool directory, int resultCode)
{
    CAlertRequest request;
    request.setTitle(directory ? tr("Invalid Directory Name") : tr("Invalid File Name"));
    request.setText(CFileNameValidatorCore::resultText(resultCode));
    request.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(request);
}

// ---- Kernel work ------------------------------------------------------------------

void CFileListModel::generate(std::function<void(CGenerateEvent&)> work)
{
    // The work runs later on another thread, so it must own what it uses; the callers in this file
    // capture plain values and not the model's members. The commit follows once the work has
    // returned, so everything it added to the generator goes out together.
    execAsync(this, [work] {
        CGenerateEvent generator;
        work(generator);
        generator.commit();
    });
}

// The last step of trashing, restoring and final deletion. One generator collects an event for
// each row, and the single commit after the loop sends them as a batch, so a selection is handled
// as a whole or not at all.
void CFileListModel::generateForRows(const CModelDataList& rows, RowAction action)
{
    // The rows are captured by value because the caller's list, usually a local of a confirmation
    // slot, is gone by the time the worker runs.
    execAsync(this, [rows, action] {
        CGenerateEvent generator;
        for (const CModelData& row : rows) {
            if (row.isEmpty()) {
                // Nothing of the selection goes out: the generator drops it.
                KX_ASSERT_TEXT(false, "!item.isEmpty()");
                return;
            }
            // Trash and restore share the move call and differ only in the mode; no new name is
            // given. Final deletion has its own event.
            const quint32 id = row.value(FileID).toUInt();
            if (action == RowAction::DeleteFinally)
                generator.deleteFinally(id);
            else
                generator.move(id, 0, QString(),
                               action == RowAction::Trash ? CGenerateEvent::eMoveToTrash
                                                          : CGenerateEvent::eRestoreFromTrash);
        }
        generator.commit();
    });
}

// Creates the importer, lets the caller configure it right here on the calling thread, and starts
// it. No owner keeps a pointer to it: the importer deletes itself through the two connections,
// whichever of finished or canceled arrives.
void CFileListModel::startImporter(std::function<void(CFileImporter&)> setUp)
{
    auto* importer = new CFileImporter;
    setUp(*importer);
    // Both connections have to exist before start(), otherwise an importer that ended early could
    // emit its signal with nobody there to delete it.
    bool ok = connect(importer, &CFileImporter::finished, importer, &QObject::deleteLater, Qt::QueuedConnection);
    ok &= bool(connect(importer, &CFileImporter::canceled, importer, &QObject::deleteLater, Qt::QueuedConnection));
    // The connect results are gathered in one flag so that a single assertion covers both.
    KX_ASSERT_TEXT(ok, "connect_result");
    importer->start();
}

// ---- Trash, restore, final deletion ----------------------------------------------

void CFileListModel::trashItem(const CModelData& item)
{
    trashItems({item});
}

// Only asks; the move itself happens in onTrashConfirmationDone. One row is named in the question,
// several are given as a number through the %n plural form. An empty selection asks nothing.
void CFileListModel::trashItems(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    const QString title = selection.size() == 1
        ? tr("Would you really like to move %1 to trash?").arg(selection.first().value(FileName).toString())
        : tr("Would you really like to move %n item(s) to trash?", nullptr, selection.size());
    // The selection travels with the question as a copy, so selecting other rows while the
    // question is open does not change what gets trashed.
    CChoiceRequest request =
        makeChoice(title, QVariant::fromValue(selection), "1onTrashConfirmationDone(CChoiceResponse)");
    request.addCustomButton(tr("Move to Trash"), CNativeButtonDialog::DestructiveRole, ChoiceTrashConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CFileListModel::onTrashConfirmationDone(CChoiceResponse response)
{
    CModelDataList selection;
    // The button is tested before the user data. With the short circuit, a cancelled question ends
    // here without an assertion about its key.
    if (!acceptsAnswer(response, {ChoiceTrashConfirmed}, "response.buttonID() == ChoiceTrashConfirmed")
        || !selectionOf(response, &selection))
        return;
    if (selection.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    generateForRows(selection, RowAction::Trash);
}

void CFileListModel::restoreFromTrash(const CModelData& item)
{
    askRestore({item});
}

// Restores a single file at once, but asks first for a folder or for more than one row. One file
// goes straight to generateForRows; one folder, or two files, get the question.
void CFileListModel::askRestore(const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    if (rows.size() == 1 && rows.first().value(Type).toInt() != Folder) {
        generateForRows(rows, RowAction::Restore);
        return;
    }
    const QString title = rows.size() == 1
        ? tr("Would you really like to restore %1 from trash?").arg(rows.first().value(FileName).toString())
        : tr("Would you really like to restore %n item(s) from trash?", nullptr, rows.size());
    CChoiceRequest request =
        makeChoice(title, QVariant::fromValue(rows), "1onRestoreFromTrashConfirmationDone(CChoiceResponse)");
    request.addCustomButton(tr("Restore from Trash"), CNativeButtonDialog::DestructiveRole,
                            ChoiceRestoreFromTrashConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CFileListModel::onRestoreFromTrashConfirmationDone(CChoiceResponse response)
{
    CModelDataList selection;
    // Only the restore confirmation is accepted here. The button of the earlier trash menu has a
    // different ID, ChoiceRestoreFromTrash, and is handled by onTrashedFilesSelectionChoiceDone.
    if (!acceptsAnswer(response, {ChoiceRestoreFromTrashConfirmed},
                       "response.buttonID() == ChoiceRestoreFromTrashConfirmed")
        || !selectionOf(response, &selection))
        return;
    if (selection.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    generateForRows(selection, RowAction::Restore);
}

void CFileListModel::deleteFinally(const CModelData& item)
{
    askDeleteFinally({item});
}

// Unlike askRestore there is no shortcut for a single file: a final deletion is confirmed for any
// number of rows, including when it was already picked in the trash menu.
void CFileListModel::askDeleteFinally(const CModelDataList& rows)
{
    if (rows.isEmpty())
        return;
    const QString title = rows.size() == 1
        ? tr("Would you really like to permanently delete %1?").arg(rows.first().value(FileName).toString())
        : tr("Would you really like to permanently delete %n item(s)?", nullptr, rows.size());
    CChoiceRequest request =
        makeChoice(title, QVariant::fromValue(rows), "1onDeleteFinallyConfirmationDone(CChoiceResponse)");
    request.addCustomButton(tr("Delete on Server"), CNativeButtonDialog::DestructiveRole,
                            ChoiceDeleteFinallyConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

// From here the deletion goes to the worker without a further question, so this check of button
// and rows is the last one before the events are generated.
void CFileListModel::onDeleteFinallyConfirmationDone(CChoiceResponse response)
{
    CModelDataList selection;
    if (!acceptsAnswer(response, {ChoiceDeleteFinallyConfirmed}, "response.buttonID() == ChoiceDeleteFinallyConfirmed")
        || !selectionOf(response, &selection))
        return;
    if (selection.isEmpty()) {
        KX_ASSERT_TEXT(false, "!selection.isEmpty()");
        return;
    }
    generateForRows(selection, RowAction::DeleteFinally);
}

// Offers for a selection in the trash what all of its rows permit. The choice made here leads on
// to askRestore or askDeleteFinally, which may put a second question.
void CFileListModel::trashedFilesSelectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    // Both flags start as true and one row that lacks the right clears them for the whole
    // selection. With three rows of which one cannot be restored, only "Delete on Server" is
    // offered; if neither action is common to all rows, no custom button is added.
    bool restore = true;
    bool remove = true;
    for (const CModelData& row : selection) {
        restore = restore && row.value(CanRestoreFromTrash).toBool();
        remove = remove && row.value(CanDeleteFinally).toBool();
    }
    CChoiceRequest request =
        makeChoice(QString(), QVariant::fromValue(selection), "1onTrashedFilesSelectionChoiceDone(CChoiceResponse)");
    if (restore)
        request.addCustomButton(tr("Restore from Trash"), CNativeButtonDialog::DefaultRole, ChoiceRestoreFromTrash);
    if (remove)
        request.addCustomButton(tr("Delete on Server"), CNativeButtonDialog::DestructiveRole, ChoiceDeleteFinally);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CFileListModel::onTrashedFilesSelectionChoiceDone(CChoiceResponse response)
{
    CModelDataList selection;
    if (!acceptsAnswer(response, {ChoiceRestoreFromTrash, ChoiceDeleteFinally},
                       "(response.buttonID() == ChoiceRestoreFromTrash) || (response.buttonID() == "
                       "ChoiceDeleteFinally)")
        || !selectionOf(response, &selection))
        return;
    // acceptsAnswer has let through just these two IDs, so the else branch can only mean final
    // deletion. A third choice would need its own branch here, or it would end up deleting.
    if (response.buttonID() == ChoiceRestoreFromTrash)
        askRestore(selection);
    else
        askDeleteFinally(selection);
}

// ---- Publishing --------------------------------------------------------------------

QString CFileListModel::getPublishExpiryTimeString(const QDateTime& expiryTime)
{
    // An invalid date stands for a publication without expiry, the same convention the two
    // day-count helpers below follow.
    if (!expiryTime.isValid())
        return tr("Never");
    // The conversion to local time comes before the date is taken, because the day can differ: an
    // expiry at 23:30 UTC falls on the following day for a user at UTC+2.
    return CDateTimeHelper::dateToString(expiryTime.toLocalTime().date(), QLocale::ShortFormat);
}

qlonglong CFileListModel::getPublishExpiryDaysFromNow(const QDateTime& expiryTime)
{
    // daysTo() counts changes of date, not spans of 24 hours: from 23:55 to 00:05 the next day is
    // 1. An expiry later today therefore gives 0, the same result as no expiry at all, and a past
    // one gives a negative number.
    return expiryTime.isValid() ? QDateTime::currentDateTimeUtc().daysTo(expiryTime) : 0;
}

QDateTime CFileListModel::addPublishExpiryDaysFromNow(qlonglong days)
{
    // The counterpart of getPublishExpiryDaysFromNow: 7 gives the present moment plus seven days,
    // while 0 or a negative number gives an invalid date, which is shown as "Never".
    return days > 0 ? QDateTime::currentDateTimeUtc().addDays(days) : QDateTime();
}

void CFileListModel::publishVersion(uint vId)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    // Publishes with neither an expiry nor a password. Each flag precedes the value it belongs to,
    // and both are false here, so the blank date and string are mere fillers.
    generate([vId](CGenerateEvent& g) { g.publishVersion(vId, false, QDateTime(), false, QString()); });
}

void CFileListModel::publishVersion(uint vId, const QDateTime& expiryTime, const QString& password)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    // Both flags are true, so expiry and password are handed over even if the date is invalid or
    // the password empty. The capture by value copies the referenced arguments, which the worker
    // needs after this call has returned.
    generate([=](CGenerateEvent& g) { g.publishVersion(vId, true, expiryTime, true, password); });
}

void CFileListModel::changePublishMetaData(uint vId, const QDateTime& expiryTime, const QString& password)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    // The log tells whether a password was given, not the password itself. Keep it that way when
    // adding output.
    LOG_TRACE << "CFileListModel::changePublishMetaData" << vId << expiryTime << "password given"
              << !password.isEmpty();
    generate([=](CGenerateEvent& g) { g.changePublication(vId, true, expiryTime, true, password); });
}

void CFileListModel::changePublishMetaData(uint vId, const QDateTime& expiryTime)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    LOG_TRACE << "CFileListModel::changePublishMetaData" << vId << expiryTime;
    // Hands over the expiry alone: the password flag is false and its string a filler. Use the
    // overload with three arguments to change both in one event.
    generate([=](CGenerateEvent& g) { g.changePublication(vId, true, expiryTime, false, QString()); });
}

void CFileListModel::changePublishMetaData(uint vId, const QString& password)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    LOG_TRACE << "CFileListModel::changePublishMetaData" << vId << "password given" << !password.isEmpty();
    // The mirror case: the password is handed over with its flag set, and the expiry flag is false
    // beside a filler date.
    generate([=](CGenerateEvent& g) { g.changePublication(vId, false, QDateTime(), true, password); });
}

void CFileListModel::unpublishVersion(uint vId)
{
    if (!vId) {
        KX_ASSERT_TEXT(false, "vId");
        return;
    }
    generate([vId](CGenerateEvent& g) { g.unpublishVersion(vId); });
}

void CFileListModel::unpublishAllFileVersions(uint id)
{
    if (!id) {
        KX_ASSERT_TEXT(false, "id");
        return;
    }
    // Takes a file ID, whereas unpublishVersion takes a version ID; both are plain uint, so the
    // compiler does not notice a mix-up.
    generate([id](CGenerateEvent& g) { g.unpublishFile(id); });
}

// ---- New folders, renaming, moving, copying, importing ---------------------------

void CFileListModel::createFolder(const QString& text)
{
    // The folder is read from the model's key before the work is queued. The new folder thus goes
    // where the list stood at the time of the call, even if the list moves on before the worker
    // runs.
    const CSpacePathKey folder = CSpaceModelKey::fromVariant(key()).pathKey();
    execAsync(this, [folder, text] {
        // The name is checked against the folder's place on disk, so the path inside the Space is
        // appended to the Space's root directory first.
        CPath local = spaceManager()->getSpaceRoot(folder.getSpaceID());
        local.append(folder.getPath());
        int result = 0;
        validateFileName(text, kNewFolderChecks, local, folder.isTrashed(), folder.getSpaceID(), &result);
        if (result != 0) {
            showInvalidName(true, result);
            return;
        }
        // The event needs the parent's ID, which is looked up by path. Anything but exactly one
        // hit, such as a folder that is gone meanwhile, ends without creating anything.
        const QList<CDBFile> parents = CGuiItemCache::instance()->getFilesByPathName(folder);
        if (parents.size() != 1) {
            KX_ASSERT_TEXT(false, "parents.size() == 1");
            return;
        }
        CGenerateEvent generator;
        generator.createDirectoryIn(parents.first().getID(), text, folder.isTrashed());
        generator.commit();
    });
}

// Handles three kinds of change. The selection goes to the base class at once, a new file name is
// validated and sent to the kernel by the worker, and any other role is stored in the row after a
// round trip through the worker. For the last two the call returns false while the work is still
// under way, so false does not by itself mean that the change failed.
bool CFileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Selected)
        return CDataListModel::setData(index, value, role);
    // An unchanged value counts as done. Leaving the name editor without an edit thus generates no
    // rename event.
    if (value == data(index, role))
        return true;
    const uint id = data(index, FileID).toUInt();
    if (!id) {
        KX_ASSERT_TEXT(false, "id");
        return false;
    }
    // The row and the trash state are taken as copies now, so the worker validates against the row
    // as it was when the edit was made and does not reach into the model.
    const CModelData row = getModelDataByIDRole(CFileListModel::idOf(id));
    const bool trashed = isTrash();
    const CModelCallback<CFileListModel> back(this);
    // Rows can be inserted, moved or removed before the answer returns. The persistent index
    // follows its row and turns invalid if the row goes, which the answer checks before storing.
    const QPersistentModelIndex remembered(index);
    execAsync(this, [back, row, trashed, value, role, id, remembered] {
        if (role != FileName) {
            back.post([remembered, value, role](CFileListModel* self) {
                if (remembered.isValid())
                    self->storeValue(remembered, value, role);
            });
            return;
        }
        // The old path is put together from the row copy before the rename, because renameDone
        // needs it along with the new name.
        CPath oldPath(row.value(FilePath).toString());
        oldPath.append(row.value(FileName).toString());
        const bool directory = row.value(Directory).toBool();
        // The validator is given the current name, the Space and the parent folder, so the new
        // name is judged in the place where it will be used.
        CFileRenameValidator validator(directory, kRenameChecks, row.value(FileName).toString());
        validator.setSpaceID(row.value(SpaceID).toUInt());
        validator.setFolder(CPath(row.value(FileSystemPathAndName).toString()).parent(), trashed);
        const QString newName = value.toString();
        CFileNameValidatorCore& checks = validator;
        if (checks.validate(newName, 0) != 0) {
            showInvalidName(directory, validator.getResultCode());
            return;
        }
        // A rename goes out as a move in eMove mode that carries a new name. The model is told
        // only after the commit, so a refused name leaves the row as it was.
        CGenerateEvent generator;
        generator.move(id, 0, newName, CGenerateEvent::eMove);
        generator.commit();
        back.post([oldPath, newName, id](CFileListModel* self) { self->renameDone(oldPath, newName, id); });
    });
    return false;
}

namespace {
// Turns the variants into usable file IDs and drops the rest. From "12", 0, -3 and 4294967296 only
// 12 remains: zero and negatives are no IDs, and the last is one above UINT_MAX and would wrap to
// 0 in the cast. Only a variant that is no number, or an empty result, raises an assertion.
QList<uint> fileIDsOf(const QVariantList& variants)
{
    QList<uint> ids;
    for (const QVariant& variant : variants) {
        bool ok = false;
        const qlonglong id = variant.toLongLong(&ok);
        KX_ASSERT_TEXT(ok, "ok");
        if (ok && id > 0 && id <= qlonglong(UINT_MAX))
            ids << uint(id);
    }
    KX_ASSERT_TEXT(!ids.isEmpty(), "!fileIDs.isEmpty()");
    return ids;
}
} // namespace

// Moves the given files into this list's own folder, m_FileID; the IDs name the sources. If no
// valid ID is left, no importer is created.
void CFileListModel::move(const QVariantList& fileIDVariants)
{
    const QList<uint> ids = fileIDsOf(fileIDVariants);
    if (ids.isEmpty())
        return;
    const uint target = m_FileID;
    startImporter([target, ids](CFileImporter& importer) { importer.setMove(target, ids); });
}

void CFileListModel::copy(const QVariantList& fileIDVariants)
{
    const QList<uint> ids = fileIDsOf(fileIDVariants);
    if (ids.isEmpty())
        return;
    const uint target = m_FileID;
    startImporter([target, ids](CFileImporter& importer) { importer.setCopy(target, ids); });
}

void CFileListModel::importFiles(uint spaceID, const QString& path, const QList<QUrl>& nativeFilePaths,
                                 bool deleteSource)
{
    // The conditions below are chained so that only the first missing argument is reported. With
    // spaceID 0 and an empty path, the first assertion fails and the other two pass because of
    // their !spaceID part.
    if (!spaceID || path.isEmpty() || nativeFilePaths.isEmpty()) {
        KX_ASSERT_TEXT(spaceID, "spaceID");
        KX_ASSERT_TEXT(!spaceID || !path.isEmpty(), "!path.isEmpty()");
        KX_ASSERT_TEXT(!spaceID || path.isEmpty() || !nativeFilePaths.isEmpty(), "!nativeFilePaths.isEmpty()");
        return;
    }
    // This overload names its target by Space and path, and the false marks it as not in the
    // trash. The overload with a folder ID avoids the path altogether.
    const CSpacePathKey target(spaceID, CPath(path), false);
    startImporter([=](CFileImporter& importer) { importer.setImportToPath(target, nativeFilePaths, deleteSource); });
}

void CFileListModel::importFiles(uint targetFolderID, const QList<QUrl>& nativeFilePaths, bool deleteSource)
{
    if (!targetFolderID || nativeFilePaths.isEmpty()) {
        KX_ASSERT_TEXT(targetFolderID, "targetFolderID");
        KX_ASSERT_TEXT(!targetFolderID || !nativeFilePaths.isEmpty(), "!nativeFilePaths.isEmpty()");
        return;
    }
    startImporter([=](CFileImporter& importer) {
        importer.setImportToFolder(targetFolderID, nativeFilePaths, deleteSource);
    });
}

void CFileListModel::importFiles(const QList<QUrl>& nativeFilePaths, bool deleteSource)
{
    // Without an explicit target the files go to this list's folder. Its ID passes through the
    // check for 0 in the overload called here.
    importFiles(m_FileID, nativeFilePaths, deleteSource);
}

void CFileListModel::importFile(uint spaceID, const QString& path, const QUrl& nativeFilePath, bool deleteSource)
{
    importFiles(spaceID, path, oneUrl(nativeFilePath), deleteSource);
}

void CFileListModel::importFile(uint targetFolderID, const QUrl& nativeFilePath, bool deleteSource)
{
    importFiles(targetFolderID, oneUrl(nativeFilePath), deleteSource);
}

void CFileListModel::importFile(const QUrl& nativeFilePath, bool deleteSource)
{
    importFiles(m_FileID, oneUrl(nativeFilePath), deleteSource);
}

// ---- Opening, previews, offline availability, conflicts ----------------------------

void CFileListModel::openFile(const CModelData& item)
{
    open(item, false);
}

void CFileListModel::openFileWithApplication(const CModelData& item)
{
    open(item, true);
}

// Opens a file that is present on disk directly. Otherwise it asks for the content and leaves the
// opening to an action that runs once the content has arrived. Directories are a caller's error
// and assert, while a row with an invalid path name is passed over silently.
void CFileListModel::open(const CModelData& item, bool withChoice)
{
    if (item.value(Directory).toBool()) {
        KX_ASSERT_TEXT(false, "!item[Directory].toBool()");
        return;
    }
    if (item.value(HasInvalidPathName).toBool())
        return;
    const uint spaceID = item.value(SpaceID).toUInt();
    // A version ID other than 0 means that the file system holds a version of the file, so there
    // is something to open without a download.
    if (item.value(CurrentVersionIDInFS).toUInt() != 0) {
        // Only a path that stays inside its Space folder opens.
        const QString local = item.value(FileSystemPathAndName).toString();
        if (!CFileModelDataFetcher::isBelowRoot(spaceManager()->getSpaceRoot(spaceID), local)) {
            LOG_WARNING << "not opening a path outside its Space folder, file" << item.value(FileID).toUInt();
            return;
        }
        CFileBrowser browser;
        if (withChoice)
            browser.openFileWithApplication(CPath(local), QString(), false);
        else
            browser.openFile(CPath(local), false);
        return;
    }
    const QByteArray globalID = item.value(GlobalID).toByteArray();
    const uint fileID = item.value(FileID).toUInt();
    execAsync(this, [globalID, fileID, withChoice] {
        // The action is registered before the content is requested. In the reverse order a quick
        // arrival could come before the action and the file would not open.
        CGuiEventsFinishedTriggerManager::instance()->addUnpurgeAction(
            globalID, withChoice ? CGuiEventsFinishedTriggerManager::eOfferOpenWith
                                 : CGuiEventsFinishedTriggerManager::eOpenWithApplication);
        if (!COfflineArchiveManager::instance()->setOfflineFileAccess(fileID, true, false))
            LOG_CRITICAL << "COfflineArchiveManager::setOfflineFileAccess() failed" << fileID;
    });
}

// Prepares a preview of a file's recent version or, if versionData is filled, of that particular
// version. Content in a cache is prepared on the worker; missing content is downloaded first, and
// the row's change then calls this method again through one of the two handlers below. File and
// version previews have separate pending IDs and do not disturb each other.
void CFileListModel::generatePreview(const CModelData& fileData, const CModelData& versionData)
{
    if (fileData.isEmpty() || fileData.value(Type).toInt() != File)
        return;
    const bool versionPreview = !versionData.isEmpty();
    // The old preview is cleared at once, so that it does not stand beside the newly chosen file
    // while the worker is busy.
    if (versionPreview)
        setVersionPreviewUrl(QUrl());
    else
        setFilePreviewUrl(QUrl());
    const uint spaceID = fileData.value(SpaceID).toUInt();
    const QString fileName = fileData.value(FileName).toString();
    quint32 phase = 0;
    bool transferEnabled = false;
    if (!spaceManager()->getSpacePhase(spaceID, phase) || !spaceManager()->isTransferEnabled(spaceID, transferEnabled)) {
        KX_ASSERT_TEXT(false, "ok");
        return;
    }
    // The version roles of the version list: archived 31, offline archived
    // 32, global ID 33, resource ID 34, size 15, ID 3.
    const CModelData& facts = versionPreview ? versionData : fileData;
    const bool archived = facts.value(versionPreview ? 31 : int(RecentVersionArchived)).toBool();
    const bool offline = facts.value(versionPreview ? 32 : int(RecentVersionOfflineArchived)).toBool();
    const QByteArray globalID = facts.value(versionPreview ? 33 : int(RecentVersionGlobalID)).toByteArray();
    const QByteArray resourceID = facts.value(versionPreview ? 34 : int(RecentVersionResourceID)).toByteArray();
    const qint64 size = facts.value(versionPreview ? 15 : int(RecentVersionSize)).toLongLong();
    const uint versionID = facts.value(versionPreview ? 3 : int(RecentVersionID)).toUInt();
    // A reference, so the assignments write to the member. The ID marks which version is awaited:
    // if 42 is pending and 43 is asked for, the late answer for 42 no longer matches and is
    // discarded.
    uint& pending = versionPreview ? m_PendingVersionPreviewVersionID : m_PendingFilePreviewVersionID;
    pending = versionID;
    // If no network state exists yet, the program counts as online; only a reported offline state
    // rules out a download.
    const CNetworkState* network = CNetworkState::existingInstance();
    const bool online = !network || network->getSyncState() != CNetworkState::eSyncOffline;
    const bool downloadable = CSpaceListModel::isActiveOrUnpurgingPhase(int(phase)) && transferEnabled && online;
    // Nothing cached and no way to download: the pending ID is reset, so later row changes do not
    // bring the request back, and the view is given an empty preview.
    if (!archived && !offline && !downloadable) {
        pending = 0;
        setPreview(versionPreview, nullptr);
        return;
    }
    const CModelCallback<CFileListModel> back(this);
    execAsync(this, [=] {
        // The download branch posts no answer and leaves the pending ID set. That ID is what lets
        // the handlers recognise the row when its content becomes available.
        if (!archived && !offline) {
            bool queued = false;
            const bool ok = CTransferManager::instance()->downloadBlob(spaceID, resourceID, size, true, &queued);
            KX_ASSERT_TEXT(ok, "ok");
            return;
        }
        auto data = std::make_unique<CFilePreviewData>();
        // The offline cache comes first if the version is in both. A failed preparation still
        // answers, with a null preview, so that the pending ID is cleared and the view learns the
        // outcome.
        const bool prepared = offline ? data->prepareFromOfflineCache(spaceID, globalID, fileName)
                                      : data->prepareFromVersionCache(spaceID, globalID, resourceID, fileName);
        if (!prepared) {
            LOG_WARNING << "failed to create preview";
            data.reset();
        }
        // Shared by the answer's copies: a preview no answer took goes with the last.
        auto made = std::make_shared<std::unique_ptr<CFilePreviewData>>(std::move(data));
        back.post([made, versionPreview, versionID](CFileListModel* self) {
            uint& waiting = versionPreview ? self->m_PendingVersionPreviewVersionID
                                           : self->m_PendingFilePreviewVersionID;
            // A preview asked for meanwhile wins; this late one is released.
            if (waiting != versionID)
                return;
            // The pending ID is cleared before the preview is handed over, so further changes of
            // the same row do not prepare it again. release() gives up ownership to setPreview.
            waiting = 0;
            self->setPreview(versionPreview, made->release());
        });
    });
}

// Continues a preview that had to wait for a download. It acts only if the changed row carries the
// awaited version and its content is now in one of the caches; other changes, such as one in the
// middle of the transfer, leave the pending ID in place for the next call.
void CFileListModel::onCurrentIndexModelDataChanged(const CModelData& row)
{
    if (row.isEmpty() || m_PendingFilePreviewVersionID == 0
        || row.value(RecentVersionID).toUInt() != m_PendingFilePreviewVersionID)
        return;
    if (row.value(RecentVersionArchived).toBool() || row.value(RecentVersionOfflineArchived).toBool())
        generatePreview(row, CModelData());
}

void CFileListModel::onVersionModelCurrentIndexModelDataChanged(const CModelData& versionRow)
{
    using VersionRole = CVersionListModel::Role;
    if (versionRow.isEmpty() || m_PendingVersionPreviewVersionID == 0
        || versionRow.value(VersionRole::VersionID).toUInt() != m_PendingVersionPreviewVersionID)
        return;
    // The version row alone is not enough: generatePreview takes the Space, the name and the type
    // from the file's row, so that row must still be in this list.
    const CModelData fileRow = getModelDataByIDRole(versionRow.value(VersionRole::FileID));
    if (fileRow.isEmpty()) {
        KX_ASSERT_TEXT(false, "!fileModelData.isEmpty()");
        return;
    }
    if (versionRow.value(VersionRole::Archived).toBool() || versionRow.value(VersionRole::OfflineArchived).toBool())
        generatePreview(fileRow, versionRow);
}

// Switches at once or after a question. The whole row goes along as user data, and the wanted
// state is carried by the button: only the one that fits is offered, and its ID tells the answer
// slot which way to switch.
void CFileListModel::setFileOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
{
    if (!askUser) {
        switchOfflineAvailable(item.value(FileID).toUInt(), offlineAvailable);
        return;
    }
    CChoiceRequest request = makeChoice(tr("Change Offline Availability?"), QVariant::fromValue(item),
                                        "1onChangeOfflineAvailableConfirmationDone(CChoiceResponse)");
    if (offlineAvailable)
        request.addCustomButton(tr("Enable"), CNativeButtonDialog::AcceptRole, ChoiceOfflineAvailable);
    else
        request.addCustomButton(tr("Disable"), CNativeButtonDialog::AcceptRole, ChoiceNonOfflineAvailable);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CFileListModel::onChangeOfflineAvailableConfirmationDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceOfflineAvailable, ChoiceNonOfflineAvailable},
                       "(response.buttonID() == ChoiceOfflineAvailable) || (response.buttonID() == "
                       "ChoiceNonOfflineAvailable)"))
        return;
    const QVariant key = response.key();
    // This question carries a single row and not a list, so selectionOf cannot be used and the
    // same checks are made for CModelData.
    if (key.isNull() || !key.isValid() || !key.canConvert<CModelData>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<CModelData>()");
        return;
    }
    const CModelData item = key.value<CModelData>();
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    switchOfflineAvailable(item.value(FileID).toUInt(), response.buttonID() == ChoiceOfflineAvailable);
}

void CFileListModel::switchOfflineAvailable(uint fileID, bool on)
{
    const CModelCallback<CFileListModel> back(this);
    execAsync(this, [back, fileID, on] {
        // If the manager refuses, nothing is posted and the row keeps its old value, so the list
        // does not show a state that was not reached.
        if (!COfflineArchiveManager::instance()->setOfflineFileAccess(fileID, on, true))
            return;
        back.post([fileID, on](CFileListModel* self) {
            // The row is looked up by the file's ID when the answer arrives, as it may have moved
            // since. If the file is no longer in the list there is nothing to update.
            const QModelIndex index = self->getIndexByIDRole(CFileListModel::idOf(fileID));
            if (index.isValid())
                self->storeValue(index, on, OfflineAvailable);
        });
    });
}

void CFileListModel::resolveConflict(uint currentVersionID)
{
    if (!currentVersionID) {
        KX_ASSERT_TEXT(false, "currentVersionID");
        return;
    }
    // The conflict is settled by making the chosen version the file's current one; the argument is
    // a version ID, not the file's.
    generate([currentVersionID](CGenerateEvent& g) { g.setCurrentFileVersion(currentVersionID, true); });
}

int CFileListModel::getExportTargets(const QVariant& fileNameVariant, const QVariant& versionGlobalIDVariant,
                                     const QVariant& sizeVariant)
{
    // This desktop program offers no export targets.
    Q_UNUSED(fileNameVariant)
    Q_UNUSED(versionGlobalIDVariant)
    Q_UNUSED(sizeVariant)
    return 0;
}
