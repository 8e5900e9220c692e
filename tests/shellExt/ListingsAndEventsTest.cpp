/*
 * Checks the path from the program's JSON text to overlay codes: ShellExtDocuments turns a text
 * into structs plus an error string, ShellExtCache applies them and answers getFileOverlay, and a
 * recording hooks object collects the folder requests and notices the cache sends out. Two
 * separate tests feed raw bytes to ShellExtEventStream and compare the event texts it cuts out.
 * The cache tests share a fixture that loads one Space with id 7 and parses each text before
 * applying it. Requests and notices pile up until taken, so a test often takes and discards them
 * just before the step it wants to observe.
 */
#include <algorithm>
#include <atomic>
#include <thread>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ShellExtCache.h"
#include "ShellExtDocuments.h"
#include "ShellExtEventStream.h"
#include "ShellExtTestSupport.h"

namespace {} // namespace

TEST(ShellExtDocumentsTest, FolderListingsAreReadWithEveryTypeChecked)
{
    struct CCase
    {
        const char* body;
        // Only a prefix of the real message, so a parser's own detail may follow "Bad JSON reply".
        const char* error; // empty: read
        size_t entries;
    };
    const CCase cases[] = {
        {"", "", 0},
        {"[]", "", 0},
        {R"([{"name":"a","fileId":3,"isDir":true,"synced":true,"hasConflict":false}])", "", 1},
        // The program writes some flags as 0 and 1; missing members take defaults.
        {R"([{"name":"a","synced":1,"hasConflict":0},{"name":"b"}])", "", 2},
        // Wrongly typed elements are skipped, the others kept.
        {R"([{"name":5},{"name":"ok"},{"name":"x","fileId":"7"},{"name":"y","synced":2},7,null])", "", 1},
        // Names that are not one path component are refused.
        {R"([{"name":""},{"name":".."},{"name":"a/b"},{"name":"."},{"name":"fine"}])", "", 1},
        {R"({"name":"a"})", "Bad reply structure.", 0},
        {"[{\"name\":", "Bad JSON reply", 0},
        {R"([{"name":"a","fileId":99999999999}])", "", 0},
    };
    for (const CCase& readCase : cases) {
        SCOPED_TRACE(readCase.body);
        // Starts with a leftover entry: the cases that expect 0 entries, failures included, pass
        // only if the reader empties the vector first.
        std::vector<FolderEntry> entries {{"stale", 0, false, false, false}};
        const std::string error = ShellExtDocuments::readFolderListing(readCase.body, entries);
        // Cuts the message to the length of the expected prefix. With an empty prefix this
        // compares "" with "" and holds for any message, so the next check is what catches an
        // unexpected error.
        EXPECT_EQ(error.substr(0, std::string(readCase.error).size()), readCase.error);
        EXPECT_EQ(error.empty(), std::string(readCase.error).empty());
        EXPECT_EQ(entries.size(), readCase.entries);
    }
    std::vector<FolderEntry> entries;
    ASSERT_EQ(ShellExtDocuments::readFolderListing(R"([{"name":"a","synced":1,"hasConflict":true}])", entries), "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].synced);
    // A conflict wins over the synced flag: both are set here, and the overlay is the conflict
    // one.
    EXPECT_EQ(overlayFromState(entries[0].synced, entries[0].hasConflict), eOverlayConflict);
}

TEST(ShellExtDocumentsTest, SpaceListsServerInfoAndEventsAreReadWithEveryTypeChecked)
{
    std::vector<SpaceEntry> spaces;
    // Of four elements only id 1 is kept: the second has its id as text, the third a root that is
    // not absolute, the fourth no root at all. Bad elements don't fail the list, but a top level
    // that is not an array does.
    EXPECT_EQ(ShellExtDocuments::readSpaceList(R"([{"id":1,"spaceRoot":"/s"},{"id":"2","spaceRoot":"/t"},
        {"id":3,"spaceRoot":"relative"},{"id":4}])", spaces), "");
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_EQ(spaces[0].root, "/s");
    EXPECT_EQ(ShellExtDocuments::readSpaceList(R"({"id":1})", spaces), "Bad reply structure.");

    int pid = 5;
    EXPECT_EQ(ShellExtDocuments::readServerInfo(R"({"pid":4711})", pid), "");
    EXPECT_EQ(pid, 4711);
    EXPECT_EQ(ShellExtDocuments::readServerInfo(R"({"pid":"4711"})", pid), "Bad reply structure.");
    EXPECT_EQ(ShellExtDocuments::readServerInfo(R"([1])", pid), "Bad reply structure.");
    // Two failed reads later the pid is still 4711: a failure leaves the caller's value alone.
    EXPECT_EQ(pid, 4711);

    struct CEventCase
    {
        const char* text;
        ServerEvent::Kind kind;
        // Separates the two ways to end up with eIgnored: an event name that is not known reads
        // without error, as "spacedeleted" does because names are case sensitive, while a wrongly
        // typed or missing member gives an error.
        bool ok;
    };
    const CEventCase events[] = {
        {R"({"event":"FileEntryChanged","spaceId":1,"path":"/s/a","name":"f","synced":1,"fileId":3})",
         ServerEvent::eFileEntryChanged, true},
        {R"({"event":"FileEntryChanged","spaceId":1,"path":"/s/a","name":"../f"})", ServerEvent::eIgnored, false},
        {R"({"event":"FileEntryChanged","spaceId":"1","path":"/s/a","name":"f"})", ServerEvent::eIgnored, false},
        {R"({"event":"SpaceAdded","spaceId":2,"path":"/t"})", ServerEvent::eSpaceAdded, true},
        {R"({"event":"SpaceAdded","spaceId":2,"path":3})", ServerEvent::eIgnored, false},
        {R"({"event":"SpaceDeleted","spaceId":2})", ServerEvent::eSpaceDeleted, true},
        {R"({"event":"SpaceStateChanged","spaceId":2,"stopped":true})", ServerEvent::eSpaceStateChanged, true},
        {R"({"event":"SpaceStateChanged","spaceId":2,"stopped":"yes"})", ServerEvent::eIgnored, false},
        {R"({"event":"spacedeleted","spaceId":2})", ServerEvent::eIgnored, true},
        {R"({"event":7})", ServerEvent::eIgnored, false},
        {R"(["event"])", ServerEvent::eIgnored, false},
    };
    for (const CEventCase& eventCase : events) {
        SCOPED_TRACE(eventCase.text);
        ServerEvent event;
        EXPECT_EQ(ShellExtDocuments::readEvent(eventCase.text, event).empty(), eventCase.ok);
        EXPECT_EQ(event.kind, eventCase.kind);
    }
}

TEST(ShellExtEventStreamTest, EventsAreCutAtBlankLinesWhereverTheReadsEnd)
{
    // Holds the framing rules in one text: the comment and "event:" lines yield nothing, the space
    // after "data:" is optional, a carriage return before the newline is dropped, and two data
    // lines of one event are joined by a newline. The extra blank lines after "two" must not
    // produce empty events, and "three" has no blank line yet, so it stays held back.
    const std::string stream = ": comment\nevent: x\ndata: {\"a\":\r\ndata:1}\n\ndata: two\n\n\n\ndata: three\n";
    // Every way of cutting the stream gives the same events.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        ShellExtEventStream reader;
        auto events = reader.feed(stream.data(), cut);
        const auto rest = reader.feed(stream.data() + cut, stream.size() - cut);
        events.insert(events.end(), rest.begin(), rest.end());
        ASSERT_EQ(events, std::vector<std::string>({"{\"a\":\n1}", "two"})) << cut;
        // The missing blank line arrives in a third read and releases the event the reader has
        // kept.
        EXPECT_EQ(reader.feed("\n", 1), std::vector<std::string>({"three"}));
    }
}

