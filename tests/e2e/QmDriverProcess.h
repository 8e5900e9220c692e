#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// One device of a two-process test: a driver program with its own data
// folder (HOME and the XDG folders below it) that answers one line per
// command on stdin. The driver says "ready" once it has started.
class QmDriverProcess
{
public:
    static constexpr int kAnswerMs = 120000; // generous: a loaded machine, sanitizers

    QmDriverProcess(const QString& program, const QString& data, const QStringList& arguments)
    {
        QDir().mkpath(data);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), data + QStringLiteral("/cache"));
        m_Process.setProcessEnvironment(env);
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(program, QStringList{QStringLiteral("--data"), data} + arguments);
        m_Started = m_Process.waitForStarted(kAnswerMs) && readLine() == QLatin1String("ready");
    }
    ~QmDriverProcess()
    {
        if (m_Process.state() == QProcess::Running) {
            m_Process.write("quit\n");
            if (!m_Process.waitForFinished(kAnswerMs))
                m_Process.kill();
        }
    }
    QmDriverProcess(const QmDriverProcess&) = delete;
    QmDriverProcess& operator=(const QmDriverProcess&) = delete;

    bool started() const { return m_Started; }
    qint64 pid() const { return m_Process.processId(); }

    QString ask(const QString& command)
    {
        m_Process.write(command.toUtf8() + '\n');
        return readLine();
    }

private:
    QString readLine()
    {
        while (!m_Process.canReadLine()) {
            if (m_Process.state() != QProcess::Running || !m_Process.waitForReadyRead(kAnswerMs))
                return QStringLiteral("error no answer");
        }
        return QString::fromUtf8(m_Process.readLine()).trimmed();
    }

    QProcess m_Process;
    bool m_Started = false;
};
