/*
 * Checks the setters of a Space against three places at once: the value in memory, the column in
 * the database, and the signals seen on the switch board. Failures are provoked with triggers that
 * refuse updates of a chosen column, which shows what each setter leaves behind when its statement
 * fails. Signals arrive through the hub, so the tests first take up and clear what creating the
 * Space caused, and only then count. Further tests cover side effects, such as stopping transfers,
 * clearing error flags and granting rights to the creator.
 */
#include "SpaceStateTestUtil.h"

#include <atomic>
#include <functional>

#include <QDir>
#include <QThread>

#include "CSettings.h"
#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegRepository.h"
#include "core/CSpaceUser.h"
#include "core/ITransferControl.h"

namespace {

class SpaceSettingsTest : public SpaceStateTest
{
};

// Counts what the Space asks of the transfer manager.
class SpaceSettingsTransferControl final : public ITransferControl
{
public:
    // Keeps the ID of the last Space asked about, not a number of calls. A test sets the field to
    // 0 beforehand and reads 0 as no call.
    void abortTransfersOfSpace(quint32 spaceID) override { aborted = spaceID; }
    void resetPackageErrorsOfSpace(quint32 spaceID) override { reset = spaceID; }
    std::atomic<quint32> aborted {0};
    std::atomic<quint32> reset {0};
};

TEST_F(SpaceSettingsTest, ColumnSettersRoundTripAndSignal)
{
    struct Case
    {
        const char* name;
        // Run twice per case on the same Space, so it must pass the same value each time.
        std::function<bool(CSpace&)> set;
        const char* column;
        // The form expected in the column, which can differ from the argument: times are stored as
        // milliseconds, switches as 0 or 1.
        QVariant stored;
        // Converts the getter's result into the same form as stored, so that memory, column and
        // reloaded object can all be compared with one value.
        std::function<QVariant(CSpace&)> read;
        int modified; // doSpaceModified calls
        int activities; // doNewActivities calls
    };
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1650000000000LL, Qt::UTC);
    // View and activity times are only ever moved forward, so the new value has to lie after the
    // one the Space starts with.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
    // The backup root is passed with a trailing slash and expected without one, since CPath drops
    // it before the value is stored. The time setters at the end announce new activities, while
    // the plain settings announce a modified Space and the paths and log positions announce
    // nothing.
    const Case cases[] = {
        {"creation time", [&](CSpace& s) { return s.setCreationTime(created); }, "CreationTime",
            dateTimeToMSecsDouble(created),
            [](CSpace& s) { return QVariant(dateTimeToMSecsDouble(s.getCreationTime())); }, 1, 0},
        {"previous root", [](CSpace& s) { return s.setPreviousSpaceRoot(CPath(QStringLiteral("/p/old"))); },
            "PreviousSpaceRoot", QStringLiteral("/p/old"),
            [](CSpace& s) { return QVariant(s.getPreviousSpaceRoot().toString()); }, 0, 0},
        {"backup root", [](CSpace& s) { return s.setBackupSpaceRoot(CPath(QStringLiteral("/p/backup/"))); },
            "BackupSpaceRoot", QStringLiteral("/p/backup"),
            [](CSpace& s) { return QVariant(s.getBackupSpaceRoot().toString()); }, 0, 0},
        {"log position", [](CSpace& s) { return s.setLogPosition(QStringLiteral("5_77"), true); }, "LogPosition",
            QStringLiteral("5_77"), [](CSpace& s) { return QVariant(QString::fromLatin1(s.getLogPositionText())); }, 0,
            0},
        {"snapshot log position", [](CSpace& s) { return s.setLogPositionOfKind(2, QStringLiteral("2_1"), true); },
            "SnapshotLogPosition", QStringLiteral("2_1"),
            [](CSpace& s) { return QVariant(QString::fromLatin1(s.getSnapshotLogPositionText())); }, 0, 0},
        {"transfer off", [](CSpace& s) { return s.setTransferEnabled(false); }, "TransferEnabled", 0,
            [](CSpace& s) { return QVariant(s.isTransferEnabled() ? 1 : 0); }, 1, 0},
        {"scan mode", [](CSpace& s) { return s.setScanMode(CSpace::SM_Periodic); }, "ScanMode", 1,
            [](CSpace& s) { return QVariant(s.getScanMode()); }, 1, 0},
        {"scan option off", [](CSpace& s) { return s.disableScanOption(); }, "ScanOptions", 0,
            [](CSpace& s) { return QVariant(s.isScanOptionEnabled() ? 1 : 0); }, 1, 0},
        {"scan interval", [](CSpace& s) { return s.setScanInterval(3600000); }, "ScanInterval", 3600000,
            [](CSpace& s) { return QVariant(s.getScanInterval()); }, 1, 0},
        {"last view", [&](CSpace& s) { return s.setLastViewTime(later, true); }, "LastViewTime",
            dateTimeToMSecsDouble(later),
            [](CSpace& s) { return QVariant(dateTimeToMSecsDouble(s.getLastViewTime())); }, 0, 1},
        {"recent activity", [&](CSpace& s) { return s.setRecentActivityTime(later, true); }, "RecentActivityTime",
            dateTimeToMSecsDouble(later),
            [](CSpace& s) { return QVariant(dateTimeToMSecsDouble(s.getRecentActivityTime())); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Space for each case, so that no earlier setter has already stored the value
        // under test.
        QSharedPointer<CSpace> space = makeSpace();
        const quint32 id = space->getSpaceID();
        QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
        QSignalSpy activities(CSwitchBoard::instance(), &CSwitchBoard::doNewActivities);
        // Called for its effect, not its result: signals still under way from makeSpace are taken
        // up here and then cleared, so the counts below start at zero.
        hubCount(modified, id);
        modified.clear();
        activities.clear();
        EXPECT_TRUE(c.set(*space));
        const QVariant stored = column(id, QString::fromLatin1(c.column));
        // Compared as text, because the database may return another numeric type than the one held
        // in the table.
        EXPECT_EQ(stored.toString(), c.stored.toString());
        EXPECT_EQ(c.read(*space).toString(), c.stored.toString());
        EXPECT_EQ(hubCount(modified, id), c.modified);
        EXPECT_EQ(hubCount(activities, id), c.activities);
        // Setting the same value again changes and signals nothing.
        EXPECT_TRUE(c.set(*space));
        // The expected total is unchanged, so a second signal from the repeated call would show up
        // here.
        EXPECT_EQ(hubCount(modified, id), c.modified);
        EXPECT_EQ(hubCount(activities, id), c.activities);
        // A fresh load reads what was stored.
        QSharedPointer<CSpace> reloaded = QSharedPointer<CSpace>::create(id);
        CDBQuery row = spaceRow(id);
        ASSERT_TRUE(reloaded->loadFromDB(row));
        // Reading through a second object rules out that the getter merely echoes what the setter
        // left in memory.
        EXPECT_EQ(c.read(*reloaded).toString(), c.stored.toString());
    }
}

TEST_F(SpaceSettingsTest, SignalsReachTheHubOnItsThread)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    QThread* receivedOn = nullptr;
    std::atomic<int> received {0};
    // Declared after the variables the handler refers to, so it is destroyed before them and ends
    // the connection while they are still valid.
    QObject context;
    QObject::connect(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified, &context, [&](uint spaceID) {
        if (spaceID == id) {
            // Written before the atomic counter goes up, so a reader who has seen the count also
            // sees the thread.
            receivedOn = QThread::currentThread();
            ++received;
        }
    });
    bool stored = false;
    {
        // The setter runs on a thread of its own, which makes the signal start away from the
        // thread on which it is expected.
        QmJoiningThread worker([&] { stored = space->setCreationTime(QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC)); });
        // The result is a plain bool, so the worker must have ended before it is read.
        worker.join();
    }
    EXPECT_TRUE(stored);
    // The signal may still be on its way when the worker has ended, hence the wait.
    ASSERT_TRUE(qmWaitFor([&] { return received.load() == 1; }));
    EXPECT_EQ(receivedOn, CSwitchBoard::instance()->thread());
}

