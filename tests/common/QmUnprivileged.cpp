/*
 * Runs a test body in a forked child and carries its verdict back as text, where an empty message
 * is a pass. qmRunUnprivileged() wraps the body so that root is given up inside the child, and
 * leaves the pipe, the time limit and the reaping to qmRunForked(). The parent reads the pipe to
 * its end before it waits for the exit status, since a child whose message is larger than the pipe
 * holds could not exit until someone reads.
 */
#include "QmUnprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

namespace {

// Far above what any child needs, even on a loaded machine.
constexpr qint64 kQmChildLimitMs = 600000;

// Gives up root for good (groups dropped, then the group and user ids set to
// nobody); an empty text on success, else what went wrong.
QString qmDropRoot()
{
    if (::geteuid() != 0)
        return QString();
    // The groups and the group id go first: once the user id has changed, the process has no right
    // left to change them. Real, effective and saved ids are all set, so none remains to return to
    // root by.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kQmUnprivilegedId, kQmUnprivilegedId, kQmUnprivilegedId) != 0
        || ::setresuid(kQmUnprivilegedId, kQmUnprivilegedId, kQmUnprivilegedId) != 0)
        return QStringLiteral("could not give up root: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::setuid(0) == 0)
        return QStringLiteral("root came back after giving it up");
    return QString();
}

// The child's side: run the body, write its message, leave.
[[noreturn]] void qmRunChild(int writeEnd, const std::function<QString()>& body)
{
    QByteArray message;
    // An exception must not get past this point: the child is a copy of the test process and would
    // unwind into the test runner's code.
    try {
        message = body().toUtf8();
    } catch (...) {
        message = "the body threw";
    }
    const char* data = message.constData();
    qint64 left = message.size();
    while (left > 0) {
        const ssize_t written = ::write(writeEnd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(writeEnd);
    ::_exit(message.isEmpty() ? 0 : 1);
}

} // namespace

QmChildResult qmRunUnprivileged(const std::function<QString()>& body)
{
    return qmRunForked([&body]() -> QString {
        const QString dropped = qmDropRoot();
        return dropped.isEmpty() ? body() : dropped;
    });
}

QmChildResult qmRunForked(const std::function<QString()>& body)
{
    QmChildResult result;
    int ends[2];
    // With O_CLOEXEC a program the body starts does not inherit the write end, which would hold
    // back the end of file the parent waits for.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        result.message = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.message = QStringLiteral("no child: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(ends[0]);
        ::close(ends[1]);
        return result;
    }
    if (child == 0) {
        ::close(ends[0]);
        qmRunChild(ends[1], body);
    }
    ::close(ends[1]);
    QByteArray message;
    char buffer[4096];
    // A child that never finishes (say, stuck on a lock another thread held at
    // the fork) becomes a failure with a message instead of a hung test.
    QElapsedTimer waited;
    waited.start();
    bool hung = false;
    for (;;) {
        const qint64 left = kQmChildLimitMs - waited.elapsed();
        if (left <= 0) {
            hung = true;
            break;
        }
        pollfd readable {ends[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of file, which comes only once no write end is open; that is why the
        // parent closed its own copy after the fork.
        if (got <= 0)
            break;
        message.append(buffer, int(got));
    }
    ::close(ends[0]);
    if (hung)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        result.message = QStringLiteral("the child did not finish within %1 s").arg(kQmChildLimitMs / 1000);
        return result;
    }
    // A child ended by a signal keeps exitCode at -1, so succeeded() is false whatever part of a
    // message arrived.
    result.message = QString::fromUtf8(message);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (result.message.isEmpty())
        result.message = QStringLiteral("the child ended by signal %1").arg(WTERMSIG(status));
    return result;
}

bool qmHandToUnprivileged(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    const auto hand = [](const QString& entry) {
        // lchown() changes a symbolic link itself, so a link below the path does not give away its
        // target.
        return ::lchown(QFile::encodeName(entry).constData(), kQmUnprivilegedId, kQmUnprivilegedId) == 0;
    };
    bool ok = hand(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // hand() stands before the && so that one failure does not skip the entries after it.
    while (it.hasNext())
        ok = hand(it.next()) && ok;
    return ok;
}

bool qmWaitForChild(pid_t child, int* status)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const pid_t ended = ::waitpid(child, status, WNOHANG);
        if (ended == child)
            return true;
        // An error other than EINTR, such as ECHILD for a process already reaped, ends the wait at
        // once.
        if (ended < 0 && errno != EINTR)
            return false;
        if (waited.elapsed() > kQmChildLimitMs) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        ::usleep(10000);
    }
}
