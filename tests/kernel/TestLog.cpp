/*
 * Starts a real CLog in a temporary folder, writes through the logging macros and reads the files
 * back. LogTest holds the folder and the log: startLog() replaces the log, and lines() restarts it
 * and returns the logged lines without the start and stop markers. On that base the tests cover
 * the line format, the levels, rotation and its failures, per-thread files and permissions. The
 * tests at the end need no log file and check prefix parsing, line text and the fatal exit
 * directly.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CContext.h"
#include "CGlobal.h"
#include "CLog.h"
#include "CLogContext.h"
#include "ILogBackupHook.h"
#include "QmTestUtil.h"

namespace {

// Sends one message through each macro in a fixed order, which the lists of expected tags below
// rely on. LOG_DEBUG shows up as "[Log]".
void logTestEmitAll()
{
    LOG_CRITICAL << "critical";
    LOG_ERROR << "error";
    LOG_WARNING << "warning";
    LOG_INFO << "info";
    LOG_DEBUG << "log";
    LOG_TRACE << "trace";
    // Fails on purpose. The failed assertion is logged and the function returns normally.
    KX_ASSERT(1 == 2);
}

} // namespace

// A log of its own in a temporary folder, active for the test's duration.
class LogTest : public ::testing::Test
{
protected:
    void startLog(int level, int channel = CLog::eFile, bool perThread = false, int fileMode = CLog::eAppend)
    {
        // The new log is constructed before reset() destroys the old one, so on a second call both
        // exist for a moment.
        m_Log.reset(new CLog(QStringLiteral("log.log")));
        m_Log->startWith(CPath(m_Dir.path()), level, channel, fileMode, perThread);
    }
    void TearDown() override { m_Log.reset(); }

    QString logPath(const QString& name = QStringLiteral("log.log")) const { return m_Dir.filePath(name); }
    // Makes the current log file larger than the rotation size.
    bool growPastRotation() const
    {
        QFile f(logPath());
        // The file already holds some text, so a full kRotationSize on top of it takes it past the
        // limit, not just up to it.
        return f.open(QIODevice::Append) && f.write(QByteArray(int(CLog::kRotationSize), 'x')) == CLog::kRotationSize;
    }
    QStringList lines(const QString& name = QStringLiteral("log.log")) const
    {
        // Stopping ends the file with its closing marker, and starting again leaves the log in use
        // for the caller. The markers of both are filtered out below.
        m_Log->stop();
        m_Log->start();
        QStringList result;
        const QString text = QString::fromUtf8(qmReadFile(logPath(name)));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('-')) && !line.startsWith(QLatin1String("Start logging")) &&
                !line.startsWith(QLatin1String("Stop logging")))
                result << line;
        }
        return result;
    }

    QmTestDir m_Dir;
    // Declared after m_Dir and therefore destroyed before it, so the log does not outlive its
    // folder.
    std::unique_ptr<CLog> m_Log;
};

TEST_F(LogTest, LineFormatCarriesTimeTagThreadAndPosition)
{
    startLog(4);
    LOG_WARNING << "hello" << "world";
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 1);
    // The 0 after the tag stands for the main thread. The long name is the class that gtest makes
    // from the fixture and the test name, followed by the line number in brackets.
    const QRegularExpression re(QStringLiteral(
        R"(^\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[Warning\] 0 TestLog\.cpp:LogTest_LineFormatCarriesTimeTagThreadAndPosition_Test::TestBody\(\d+\) hello world$)"));
    EXPECT_TRUE(re.match(all.first()).hasMatch()) << all.first().toStdString();
}

TEST_F(LogTest, LevelsAdmitTheirTags)
{
    struct Row
    {
        int level;
        QStringList expected;
    };
    // Failed assertions appear from level 2 on, together with the errors. Levels 1 and 0 let
    // nothing through.
    const Row rows[] = {
        {4, {"[Critical]", "[Error]", "[Warning]", "[Info]", "[Log]", "[Trace]", "[Assert]"}},
        {3, {"[Critical]", "[Error]", "[Warning]", "[Info]", "[Assert]"}},
        {2, {"[Critical]", "[Error]", "[Assert]"}},
        {1, {}},
        {0, {}},
    };
    for (const Row& row : rows) {
        // The log appends by default, so the lines of the row before would be counted again.
        QFile::remove(logPath());
        startLog(row.level);
        logTestEmitAll();
        QStringList tags;
        // Split at spaces, fields 0 and 1 are the date and the time, and field 2 is the tag.
        for (const QString& line : lines())
            tags << line.section(QLatin1Char(' '), 2, 2);
        EXPECT_EQ(tags, row.expected) << "level " << row.level;
    }
}

TEST_F(LogTest, AssertionKeepsQuotesAndContinues)
{
    startLog(4);
    bool continued = false;
    const char* text = "abc";
    // The text is "abc", so the comparison is false. The expression holds a quote and a backslash,
    // which must reach the log as they stand in the source.
    KX_ASSERT(QString::fromLatin1(text) == "x\"y");
    continued = true;
    EXPECT_TRUE(continued);
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 1);
    // The position in the line is that of the function that prints assertions. The place of the
    // assertion itself is part of the message.
    EXPECT_TRUE(all.first().contains(QStringLiteral(
        "[Assert] 0 CGlobal.cpp:kxPrintAssert(")));
    EXPECT_TRUE(all.first().contains(QStringLiteral(
        R"(ASSERT: "QString::fromLatin1(text) == "x\"y"" in file TestLog.cpp, line )")))
        << all.first().toStdString();
}

TEST_F(LogTest, QtMessagesGetQtTags)
{
    startLog(3);
    // Level 3 drops debug messages from Qt just as it drops those of the log's own macro.
    qDebug() << "dropped";
    qWarning() << "from qt";
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 1);
    // A plain Qt message has no source position here, hence the two spaces between the thread and
    // the text.
    EXPECT_TRUE(all.first().contains(QStringLiteral("[QWarning] 0  from qt"))) << all.first().toStdString();
}

TEST_F(LogTest, PlaceMarkersAreWrittenUnchanged)
{
    startLog(4);
    // Were the message filled in before a later QString::arg() call, that call would replace its
    // %1.
    LOG_INFO << "value %1 and %2";
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all.first().endsWith(QStringLiteral("value %1 and %2")));
}

TEST_F(LogTest, ContextStackEndsTheLine)
{
    startLog(4);
    {
        CContext a("A");
        {
            CContext b("B");
            // An empty context adds no entry, so the line below ends in "A;B" without a further
            // separator.
            CContext empty("");
            LOG_INFO << "inner";
        }
        // The inner contexts have been destroyed by now and only A is left. After the outer block
        // the "Stack:" part is missing altogether.
        LOG_INFO << "outer";
    }
    LOG_INFO << "none";
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].endsWith(QStringLiteral("inner Stack: A;B")));
    EXPECT_TRUE(all[1].endsWith(QStringLiteral("outer Stack: A")));
    EXPECT_TRUE(all[2].endsWith(QStringLiteral("none")));
}

TEST_F(LogTest, ChangingOnlyTheLevelKeepsTheFile)
{
    startLog(4);
    LOG_INFO << "first";
    const QString before = m_Log->currentLogFilePath();
    // Folder, channel and thread mode are the same as before and only the level goes from 4 to 3.
    EXPECT_TRUE(m_Log->reinitializeLogging(CPath(m_Dir.path()), 3, CLog::eFile, false));
    EXPECT_EQ(m_Log->currentLogFilePath(), before);
    LOG_DEBUG << "dropped";
    LOG_INFO << "second";
    // The two lines are "first" and "second": the earlier one is still there, and the debug line
    // fell to the new level.
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(LogTest, ContinueModeStartsATimeStampedFileThenContinuesIt)
{
    // A newer log file of another name lies in the folder. It must not be taken for the one to
    // continue.
    qmWriteFile(m_Dir.filePath(QStringLiteral("shell-ext.log")), "x");
    startLog(4, CLog::eFile, false, CLog::eContinueNewest);
    LOG_INFO << "one";
    const QString first = QFileInfo(m_Log->currentLogFilePath()).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{8}_\d{6}_log\.log$)")).match(first).hasMatch())
        << first.toStdString();
    m_Log->stop();
    startLog(4, CLog::eFile, false, CLog::eContinueNewest);
    LOG_INFO << "two";
    // The second log picks up the file that the first one left, under its old time stamp.
    EXPECT_EQ(QFileInfo(m_Log->currentLogFilePath()).fileName(), first);
}

TEST_F(LogTest, RotatesOnlyAboveTheLimit)
{
    startLog(4);
    LOG_INFO << "first";
    // Fill the file to exactly the limit: the next line is still appended.
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Takes the size from the disk, so the first line must already have been written out. The
        // filler then brings the file to the limit to the byte.
        const qint64 missing = CLog::kRotationSize - f.size();
        ASSERT_GT(missing, 0);
        f.write(QByteArray(int(missing), 'x'));
    }
    // The size is compared before the line is written, and only a larger size rotates. At the
    // limit this line is still appended, which takes the file over it, so the next line causes the
    // rotation.
    LOG_INFO << "at limit";
    EXPECT_FALSE(QFile::exists(logPath(QStringLiteral("log.log.zip"))));
    LOG_INFO << "rotated";
    EXPECT_TRUE(QFile::exists(logPath(QStringLiteral("log.log.zip"))));
    const QString text = QString::fromUtf8(qmReadFile(logPath()));
    EXPECT_TRUE(text.contains(QStringLiteral("rotated")));
    // The file under the old name was begun afresh and holds little more than the last line.
    EXPECT_LT(text.size(), 10000);
}

TEST_F(LogTest, FailedBackupStartsAFreshFileInsteadOfLooping)
{
    // A folder in the way of the zip makes the backup fail.
    ASSERT_TRUE(QDir().mkpath(logPath(QStringLiteral("log.log.zip"))));
    startLog(4);
    LOG_INFO << "first";
    ASSERT_TRUE(growPastRotation());
    LOG_INFO << "after";
    const QString current = m_Log->currentLogFilePath();
    // With the backup blocked, the log moves to a file of another name, and the full one stays in
    // place.
    EXPECT_NE(QFileInfo(current).fileName(), QStringLiteral("log.log"));
    EXPECT_TRUE(QString::fromUtf8(qmReadFile(current)).contains(QStringLiteral("after")));
    EXPECT_TRUE(QFile::exists(logPath()));
}

TEST_F(LogTest, RotationWithoutABackupKeepsTheFullLog)
{
    // Without a registered backup the oversized file stays whole and the
    // log goes on in a new file.
    struct HookOff
    {
        // The member is initialised before the constructor body clears the hook, so it holds the
        // previous one. The destructor puts that back even if an ASSERT leaves the test early.
        ILogBackupHook* saved = ILogBackupHook::hook();
        HookOff() { ILogBackupHook::setHook(nullptr); }
        ~HookOff() { ILogBackupHook::setHook(saved); }
    } hookOff;
    startLog(4);
    LOG_INFO << "first";
    ASSERT_TRUE(growPastRotation());
    LOG_INFO << "after";
    const QString current = m_Log->currentLogFilePath();
    EXPECT_NE(QFileInfo(current).fileName(), QStringLiteral("log.log"));
    EXPECT_TRUE(QString::fromUtf8(qmReadFile(current)).contains(QStringLiteral("after")));
    EXPECT_FALSE(QFile::exists(logPath(QStringLiteral("log.log.zip"))));
    const QByteArray old = qmReadFile(logPath());
    EXPECT_TRUE(old.contains("first"));
    // Larger than the limit means that neither the first line nor the filler was cut away.
    EXPECT_GT(old.size(), CLog::kRotationSize);
}

TEST_F(LogTest, PerThreadFilesAreNamedAfterTheThread)
{
    startLog(4, CLog::eFile, true, CLog::eTruncate);
    class Worker : public CBasicThread
    {
    public:
        Worker() : CBasicThread(QStringLiteral("Worker")) {}
        void runMethod() override { LOG_INFO << "from worker"; }
    } worker;
    worker.startThread();
    worker.wait();
    m_Log->stop();
    const QString text = QString::fromUtf8(qmReadFile(logPath(QStringLiteral("Worker.log"))));
    // The thread is missing between the tag and the file, as the file's name already tells it.
    EXPECT_TRUE(text.contains(QStringLiteral("[Info] TestLog.cpp:")));
    EXPECT_TRUE(text.contains(QStringLiteral("from worker")));
    // The file of a thread that has ended gets its closing marker too.
    EXPECT_TRUE(text.contains(QStringLiteral("Stop logging")));
}

TEST_F(LogTest, FilesAreOwnerOnly)
{
    // With the folder gone the log has to create it, so the permissions checked below are the ones
    // the log gives.
    QDir(m_Dir.path()).removeRecursively();
    startLog(4);
    LOG_INFO << "x";
    m_Log->stop();
    // The mask leaves out the owner bits, which Qt reports apart from the user bits. Once read and
    // write for the user are taken away, nothing may remain.
    EXPECT_EQ(QFile::permissions(logPath()) & 0x0FFF & ~(QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(m_Dir.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

TEST(LogContextTest, ParsesOnlyWellFormedPrefixes)
{
    struct Row
    {
        QString message;
        QString text;
        QString tag;
        QString file;
    };
    // A valid prefix has exactly four fields. With three or five of them the message stays as it
    // is and no file is known. An empty tag field falls back to the tag of the Qt message type,
    // and separately quoted pieces are joined by a space.
    const Row rows[] = {
        {R"("<@[[Info]|a.cpp|f|3]@>" "abc")", "abc", "[Info]", "a.cpp"},
        {R"("<@[[Info]|a.cpp|f|3]@>" "a" "b")", "a b", "[Info]", "a.cpp"},
        {R"("<@[|a.cpp|f|3]@>" x)", "x", "[QWarning]", "a.cpp"},
        {R"("<@[[Info]|a.cpp|3]@>" "abc")", R"("<@[[Info]|a.cpp|3]@>" "abc")", "[QWarning]", ""},
        {R"("<@[[Info]|a.cpp|f|3|x]@>" "abc")", R"("<@[[Info]|a.cpp|f|3|x]@>" "abc")", "[QWarning]", ""},
        {"plain qt text", "plain qt text", "[QWarning]", ""},
    };
    for (const Row& row : rows) {
        // A copy, because fromMessage() strips the prefix from the string it is given.
        QString message = row.message;
        const CLogContext context = CLogContext::fromMessage(message, QtWarningMsg);
        EXPECT_EQ(message, row.text) << row.message.toStdString();
        EXPECT_EQ(context.tag(), row.tag) << row.message.toStdString();
        EXPECT_EQ(context.file(), row.file) << row.message.toStdString();
    }
    QString empty;
    // An empty message gets no tag at all, not the one of its type.
    EXPECT_TRUE(CLogContext::fromMessage(empty, QtDebugMsg).tag().isEmpty());
}

TEST(LogContextTest, LineTextByThreadAndTask)
{
    const CLogContext context(QStringLiteral("f.cpp"), QStringLiteral("C::m"), QStringLiteral("7"),
                              QStringLiteral("[Info]"));
    // The argument says whether each thread has its own file. If so, the thread's number is left
    // out.
    EXPECT_EQ(context.toLineText(false), QStringLiteral("[Info] 0 f.cpp:C::m(7)"));
    EXPECT_EQ(context.toLineText(true), QStringLiteral("[Info] f.cpp:C::m(7)"));
    EXPECT_EQ(kxQualifiedFunctionName("virtual bool CLog::start(const CPath&, int)"), QStringLiteral("CLog::start"));
    // The spaces and commas inside the template arguments must not be taken for the end of the
    // return type or the start of the parameters.
    EXPECT_EQ(kxQualifiedFunctionName("QList<int> ns::C<a, b>::f()"), QStringLiteral("ns::C<a, b>::f"));
    EXPECT_EQ(kxQualifiedFunctionName("int main(int, char**)"), QStringLiteral("main"));
}

TEST(LogFatalTest, WritesThreadAndTaskThenEndsTheProcess)
{
    // In this style gtest starts the executable anew for the dying child instead of only forking,
    // which matters in a process that has had other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against what the child writes to stderr, and the child must also end
    // with a failure.
    EXPECT_DEATH(LOG_FATAL(QStringLiteral("no way on")), R"(\[ 0 : MainThread : \] \[ TestLog\.cpp : [0-9]+ : .*TestBody \] no way on)");
}
