// The Space registry: look-up and loading by login, the deleted-Space map,
// iteration over a snapshot, the queries over all Spaces, start-up signals and
// the watcher's answers.
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "CSwitchBoard.h"
#include "QmDeadlockWatch.h"
#include "QmTestDatabase.h"
#include "QmLogCapture.h"
#include "SpaceLifecycleTestUtil.h"
#include "SpaceManagerTestUtil.h"
#include "core/CSpaceLocker.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/IVolumeLookup.h"
#include "sync/CGuiEventManager.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"

// Runs the Space registry against a test database and Spaces put straight into memory, and checks
// which Spaces each call lists, finds, loads or drops. A typical test sets up rows or Spaces,
// calls the registry through spaceManager(), then compares IDs, object pointers and lock state.
// Look-ups that ask for a lock hand it to the caller, so such tests unlock before they go on.
// Signals arrive through the event loop, so a test installs its spies first and then pumps events
// until the count is reached. The last two tests use threads to check that one Space gets one
// object and that loading does not deadlock with a database transaction.
class SpaceManagerTest : public SpaceManagerTestBase
{
protected:
    // The start makes the folder for Spaces: here, never in the user's home,
    // and with no bookmark or decoration of it.
    QmTestDir m_SpacesDir;
    // Must stay below m_SpacesDir: members are initialized in declaration order and this
    // initializer asks the folder for a path. Destruction runs the other way round, so the setting
    // guard ends while the folder object still exists.
    LifecycleSettingGuard m_SpacesPath {ESetting::SpacesPath, m_SpacesDir.filePath(QStringLiteral("Spaces"))};
    LifecycleSettingGuard m_Favorites {ESetting::EnableCreateFavoriteLinkToSpaces, false};
    LifecycleSettingGuard m_Decoration {ESetting::EnableFolderDecoration, false};
};

namespace {


// A volume look-up that folds letter case under one folder and defers to the
// file-system layer elsewhere. Installed for one scope.
class FoldingVolumeLookup : public IVolumeLookup
{
public:
    // current() is read in the initializer list, before the body installs this object. Read after
    // setOverride it could return this very object, and each deferred call would then recurse
    // without end.
    explicit FoldingVolumeLookup(const CPath& foldingFolder)
        : m_Folding(foldingFolder)
        , m_Next(IVolumeLookup::current())
    {
        IVolumeLookup::setOverride(this);
    }
    // Puts the look-up found at construction back in force. Nested instances therefore have to end
    // in reverse order of their creation, which block scope gives by itself.
    ~FoldingVolumeLookup() override { IVolumeLookup::setOverride(m_Next); }
    // A copy would have its own destructor, which would switch the override back while the first
    // object is still meant to be in force.
    FoldingVolumeLookup(const FoldingVolumeLookup&) = delete;
    FoldingVolumeLookup& operator=(const FoldingVolumeLookup&) = delete;

    int fileSystemType(const CPath& path) const override { return m_Next->fileSystemType(path); }
    bool folderExists(const CPath& path) const override { return m_Next->folderExists(path); }
    bool isCaseSensitive(const CPath& path) const override
    {
        // The prefix is compared without letter case because the question may come in another
        // spelling: with /Docs as the folding folder, /docs/a has to count as lying under it.
        // Paths elsewhere get the answer of the previous look-up.
        if (path.startsWith(m_Folding, Qt::CaseInsensitive))
            return false;
        return m_Next->isCaseSensitive(path);
    }
    VolumeFacts volumeFacts(const CPath& path) const override { return m_Next->volumeFacts(path); }
    bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const override
    {
        return m_Next->entryExists(path, caseSensitive, isDirectory);
    }
    bool isFiltered(const CPath& pathInSpace) const override { return m_Next->isFiltered(pathInSpace); }

private:
    CPath m_Folding;
    // Not owned: it is only called and reinstalled, never deleted, so it has to outlive this
    // object.
    IVolumeLookup* m_Next;
};

} // namespace

