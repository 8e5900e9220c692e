/*
 * Checks how a CSpace turns its phase, mode, error flags and error codes into a status text, icon
 * and code, and how those inputs change. The first tests write the state straight into the record
 * and read it back through getSpaceStatus. The later ones go through setNetworkError,
 * setPhaseAndOptions and the flag and code setters, then compare the object in memory with the
 * database row, the signals of CSwitchBoard and the history. Expected signal and log counts are
 * running totals within a test, so the order of the calls in a test matters.
 */
#include "SpaceStateTestUtil.h"

#include <atomic>

#include <QDir>
#include <QFile>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "core/CHistory.h"
#include "core/CHistoryEvent.h"
#include "core/History.h"

namespace {

// A queued upload of the Space in the history, as an outgoing event leaves it.
quint32 addPendingUpload(quint32 spaceID)
{
    // addHistoryEvent hands the new event's ID back through this variable; the tests use it
    // afterwards to look up whether the upload was marked as failed.
    quint32 historyID = 0;
    history()->addHistoryEvent(spaceID, History::H_GUI, 0, History::H_S_UPLOAD_QUEUED, 0, QByteArray(), QStringLiteral("S"),
                               QStringLiteral("alice"), QStringLiteral("file.txt"), QString(), 0, 0, &historyID, 0);
    return historyID;
}

// Adds one helper to the shared fixture, for tests that need a certain combination of state
// without the steps that normally lead to it.
class SpaceStatusTest : public SpaceStateTest
{
protected:
    // A Space whose state the status cases set directly.
    void setState(CSpace& space, quint32 phase, int mode, quint32 flags, quint32 codes, bool transferEnabled)
    {
        // Assigning the record's fields goes round setPhaseAndOptions and setErrorFlag, so
        // combinations that those calls might not produce can be set up as well. The network error
        // text is not touched here.
        CSpaceRecord& r = space.record();
        r.Phase = phase;
        r.Mode = mode;
        r.ErrorFlags = flags;
        r.ErrorCodes[0] = codes;
        // Slots 1 and 2 are zeroed because the table tests reuse one Space; a code left there
        // could change the status of the next row.
        r.ErrorCodes[1] = 0;
        r.ErrorCodes[2] = 0;
        r.TransferEnabled = transferEnabled;
    }
};

// Lies outside the icon numbers 0 to 8, so a row that expects it proves that getSpaceStatus left
// the caller's icon variable alone.
constexpr int kKeepIcon = 99;

TEST_F(SpaceStatusTest, PhaseFlagsAndCodesGiveTextIconAndCode)
{
    struct Case
    {
        quint32 phase;
        int mode;
        quint32 flags;
        // Goes into error code slot 0 only; the other two slots are zero in every row.
        quint32 codes;
        bool transfer;
        const char* text;
        int icon;
        int code;
    };
    // Neighbouring rows overlap in one flag to pin the order of the rules: 0x8 wins over 0x4 and
    // 0x1, 0x4 over 0x2, 0x2 over 0x100, 0x100 over 0x1, 0x1 over 0x80, and 0x80 over 0x40 with
    // code 0x2. The three rows of phase 12 without flags do the same further down: transfer
    // switched off wins over code 0x80, and the phase's own text comes last. A new rule needs a
    // row that overlaps with both of its neighbours.
    const Case cases[] = {
        // Phases without error checks show the phase, whatever the flags.
        {0, 0, 0, 0, true, "Joining Space", 3, 4},
        {1, 0, 0x8, 0, true, "Recovering Space", 3, 5},
        {4, 0, 0, 0, true, "Restoring/removing local files", 3, 6},
        {10, 0, 0x8, 0, true, "Space Archived", 2, 3},
        {14, 0, 0, 0, true, "Space Deleted", 1, 1},
        {18, 0, 0x1, 0, true, "Deleting Space on Server", 1, 2},
        {22, 0, 0, 0, true, "Space Deleted", 1, 2},
        {27, 0, 0, 0, true, "Archiving Space", 2, 3},
        {100, 0, 0, 0, true, "Space Deleted", 1, 1},
        {200, 0, 0, 0, true, "", kKeepIcon, 14},
        {201, 0, 0x8, 0, true, "", kKeepIcon, 14},
        {77, 0, 0, 0, true, "", kKeepIcon, 14},
        // Phases with error checks: the first rule that matches wins.
        {8, 0, 0x8 | 0x4 | 0x1, 0, true, "Cannot read Space key, wrong user?", 4, 8},
        {2, 0, 0x4 | 0x2, 0, true, "Incorrect Login Parameters", 4, 9},
        {3, 0, 0x2 | 0x100, 0, true, "Upgrade Required", 4, 10},
        {28, 0, 0x100 | 0x1, 0, true, "Quillmere Data Volume Full", 4, 11},
        {29, 0, 0x1 | 0x80, 0, true, "Space Path Not Found", 4, 12},
        {24, 0, 0x80 | 0x40, 0x2, true, "No Free Disk Space", 4, 13},
        {26, 0, 0x40, 0x2, true, "Access denied", 4, 14},
        {26, 0, 0, 0x8, true, "Traffic limit reached", 3, 14},
        {26, 0, 0, 0x8 | 0x80, true, "Traffic limit reached", 3, 14},
        {9, 0, 0x40 | 0x10 | 0x20, 0, true, "Error while decrypting Space data", 4, 14},
        {12, 0, 0x20, 0, true, "Offline", 8, 16},
        {13, 0, 0x200, 0, true, "Error monitoring Space in file system", 4, 14},
        {13, 0, 0x400, 0, true, "Space folder replaced or emptied: keep the server's files or delete them?", 4, 12},
        {13, 0, 0x800 | 0x200, 0, true, "A change cannot be applied: ", 4, 14},
        {13, 0, 0x1000 | 0x200, 0, true, "Replaced by a symbolic link and not synchronized: ", 4, 14},
        {13, 0, 0x800 | 0x1000, 0, true, "A change cannot be applied: ", 4, 14},
        {13, 0, 0x4000, 0, true, "Error caused synchronization stop", 4, 14},
        {12, 0, 0, 0, false, "Synchronization Off", 5, 15},
        {12, 0, 0, 0x80, true, "Space is Read Only", 6, 7},
        {12, 0, 0, 0x80, false, "Synchronization Off", 5, 15},
        {12, 0, 0, 0, true, "Leaving Space", 1, 3},
        // The local member of these Spaces lacks the change right.
        {5, 0, 0, 0, true, "Space is Read Only", 6, 7},
        {5, 4, 0, 0, true, "Space is Read Only", 7, 7},
        {23, 0, 0x8, 0, true, "Cannot read Space key, wrong user?", 4, 8},
    };
    QSharedPointer<CSpace> space = makeSpace();
    for (const Case& c : cases) {
        // Names the failing row by its inputs, with flags and codes in hexadecimal as the table
        // writes them.
        SCOPED_TRACE(QStringLiteral("phase %1 flags 0x%2 codes 0x%3")
                         .arg(c.phase)
                         .arg(c.flags, 0, 16)
                         .arg(c.codes, 0, 16)
                         .toStdString());
        setState(*space, c.phase, c.mode, c.flags, c.codes, c.transfer);
        // Both outputs start afresh for each row, at values that show whether the call wrote them;
        // no row expects a code of -1.
        int icon = kKeepIcon;
        int code = -1;
        EXPECT_EQ(space->getSpaceStatus(&icon, &code), QString::fromUtf8(c.text));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(space->getSpaceStatusText(), QString::fromUtf8(c.text));
    }
}

// The stored text itself becomes the status here, in contrast to the fixed texts of the table
// above. setNetworkErrorText raises the flag along with the text, so no flag is set by hand.
TEST_F(SpaceStatusTest, NetworkErrorTextIsShownUnderItsFlag)
{
    QSharedPointer<CSpace> space = makeSpace();
    setState(*space, CSpace::P_JOINING, 0, 0, 0, true);
    // The second argument is the offline state; with true the call would raise EF_Offline too.
    space->setNetworkErrorText(QStringLiteral("Server refused the request"), false);
    int icon = kKeepIcon;
    int code = -1;
    EXPECT_EQ(space->getSpaceStatus(&icon, &code), QStringLiteral("Server refused the request"));
    EXPECT_EQ(icon, int(CSpace::I_ERROR));
    EXPECT_EQ(code, int(CSpace::SC_OtherError));
    EXPECT_EQ(space->getErrorText(), QStringLiteral("Server refused the request"));
}

// A hosting outage shows in the log once, with what the user can do, and
// so does its end; the retries in between add nothing.
TEST_F(SpaceStatusTest, AnOutageIsLoggedOnceAndSoIsItsEnd)
{
    QSharedPointer<CSpace> space = makeSpace();
    setState(*space, CSpace::P_JOINING, 0, 0, 0, true);
    // Must exist before the first error is reported, since the only line of the outage is written
    // then.
    QmLogCapture log;
    for (int retry = 0; retry < 5; ++retry)
        space->setNetworkErrorText(QStringLiteral("Network error"), false);
    EXPECT_EQ(log.count(QStringLiteral("cannot reach its hosting server")), 1) << qPrintable(log.text());
    EXPECT_EQ(log.count(QStringLiteral("check the network connection")), 1);
    // An empty text means that the server answered. The first of the three calls ends the outage,
    // and the other two find nothing to end.
    for (int poll = 0; poll < 3; ++poll)
        space->setNetworkErrorText(QString(), false);
    EXPECT_EQ(log.count(QStringLiteral("reaches its hosting server again")), 1) << qPrintable(log.text());
    // The next outage is a new one.
    space->setNetworkErrorText(QStringLiteral("Timeout"), false);
    // The capture still holds the line of the first outage, so one new line makes two. The text
    // differs from the earlier one, but it is the end in between that makes this a new outage.
    EXPECT_EQ(log.count(QStringLiteral("cannot reach its hosting server")), 2) << qPrintable(log.text());
}

// Runs getSpaceStatus against setNetworkErrorText on two threads. A read must give one of the two
// texts whole, never a mixture or the contents of freed memory.
TEST_F(SpaceStatusTest, StatusReadsTheErrorTextWhileAnotherThreadChangesIt)
{
    QSharedPointer<CSpace> space = makeSpace();
    setState(*space, CSpace::P_JOINING, 0, 0, 0, true);
    const QString first = QStringLiteral("first error text that is long enough to live on the heap");
    const QString second = QStringLiteral("second error text, also long enough to live on the heap");
    // A text has to be in place before the writer starts, because the reading loop accepts nothing
    // but these two and would fail on the Space's ordinary status.
    space->setNetworkErrorText(first, false);
    std::atomic<bool> stop {false};
    std::atomic<int> writes {0};
    // The lambdas capture locals by reference, so those are declared before the thread object and
    // outlive it. ASSERT_TRUE below returns from the test at once when it fails, past the stop and
    // join at the end; the second callable gives the thread object a way to end the loop in that
    // case.
    QmJoiningThread writer(
        [&] {
            while (!stop.load()) {
                // A text of its own each time, freed when the next one replaces it.
                const QString& source = writes.load() % 2 ? first : second;
                // Assigning source itself would only share its data, which first and second keep
                // alive for the whole test. Building the string from characters allocates a new
                // buffer that really is released on replacement.
                space->setNetworkErrorText(QString(source.constData(), source.size()), false);
                ++writes;
            }
        },
        [&] { stop = true; });
    int reads = 0;
    // Both sides have to reach 5000, so a fast reader cannot finish before the writer has done a
    // fair amount of work.
    while (reads < 5000 || writes.load() < 5000) {
        int icon = kKeepIcon;
        int code = -1;
        const QString text = space->getSpaceStatus(&icon, &code);
        ASSERT_TRUE(text == first || text == second) << text.toStdString();
        ++reads;
    }
    // The writer's loop ends only on this flag, so it has to be set before join, which would
    // otherwise wait for ever.
    stop = true;
    writer.join();
}

TEST_F(SpaceStatusTest, ActiveSpaceOfAMemberWithTheChangeRight)
{
    // The member row needs the Space's ID and the LocalUser column needs the member's ID, so the
    // Space is loaded only after all three writes.
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    const quint32 userID = insertMember(id, userName(), 0x400 | 0x1);
    ASSERT_TRUE(setColumn(id, QStringLiteral("LocalUser"), userID));
    QSharedPointer<CSpace> space = loadSpace(id);
    SPACE_STATE_REQUIRE_MEMBER(space, userID);
    struct Case
    {
        int mode;
        quint32 flags;
        const char* text;
        int icon;
        int code;
    };
    // Mode 4 changes the icon from 0 to 7 while text and code stay the same. Flag 0x20 replaces
    // the OK status even in the active phase.
    const Case cases[] = {
        {0, 0, "OK", 0, 0},
        {4, 0, "OK", 7, 0},
        {0, 0x20, "Offline", 8, 16},
    };
    for (const Case& c : cases) {
        setState(*space, CSpace::P_ACTIVE, c.mode, c.flags, 0, true);
        int icon = kKeepIcon;
        int code = -1;
        EXPECT_EQ(space->getSpaceStatus(&icon, &code), QString::fromUtf8(c.text));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(code, c.code);
    }
    // The state is still that of the last row, so this also shows that being offline does not make
    // the Space read only.
    EXPECT_FALSE(space->isReadOnly());
}

TEST_F(SpaceStatusTest, IconNames)
{
    // The position in the array is the icon number that getSpaceStatus gives out: 5, for example,
    // is the icon of "Synchronization Off" and maps to "sync_off". A new icon needs a name here, a
    // higher loop limit and a new first number outside the range.
    const char* names[]
        = {"space", "delete", "archived", "disable", "error", "sync_off", "read_only", "meta", "offline"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(CSpace::getStatusIconName(i), QString::fromLatin1(names[i]));
    // The numbers just outside both ends fall back to the name of icon 0.
    EXPECT_EQ(CSpace::getStatusIconName(9), QStringLiteral("space"));
    EXPECT_EQ(CSpace::getStatusIconName(-1), QStringLiteral("space"));
}

// Covers the way from a transfer's result to error text and flags: first by protocol error number,
// then by HTTP refusals, then what keeps and what ends the offline state, and last which text wins
// when several apply.
TEST_F(SpaceStatusTest, NetworkErrorFollowsTheProtocolErrorTable)
{
    struct Case
    {
        int protocolError;
        int httpStatus;
        int networkKind;
        const char* text;
        bool offline;
    };
    // The rows probe the ends of each number range and the exceptions inside it: 101 and 199 give
    // the general proxy text, but 105 has its own, and 203 differs from its neighbours 202 and
    // 204. Text and offline state are independent: 1 alone is offline without a text, 1 with
    // network kind 6 is offline with one, and 500 with kind 6 has a text but is not offline.
    const Case cases[] = {
        {1, 0, 0, "", true},
        {7, 0, 0, "", true},
        {99, 0, 0, "", true},
        {403, 0, 0, "", true},
        {5, 0, 0, "", false},
        {101, 0, 0, "Unable to connect to Proxy", true},
        {199, 0, 0, "Unable to connect to Proxy", true},
        {105, 0, 0, "Proxy Authentication Failed", true},
        {201, 0, 0, "Access to Content Denied", false},
        {204, 0, 0, "Access to Content Denied", false},
        {202, 0, 0, "Failed to Access Content", false},
        {206, 0, 0, "Failed to Access Content", false},
        {402, 0, 0, "Failed to Access Content", false},
        {499, 0, 0, "Failed to Access Content", false},
        {203, 0, 0, "Content Not Found", false},
        {301, 500, 0, "Communications Protocol Failure", false},
        {302, 0, 0, "Communications Protocol Failure", false},
        {399, 0, 0, "Communications Protocol Failure", false},
        {500, 0, 6, "Unknown network error", false},
        {1, 0, 6, "Unknown network error", true},
    };
    QSharedPointer<CSpace> space = makeSpace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocolError);
        // Clears text and flags of the row before. EF_Offline in particular can outlast a later
        // result, so without this a row could pass or fail because of its predecessor.
        space->setNetworkErrorText(QString(), false);
        ATransfer result;
        result.protocolError = c.protocolError;
        result.httpStatus = c.httpStatus;
        result.networkErrorKind = c.networkKind;
        // Starts as true so that the check below proves that setNetworkError writes false for an
        // ordinary error.
        bool handled = true;
        space->setNetworkError(result, &handled, 0);
        EXPECT_FALSE(handled);
        EXPECT_EQ(space->getErrorText(), QString::fromUtf8(c.text));
        const quint32 flags = space->getErrorFlags();
        // The first character is the terminator only for an empty text, so EF_NetworkError is
        // expected exactly when the row has a text.
        EXPECT_EQ((flags & CSpace::EF_NetworkError) != 0, *c.text != 0);
        EXPECT_EQ((flags & CSpace::EF_Offline) != 0, c.offline);
    }

