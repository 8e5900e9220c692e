/*
 * Turns a Space's phase, mode, error flags and error codes into one status text, icon and code,
 * and holds the setters that change that state. Network results enter through setNetworkError,
 * which files them as an error code, an error text and an offline flag; getSpaceStatus later
 * weighs these against the phase and lets the highest ranked one win. The state lives in the
 * record behind m_Record: quick checks read its atomics without a lock, writes take a
 * CSpaceLocker, and listeners hear of changes through doSpaceModified. A phase change goes to the
 * database before it goes to memory, so a failed write leaves the old phase in force.
 */
#include "core/CSpace.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaEnum>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CHistory.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/CTaskQueueInfo.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"

namespace {

// Must equal the context given to QT_TRANSLATE_NOOP in the tables below; otherwise the lookup
// finds no translation and the source text is shown.
const char* const kStatusContext = "CSpace";

// A Space folder left read-only (without its owner's write bit) is writable
// again once the Space is active. A link in the root's place is left alone.
void clearRootReadOnly(const CPath& root)
{
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test and the chmod
    // below, which would follow it, is never reached. An empty path, a failed lstat and a root
    // that is already writable also end here.
    const QByteArray path = QFile::encodeName(root.toString());
    struct stat info;
    if (path.isEmpty() || ::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || (info.st_mode & S_IWUSR))
        return;
    // The mask drops the file type bits but keeps the set-id and sticky bits, so only the owner's
    // write bit is added: 0555 becomes 0755. A failure is logged and does not stop the activation.
    if (::chmod(path.constData(), (info.st_mode & 07777) | S_IWUSR) != 0)
        LOG_WARNING << "Cannot make the Space folder writable:" << root.toString() << strerror(errno);
}

// One row of what a phase that is not active shows. The field order matters, because the rows are
// filled by position and one macro supplies both text and disambiguation.
struct PhaseStatus
{
    quint32 phase;
    const char* text;
    const char* disambiguation;
    int icon; // -1 leaves the caller's icon
    int code;
    // False lets the phase's own text stand even while error flags or codes are set; true lets
    // getSpaceStatus replace it with an error.
    bool errorChecks;
};

// Each macro expands to two initializers, the text and its disambiguation, so it fills two
// neighbouring fields of a row. The text stays untranslated in the table and is translated when it
// is read.
#define QM_SPACEFOLDER(text) QT_TRANSLATE_NOOP("CSpace", text), "SPACEFOLDER"
#define QM_PLAIN(text) QT_TRANSLATE_NOOP("CSpace", text), nullptr

// A phase that is neither active nor listed here ends with an empty text, SC_OtherError and the
// caller's icon. The icon numbers index kStatusIconNames: 3 gives "disable", 2 gives "archived".
const PhaseStatus kPhaseStatus[] = {
    {CSpace::P_INIT_JOIN, QM_SPACEFOLDER("Joining Space"), 3, 4, false},
    {CSpace::P_INIT_RECOVER, QM_SPACEFOLDER("Recovering Space"), 3, 5, false},
    {CSpace::P_JOINING, QM_SPACEFOLDER("Joining Space"), 3, 4, true},
    {CSpace::P_RECOVERING, QM_SPACEFOLDER("Recovering Space"), 3, 5, true},
    {CSpace::P_UNPURGE_SPACE_IN_FS, QM_PLAIN("Restoring/removing local files"), 3, 6, false},
    {CSpace::P_RECOVER_DELINFS, QM_SPACEFOLDER("Recovering Space"), 3, 5, false},
    {CSpace::P_RECOVER_BACKUPFS, QM_SPACEFOLDER("Recovering Space"), 3, 5, false},
    {CSpace::P_USER_LEAVING_ARC, QM_SPACEFOLDER("Leaving Space"), 2, 3, true},
    {CSpace::P_USER_LEAVING_ARC_DELINFS, QM_SPACEFOLDER("Leaving Space"), 2, 3, true},
    {CSpace::P_USER_LEFT_ARCHIVE, QM_SPACEFOLDER("Space Archived"), 2, 3, false},
    {CSpace::P_USER_LEFT_ARCHIVE_DELINFS, QM_SPACEFOLDER("Space Archived"), 2, 3, false},
    {CSpace::P_USER_LEAVING_DEL, QM_SPACEFOLDER("Leaving Space"), 1, 3, true},
    {CSpace::P_USER_LEAVING_DEL_DELINFS, QM_SPACEFOLDER("Leaving Space"), 1, 3, true},
    {CSpace::P_USER_LEFT_DELETE, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_USER_LEFT_DELETE_DELINFS, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_ARCHIVED, QM_SPACEFOLDER("Space Archived"), 2, 3, false},
    {CSpace::P_KICKED_DELETE_DELINFS, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_DELETE_SERVER, QM_SPACEFOLDER("Deleting Space on Server"), 1, 2, false},
    {CSpace::P_DELETE_SERVER_DELINFS, QM_SPACEFOLDER("Deleting Space on Server"), 1, 2, false},
    {CSpace::P_SERVER_DELETED, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_SERVER_DELETED_DELINFS, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_SERVER_GONE, QM_SPACEFOLDER("Space Deleted"), 1, 2, false},
    {CSpace::P_UNPURGING_SPACE_IN_FS, QM_PLAIN("Restoring/removing local files"), 3, 6, true},
    {CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS, QM_SPACEFOLDER("Space Archived"), 2, 3, false},
    {CSpace::P_UNPURGING_SPACE_FROM_BACKUP, QM_PLAIN("Restoring/removing local files"), 3, 6, true},
    {CSpace::P_CANCEL_JOINING, QM_SPACEFOLDER("Archiving Space"), 2, 3, false},
    {CSpace::P_JOINING_FROM_SNAPSHOT, QM_SPACEFOLDER("Joining Space"), 3, 4, true},
    {CSpace::P_RECOVERING_FROM_SNAPSHOT, QM_SPACEFOLDER("Recovering Space"), 3, 5, true},
    {CSpace::P_DELETED, QM_SPACEFOLDER("Space Deleted"), 1, 1, false},
    {CSpace::P_WIPEING_OUT, "", nullptr, -1, 14, false},
    {CSpace::P_WIPED_OUT, "", nullptr, -1, 14, false},
};

// The error rules of the phases that check for errors, in the order they win.
struct FlagStatus
{
    quint32 flag;
    const char* text;
    const char* disambiguation;
    int icon;
    int code;
};

// The first row whose flag is set wins, so moving a row changes what users see. With
// EF_LoginParameters and EF_DataVolumeFull both set, the status is "Incorrect Login Parameters"
// with code 9, not code 11.
const FlagStatus kLeadingFlagStatus[] = {
    {CSpace::EF_SpaceKeyUnreadable, QM_SPACEFOLDER("Cannot read Space key, wrong user?"), 4, 8},
    {CSpace::EF_LoginParameters, QM_PLAIN("Incorrect Login Parameters"), 4, 9},
    {CSpace::EF_UpgradeRequired, QM_PLAIN("Upgrade Required"), 4, 10},
    {CSpace::EF_DataVolumeFull, QM_PLAIN("Quillmere Data Volume Full"), 4, 11},
    {CSpace::EF_PathNotFound, QM_SPACEFOLDER("Space Path Not Found"), 4, 12},
    {CSpace::EF_RootReplaced, QM_SPACEFOLDER("Space folder replaced or emptied: keep the server's files or delete them?"), 4, 12},
    {CSpace::EF_NoFreeDiskSpace, QT_TRANSLATE_NOOP("CSpace", "No Free Disk Space"), "OTHER", 4, 13},
};

#undef QM_SPACEFOLDER
#undef QM_PLAIN

QString spaceStatusText(const char* text, const char* disambiguation)
{
    // The wipe-out phases have an empty text in the table and get an empty string back without a
    // lookup.
    if (!text || !*text)
        return QString();
    // Translating at each call, not once into the table, makes a translator installed later take
    // effect at the next status query.
    return QCoreApplication::translate(kStatusContext, text, disambiguation);
}

// Indexed by the icon value, so the order must match the icon numbers in the tables above and the
// I_ constants.
const char* const kStatusIconNames[]
    = {"space", "delete", "archived", "disable", "error", "sync_off", "read_only", "meta", "offline"};

// "%1::%2 (%3)" of an enumeration value of CSpace.
QString spaceStatusEnumText(const char* enumName, int value)
{
    const QMetaObject& meta = CSpace::staticMetaObject;
    const int index = meta.indexOfEnumerator(enumName);
    QString valueName;
    if (index >= 0) {
        const QMetaEnum metaEnum = meta.enumerator(index);
        // A flag type lists all its set keys joined by "|", while a plain enumeration yields one
        // key or null. Null becomes an empty string, which the fallback below replaces.
        valueName = metaEnum.isFlag() ? QString::fromLatin1(metaEnum.valueToKeys(value))
                                      : QString::fromLatin1(metaEnum.valueToKey(value));
    }
    // Reached for an unknown enumeration name, a value without a key, or a flags value of 0 that
    // has no key of its own; the log then shows the bare number.
    if (valueName.isEmpty())
        valueName = QString::number(value);
    return QStringLiteral("%1::%2 (%3)").arg(QLatin1String(meta.className()), QLatin1String(enumName), valueName);
}

// Log positions "page_offset[:length]"; missing or malformed pieces are -1.
bool spaceStatusParseLogPosition(const QByteArray& text, qint64 pieces[3])
{
    // Preset to -1 so that a piece that fails to parse sorts before any real position, which
    // starts at 0.
    pieces[0] = pieces[1] = pieces[2] = -1;
    if (text.isEmpty())
        return false;
    const int colon = text.indexOf(':');
    const QByteArray head = colon >= 0 ? text.left(colon) : text;
    const int underscore = head.indexOf('_');
    // "12_340:56" is cut into 12, 340 and 56. "12_340" gives 12, 340 and -1, since the empty third
    // part does not parse.
    const QByteArray parts[3] = {underscore >= 0 ? head.left(underscore) : head,
        underscore >= 0 ? head.mid(underscore + 1) : QByteArray(), colon >= 0 ? text.mid(colon + 1) : QByteArray()};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 value = parts[i].toLongLong(&ok, 10);
        if (ok)
            pieces[i] = value;
    }
    return true;
}

