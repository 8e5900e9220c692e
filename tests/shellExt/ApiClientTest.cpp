// The handlers' API client against a program played on a real socket: menu
// items and actions with their edge cases, the clipboard, a bad status sent
// once more, time-outs halving down to 250 ms and back, and the process's
// cache released with its last client.
#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "KXFetcher.h"
#include "QmTestUtil.h"
#include "ShellExtAPI.h"
#include "ShellExtProcess.h"
#include "ShellExtRawProgram.h"
#include "ShellExtTestSupport.h"

namespace shellextapitest {

using CRequest = CShellExtRawProgram::CRequest;

// Keeps copied texts in order for later comparison. The lock covers both methods because clients
// may call copyText from several threads, and texts() returns a copy so that the caller can read
// it without the lock.
class CRecordingClipboard : public IShellExtClipboard
{
public:
    void copyText(const std::string& text) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Texts.push_back(text);
    }
    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Texts;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Texts;
};

class ShellExtApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        // The XDG rules want a runtime directory that only its owner can use, which is mode 0700.
        ASSERT_EQ(::chmod(m_Dir.path().toLocal8Bit().constData(), 0700), 0);
        // Set before pipePath() is asked for below, so a path built from the runtime directory
        // lies in this test's own one.
        m_Env.set("XDG_RUNTIME_DIR", m_Dir.path().toStdString());
        CShellExtLog::setPathForTests(m_Dir.path().toStdString() + "/extension.log");
        // The callback holds this fixture's pointer, so the program must not outlive the fixture's
        // members.
        m_Program = std::make_unique<CShellExtRawProgram>(CShellExtFiles::pipePath(),
                                                          [this](const CRequest& request) { return answer(request); });
        ASSERT_TRUE(m_Program->isListening());
    }
    void TearDown() override
    {
        // Stopped first, since its callback uses the mutex and the replies. In a test that already
        // reset it, this does nothing.
        m_Program.reset();
        CShellExtLog::setPathForTests(std::string());
    }

    // Plays the program's side. The fixed targets are answered the same way each time, while the
    // menu and action replies are whatever reply() stored last; the lock lets a test swap them
    // while the program is running. Other targets get 404.
    std::string answer(const CRequest& request)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // The program is played inside the test process, so the test's own process ID is the true
        // one.
        if (request.target == "/api/getServerInfo")
            return CShellExtRawProgram::ok("{\"pid\":" + std::to_string(::getpid()) + "}");
        if (request.target == "/api/getSpaceList")
            return CShellExtRawProgram::ok("[]");
        if (request.target == "/sse?events=overlay")
            return CShellExtRawProgram::streamHead();
        // rfind with start 0 can match only at the beginning, so this is a prefix test that
        // accepts any path and selected value.
        if (request.target.rfind("/api/contextMenuItems?", 0) == 0)
            return m_Items;
        if (request.method == "POST" && request.target == "/api/contextMenuAction")
            return m_Action;
        return CShellExtRawProgram::status(404, "Not Found");
    }
    // Sets both replies at once: leaving out the action clears the one stored before. An empty
    // string makes the program send nothing, which the time-out test uses.
    void reply(std::string items, std::string action = std::string())
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Items = std::move(items);
        m_Action = std::move(action);
    }
    // The client gets a pointer to the fixture's clipboard, so it has to be released before the
    // fixture; the tests keep it in a local variable. EXPECT is used because the ASSERT macros
    // work only in functions that return void.
    std::unique_ptr<ShellExtAPI> makeApi()
    {
        auto api = std::make_unique<ShellExtAPI>();
        api->init(CShellExtFiles::pipePath(), &m_Clipboard);
        EXPECT_EQ(api->error(), "");
        return api;
    }
    // Keeps the order of the recorded requests, so back() gives the latest match.
    std::vector<CRequest> requestsTo(const std::string& prefix) const
    {
        std::vector<CRequest> found;
        for (const CRequest& request : m_Program->requests())
            if (request.target.rfind(prefix, 0) == 0)
                found.push_back(request);
        return found;
    }

    // Kept short because the path of a local socket has room for only about 108 bytes on Linux.
    QTemporaryDir m_Dir {QStringLiteral("/tmp/qm-shx-XXXXXX")};
    CShellExtEnv m_Env;
    std::mutex m_Mutex;
    std::string m_Items;
    std::string m_Action;
    CRecordingClipboard m_Clipboard;
    std::unique_ptr<CShellExtRawProgram> m_Program;
};