    // An HTTP server's refusal carries only the network layer's error: the
    // refused login and the refused content are named all the same; other
    // network errors are not read as protocol errors. A refused connection
    // (no answer at all) is being offline.
    struct Refusal
    {
        int networkError;
        int httpStatus;
        const char* text;
        bool offline;
    };
    const Refusal refusals[] = {
        {204, 401, "Access to Content Denied", false},
        {201, 403, "Access to Content Denied", false},
        {1, 0, "", true},
        {299, 409, "", false},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.networkError);
        space->setNetworkErrorText(QString(), false);
        const ATransfer refused(
            ATransfer::ePutBlob, CHttpStatus(c.networkError, c.httpStatus, QStringLiteral("PUT"), QString()));
        // The handled output is optional; a caller that does not need it passes null.
        space->setNetworkError(refused, nullptr, 0);
        EXPECT_EQ(space->getErrorText(), QString::fromUtf8(c.text));
        EXPECT_EQ((space->getErrorFlags() & CSpace::EF_NetworkError) != 0, *c.text != 0);
        EXPECT_EQ((space->getErrorFlags() & CSpace::EF_Offline) != 0, c.offline);
    }

    // Offline stays until the server answers: a task's result that asked
    // nothing, or a failure without an answer, leaves it; a success ends it.
    space->setNetworkErrorText(QString(), true);
    space->setNetworkError(ATransfer(), nullptr, 0);
    EXPECT_NE(space->getErrorFlags() & CSpace::EF_Offline, 0u);
    space->setNetworkError(
        ATransfer(ATransfer::ePutBlob, CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QString())), nullptr, 0);
    EXPECT_NE(space->getErrorFlags() & CSpace::EF_Offline, 0u);
    // This result carries no error and names a request that was made, which is what sets it apart
    // from the empty result above that left the flag standing.
    space->setNetworkError(ATransfer(ATransfer::eGetLog), nullptr, 2);
    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_Offline, 0u);

    // HTTP 507 has a text of its own, and the error code's text comes first.
    ATransfer full;
    // Protocol error 301 gave the general protocol text with status 500 in the table, so a
    // different text here can only come from status 507.
    full.protocolError = 301;
    full.httpStatus = 507;
    space->setNetworkError(full, nullptr, 0);
    EXPECT_FALSE(space->getErrorText().isEmpty());
    EXPECT_NE(space->getErrorText(), QStringLiteral("Communications Protocol Failure"));
    ATransfer coded;
    // Protocol error 105 alone gives the proxy text and sets EF_Offline. With an error code
    // present neither happens: the code decides both the text and the flag.
    coded.errorCode = 17;
    coded.protocolError = 105;
    space->setNetworkError(coded, nullptr, 0);
    EXPECT_EQ(space->getErrorText(), ATransfer::errorCodeToText(17));
    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_Offline, 0u);

    // A success clears the text and both flags.
    space->setNetworkError(ATransfer(), nullptr, 0);
    EXPECT_TRUE(space->getErrorText().isEmpty());
    EXPECT_EQ(space->getErrorFlags() & (CSpace::EF_NetworkError | CSpace::EF_Offline), 0u);
}