// Whether position a lies before position b; an empty text on either side
// makes the answer false.
bool spaceStatusIsEarlier(const QByteArray& a, const QByteArray& b)
{
    qint64 pa[3];
    qint64 pb[3];
    if (!spaceStatusParseLogPosition(a, pa) || !spaceStatusParseLogPosition(b, pb))
        return false;
    // Compares page, then offset, then length as numbers, so "12_99" lies before "12_340" although
    // it sorts after it as text. "12_340" lies before "12_340:56", because the absent length
    // counts as -1. Equal positions are not earlier.
    for (int i = 0; i < 3; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i];
    }
    return false;
}

struct ProtocolErrorText
{
    // Both ends of the range belong to it; a single code has the same first and last.
    int first;
    int last;
    // Null means the error has no text of its own: the Space is then shown as offline, not as
    // failing with a message.
    const char* text;
    bool offline;
};

// The network layer's errors for HTTP 403 and for a refused login (401).
constexpr int kContentAccessDenied = 201;
// The network library's code of a request cancelled by the program itself.
constexpr int kOperationCanceled = 5;
constexpr int kAuthenticationRequired = 204;

// The ranges do not overlap, so their order is free. A code in a gap, such as 5 or 100, matches no
// row and leaves the text empty and the offline mark unset.
const ProtocolErrorText kProtocolErrorTexts[] = {
    {1, 4, nullptr, true},
    {6, 9, nullptr, true},
    {99, 99, nullptr, true},
    {403, 403, nullptr, true},
    {101, 104, QT_TRANSLATE_NOOP("CSpace", "Unable to connect to Proxy"), true},
    {199, 199, QT_TRANSLATE_NOOP("CSpace", "Unable to connect to Proxy"), true},
    {105, 105, QT_TRANSLATE_NOOP("CSpace", "Proxy Authentication Failed"), true},
    {201, 201, QT_TRANSLATE_NOOP("CSpace", "Access to Content Denied"), false},
    {204, 204, QT_TRANSLATE_NOOP("CSpace", "Access to Content Denied"), false},
    {202, 202, QT_TRANSLATE_NOOP("CSpace", "Failed to Access Content"), false},
    {205, 207, QT_TRANSLATE_NOOP("CSpace", "Failed to Access Content"), false},
    {401, 402, QT_TRANSLATE_NOOP("CSpace", "Failed to Access Content"), false},
    {499, 499, QT_TRANSLATE_NOOP("CSpace", "Failed to Access Content"), false},
    {203, 203, QT_TRANSLATE_NOOP("CSpace", "Content Not Found"), false},
    {302, 302, QT_TRANSLATE_NOOP("CSpace", "Communications Protocol Failure"), false},
    {399, 399, QT_TRANSLATE_NOOP("CSpace", "Communications Protocol Failure"), false},
};

} // namespace

