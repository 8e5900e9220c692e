/*
 * Starts one server program as a child process and watches it through a TCP port. Success means
 * that the port took a connection while the process was still running, and the destructor calls
 * stop, so the program does not outlive its object.
 */
#include "QmServerProcess.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include "QmTestUtil.h"

QmServerProcess::~QmServerProcess()
{
    stop();
}

QString QmServerProcess::find(const QString& name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                    QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

quint16 QmServerProcess::freePort()
{
    // Port 0 lets the system choose. The probe closes on return, which leaves the port for the
    // caller's program to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool QmServerProcess::start(const QString& program, const QStringList& arguments, quint16 port)
{
    m_Process.setProcessChannelMode(QProcess::MergedChannels);
    m_Process.start(program, arguments);
    if (!m_Process.waitForStarted(kQmWaitTimeoutMs))
        return false;
    return qmWaitFor([&] {
        // A program that exits early ends the wait at once, and the state check after it turns
        // that into false.
        if (m_Process.state() != QProcess::Running)
            return true;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(1000);
    }) && m_Process.state() == QProcess::Running;
}

void QmServerProcess::stop()
{
    if (m_Process.state() == QProcess::NotRunning)
        return;
    m_Process.terminate();
    // The program gets ten seconds to end by itself before it is killed.
    if (!m_Process.waitForFinished(10000)) {
        m_Process.kill();
        m_Process.waitForFinished(10000);
    }
}

QString QmServerProcess::output()
{
    m_Output += QString::fromLocal8Bit(m_Process.readAll());
    return m_Output;
}