// The last argument of setNetworkError picks the error code slot. Slot 0 takes a host status only
// from a result that belongs to a job, while slot 2 takes it without one.
TEST_F(SpaceStatusTest, NetworkErrorStoresTheCodeForItsSlotOrUploadJob)
{
    QSharedPointer<CSpace> space = makeSpace();
    ATransfer result;
    result.hostStatus = ATransfer::HS_AccessDenied;
    // The job is still at its default here, so slot 0 stays 0 although the host status is an
    // error.
    space->setNetworkError(result, nullptr, 0);
    EXPECT_EQ(space->getErrorCode(0), 0u);
    result.job = 4;
    space->setNetworkError(result, nullptr, 0);
    EXPECT_EQ(space->getErrorCode(0), quint32(ATransfer::HS_AccessDenied));
    result.job = 0;
    result.hostStatus = ATransfer::HS_TrafficLimit;
    space->setNetworkError(result, nullptr, 2);
    EXPECT_EQ(space->getErrorCode(2), quint32(ATransfer::HS_TrafficLimit));
    // A success clears the code of its own slot only; the denial stored in slot 0 remains.
    space->setNetworkError(ATransfer(), nullptr, 2);
    EXPECT_EQ(space->getErrorCode(2), 0u);
    EXPECT_EQ(space->getErrorCode(0), quint32(ATransfer::HS_AccessDenied));
}

