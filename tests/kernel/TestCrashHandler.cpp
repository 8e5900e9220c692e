/*
 * Starts this same executable again as a child for each fatal condition, because the crash handler
 * ends the process it works in. crashRunChild() passes the mode and a folder through environment
 * variables, and CrashHandlerChild.Run installs the handler there and brings about the condition.
 * The parent then judges the exit status, the report and a marker file found in the folder. The
 * module map tests need no child: they check the text made for addresses and call stacks of the
 * running process.
 */
#include <csignal>
#include <exception>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CCallStack.h"
#include "CCrashHandler.h"
#include "CModuleMap.h"
#include "QmTestUtil.h"

// A pure virtual call the optimiser cannot see through: the class has
// external linkage and the caller is kept out of interprocedural analysis.
struct CrashTestPureBase
{
    CrashTestPureBase();
    virtual ~CrashTestPureBase();
    virtual void pure() = 0;
};

struct CrashTestPureDerived : CrashTestPureBase
{
    void pure() override;
};

__attribute__((noipa)) void crashTestCallPure(CrashTestPureBase* object)
{
    object->pure();
}

CrashTestPureBase::CrashTestPureBase()
{
    // While the base constructor runs, the object's dynamic type is still the base, so the call
    // lands on the pure virtual although the derived class overrides it.
    crashTestCallPure(this);
}

CrashTestPureBase::~CrashTestPureBase() = default;

void CrashTestPureDerived::pure()
{
}