// Each case logs in, reloads, drops the Space in question and asks for it again. The answer for
// one ID turns with the login: own is found under kRegistration and null under kOtherRegistration,
// and other behaves the opposite way.
TEST_F(SpaceManagerTest, GetSpaceLoadsOnlyRowsOfTheCurrentRegistration)
{
    const quint32 own = insertSpaceRow(kRegistration, CSpace::P_ACTIVE, QStringLiteral("Own"), "gid-own");
    const quint32 other = insertSpaceRow(kOtherRegistration, CSpace::P_ACTIVE, QStringLiteral("Other"), "gid-other");
    // The helper's 0 stands for a failed insert here. Stopping at once matters, since 0 is also
    // one of the IDs the table expects not to be found.
    ASSERT_NE(own, 0u);
    ASSERT_NE(other, 0u);

    struct Case
    {
        quint32 registration;
        quint32 spaceID;
        bool found;
    };
    const Case cases[] = {
        {kRegistration, own, true},
        {kRegistration, other, false},
        {kOtherRegistration, other, true},
        {kOtherRegistration, own, false},
        // Without a login no row is anyone's.
        {0, own, false},
        {0, other, false},
        {kRegistration, 0, false},
        {kRegistration, 9999, false},
    };
    for (const Case& c : cases) {
        regServer()->setLogin(c.registration, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        spaceManager()->loadSpaces(); // empties the registry (and loads the login's Spaces)
        // loadSpaces has just registered the login's own Space. Dropping it forces getSpace to go
        // to the row; otherwise the found cases would be answered from memory and say nothing
        // about loading.
        spaceManager()->forgetSpace(c.spaceID);
        // Lock mode 0 asks for no lock, so no unlock follows here, unlike the look-ups with mode 1
        // or 2 further down.
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(c.spaceID, 0, __FILE__, __LINE__);
        EXPECT_EQ(!space.isNull(), c.found) << "registration " << c.registration << " Space " << c.spaceID;
        if (space) {
            EXPECT_EQ(space->getSpaceID(), c.spaceID);
            // Registered: the next look-up hands out the same object.
            EXPECT_EQ(spaceManager()->getSpace(c.spaceID).data(), space.data());
        }
    }
}

// Four rows cover the choices: a is active and b is joining for this login, one is deleted, and
// one belongs to another registration. Only a and b are loaded up front.
TEST_F(SpaceManagerTest, LoadSpacesTakesTheLoginsSpacesButNotDeletedOnes)
{
    const quint32 a = insertSpaceRow(kRegistration, CSpace::P_ACTIVE, QStringLiteral("A"), "gid-a");
    const quint32 deleted = insertSpaceRow(kRegistration, CSpace::P_DELETED, QStringLiteral("Gone"), "gid-gone");
    const quint32 foreign = insertSpaceRow(kOtherRegistration, CSpace::P_ACTIVE, QStringLiteral("F"), "gid-f");
    const quint32 b = insertSpaceRow(kRegistration, CSpace::P_JOINING, QStringLiteral("B"), "gid-b");
    ASSERT_TRUE(a && deleted && foreign && b);

    spaceManager()->loadSpaces();
    // QList equality includes the order, so this also requires a to come before b.
    EXPECT_EQ(spaceManager()->getSpaceIDs(), (QList<quint32>{a, b}));
    // loadSpaces released the write lock it took on each.
    const QSharedPointer<CSpace> spaceA = spaceManager()->getSpace(a);
    ASSERT_TRUE(spaceA);
    EXPECT_EQ(spaceA->writeDepth(), 0);

    // The deleted Space loads on demand into the deleted map: found by ID,
    // still absent from the IDs and from iteration.
    const QSharedPointer<CSpace> gone = spaceManager()->getSpace(deleted, 1, __FILE__, __LINE__);
    ASSERT_TRUE(gone);
    // Gives back the lock that mode 1 took in the look-up. The null check has to come first,
    // because a failed look-up leaves no object to unlock.
    gone->unlock();
    // The same pointer shows that the deleted Space was kept after its first load and not built a
    // second time.
    EXPECT_EQ(spaceManager()->getSpace(deleted).data(), gone.data());
    EXPECT_EQ(spaceManager()->getSpaceIDs(), (QList<quint32>{a, b}));
    QList<quint32> visited;
    CSpaceIterator it = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> ref;
    while (it.next(ref))
        visited << ref->getSpaceID();
    EXPECT_EQ(visited, (QList<quint32>{a, b}));
    // The empty argument excludes nothing, so the deleted Space is absent because of its state and
    // not because the caller left it out.
    EXPECT_FALSE(spaceManager()->getUsableSpaceIDs({}).contains(deleted));

    // A later load (the next login) starts from empty maps; a reference held
    // elsewhere keeps its object alive.
    regServer()->setLogin(kOtherRegistration, QStringLiteral("bob"), QStringLiteral("reg.example"), 5);
    spaceManager()->loadSpaces();
    EXPECT_EQ(spaceManager()->getSpaceIDs(), (QList<quint32>{foreign}));
    // The row of a is still in the database, but it belongs to the former login, so loading on
    // demand does not bring it back either.
    EXPECT_TRUE(spaceManager()->getSpace(a).isNull());
    EXPECT_EQ(spaceA->getSpaceID(), a);
}

// Takes one Space from active to the deleted map and then out of the registry. The pointer
// comparisons show that moving keeps the same object, so references held elsewhere stay tied to
// the registered Space.
TEST_F(SpaceManagerTest, MovedAndForgottenSpaces)
{
    const QSharedPointer<CSpace> space = addTestSpace(31, QStringLiteral("/data/one"));
    spaceManager()->moveSpaceToDeleted(31);
    EXPECT_TRUE(spaceManager()->getSpaceIDs().isEmpty());
    EXPECT_EQ(spaceManager()->getSpace(31).data(), space.data());
    // Only an active Space moves; a second move changes nothing.
    spaceManager()->moveSpaceToDeleted(31);
    EXPECT_EQ(spaceManager()->getSpace(31).data(), space.data());
    // The Space is in the deleted map by now, so the null answer that follows shows that
    // forgetSpace clears that map as well.
    spaceManager()->forgetSpace(31);
    EXPECT_TRUE(spaceManager()->getSpace(31).isNull());
}

// Spaces added as 12, 4, 30, 19 give the snapshot 4, 12, 19, 30. With 12 and 30 forgotten and 25
// added later, the walk yields 4 and 19: removed Spaces are passed over and new ones are not
// picked up.
TEST_F(SpaceManagerTest, IteratorSkipsSpacesRemovedSinceItsSnapshot)
{
    for (quint32 id : {12u, 4u, 30u, 19u})
        addTestSpace(id, QStringLiteral("/data/%1").arg(id));
    // The iterator has to be taken before the changes below, since its list of IDs is fixed at
    // this point.
    CSpaceIterator it = spaceManager()->getSpaceIterator();
    EXPECT_EQ(it.ids(), (QList<quint32>{4, 12, 19, 30}));
    spaceManager()->forgetSpace(12);
    spaceManager()->forgetSpace(30);
    addTestSpace(25, QStringLiteral("/data/25")); // added after the snapshot

    QList<quint32> visited;
    QSharedPointer<CSpace> ref;
    while (it.next(ref, 1, __FILE__, __LINE__)) {
        visited << ref->getSpaceID();
        // The iterator hands each Space out read-locked; the caller releases.
        EXPECT_FALSE(ref->isLockedForWriteByCurrentThread());
        // Matches the lock mode 1 passed to next(). It has to happen inside the loop, because the
        // following next() overwrites ref and the lock could no longer be released through it.
        ref->unlock();
    }
    EXPECT_EQ(visited, (QList<quint32>{4, 19}));
    // Reaching the end clears ref, so the caller does not keep the last Space alive by accident.
    // Asking once more after the end is allowed and answers false again.
    EXPECT_TRUE(ref.isNull());
    EXPECT_FALSE(it.next(ref));
}

// Checks which Space holds a path when roots are nested, share a name prefix or differ in letter
// case. For /Outer/Inner/file.txt both 8 and 3 qualify; 3 wins although the root of 8 is the
// closer match.
TEST_F(SpaceManagerTest, SpaceForPathPrefersTheLowerIDAndFollowsTheVolumesLetterCase)
{
    QmTestDir dir;
    const QString base = dir.path();
    // Space 8 is added before Space 3, so the expected 3 cannot come from the order in which the
    // Spaces were registered.
    addTestSpace(8, base + QStringLiteral("/Outer/Inner"));
    addTestSpace(3, base + QStringLiteral("/Outer"));
    addTestSpace(5, base + QStringLiteral("/Docs"));
    addTestSpace(6, QString()); // no root: holds no path
    addTestSpace(9, base + QStringLiteral("/Other"));

    struct Case
    {
        const char* path; // below base, or absolute when it starts with '!'
        quint32 expected;
    };
    const Case cases[] = {
        {"/Outer/Inner/file.txt", 3}, // nested roots: the lower ID
        {"/Outer", 3},
        {"/Outer/Inner", 3},
        {"/Docs/a/b", 5},
        {"/Docs", 5},
        {"/Docsx/a", 0}, // a longer name is another folder
        {"/docs/a", 0}, // Linux's own file systems tell letter case apart
        {"/DOCS", 0},
        {"/Other/x", 9},
        {"!relative/path", 0},
        {"!/elsewhere/Docs", 0},
    };
    for (const Case& c : cases) {
        // The marker '!' is skipped with c.path + 1 and the rest is used as it stands:
        // "!relative/path" becomes relative/path. Without the marker the text is appended to the
        // temporary folder.
        const QString text = c.path[0] == '!' ? QString::fromLatin1(c.path + 1) : base + QLatin1String(c.path);
        EXPECT_EQ(spaceManager()->getSpaceIDForPath(CPath(text)), c.expected) << c.path;
    }
    // An empty path belongs to no Space, not even to Space 6, whose own root is empty.
    EXPECT_EQ(spaceManager()->getSpaceIDForPath(CPath()), 0u);

    // On a volume that folds letter case the same names match.
    FoldingVolumeLookup folding{CPath(base + QStringLiteral("/Docs"))};
    EXPECT_EQ(spaceManager()->getSpaceIDForPath(CPath(base + QStringLiteral("/docs/a"))), 5u);
    EXPECT_EQ(spaceManager()->getSpaceIDForPath(CPath(base + QStringLiteral("/DOCS"))), 5u);
    // Folding applies only under Docs. /Other is outside it, so /other/x still finds nothing,
    // while /Other/x found Space 9 in the table above.
    EXPECT_EQ(spaceManager()->getSpaceIDForPath(CPath(base + QStringLiteral("/other/x"))), 0u);
}

// The four Spaces differ in phase, root name, depot and transfer flag, so that each query picks
// its own subset. Space 2 is plainly active, 4 is active during an import, 6 is joining and 8 is
// archived.
TEST_F(SpaceManagerTest, QueriesOverAllSpaces)
{
    const QSharedPointer<CSpace> s2 = addTestSpace(2, QStringLiteral("/data/Work"), "gid-2");
    const QSharedPointer<CSpace> s4 = addTestSpace(4, QStringLiteral("/other/Work"), "gid-4", CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS);
    const QSharedPointer<CSpace> s6 = addTestSpace(6, QStringLiteral("/data/work"), "gid-6", CSpace::P_JOINING);
    const QSharedPointer<CSpace> s8 = addTestSpace(8, QStringLiteral("/data/Archive"), "gid-8", CSpace::P_ARCHIVED);
    // This is what separates the two getActiveSpaceIDs calls below: false lists 2 and 4, true
    // leaves out 4 because its transfer is off.
    s4->record().TransferEnabled = false;
    s2->record().DepotGlobalID = "depot-1";
    s8->record().DepotGlobalID = "depot-1";

    EXPECT_EQ(spaceManager()->getSpaceByGlobalID("gid-4").data(), s4.data());
    EXPECT_TRUE(spaceManager()->getSpaceByGlobalID("gid-x").isNull());
    // Global IDs are compared with letter case, so the upper-case spelling of an existing ID finds
    // nothing.
    EXPECT_TRUE(spaceManager()->getSpaceByGlobalID("GID-4").isNull());
    EXPECT_EQ(spaceManager()->getSpaceIDByGlobalID("gid-6"), 6u);
    EXPECT_EQ(spaceManager()->getSpaceIDByGlobalID("gid-x"), 0u);
    // 77 is the ID of no Space here. It shows that a hit writes the output, which becomes 8, and
    // that a miss leaves the caller's value alone.
    quint32 id = 77;
    EXPECT_TRUE(spaceManager()->containsSpaceWithGlobalID("gid-8", id));
    EXPECT_EQ(id, 8u);
    id = 77;
    EXPECT_FALSE(spaceManager()->containsSpaceWithGlobalID("gid-x", id));
    EXPECT_EQ(id, 77u);
    // getSpaceIDByGlobalID read-locked each Space and released it again.
    EXPECT_EQ(s6->writeDepth(), 0);

    // The answers follow Spaces that come and go, and an ID that changed.
    const QSharedPointer<CSpace> s9 = addTestSpace(9, QStringLiteral("/data/Nine"), "gid-x");
    EXPECT_EQ(spaceManager()->getSpaceByGlobalID("gid-x").data(), s9.data());
    spaceManager()->forgetSpace(9);
    EXPECT_TRUE(spaceManager()->getSpaceByGlobalID("gid-x").isNull());
    // The record is changed directly, without telling the registry. The old ID must stop matching
    // and the new one must match at once, so an answer remembered from an earlier look-up has to
    // be checked against the record.
    s4->record().GlobalID = "gid-4b";
    EXPECT_TRUE(spaceManager()->getSpaceByGlobalID("gid-4").isNull());
    EXPECT_EQ(spaceManager()->getSpaceByGlobalID("gid-4b").data(), s4.data());
    s4->record().GlobalID = "gid-4";

    // Root names compare exactly.
    EXPECT_EQ(spaceManager()->getSpaceIDsWithRootName(QStringLiteral("Work")), (QList<quint32>{2, 4}));
    EXPECT_EQ(spaceManager()->getSpaceIDsWithRootName(QStringLiteral("work")), (QList<quint32>{6}));
    // The archived Space 8 is listed beside the active Space 2, so the depot query does not filter
    // by phase.
    EXPECT_EQ(spaceManager()->getSpaceIDsOfDepot("depot-1"), (QList<quint32>{2, 8}));
    EXPECT_EQ(spaceManager()->getActiveSpaceIDs(false), (QList<quint32>{2, 4}));
    EXPECT_EQ(spaceManager()->getActiveSpaceIDs(true), (QList<quint32>{2}));
    // Usable is wider than active: the joining Space 6 counts, the archived Space 8 does not. The
    // result is a QSet, so no order is promised.
    EXPECT_EQ(spaceManager()->getUsableSpaceIDs({}), (QSet<quint32>{2, 4, 6}));
    // The argument is the set to leave out: taking 4 from 2, 4, 6 leaves 2 and 6.
    EXPECT_EQ(spaceManager()->getUsableSpaceIDs({4}), (QSet<quint32>{2, 6}));
}

// Space 21 exists and 22 does not, and the same queries go to both. Outputs are preset to a value
// other than the expected one where a write must show, or to a marker where the value must
// survive.
TEST_F(SpaceManagerTest, PerSpaceQueriesOfAMissingSpaceKeepTheirFallbacks)
{
    const QSharedPointer<CSpace> space = addTestSpace(21, QStringLiteral("/data/Found"), "gid-21");
    space->record().LocalUser = 5;
    space->record().TransferEnabled = false;
    space->record().OriginalName = QStringLiteral("Found");

    quint32 phase = 99;
    EXPECT_TRUE(spaceManager()->getSpacePhase(21, phase));
    EXPECT_EQ(phase, quint32(CSpace::P_ACTIVE));
    quint32 user = 0;
    EXPECT_TRUE(spaceManager()->getLocalUserID(21, user));
    EXPECT_EQ(user, 5u);
    // Preset to the opposite of the record. The return value says whether the Space was found, and
    // the output carries the setting, so a true return with enabled false is a normal answer.
    bool enabled = true;
    EXPECT_TRUE(spaceManager()->isTransferEnabled(21, enabled));
    EXPECT_FALSE(enabled);
    QString text;
    EXPECT_TRUE(spaceManager()->getGlobalIDString(21, text));
    EXPECT_EQ(text, QStringLiteral("gid-21"));
    bool found = false;
    EXPECT_EQ(spaceManager()->getGlobalID(21, &found), QByteArray("gid-21"));
    EXPECT_TRUE(found);
    EXPECT_EQ(spaceManager()->getSpaceName(21, &found), QStringLiteral("Found"));
    EXPECT_TRUE(found);
    EXPECT_EQ(spaceManager()->getSpaceRoot(21), CPath(QStringLiteral("/data/Found")));

    // No Space 22: each answers its documented fallback.
    phase = 99;
    EXPECT_FALSE(spaceManager()->getSpacePhase(22, phase));
    EXPECT_EQ(phase, 99u);
    user = 99;
    EXPECT_FALSE(spaceManager()->getLocalUserID(22, user));
    // Unlike the phase, the user ID is overwritten on a miss: 99 becomes 0. A caller cannot keep a
    // default in this variable across the call.
    EXPECT_EQ(user, 0u);
    enabled = true;
    EXPECT_FALSE(spaceManager()->isTransferEnabled(22, enabled));
    // A miss leaves the flag as the caller set it, so the caller's preset decides what counts as
    // enabled for an unknown Space.
    EXPECT_TRUE(enabled);
    text = QStringLiteral("kept");
    EXPECT_FALSE(spaceManager()->getGlobalIDString(22, text));
    EXPECT_FALSE(spaceManager()->getOriginalName(22, text));
    // One check covers both failed calls above, since they were given the same string.
    EXPECT_EQ(text, QStringLiteral("kept"));
    found = true;
    EXPECT_TRUE(spaceManager()->getGlobalID(22, &found).isEmpty());
    EXPECT_FALSE(found);
    found = true;
    EXPECT_TRUE(spaceManager()->getSpaceName(22, &found).isEmpty());
    EXPECT_FALSE(found);
    quint32 rights = 123;
    EXPECT_FALSE(spaceManager()->getLocalUserRights(22, rights));
    EXPECT_EQ(rights, 123u);
    EXPECT_TRUE(spaceManager()->getLocalDeviceGlobalID(22).isEmpty());
    EXPECT_TRUE(spaceManager()->getSpaceRoot(22).isEmpty());
    EXPECT_TRUE(spaceManager()->getTransferPath(22, true, QStringLiteral("x")).isEmpty());
    EXPECT_FALSE(spaceManager()->getVolumeInfo(22).isValid());
    EXPECT_EQ(spaceManager()->getGuiEventManager(22), nullptr);
    // ID 0 is nobody, not even with a login.
    EXPECT_FALSE(spaceManager()->getSpacePhase(0, phase));
}

// The volume of a Space's folder and its GUI event manager, for a Space that
// is registered.
TEST_F(SpaceManagerTest, VolumeAndGuiEventManagerOfARegisteredSpace)
{
    const QString root = m_SpacesDir.filePath(QStringLiteral("Volume"));
    // The folder has to exist on disk, because the checks below expect a valid volume with a size
    // above 0 for it.
    ASSERT_TRUE(QDir().mkpath(root));
    addTestSpace(23, root, "gid-23");
    const CFSVolumeInfo volume = spaceManager()->getVolumeInfo(23);
    ASSERT_TRUE(volume.isValid());
    // Compared with a volume object built directly from the same path, because the mount point
    // differs from machine to machine and cannot be written down here.
    EXPECT_EQ(volume.getRootPath(), CFSVolumeInfo(CPath(root)).getRootPath());
    EXPECT_GT(volume.getTotalSize(), 0);
    CGuiEventManager* manager = spaceManager()->getGuiEventManager(23);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->spaceID(), 23u);
    // A second request returns the same pointer, so the manager is kept for the Space and not made
    // anew for each call.
    EXPECT_EQ(spaceManager()->getGuiEventManager(23), manager);
}