TEST_F(SpaceSettingsTest, LocalUserAndDeviceAreStoredSeparately)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    EXPECT_TRUE(space->setLocalUserAndDevice(4, 5));
    EXPECT_EQ(space->getLocalUser(), 4u);
    EXPECT_EQ(space->getLocalDevice(), 5u);
    EXPECT_EQ(column(id, QStringLiteral("LocalUser")).toUInt(), 4u);
    EXPECT_EQ(column(id, QStringLiteral("LocalDevice")).toUInt(), 5u);

    // From here on each update of this column is refused, while LocalUser can still be written.
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("LocalDevice")));
    // The two values are stored one after the other and not as a unit. The user becomes 6, the
    // device stays 5 in memory and in the row, and the call reports false.
    EXPECT_FALSE(space->setLocalUserAndDevice(6, 7));
    EXPECT_EQ(space->getLocalUser(), 6u);
    EXPECT_EQ(space->getLocalDevice(), 5u);
    EXPECT_EQ(column(id, QStringLiteral("LocalDevice")).toUInt(), 5u);
    EXPECT_TRUE(dropTrigger(QStringLiteral("LocalDevice")));
}

TEST_F(SpaceSettingsTest, LogPositionWithoutDatabaseChangesOnlyTheRecord)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    // With false the position changes in memory only; the column stays empty and a reload would
    // not bring 9_9 back.
    EXPECT_TRUE(space->setLogPosition(QStringLiteral("9_9"), false));
    EXPECT_EQ(space->getLogPositionText(), QByteArray("9_9"));
    EXPECT_TRUE(column(id, QStringLiteral("LogPosition")).toString().isEmpty());
    QmLogCapture log;
    // Kind 3 is not known. It is refused with an assertion instead of landing in one of the
    // existing columns.
    EXPECT_FALSE(space->setLogPositionOfKind(3, QStringLiteral("1_1"), true));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("false")));
}