TEST_F(ShellExtApiTest, MenuItemsAreReadAsTextAndAnEmptyMenuHasNoItems)
{
    auto api = makeApi();
    reply(CShellExtRawProgram::ok("[]"));
    EXPECT_TRUE(api->setMenuItems("/s/a", true));
    EXPECT_EQ(api->menuItemCount(), 0);

    // Five elements give three items: the one whose id is an array and the bare number 3 are
    // dropped. Flag, with true as its id, is accepted and moves up to index 2.
    reply(CShellExtRawProgram::ok(
        R"([{"id":7,"text":"Copy URL"},{"id":"8","text":"Info","submenu":"More"},{"id":[1],"text":"bad"},3,
            {"id":true,"text":"Flag"}])"));
    EXPECT_TRUE(api->setMenuItems("/s/a", false));
    ASSERT_EQ(api->menuItemCount(), 3);
    EXPECT_EQ(api->getMenuItemTitle(0), "Copy URL");
    EXPECT_EQ(api->getMenuItemSubmenu(0), "");
    EXPECT_EQ(api->getMenuItemSubmenu(1), "More");
    EXPECT_EQ(api->getMenuItemTitle(2), "Flag");
    // An index past the end gives an empty title instead of an error.
    EXPECT_EQ(api->getMenuItemTitle(3), "");
    // The items 0, 1 and 2 get the tags 1, 2 and 3, so tag 2 leads back to index 1. The unknown
    // tag 9 gives 3, the item count, which is not a valid index.
    for (int index = 0; index < 3; ++index)
        api->setMenuItemTag(index, index + 1);
    EXPECT_EQ(api->menuItemTagToId(2), 1);
    EXPECT_EQ(api->menuItemTagToId(9), 3);
    EXPECT_EQ(requestsTo("/api/contextMenuItems").back().target, "/api/contextMenuItems?path=/s/a&selected=no");

    // A document of another shape keeps the menu read before; a single
    // value is a menu without items.
    for (const std::pair<const char*, bool>& body :
         {std::pair<const char*, bool>("{\"id\":1}", false), {"[{\"id\":", false}, {"null", true}, {"5", true}}) {
        SCOPED_TRACE(body.first);
        // Each round starts from a menu of two items, so a count of 2 at the end means kept and 0
        // means replaced.
        reply(CShellExtRawProgram::ok(R"([{"id":1},{"id":2}])"));
        ASSERT_TRUE(api->setMenuItems("/s/a", true));
        reply(CShellExtRawProgram::ok(body.first));
        EXPECT_EQ(api->setMenuItems("/s/a", true), body.second);
        EXPECT_EQ(api->menuItemCount(), body.second ? 0 : 2);
    }
}