TEST_F(SpaceStatusTest, RestoredLogIsTakenWhenNotBehindTheSpacesPosition)
{
    struct Case
    {
        const char* spacePosition;
        const char* reported;
        bool taken;
    };
    // Positions compare number by number, not as text: 3_99 is behind 3_100 although "99" sorts
    // after "100", and 2_9000 is behind because the first number counts before the second. The
    // part after the colon decides when the rest is equal. An empty position on either side never
    // refuses the log.
    const Case cases[] = {
        {"3_100", "3_100", true},
        {"3_100", "4_0", true},
        {"3_100", "3_200", true},
        {"3_100", "3_99", false},
        {"3_100", "2_9000", false},
        {"", "1_0", true},
        {"3_100", "", true},
        {"3_100:40", "3_100:20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spacePosition) + " / " + c.reported);
        // A new Space for each row, since a log that was taken leaves its restore ID in both the
        // object and the row.
        QSharedPointer<CSpace> space = makeSpace();
        const quint32 id = space->getSpaceID();
        ASSERT_TRUE(space->setLogPosition(QString::fromLatin1(c.spacePosition), true));
        // Puts an old error and the offline state in place, so that a taken log can be seen to
        // clear both flags.
        space->setNetworkErrorText(QStringLiteral("old"), true);
        ATransfer result;
        // Slot 0 keeps a host status only for a result with a job; without this the refused rows
        // would find 0 there instead of HS_Restored.
        result.job = 4;
        result.hostStatus = ATransfer::HS_Restored;
        result.restoreID = 77;
        result.logPosition = c.reported;
        bool handled = false;
        space->setNetworkError(result, &handled, 0);
        EXPECT_EQ(handled, c.taken);
        // Comparing the match with the expected outcome checks both directions: the ID is stored
        // when the log is taken and is absent when it is refused.
        EXPECT_EQ(space->getRestoreID() == 77u, c.taken);
        EXPECT_EQ(column(id, QStringLiteral("RestoreID")).toULongLong() == 77u, c.taken);
        if (c.taken) {
            EXPECT_EQ(space->getErrorCode(0), 0u);
            EXPECT_EQ(space->getErrorFlags() & (CSpace::EF_NetworkError | CSpace::EF_Offline), 0u);
        } else {
            EXPECT_EQ(space->getErrorCode(0), quint32(ATransfer::HS_Restored));
        }
    }
}

TEST_F(SpaceStatusTest, PhaseChangeWritesTheRowAndSignals)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_JOINING;
    QSharedPointer<CSpace> space = makeSpace(seed);
    const quint32 id = space->getSpaceID();
    // An early time that the phase change must replace; the check below only needs a later value.
    ASSERT_TRUE(setColumn(id, QStringLiteral("PhaseChangeTime"), 1.0));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);

    bool changed = false;
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_RECOVERING, CSpace::PF_MoveFilesFromBackupInFS, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_RECOVERING));
    // One column holds both values, with the options above the phase: the option set here shows up
    // as 0x10000 on top of the phase number.
    EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt(), 0x10000u | CSpace::P_RECOVERING);
    EXPECT_GT(column(id, QStringLiteral("PhaseChangeTime")).toDouble(), 1.0);
    EXPECT_EQ(hubCount(modified, id), 1);

    // Nothing to change: no lock, no row, no signal.
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_RECOVERING, CSpace::PF_MoveFilesFromBackupInFS, false, &changed));
    EXPECT_FALSE(changed);
    // The third argument turns setting options into clearing them, and clearing none leaves the
    // row as it is.
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_RECOVERING, CSpace::PF_None, true, &changed));
    EXPECT_EQ(hubCount(modified, id), 1);

    // Clearing an option is a change of the row without a phase change.
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_RECOVERING, CSpace::PF_MoveFilesFromBackupInFS, true, &changed));
    // The output reports a change of the phase only. The row was written and the signal sent all
    // the same, as the count of 2 shows.
    EXPECT_FALSE(changed);
    EXPECT_EQ(space->getPhaseOptions(), CSpace::PhaseOptions(CSpace::PF_None));
    EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt(), quint32(CSpace::P_RECOVERING));
    EXPECT_EQ(hubCount(modified, id), 2);

    // Phase 100 is stored without a signal.
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_DELETED, CSpace::PF_None, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(hubCount(modified, id), 2);
}

