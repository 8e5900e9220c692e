// The single-instance socket hears only processes of the same user.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "gui/CSingleInstance.h"

namespace {

// Runs a claimed instance in the test's thread and talks to its socket from helper threads, first
// as the same user and then, if root, as another. The fixture points XDG_RUNTIME_DIR at a
// temporary directory for the test and puts the old value back afterwards. Both halves share one
// signal spy, so its count must stay at 1 after the second.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept apart from the value because qgetenv returns an empty array both for an unset and
        // for an empty variable.
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(m_Runtime.isValid());
        // Reachable for another user, so that only the peer check can refuse.
        ASSERT_EQ(::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0755), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
    }
    void TearDown() override
    {
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    QTemporaryDir m_Runtime{QStringLiteral("/tmp/qmsi-XXXXXX")};
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
};

TEST_F(SingleInstanceTest, SameUserIsHeardAnotherUserIsNot)
{
    CSingleInstance instance;
    ASSERT_TRUE(instance.claim());
    CSingleInstance second;
    EXPECT_FALSE(second.claim()) << "one running instance";
    QSignalSpy received(&instance, &CSingleInstance::messageReceived);

    std::atomic<bool> done{false};
    bool delivered = false;
    // The instance belongs to this thread, so the send, which may wait for its answer, runs in
    // another.
    std::thread sender([&] {
        delivered = CSingleInstance::sendMessage(QStringLiteral("SHOW_SETTINGS"), kQmWaitTimeoutMs);
        done = true;
    });
    // Not an ASSERT: returning with the thread still joinable would end the process in
    // std::terminate.
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    sender.join();
    EXPECT_TRUE(delivered);
    // ASSERT here, since first() below needs a non-empty spy.
    ASSERT_TRUE(qmWaitFor([&] { return received.count() == 1; }));
    EXPECT_EQ(received.first().first().toString(), QStringLiteral("SHOW_SETTINGS"));

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's start needs root to run as one";
    // The socket itself is open to all: only the peer's uid refuses.
    const QByteArray path = QFile::encodeName(CSingleInstance::socketPath());
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    const QmLogCapture log;
    done = false;
    QmChildResult result;
    std::thread other([&] {
        // An empty string means the refusal held; a text names what went wrong.
        result = qmRunUnprivileged([path]() -> QString {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                return QStringLiteral("could not connect: the socket must be reachable for this case");
            // Ten bytes go out: the array has eleven, and the closing NUL is left off.
            const char message[] = "SHUT_DOWN\n";
            if (::write(fd, message, sizeof(message) - 1) < 0)
                return QString();
            pollfd wait {fd, POLLIN, 0};
            char answer[8] = {};
            // At most 7 of the 8 zeroed bytes are filled, so strncmp sees a terminated string. A
            // timeout or a closed connection counts as unanswered.
            if (::poll(&wait, 1, 10000) > 0 && ::read(fd, answer, sizeof(answer) - 1) > 0
                && std::strncmp(answer, "ok", 2) == 0)
                return QStringLiteral("another user's message was answered");
            return QString();
        });
        done = true;
    });
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    other.join();
    EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("a message from another user was refused")));
    // Lets pending events run first, so that a late message would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 1) << "nothing more reached the program";
}

} // namespace
