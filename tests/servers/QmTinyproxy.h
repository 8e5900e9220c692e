#pragma once

#include <QString>

#include "QmServerProcess.h"
#include "QmTestUtil.h"

// tinyproxy on 127.0.0.1 at a free port with a generated configuration,
// plain or with Basic authentication. As root it drops to nobody, so its
// files are readable by everyone.
class QmTinyproxy
{
public:
    static bool isInstalled() { return !QmServerProcess::find(QStringLiteral("tinyproxy")).isEmpty(); }

    // With a user, the proxy wants "user:password" (Basic). With an upstream
    // port, every request goes on to the proxy (or the scripted server taking
    // the proxy's part) at 127.0.0.1 on that port, so that no name is looked up.
    bool start(const QString& user = QString(), const QString& password = QString(), quint16 upstreamPort = 0);
    quint16 port() const { return m_Port; }
    QString output() { return m_Process.output(); }

private:
    QmTestDir m_Dir;
    QmServerProcess m_Process;
    quint16 m_Port = 0;
};
