/*
 * Checks the overlay cache by feeding it what the program would send (a Space list, folder
 * listings, single events) and then asking for the overlay of a path. Questions about entries not
 * yet known come out as folder requests, and changes come out as notices to show a path again; the
 * hooks record both. Taking the recorded requests or notices also empties them, so a test drains
 * them just before the step it wants to look at. Time comes from a variable that tests move
 * forward by hand, so a listing expires without waiting.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ShellExtCache.h"
#include "ShellExtTestSupport.h"

namespace {
// Shared by all tests of the fixture and moved forward by some of them, which is why SetUp puts it
// back to the same start.
int64_t s_CacheNow = 1'000'000;
int64_t cacheClock()
{
    return s_CacheNow;
}
} // namespace

// A cache with one Space on a real temporary folder, its list loaded.
class OverlayCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The asserts end only SetUp itself, but a fatal failure here also keeps the test body
        // from running, so no test works on a missing folder.
        ASSERT_TRUE(m_Dir.isValid());
        m_Root = m_Dir.filePath(QStringLiteral("Space")).toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_Root)));
        s_CacheNow = 1'000'000;
        m_Cache.setClockForTests(&cacheClock);
        m_Cache.applySpaceList({{7, m_Root}});
        // Loading the list may already have reported something; a test starts with no notices.
        m_Hooks.takeNotices();
    }
    std::string at(const std::string& relative) const { return m_Root + '/' + relative; }
    // Hands over a whole folder listing. The folder is relative to the Space and empty for its
    // root; the path gets a trailing slash, the same form in which the cache requests a folder.
    // The values of an entry are its name, file id, whether it is a folder, whether it is synced
    // and whether it has a conflict.
    void list(const std::string& folder, const std::vector<FolderEntry>& entries)
    {
        m_Cache.applyFolderListing(folder.empty() ? m_Root + '/' : at(folder) + '/', entries);
    }
    // Reports a change of a single entry. Unlike a listing, the event names its folder without a
    // trailing slash. The folder and conflict flags keep their defaults, so a test that needs them
    // fills in a ServerEvent itself.
    void event(const std::string& folder, const std::string& name, bool synced, int fileId, bool trashed = false)
    {
        ServerEvent change;
        change.kind = ServerEvent::eFileEntryChanged;
        change.spaceId = 7;
        change.path = folder.empty() ? m_Root : at(folder);
        change.name = name;
        change.synced = synced;
        change.fileId = fileId;
        change.isTrashed = trashed;
        m_Cache.applyEvent(change);
    }

    QTemporaryDir m_Dir;
    std::string m_Root;
    // Declared before the cache, which is given pointers to it: members are destroyed in reverse
    // order, so the hooks outlive the cache.
    CRecordingHooks m_Hooks;
    ShellExtCache m_Cache {&m_Hooks, &m_Hooks};
};

// Two answers must stay apart here: no state while no list is loaded, and pending once a list is
// loaded but the path lies in no Space. Neither may cause a request.
TEST_F(OverlayCacheTest, EveryPathAnswersNoStateUntilASpaceListIsLoaded)
{
    ShellExtCache fresh(&m_Hooks, &m_Hooks);
    EXPECT_EQ(fresh.getFileOverlay(at("a.txt"), false), eOverlayNone);
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
    EXPECT_EQ(m_Cache.getFileOverlay("/elsewhere/a.txt", false), eOverlayPending);
    // A sibling whose name starts like the root is outside the Space.
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "Other/a.txt", false), eOverlayPending);
    // Nothing is cached or requested for a path that climbs out of its folder.
    for (const std::string& climbing : {at("../x"), at("a/.."), at("a/./b"), at("a/.")})
        EXPECT_EQ(m_Cache.getFileOverlay(climbing, false), eOverlayPending) << climbing;
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
}

TEST_F(OverlayCacheTest, AFirstQuestionIsPendingAndRequestsItsFolderUntilTheListingArrives)
{
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b/c.txt"), false), eOverlayPending);
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({at("a/b/")}));
    // Asking again before the listing came requests the folder again: the cache itself does not
    // hold back repeated requests.
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b/c.txt"), false), eOverlayPending);
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({at("a/b/")}));
    list("a/b", {{"c.txt", 11, false, true, false}, {"d.txt", 12, false, true, true}});
    // The asked entry is shown again; the folder too.
    const auto notices = m_Hooks.takeNotices();
    EXPECT_TRUE(contains(notices, at("a/b/c.txt")));
    EXPECT_TRUE(contains(notices, at("a/b")));
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b/c.txt"), false), eOverlaySynced);
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b/d.txt"), false), eOverlayConflict);
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
    // Two minutes later the listing is asked for again; the code is kept.
    s_CacheNow += ShellExtCache::kListingSeconds + 1;
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b/c.txt"), false), eOverlaySynced);
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({at("a/b/")}));
}

// The program's listing says a folder holds something not synced: the
// folder shows so at once, its own listing is asked before anyone opens it,
// and from then on its counter speaks for it: it turns synced with its last
// file, or at once when its listing shows nothing left to sync.
TEST_F(OverlayCacheTest, AFolderListedAsNotSyncedIsListedItselfAndTurnsSyncedWithItsLastFile)
{
    // Clears earlier requests, so that the one found next can only come from the listing.
    m_Hooks.takeRequests();
    list("", {{"a", 0, true, false, false}});
    EXPECT_TRUE(contains(m_Hooks.takeRequests(), at("a/")));
    EXPECT_EQ(m_Cache.getFileOverlay(at("a"), true), eOverlayNotSynced);
    // The listing of a names b as not synced, so the request moves one level down, to a/b/,
    // without any question from outside.
    list("a", {{"b", 0, true, false, false}});
    EXPECT_TRUE(contains(m_Hooks.takeRequests(), at("a/b/")));
    list("a/b", {{"f.txt", 3, false, false, false}});
    EXPECT_EQ(m_Cache.getFileOverlay(at("a"), true), eOverlayNotSynced);
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b"), true), eOverlayNotSynced);
    m_Hooks.takeNotices();
    // The last file turns synced: the counter of a/b falls from 1 to 0 and that of a with it, so
    // both folders change their answer without a new listing.
    event("a/b", "f.txt", true, 3);
    EXPECT_EQ(m_Cache.getFileOverlay(at("a"), true), eOverlaySynced);
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/b"), true), eOverlaySynced);
    const auto notices = m_Hooks.takeNotices();
    for (const std::string& folder : {at("a"), at("a/b")})
        EXPECT_TRUE(contains(notices, folder)) << folder;

    // Its upload done before its own listing came: synced with the listing.
    list("", {{"a", 0, true, true, false}, {"c", 0, true, false, false}});
    EXPECT_EQ(m_Cache.getFileOverlay(at("c"), true), eOverlayNotSynced);
    // The root's listing called c not synced, but c's own listing holds only a synced file. The
    // folder's own count wins over what its parent's listing said.
    list("c", {{"g.txt", 5, false, true, false}});
    EXPECT_EQ(m_Cache.getFileOverlay(at("c"), true), eOverlaySynced);
}

TEST_F(OverlayCacheTest, TheSpaceRootAnswersItsOwnStateAndANamesakeBelowItDoesNot)
{
    // The root is no entry of any listing; it answers from its own counter, with or without a
    // trailing slash and whichever way the folder flag is set.
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root, true), eOverlaySynced);
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + '/', false), eOverlaySynced);
    // A folder below that carries the root's name is an entry like others.
    EXPECT_EQ(m_Cache.getFileOverlay(at("x/Space"), true), eOverlayPending);
    list("", {{"f", 1, false, false, false}});
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root, true), eOverlayNotSynced);
}

TEST_F(OverlayCacheTest, AFolderShowsNotSyncedWhileAFileBelowItIsAndEveryFolderOnTheWayIsShownAgain)
{
    list("", {{"a", 1, true, true, false}});
    list("a", {{"b", 2, true, true, false}});
    list("a/b", {{"f.txt", 3, false, false, false}});
    EXPECT_EQ(m_Cache.getFileOverlay(at("a"), true), eOverlayNotSynced);
    // The one file counts in each folder above it: 1 in a/b, 1 in a and 1 in the root.
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 1);
    // The same listing again counts nothing twice.
    list("a/b", {{"f.txt", 3, false, false, false}});
    EXPECT_EQ(m_Cache.notSyncedOf(at("a")), 1);
    m_Hooks.takeNotices();
    event("a/b", "f.txt", true, 3);
    EXPECT_EQ(m_Cache.getFileOverlay(at("a"), true), eOverlaySynced);
    EXPECT_EQ(m_Cache.notSyncedOf(at("a/b")), 0);
    const auto notices = m_Hooks.takeNotices();
    for (const std::string& folder : {m_Root, at("a"), at("a/b")})
        EXPECT_TRUE(contains(notices, folder)) << folder;
    // Trashing a not-synced file takes its count away.
    event("a/b", "g.txt", false, 4);
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 1);
    // The entry still says not synced; the trashed flag alone must bring the count from 1 back to
    // 0.
    event("a/b", "g.txt", false, 4, true);
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 0);
}

TEST_F(OverlayCacheTest, TheRecountEmptiesAFolderDeletedOnDiskAndFixesTheCounters)
{
    // The recount looks at the disk, so unlike in most tests the folders must really exist. The
    // files x and y are never created: y still counts afterwards, so a missing file does not empty
    // its folder.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("gone"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("kept"))));
    list("gone", {{"x", 1, false, false, false}});
    list("kept", {{"y", 2, false, false, false}});
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 2);
    ASSERT_TRUE(QDir(QString::fromStdString(at("gone"))).removeRecursively());
    m_Cache.checkOverlays();
    // 0 and not -1: the deleted folder is still cached, only without entries. The root goes from 2
    // to 1, since kept/y remains.
    EXPECT_EQ(m_Cache.notSyncedOf(at("gone")), 0);
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 1);
    m_Hooks.takeRequests();
    EXPECT_EQ(m_Cache.getFileOverlay(at("gone/x"), false), eOverlayPending);
}

TEST_F(OverlayCacheTest, AnEntryAskedFirstWithAKnownFileIdIsRememberedOnce)
{
    list("", {{"a.txt", 42, false, true, false}});
    // A listing alone does not mark an entry as asked; only a question about its overlay does.
    EXPECT_FALSE(m_Cache.asked(7, 42));
    EXPECT_EQ(m_Cache.getFileOverlay(at("a.txt"), false), eOverlaySynced);
    EXPECT_TRUE(m_Cache.asked(7, 42));
    // The file id known, an event about a folder not cached tells about it.
    event("not/cached", "other", true, 42);
    EXPECT_TRUE(contains(m_Hooks.takeNotices(), at("not/cached/other")));
    event("not/cached", "third", true, 43);
    EXPECT_FALSE(contains(m_Hooks.takeNotices(), at("not/cached/third")));
}

TEST_F(OverlayCacheTest, OfflineEverythingAnswersNoStateAndTheNextListDropsMissingSpaces)
{
    const std::string second = m_Dir.filePath(QStringLiteral("Second")).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(second)));
    m_Cache.applySpaceList({{7, m_Root}, {8, second}});
    m_Cache.setOnline();
    m_Hooks.takeNotices();
    m_Cache.setOffline();
    EXPECT_EQ(m_Hooks.drops(), 1);
    // The Space list was loaded before, yet offline wins over it: the answer is no state, not
    // pending.
    EXPECT_EQ(m_Cache.getFileOverlay(at("a.txt"), false), eOverlayNone);
    const auto notices = m_Hooks.takeNotices();
    EXPECT_TRUE(contains(notices, m_Root));
    EXPECT_TRUE(contains(notices, second));
    m_Cache.applySpaceList({{8, second}});
    EXPECT_EQ(m_Cache.spaceCount(), 1u);
    // Space 7 is gone from the list, so the path now lies outside every Space. That the answer is
    // pending again shows that a fresh list ends the offline state without a call to setOnline.
    EXPECT_EQ(m_Cache.getFileOverlay(at("a.txt"), false), eOverlayPending);
}

TEST_F(OverlayCacheTest, GoingOnlineShowsEveryRealFolderFollowsNoLinkAndSkipsAMissingRoot)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("a/b"))));
    // The link leads to the folder that holds the Space, so following it would come back to the
    // root again and again.
    ASSERT_EQ(::symlink(m_Dir.path().toStdString().c_str(), at("link").c_str()), 0);
    m_Cache.applySpaceList({{6, m_Dir.filePath(QStringLiteral("missing")).toStdString()}, {7, m_Root}});
    m_Cache.setOnline();
    auto notices = m_Hooks.takeNotices();
    std::sort(notices.begin(), notices.end());
    // Compared as a whole, so neither the link nor the missing root may appear, and no folder
    // twice. Sorting first makes the order of the walk irrelevant.
    EXPECT_EQ(notices, std::vector<std::string>({m_Root, at("a"), at("a/b")}));
    // Already online: the folders are not shown a second time.
    m_Cache.setOnline();
    EXPECT_TRUE(m_Hooks.takeNotices().empty());
}

TEST_F(OverlayCacheTest, RenamingAFolderKeepsItsStateAndChildren)
{
    list("", {{"old", 5, true, true, true}});
    list("old", {{"f", 6, false, false, false}});
    // The entry itself is marked synced and in conflict, but a not-synced file below it comes
    // first.
    EXPECT_EQ(m_Cache.getFileOverlay(at("old"), true), eOverlayNotSynced);
    ServerEvent rename;
    rename.kind = ServerEvent::eFileEntryChanged;
    rename.spaceId = 7;
    rename.path = m_Root;
    rename.name = "New";
    rename.synced = true;
    rename.hasConflict = true;
    rename.isDir = true;
    // The same file id under a new name in the same folder is what makes this a rename and not a
    // new entry.
    rename.fileId = 5;
    m_Cache.applyEvent(rename);
    EXPECT_EQ(m_Cache.notSyncedOf(at("New")), 1);
    // -1 stands for a folder that is not cached, unlike 0 for one with nothing left to sync.
    EXPECT_EQ(m_Cache.notSyncedOf(at("old")), -1);
    EXPECT_EQ(m_Cache.getFileOverlay(at("New/f"), false), eOverlayNotSynced);
    EXPECT_TRUE(contains(m_Hooks.takeNotices(), at("New")));
}

TEST_F(OverlayCacheTest, ExpiredSyncedListingsArePurgedLevelByLevel)
{
    list("", {{"a", 1, true, true, false}});
    list("a", {{"f", 2, false, true, false}});
    // The listing of a does not name b; b gets its place under a through its own listing.
    list("a/b", {{"g", 3, false, false, false}});
    s_CacheNow += ShellExtCache::kListingSeconds + 1;
    m_Cache.purgeStaleData();
    // A not-synced file keeps its folders.
    EXPECT_EQ(m_Cache.notSyncedOf(at("a/b")), 1);
    event("a/b", "g", true, 3);
    // With g synced nothing holds a/b any more, so this pass drops it. Its parent a stays, still
    // with its entry f.
    m_Cache.purgeStaleData();
    EXPECT_EQ(m_Cache.notSyncedOf(at("a/b")), -1);
    // Its parent lost a child: it keeps its entries and asks again.
    m_Hooks.takeRequests();
    EXPECT_EQ(m_Cache.getFileOverlay(at("a/f"), false), eOverlaySynced);
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({at("a/")}));
}

TEST_F(OverlayCacheTest, LeavingASpaceShowsItsEntriesAgainAndForgetsThem)
{
    list("", {{"a", 1, true, true, false}, {"f", 2, false, true, false}});
    list("a", {{"g", 3, false, true, false}});
    m_Hooks.takeNotices();
    ServerEvent deleted;
    deleted.kind = ServerEvent::eSpaceDeleted;
    deleted.spaceId = 7;
    m_Cache.applyEvent(deleted);
    auto notices = m_Hooks.takeNotices();
    std::sort(notices.begin(), notices.end());
    // Exactly one notice for the root and for each entry, including g one level down, so that no
    // stale overlay stays visible.
    EXPECT_EQ(notices, std::vector<std::string>({m_Root, at("a"), at("a/g"), at("f")}));
    // Pending without a request: the path belongs to no Space now, so there is no folder to ask
    // for.
    EXPECT_EQ(m_Cache.getFileOverlay(at("f"), false), eOverlayPending);
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
}