bool CSpace::setPhaseAndOptions(quint32 phase, PhaseOptions options, bool clearOptions, bool* phaseChanged)
{
    // Reset before anything can fail, so a caller that gets false back also reads "not changed".
    if (phaseChanged)
        *phaseChanged = false;
    // Only the low 16 bits count as options; higher bits of the argument are dropped before they
    // can reach the database.
    const quint32 bits = quint32(int(options)) & 0xFFFFu;
    CSpaceRecord& r = *m_Record;
    // Yields the options that would result, without storing them, so the same rule serves the
    // check outside the lock and the one inside. For current options 0x6 and bits 0x3, clearing
    // gives 0x4 and setting gives 0x7.
    const auto optionsAfter = [&](quint32 current) {
        if (clearOptions)
            return (current & bits) != 0 ? (current & ~bits) : current;
        return (current & bits) != bits ? (current | bits) : current;
    };
    const quint32 spaceID = r.ID;
    // A cheap test without the lock: a call that would change nothing does not wait for it.
    if (r.Phase.load() != phase || optionsAfter(r.PhaseOptions.load()) != r.PhaseOptions.load()) {
        CSpaceLocker locker(this, 3, __LINE__);
        // Read again under the lock, since another thread may have changed the phase or options
        // after the test above.
        const quint32 oldPhase = r.Phase.load();
        const quint32 oldOptions = r.PhaseOptions.load();
        const quint32 newOptions = optionsAfter(oldOptions);
        const bool changesPhase = oldPhase != phase;
        if (changesPhase || newOptions != oldOptions) {
            // Activation comes before the database write, so a Space is not recorded as active
            // when its preparation failed. A change of options alone does not activate it again.
            if (changesPhase && phase == P_ACTIVE && !activateSpace())
                return false;
            if (changesPhase) {
                LOG_DEBUG << "SET SPACE PHASE" << spaceID << getSpaceName() << "TO"
                          << qPrintable(QStringLiteral("%1, %2").arg(spaceStatusEnumText("Phase", int(phase)),
                                 spaceStatusEnumText("PhaseOptions", int(newOptions))));
            }
            // Written before memory is touched: on failure the record keeps the old phase and
            // options, and both sides still agree.
            CDBAPI api;
            if (!api.setSpacePhase(spaceID, phase, newOptions))
                return false;
            const bool wasActive = isActivePhase(oldPhase);
            if (changesPhase && wasActive) {
                // A snapshot belongs to the active phase being left, so its marks are dropped on
                // any change away from an active phase, even to another active one.
                r.SnapshotRequested = false;
                r.SnapshotInProgress = false;
            }
            r.Phase = phase;
            r.PhaseOptions = newOptions;
            // A new phase may make the folder anew (joining, recovering,
            // restoring): the next root check takes the folder as it is.
            if (changesPhase)
                m_RootIdentity.forget();
            if (phaseChanged)
                *phaseChanged = changesPhase;
            // Released before the signals, so that directly connected slots do not run while this
            // locker is held.
            locker.release();
            // A deleted Space sends neither signal.
            if (phase != P_DELETED) {
                emit doSpaceModified(spaceID);
                if (changesPhase && wasActive)
                    emit snapshotRequested(false);
            }
        }
    }
    // Stands outside the change test, so the history is told at every successful call with this
    // phase, even when it was already set.
    if (phase == P_SERVER_GONE)
        history()->spaceDeleted(spaceID);
    return true;
}

