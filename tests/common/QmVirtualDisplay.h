#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A virtual X server (Xvfb) on a free display for the desktop program run as
// a child; display() is empty when Xvfb is missing or did not start within a
// minute.
class QmVirtualDisplay
{
public:
    QmVirtualDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        // Xvfb picks a free display and writes its number to the file. It keeps
        // its state when the last client leaves (-noreset): a program started just
        // then would otherwise meet a server in the middle of starting over. Its
        // messages go to a file, read when a test needs to say why a program
        // could not connect.
        const QString numberFile = m_Dir.filePath(QStringLiteral("display"));
        m_Server.start(QStringLiteral("sh"),
            {QStringLiteral("-c"),
                QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>'%1' 2>'%2'")
                    .arg(numberFile, logPath())});
        if (!m_Server.waitForStarted())
            return;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 && m_Display.isEmpty() && m_Server.state() == QProcess::Running) {
            QFile file(numberFile);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray number = file.readAll().trimmed();
                if (!number.isEmpty())
                    m_Display = QStringLiteral(":") + QString::fromLatin1(number);
            }
            m_Server.waitForFinished(20);
        }
    }
    ~QmVirtualDisplay()
    {
        m_Server.terminate();
        m_Server.waitForFinished(60000);
    }
    QmVirtualDisplay(const QmVirtualDisplay&) = delete;
    QmVirtualDisplay& operator=(const QmVirtualDisplay&) = delete;

    QString display() const { return m_Display; }

    // For a failure message: whether the server still runs, whether its two
    // sockets take a connection now, and the end of its log.
    std::string describe() const
    {
        QFile log(logPath());
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
        const QByteArray path = "/tmp/.X11-unix/X" + m_Display.mid(1).toLatin1();
        return QStringLiteral("Xvfb on %1 %2; abstract socket: %3, socket file: %4; its log ends:\n")
                   .arg(m_Display,
                       m_Server.state() == QProcess::Running
                           ? QStringLiteral("runs")
                           : QStringLiteral("ended with %1").arg(m_Server.exitCode()),
                       probe(path, true), probe(path, false))
                   .toStdString()
            + text.toStdString();
    }

private:
    QString logPath() const { return m_Dir.filePath(QStringLiteral("xvfb.log")); }

    // "accepts" or why a connection to the server's socket fails.
    static QString probe(const QByteArray& path, bool abstract)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const int offset = abstract ? 1 : 0;
        if (path.size() + offset >= int(sizeof(address.sun_path)))
            return QStringLiteral("name too long");
        std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return QStringLiteral("no socket");
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + path.size()));
        const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
        const int error = errno;
        ::close(fd);
        return result == 0 ? QStringLiteral("accepts") : QString::fromLatin1(std::strerror(error));
    }

    QTemporaryDir m_Dir;
    QProcess m_Server;
    QString m_Display;
};