// Starts the registry twice over the same two Spaces: first with both folders on disk, where no
// signal may come, then with both marked as missing, where one signal has to stand for the two of
// them.
TEST_F(SpaceManagerTest, ActivationSignalsMissingFoldersOnce)
{
    // Both spies are connected before initialize(), since a QSignalSpy records only what is
    // emitted after its construction.
    QSignalSpy notFound(CSwitchBoard::instance(), &CSwitchBoard::doSpacesNotFound);
    QSignalSpy initialized(CSwitchBoard::instance(), &CSwitchBoard::doSpaceManagerInitialized);
    QmTestDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("A")) && QDir(dir.path()).mkpath(QStringLiteral("B")));
    const quint32 a = insertSpaceRow(kRegistration, CSpace::P_ACTIVE, QStringLiteral("A"), "gid-a",
                                     dir.path() + QStringLiteral("/A"));
    const quint32 b = insertSpaceRow(kRegistration, CSpace::P_ACTIVE, QStringLiteral("B"), "gid-b",
                                     dir.path() + QStringLiteral("/B"));
    ASSERT_TRUE(a && b);

    spaceManager()->initialize();
    EXPECT_EQ(spaceManager()->getSpaceIDs(), (QList<quint32>{a, b}));
    EXPECT_TRUE(qmWaitFor([&] {
        spinEvents();
        return initialized.count() == 1;
    }));

    // All folders present: no signal; the manager's two tasks are queued.
    spaceManager()->activateSpaces();
    // Delivers what is still queued before counting. Without it a count of 0 could merely mean
    // that the signal had not arrived yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notFound.count(), 0);
    EXPECT_TRUE(spaceManager()->getSpace(a)->isActivated());
    EXPECT_TRUE(spaceManager()->getSpace(b)->isActivated());
    EXPECT_TRUE(spaceManager()->phaseTask()->isQueued());
    EXPECT_TRUE(spaceManager()->multiLogTask()->isQueued());

    // Two Spaces without their folder: one signal.
    spaceManager()->getSpace(a)->record().ErrorFlags = CSpace::EF_PathNotFound;
    spaceManager()->getSpace(b)->record().ErrorFlags = CSpace::EF_PathNotFound | CSpace::EF_Offline;
    spaceManager()->activateSpaces();
    // Waits for at least one signal, then flushes the queue and asks for exactly one. Waiting for
    // one and stopping there would miss a second signal that was still queued.
    EXPECT_TRUE(qmWaitFor([&] {
        spinEvents();
        return notFound.count() >= 1;
    }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notFound.count(), 1);
}

