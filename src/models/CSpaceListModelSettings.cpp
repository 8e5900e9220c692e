// The Space actions of the information pages: offline availability, last
// view time, the folder (reconnect, move, rename), scanning, trash expiry,
// versions kept on the server, size information and the status as an error.
#include "CSpaceListModel.h"

#include <QDateTime>
#include <QDir>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "services/CCreateNewSpace.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceFileStatistics.h"
#include "core/CSpaceFolderPolicy.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "models/CErrorList.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CReplacedRootQuestion.h"
#include "models/CServerListModel.h"
#include "models/CSpaceModelDataFetcher.h"

namespace {
// Milliseconds in one minute, shared by the interval labels and by the handler that turns a chosen
// button ID back into a stored interval.
constexpr qint64 kMinuteMs = 60000;
// The LL suffix makes the product 64 bits wide, and everything multiplied by it as well. One day
// is 86400000 ms, so 30 days are 2592000000 ms, already more than a signed 32-bit int can hold.
constexpr qint64 kDayMs = 24 * 3600000LL;

// Labels for the interval and expiry buttons. Both callers convert to milliseconds first, so 30
// minutes arrive as 1800000 and 7 days as 604800000.
QString durationText(qint64 ms)
{
    return CStringHelper().msecToTextRepresentation(ms, 0, 'f', 0, QLatin1Char(' '));
}

// Looks the Space up by ID; callers test the result for null before using it. The file and line
// passed on are those of this helper, whichever method asked. Callers that give a lock type also
// put a CSpaceUnlocker on the result.
QSharedPointer<CSpace> spaceOf(quint32 id, int lockType = 0)
{
    return spaceManager()->getSpace(id, lockType, __FILE__, __LINE__);
}

// The row of a setting's answer; empty (after the assertion) when the user
// data is no row.
CModelData answerRow(const CChoiceResponse& response)
{
    // The type is tested before the value is read, and an empty row counts as no row, so callers
    // need only one isEmpty() check.
    if (!response.key().canConvert<CModelData>() || response.key().value<CModelData>().isEmpty()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().isValid() && "
                              "response.key().canConvert<CModelData>()");
        return CModelData();
    }
    return response.key().value<CModelData>();
}

// Whether the folder's name asks for a confirmation before a Space is
// connected to it: another name than the Space's, or a name of a folder
// that holds Spaces.
bool needsConnectQuestion(const CPath& folder, const QString& spaceName)
{
    const QString last = folder.lastComponent();
    // For a Space named Docs, the folder /a/Docs connects without a question while /a/Other asks.
    // The two container names ask even when the Space has the same name, because a folder called
    // that may be the one holding other Spaces.
    return last != spaceName || last == settings()->getString(ESetting::SpacesReplacement)
        || last == QLatin1String("Quillmere Spaces");
}
} // namespace

// ---- Offline availability and last view time ------------------------------------

void CSpaceListModel::setSpaceOfflineAvailable(const CModelData& item, bool offlineAvailable, bool askUser)
{
    // Without a question the value is stored at once; with one, nothing changes until the answer
    // reaches onChangeOfflineAvailableConfirmationDone().
    if (!askUser) {
        setOfflineAvailable(item.value(ID).toUInt(), offlineAvailable);
        return;
    }
    // The row travels as the key of the request, and the wanted state travels in the ID of the
    // accept button. The answer slot needs both and keeps nothing in the model between question
    // and answer.
    CChoiceRequest request = makeChoice(tr("Change Offline Availability?"), QVariant::fromValue(item),
                                        "1onChangeOfflineAvailableConfirmationDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    if (offlineAvailable)
        request.addCustomButton(tr("Enable"), CNativeButtonDialog::AcceptRole, ChoiceOfflineAvailable);
    else
        request.addCustomButton(tr("Disable"), CNativeButtonDialog::AcceptRole, ChoiceNonOfflineAvailable);
    postChoice(request);
}

void CSpaceListModel::onChangeOfflineAvailableConfirmationDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceOfflineAvailable, ChoiceNonOfflineAvailable},
                       "(response.buttonID() == ChoiceOfflineAvailable) || "
                       "(response.buttonID() == ChoiceNonOfflineAvailable)"))
        return;
    const CModelData row = answerRow(response);
    // Enable and Disable share this slot, so the button ID alone decides the new value, not the
    // state the row has by now.
    if (!row.isEmpty())
        setOfflineAvailable(row.value(ID).toUInt(), response.buttonID() == ChoiceOfflineAvailable);
}