// A snapshot request must not survive the phase it was made in, so both marks are dropped and
// listeners are told with a false.
TEST_F(SpaceStatusTest, LeavingTheActivePhaseEndsTheSnapshotRequest)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    space->record().SnapshotRequested = true;
    space->record().SnapshotInProgress = true;
    QSignalSpy requested(CSwitchBoard::instance(), &CSwitchBoard::snapshotRequested);
    bool changed = false;
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_USER_LEAVING_ARC, CSpace::PF_None, false, &changed));
    EXPECT_FALSE(space->record().SnapshotRequested.load());
    EXPECT_FALSE(space->record().SnapshotInProgress.load());
    // The signal need not have arrived when setPhaseAndOptions returns, so the test waits for it
    // before reading its argument.
    ASSERT_TRUE(qmWaitFor([&] { return requested.count() >= 1; }));
    EXPECT_FALSE(requested.last().first().toBool());
    EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt(), quint32(CSpace::P_USER_LEAVING_ARC));
}

TEST_F(SpaceStatusTest, ServerGoneTellsTheHistoryEvenWithoutChange)
{
    QSharedPointer<CSpace> space = makeSpace();
    // Each notice fails the Space's pending uploads; notices are spaced out,
    // so the second one is made due again by hand.
    const quint32 first = addPendingUpload(space->getSpaceID());
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_SERVER_GONE, CSpace::PF_None, false, nullptr));
    EXPECT_EQ(history()->getHistoryEvent(first).getStatus(), int(History::H_S_FAILED));
    const quint32 second = addPendingUpload(space->getSpaceID());
    space->record().DeletionNoticeTime = QDateTime();
    // The phase is already P_SERVER_GONE, so nothing changes. Unlike the repeated P_RECOVERING
    // call in the test above, this one still has an effect, and an early return for an unchanged
    // phase must not skip the notice.
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_SERVER_GONE, CSpace::PF_None, false, nullptr));
    EXPECT_EQ(history()->getHistoryEvent(second).getStatus(), int(History::H_S_FAILED));
}