TEST_F(ShellExtApiTest, ActionsSendTheItemsIdAndPathAndCopyAPublishedFilesUrl)
{
    auto api = makeApi();
    // A space, a two-byte UTF-8 letter and five signs that have a meaning in a URL or an escape.
    // Each byte of them has to arrive as %XX, for example + as %2B, while the slashes stay.
    const std::string folder = "/s/x \xC3\xA4\\%+#?";
    // The second id is text that looks like a further path parameter.
    reply(CShellExtRawProgram::ok(R"([{"id":7,"text":"Copy URL"},{"id":"1&path=/etc","text":"Odd"}])"));
    ASSERT_TRUE(api->setMenuItems(folder, true));
    EXPECT_EQ(requestsTo("/api/contextMenuItems").back().target,
              "/api/contextMenuItems?path=/s/x%20%C3%A4%5C%25%2B%23%3F&selected=yes");

    struct CCase
    {
        int index;
        std::string reply;
        bool result;
        std::string error;
    };
    // A result of 1 counts as true, and an unknown or absent action still succeeds. copyUrl needs
    // publicUrl to be text, so a missing one and the number 5 fail although the result is true. A
    // refusal passes the program's own text on as the error.
    const CCase cases[] = {
        {0, CShellExtRawProgram::ok(R"({"result":true,"action":"copyUrl","publicUrl":"https://h/p?a=1"})"), true, ""},
        {0, CShellExtRawProgram::ok(R"({"result":1,"action":"copyUrl","publicUrl":"https://h/q"})"), true, ""},
        {0, CShellExtRawProgram::ok(R"({"result":true,"action":"copyUrl"})"), false, "Bad reply structure."},
        {0, CShellExtRawProgram::ok(R"({"result":true,"action":"copyUrl","publicUrl":5})"), false,
         "Bad reply structure."},
        {0, CShellExtRawProgram::ok(R"({"result":true,"action":"other"})"), true, ""},
        {0, CShellExtRawProgram::ok(R"({"result":true})"), true, ""},
        {0, CShellExtRawProgram::ok(R"({"result":false,"text":"Not allowed"})"), false, "Not allowed"},
        {0, CShellExtRawProgram::ok(""), false, "Bad reply structure."},
        {0, CShellExtRawProgram::ok("[1]"), false, "Bad reply structure."},
        {1, CShellExtRawProgram::ok(R"({"result":true})"), true, ""},
        {2, "", false, "performMenuItemAction() index out of range."},
        {-1, "", false, "performMenuItemAction() index out of range."},
    };
    for (const CCase& action : cases) {
        SCOPED_TRACE(action.reply);
        // The menu is not read again in this loop, so the empty list is never fetched and the two
        // items from above stay valid.
        reply(CShellExtRawProgram::ok("[]"), action.reply);
        EXPECT_EQ(api->performMenuItemAction(action.index), action.result);
        EXPECT_EQ(api->error(), action.error);
    }
    // Only the first two cases copy; the failed copyUrl replies must not reach the clipboard.
    EXPECT_EQ(m_Clipboard.texts(), (std::vector<std::string> {"https://h/p?a=1", "https://h/q"}));
    const std::vector<CRequest> sent = requestsTo("/api/contextMenuAction");
    // Twelve cases but ten requests: the indexes 2 and -1 are turned down before anything is sent.
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent.front().body, "id=7&path=/s/x%20%C3%A4%5C%25%2B%23%3F");
    // An id from the program never adds parameters of its own.
    EXPECT_EQ(sent.back().body, "id=1%26path%3D/etc&path=/s/x%20%C3%A4%5C%25%2B%23%3F");
}

TEST_F(ShellExtApiTest, ABadStatusIsAskedOnceMoreOnTheSameConnection)
{
    auto api = makeApi();
    reply(CShellExtRawProgram::ok(R"([{"id":1,"text":"Info"}])"));
    ASSERT_TRUE(api->setMenuItems("/s/a", true));
    reply(CShellExtRawProgram::status(500, "Internal Server Error", "{\"error\":1}"));
    EXPECT_FALSE(api->setMenuItems("/s/b", true));
    EXPECT_EQ(api->error(), "Internal Server Error");
    EXPECT_EQ(api->menuItemCount(), 1);
    const std::vector<CRequest> sent = requestsTo("/api/contextMenuItems");
    // One request for /s/a and two for /s/b, the call that got status 500. The equal connection
    // numbers show that the client neither reconnected between the calls nor before the second
    // try.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].target, sent[2].target);
    EXPECT_EQ(sent[0].connection, sent[2].connection);
}

TEST_F(ShellExtApiTest, HostileHeadsFailTheCallKeepTheMenuAndTheNextCallConnectsAgain)
{
    auto api = makeApi();
    reply(CShellExtRawProgram::ok(R"([{"id":1,"text":"Info"}])"));
    ASSERT_TRUE(api->setMenuItems("/s/a", true));
    // Each reply has one thing wrong with its head or framing: a length of eleven digits for a
    // body of two bytes, a length with a letter in it, a chunked body, and a header line of 70
    // KiB.
    const std::string hostile[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n[]",
        "HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\n[]",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX: " + std::string(70 * 1024, 'x') + "\r\n\r\n",
    };
    for (const std::string& head : hostile) {
        SCOPED_TRACE(head.substr(0, 60));
        reply(head);
        EXPECT_FALSE(api->setMenuItems("/s/b", true));
        EXPECT_NE(api->error(), "");
        // The one item read before the loop has to survive each failed reply.
        EXPECT_EQ(api->menuItemCount(), 1);
    }
    // A plain reply works straight after the bad ones, so nothing left over from them is read as
    // part of the next answer.
    reply(CShellExtRawProgram::ok("[]"));
    EXPECT_TRUE(api->setMenuItems("/s/a", true));
    EXPECT_EQ(api->menuItemCount(), 0);
}

TEST_F(ShellExtApiTest, EachTimeOutHalvesTheWaitDownTo250MsAndOneAnswerRestoresIt)
{
    auto api = makeApi();
    reply(std::string());
    // The wait in force after each failed call. The third brings it to 250, and the fourth leaves
    // it there instead of going on to 125.
    for (const unsigned expected : {1000u, 500u, 250u, 250u}) {
        EXPECT_FALSE(api->setMenuItems("/s/a", true));
        EXPECT_NE(api->error().find("timeout"), std::string::npos) << api->error();
        EXPECT_EQ(ShellExtAPI::timeoutMs(), expected);
    }
    // A time-out is not asked again: one request each.
    EXPECT_EQ(requestsTo("/api/contextMenuItems").size(), 4u);
    reply(CShellExtRawProgram::ok("[]"));
    EXPECT_TRUE(api->setMenuItems("/s/a", true));
    // The wait is read through the class, not the client, so bringing it back here also matters to
    // tests that run later in the same process.
    EXPECT_EQ(ShellExtAPI::timeoutMs(), ShellExtAPI::kTimeoutMs);
}

TEST_F(ShellExtApiTest, WithoutTheProgramMenusFailAndOverlaysAnswerFour)
{
    // Stopped before the client is made, so the client never had a connection. makeApi() still
    // expects no error from init, which means the missing program shows only in the calls.
    m_Program.reset();
    auto api = makeApi();
    EXPECT_FALSE(api->setMenuItems("/s/a", true));
    EXPECT_NE(api->error(), "");
    EXPECT_EQ(api->getFileOverlay("/s/a", false), 4);
}

TEST_F(ShellExtApiTest, TheLastClientReleasedStopsTheDaemonsAndANewOneStartsThemAgain)
{
    auto first = makeApi();
    auto second = makeApi();
    // Clients in one process share a single process object, and with it the cache and the fetcher.
    EXPECT_EQ(first->process(), second->process());
    // Both have to be reached before the release: without a finished first load, the count of two
    // list requests at the end would not be certain.
    ASSERT_TRUE(qmWaitFor([&] { return m_Program->streams() == 1 && first->process()->cache().spacesLoaded(); }));
    first.reset();
    // One client is left, so the shared fetcher must go on running.
    EXPECT_TRUE(second->process()->fetcher()->isRunning());
    second.reset();
    // The observer was blocked reading its stream.
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->streams() == 0; }));

    auto third = makeApi();
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->streams() == 1; }));
    // One list request for each start: the first from the two clients together, the second from
    // the third client.
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->count("/api/getSpaceList") == 2; }));
}