// Runs inside setPhaseAndOptions with the lock held and the old phase still in the record.
// Returning false there cancels the change of phase.
bool CSpace::activateSpace()
{
    // The root's write bit is touched only in M_Normal mode and when the settings check does not
    // hold.
    if (!settings()->isScanQueueFlagSetAndFalse() && getMode() == M_Normal)
        clearRootReadOnly(getSpaceRoot());
    decorateSpaceFolder();
    // Without the right to view members this step is skipped and counts as passed; with it, a
    // failure stops the activation.
    if (getLocalUserRights().testFlag(CRightMap::eMemberView)) {
        if (!userManager()->makeSpaceAddressesVisible(getSpaceID()))
            return false;
    }
    // An active Space has no backup root any more, so it is replaced by an empty path; the outcome
    // decides the whole activation.
    return setBackupSpaceRoot(CPath());
}

// Works in two stages: the phase supplies a first text, icon and code, then errors may replace
// them. The order is leading flags, error codes, remaining flags, synchronization off, read-only.
// Both pointers may be null.
QString CSpace::getSpaceStatus(int* icon, int* statusCode) const
{
    const CSpaceRecord& r = *m_Record;
    QString text;
    // Stays in force for a phase that the table does not list.
    int code = SC_OtherError;
    // The caller's icon is also an input: it comes back unchanged for phases whose row has -1. A
    // null pointer starts from I_OK.
    int iconValue = icon ? *icon : I_OK;
    const quint32 phase = r.Phase.load();
    const int mode = r.Mode.load();
    const quint32 flags = r.ErrorFlags.load();
    // The three slots are merged, so an error in any of them shows: 0x2, 0 and 0x8 give 0xA.
    const quint32 codes = r.ErrorCodes[0].load() | r.ErrorCodes[1].load() | r.ErrorCodes[2].load();
    const bool transferEnabled = r.TransferEnabled.load();

    bool errorChecks = false;
    if (isActivePhase(phase)) {
        errorChecks = true;
        // Without the right to change files the Space is reported as read-only even when nothing
        // is wrong. In both cases a mode other than M_Normal picks the I_META_ONLY icon.
        if (getLocalUserRights().testFlag(CRightMap::eFileChange)) {
            text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "OK"), nullptr);
            iconValue = mode != M_Normal ? I_META_ONLY : I_OK;
            code = SC_OK;
        } else {
            text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Space is Read Only"), "SPACEFOLDER");
            iconValue = mode != M_Normal ? I_META_ONLY : I_READONLY;
            code = SC_ReadOnly;
        }
    } else {
        for (const PhaseStatus& entry : kPhaseStatus) {
            if (entry.phase != phase)
                continue;
            text = spaceStatusText(entry.text, entry.disambiguation);
            if (entry.icon >= 0)
                iconValue = entry.icon;
            code = entry.code;
            errorChecks = entry.errorChecks;
            break;
        }
    }

    // Skipped for phases such as P_ARCHIVED, which keep their own text whatever flags are left
    // over.
    if (errorChecks) {
        bool matched = false;
        for (const FlagStatus& entry : kLeadingFlagStatus) {
            if (flags & entry.flag) {
                text = spaceStatusText(entry.text, entry.disambiguation);
                iconValue = entry.icon;
                code = entry.code;
                matched = true;
                break;
            }
        }
        // Bit 0x80 alone is shown as a read-only Space below.
        const quint32 otherCodes = codes & ~quint32(ATransfer::HS_ReadOnly);
        // With the read-only bit and another bit set, the other one is reported; the read-only bit
        // must not hide a real error.
        if (!matched && otherCodes != 0) {
            bool warningOnly = false;
            text = ATransfer::spaceStatusText(otherCodes, &warningOnly);
            // A code that is only a warning gets the milder icon, but the status code is
            // SC_OtherError either way.
            iconValue = warningOnly ? I_DISABLED : I_ERROR;
            code = SC_OtherError;
            matched = true;
        }
        // Here the flags hold none of the leading ones. The branches below run from the most
        // specific cause to a general text, and set icon and code only where these defaults do not
        // fit.
        if (!matched && flags != 0) {
            iconValue = I_ERROR;
            code = SC_OtherError;
            if (flags & EF_WaitingForRoom) {
                // Qt puts the count in place of %n and picks the plural form, so the number has to
                // be passed to translate itself.
                text = QCoreApplication::translate(
                    kStatusContext, "Not enough room on the disk of the Space folder: %n file(s) wait", "SPACEFOLDER",
                    filesWaitingForRoom());
                code = SC_NoFreeDiskSpace;
            } else if (flags & EF_DecryptionError) {
                text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Error while decrypting Space data"), "SPACEFOLDER");
            } else if (flags & EF_ChangeBlocked) {
                text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "A change cannot be applied: %1"), nullptr)
                           .arg(getBlockedChange());
            } else if (flags & EF_ReplacedByLink) {
                text = spaceStatusText(
                    QT_TRANSLATE_NOOP("CSpace", "Replaced by a symbolic link and not synchronized: %1"), nullptr)
                           .arg(getReplacedByLink());
            } else if (flags & EF_NetworkError) {
                // Ranks above EF_Offline, so a failure that sets both, such as protocol error 101,
                // shows its proxy text with the error icon and not "Offline".
                text = getErrorText();
            } else if (flags & EF_Offline) {
                text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Offline"), nullptr);
                iconValue = I_OFFLINE;
                code = SC_Offline;
            } else if (flags & EF_FolderWatchError) {
                text = spaceStatusText(
                    QT_TRANSLATE_NOOP("CSpace", "Error monitoring Space in file system"), "SPACEFOLDER");
            } else {
                text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Error caused synchronization stop"), nullptr);
            }
            matched = true;
        }
        // Transfer being off is mentioned only when no error was found, because an error tells the
        // user more.
        if (!matched && !transferEnabled) {
            text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Synchronization Off"), nullptr);
            iconValue = I_NO_SYNC;
            code = SC_SyncOff;
        } else if (!matched && (codes & ATransfer::HS_ReadOnly)) {
            text = spaceStatusText(QT_TRANSLATE_NOOP("CSpace", "Space is Read Only"), "SPACEFOLDER");
            iconValue = I_READONLY;
            code = SC_ReadOnly;
        }
    }
    if (icon)
        *icon = iconValue;
    if (statusCode)
        *statusCode = code;
    return text;
}