TEST_F(SpaceManagerTest, InitializeMakesTheFolderForSpaces)
{
    const QString spaces = m_SpacesDir.filePath(QStringLiteral("Spaces"));
    // The folder must be absent at first, or its presence after initialize() would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(spaces));
    spaceManager()->initialize();
    EXPECT_TRUE(QFileInfo(spaces).isDir());
    // Without the file-system feature there is no folder to make.
    ASSERT_TRUE(QDir(spaces).removeRecursively());
    // State 0 switches the feature off. The folder was removed just before, so if it exists after
    // the next initialize(), that call has made it.
    settings()->setScanQueueFlagState(0);
    spaceManager()->initialize();
    EXPECT_FALSE(QFileInfo::exists(spaces));
}

// Two Spaces must give two signals, with the Space's ID as first argument and 3 ahead of 11.
TEST_F(SpaceManagerTest, TouchAllSpacesReachesTheHubOncePerSpace)
{
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    addTestSpace(3, QStringLiteral("/data/3"));
    addTestSpace(11, QStringLiteral("/data/11"));
    spaceManager()->touchAllSpaces();
    EXPECT_TRUE(qmWaitFor([&] {
        spinEvents();
        return modified.count() >= 2;
    }));
    QCoreApplication::sendPostedEvents();
    // Has to be an assertion that ends the test, because at(0) and at(1) below are out of range
    // with fewer signals. It comes after the flush, so a surplus signal fails it too.
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified.at(0).at(0).toUInt(), 3u);
    EXPECT_EQ(modified.at(1).at(0).toUInt(), 11u);
}