TEST(ShellExtEventStreamTest, AnEventAboveTheLimitIsDroppedAndTheNextOneRead)
{
    ShellExtEventStream reader;
    // Each line holds half the limit, so no single line is too long; three of them add up to one
    // and a half times the limit within one event.
    const std::string huge = "data: " + std::string(ShellExtEventStream::kEventMax / 2, 'x') + '\n';
    for (int part = 0; part < 3; ++part)
        EXPECT_TRUE(reader.feed(huge.data(), huge.size()).empty());
    // The other way to exceed the limit: one line that is too long by itself and has not ended
    // when the read does.
    const std::string longLine = "data: " + std::string(ShellExtEventStream::kEventMax + 10, 'y');
    EXPECT_TRUE(reader.feed("\n", 1).empty());
    EXPECT_TRUE(reader.feed(longLine.data(), longLine.size()).empty());
    // The first newline ends the long line and the second is the blank line that closes its event.
    // Only after that may "small" start a new one.
    const std::string next = "\n\ndata: small\n\n";
    EXPECT_EQ(reader.feed(next.data(), next.size()), std::vector<std::string>({"small"}));
    // Counts events, not reads or lines: three oversized parts make one, the long line makes the
    // other.
    EXPECT_EQ(reader.dropped(), 2);
}