TEST_F(SpaceSettingsTest, FailedStatementKeepsTheOldValueAndSignalsNothing)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    const QDateTime created = space->getCreationTime();
    // Three setters are made to fail in the same way, so one signal count at the end covers them
    // all.
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("CreationTime")));
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("ScanMode")));
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("TransferEnabled")));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    modified.clear();
    EXPECT_FALSE(space->setCreationTime(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)));
    EXPECT_FALSE(space->setScanMode(CSpace::SM_Periodic));
    EXPECT_FALSE(space->setTransferEnabled(false));
    // Memory must follow the database: a new value here would be lost with the next load.
    EXPECT_EQ(space->getCreationTime(), created);
    EXPECT_EQ(space->getScanMode(), int(CSpace::SM_Automatic));
    EXPECT_TRUE(space->isTransferEnabled());
    EXPECT_EQ(hubCount(modified, id), 0);
    for (const char* c : {"CreationTime", "ScanMode", "TransferEnabled"})
        EXPECT_TRUE(dropTrigger(QString::fromLatin1(c)));
}

TEST_F(SpaceSettingsTest, UrlIsStoredEncryptedAndReadBack)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    // Creating the Space may have recorded changes already, and the test expects exactly one from
    // the setter.
    CRegRepository::instance()->clearChanges();
    const CTransferUrl url(QByteArray("https://7@other.example/spaces/xyz"));
    EXPECT_TRUE(space->setSpaceURLInDB(url, true, 1));
    EXPECT_EQ(space->getSpaceURLLogString(), url.asString());
    const QByteArray stored = column(id, QStringLiteral("URL")).toByteArray();
    // The host name must not be readable in the raw column.
    EXPECT_FALSE(stored.contains("other.example"));
    QByteArray plain;
    // Decrypting with the local user's name gives back the whole URL, including the part before
    // the @.
    ASSERT_TRUE(CUserDataCrypter(userName()).decrypt(stored, plain));
    EXPECT_EQ(plain, QByteArray("https://7@other.example/spaces/xyz"));

    const QList<CRegRepository::Change> changes = CRegRepository::instance()->changes();
    // Storing the URL also records one change in the registry, identified by the global ID of the
    // Space and not by its local number.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().m_GlobalID, QString::fromLatin1(space->getGlobalID()));
    EXPECT_EQ(changes.first().m_Kind, 3);
    EXPECT_EQ(changes.first().m_Status, 0);
    EXPECT_TRUE(changes.first().m_Announce);
    CRegRepository::instance()->clearChanges();

    QSharedPointer<CSpace> reloaded = QSharedPointer<CSpace>::create(id);
    CDBQuery row = spaceRow(id);
    ASSERT_TRUE(reloaded->loadFromDB(row));
    EXPECT_EQ(reloaded->getSpaceURLLogString(), url.asString());
    // The flag would tell that the stored data could not be decrypted, so it has to be clear after
    // a good load.
    EXPECT_EQ(reloaded->getErrorFlags() & CSpace::EF_SpaceKeyUnreadable, 0u);
}