// The row is written before the change counts: when the write fails, the object keeps its old
// phase and no signal goes out, so memory and database stay in step.
TEST_F(SpaceStatusTest, FailedPhaseWriteChangesNothing)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_JOINING;
    QSharedPointer<CSpace> space = makeSpace(seed);
    const quint32 id = space->getSpaceID();
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("Phase")));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    // Starts as true so that the check proves the output is reset on failure too.
    bool changed = true;
    EXPECT_FALSE(space->setPhaseAndOptions(CSpace::P_RECOVERING, CSpace::PF_None, false, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_JOINING));
    EXPECT_EQ(hubCount(modified, id), 0);
    EXPECT_TRUE(dropTrigger(QStringLiteral("Phase")));
}

TEST_F(SpaceStatusTest, ActivationClearsTheBackupRoot)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_RECOVERING;
    const quint32 id = insertSpaceRow(seed);
    ASSERT_TRUE(setColumn(id, QStringLiteral("BackupSpaceRoot"), QStringLiteral("/backup/Reports")));
    QSharedPointer<CSpace> space = loadSpace(id);
    // Without a root to begin with, the checks for an empty one below would pass even if
    // activation cleared nothing.
    ASSERT_FALSE(space->getBackupSpaceRoot().isEmpty());
    EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_ACTIVE, CSpace::PF_None, false, nullptr));
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_ACTIVE));
    EXPECT_TRUE(space->getBackupSpaceRoot().isEmpty());
    EXPECT_TRUE(column(id, QStringLiteral("BackupSpaceRoot")).toString().isEmpty());
}

