#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <string>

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

    // For a failure message: whether the server still runs, and the end of its log.
    std::string describe() const
    {
        QFile log(logPath());
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
        return QStringLiteral("Xvfb on %1 %2; its log ends:\n")
                   .arg(m_Display,
                       m_Server.state() == QProcess::Running
                           ? QStringLiteral("runs")
                           : QStringLiteral("ended with %1").arg(m_Server.exitCode()))
                   .toStdString()
            + text.toStdString();
    }

private:
    QString logPath() const { return m_Dir.filePath(QStringLiteral("xvfb.log")); }

    QTemporaryDir m_Dir;
    QProcess m_Server;
    QString m_Display;
};
