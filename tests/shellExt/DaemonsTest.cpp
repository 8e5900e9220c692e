// The daemons against a program played on a real socket: loading the Space
// list after a wake-up, folder requests newest first, events applied as
// they arrive, the program's end and return seen through its process, and
// a release that ends every thread, also blocked ones.
#include <csignal>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CSThread.h"
#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "CShellExtWakeUp.h"
#include "KXFetcher.h"
#include "KXObserver.h"
#include "QmTestUtil.h"
#include "ShellExtConnection.h"
#include "ShellExtProcess.h"
#include "ShellExtRawProgram.h"
#include "ShellExtTestSupport.h"

namespace shellextdaemonstest {

using CRequest = CShellExtRawProgram::CRequest;

// A child process standing for the program's process: it lives until
// killed.
class CProgramProcess
{
public:
    CProgramProcess()
    {
        m_Pid = ::fork();
        if (m_Pid == 0) {
            for (;;)
                ::pause();
        }
    }
    ~CProgramProcess() { kill(); }
    CProgramProcess(const CProgramProcess&) = delete;
    CProgramProcess& operator=(const CProgramProcess&) = delete;

    int pid() const { return m_Pid; }
    void kill()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = 0;
    }

private:
    pid_t m_Pid = 0;
};

class ShellExtDaemonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_EQ(::chmod(m_Dir.path().toLocal8Bit().constData(), 0700), 0);
        m_Env.set("XDG_RUNTIME_DIR", m_Dir.path().toStdString());
        m_Root = m_Dir.path().toStdString() + "/Space one";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_Root + "/sub")));
        CShellExtLog::setPathForTests(m_Dir.path().toStdString() + "/extension.log");
        ASSERT_EQ(CSStartup(), nullptr);
        m_Pid.store(::getpid());
    }
    void TearDown() override
    {
        m_Process.reset();
        ShellExtProcess::setNotifier(nullptr);
        m_Program.reset();
        CSShutdown();
        CShellExtLog::setPathForTests(std::string());
    }

    // The program's answers: a Space list of one Space, listings from the
    // table of the test.
    std::string answer(const CRequest& request)
    {
        if (request.target == "/api/getServerInfo")
            return CShellExtRawProgram::ok("{\"pid\":" + std::to_string(m_Pid.load()) + "}");
        if (request.target == "/api/getSpaceList" && m_SpacesLoading.load() == eRefused)
            return CShellExtRawProgram::status(401, "Unauthorized", "{\"error\":50}");
        if (request.target == "/api/getSpaceList" && m_SpacesLoading.load() == eEmpty)
            return CShellExtRawProgram::ok("[]");
        if (request.target == "/api/getSpaceList")
            return CShellExtRawProgram::ok("[{\"id\":7,\"spaceRoot\":\"" + m_Root + "\"}]");
        if (request.target.rfind("/api/getFolderContentState?", 0) == 0) {
            std::lock_guard<std::mutex> guard(m_Mutex);
            return m_Listing.empty() ? std::string() : CShellExtRawProgram::ok(m_Listing);
        }
        if (request.target == "/sse?events=overlay")
            return CShellExtRawProgram::streamHead();
        return CShellExtRawProgram::status(404, "Not Found");
    }
    void setListing(const std::string& listing)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Listing = listing;
    }
    void startProgram()
    {
        m_Program = std::make_unique<CShellExtRawProgram>(CShellExtFiles::pipePath(),
                                                          [this](const CRequest& request) { return answer(request); });
        ASSERT_TRUE(m_Program->isListening());
    }
    void startExtension()
    {
        m_Process = std::make_unique<ShellExtProcess>(CShellExtFiles::pipePath());
        ShellExtProcess::setNotifier(&m_Hooks);
        m_Process->start();
    }
    // What the program does once it listens.
    static void setWakeUpFlag() { std::ofstream(CShellExtFiles::wakeUpFlagPath(), std::ios::trunc) << ""; }
    static void writePidFile(int pid) { std::ofstream(CShellExtFiles::pidFilePath(), std::ios::trunc) << pid; }
    int overlay(const std::string& relative, bool isDir = false)
    {
        return m_Process->cache().getFileOverlay(m_Root + relative, isDir);
    }
    bool noticed(const std::string& path)
    {
        for (const std::string& notice : m_Hooks.takeNotices())
            m_Notices.push_back(notice);
        return contains(m_Notices, path);
    }

    QTemporaryDir m_Dir {QStringLiteral("/tmp/qm-shx-XXXXXX")};
    CShellExtEnv m_Env;
    std::string m_Root;
    std::atomic<int> m_Pid {0};
    // The program listens, but its login's Spaces are not loaded yet: it
    // refuses the Space list, or answers an empty one.
    enum ELoading { eLoaded, eRefused, eEmpty };
    std::atomic<int> m_SpacesLoading {eLoaded};
    std::mutex m_Mutex;
    std::string m_Listing;
    CRecordingHooks m_Hooks;
    std::vector<std::string> m_Notices;
    std::unique_ptr<CShellExtRawProgram> m_Program;
    std::unique_ptr<ShellExtProcess> m_Process;
};