QString CSpace::getSpaceStatusText() const
{
    int icon = I_OK;
    int code = SC_OtherError;
    return getSpaceStatus(&icon, &code);
}

// An icon number outside the table falls back to "space" instead of reading past its end.
QString CSpace::getStatusIconName(int icon)
{
    if (icon < 0 || icon >= int(sizeof(kStatusIconNames) / sizeof(kStatusIconNames[0])))
        return QStringLiteral("space");
    return QString::fromLatin1(kStatusIconNames[icon]);
}

// The argument may combine several bits: the call returns early only when all of them are already
// set, so repeated reports of one error send no signals.
void CSpace::setErrorFlag(quint32 flag)
{
    CSpaceRecord& r = *m_Record;
    if ((r.ErrorFlags.load() & flag) == flag)
        return;
    {
        // The block ends the lock before afterErrorFlagChange, which schedules tasks and emits a
        // signal.
        CSpaceLocker locker(this, 2, __LINE__);
        r.ErrorFlags |= flag;
    }
    afterErrorFlagChange(flag);
}

void CSpace::clearErrorFlag(quint32 flag)
{
    CSpaceRecord& r = *m_Record;
    // The mirror of the test in setErrorFlag: nothing happens when none of the given bits is set.
    if ((r.ErrorFlags.load() & flag) == 0)
        return;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        r.ErrorFlags &= ~flag;
    }
    afterErrorFlagChange(flag);
}