// A cache with one Space, its list loaded.
class ListingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Applying the list may already send notices; they are taken here so that tests see only
        // their own.
        m_Cache.applySpaceList({{7, m_Root}});
        m_Hooks.takeNotices();
    }
    // Applies a listing to the one folder "d" of the Space. A failing ASSERT here leaves only this
    // helper, not the calling test.
    void list(const std::string& body)
    {
        std::vector<FolderEntry> entries;
        ASSERT_EQ(ShellExtDocuments::readFolderListing(body, entries), "");
        m_Cache.applyFolderListing(m_Root + "/d/", entries);
    }
    // Demands that the text is readable, so when a test expects no effect, it is the cache that
    // turned the event down and not the reader.
    void event(const std::string& text)
    {
        ServerEvent change;
        ASSERT_EQ(ShellExtDocuments::readEvent(text, change), "");
        m_Cache.applyEvent(change);
    }

    const std::string m_Root = "/nowhere/Space";
    // Must stay declared before the cache, which gets pointers to it: members are built in this
    // order and destroyed in reverse, so the hooks outlive the cache.
    CRecordingHooks m_Hooks;
    ShellExtCache m_Cache {&m_Hooks, &m_Hooks};
};

TEST_F(ListingsTest, AFirstListingKeepsAskedEntriesItOmitsAndTheSecondRemovesThem)
{
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/asked", false), eOverlayPending);
    list(R"([{"name":"a","synced":true,"fileId":1}])");
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/asked", false), eOverlayPending);
    list(R"([{"name":"a","synced":true,"fileId":1}])");
    // Empties the record so that the check after the next question proves a cached entry is
    // answered without a request.
    m_Hooks.takeRequests();
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/a", false), eOverlaySynced);
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
    // Gone from the listing, the entry is asked about afresh.
    list(R"([])");
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/a", false), eOverlayPending);
}

TEST_F(ListingsTest, AnAskedEntryIsShownAgainEvenWhenNothingChanged)
{
    list(R"([{"name":"a","synced":true,"fileId":1}])");
    // Nobody has asked about "a" yet, so its arrival sends no notice for it.
    EXPECT_FALSE(contains(m_Hooks.takeNotices(), m_Root + "/d/a"));
    m_Cache.getFileOverlay(m_Root + "/d/a", false);
    list(R"([{"name":"a","synced":true,"fileId":1}])");
    const auto notices = m_Hooks.takeNotices();
    EXPECT_TRUE(contains(notices, m_Root + "/d/a"));
    EXPECT_TRUE(contains(notices, m_Root + "/d"));
    // Looked up by Space id and file id. The asked flag survives the notice.
    EXPECT_TRUE(m_Cache.asked(7, 1));
}