TEST_F(ShellExtDaemonsTest, StartedBeforeTheProgramItAnswersFourThenLoadsOnTheProgramsWakeUp)
{
    startExtension();
    EXPECT_EQ(overlay("/a.txt"), 4);
    setListing(R"([{"name":"a.txt","fileId":11,"synced":true},{"name":"sub","fileId":12,"isDir":true,"synced":true}])");
    startProgram();
    setWakeUpFlag();
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online(); }));
    EXPECT_EQ(m_Process->cache().mainPid(), ::getpid());

    // A first question is pending and queues its folder; the listing answers.
    EXPECT_EQ(overlay("/a.txt"), 0);
    ASSERT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 2; }));
    EXPECT_TRUE(qmWaitFor([&] { return noticed(m_Root + "/a.txt"); }));
    EXPECT_EQ(m_Program->count("/api/getFolderContentState?spaceId=7&filePath=/&trashed=no"), 1);
    // The flag's writing may reach the watch as more than one change; each
    // asks the Space list again, which changes no answer.
    EXPECT_GE(m_Program->count("/api/getSpaceList"), 1);
    // The request leaves the queue once its listing was applied.
    EXPECT_TRUE(qmWaitFor([&] { return m_Process->fetcher()->queuedRequests().empty(); }));
}

TEST_F(ShellExtDaemonsTest, EventsSplitOrMergedInTheStreamChangeTheAnswersAndTellTheFileAndItsFolders)
{
    setListing(R"([{"name":"a.txt","fileId":11,"synced":true},{"name":"b.txt","fileId":13,"synced":true}])");
    startProgram();
    startExtension();
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online() && m_Program->streams() == 1; }));
    overlay("/a.txt");
    overlay("/b.txt");
    ASSERT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 2 && overlay("/b.txt") == 2; }));

    const std::string changed = "data: {\"event\":\"FileEntryChanged\",\"spaceId\":7,\"path\":\"" + m_Root
        + "\",\"name\":\"a.txt\",\"fileId\":11,\"synced\":false}\n\n";
    // One event in two writes, cut inside its data line.
    m_Program->push(changed.substr(0, 20));
    m_Program->push(changed.substr(20));
    ASSERT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 1; }));
    EXPECT_EQ(overlay("", true), 1);
    EXPECT_TRUE(qmWaitFor([&] { return noticed(m_Root + "/a.txt") && noticed(m_Root); }));

    // Two events in one write, a wrongly typed one between them skipped.
    const std::string conflict = "data: {\"event\":\"FileEntryChanged\",\"spaceId\":7,\"path\":\"" + m_Root
        + "\",\"name\":\"b.txt\",\"fileId\":13,\"synced\":true,\"hasConflict\":true}\n\n";
    const std::string wrong = "data: {\"event\":\"FileEntryChanged\",\"spaceId\":\"7\"}\n\n";
    m_Program->push(wrong + conflict + changed.substr(0, changed.find("false")) + "true}\n\n");
    ASSERT_TRUE(qmWaitFor([&] { return overlay("/b.txt") == 3 && overlay("/a.txt") == 2; }));
    EXPECT_EQ(m_Program->streams(), 1);
}