namespace {

// A real fault, not one the undefined-behaviour checks would report first.
__attribute__((no_sanitize("undefined"))) void crashTestSegfault()
{
    // Volatile twice over: the pointer has to be loaded, so its null value cannot be reasoned
    // about, and the store through it has to be made.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

class CrashTestThread : public CBasicThread
{
public:
    CrashTestThread()
        : CBasicThread(QStringLiteral("CrashTestThread"))
    {
    }
    void runMethod() override { crashTestSegfault(); }
};

struct CrashChildResult
{
    // The defaults describe a failed run. A child that hangs and is killed returns them unchanged,
    // and they match neither expected outcome.
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString report;
    bool quitMarker = false;
};

CrashChildResult crashRunChild(const QString& mode)
{
    QmTestDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_CRASH_CHILD"), mode);
    // Each call has a folder of its own, so the report of one child cannot be taken for that of
    // another.
    env.insert(QStringLiteral("QM_CRASH_DIR"), dir.path());
    // Under AddressSanitizer the child's fatal signals go to the handler under test.
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options are separated by colons and a later one overrides an earlier one, so appending keeps
    // the caller's options but wins for the signals listed here.
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    asan += QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0");
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    child.setProcessEnvironment(env);
    // The filter keeps the child to its one test. Without it the child would run the parent tests
    // too and start children in turn.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashHandlerChild.Run")});
    CrashChildResult result;
    if (!child.waitForFinished(2 * kQmWaitTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        return result;
    }
    result.status = child.exitStatus();
    result.exitCode = child.exitCode();
    result.report = QString::fromLocal8Bit(qmReadFile(dir.filePath(QStringLiteral("logs/Quillmere.dmp"))));
    result.quitMarker = QFile::exists(dir.filePath(QStringLiteral("quit")));
    return result;
}

} // namespace

// The body of the child processes started by the tests below.
TEST(CrashHandlerChild, Run)
{
    const QString mode = qEnvironmentVariable("QM_CRASH_CHILD");
    // An ordinary run of the whole suite has no mode set and must not crash here.
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a child of CrashHandlerTest";
    const QString dir = qEnvironmentVariable("QM_CRASH_DIR");
    // Comes before anything fatal can happen, so that the report lands in the folder the parent
    // reads.
    CCrashHandler::setReportFolder(dir + QStringLiteral("/logs"));
    const CCrashHandler processHooks;
    if (mode == QLatin1String("segv")) {
        crashTestSegfault();
    } else if (mode == QLatin1String("thread-segv")) {
        CrashTestThread thread;
        thread.startThread();
        // Does not return: the fault on the other thread takes the whole process down.
        thread.wait();
    } else if (mode == QLatin1String("trap")) {
        // How GLib ends a process on a fatal error (e.g. no descriptor left).
        ::raise(SIGTRAP);
    } else if (mode == QLatin1String("terminate")) {
        std::terminate();
    } else if (mode == QLatin1String("purecall")) {
        CrashTestPureDerived derived;
    } else if (mode == QLatin1String("twice")) {
        // This call fills the report first. The parent then expects its code, 0xe0000100, and not
        // the signal 11 of the fault.
        CCrashHandler::writeMiniDump();
        crashTestSegfault();
    } else if (mode == QLatin1String("sigterm")) {
        // Both timers fire inside exec(), so the signal meets a running event loop. If it does not
        // end the loop, the second timer does after ten seconds with code 2, and no marker is
        // written.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
        if (QCoreApplication::exec() == 0)
            qmWriteFile(dir + QStringLiteral("/quit"), "quit");
        // Leaves before the failure below, because this is the one mode in which the child is
        // meant to survive.
        return;
    }
    ADD_FAILURE() << "the child survived mode " << qPrintable(mode);
}

TEST(CrashHandlerTest, FatalConditionsWriteOneReportAndExitWithOne)
{
    struct
    {
        const char* mode;
        const char* expected;
    } const cases[] = {
        {"segv", "signal: 11 (SIGSEGV)"},
        {"thread-segv", "signal: 11 (SIGSEGV)"},
        {"trap", "signal: 5 (SIGTRAP)"},
        {"terminate", "code: 0xe0000001"},
        {"purecall", "code: 0xe0000020"},
        // Only the first fatal condition writes the report.
        {"twice", "code: 0xe0000100"},
    };
    for (const auto& c : cases) {
        const CrashChildResult result = crashRunChild(QString::fromLatin1(c.mode));
        // A process killed by a signal would show as CrashExit. NormalExit with code 1 means that
        // the handler itself ended it.
        EXPECT_EQ(result.status, QProcess::NormalExit) << c.mode;
        EXPECT_EQ(result.exitCode, 1) << c.mode;
        EXPECT_TRUE(result.report.startsWith(QLatin1String("Quillmere crash report\n"))) << c.mode;
        EXPECT_TRUE(result.report.contains(QLatin1String(c.expected))) << c.mode << "\n" << qPrintable(result.report);
        EXPECT_TRUE(result.report.contains(QLatin1String("\nbacktrace:\n"))) << c.mode;
        EXPECT_TRUE(result.report.contains(QLatin1String("\nmaps:\n"))) << c.mode;
        EXPECT_TRUE(result.report.contains(QLatin1String("test_kernel"))) << c.mode;
    }
}

TEST(CrashHandlerTest, SigtermQuitsInOrderWithoutReport)
{
    const CrashChildResult result = crashRunChild(QStringLiteral("sigterm"));
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0);
    // The marker is written after exec() returned 0, so it shows that control came back out of the
    // event loop in the regular way.
    EXPECT_TRUE(result.quitMarker);
    EXPECT_TRUE(result.report.isEmpty());
}

TEST(ModuleMapTest, AddressOutsideModulesIsUnknown)
{
    // An address in no module keeps its own value in the brackets, while the number before them
    // becomes zero.
    EXPECT_EQ(CModuleMap::instance().frameText(0, 0x10), QStringLiteral("[bt]   0 0x00000000 [0x00000010] unknown Module"));
}

TEST(ModuleMapTest, FrameLineNamesTheModule)
{
    const quint64 address = reinterpret_cast<quintptr>(&crashTestSegfault);
    const QString line = CModuleMap::instance().frameText(7, address);
    // Both numbers are padded to at least eight hex digits. The bracketed one must be the address
    // itself, and the one before it is captured for the check below.
    const QRegularExpression pattern(
        QStringLiteral("^\\[bt\\]   7 0x([0-9a-f]{8,}) \\[0x%1\\] %2$")
            .arg(address, 8, 16, QLatin1Char('0'))
            .arg(QRegularExpression::escape(QFileInfo(QCoreApplication::applicationFilePath()).fileName())));
    const QRegularExpressionMatch match = pattern.match(line);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(line);
    EXPECT_LE(match.captured(1).toULongLong(nullptr, 16), address);
}

TEST(ModuleMapTest, CallStackTextNamesThread)
{
    const CCallStack stack;
    ASSERT_GT(stack.count(), 1);
    const QString text = CModuleMap::instance().callStackText(stack);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Callstack for \"MainThread\"(0):\n[bt]   0 0x"))) << qPrintable(text);
    // The header and the frames are separated by newlines and none follows the last frame: a stack
    // of 5 frames makes 6 lines with 5 newlines.
    EXPECT_EQ(text.count(QLatin1Char('\n')), stack.count());
}

TEST(ModuleMapTest, StreamedStackKeepsItemSeparation)
{
    QString text;
    {
        // The inner scope ends the stream before the text is looked at.
        QDebug stream(&text);
        stream << "internal error:";
        CModuleMap::instance().streamCallStack(stream, CCallStack());
        stream << "end";
    }
    EXPECT_TRUE(text.startsWith(QStringLiteral("internal error: Callstack for \"MainThread\"(0):\n"))) << qPrintable(text);
    // The last frame is expected in the test executable, whose name ends in "kernel", with a
    // single space before the next streamed item.
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("kernel end"))) << qPrintable(text);
}
