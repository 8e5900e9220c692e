/*
 * Writes a complete httpd configuration into a folder of the run and keeps one Apache process
 * serving WebDAV from it. start() goes through startOnFreePort(), which picks the port, writes
 * httpd.conf and the login file and launches the process. restart() launches it again from the
 * same httpd.conf, so it needs an earlier start(). The port in m_Port, the generated files and the
 * process belong together: another attempt writes the configuration anew for its new port.
 */
#include "QmApacheDav.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const char kModules[] = "/usr/lib/apache2/modules";

// Hands a whole folder tree to another account through the chown tool. A tool that cannot be
// started, runs past the time limit or ends with an error counts as failure.
bool chownTree(const QString& path, uid_t uid, gid_t gid)
{
    QProcess chown;
    chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(uid).arg(gid), path});
    return chown.waitForFinished(kQmWaitTimeoutMs) && chown.exitCode() == 0;
}

} // namespace

bool QmApacheDav::isInstalled()
{
    return !QmServerProcess::find(QStringLiteral("apache2")).isEmpty()
        && QFile::exists(QLatin1String(kModules) + QStringLiteral("/mod_dav_fs.so"))
        && !QmServerProcess::find(QStringLiteral("htpasswd")).isEmpty();
}

QString QmApacheDav::davUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/dav/").arg(m_Port);
}

QString QmApacheDav::errorLog() const
{
    return QString::fromUtf8(qmReadFile(m_Dir.filePath(QStringLiteral("error.log"))));
}

QStringList QmApacheDav::accessLog() const
{
    const QString text = QString::fromUtf8(qmReadFile(m_Dir.filePath(QStringLiteral("access.log"))));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool QmApacheDav::start(const QString& user, const QString& password)
{
    // The port is free when picked, but a test running beside this one may
    // take it before Apache binds it: then Apache ends and another port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnFreePort(user, password))
            return true;
        // The bind error is looked for in the process's output and in the error log; a failure
        // with this text in neither place ends the attempts at once.
        if (!output().contains(QLatin1String("Address already in use"))
            && !errorLog().contains(QLatin1String("Address already in use")))
            return false;
    }
    return false;
}

bool QmApacheDav::restart()
{
    m_Process.stop();
    // A port of 0 means there is no configured server to start again. httpd.conf still names the
    // old port, so URLs from davUrl() stay valid over the outage.
    return m_Port != 0
        && m_Process.start(QmServerProcess::find(QStringLiteral("apache2")),
            {QStringLiteral("-X"), QStringLiteral("-d"), m_Dir.path(), QStringLiteral("-f"),
                m_Dir.filePath(QStringLiteral("httpd.conf"))},
            m_Port);
}

bool QmApacheDav::startOnFreePort(const QString& user, const QString& password)
{
    m_Port = QmServerProcess::freePort();
    if (m_Port == 0)
        return false;
    const QString base = m_Dir.path();
    const QString www = root();
    const QString locks = m_Dir.filePath(QStringLiteral("locks"));
    QDir().mkpath(www);
    QDir().mkpath(locks);
    const QByteArray modules = kModules;
    QByteArray config = "ServerRoot \"" + base.toUtf8() + "\"\n"
        "Listen 127.0.0.1:" + QByteArray::number(m_Port) + "\n"
        "ServerName 127.0.0.1\n"
        "PidFile \"" + base.toUtf8() + "/httpd.pid\"\n"
        "ErrorLog \"" + base.toUtf8() + "/error.log\"\n"
        "LogLevel warn\n"
        "LogFormat \"%m %U %>s\" qm\n"
        "CustomLog \"" + base.toUtf8() + "/access.log\" qm\n";
    // For looking into a run: every request with its start and end
    // (microseconds), the client's port and the destination of a MOVE.
    const QByteArray accessLog = qgetenv("QM_APACHE_ACCESS_LOG");
    if (!accessLog.isEmpty())
        config += "LogFormat \"%{begin:sec}t.%{begin:usec_frac}t %{end:sec}t.%{end:usec_frac}t %{remote}p %>s %r "
                  "%{Destination}i\" qmtimed\n"
                  "CustomLog \"" + accessLog + "\" qmtimed\n";
    for (const char* module : {"mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic", "authz_user",
             "dav", "dav_fs"})
        config += "LoadModule " + QByteArray(module) + "_module " + modules + "/mod_" + module + ".so\n";
    // From here on the name root is this flag and no longer the method, whose value www already
    // holds.
    const bool root = ::geteuid() == 0;
    if (root)
        config += "User www-data\nGroup www-data\n";
    config += "DavLockDB \"" + locks.toUtf8() + "/DavLock\"\n"
        "DocumentRoot \"" + www.toUtf8() + "\"\n"
        "Alias /dav/ \"" + www.toUtf8() + "/\"\n"
        "<Directory \"" + www.toUtf8() + "\">\n"
        "  Dav On\n";
    if (!user.isEmpty()) {
        const QString users = m_Dir.filePath(QStringLiteral("htpasswd"));
        QProcess htpasswd;
        // The options take the password from the command line (-b), create the file (-c) and hash
        // with bcrypt (-B).
        htpasswd.start(QmServerProcess::find(QStringLiteral("htpasswd")),
            {QStringLiteral("-b"), QStringLiteral("-c"), QStringLiteral("-B"), users, user, password});
        if (!htpasswd.waitForFinished(kQmWaitTimeoutMs) || htpasswd.exitCode() != 0)
            return false;
        ::chmod(QFile::encodeName(users).constData(), 0644);
        config += "  AuthType Basic\n  AuthName \"dav\"\n  AuthUserFile \"" + users.toUtf8() + "\"\n"
                  "  Require valid-user\n";
    } else {
        config += "  Require all granted\n";
    }
    config += "</Directory>\n";
    // Apache knows a directive only once its module is loaded, so the module behind Alias goes to
    // the front of the configuration.
    if (!config.contains("mod_alias"))
        config.prepend("LoadModule alias_module " + modules + "/mod_alias.so\n");
    const QString path = m_Dir.filePath(QStringLiteral("httpd.conf"));
    if (!qmWriteFile(path, config))
        return false;
    ::chmod(QFile::encodeName(base).constData(), 0755);
    // Apache writes the served files and the lock database after it has dropped to www-data, so
    // both folders must belong to that account before the start.
    if (root) {
        const passwd* account = ::getpwnam("www-data");
        if (!account || !chownTree(www, account->pw_uid, account->pw_gid)
            || !chownTree(locks, account->pw_uid, account->pw_gid))
            return false;
    }
    // With -X Apache stays in the foreground and does not detach, so m_Process is the server
    // itself and stopping it ends the server.
    return m_Process.start(QmServerProcess::find(QStringLiteral("apache2")),
        {QStringLiteral("-X"), QStringLiteral("-d"), base, QStringLiteral("-f"), path}, m_Port);
}