// Each row is flipped by its own displayed value, so a mixed selection stays mixed: on, off
// becomes off, on. No question is asked.
void CSpaceListModel::toggleOfflineAvailable(const CModelDataList& rows)
{
    for (const CModelData& row : rows)
        setOfflineAvailable(row.value(ID).toUInt(), !row.value(OfflineAvailable).toBool());
}

void CSpaceListModel::setOfflineAvailable(quint32 spaceID, bool offline)
{
    const CModelCallback<CSpaceListModel> back(this);
    // The work captures the callback and plain values but not this, so it touches no member of the
    // model while it runs. The row changes only through postRowValues().
    execAsync(this, [back, spaceID, offline] {
        bool stored = false;
        {
            const QSharedPointer<CSpace> space = spaceOf(spaceID, 3);
            if (!space) {
                KX_ASSERT_TEXT(false, "(!space.isNull())");
                return;
            }
            // Held to the end of the inner block, so reading the flags, changing them and storing
            // them happen under one lookup, and the unlocker is gone before the row is posted.
            CSpaceUnlocker unlocker(space);
            const int flags = space->getFlags();
            // Only bit 0x1 is changed and the other flags are kept: 0x4 becomes 0x5 when switched
            // on, and 0x5 becomes 0x4 when switched off.
            stored = space->setFlags(offline ? (flags | 0x1) : (flags & ~0x1));
        }
        // The row follows the stored value; if setFlags() reports failure, the list goes on
        // showing the old state.
        if (stored)
            postRowValues(back, spaceID, {{OfflineAvailable, offline}});
    });
}

void CSpaceListModel::updateLastViewTime(const CModelData& item)
{
    const quint32 spaceID = item.value(ID).toUInt();
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, spaceID] {
        // Taken once and in UTC, so the time stored in the Space and the time shown in the row are
        // the same value.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        bool changed = false;
        {
            const QSharedPointer<CSpace> space = spaceOf(spaceID, 3);
            if (!space) {
                KX_ASSERT_TEXT(false, "(!space.isNull())");
                return;
            }
            CSpaceUnlocker unlocker(space);
            // Must be read before setLastViewTime() overwrites it. The activity count covers
            // comments changed since the previous view: with a last view at 10:00 and this one at
            // 12:00, it counts from 10:00.
            const QDateTime before = space->getLastViewTime();
            changed = space->setLastViewTime(now, true);
            if (changed)
                space->setNewActivityCount(CDBAPI().getSpaceCommentsChangedSince(spaceID, before));
        }
        if (changed)
            postRowValues(back, spaceID, {{LastViewTime, now}});
    });
}

// ---- The folder: reconnect, move, rename -------------------------------------------

void CSpaceListModel::updateSpacePath(const CModelData& item, const QString& spacePath)
{
    const quint32 spaceID = item.value(ID).toUInt();
    // Input may use the platform's separators, so on Windows C:\Data\Docs becomes C:/Data/Docs
    // before it is treated as a path. An empty path ends the call without a message.
    const CPath folder(QDir::fromNativeSeparators(spacePath));
    if (folder.isEmpty())
        return;
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, spaceID, folder] {
        askPathUpdateOrMove(back, spaceID, folder);
    });
}