TEST_F(ShellExtApiTest, FourHostThreadsAskOverlaysAndMenusAtOnce)
{
    // Two items, so that the index round % 2 used by the threads is valid in each round.
    reply(CShellExtRawProgram::ok(R"([{"id":1,"text":"Info"},{"id":2,"text":"More"}])"),
          CShellExtRawProgram::ok(R"({"result":true})"));
    auto shared = makeApi();
    auto other = makeApi();
    // The threads only count failures, and the one check is made on the main thread after they
    // have ended.
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        threads.emplace_back([&, index] {
            // Threads 1 and 3 use one client and threads 0 and 2 the other, so each client is
            // called by two threads at once while both share the process's cache.
            ShellExtAPI& api = index % 2 ? *shared : *other;
            for (int round = 0; round < 25; ++round) {
                // Outside every Space: no state, before or after the list.
                const int code = api.getFileOverlay("/s/" + std::to_string(round), false);
                if (code != 4 && code != 0)
                    ++failures;
                // The program gives the same menu each time, so the count must be 2 whichever
                // thread read it last.
                if (!api.setMenuItems("/s/a", round % 2 == 0) || api.menuItemCount() != 2)
                    ++failures;
                if (!api.performMenuItemAction(round % 2))
                    ++failures;
            }
        });
    }
    // The threads hold references to the clients and the counter, so they have to end before those
    // are read or released.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Four threads times 25 rounds, with one action each: none is lost and none is sent twice.
    EXPECT_EQ(requestsTo("/api/contextMenuAction").size(), 100u);
}

} // namespace shellextapitest
