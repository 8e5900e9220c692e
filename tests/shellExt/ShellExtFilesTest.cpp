/*
 * Checks the files through which the program and the shell extension meet: socket path, pid file,
 * wake-up flag and the extension's log. Wherever both sides have code for the same thing, the test
 * lets CShellExtensionFiles write or build it and CShellExtFiles read or build it, so a difference
 * between the two shows up. The paths are worked out from environment variables, which the fixture
 * points to a temporary folder before any of them is asked for.
 */
#include <fstream>
#include <regex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "CShellExtWakeUp.h"
#include "system/CShellExtensionFiles.h"
#include "ShellExtTestSupport.h"

class ShellExtFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Env.set("XDG_RUNTIME_DIR", m_Dir.path().toStdString());
    }
    // Writes the raw text past the program's own writer, which makes malformed contents possible.
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before it is read.
    void writePid(const std::string& text)
    {
        std::ofstream(CShellExtFiles::pidFilePath(), std::ios::trunc) << text;
    }

    QTemporaryDir m_Dir;
    CShellExtEnv m_Env;
};

namespace {
// An empty optional stands for a variable that is not set, which is a different case from one set
// to an empty text.
struct CUserCase
{
    std::optional<std::string> user;
    std::optional<std::string> userName;
    const char* pipeName;
};
} // namespace

// The program and the extension must find each other for every user name.
TEST_F(ShellExtFilesTest, BothSidesBuildTheSameNamesForEveryUser)
{
    // USER goes before USERNAME, and an empty value counts like a missing one. Bytes outside
    // ASCII, the slash, the bar, the closing brace and the tab become their hex digits without
    // padding: the two bytes C3 B6 give C3B6, a slash gives 2F and a tab just 9. The opening brace
    // stays as it is.
    const CUserCase cases[] = {
        {std::string("anna"), std::nullopt, "quillmere-anna-shell-extension"},
        {std::nullopt, std::string("J\xC3\xB6rg"), "quillmere-JC3B6rg-shell-extension"},
        {std::string("J\xC3\xB6rg"), std::string("other"), "quillmere-JC3B6rg-shell-extension"},
        {std::string("a/b|c{d}"), std::nullopt, "quillmere-a2Fb7Cc{d7D-shell-extension"},
        {std::string("tab\there"), std::nullopt, "quillmere-tab9here-shell-extension"},
        {std::nullopt, std::nullopt, "quillmere-anonymous-shell-extension"},
        {std::string(""), std::string(""), "quillmere-anonymous-shell-extension"},
    };
    for (const CUserCase& userCase : cases) {
        SCOPED_TRACE(userCase.pipeName);
        m_Env.set("USER", userCase.user);
        m_Env.set("USERNAME", userCase.userName);
        // The fixed text pins the name itself; the comparisons below would also hold if both sides
        // changed in the same way.
        EXPECT_EQ(CShellExtFiles::pipeName(), userCase.pipeName);
        EXPECT_EQ(CShellExtFiles::pipeName(), CShellExtensionFiles::pipeName().toStdString());
        EXPECT_EQ(CShellExtFiles::pipePath(), CShellExtensionFiles::pipePath().toStdString());
        EXPECT_EQ(CShellExtFiles::overlayFolder(), CShellExtensionFiles::overlayFolder().toStdString());
        EXPECT_EQ(CShellExtFiles::pidFilePath(), CShellExtensionFiles::pidFilePath().toStdString());
        EXPECT_EQ(CShellExtFiles::wakeUpFlagPath(), CShellExtensionFiles::wakeUpFlagPath().toStdString());
    }
}

TEST_F(ShellExtFilesTest, ASocketPathTooLongForAnAddressIsRefused)
{
    const QString deep = m_Dir.filePath(QString(60, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(deep));
    m_Env.set("XDG_RUNTIME_DIR", deep.toStdString());
    m_Env.set("USER", std::string("someone"));
    // The program's listen fails on such a path and says why; the extension
    // does not try it.
    EXPECT_GE(size_t(QFile::encodeName(CShellExtensionFiles::pipePath()).size()), sizeof(sockaddr_un::sun_path));
    EXPECT_EQ(CShellExtFiles::pipePath(), "");
}

TEST_F(ShellExtFilesTest, ThePidFileIsReadStrictly)
{
    ASSERT_TRUE(CShellExtensionFiles::writePidFile(4711));
    EXPECT_EQ(CShellExtFiles::readPid(), 4711);
    // The result 0 means that there is no usable pid. 2147483647 is the largest value of an int
    // and is accepted; one more gives 0 and must not wrap to a negative number. Spaces, signs and
    // even a trailing line break make the whole text invalid.
    const std::pair<const char*, int> cases[] = {
        {"2147483647", 2147483647}, {"1", 1}, {"0", 0}, {"2147483648", 0}, {"", 0}, {"12a", 0},
        {" 12", 0}, {"12\n", 0}, {"-5", 0}, {"99999999999999999999999999999999999999", 0},
    };
    for (const auto& pidCase : cases) {
        SCOPED_TRACE(pidCase.first);
        writePid(pidCase.first);
        EXPECT_EQ(CShellExtFiles::readPid(), pidCase.second);
    }
    // A link or a folder in its place is not read.
    const std::string path = CShellExtFiles::pidFilePath();
    const std::string target = m_Dir.filePath(QStringLiteral("elsewhere")).toStdString();
    // The target holds a valid pid, so a 0 below can only come from refusing the link, not from
    // its contents.
    std::ofstream(target) << "4711";
    // The link and later the folder can only be made once the path is free, hence the removal
    // before each step.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(CShellExtFiles::readPid(), 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(CShellExtFiles::readPid(), 0);
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    EXPECT_EQ(CShellExtFiles::readPid(), 0);
}

TEST_F(ShellExtFilesTest, ThePidFileIsRemovedOnlyWhileItNamesTheEndedProcess)
{
    ASSERT_TRUE(CShellExtensionFiles::writePidFile(4711));
    // Another pid than the one in the file leaves the file alone, so the end of one process does
    // not remove the entry of a different one.
    CShellExtFiles::removePidFile(4712);
    EXPECT_EQ(CShellExtFiles::readPid(), 4711);
    CShellExtFiles::removePidFile(4711);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(CShellExtFiles::pidFilePath())));
}