TEST_F(ShellExtDaemonsTest, TheProgramsEndTakesTheCacheOfflineRemovesItsPidFileAndARestartRestoresTheAnswers)
{
    auto program = std::make_unique<CProgramProcess>();
    ASSERT_GT(program->pid(), 0);
    m_Pid.store(program->pid());
    writePidFile(program->pid());
    setListing(R"([{"name":"a.txt","fileId":11,"synced":true}])");
    startProgram();
    startExtension();
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online(); }));
    overlay("/a.txt");
    ASSERT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 2; }));
    m_Hooks.takeNotices();

    m_Program->closeAll();
    program->kill();
    ASSERT_TRUE(qmWaitFor([&] { return !m_Process->cache().online(); }));
    EXPECT_EQ(overlay("/a.txt"), 4);
    EXPECT_EQ(CShellExtFiles::readPid(), 0);
    EXPECT_TRUE(qmWaitFor([&] { return noticed(m_Root) && noticed(m_Root + "/sub"); }));

    // A new program writes its pid file and answers again.
    auto restarted = std::make_unique<CProgramProcess>();
    m_Pid.store(restarted->pid());
    writePidFile(restarted->pid());
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online(); }));
    EXPECT_EQ(m_Process->cache().mainPid(), restarted->pid());
    overlay("/a.txt");
    EXPECT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 2; }));
}

TEST_F(ShellExtDaemonsTest, AProgramStartedAgainIsAskedForItsSpacesAgainWhenItSetsItsFlagOnceTheyAreLoaded)
{
    for (const ELoading loading : {eRefused, eEmpty}) {
        SCOPED_TRACE(loading == eRefused ? "Space list refused" : "Space list empty");
        m_SpacesLoading.store(eLoaded);
        auto program = std::make_unique<CProgramProcess>();
        m_Pid.store(program->pid());
        writePidFile(program->pid());
        startProgram();
        startExtension();
        ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online() && m_Process->cache().spaceCount() == 1; }));
        m_Program->closeAll();
        program->kill();
        ASSERT_TRUE(qmWaitFor([&] { return !m_Process->cache().online(); }));

        // The new program listens and wakes the extension before its
        // login's Spaces are loaded; the fetcher waits again after the list.
        m_SpacesLoading.store(loading);
        const int askedBefore = m_Program->count("/api/getSpaceList");
        auto restarted = std::make_unique<CProgramProcess>();
        m_Pid.store(restarted->pid());
        writePidFile(restarted->pid());
        setWakeUpFlag();
        ASSERT_TRUE(qmWaitFor([&] {
            return m_Program->count("/api/getSpaceList") > askedBefore && m_Process->fetcher()->waiting();
        }));
        if (loading == eRefused)
            EXPECT_FALSE(m_Process->cache().online());
        else
            EXPECT_EQ(m_Process->cache().spaceCount(), 0u);

        // Loaded: the flag set again brings the Space back at once (long
        // before the fetcher's own wait ends), its folders told.
        m_Hooks.takeNotices();
        m_Notices.clear();
        m_SpacesLoading.store(eLoaded);
        setWakeUpFlag();
        ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online() && m_Process->cache().spaceCount() == 1; }));
        EXPECT_TRUE(qmWaitFor([&] { return noticed(m_Root) && noticed(m_Root + "/sub"); }));
        EXPECT_TRUE(qmWaitFor([&] { return m_Process->cache().mainPid() == restarted->pid(); }));
        m_Process.reset();
        m_Program.reset();
    }
}

TEST_F(ShellExtDaemonsTest, ReleasingStopsEveryDaemonAlsoWhileBlockedOnTheProgram)
{
    startProgram();
    startExtension();
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online() && m_Program->streams() == 1; }));
    // The listing never comes: the fetcher waits on its request.
    overlay("/a.txt");
    ASSERT_TRUE(qmWaitFor([&] { return m_Program->count("/api/getFolderContentState") == 1; }));
    m_Process.reset();
    EXPECT_TRUE(qmWaitFor([&] { return m_Program->streams() == 0; }));
}