TEST_F(SpaceSettingsTest, FailedUrlWriteKeepsTheOldUrlInMemory)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    const QString before = space->getSpaceURLLogString();
    // With an empty URL to begin with, the comparison after the failed write would prove little.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(failUpdatesOf(QStringLiteral("URL")));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    modified.clear();
    EXPECT_FALSE(space->setSpaceURLInDB(CTransferUrl(QByteArray("https://elsewhere.example/s")), false, 0));
    // The failed write leaves the old URL usable in memory, and nobody is told of a change.
    EXPECT_EQ(space->getSpaceURLLogString(), before);
    EXPECT_EQ(hubCount(modified, id), 0);
    EXPECT_TRUE(dropTrigger(QStringLiteral("URL")));
}

TEST_F(SpaceSettingsTest, SpaceRootMovesTheOldRootToPreviousInOneTransaction)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    const CPath oldRoot = space->getSpaceRoot();
    const CPath newRoot(QStringLiteral("/home/user/Moved/Reports"));
    // One call writes both roots: the old one moves to PreviousSpaceRoot before the new one takes
    // its place.
    EXPECT_TRUE(space->setSpaceRoot(newRoot));
    EXPECT_EQ(space->getSpaceRoot(), newRoot);
    EXPECT_EQ(space->getPreviousSpaceRoot(), oldRoot);
    EXPECT_EQ(column(id, QStringLiteral("SpaceRoot")).toString(), newRoot.toString());
    EXPECT_EQ(column(id, QStringLiteral("PreviousSpaceRoot")).toString(), oldRoot.toString());
    CDBAPI api;
    QString type;
    // Starts at -1, so the 0 expected below must have come from the database.
    int metaType = -1;
    ASSERT_TRUE(api.getSpaceMetaValue(id, QStringLiteral("com.quillmere.space-file-system"), &type, &metaType));
    bool isNumber = false;
    // Only the flag matters. The stored type has to be a number in text form, whatever its value.
    type.toInt(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_EQ(metaType, 0);

    // The same root again stores nothing.
    EXPECT_TRUE(space->setSpaceRoot(newRoot));
    // Storing the same root again would have copied it into the previous root and lost the real
    // one.
    EXPECT_EQ(space->getPreviousSpaceRoot(), oldRoot);

    // A failed statement rolls the whole change back.
    CDBQuery trigger = CDBQuery::makeUncachedQuery(QStringLiteral(
        "CREATE TRIGGER fail_meta BEFORE UPDATE ON tbl_spacemeta BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    ASSERT_TRUE(trigger.execute());
    QmLogCapture log;
    // The trigger blocks the meta table, not the table with the roots. That both root columns stay
    // unchanged therefore shows that all the writes share one transaction.
    EXPECT_FALSE(space->setSpaceRoot(CPath(QStringLiteral("/elsewhere/Reports"))));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ok")));
    // Memory keeps the root from the last successful change, in step with the row.
    EXPECT_EQ(space->getSpaceRoot(), newRoot);
    EXPECT_EQ(column(id, QStringLiteral("SpaceRoot")).toString(), newRoot.toString());
    EXPECT_EQ(column(id, QStringLiteral("PreviousSpaceRoot")).toString(), oldRoot.toString());
    CDBQuery drop = CDBQuery::makeUncachedQuery(QStringLiteral("DROP TRIGGER fail_meta"));
    EXPECT_TRUE(drop.execute());
}

TEST_F(SpaceSettingsTest, SameRootIsCheckedAgainWithoutStoring)
{
    QmTestDir folders;
    const QString rootText = folders.filePath(QStringLiteral("Reports"));
    // The folder has to exist on disk, because setting a root also checks whether the path is
    // there.
    ASSERT_TRUE(QDir().mkpath(rootText));
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    const CPath root(rootText);
    EXPECT_TRUE(space->setSpaceRoot(root));
    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_PathNotFound, 0u);
    const QString previous = column(id, QStringLiteral("PreviousSpaceRoot")).toString();

    ASSERT_TRUE(QDir(rootText).removeRecursively());
    // The root is unchanged and the call succeeds, but the check runs again and now reports the
    // missing folder through the error flag.
    EXPECT_TRUE(space->setSpaceRoot(root));
    EXPECT_NE(space->getErrorFlags() & CSpace::EF_PathNotFound, 0u);
    // The repeated call must leave the previous root alone, both in the column and in memory.
    EXPECT_EQ(column(id, QStringLiteral("PreviousSpaceRoot")).toString(), previous);
    EXPECT_EQ(space->getPreviousSpaceRoot(), CPath(previous));
}

TEST_F(SpaceSettingsTest, TransferSwitchStopsTheSpacesTransfers)
{
    // Static storage lets the hook's target outlive the test body, so the two fields keep their
    // values between runs and are zeroed by hand.
    static SpaceSettingsTransferControl control;
    control.aborted = 0;
    control.reset = 0;
    // The hook is shared by the whole process, so the one in place is remembered and put back at
    // the end.
    ITransferControl* previous = ITransferControl::hook();
    ITransferControl::setHook(&control);
    QSharedPointer<CSpace> space = makeSpace();
    EXPECT_TRUE(space->setTransferEnabled(false));
    // Switching transfers off both aborts what is running and clears the package errors, each for
    // exactly this Space.
    EXPECT_EQ(control.aborted.load(), space->getSpaceID());
    EXPECT_EQ(control.reset.load(), space->getSpaceID());
    control.aborted = 0;
    // Switching them on again must not abort anything, so the field stays at 0.
    EXPECT_TRUE(space->setTransferEnabled(true));
    EXPECT_EQ(control.aborted.load(), 0u);
    ITransferControl::setHook(previous);
}

TEST_F(SpaceSettingsTest, PeriodicScansClearTheWatchError)
{
    QSharedPointer<CSpace> space = makeSpace();
    space->setErrorFlag(CSpace::EF_FolderWatchError);
    // Setting automatic mode leaves the error in place, because a Space in that mode still depends
    // on the folder watch.
    EXPECT_TRUE(space->setScanMode(CSpace::SM_Automatic));
    EXPECT_NE(space->getErrorFlags() & CSpace::EF_FolderWatchError, 0u);
    EXPECT_TRUE(space->setScanMode(CSpace::SM_Periodic));
    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_FolderWatchError, 0u);
    space->setErrorFlag(CSpace::EF_FolderWatchError);
    // Returning to automatic mode does not clear the flag either; only the change to periodic
    // does.
    EXPECT_TRUE(space->setScanMode(CSpace::SM_Automatic));
    EXPECT_NE(space->getErrorFlags() & CSpace::EF_FolderWatchError, 0u);

    QmLogCapture log;
    // An unknown mode is refused and the mode in use stays.
    EXPECT_FALSE(space->setScanMode(5));
    EXPECT_EQ(space->getScanMode(), int(CSpace::SM_Automatic));
    EXPECT_FALSE(space->setScanInterval(-1));
    // Zero is the smallest interval accepted, while -1 just above is refused.
    EXPECT_TRUE(space->setScanInterval(0));
    EXPECT_EQ(column(space->getSpaceID(), QStringLiteral("ScanInterval")).toLongLong(), 0);
}