// Decides what the chosen folder means. If the Space's folder is not found, the choice is the
// Space folder itself; otherwise it is the parent to move into. For a Space named Docs, choosing
// /b/Docs reconnects to /b/Docs in the first case and offers a move to /b/Docs/Docs in the second.
// It runs in the asynchronous work, without a model object, and answers through back.
void CSpaceListModel::askPathUpdateOrMove(const CModelCallback<CSpaceListModel>& back, quint32 spaceID,
                                          const CPath& folder)
{
    const QSharedPointer<CSpace> space = spaceOf(spaceID);
    if (!space) {
        KX_ASSERT_TEXT(false, "(!space.isNull())");
        return;
    }
    const QString name = space->getSpaceName();
    if (space->getErrorFlags() & CSpace::EF_PathNotFound) {
        CPathValidator validator(folder);
        // The policy takes parent and name separately, so the chosen folder is split. The
        // validator is asked only when the policy has no objection, so the user gets one reason,
        // the policy's first.
        QString refusal = CSpaceFolderPolicy::refusal(folder.parent(), folder.lastComponent());
        if (refusal.isEmpty() && !validator.validateExistingSpaceFolder(spaceID))
            refusal = validator.getErrorMessage();
        if (!refusal.isEmpty()) {
            postInvalidPath(refusal);
            return;
        }
        // A folder that already bears the Space's name is connected directly. Any other has to be
        // confirmed, and then onUpdateSpacePathChoiceDone() does the storing.
        if (!needsConnectQuestion(folder, name)) {
            storeSpaceRoot(back, spaceID, folder);
            return;
        }
        // The key holds the Space ID and the full folder path, so the answer can be carried out
        // without the row or this lookup.
        CChoiceRequest request = unaddressedChoice(
            tr("Do you really want to connect Space %1 to folder %2?", "SPACEFOLDER").arg(name, folder.toNativeString()),
            QVariant::fromValue(UpdateSpacePathData{spaceID, folder.toString()}),
            "1onUpdateSpacePathChoiceDone(CChoiceResponse)");
        request.addStandardButton(CNativeButtonDialog::Cancel, 0);
        request.addStandardButton(CNativeButtonDialog::Ok, ChoiceOK);
        postChoice(back, request);
        return;
    }
    // A move: the folder is the new parent.
    if (!folder.isEmpty() && folder.isRelative()) {
        // Relative text must not get into MoveData from here: onAcceptMoveSpace() tells a rename
        // from a move by whether the text is relative, and would take this target for a new name.
        postInvalidPath(tr("The folder must be given with its full path."));
        return;
    }
    // The Space already lies in that folder, so there is nothing to move and nothing to ask.
    if (folder == space->getSpaceRoot().parent())
        return;
    const QString refusal = CSpaceFolderPolicy::refusal(folder, name);
    if (!refusal.isEmpty()) {
        postInvalidPath(refusal);
        return;
    }
    // The path with the name appended is only for the question's text. MoveData carries the parent
    // without the name, since the move adds the Space to that parent.
    CPath target = folder;
    target.append(name);
    CChoiceRequest request =
        unaddressedChoice(tr("Move Space %1 to %2?", "SPACEFOLDER").arg(name, target.toNativeString())
                              + QLatin1Char('\n') + tr("Pending uploads will be canceled."),
                          QVariant::fromValue(MoveData{spaceID, folder.toString()}), "1onAcceptMoveSpace(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Move"), CNativeButtonDialog::DefaultRole, ChoiceMoveSpaceConfirmed);
    postChoice(back, request);
}

// Reached directly when no question is needed, or later from the confirmed answer. It therefore
// looks the Space up again by ID instead of relying on an earlier pointer.
void CSpaceListModel::storeSpaceRoot(const CModelCallback<CSpaceListModel>& back, quint32 spaceID,
                                     const CPath& folder)
{
    const QSharedPointer<CSpace> space = spaceOf(spaceID);
    if (!space) {
        KX_ASSERT_TEXT(false, "(!space.isNull())");
        return;
    }
    if (!space->setSpaceRoot(folder)) {
        LOG_CRITICAL << "Failed to set Space root in DB" << spaceID;
        return;
    }
    // The three values describe one folder and change together: for /b/Docs the root is /b/Docs,
    // its parent is /b, and the row no longer counts as missing its folder. They are posted only
    // after the root has been stored.
    postRowValues(back, spaceID,
                  {{SpaceRoot, folder.toString()}, {SpaceRootParent, folder.parent().toString()}, {SpaceRootMissing, false}});
}