TEST_F(ShellExtDaemonsTest, AFolderRequestTimesOutStaysQueuedAndIsAskedAgain)
{
    startProgram();
    startExtension();
    ASSERT_TRUE(qmWaitFor([&] { return m_Process->cache().online(); }));
    overlay("/a.txt");
    ASSERT_TRUE(qmWaitFor([&] { return m_Program->count("/api/getFolderContentState") == 1; }));
    // After the time-out the request is still there; the next question
    // wakes the fetcher, which asks again on a new connection.
    ASSERT_TRUE(qmWaitFor([&] { return !m_Process->fetcher()->connected(); }));
    EXPECT_EQ(m_Process->fetcher()->queuedRequests(), std::vector<std::string> {m_Root + "/"});
    setListing(R"([{"name":"a.txt","fileId":11,"synced":false}])");
    overlay("/a.txt");
    EXPECT_TRUE(qmWaitFor([&] { return overlay("/a.txt") == 1; }));
    EXPECT_EQ(m_Program->count("/api/getFolderContentState"), 2);
}

// The fetcher's queue alone (its thread never started).
class ShellExtQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        CShellExtLog::setPathForTests(m_Dir.path().toStdString() + "/extension.log");
        ASSERT_EQ(CSStartup(), nullptr);
        m_Fetcher = new KXFetcher(m_Cache, m_WakeUp, "/nonexistent/socket");
    }
    void TearDown() override
    {
        if (m_Fetcher)
            m_Fetcher->release();
        CSShutdown();
        CShellExtLog::setPathForTests(std::string());
    }

    static int64_t clock() { return s_Now.load(); }

    static inline std::atomic<int64_t> s_Now {1'000'000};
    QTemporaryDir m_Dir {QStringLiteral("/tmp/qm-shq-XXXXXX")};
    CRecordingHooks m_Hooks;
    ShellExtCache m_Cache {&m_Hooks, &m_Hooks};
    CShellExtWakeUp m_WakeUp {std::string()};
    KXFetcher* m_Fetcher = nullptr;
};

TEST_F(ShellExtQueueTest, RequestsAreServedNewestFirstCollapseAndAgeOutOnlyAboveTheBound)
{
    m_Cache.setClockForTests(&clock);
    for (const char* path : {"/s/a/", "/s/b/", "/s/a/", "/s/A/", "/s/A/"})
        m_Fetcher->setRequest(path);
    // Names are exact bytes: "/s/A/" is a folder of its own.
    EXPECT_EQ(m_Fetcher->queuedRequests(), (std::vector<std::string> {"/s/A/", "/s/a/", "/s/b/"}));
    EXPECT_TRUE(m_WakeUp.wait(0));

    for (int index = 3; index < 1001; ++index)
        m_Fetcher->setRequest("/s/" + std::to_string(index) + "/");
    EXPECT_EQ(m_Fetcher->queuedRequests().size(), 1001u);
    // Older than half an hour: the oldest above the bound go at the next one.
    s_Now += KXFetcher::kRequestAgeSeconds + 1;
    m_Fetcher->setRequest("/s/new/");
    const std::vector<std::string> queued = m_Fetcher->queuedRequests();
    EXPECT_EQ(queued.size(), 1000u);
    EXPECT_EQ(queued.front(), "/s/new/");
    EXPECT_EQ(queued.back(), "/s/A/");
}

TEST(ShellExtConnectionTest, PathsAreSentWithEveryOtherByteEncoded)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/a b/", "/a%20b/"},
        {"/\xC3\xA4", "/%C3%A4"},
        {"\\%+#?&=", "%5C%25%2B%23%3F%26%3D"},
        {"AZaz09!'()*-./_~", "AZaz09!'()*-./_~"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(ShellExtConnection::urlEncode(text), encoded) << text;
}

} // namespace shellextdaemonstest