// Runs the same start, query and stop sequence for each state of the scan flag. Unset (-1) behaves
// like on (1); with 0 there is no watcher, so updating a watch and stopping both answer false.
TEST_F(SpaceManagerTest, WatcherAnswersWithTheFileSystemFeatureOnAndOff)
{
    addTestSpace(5, QStringLiteral("/data/5"));
    struct Case
    {
        int flag; // the settings' scan flag: -1 unset, 0 off, 1 on
        bool watcher; // a watcher is made and started
        bool stopAnswer;
    };
    // Each round ends with the watcher stopped, so the next initialize() and activateSpaces()
    // begin from the same state and a running watcher cannot be a leftover.
    for (const Case& c : {Case{-1, true, true}, Case{1, true, true}, Case{0, false, false}}) {
        settings()->setScanQueueFlagState(c.flag);
        spaceManager()->initialize();
        spaceManager()->activateSpaces();
        if (c.watcher) {
            // Polled, because the watcher need not be running yet when activateSpaces() returns.
            // The off case below is checked directly.
            EXPECT_TRUE(qmWaitFor([] { return spaceManager()->isFileSystemWatcherRunning(); })) << c.flag;
            EXPECT_FALSE(spaceManager()->isFileSystemWatcherStopped()) << c.flag;
        } else {
            EXPECT_FALSE(spaceManager()->isFileSystemWatcherRunning()) << c.flag;
            EXPECT_TRUE(spaceManager()->isFileSystemWatcherStopped()) << c.flag;
        }
        EXPECT_EQ(spaceManager()->updateSpaceWatch(5), c.watcher) << c.flag;
        // The answer tells whether there was a watcher to stop, not whether it is stopped now:
        // with the flag at 0 it is false, yet isFileSystemWatcherStopped() is true in each case.
        EXPECT_EQ(spaceManager()->stopFileSystemWatcher(true), c.stopAnswer) << c.flag;
        EXPECT_FALSE(spaceManager()->isFileSystemWatcherRunning()) << c.flag;
        EXPECT_TRUE(spaceManager()->isFileSystemWatcherStopped()) << c.flag;
    }
    settings()->setScanQueueFlagState(1);
    // Created after the loop, so the count of 1 covers only the call with ID 0, which logs a
    // failed assertion and returns false instead of ending the process.
    QmLogCapture log;
    EXPECT_FALSE(spaceManager()->updateSpaceWatch(0));
    EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"spaceID\"")), 1) << log.text().toStdString();
}