TEST_F(ListingsTest, EventsFollowTheNamesExactly)
{
    list(R"([{"name":"Report","synced":true,"fileId":5}])");
    m_Cache.getFileOverlay(m_Root + "/d/Report", false);
    // Another id and a case-only difference: another entry.
    event(R"({"event":"FileEntryChanged","spaceId":7,"path":")" + m_Root
          + R"(/d","name":"report","synced":false,"fileId":6})");
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/Report", false), eOverlaySynced);
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/report", false), eOverlayNotSynced);
    // The same id under another case: a rename that keeps the asked flag.
    m_Hooks.takeNotices();
    event(R"({"event":"FileEntryChanged","spaceId":7,"path":")" + m_Root
          + R"(/d/","name":"REPORT","synced":true,"hasConflict":true,"fileId":5})");
    const auto notices = m_Hooks.takeNotices();
    // Both names are announced, the new one and the one that vanished. The old name then answers
    // pending again, which shows the entry was moved and not copied.
    EXPECT_TRUE(contains(notices, m_Root + "/d/REPORT"));
    EXPECT_TRUE(contains(notices, m_Root + "/d/Report"));
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/REPORT", false), eOverlayConflict);
    m_Hooks.takeRequests();
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/Report", false), eOverlayPending);
}

TEST_F(ListingsTest, EventsOutsideTheirSpaceOrForUnknownSpacesChangeNothing)
{
    // Three events that read well but are turned down: a path outside the root of Space 7, a Space
    // id that is not loaded, and a path that begins with the root but climbs out through "..".
    event(R"({"event":"FileEntryChanged","spaceId":7,"path":"/elsewhere","name":"x","synced":false,"fileId":9})");
    event(R"({"event":"FileEntryChanged","spaceId":8,"path":")" + m_Root + R"(","name":"x","synced":false})");
    event(R"({"event":"FileEntryChanged","spaceId":7,"path":")" + m_Root + R"(/../x","name":"y","synced":false})");
    // The result is -1 while the cache holds no folder for the root, as distinct from 0 for a
    // folder with nothing out of step.
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), -1);
    EXPECT_TRUE(m_Hooks.takeNotices().empty());
    // A not-synced file in a folder not cached makes its folders.
    event(R"({"event":"FileEntryChanged","spaceId":7,"path":")" + m_Root + R"(/p/q","name":"x","synced":false})");
    // The file lies in /p/q, yet /p reports 1: the count covers everything below a folder.
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root + "/p"), 1);
}

TEST_F(ListingsTest, SpaceEventsAddMoveAndLeaveSpaces)
{
    event(R"({"event":"SpaceAdded","spaceId":8,"path":"/other/Space/"})");
    EXPECT_EQ(m_Cache.spaceCount(), 2u);
    EXPECT_EQ(m_Cache.getFileOverlay("/other/Space/f", false), eOverlayPending);
    // The same id with another path moves the Space, so the count stays at 2.
    event(R"({"event":"SpaceAdded","spaceId":8,"path":"/moved/Space"})");
    EXPECT_EQ(m_Cache.spaceCount(), 2u);
    m_Hooks.takeRequests();
    m_Cache.getFileOverlay("/moved/Space/f", false);
    // A question about an unknown file requests the folder holding it, written with a closing
    // slash.
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({"/moved/Space/"}));
    // A Space list moves a root too.
    m_Cache.applySpaceList({{7, "/new/root"}, {8, "/moved/Space"}});
    m_Cache.getFileOverlay("/new/root/f", false);
    EXPECT_EQ(m_Hooks.takeRequests(), std::vector<std::string>({"/new/root/"}));
    event(R"({"event":"SpaceDeleted","spaceId":8})");
    EXPECT_EQ(m_Cache.spaceCount(), 1u);
}

