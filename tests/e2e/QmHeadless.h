#pragma once

// Two real program processes and the servers they talk to, each a process of
// its own on 127.0.0.1: the registration test server, the log-page hosting
// test server, and headless clients with their own home, runtime folder and
// data folder, driven through their local API socket and their Space folder.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include "QmTestUtil.h"
#include "QmProgramEnvironment.h"
#include "QmUmaskGuard.h"

// How often a wait on the programs asks again. The programs' own steps take
// a poll of theirs (a second or more), and each question costs a request
// the program serves under the sanitizers, a database read or a walk of a
// folder: asked back to back, they kept a core busy for the whole wait.
constexpr int kQmHeadlessPollMs = 250;

// Waits until pred() is true or the time-out passes, asking it every
// kQmHeadlessPollMs and serving this thread's events in between (process
// output arrives through them).
inline bool qmHeadlessWaitFor(const std::function<bool()>& pred, int timeoutMs = kQmWaitTimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (pred())
            return true;
        if (waited.elapsed() > timeoutMs)
            return false;
        QElapsedTimer pause;
        pause.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(20);
        } while (pause.elapsed() < kQmHeadlessPollMs);
    }
}

// A test server program that prints "port <n>" (and more "key value" lines)
// once it listens and then takes one control command a line.
class QmHeadlessServerProcess
{
public:
    QmHeadlessServerProcess() = default;
    QmHeadlessServerProcess(const QmHeadlessServerProcess&) = delete;
    QmHeadlessServerProcess& operator=(const QmHeadlessServerProcess&) = delete;
    ~QmHeadlessServerProcess() { stop(); }

    // Starts the program and reads its first lines up to "port".
    bool start(const QString& program, const QStringList& arguments, int headerLines)
    {
        m_Process.setProcessChannelMode(QProcess::SeparateChannels);
        m_Process.start(program, arguments);
        if (!m_Process.waitForStarted(60000))
            return false;
        for (int i = 0; i < headerLines; ++i) {
            const QByteArray text = line();
            const int space = text.indexOf(' ');
            if (space <= 0)
                return false;
            m_Header.insert(QString::fromUtf8(text.left(space)), QString::fromUtf8(text.mid(space + 1)));
        }
        return port() != 0;
    }
    void stop()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.write("quit\n");
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(60000))
            m_Process.kill();
        m_Process.waitForFinished(60000);
    }
    quint16 port() const { return m_Header.value(QStringLiteral("port")).toUShort(); }
    QString header(const QString& key) const { return m_Header.value(key); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    // One control command; whether the server took it.
    bool command(const QByteArray& text) { return ask(text) == "ok"; }
    // One control command and the line that answers it.
    QByteArray ask(const QByteArray& text)
    {
        m_Process.write(text + '\n');
        return line();
    }

private:
    QByteArray line()
    {
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(60000))
                return QByteArray();
        }
        return m_Process.readLine().trimmed();
    }

    QProcess m_Process;
    QMap<QString, QString> m_Header;
};

// One reply of the local API: the HTTP status and the body as JSON.
struct QmApiReply
{
    int status = 0;
    QByteArray body;
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json().object(); }
    bool result() const { return object().value(QStringLiteral("result")).toBool(); }
};

