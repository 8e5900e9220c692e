#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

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
        // Xvfb picks a free display and writes its number to the file.
        const QString numberFile = m_Dir.filePath(QStringLiteral("display"));
        m_Server.start(QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'%1'")
                                       .arg(numberFile)});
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

private:
    QTemporaryDir m_Dir;
    QProcess m_Server;
    QString m_Display;
};