void CSpaceListModel::onUpdateSpacePathChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceOK}, "(response.buttonID() == ChoiceOK)"))
        return;
    if (!response.key().canConvert<UpdateSpacePathData>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().canConvert<UpdateSpacePathData>()");
        return;
    }
    const UpdateSpacePathData data = response.key().value<UpdateSpacePathData>();
    const CModelCallback<CSpaceListModel> back(this);
    // Storing the root is passed on to asynchronous work, as on the path without a question; data
    // is captured by value because the response ends with this slot.
    execAsync(this, [back, data] {
        storeSpaceRoot(back, data.spaceID, CPath(data.folder));
    });
}

void CSpaceListModel::renameSpace(const CModelData& item, const QString& name)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    const QString oldName = item.value(Name).toString();
    // An unchanged name returns before the name check, so no message appears even if the old name
    // would not pass it.
    if (name == oldName)
        return;
    // One folder name that passes the Space-name check; anything else would
    // be taken for a path.
    const QString refusal = CSpaceFolderPolicy::nameRefusal(name);
    if (!refusal.isEmpty()) {
        postInvalidPath(refusal);
        return;
    }
    // Shares key type, slot and confirm button with the move. Only the text differs: a bare name
    // here, a full path there.
    CChoiceRequest request = makeChoice(tr("Rename Space %1 to %2?", "SPACEFOLDER").arg(oldName, name)
                                            + QLatin1Char('\n') + tr("Pending uploads will be canceled."),
                                        QVariant::fromValue(MoveData{item.value(ID).toUInt(), name}),
                                        "1onAcceptMoveSpace(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Rename"), CNativeButtonDialog::DefaultRole, ChoiceMoveSpaceConfirmed);
    postChoice(request);
}

// Carries out both confirmed moves and confirmed renames. It checks the key again, works out which
// of the two is meant, and leaves the rest to the asynchronous work.
void CSpaceListModel::onAcceptMoveSpace(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceMoveSpaceConfirmed}, "(response.buttonID() == ChoiceMoveSpaceConfirmed)"))
        return;
    if (response.key().isNull() || !response.key().canConvert<MoveData>()) {
        KX_ASSERT_TEXT(false, "!response.key().isNull() && response.key().canConvert<MoveData>()");
        return;
    }
    const MoveData data = response.key().value<MoveData>();
    if (data.spaceID == 0 || data.text.isEmpty()) {
        KX_ASSERT_TEXT(false, data.spaceID == 0 ? "spaceID" : "!moveData.second.isEmpty()");
        return;
    }
    const CPath text(data.text);
    // Docs2 is relative and so a rename; /b is absolute and so a move to that parent.
    const bool rename = text.isRelative();
    // A rename is one valid name; a move target is a full path.
    if (rename ? !CSpaceFolderPolicy::nameRefusal(data.text).isEmpty() : text.isEmpty()) {
        postInvalidPath(rename ? CSpaceFolderPolicy::nameRefusal(data.text) : tr("Invalid Space path."));
        return;
    }
    execServerAsync(this, [data, rename] {
        const QSharedPointer<CSpace> space = spaceOf(data.spaceID);
        if (!space) {
            KX_ASSERT_TEXT(false, "(!space.isNull())");
            return;
        }
        // With the Space at /a/Docs, the text Docs2 gives parent /a and name Docs2. The text /b
        // gives parent /b and an empty name.
        const CPath parent = rename ? space->getSpaceRoot().parent() : CPath(data.text);
        const QString name = rename ? data.text : QString();
        // Checked again although the question was checked before: the answer can come much later,
        // and the Space's root and name are read afresh here. For a move the current Space name is
        // tested, since name is empty then.
        const QString refusal = CSpaceFolderPolicy::refusal(parent, rename ? name : space->getSpaceName());
        if (!refusal.isEmpty()) {
            postInvalidPath(refusal);
            return;
        }
        QString error;
        // Bit 0x1 of the flags is the offline availability set in setOfflineAvailable(); passing
        // it on hands over the Space's current state. An alert is posted only on failure, with a
        // title that fits the action.
        if (!CCreateNewSpace::restoreSpace(data.spaceID, space->getFlags() & 0x1, parent.toString(), name, QString(),
                                           &error))
            postAlert(rename ? tr("Error renaming Space", "SPACEFOLDER") : tr("Error moving Space", "SPACEFOLDER"),
                      error);
    });
}

