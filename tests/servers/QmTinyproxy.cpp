/*
 * Writes a tinyproxy configuration into the test's folder and runs the proxy with it. The port is
 * chosen first because it goes into the file and is also the one the process is then probed on.
 */
#include "QmTinyproxy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

bool QmTinyproxy::start(const QString& user, const QString& password, quint16 upstreamPort)
{
    m_Port = QmServerProcess::freePort();
    if (m_Port == 0)
        return false;
    QByteArray config = "Port " + QByteArray::number(m_Port) + "\n"
                        "Listen 127.0.0.1\n"
                        "Timeout 60\n"
                        "MaxClients 50\n"
                        "Allow 127.0.0.1\n"
                        "LogLevel Info\n"
                        "DisableViaHeader Yes\n";
    // Only root can change the user, so these lines are left out for everyone else.
    if (::geteuid() == 0)
        config += "User nobody\nGroup nogroup\n";
    if (upstreamPort != 0)
        config += "Upstream http 127.0.0.1:" + QByteArray::number(upstreamPort) + "\n";
    if (!user.isEmpty())
        config += "BasicAuth " + user.toUtf8() + " " + password.toUtf8() + "\n";
    const QString path = m_Dir.filePath(QStringLiteral("tinyproxy.conf"));
    if (!qmWriteFile(path, config))
        return false;
    ::chmod(QFile::encodeName(m_Dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // With -d tinyproxy stays in the foreground, so m_Process holds the real server and can end
    // it.
    return m_Process.start(QmServerProcess::find(QStringLiteral("tinyproxy")), {QStringLiteral("-d"),
        QStringLiteral("-c"), path}, m_Port);
}