TEST_F(SpaceSettingsTest, ViewAndActivityTimesOnlyMoveForward)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    const QDateTime view = space->getLastViewTime();
    QSignalSpy activities(CSwitchBoard::instance(), &CSwitchBoard::doNewActivities);
    hubCount(activities, id);
    activities.clear();

    // An older time is ignored without being an error: the call returns true, the value stays and
    // nothing is signalled.
    EXPECT_TRUE(space->setLastViewTime(view.addSecs(-60), true));
    EXPECT_EQ(space->getLastViewTime(), view);
    EXPECT_EQ(hubCount(activities, id), 0);

    // A later activity that is still before the last view is not new.
    EXPECT_TRUE(space->setLastViewTime(view.addSecs(600), false));
    // The last view is now at +600 seconds. An activity at +300 is stored but brings no signal;
    // the one at +900 lies after the view and does.
    EXPECT_TRUE(space->setRecentActivityTime(view.addSecs(300), false));
    EXPECT_EQ(space->getRecentActivityTime(), view.addSecs(300));
    EXPECT_EQ(hubCount(activities, id), 0);
    EXPECT_TRUE(space->setRecentActivityTime(view.addSecs(900), false));
    EXPECT_EQ(hubCount(activities, id), 1);
    EXPECT_TRUE(space->setRecentActivityTime(view.addSecs(950), true));
    EXPECT_EQ(hubCount(activities, id), 2);

    EXPECT_TRUE(space->setNewActivityCount(3));
    // The same count again signals nothing, so the total rises from 2 to 3 and not to 4.
    EXPECT_TRUE(space->setNewActivityCount(3));
    EXPECT_EQ(space->getNewActivityCount(), 3);
    EXPECT_EQ(hubCount(activities, id), 3);
}

