#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A server program the tests start themselves (tinyproxy, Apache): found in
// the system's folders, run in the foreground on 127.0.0.1 at a free port
// and killed at the end. A missing program is a reason to skip, not a failure.
class QmServerProcess
{
public:
    QmServerProcess() = default;
    ~QmServerProcess();
    QmServerProcess(const QmServerProcess&) = delete;
    QmServerProcess& operator=(const QmServerProcess&) = delete;

    // The program's path, or empty when it is not installed.
    static QString find(const QString& name);
    // A port on 127.0.0.1 that nothing listens on right now.
    static quint16 freePort();
    // Starts the program and waits until the port takes connections.
    bool start(const QString& program, const QStringList& arguments, quint16 port);
    void stop();
    bool isRunning() const { return m_Process.state() == QProcess::Running; }
    // What the program wrote so far (both channels).
    QString output();

private:
    QProcess m_Process;
    QString m_Output;
};
