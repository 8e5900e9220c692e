// Test entry: the Qt application object exists for every test, offscreen.
#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>
#ifdef __SANITIZE_THREAD__
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>
#endif

#include "CHelperPools.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "app/CLayerHooks.h"
#include "app/CStartUp.h"
#include "core/CTask.h"

namespace {

// No task that a test left queued (a Space's, the history's) carries over
// into the next test, whatever the order the tests run in.
class QmTaskIsolation : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { CTask::cancelAll(); }
};

// Server and Space changes write the automatic backup, as in the program:
// into a folder of this run, not the user's documents, also after a test
// that loaded the settings afresh.
class QmBackupFolder : public ::testing::EmptyTestEventListener
{
public:
    explicit QmBackupFolder(const QString& path)
        : m_Path(path)
    {
        settings()->setSetting(ESetting::BackupPath, m_Path);
    }

private:
    void OnTestEnd(const ::testing::TestInfo&) override { settings()->setSetting(ESetting::BackupPath, m_Path); }

    QString m_Path;
};

// CTest runs the long binaries as shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
// Once gtest has picked this shard's tests, the variables go, so that a child run
// of this binary with a filter of its own runs its whole filter.
class QmShardEnvironmentDrop : public ::testing::EmptyTestEventListener
{
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

#ifdef __SANITIZE_THREAD__
// The glib context of the calling thread's event loop, which a post to the
// thread wakes (see QmTsanQtLocks.cpp): Qt makes it the thread's default.
void* qmTsanThreadContext()
{
    using Context = void* (*)();
    static const auto threadDefault = reinterpret_cast<Context>(dlsym(RTLD_DEFAULT, "g_main_context_get_thread_default"));
    static const auto processDefault = reinterpret_cast<Context>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    void* context = threadDefault ? threadDefault() : nullptr;
    return context || !processDefault ? context : processDefault();
}

} // namespace

// Emitting a signal that may be queued releases it (see QmTsanQtLocks.cpp).
void* qmTsanQueuedCalls()
{
    static char s_QueuedCalls;
    return &s_QueuedCalls;
}

namespace {

// Qt's event queue is invisible to ThreadSanitizer: a delivery orders after
// the posting (see QmTsanQtLocks.cpp) and the receiver's work before the
// return of a blocking call.
class QmTestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (void* context = qmTsanThreadContext())
            __tsan_acquire(context);
        if (event->type() == QEvent::MetaCall)
            __tsan_acquire(qmTsanQueuedCalls());
        __tsan_acquire(receiver);
        const bool done = QApplication::notify(receiver, event);
        __tsan_release(receiver);
        return done;
    }
};
#else
using QmTestApplication = QApplication;
#endif

// Each test process keeps its settings, data and caches in folders of its own,
// so that binaries running side by side (and the user's own program) never
// share a settings file or a database. A child test process (a death test, a
// child run of one test) keeps its folders inside its parent's: the parent's
// end removes them also when the child was killed or died by design.
class QmOwnUserFolders
{
public:
    QmOwnUserFolders()
        : m_Root(qEnvironmentVariable(kParentVariable))
    {
        qputenv(kParentVariable, QFile::encodeName(m_Root.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Root.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Root.filePath(QStringLiteral("config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_Root.filePath(QStringLiteral("cache"))));
    }

    QString path() const { return m_Root.path(); }

private:
    static constexpr const char* kParentVariable = "QM_TEST_PARENT_FOLDERS";
    QmTestDir m_Root;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Compiled QML goes into one folder of the build, shared by the test
    // processes and the programs they start: in each process's own cache
    // folder every process compiled the whole interface again. Qt checks a
    // cached unit against its source and the types it uses before taking it.
    if (qEnvironmentVariableIsEmpty("QML_DISK_CACHE_PATH"))
        qputenv("QML_DISK_CACHE_PATH", QM_TEST_BINARY_DIR "/qmlcache");
    qmTestInitialize();
    const QmOwnUserFolders userFolders;
    QmTestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereTests"));
    // The hub lives on the GUI thread, as in the program.
    CSwitchBoard::instance();
    // The lower folders reach the real higher components, as in the program.
    CLayerHooks::registerAll();
    // The read caches live on the GUI thread too, as in the program.
    CStartUp::createReadCaches();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmShardEnvironmentDrop);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmTaskIsolation);
    QmTestDir backups(userFolders.path());
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmBackupFolder(backups.path()));
    const int result = RUN_ALL_TESTS();
    // Objects the last test handed to deleteLater (finished task threads) go
    // before the leak check, whichever test happened to run last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The helper threads end here, as at the program's stop: a pool thread
    // still waiting for work at the exit holds the per-thread state of the
    // libraries it used (OpenSSL's), which their exit clean-up leaves to the
    // thread and the leak check then finds unreferenced. A job a test left
    // blocked does not hold the exit for ever.
    constexpr int kThreadsEndMs = 60000;
    const bool helpersEnded = CHelperPools::stopAll(kThreadsEndMs);
    const bool globalEnded = QThreadPool::globalInstance()->waitForDone(kThreadsEndMs);
    if (!helpersEnded || !globalEnded)
        std::fprintf(stderr, "helper threads still busy at the exit\n");
    return result;
}
