#pragma once

#include <QString>
#include <QStringList>

#include "QmServerProcess.h"
#include "QmTestUtil.h"

// Apache httpd with mod_dav and mod_dav_fs on 127.0.0.1 at a free port from
// a generated configuration, serving a folder of its own under "/dav/",
// optionally behind Basic authentication. As root Apache drops to www-data,
// which then owns the served folder.
class QmApacheDav
{
public:
    static bool isInstalled();

    bool start(const QString& user = QString(), const QString& password = QString());
    // A server outage: Apache ends, then starts again on the same port with
    // the same folder and logins.
    void stop() { m_Process.stop(); }
    bool restart();
    quint16 port() const { return m_Port; }
    // "http://127.0.0.1:<port>/dav/".
    QString davUrl() const;
    // The served folder on disk ("/dav/" maps to it).
    QString root() const { return m_Dir.filePath(QStringLiteral("www")); }
    QString output() { return m_Process.output(); }
    QString errorLog() const;
    // One line per answered request: method, path and status ("PUT /dav/S1/x 401").
    QStringList accessLog() const;

private:
    bool startOnFreePort(const QString& user, const QString& password);

    QmTestDir m_Dir;
    QmServerProcess m_Process;
    quint16 m_Port = 0;
};
