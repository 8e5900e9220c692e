#include "QmTestUtil.h"

#include <functional>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {
// One folder a user under the system's temporary folder, which everyone may
// pass through: permission cases hand a test folder to an unprivileged user,
// who must be able to reach it (a build folder inside a private clone is not).
QString testTempRoot()
{
    QString root = qEnvironmentVariable("QM_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/quillmere-tests-%1").arg(::geteuid());
    return root;
}
} // namespace

void qmTestInitialize()
{
    const QString root = testTempRoot();
    QDir().mkpath(root);
    ::chmod(QFile::encodeName(root).constData(), 0755);
}

QmTestDir::QmTestDir()
    : QmTestDir(QString())
{
}

// Twelve random hex digits name a folder: unique enough among the folders of
// one place, and short, since a child process's folders nest in its parent's
// and some libraries fail on long paths (the font cache leaks under a cache
// folder of about 90 characters).
QmTestDir::QmTestDir(const QString& parent)
    : m_Path((parent.isEmpty() ? testTempRoot() : parent) + QLatin1Char('/')
             + QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    QDir().mkpath(m_Path);
}

QmTestDir::~QmTestDir()
{
    QDir(m_Path).removeRecursively();
}

QString QmTestDir::filePath(const QString& name) const
{
    return m_Path + QLatin1Char('/') + name;
}

bool qmWriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QByteArray qmReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool qmWaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The loop sleeps until an event comes in (a queued signal, a process's
    // output, a socket) or the tick: what the condition looks at may also
    // change in another thread or process without an event here. Polling at
    // a millisecond kept a core busy through every wait.
    const bool canSleepInLoop = QAbstractEventDispatcher::instance() != nullptr;
    QTimer tick;
    if (canSleepInLoop)
        tick.start(kQmPollIntervalMs);
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        if (canSleepInLoop)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(kQmPollIntervalMs);
    }
    return true;
}

unsigned qmFileMode(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

long qmThreadId()
{
    return long(::syscall(SYS_gettid));
}

bool qmWaitUntilBlocked(long threadId, int timeoutMs)
{
    const QString statPath = QStringLiteral("/proc/self/task/%1/stat").arg(threadId);
    bool ended = false;
    const bool blocked = qmWaitFor(
        [&] {
            const QByteArray stat = qmReadFile(statPath);
            ended = stat.isEmpty();
            // The state follows the command name, which ends with the last ')'.
            const int end = stat.lastIndexOf(')');
            return ended || (end > 0 && end + 2 < stat.size() && stat.at(end + 2) == 'S');
        },
        timeoutMs);
    return blocked && !ended;
}

QList<long> qmThreadIdsNamed(const QString& prefix)
{
    QList<long> ids;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QString name = QString::fromUtf8(qmReadFile(QStringLiteral("/proc/self/task/%1/comm").arg(task)));
        if (name.startsWith(prefix))
            ids.append(task.toLong());
    }
    return ids;
}