void CSpace::setBlockedChange(const QString& what)
{
    {
        CSpaceLocker locker(this, 2, __LINE__);
        // Stored before the flag goes up, so a status query that sees EF_ChangeBlocked also finds
        // the text to show.
        m_Record->BlockedChange = what;
    }
    setErrorFlag(EF_ChangeBlocked);
    // Needed although setErrorFlag signals too: when the flag was already set that call returns
    // early, and a new text would go unnoticed.
    emit doSpaceModified(getSpaceID());
}

void CSpace::clearBlockedChange()
{
    {
        CSpaceLocker locker(this, 2, __LINE__);
        m_Record->BlockedChange.clear();
    }
    clearErrorFlag(EF_ChangeBlocked);
    emit doSpaceModified(getSpaceID());
}

QString CSpace::getBlockedChange() const
{
    // The const_cast is there because the locker takes a non-const Space; the record is only read.
    // The returned string is built before the locker is destroyed, so the read happens under the
    // lock.
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->BlockedChange;
}

void CSpace::setReplacedByLink(const QString& place)
{
    {
        CSpaceLocker locker(this, 2, __LINE__);
        // The same place reported again, as by repeated scans, sends no signal. A different place
        // replaces the old one and does.
        if ((m_Record->ErrorFlags.load() & EF_ReplacedByLink) && m_Record->ReplacedByLink == place)
            return;
        m_Record->ReplacedByLink = place;
    }
    setErrorFlag(EF_ReplacedByLink);
    emit doSpaceModified(getSpaceID());
}

void CSpace::clearReplacedByLink()
{
    {
        CSpaceLocker locker(this, 2, __LINE__);
        // Unlike clearBlockedChange, this sends no signal when there was nothing to clear, so it
        // may be called often.
        if (!(m_Record->ErrorFlags.load() & EF_ReplacedByLink))
            return;
        m_Record->ReplacedByLink.clear();
    }
    clearErrorFlag(EF_ReplacedByLink);
    emit doSpaceModified(getSpaceID());
}

QString CSpace::getReplacedByLink() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->ReplacedByLink;
}