// Entering the active phase gives the owner back the write bit of the Space
// folder of a Space whose files are there (not of an archived one).
TEST_F(SpaceStatusTest, ActivationMakesTheSpaceFolderWritable)
{
    struct Case
    {
        const char* name;
        int mode;
        unsigned modeAfter;
    };
    // Activation adds only the owner's write bit: 0555 with 0200 becomes 0755. The archived Space
    // keeps 0555.
    const Case cases[] = {
        {"normal", CSpace::M_Normal, 0755},
        {"archived", CSpace::M_Archived, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmTestDir dir;
        const QString root = dir.filePath(QStringLiteral("Reports"));
        ASSERT_TRUE(QDir().mkpath(root));
        // Qt uses one hexadecimal digit each for owner, user, group and others, with 4 for read, 2
        // for write and 1 for execute; 0x5555 is therefore mode 0555.
        ASSERT_TRUE(QFile::setPermissions(root, QFileDevice::Permissions(0x5555)));
        ASSERT_EQ(qmFileMode(root), 0555u);
        SpaceStateSeed seed;
        seed.phase = CSpace::P_RECOVERING;
        seed.mode = c.mode;
        seed.spaceRoot = root;
        QSharedPointer<CSpace> space = loadSpace(insertSpaceRow(seed));
        EXPECT_TRUE(space->setPhaseAndOptions(CSpace::P_ACTIVE, CSpace::PF_None, false, nullptr));
        EXPECT_EQ(space->getPhase(), quint32(CSpace::P_ACTIVE));
        EXPECT_EQ(qmFileMode(root), c.modeAfter);
        // Read, write and execute for the owner again, so the archived row's folder is not left
        // write-protected when dir goes out of scope.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7700));
    }
}

// A signal goes out when the stored value really changes. Each repeated call here is one that must
// stay silent.
TEST_F(SpaceStatusTest, ErrorFlagSettersSignalOnlyChanges)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    space->setErrorFlag(CSpace::EF_PathNotFound);
    space->setErrorFlag(CSpace::EF_PathNotFound);
    space->setErrorFlag(CSpace::EF_DataVolumeFull);
    space->setUpgradeRequired();
    space->setUpgradeRequired();
    EXPECT_EQ(space->getErrorFlags(),
        quint32(CSpace::EF_PathNotFound | CSpace::EF_DataVolumeFull | CSpace::EF_UpgradeRequired));
    // Five calls but three different flags, so three signals.
    EXPECT_EQ(hubCount(modified, id), 3);
    space->clearErrorFlag(CSpace::EF_PathNotFound);
    space->clearErrorFlag(CSpace::EF_PathNotFound);
    space->clearErrorFlag(CSpace::EF_NoFreeDiskSpace);
    EXPECT_EQ(space->getErrorFlags(), quint32(CSpace::EF_DataVolumeFull | CSpace::EF_UpgradeRequired));
    // Only the first clearing changes anything: the second finds the flag already gone and the
    // third names one that was never set. That makes 3 + 1 = 4.
    EXPECT_EQ(hubCount(modified, id), 4);

    space->setErrorCode(0x20, 1);
    space->setErrorCode(0x20, 1);
    EXPECT_EQ(space->getErrorCode(1), 0x20u);
    EXPECT_EQ(hubCount(modified, id), 5);
}