// Six threads ask for a Space that is not yet in the registry. Whichever loads it first, all of
// them have to end up with the same object, or locks taken through one object would not hold
// against users of another.
TEST_F(SpaceManagerTest, OneObjectPerSpaceWhenThreadsLoadItAtOnce)
{
    const quint32 id = insertSpaceRow(kRegistration, CSpace::P_ACTIVE, QStringLiteral("Race"), "gid-race");
    ASSERT_NE(id, 0u);
    constexpr int kThreads = 6;
    // Each thread writes only its own slot, and the slots are read after join(), so the array
    // needs no lock.
    QSharedPointer<CSpace> seen[kThreads];
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop variable moves on while the thread runs; by
            // reference, threads could write to the wrong slot.
            threads.emplace_back([&, t] {
                ++ready;
                // The threads spin here until all six have started, so their look-ups overlap.
                // Without this gate the first could finish loading before the last one exists.
                while (!go.load())
                    std::this_thread::yield();
                seen[t] = spaceManager()->getSpace(id, 2, __FILE__, __LINE__);
                if (seen[t])
                    seen[t]->unlock();
            });
        }
        ASSERT_TRUE(qmWaitFor([&] { return ready.load() == kThreads; }));
        go = true;
        for (auto& thread : threads)
            thread.join();
    }
    for (const auto& space : seen) {
        ASSERT_TRUE(space);
        EXPECT_EQ(space.data(), seen[0].data());
    }
    EXPECT_EQ(spaceManager()->getSpace(id).data(), seen[0].data());
}