// Runs after setting as well as after clearing and is not told which. It therefore works from the
// present state and not from the direction of the change.
void CSpace::afterErrorFlagChange(quint32 flag)
{
    // These flags concern the folder or the room for data, on which the archiver tasks depend.
    if (flag & (EF_PathNotFound | EF_RootReplaced | EF_NoFreeDiskSpace | EF_DataVolumeFull))
        updateArchiverTaskStates(false);
    if (flag & EF_DataVolumeFull) {
        if (CSpaceTask* downloader = task(TS_Downloader)) {
            // The gate decides: once downloads are possible again the task is queued, otherwise it
            // is taken out of the queue. The slot may be empty.
            if (canDownload())
                downloader->scheduleAsap(CTaskQueueInfo::PriorityNormal, false);
            else
                downloader->detach();
        }
    }
    emit doSpaceModified(getSpaceID());
}

// Sets its flag directly and only sends the signal, without the task handling of
// afterErrorFlagChange.
void CSpace::setUpgradeRequired()
{
    CSpaceRecord& r = *m_Record;
    if (r.ErrorFlags.load() & EF_UpgradeRequired)
        return;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        r.ErrorFlags |= quint32(EF_UpgradeRequired);
    }
    emit doSpaceModified(r.ID);
}

// Each slot holds the latest code of one source, so writing 0 to a slot clears that source alone
// and leaves errors in the other two visible.
void CSpace::setErrorCode(quint32 code, int index)
{
    // The return keeps a wrong index away from the array even where the assertion does not stop
    // the program.
    if (index < 0 || index > 2) {
        KX_ASSERT(index >= 0 && index <= 2);
        return;
    }
    CSpaceRecord& r = *m_Record;
    if (r.ErrorCodes[index].load() != code) {
        {
            CSpaceLocker locker(this, 2, __LINE__);
            r.ErrorCodes[index] = code;
        }
        emit doSpaceModified(r.ID);
    }
    // Checked whether or not the code changed, so a repeated report of the deletion reaches the
    // history again.
    if ((code & ATransfer::HS_SpaceDeleted))
        history()->spaceDeleted(r.ID);
}

void CSpace::setNetworkErrorText(const QString& text, bool offline, const QString& cause)
{
    CSpaceRecord& r = *m_Record;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        // Stored before EF_NetworkError is set, because getSpaceStatus shows this text as soon as
        // it sees the flag.
        r.ErrorText = text;
    }
    // Acts and signals only when the bit really flips; a retry that fails in the same way sends
    // nothing.
    const auto changeFlag = [&](quint32 flag, bool on) {
        if (((r.ErrorFlags.load() & flag) != 0) == on)
            return;
        {
            CSpaceLocker locker(this, 2, __LINE__);
            if (on)
                r.ErrorFlags |= flag;
            else
                r.ErrorFlags &= ~flag;
        }
        emit doSpaceModified(r.ID);
    };
    // A refused connection has no text of its own: being offline is the
    // outage as much as an error text is.
    const quint32 outage = EF_NetworkError | EF_Offline;
    // Taken before either flag changes. Going from offline to an error text keeps one of the two
    // bits set at both ends, so it counts as the same outage and is not logged again.
    const bool wasFailing = (r.ErrorFlags.load() & outage) != 0;
    changeFlag(EF_NetworkError, !text.isEmpty());
    changeFlag(EF_Offline, offline);
    const bool failing = (r.ErrorFlags.load() & outage) != 0;
    // Once per outage, not at every retry: the user learns that it began,
    // what it is and that the program goes on by itself, and when it ended.
    if (!wasFailing && failing)
        LOG_WARNING << "Space" << getSpaceName() << "cannot reach its hosting server:"
                    << (!text.isEmpty() ? text : !cause.isEmpty() ? cause : QStringLiteral("no answer"))
                    << "- the program retries by itself; check the network connection and that the server runs";
    else if (wasFailing && !failing)
        LOG_INFO << "Space" << getSpaceName() << "reaches its hosting server again";
}

// Whether a result that is no error is the server's own answer: a task that
// asked nothing (its result still the empty one) tells nothing about a
// server that was away.
bool CSpace::isServerAnswer(const ATransfer& result)
{
    return result.job != ATransfer::eNoJob || result.getStatus().m_HttpStatus != 0;
}