// One request of the local API over its socket, answered in this process: a
// curl process a question cost a fork of this big, sanitized test process
// and the faults of its copied pages, many times a second while a test
// waited. The answer's status and body; status 0 when there was none within
// ten minutes (the program may be busy with a big file). Like the curl
// run it replaces, it serves no events of this thread meanwhile.
inline QmApiReply qmHeadlessApiRequest(const QString& socketPath, const QByteArray& method, const QString& command,
    const QByteArray& query, const QByteArray& contentType, const QByteArray& body)
{
    constexpr qint64 kAnswerMs = 600000;
    // A header block or a chunk line longer than this is not an answer of
    // the program's.
    constexpr int kHeaderLimit = 64 * 1024;
    QmApiReply reply;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(30000))
        return reply;
    QByteArray request = method + " /api/" + QUrl::toPercentEncoding(command) + (query.isEmpty() ? QByteArray() : '?' + query)
        + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (method == "POST") {
        if (!contentType.isEmpty())
            request += "Content-Type: " + contentType + "\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    socket.write(request);
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    // Reads more; false once the socket is closed and drained or time is up.
    const auto more = [&] {
        for (;;) {
            if (socket.bytesAvailable() > 0) {
                received += socket.readAll();
                return true;
            }
            if (socket.state() != QLocalSocket::ConnectedState || waited.elapsed() > kAnswerMs)
                return false;
            socket.waitForReadyRead(1000);
        }
    };
    int headerEnd = -1;
    while ((headerEnd = received.indexOf("\r\n\r\n")) < 0) {
        if (received.size() > kHeaderLimit || !more())
            return reply;
    }
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    qint64 length = -1;
    bool chunked = false;
    for (const QByteArray& line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "transfer-encoding")
            chunked = value.toLower().contains("chunked");
    }
    received.remove(0, headerEnd + 4);
    if (chunked) {
        QByteArray decoded;
        for (;;) {
            int lineEnd = -1;
            while ((lineEnd = received.indexOf("\r\n")) < 0) {
                if (received.size() > kHeaderLimit || !more())
                    return reply;
            }
            bool ok = false;
            const qint64 size = received.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return reply;
            if (size == 0)
                break;
            while (received.size() < lineEnd + 2 + size + 2) {
                if (!more())
                    return reply;
            }
            decoded += received.mid(lineEnd + 2, int(size));
            received.remove(0, int(lineEnd + 2 + size + 2));
        }
        reply.body = decoded;
    } else if (length >= 0) {
        while (received.size() < length) {
            if (!more())
                return reply;
        }
        reply.body = received.left(int(length));
    } else {
        while (more()) { }
        reply.body = received;
    }
    reply.status = statusLine.value(1).toInt();
    return reply;
}