// ---- Scanning, trash expiry, versions on the server -------------------------------

void CSpaceListModel::applySpaceSetting(const CModelData& row, std::function<void(CSpace&)> work)
{
    const quint32 spaceID = row.value(ID).toUInt();
    // Common frame for the answers about scanning, trash and versions. The shared pointer keeps
    // the Space alive only while work runs, so work must not keep the reference. It is called
    // outside the model, which is why the callers capture a callback and plain values.
    execAsync(this, [spaceID, work] {
        const QSharedPointer<CSpace> space = spaceOf(spaceID);
        if (!space) {
            KX_ASSERT_TEXT(false, "!space.isNull()");
            return;
        }
        work(*space);
    });
}

void CSpaceListModel::setScanOnStartup(const CModelData& item, bool scanOnStartup)
{
    const quint32 spaceID = item.value(ID).toUInt();
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, spaceID, scanOnStartup] {
        const QSharedPointer<CSpace> space = spaceOf(spaceID);
        if (!space)
            return;
        // Applied without a question. The row gets the new value after the Space's option has been
        // switched.
        if (scanOnStartup)
            space->enableScanOption();
        else
            space->disableScanOption();
        postRowValues(back, spaceID, {{ScanOnStartup, scanOnStartup}});
    });
}

void CSpaceListModel::chooseScanType(const CModelData& item)
{
    CChoiceRequest request = makeChoice(tr("Scanning and Monitoring"), QVariant::fromValue(item),
                                        "1onScanTypeChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addCustomButton(tr("Automatic"), CNativeButtonDialog::DefaultRole, ChoiceAutomaticScan);
    request.addCustomButton(tr("Periodic"), CNativeButtonDialog::DefaultRole, ChoicePeriodicScan);
    postChoice(request);
}

void CSpaceListModel::chooseScanInterval(const CModelData& item)
{
    CChoiceRequest request = makeChoice(tr("Scan Interval"), QVariant::fromValue(item),
                                        "1onScanIntervalChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, -1);
    // The button ID is the number of minutes itself, so a new interval needs only a new entry
    // here. Cancel is -1 and cannot be mistaken for a duration.
    for (const int minutes : {10, 30, 60, 360, 720, 1440})
        request.addCustomButton(durationText(minutes * kMinuteMs), CNativeButtonDialog::DefaultRole, minutes);
    postChoice(request);
}

void CSpaceListModel::chooseTrashExpiry(const CModelData& item)
{
    CChoiceRequest request = makeChoice(tr("Delete Files in Trash After"), QVariant::fromValue(item),
                                        "1onTrashExpiryChoiceDone(CChoiceResponse)");
    // Cancel cannot be 0 in this question, because 0 is the ID of Never and a real answer. The
    // other IDs are numbers of days.
    request.addStandardButton(CNativeButtonDialog::Cancel, -1);
    request.addCustomButton(tr("Never"), CNativeButtonDialog::DefaultRole, 0);
    for (const int days : {180, 90, 30, 14, 7})
        request.addCustomButton(durationText(days * kDayMs), CNativeButtonDialog::DefaultRole, days);
    postChoice(request);
}

void CSpaceListModel::chooseServerVersionCount(const CModelData& item)
{
    CChoiceRequest request = makeChoice(tr("Max Versions Stored on Server"), QVariant::fromValue(item),
                                        "1onServerVersionCountChoiceDone(CChoiceResponse)");
    // As with the trash expiry, 0 is a real answer, here Unlimited, so Cancel takes -1. The other
    // IDs are the counts themselves.
    request.addStandardButton(CNativeButtonDialog::Cancel, -1);
    request.addCustomButton(tr("Unlimited"), CNativeButtonDialog::DefaultRole, 0);
    for (const int count : {10, 5, 3, 1})
        request.addCustomButton(QString::number(count), CNativeButtonDialog::DefaultRole, count);
    postChoice(request);
}

void CSpaceListModel::onScanTypeChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceAutomaticScan, ChoicePeriodicScan},
                       "(response.buttonID() == ChoiceAutomaticScan) || (response.buttonID() == ChoicePeriodicScan)"))
        return;
    const CModelData row = answerRow(response);
    if (row.isEmpty())
        return;
    const bool periodic = response.buttonID() == ChoicePeriodicScan;
    // Periodic scanning starts with one hour, 3600000 ms; automatic scanning stores 0. Choosing
    // the type thus replaces an interval picked earlier.
    const qint64 interval = periodic ? 3600000 : 0;
    const CModelCallback<CSpaceListModel> back(this);
    applySpaceSetting(row, [back, periodic, interval](CSpace& space) {
        space.setScanMode(periodic ? 1 : 0);
        space.setScanInterval(interval);
        // Mode and interval are posted together, so the row does not show the new mode beside the
        // old interval.
        postRowValues(back, space.getSpaceID(),
                      {{ScanMode, int(periodic ? Periodic : Automatic)}, {ScanInterval, quint64(interval)}});
    });
}