TEST_F(SpaceSettingsTest, CreatorAndOwnerWithoutMembers)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    ASSERT_EQ(space->getSpaceCreator(), 0u);
    // Setting the creator to the value it already has succeeds and leaves the column at 0.
    EXPECT_TRUE(space->setSpaceCreator(0));
    EXPECT_EQ(column(id, QStringLiteral("SpaceCreator")).toUInt(), 0u);

    // An owner on a Space without creator becomes its creator too.
    EXPECT_TRUE(space->setSpaceOwner(31));
    EXPECT_EQ(space->getSpaceOwner(), 31u);
    EXPECT_EQ(space->getSpaceCreator(), 31u);
    EXPECT_EQ(column(id, QStringLiteral("SpaceOwner")).toUInt(), 31u);
    EXPECT_EQ(column(id, QStringLiteral("SpaceCreator")).toUInt(), 31u);

    EXPECT_TRUE(space->setSpaceOwner(32));
    // The creator is filled in only while it is 0; a later owner does not replace it.
    EXPECT_EQ(space->getSpaceCreator(), 31u);
}

TEST_F(SpaceSettingsTest, CreatorGetsAllRights)
{
    struct Case
    {
        const char* master;
        const char* member;
        quint32 rights;
    };
    // Bob and bob differ in case and do not match, so that member gets 0x7FF. The exact match
    // alice gets 0xFFF, which has one more bit, 0x800.
    const Case cases[] = {
        {"alice", "alice", 0xFFF},
        {"Bob", "bob", 0x7FF},
        {"", "carol", 0x7FF},
    };
    // Restores the master user when the test is left, also through a failed ASSERT inside the
    // loop.
    struct MasterUserReset
    {
        ~MasterUserReset() { settings()->resetSetting(ESetting::MasterUser); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        ASSERT_TRUE(settings()->setSetting(ESetting::MasterUser, QString::fromLatin1(c.master)));
        const quint32 id = insertSpaceRow(SpaceStateSeed());
        // The member starts with the single right 0x1, so the rights found afterwards were granted
        // by setSpaceCreator.
        const quint32 userID = insertMember(id, QString::fromLatin1(c.member), 0x1);
        QSharedPointer<CSpace> space = loadSpace(id);
        SPACE_STATE_REQUIRE_MEMBER(space, userID);
        EXPECT_TRUE(space->setSpaceCreator(userID));
        // The rights are read from the loaded member, so the change has to reach the object and
        // not only the row.
        EXPECT_EQ(quint32(space->getUser(userID)->getUserRights()), c.rights);
        EXPECT_EQ(column(id, QStringLiteral("SpaceCreator")).toUInt(), userID);
    }
}

TEST_F(SpaceSettingsTest, TrashExpiryNeedsTheDeleteFinallyRight)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    // The refusal below means something only if the local user really lacks this right.
    ASSERT_FALSE(space->getLocalUserRights().testFlag(CRightMap::eFileDeleteFinally));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    modified.clear();
    QmLogCapture log;
    // Refused before anything is stored: memory and column stay at 0 and no signal goes out.
    EXPECT_FALSE(space->setTrashExpiry(30, true));
    EXPECT_TRUE(log.hasAssert(
        QStringLiteral("(interval == 0) || getLocalUserRights().testFlag(CRightMap::eFileDeleteFinally)")));
    EXPECT_EQ(space->getTrashExpiry(), 0);
    EXPECT_EQ(column(id, QStringLiteral("TrashExpiry")).toInt(), 0);
    EXPECT_EQ(hubCount(modified, id), 0);
    // Switching the expiry off is allowed without the right, as the condition exempts an interval
    // of 0.
    EXPECT_TRUE(space->setTrashExpiry(0, true));
}