// Sorts a task's result into one of four outcomes: success, a restored server whose new ID is
// adopted, an error with a text, or being offline. Only the adopted restore sets handled to true.
void CSpace::setNetworkError(const ATransfer& result, bool* handled, int index)
{
    if (handled)
        *handled = false;
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    // Slot 0 accepts codes only from results with job 4, the other slots from any result. A
    // different job reporting with index 0 leaves the stored code alone but still updates the text
    // and the offline flag.
    const bool storeCode = index != 0 || result.job == 4;
    if (!result.isError()) {
        if (storeCode)
            setErrorCode(0, index);
        // Offline until a request to the server succeeds, not until any
        // task reports that it had nothing to fail at.
        if ((r.ErrorFlags.load() & EF_Offline) && !isServerAnswer(result))
            return;
        setNetworkErrorText(QString(), false);
        return;
    }
    const quint32 flags = result.hostStatus;
    const int code = result.errorCode;
    QString text = ATransfer::errorCodeToText(code);
    bool offline = false;

    // The new restore ID is taken only when the result is not older than the stored log position
    // and the database accepted it. A late answer from before that position, or a failed write,
    // goes on below as an ordinary error. An empty position on either side counts as not older.
    if ((flags & ATransfer::HS_Restored) || code == -25018) {
        CDBAPI api;
        if (!spaceStatusIsEarlier(result.logPosition, r.LogPosition) && api.setSpaceRestoreID(r.ID, result.restoreID)) {
            r.RestoreID = result.restoreID;
            if (storeCode)
                setErrorCode(0, index);
            setNetworkErrorText(QString(), false);
            if (handled)
                *handled = true;
            return;
        }
    }

    // A text found for the error code wins; the protocol and network errors are consulted only
    // without one.
    if (text.isEmpty()) {
        int protocolError = result.protocolError;
        // An HTTP server's refusal of the login or of the content has no
        // protocol error of its own: the network layer's error names it.
        const int networkError = result.getStatus().m_NetworkError;
        if (protocolError == ATransfer::eProtocolNoError
            && (networkError == kContentAccessDenied || networkError == kAuthenticationRequired))
            protocolError = networkError;
        // Kept out of the table because its text depends on the HTTP status: 507 means the server
        // lacks storage, any other status is a protocol failure.
        if (protocolError == 301) {
            text = result.httpStatus == 507
                ? QCoreApplication::translate("CSpace", "The server has no room left for this Space")
                : QCoreApplication::translate("CSpace", "Communications Protocol Failure");
        } else {
            for (const ProtocolErrorText& entry : kProtocolErrorTexts) {
                if (protocolError < entry.first || protocolError > entry.last)
                    continue;
                if (entry.text)
                    text = QCoreApplication::translate("CSpace", entry.text);
                offline = entry.offline;
                break;
            }
        }
    }
    // No answer at all (refused, unreachable, timed out) is being offline;
    // so is any failure without an answer while the server is away.
    const CHttpStatus& status = result.getStatus();
    // A failed request with HTTP status 0, no protocol error and network error 1 counts as no
    // answer. A cancelled request (5) does not, since it says nothing about the server. With
    // network error 0 the present offline flag decides, so a vague failure prolongs an outage but
    // does not start one.
    const bool noAnswer = status.m_HttpStatus == 0 && result.protocolError == ATransfer::eProtocolNoError
        && status.m_NetworkError != kOperationCanceled
        && (status.m_NetworkError != 0 || (r.ErrorFlags.load() & EF_Offline));
    if (text.isEmpty() && noAnswer)
        offline = true;
    if (text.isEmpty() && result.networkErrorKind == 6)
        text = QCoreApplication::translate("CSpace", "Unknown network error");
    if (storeCode)
        setErrorCode(flags, index);
    // The network layer's own phrase ("Connection refused") tells the log
    // what the outage is when the status has no text of its own.
    setNetworkErrorText(text, offline, text.isEmpty() && offline ? status.m_ErrorText : QString());
}

void CSpace::printDebugResult(const ATransfer& result)
{
    CSpaceLocker locker(this, 2, __LINE__);
    CSpaceRecord& r = *m_Record;
    // Comparing with the last two results keeps two alternating ones, A B A B, from filling the
    // log: after A and B are known, neither is written again until a third result pushes one out.
    if (result == r.LastResults[0] || result == r.LastResults[1])
        return;
    const ATransfer previous = r.LastResults[1];
    r.LastResults[0] = r.LastResults[1];
    r.LastResults[1] = result;
    // Testing the previous result too makes the first success after an error appear in the log.
    if (result.isError() || previous.isError())
        LOG_DEBUG << "Space" << r.ID << previous << result;
}