// The real program, headless, as a child process below one test folder. Its
// output of every run is kept; it is stopped with SIGTERM and started again.
class QmHeadlessClient
{
public:
    QmHeadlessClient(const QString& name, const QString& root)
        : m_Name(name)
        , m_Root(QDir(root).filePath(name))
    {
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_Process, &QProcess::readyRead, [this] { m_Output += m_Process.readAll(); });
        QDir().mkpath(m_Root);
    }
    QmHeadlessClient(const QmHeadlessClient&) = delete;
    QmHeadlessClient& operator=(const QmHeadlessClient&) = delete;
    ~QmHeadlessClient()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.kill();
            m_Process.waitForFinished(60000);
        }
    }

    QString name() const { return m_Name; }
    QString root() const { return m_Root; }
    QString home() const { return m_Root + QStringLiteral("/home"); }
    // Short, outside the test folder: the socket's path must fit a
    // sockaddr_un with room to spare.
    QString runtime() const { return m_Runtime.path() + QStringLiteral("/run"); }
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Quillmere3"); }
    QString pipePath() const { return runtime() + QStringLiteral("/quillmere-qmtest-shell-extension"); }
    QString pidFilePath() const { return runtime() + QStringLiteral("/quillmere-Overlays/quillmere-pid"); }
    // The folder that holds the user's Spaces.
    QString spacesFolder() const { return home() + QStringLiteral("/Spaces"); }

    // Caps the program's poll intervals and idle waits from its next start on
    // (QM_TEST_POLL_MS); 0 keeps its defaults.
    void setPollCap(int ms) { m_PollCapMs = ms; }

    void start()
    {
        QProcessEnvironment environment = qmProgramEnvironment(home(), runtime());
        if (m_PollCapMs > 0)
            environment.insert(QStringLiteral("QM_TEST_POLL_MS"), QString::number(m_PollCapMs));
        QDir().mkpath(spacesFolder());
        m_Output += "==== start of " + m_Name.toUtf8() + "\n";
        m_Process.setProcessEnvironment(environment);
        QmUmaskGuard mask(022);
        m_Process.start(QStringLiteral(QM_HEADLESS_PROGRAM),
            {QStringLiteral("--ini-file=") + m_Root + QStringLiteral("/shared/quillmere.ini")});
        m_Process.waitForStarted(60000);
    }
    // Waits until the pipe serves: the pid file names this process once it
    // listens (a killed program leaves its own behind).
    bool waitUntilServing()
    {
        return qmHeadlessWaitFor([&] {
            return (qmReadFile(pidFilePath()).trimmed().toLongLong() == m_Process.processId()
                       && QFile::exists(pipePath()))
                || m_Process.state() == QProcess::NotRunning;
        }) && isRunning();
    }
    bool isRunning() const { return m_Process.state() == QProcess::Running; }
    qint64 pid() const { return m_Process.processId(); }
    // SIGTERM, then the exit code (-1 after a crash, -2 when it did not end).
    int stop()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return m_Process.exitCode();
        ::kill(pid_t(m_Process.processId()), SIGTERM);
        if (!m_Process.waitForFinished(300000))
            return -2;
        m_Output += m_Process.readAll();
        return m_Process.exitStatus() == QProcess::NormalExit ? m_Process.exitCode() : -1;
    }
    // SIGKILL: the program ends without a word, leaving its files behind.
    void killNow()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.kill();
        m_Process.waitForFinished(60000);
        m_Output += m_Process.readAll();
    }
    QString output() const { return QString::fromUtf8(m_Output); }
    bool waitForOutput(const QString& text, int timeoutMs = kQmWaitTimeoutMs)
    {
        // The bytes as they came, not the whole output decoded in every round.
        const QByteArray bytes = text.toUtf8();
        return qmHeadlessWaitFor([&] { return m_Output.contains(bytes) || !isRunning(); }, timeoutMs)
            && m_Output.contains(bytes);
    }

    // A command of the local API over the socket; POST commands send their
    // parameters as a form, the others in the query.
    QmApiReply ask(const QString& command, const QList<QPair<QString, QString>>& parameters = {},
        bool post = false) const
    {
        QByteArray form;
        for (const auto& parameter : parameters) {
            if (!form.isEmpty())
                form += '&';
            form += QUrl::toPercentEncoding(parameter.first) + '=' + QUrl::toPercentEncoding(parameter.second);
        }
        if (!post)
            return qmHeadlessApiRequest(pipePath(), "GET", command, form, {}, {});
        return qmHeadlessApiRequest(pipePath(), "POST", command, {}, "application/x-www-form-urlencoded", form);
    }

    // A POST command of the local API with a JSON body (a list of entries,
    // as inviteMember takes its invitees).
    QmApiReply askJson(const QString& command, const QJsonDocument& body) const
    {
        return qmHeadlessApiRequest(
            pipePath(), "POST", command, {}, "application/json", body.toJson(QJsonDocument::Compact));
    }

private:
    QString m_Name;
    QString m_Root;
    QTemporaryDir m_Runtime {QDir::tempPath() + QStringLiteral("/qmh-XXXXXX")};
    QProcess m_Process;
    QByteArray m_Output;
    int m_PollCapMs = 0;
};

// A file's identity as stat gives it (device, inode, size, modification and
// change times): empty when there is no such file.
inline QByteArray qmHeadlessFileIdentity(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    QByteArray identity;
    for (const qlonglong part : {qlonglong(info.st_dev), qlonglong(info.st_ino), qlonglong(info.st_size),
             qlonglong(info.st_mtim.tv_sec), qlonglong(info.st_mtim.tv_nsec), qlonglong(info.st_ctim.tv_sec),
             qlonglong(info.st_ctim.tv_nsec)})
        identity += QByteArray::number(part) + ':';
    return identity;
}