// A Space that stops or goes on: every folder the cache holds a listing of
// is asked for again, and its new listing turns the emblems shown.
TEST_F(ListingsTest, ASpaceStateChangeAsksAgainForEveryListedFolder)
{
    list(R"([{"name":"a","synced":true,"fileId":1},{"name":"sub","isDir":true,"synced":true}])");
    // The list helper only fills "d", so the listing of the subfolder is applied by hand.
    std::vector<FolderEntry> below;
    ASSERT_EQ(ShellExtDocuments::readFolderListing(R"([{"name":"b","synced":true,"fileId":2}])", below), "");
    m_Cache.applyFolderListing(m_Root + "/d/sub/", below);
    // Also marks "a" as asked, which the notice expected further down depends on.
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/a", false), eOverlaySynced);
    m_Hooks.takeRequests();
    m_Hooks.takeNotices();
    event(R"({"event":"SpaceStateChanged","spaceId":7,"path":")" + m_Root + R"(","stopped":true})");
    std::vector<std::string> asked = m_Hooks.takeRequests();
    // The order of the requests is not part of what is checked.
    std::sort(asked.begin(), asked.end());
    // The root is not among them, because no listing of it was ever applied.
    EXPECT_EQ(asked, std::vector<std::string>({m_Root + "/d/", m_Root + "/d/sub/"}));
    // The program's answer: nothing is in step now.
    list(R"([{"name":"a","synced":false,"fileId":1},{"name":"sub","isDir":true,"synced":false}])");
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/a", false), eOverlayNotSynced);
    EXPECT_TRUE(contains(m_Hooks.takeNotices(), m_Root + "/d/a"));
    m_Hooks.takeRequests();
    // Another Space's change asks nothing here.
    event(R"({"event":"SpaceStateChanged","spaceId":9,"path":"/x","stopped":false})");
    EXPECT_TRUE(m_Hooks.takeRequests().empty());
}

// The file manager asks from several threads while the program's documents
// arrive; every answer is a valid code and the last document wins.
TEST_F(ListingsTest, HostThreadsAskWhileDocumentsArrive)
{
    std::atomic<bool> done {false};
    // The threads only count bad answers; the check follows once they are joined.
    std::atomic<int> invalid {0};
    std::vector<std::thread> askers;
    for (int thread = 0; thread < 4; ++thread) {
        // The thread number is captured by value, since the loop variable changes and then goes
        // away while the thread runs.
        askers.emplace_back([&, thread] {
            for (int index = 0; !done.load(); ++index) {
                const int code = m_Cache.getFileOverlay(m_Root + "/d/f" + std::to_string((index + thread) % 50), false);
                // Relies on eOverlayPending being the lowest code and eOverlayNone the highest.
                if (code < eOverlayPending || code > eOverlayNone)
                    ++invalid;
            }
        });
    }
    // The pattern shifts by one each round, so states keep changing: f1 is synced in rounds 0 and
    // 1 and not in round 2, where (1 + 2) % 3 is 0. File ids are the index plus one, which is why
    // the event for f1 carries id 2.
    for (int round = 0; round < 200; ++round) {
        std::string body = "[";
        for (int file = 0; file < 50; ++file)
            body += std::string(file ? "," : "") + R"({"name":"f)" + std::to_string(file) + R"(","fileId":)"
                + std::to_string(file + 1) + R"(,"synced":)" + ((file + round) % 3 ? "true" : "false") + '}';
        list(body + ']');
        event(R"({"event":"FileEntryChanged","spaceId":7,"path":")" + m_Root + R"(/d","name":"f1","synced":)"
              + (round % 2 ? "true" : "false") + R"(,"fileId":2})");
        // In rounds 0, 50, 100 and 150 the cache also goes offline and gets its Space back while
        // the questions go on.
        if (round % 50 == 0) {
            m_Cache.setOffline();
            m_Cache.applySpaceList({{7, m_Root}});
        }
    }
    // Must come before the joins, as the threads loop until they see it.
    done.store(true);
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(invalid.load(), 0);
    // Leaves out the other 49 files and turns f1 from not synced to synced, so the counters must
    // have let go of the removed files as well as of f1 to reach 0.
    list(R"([{"name":"f1","fileId":2,"synced":false}])");
    list(R"([{"name":"f1","fileId":2,"synced":true}])");
    EXPECT_EQ(m_Cache.getFileOverlay(m_Root + "/d/f1", false), eOverlaySynced);
    // The counters kept in step without a recount.
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root + "/d"), 0);
    EXPECT_EQ(m_Cache.notSyncedOf(m_Root), 0);
}