TEST_F(SpaceSettingsTest, TrashExpiryOfAMemberWithTheRight)
{
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    // These rights include the one for deleting finally, which the two tests around this one do
    // without.
    const quint32 userID = insertMember(id, userName(), 0x480);
    // Written before the Space is loaded, because the rights that count are those of the member
    // named in LocalUser.
    ASSERT_TRUE(setColumn(id, QStringLiteral("LocalUser"), userID));
    ASSERT_TRUE(setColumn(id, QStringLiteral("TrashExpiry"), 14));
    QSharedPointer<CSpace> space = loadSpace(id);
    SPACE_STATE_REQUIRE_MEMBER(space, userID);
    EXPECT_EQ(space->getTrashExpiry(), 14);
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    modified.clear();
    // The second argument decides about the signal: 30 is set silently, while 7 below is announced
    // once.
    EXPECT_TRUE(space->setTrashExpiry(30, false));
    EXPECT_EQ(hubCount(modified, id), 0);
    EXPECT_TRUE(space->setTrashExpiry(7, true));
    EXPECT_EQ(hubCount(modified, id), 1);
    EXPECT_EQ(space->getTrashExpiry(), 7);
    EXPECT_EQ(column(id, QStringLiteral("TrashExpiry")).toInt(), 7);
}

TEST_F(SpaceSettingsTest, TrashExpiryIsNotLoadedWithoutTheRight)
{
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    ASSERT_TRUE(setColumn(id, QStringLiteral("TrashExpiry"), 14));
    QSharedPointer<CSpace> space = loadSpace(id);
    // Without the right the loaded value is 0, but the row keeps its 14, so loading does not
    // destroy the setting.
    EXPECT_EQ(space->getTrashExpiry(), 0);
    EXPECT_EQ(column(id, QStringLiteral("TrashExpiry")).toInt(), 14);
}

TEST_F(SpaceSettingsTest, SnapshotAndHostProtocolStateLiveInMemory)
{
    QSharedPointer<CSpace> space = makeSpace();
    QSignalSpy inProgress(CSwitchBoard::instance(), &CSwitchBoard::snapshotInProgress);
    EXPECT_TRUE(space->setSnapshotInProgress(true));
    // Read from the record directly, since this state is held in memory.
    EXPECT_TRUE(space->record().SnapshotInProgress.load());
    // The signal may arrive later than the setter returns, so the test waits before it looks at
    // the last argument received.
    ASSERT_TRUE(qmWaitFor([&] { return inProgress.count() >= 1; }));
    EXPECT_TRUE(inProgress.last().first().toBool());
    EXPECT_TRUE(space->setHostProtocolVersion(1));
    EXPECT_EQ(space->record().HostProtocolCapability.load(), 1);
}

} // namespace