// Whether a thread sleeps; false once it ended (its stat file is gone).
static bool spaceManagerLoaderSleeps(pid_t tid)
{
    const QByteArray stat = qmReadFile(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    // The thread name stands in parentheses and may itself hold spaces or ')', so the last ')' is
    // the one to find. In "123 (a) b) S" it is at index 9 and the state letter at 11.
    const int close = stat.lastIndexOf(')');
    // A missing file gives empty text, lastIndexOf returns -1 and the first test already answers
    // false. S and D are the kernel's letters for interruptible and uninterruptible sleep.
    return close > 0 && close + 2 < stat.size() && (stat.at(close + 2) == 'S' || stat.at(close + 2) == 'D');
}

// Loading a Space reads the database and so waits for the database lock. A
// thread that holds that lock (a transaction) and asks the registry for
// another Space must not wait for the loading one: the load runs outside the
// registry's mutex. Run in a child so that a deadlock fails the test.
TEST(SpaceManagerLoad, LoadingWhileAnotherThreadHoldsTheDatabaseLock)
{
    QmTestDir dir;
    const QString path = dir.path();
    // The lambda's result is the child's verdict: 0 is success, and each other number names the
    // step that failed, such as 4 for begin, 5 for the look-up under the lock and 7 for a Space
    // that was never registered.
    const QmChildRun result = qmRunWithDatabaseInChild(path, [] {
        CCreateDatabase create;
        if (!create.createTables() || !create.createIndexes())
            return 2;
        regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        quint32 id = 0;
        bool duplicate = false;
        if (!CDBAPI().insertSpace(&id, &duplicate, 7, CSpace::P_ACTIVE, 0, 0, 0, QStringLiteral("Slow"), "-",
                                  "gid-slow", QString(), QString(), 3600, "-", 10, QByteArray(), 100,
                                  QDateTime::currentDateTimeUtc(), 0))
            return 3;
        // This second Space is in memory from the start, so looking it up later needs the registry
        // but no row from the database.
        spaceManager()->addSpace(QSharedPointer<CSpace>::create(id + 1000));

        std::atomic<bool> rowRead{false};
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
        std::atomic<pid_t> loaderId{0};
        std::thread loader([&] {
            // Stored before rowRead is set, so once the main thread has seen rowRead the ID is
            // valid and can be used to watch this thread.
            loaderId = qmCurrentThreadId();
            // The row is fetched before the main thread begins its transaction. Only the rest of
            // the load, started after go, can then meet the database lock.
            CDBQuery row = CDBAPI().getSpace(id, 7);
            const bool positioned = row.isActive() && row.next();
            rowRead = true;
            while (!go.load())
                std::this_thread::yield();
            if (positioned)
                spaceManager()->lookUpOrLoadSpace(id, 0, &row, __FILE__, __LINE__);
            // Set even when no row was found and the load was skipped, so that the main thread's
            // wait ends in that case too.
            done = true;
        });
        while (!rowRead.load())
            std::this_thread::yield();
        int code = 0;
        try {
            // The guard lives inside the try block and is destroyed before the join below. Joining
            // within its scope could wait for a loader that is itself waiting for this
            // transaction.
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                code = 4;
            // Released only after begin(), so the loader runs its load while this thread is inside
            // the transaction.
            go = true;
            // The loader either loads without the database or waits for it.
            while (code == 0 && !done.load() && !spaceManagerLoaderSleeps(loaderId.load()))
                std::this_thread::yield();
            // The decisive call: if the loader slept on the database while holding the registry's
            // mutex, this look-up would never return, and neither thread could go on.
            if (code == 0 && spaceManager()->getSpace(id + 1000, 0, __FILE__, __LINE__).isNull())
                code = 5;
            if (code == 0 && !transaction.commit())
                code = 6;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "exception: %s\n", error.what());
            code = 8;
        } catch (...) {
            code = 9;
        }
        // Repeated because an exception from begin() skips the first assignment. The loader would
        // then spin for ever and join() would not return.
        go = true;
        loader.join();
        if (code != 0)
            return code;
        // Checked after the join, when the loader is finished: the Space it was loading has to be
        // available, otherwise the result is 7.
        return spaceManager()->getSpace(id).isNull() ? 7 : 0;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
