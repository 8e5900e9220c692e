#pragma once

#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "QmTestUtil.h"
#include "QmProgramEnvironment.h"
#include "QmUmaskGuard.h"

// The real program as a child process in a home and XDG folders of its own
// below one test folder. Its standard output and error are collected as they
// come; waits are on conditions (text seen, process ended).
class HeadlessProgram
{
public:
    explicit HeadlessProgram(const QString& root)
        : m_Root(root)
    {
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_Process, &QProcess::readyRead, [this] { m_Output += m_Process.readAll(); });
    }
    ~HeadlessProgram()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.kill();
            m_Process.waitForFinished(60000);
        }
    }

    static QString program() { return QStringLiteral(QM_TEST_BINARY_DIR "/../src/app/Quillmere"); }
    QString home() const { return m_Root + QStringLiteral("/home"); }
    QString runtime() const { return m_Root + QStringLiteral("/run"); }
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Quillmere3"); }
    QString pipePath() const { return runtime() + QStringLiteral("/quillmere-qmtest-shell-extension"); }
    QString pidFilePath() const { return runtime() + QStringLiteral("/quillmere-Overlays/quillmere-pid"); }
    QString wakeUpFlagPath() const
    {
        return runtime() + QStringLiteral("/quillmere-Overlays/quillmere-qmtest-shell-extension-Wakeup");
    }
    QString lockPath() const { return dataFolder() + QStringLiteral("/.lock"); }

    void start(const QStringList& arguments = QStringList())
    {
        const QProcessEnvironment environment = qmProgramEnvironment(home(), runtime());
        m_Output.clear();
        m_Process.setProcessEnvironment(environment);
        // The child inherits the umask under which everything would be
        // readable by others unless made private.
        QmUmaskGuard mask(022);
        // The shared defaults file is named explicitly, so that nothing is
        // written outside the test's folder.
        m_Process.start(program(),
            QStringList {QStringLiteral("--ini-file=") + m_Root + QStringLiteral("/shared/quillmere.ini")} + arguments);
        m_Process.waitForStarted(60000);
    }

    QString output() const { return QString::fromLocal8Bit(m_Output); }
    bool isRunning() const { return m_Process.state() == QProcess::Running; }
    qint64 pid() const { return m_Process.processId(); }

    // Waits until the output holds the text, or the program ended.
    bool waitForOutput(const QString& text)
    {
        qmWaitFor([&] { return output().contains(text) || m_Process.state() == QProcess::NotRunning; });
        m_Output += m_Process.readAll();
        return output().contains(text);
    }
    // Waits until the pipe serves: the pid file names this process once it
    // listens (a killed program leaves its own behind).
    bool waitUntilServing()
    {
        return qmWaitFor([&] {
            return (qmReadFile(pidFilePath()).trimmed().toLongLong() == m_Process.processId()
                       && QFile::exists(pipePath()))
                || m_Process.state() == QProcess::NotRunning;
        }) && isRunning();
    }
    // The exit code after an orderly end, -1 after a crash or a kill.
    int waitForExit()
    {
        if (m_Process.state() != QProcess::NotRunning && !m_Process.waitForFinished(300000))
            return -2;
        m_Output += m_Process.readAll();
        return m_Process.exitStatus() == QProcess::NormalExit ? m_Process.exitCode() : -1;
    }
    void signal(int number) { ::kill(pid_t(m_Process.processId()), number); }

    // A JSON command over the pipe, through curl: the reply's body, or
    // empty when none came.
    QByteArray askPipe(const QString& command, const QStringList& extra = QStringList()) const
    {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
            QStringList {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("60"),
                QStringLiteral("--unix-socket"), pipePath()}
                + extra + QStringList {QStringLiteral("http://localhost/api/") + command});
        curl.waitForFinished(120000);
        return curl.readAllStandardOutput();
    }

    // Whether another process could take the data directory's lock now.
    bool lockIsFree() const
    {
        const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

private:
    QString m_Root;
    QProcess m_Process;
    QByteArray m_Output;
};