void CSpaceListModel::onScanIntervalChoiceDone(CChoiceResponse response)
{
    // No list of allowed IDs is passed, since the ID is the chosen value and not one of the named
    // choices.
    if (!acceptsAnswer(response, {}, "", true))
        return;
    const CModelData row = answerRow(response);
    if (row.isEmpty())
        return;
    // Widened before multiplying so that the product is 64 bits. The button for 360 minutes gives
    // 21600000 ms.
    const qint64 interval = qint64(response.buttonID()) * kMinuteMs;
    const CModelCallback<CSpaceListModel> back(this);
    applySpaceSetting(row, [back, interval](CSpace& space) {
        if (!space.setScanInterval(interval)) {
            LOG_CRITICAL << "space->setScanInterval() failed" << space.getSpaceID() << interval;
            return;
        }
        postRowValues(back, space.getSpaceID(), {{ScanInterval, quint64(interval)}});
    });
}

void CSpaceListModel::onTrashExpiryChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {}, "", true))
        return;
    const CModelData row = answerRow(response);
    if (row.isEmpty())
        return;
    const int days = response.buttonID();
    const CModelCallback<CSpaceListModel> back(this);
    applySpaceSetting(row, [back, days](CSpace& space) {
        if (!space.setTrashExpiry(days, true)) {
            LOG_CRITICAL << "space->setTrashExpiry() failed" << space.getSpaceID() << days;
            return;
        }
        // The Space stores days while the row holds milliseconds: 14 days are stored as 14 and
        // shown from 1209600000. Never is 0 in both.
        postRowValues(back, space.getSpaceID(), {{TrashExpiry, quint64(days) * quint64(kDayMs)}});
    });
}

void CSpaceListModel::onServerVersionCountChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {}, "", true))
        return;
    const CModelData row = answerRow(response);
    if (row.isEmpty())
        return;
    const int count = response.buttonID();
    const CModelCallback<CSpaceListModel> back(this);
    applySpaceSetting(row, [back, count](CSpace& space) {
        // The row is updated only if the Space accepts the count; 0 stands for Unlimited, as on
        // the button.
        if (!space.setServerVersionCount(count, true)) {
            LOG_CRITICAL << "space->setServerVersionCount() failed" << space.getSpaceID() << count;
            return;
        }
        postRowValues(back, space.getSpaceID(), {{ServerVersionCount, uint(count)}});
    });
}