TEST_F(ShellExtFilesTest, TheProgramsWakeUpFlagIsResetByTheExtension)
{
    ASSERT_TRUE(CShellExtensionFiles::setWakeUpFlag());
    const QString flag = QString::fromStdString(CShellExtFiles::wakeUpFlagPath());
    EXPECT_TRUE(QFile::exists(flag));
    CShellExtFiles::resetWakeUpFlag();
    EXPECT_FALSE(QFile::exists(flag));
    // Resetting a flag that is not there must simply do nothing.
    CShellExtFiles::resetWakeUpFlag();
}

namespace {
int64_t s_Now = 0;
int64_t testClock()
{
    return s_Now;
}

// Reads the file anew on each call and drops the line breaks. A file that cannot be opened gives
// an empty list.
std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST_F(ShellExtFilesTest, LogLinesCarryTheirPrefix)
{
    struct tm local {};
    // A struct tm counts years from 1900 and months from 0, so this is 2 January 2005. The prefix
    // shows the year without its century and without padding, as 5, while the other numbers have
    // two digits.
    local.tm_year = 105;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    // Lets mktime find out about daylight saving time itself, so that the time reads 03:04:05
    // again in whatever time zone the test runs.
    local.tm_isdst = -1;
    const int64_t time = int64_t(mktime(&local));
    EXPECT_EQ(CShellExtLog::prefix(4711, time, CShellExtLog::eInfo), "4711(5-01-02 03:04:05 INFO):");
    EXPECT_EQ(CShellExtLog::prefix(1, time, CShellExtLog::eError), "1(5-01-02 03:04:05 ERROR):");
}

TEST_F(ShellExtFilesTest, AMinuteHoldsAHundredLinesThenTheOverflowNotice)
{
    const std::string path = m_Dir.filePath(QStringLiteral("extension.log")).toStdString();
    CShellExtLog::setPathForTests(path);
    s_Now = 1'000'000;
    CShellExtLog::setClockForTests(&testClock);
    // The clock stands still, so all 150 messages fall into one minute. Messages 0 to 99 are
    // written, the notice takes four more lines, 104 in all, and the other 50 messages leave
    // nothing.
    for (int index = 0; index < 150; ++index)
        CShellExtLog::message(CShellExtLog::eInfo, "message %d", index);
    std::vector<std::string> lines = linesOf(path);
    ASSERT_EQ(lines.size(), 104u);
    EXPECT_NE(lines[99].find("message 99"), std::string::npos);
    EXPECT_EQ(lines[100], "Log overflow: detected excesive logging, messages being ignored.");
    EXPECT_EQ(lines[103], "..");
    s_Now += 61;
    CShellExtLog::message(CShellExtLog::eError, "after the minute");
    lines = linesOf(path);
    ASSERT_EQ(lines.size(), 105u);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(\d+\(\d+-\d\d-\d\d \d\d:\d\d:\d\d ERROR\):after the minute)")));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Clock and path are set through static calls and would outlast this test, while the path
    // points into a folder that is removed with the fixture.
    CShellExtLog::setClockForTests(nullptr);
    CShellExtLog::setPathForTests(std::string());
}

TEST_F(ShellExtFilesTest, TheFetcherIsWokenByTheProgramsFlagOrInsideTheProcessOnly)
{
    CShellExtWakeUp wakeUp;
    ASSERT_TRUE(wakeUp.watchesFlag());
    EXPECT_FALSE(wakeUp.wait(50));
    // Another file of the folder does not wake it.
    std::ofstream(CShellExtFiles::overlayFolder() + "/unrelated") << "x";
    EXPECT_FALSE(wakeUp.wait(50));
    ASSERT_TRUE(CShellExtensionFiles::setWakeUpFlag());
    EXPECT_TRUE(wakeUp.wait(60'000));
    // One flag gives one wake-up: the wait before has used it up.
    EXPECT_FALSE(wakeUp.wait(0));
    // Set again while it exists (the program logged in meanwhile).
    ASSERT_TRUE(CShellExtensionFiles::setWakeUpFlag());
    EXPECT_TRUE(wakeUp.wait(60'000));
    EXPECT_TRUE(wakeUp.set());
    EXPECT_TRUE(wakeUp.wait(60'000));
    // A wake-up dropped by reset is not seen.
    EXPECT_TRUE(wakeUp.set());
    wakeUp.reset();
    EXPECT_FALSE(wakeUp.wait(0));
    // From another thread, while waiting.
    std::thread waker([&wakeUp] { wakeUp.set(); });
    EXPECT_TRUE(wakeUp.wait(60'000));
    waker.join();
}