TEST_F(SpaceStatusTest, DeletedCodeTellsTheHistoryEveryTime)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 first = addPendingUpload(space->getSpaceID());
    space->setErrorCode(ATransfer::HS_SpaceDeleted, 0);
    EXPECT_EQ(history()->getHistoryEvent(first).getStatus(), int(History::H_S_FAILED));
    // The same code again changes nothing stored but still tells the history.
    const quint32 second = addPendingUpload(space->getSpaceID());
    space->record().DeletionNoticeTime = QDateTime();
    space->setErrorCode(ATransfer::HS_SpaceDeleted, 0);
    EXPECT_EQ(history()->getHistoryEvent(second).getStatus(), int(History::H_S_FAILED));
    const quint32 third = addPendingUpload(space->getSpaceID());
    space->record().DeletionNoticeTime = QDateTime();
    // The deletion is recognised with another bit next to it and in a slot other than 0, so the
    // code has to be tested as a bit and not compared as a whole.
    space->setErrorCode(ATransfer::HS_SpaceDeleted | ATransfer::HS_Error, 2);
    EXPECT_EQ(history()->getHistoryEvent(third).getStatus(), int(History::H_S_FAILED));
}

TEST_F(SpaceStatusTest, ErrorCodeSlotOutsideTheThreeIsRefused)
{
    QSharedPointer<CSpace> space = makeSpace();
    QmLogCapture log;
    // 3 and -1 are the nearest values outside the valid slots 0 to 2.
    space->setErrorCode(0x1, 3);
    space->setErrorCode(0x1, -1);
    EXPECT_EQ(space->getErrorCode(0) | space->getErrorCode(1) | space->getErrorCode(2), 0u);
    // The captured text is the asserted condition itself, so rewording that condition in
    // setErrorCode means changing this string too.
    EXPECT_TRUE(log.hasAssert(QStringLiteral("index >= 0 && index <= 2")));
}

// Index 0 holds the older result and index 1 the newer. A result equal to one already held is not
// added and does not change the order.
TEST_F(SpaceStatusTest, DebugResultsKeepTheLastTwoDistinctOnes)
{
    QSharedPointer<CSpace> space = makeSpace();
    ATransfer a;
    a.errorCode = 1;
    ATransfer b;
    b.errorCode = 2;
    ATransfer c;
    space->printDebugResult(a);
    space->printDebugResult(b);
    space->printDebugResult(a);
    EXPECT_EQ(space->record().LastResults[0], a);
    EXPECT_EQ(space->record().LastResults[1], b);
    // The second print of a changed nothing, so a is still the older one and drops out: [a, b]
    // becomes [b, c].
    space->printDebugResult(c);
    EXPECT_EQ(space->record().LastResults[0], b);
    EXPECT_EQ(space->record().LastResults[1], c);
}

} // namespace