// The MD5 (hex) of a file's bytes, read only when the file changed since its
// last read here. The programs never replace a file that another program
// holds open (they try again a minute later): a wait that read the file in a
// loop would itself keep the download it waits for out, and on a loaded
// machine for many minutes. A file that cannot be read gives the MD5 of no
// bytes; a missing one an empty text.
inline QByteArray qmHeadlessFileMd5(const QString& path)
{
    struct Read
    {
        QByteArray identity;
        QByteArray md5;
    };
    static QHash<QString, Read> lastRead;
    const QByteArray identity = qmHeadlessFileIdentity(path);
    if (identity.isEmpty()) {
        lastRead.remove(path);
        return QByteArray();
    }
    const auto known = lastRead.constFind(path);
    if (known != lastRead.constEnd() && known->identity == identity)
        return known->md5;
    QCryptographicHash hash(QCryptographicHash::Md5);
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
    }
    const QByteArray md5 = hash.result().toHex();
    // Changed while it was read: the next call reads it again.
    if (qmHeadlessFileIdentity(path) == identity)
        lastRead.insert(path, Read {identity, md5});
    else
        lastRead.remove(path);
    return md5;
}

// The files below a folder, by relative path: a folder as "<path>/", a file
// with its bytes' MD5 (the tree two devices must agree on). Hidden entries
// (the client's own marks) are left out. A file unchanged since the last
// look is not opened again (see qmHeadlessFileMd5).
inline QMap<QString, QByteArray> qmHeadlessTree(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        const QFileInfo info(path);
        if (info.isDir()) {
            tree.insert(relative + QLatin1Char('/'), QByteArray());
            continue;
        }
        tree.insert(relative, qmHeadlessFileMd5(path));
    }
    return tree;
}

// The lines of a text that hold "[Critical]".
inline QStringList qmHeadlessCriticalLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("[Critical]")))
            lines << line;
    return lines;
}

// Copies what a failed run leaves (data folders, logs, server stores) to the
// test's output folder, below QM_TEST_OUTPUT_DIR when set, else below the
// test binaries; and the texts (program output) as files. Its path.
inline QString qmHeadlessKeepFailure(const QString& testName, const QStringList& folders,
    const QList<QPair<QString, QString>>& texts)
{
    QString base = qEnvironmentVariable("QM_TEST_OUTPUT_DIR");
    if (base.isEmpty())
        base = QStringLiteral(QM_TEST_BINARY_DIR "/e2e-output");
    const QString target = QDir(base).filePath(QString(testName).replace(QLatin1Char('/'), QLatin1Char('_')));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    for (const QString& folder : folders) {
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), folder, target + QLatin1Char('/')});
        copy.waitForFinished(600000);
    }
    for (const auto& text : texts)
        qmWriteFile(QDir(target).filePath(text.first), text.second.toUtf8());
    return target;
}

// What the program's database holds about one file, read while the program
// runs (read-only; SQLite lets a reader beside the writer): the MD5 hex of
// each of its versions' contents, and that of its current version.
struct QmHeadlessFileVersions
{
    QList<QByteArray> fingerprints;
    QByteArray current;
};
inline QmHeadlessFileVersions qmHeadlessFileVersions(const QString& dataFolder, quint32 fileID)
{
    QmHeadlessFileVersions versions;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(dataFolder + QStringLiteral("/quillmere.sqlite"));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return versions;
    }
    sqlite3_busy_timeout(db, 60000);
    const char* const sql = "SELECT v.Fingerprint, v.ID = f.CurrentVersionID FROM tbl_version v, tbl_file f "
                            "WHERE v.FileID = ?1 AND f.ID = ?1";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, sqlite3_int64(fileID));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QByteArray hex = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                       sqlite3_column_bytes(statement, 0))
                                       .toHex();
            versions.fingerprints << hex;
            if (sqlite3_column_int(statement, 1))
                versions.current = hex;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return versions;
}

// Whether a log line of the program's is one a run may leave: the test
// itself reads the Space's files while the program replaces them, and the
// program reports the file it found open as busy before it tries again.
inline bool qmHeadlessExpectedCritical(const QString& line)
{
    return line.contains(QLatin1String("CFSLockPrivate::lock")) && line.contains(QLatin1String("open in another program"));
}