// ---- Size information and errors ---------------------------------------------------

void CSpaceListModel::fetchSizeInfo(int idx)
{
    // The index refers to the filtered rows, and one outside them is ignored.
    if (idx < 0 || idx >= m_FilteredData.size())
        return;
    // The index is exchanged for the Space ID at once, because filtering or sorting may move the
    // row before the numbers arrive.
    const quint32 spaceID = m_FilteredData.at(idx).value(ID).toUInt();
    if (!spaceOf(spaceID))
        return;
    const CModelCallback<CSpaceListModel> back(this);
    execAsync(this, [back, spaceID] {
        CSpaceFileStatistics::Numbers numbers;
        // The counting is done in the asynchronous work. If it fails, no value is posted, and the
        // three flags that mark the numbers as present stay as they were.
        const bool ok = CSpaceFileStatistics::instance().update(spaceID, &numbers);
        if (!ok) {
            KX_ASSERT_TEXT(false, "ok");
            return;
        }
        // Into the row of the Space wherever it is when the answer comes.
        postRowValues(back, spaceID,
                      {{TotalFileCount, numbers.totalCount},
                       {LocalFileCount, numbers.localCount},
                       {TrashedFileCount, numbers.trashedCount},
                       {TotalSize, CSpaceModelDataFetcher::sizeText(numbers.totalSize)},
                       {LocalSize, CSpaceModelDataFetcher::sizeText(numbers.localSize)},
                       {TrashedSize, CSpaceModelDataFetcher::sizeText(numbers.trashedSize)},
                       {HasTotalCountAndSizeInfo, true},
                       {HasLocalCountAndSizeInfo, true},
                       {HasTrashedCountAndSizeInfo, true}});
    });
}

void CSpaceListModel::showSpaceError(uint spaceId)
{
    const QSharedPointer<CSpace> space = spaceOf(spaceId);
    if (!space) {
        KX_ASSERT_TEXT(false, "!s.isNull()");
        return;
    }
    int icon = 0;
    int code = 0;
    // Fills in the code along with the text. A code of 0 means there is nothing to show, and this
    // is tested first, so the question about a replaced folder also needs a nonzero code.
    const QString text = space->getSpaceStatus(&icon, &code);
    if (code == 0)
        return;
    // The replaced folder's error is a question with its two answers.
    if (space->getErrorFlags() & CSpace::EF_RootReplaced) {
        CReplacedRootQuestion::instance()->ask(spaceId, space->getSpaceName());
        return;
    }
    // Codes 1 to 7 and 14 are shown with code 0 but keep their text; code 5 is passed on as 0,
    // while code 8 stays 8.
    if ((code >= 1 && code <= 7) || code == 14)
        code = 0;
    CErrorList::instance()->showError(QStringLiteral("ic_alert"), text, code, text);
}

void CSpaceListModel::informDepotOwner(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    // ID and owner name are taken from the row before the work starts, so the work depends on
    // neither the row nor the model.
    const quint32 spaceID = item.value(ID).toUInt();
    const QString ownerName = item.value(OwnerUserName).toString();
    execAsync(this, [spaceID, ownerName] {
        CTransferUrl url;
        {
            const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
            if (!space) {
                KX_ASSERT_TEXT(false, "(!space.isNull())");
                return;
            }
            // The URL is kept outside the block so that the Space pointer is released before the
            // owner is contacted.
            url = space->getSpaceURL();
        }
        // Only a hosting server's Space has an owner to ask.
        if (url.getType() != CTransferUrl::eKX2) {
            KX_ASSERT_TEXT(false, "false");
            return;
        }
        // The owner's name comes from the row, while user name and host come from the Space's own
        // URL.
        CServerListModel::informOwner(ownerName, url.getUserName(), url.getHost(), true, spaceID);
    });
}

