// File access by path ("/webdav", "/files") with curl over the local socket
// and over TCP, against a real Space folder, version cache and database: the
// synchronizer applies the exports and imports that the responder hands to
// the Space's GUI event queue.
#include <gtest/gtest.h>

#include <memory>

#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include "../sync/SyncHandlerTestUtil.h"
#include "ApiTestUtil.h"
#include "CSettings.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CWebDavResponse.h"
#include "core/CGuiItemCache.h"
#include "core/IAccountStateHook.h"
#include "sync/CGuiEventManager.h"
#include "system/CShellExtensionFiles.h"

namespace webdavtest {

// Runs two API servers for one Space, one on the local socket and one on TCP, and checks answers,
// upload folder, event queue and stored versions after each kind of request. Most requests go
// through a curl process; ApiRawClient takes over where a test must stop in the middle of an
// exchange. A PUT, or a GET of a file that exists just in the archive, queues GUI events, which
// the test thread applies with applyGuiEvents(). Login object, account hook, runtime folder and
// settings are process-wide, so the fixture swaps them in before the servers start and puts them
// back after they stop.
const QString kDavUser = QStringLiteral("alice");
const QString kDavPassword = QStringLiteral("secret");

// A logged-in account whose password the test knows.
class DavLogin : public CApiLogin
{
public:
    bool hasLoggedInAccount() const override { return true; }
    bool checkCredentials(const QString& userName, const QString& password) const override
    {
        // The user name ignores case and the password does not: "ALICE" with the right password
        // passes, the right name with a capitalised password fails.
        return userName.compare(kDavUser, Qt::CaseInsensitive) == 0 && password == kDavPassword;
    }
};

// Reports a wipe but no disabled account, so a refusal under this hook can be traced to the wipe
// alone.
class WipedOutAccount : public IAccountStateHook
{
public:
    bool isAccountDisabled() const override { return false; }
    bool isDeviceWipedOut() const override { return true; }
};

// One curl run: status, headers (names lower-cased), body.
struct CurlResult
{
    // The starting values stand for "no answer yet": -1 is no exit code of curl and 0 is no HTTP
    // status.
    int exitCode = -1;
    int status = 0;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    QByteArray errors;
};

class WebDav : public SyncHandlerTest
{
protected:
    void SetUp() override
    {
        SyncHandlerTest::SetUp();
        // Login, environment and settings are all in place before the first server starts, so
        // neither server runs with the old ones.
        CApiLogin::setInstance(&m_Login);
        ASSERT_TRUE(m_Runtime.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0755), 0);
        // Whether the variable was set is kept apart from its value, because qgetenv() gives an
        // empty array both for an unset variable and for an empty one, and TearDown() must tell
        // them apart.
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
        settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The real
        // number is read back with port() once the server is up.
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        m_Pipe = std::make_unique<CHttpApiThread>(QStringLiteral("DavPipe"), nullptr);
        ASSERT_TRUE(m_Pipe->start([](CHttpApi& a) { return a.startPipe(); }));
        m_Tcp = std::make_unique<CHttpApiThread>(QStringLiteral("DavTcp"));
        ASSERT_TRUE(m_Tcp->start([](CHttpApi& a) { return a.startTcp(); }));
        m_Body = m_Outside.filePath(QStringLiteral("body.out"));
    }

    void TearDown() override
    {
        // Some tests end with an import still queued, such as the last one, which gets its 201 and
        // never applies the event. Nothing of that may reach the next test.
        CGuiEventManager::ofSpace(spaceID())->abortAllEvents();
        // Both servers stop before setInstance(nullptr), because requests in progress may still
        // ask m_Login for the password check.
        m_Tcp.reset();
        m_Pipe.reset();
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // A hook object is a local of its test, so the global pointer must not survive the test.
        IAccountStateHook::setHook(nullptr);
        CApiLogin::setInstance(nullptr);
        SyncHandlerTest::TearDown();
    }

    // The curl arguments that reach the API on one socket, logged in over TCP.
    QStringList target(bool tcp, const QByteArray& path, bool withLogin = true) const
    {
        // The socket option decides where curl connects; "localhost" merely completes the URL. No
        // credentials are sent on this way, whatever withLogin says.
        if (!tcp)
            return {QStringLiteral("--unix-socket"), CShellExtensionFiles::pipePath(),
                    QStringLiteral("http://localhost") + QString::fromLatin1(path)};
        // Keeps a proxy named in the environment from taking the loopback request.
        QStringList args{QStringLiteral("--noproxy"), QStringLiteral("*")};
        if (withLogin)
            args << QStringLiteral("-u") << kDavUser + QLatin1Char(':') + kDavPassword;
        // The path is appended after arg() has run. Inside the pattern, percent sequences of the
        // path such as %20 could be taken for place markers.
        return args << QStringLiteral("http://127.0.0.1:%1").arg(m_Tcp->api()->port()) + QString::fromLatin1(path);
    }

    QStringList curlArgs(const QStringList& extra) const
    {
        // Without this, a run that writes no body would be judged by the body of the run before.
        QFile::remove(m_Body);
        // --path-as-is stops curl from resolving "/../" itself, without which the traversal tests
        // would never send such a path. The headers go to standard output and the body to m_Body,
        // so parse() gets the head free of content.
        return QStringList{QStringLiteral("-sS"), QStringLiteral("--path-as-is"), QStringLiteral("-D"),
                           QStringLiteral("-"), QStringLiteral("-o"), m_Body}
            + extra;
    }

    // Must run before the next curlArgs(), which deletes the body file that is read here.
    CurlResult parse(const QByteArray& head, int exitCode, const QByteArray& errors) const
    {
        CurlResult result;
        result.exitCode = exitCode;
        result.errors = errors;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            // One run can print several heads, for instance "100 Continue" ahead of the answer to
            // an upload. Each status line starts afresh, so the last head wins: 100 followed by
            // 201 gives status 201 with just the headers of the 201.
            if (trimmed.startsWith("HTTP/")) {
                result.status = trimmed.split(' ').value(1).toInt();
                result.headers.clear();
            } else if (trimmed.contains(':')) {
                // Splits at the first colon, so a value that contains colons stays whole. A
                // repeated header keeps its last value.
                const int colon = trimmed.indexOf(':');
                result.headers.insert(trimmed.left(colon).toLower(), trimmed.mid(colon + 1).trimmed());
            }
        }
        result.body = qmReadFile(m_Body);
        return result;
    }

    // Blocks until curl has ended. It therefore suits requests that are answered without the
    // test's help; a GET that waits for an export needs this thread to apply the event meanwhile.
    CurlResult curl(const QStringList& extra)
    {
        QByteArray head;
        QByteArray errors;
        int exitCode = -1;
        EXPECT_TRUE(apiRunCurl(curlArgs(extra), &head, &exitCode, &errors));
        return parse(head, exitCode, errors);
    }

    // The URL path of an entry: every byte of the name percent-encoded as needed.
    QByteArray davPath(const QString& path, const char* route = "/webdav/") const
    {
        QByteArray out = QByteArray(route) + QByteArray::number(spaceID());
        // Each part is encoded on its own, so the slashes between them stay separators. For Space
        // 7, "/docs/a b.pdf" becomes "/webdav/7/docs/a%20b.pdf".
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            out += '/' + QUrl::toPercentEncoding(part);
        return out;
    }

    // Hidden files are listed too, so an empty result means that no upload is left under a dotted
    // name either.
    QStringList uploads() const
    {
        return QDir(CWebDavResponse::uploadFolder().toString()).entryList(QDir::Files | QDir::Hidden);
    }

    // Plays the synchronizer for the Space's queued GUI events: each is
    // applied and finished; false when none came.
    bool applyGuiEvents()
    {
        const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        // The events are queued from a server's thread, so they may arrive a little after the
        // request was sent.
        if (!qmWaitFor([&] { return manager->hasEvents(); }))
            return false;
        while (manager->hasEvents()) {
            CEvent e = manager->takeNextEvent();
            if (e.getEventType() == CEvent::ET_EndOfStream)
                break;
            bool done = false;
            // apply() reports success through the flag, which starts as false, and finishEvent()
            // passes that outcome on to the queue. A GET held back for an export depends on this
            // step.
            apply(e, &done);
            manager->finishEvent(e, done);
        }
        return true;
    }

    int versionsOf(const CDBFile& file) const
    {
        bool ok = false;
        return CDBVersion::getVersionsOfFile(file.getID(), 0, &ok).size();
    }

    // A member, as CApiLogin is handed its address and the servers use it until TearDown() has
    // stopped them.
    DavLogin m_Login;
    // The short prefix matters for sockets: Linux leaves 108 bytes for the path in a Unix socket
    // address.
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-dav-XXXXXX")};
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
    std::unique_ptr<CHttpApiThread> m_Pipe;
    std::unique_ptr<CHttpApiThread> m_Tcp;
    QString m_Body;
};

} // namespace webdavtest

using namespace webdavtest;

TEST_F(WebDav, ContentDispositionGivesAnEncodedNameAndAnAsciiFallback)
{
    EXPECT_EQ(CWebDavResponse::contentDisposition(QStringLiteral("a b.pdf")),
              QStringLiteral("inline; filename=\"a b.pdf\"; filename*=UTF-8''a%20b.pdf"));
    // In the plain name "Ü" becomes "_" while quotes and the backslash are kept with a backslash
    // in front. The second name carries the UTF-8 bytes instead: "Ü" is %C3%9C, the quote %22 and
    // the backslash %5C.
    EXPECT_EQ(CWebDavResponse::contentDisposition(QStringLiteral("Über \"x\"\\y.docx")),
              QStringLiteral("attachment; filename=\"_ber \\\"x\\\"\\\\y.docx\"; "
                             "filename*=UTF-8''%C3%9Cber%20%22x%22%5Cy.docx"));
    // The suffix decides case-sensitively, as the type list is written.
    EXPECT_TRUE(CWebDavResponse::contentDisposition(QStringLiteral("p.PDF")).startsWith(QLatin1String("attachment;")));
    EXPECT_TRUE(CWebDavResponse::contentDisposition(QStringLiteral("noext")).startsWith(QLatin1String("attachment;")));
}

TEST_F(WebDav, GetSendsTheFileInlineOrAsAttachmentOverBothSockets)
{
    // The 17 extra bytes leave a last block that is not full, whatever power of two the sender
    // reads in.
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes and hide a block sent twice or left out. The
    // shifted part changes the pattern every 2048 bytes.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7) ^ (i >> 11));
    struct Row
    {
        QString name;
        QByteArray content;
        QByteArray disposition;
        QByteArray type;
    };
    const Row rows[] = {
        {QStringLiteral("Bericht über Äpfel.pdf"), "%PDF-1.4 tiny", "inline; filename=\"Bericht _ber _pfel.pdf\"; "
                                                                    "filename*=UTF-8''Bericht%20%C3%BCber%20%C3%84pfel.pdf",
         "application/pdf"},
        {QStringLiteral("notes.docx"), big, "attachment; filename=\"notes.docx\"; filename*=UTF-8''notes.docx", ""},
    };
    makeDir(QStringLiteral("/docs"));
    for (const Row& row : rows) {
        CDBVersion version;
        makeFile(QStringLiteral("/docs/"), row.name, row.content, true, &version);
    }
    for (const bool tcp : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE((tcp ? "tcp " : "pipe ") + row.name.toStdString());
            const CurlResult got = curl(target(tcp, davPath(QStringLiteral("/docs/") + row.name)));
            EXPECT_EQ(got.exitCode, 0) << got.errors.constData();
            EXPECT_EQ(got.status, 200);
            EXPECT_EQ(got.headers.value("content-disposition"), row.disposition);
            EXPECT_EQ(got.headers.value("content-length").toLongLong(), row.content.size());
            // The second row leaves the type empty, which means that the test makes no claim about
            // that header.
            if (!row.type.isEmpty()) {
                EXPECT_EQ(got.headers.value("content-type"), row.type);
            }
            // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of content.
            EXPECT_TRUE(got.body == row.content);
        }
    }
    // "/files" is the same route.
    const CurlResult files = curl(target(false, davPath(QStringLiteral("/docs/notes.docx"), "/files/")));
    EXPECT_EQ(files.status, 200);
    EXPECT_TRUE(files.body == big);

    // Over TCP without a login: refused before anything is looked at.
    const CurlResult anonymous = curl(target(true, davPath(QStringLiteral("/docs/notes.docx")), false));
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.body, QByteArray("<html><body>Unauthorized</body></html>"));
}

TEST_F(WebDav, RefusalsAndUnknownThings)
{
    CDBVersion version;
    makeFile(QStringLiteral("/"), QStringLiteral("a.txt"), "a", true, &version);
    struct Row
    {
        QStringList method;
        QByteArray path;
        int status;
        QByteArray text;
    };
    const QByteArray id = QByteArray::number(spaceID());
    // An empty method list is a plain GET. A malformed path gives 400 and a well-formed one that
    // leads nowhere gives 404. As a.txt does exist, the 400 rows cannot come from a missing file,
    // and the %2e%2e row shows that dots are judged after decoding.
    const Row rows[] = {
        {{}, "/webdav/" + id, 404, "no such space"},
        {{}, "/webdav/abc/a.txt", 404, "no such space"},
        {{}, "/webdav/999999/a.txt", 404, "no such space"},
        {{}, "/webdav/" + id + "/missing.txt", 404, "File not found"},
        {{}, "/webdav/" + id + "/../a.txt", 400, "invalid path"},
        {{}, "/webdav/" + id + "/%2e%2e/a.txt", 400, "invalid path"},
        {{}, "/webdav/" + id + "/a%00.txt", 400, "invalid path"},
        {{}, "/webdav/" + id + "/a%0a.txt", 400, "invalid path"},
        {{QStringLiteral("-X"), QStringLiteral("PROPFIND")}, "/webdav/" + id + "/a.txt", 500, "unknown method"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.constData());
        const CurlResult got = curl(row.method + target(false, row.path));
        EXPECT_EQ(got.status, row.status);
        EXPECT_EQ(got.body, "<html><body>" + row.text + "</body></html>");
    }
    // A preflight: its headers and an empty answer.
    const CurlResult preflight = curl(QStringList{QStringLiteral("-X"), QStringLiteral("OPTIONS")}
                                      + target(false, "/webdav/" + id + "/a.txt"));
    EXPECT_EQ(preflight.status, 200);
    EXPECT_TRUE(preflight.body.isEmpty());
}

TEST_F(WebDav, OldOnlyFileIsExportedFirst)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("old.txt"), "kept in the archive", false, &version);
    // With no file in the Space folder, which the next line confirms, the archive is the one place
    // the content can come from.
    ASSERT_TRUE(archive(file, version, "kept in the archive"));
    ASSERT_FALSE(QFile::exists(abs(QStringLiteral("/old.txt"))));

    QProcess client;
    // Started as a separate process instead of through curl(): that call would block this thread,
    // which has to apply the export the answer is waiting for.
    client.start(QStringLiteral("/usr/bin/curl"), curlArgs(target(false, davPath(QStringLiteral("/old.txt")))));
    ASSERT_TRUE(client.waitForStarted(kQmWaitTimeoutMs));
    // The answer waits for the export.
    ASSERT_TRUE(applyGuiEvents());
    ASSERT_TRUE(qmWaitFor([&] { return client.state() == QProcess::NotRunning; }));
    const CurlResult got = parse(client.readAllStandardOutput(), client.exitCode(), client.readAllStandardError());
    EXPECT_EQ(got.status, 200) << got.errors.constData();
    EXPECT_EQ(got.body, QByteArray("kept in the archive"));
    // The export goes to a fresh name and not to old.txt, and the answer carries the name of the
    // exported file. The .txt suffix makes it inline.
    EXPECT_TRUE(got.headers.value("content-disposition").startsWith("inline; filename=\"old (1).txt\""));
}

TEST_F(WebDav, ClientThatLeavesCancelsThePendingExport)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("gone.txt"), "content", false, &version);
    ASSERT_TRUE(archive(file, version, "content"));
    const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        ASSERT_TRUE(client.send("GET " + davPath(QStringLiteral("/gone.txt")) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        // Waiting for the event makes sure that the client leaves while its export is pending.
        // Leaving earlier could end the connection before the request was even handled. The end of
        // the block then drops the connection.
        ASSERT_TRUE(qmWaitFor([&] { return manager->hasEvents(); }));
    }
    // The export waits no more once its client is gone.
    EXPECT_TRUE(qmWaitFor([&] { return !manager->hasPendingGroups(); }));
}

// The length goes out with the headers, so a file that changes while it is
// sent must not change what the connection carries: a file that shrank cuts
// the connection, one that grew sends no byte past the promised length, and
// the next answer on the kept-alive connection stays intact.
TEST_F(WebDav, FileChangedDuringTheSendKeepsTheAnswersFramed)
{
    // Larger than what the responder queues and the socket holds, so the
    // send is still under way when the file changes.
    constexpr int kSize = 8 * 1024 * 1024;
    QByteArray content(kSize, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((i * 13) ^ (i >> 9));
    CDBVersion version;
    // Serves as the second answer on the connection in the growing case.
    makeFile(QStringLiteral("/"), QStringLiteral("small.txt"), "small", true, &version);
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "grows" : "shrinks");
        makeFile(QStringLiteral("/"), grows ? QStringLiteral("grows.bin") : QStringLiteral("shrinks.bin"), content,
                 true, &version);
        const QString local = abs(grows ? QStringLiteral("/grows.bin") : QStringLiteral("/shrinks.bin"));
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        ASSERT_TRUE(client.send("GET " + davPath(grows ? QStringLiteral("/grows.bin") : QStringLiteral("/shrinks.bin"))
                                + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        // The head in small reads: reading on would let the responder send all.
        QByteArray head;
        // MSG_DONTWAIT makes recv() return -1 while nothing is there, and the wait goes on. A
        // result of 0 means that the server closed, which ends the wait and lets the check below
        // fail at once.
        ASSERT_TRUE(qmWaitFor([&] {
            char buffer[1024];
            const ssize_t n = ::recv(client.fd(), buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0)
                head.append(buffer, int(n));
            return n == 0 || head.contains("\r\n\r\n");
        }));
        ASSERT_TRUE(head.contains("\r\n\r\n"));
        // The last small read may have taken the first bytes of the body along with the head, so
        // head has to stand in front of whatever client collects later.
        const auto received = [&] { return head + client.received(); };
        QFile file(local);
        if (grows) {
            ASSERT_TRUE(file.open(QIODevice::Append));
            // The added bytes are all "X" and lie behind the 8 MiB already promised, so none of
            // them may show up in the answer.
            ASSERT_EQ(file.write(QByteArray(256 * 1024, 'X')), 256 * 1024);
            file.close();
            // Sent while the first answer is still under way. Both answers share one connection,
            // and the second can be parsed just when the first ends exactly at its length.
            ASSERT_TRUE(client.send("GET " + davPath(QStringLiteral("/small.txt")) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
            ASSERT_TRUE(qmWaitFor([&] {
                client.poll();
                return client.peerClosed() || apiParseReplies(received(), false).size() >= 2;
            }));
            const QList<ApiReply> replies = apiParseReplies(received(), client.peerClosed());
            // Fatal, as the lines below index both replies.
            ASSERT_EQ(replies.size(), 2);
            EXPECT_EQ(replies[0].status, 200);
            EXPECT_TRUE(replies[0].body == content);
            // Bytes past the length would stand in front of the next status line.
            EXPECT_TRUE(replies[1].statusLine == "HTTP/1.1 200 OK") << replies[1].statusLine.left(40).constData();
            EXPECT_EQ(replies[1].body, QByteArray("small"));
        } else {
            // 5 MiB are left of the 8 MiB promised. The rest cannot be delivered, so closing the
            // connection is the way to tell the client that the answer is incomplete.
            ASSERT_TRUE(file.resize(5 * 1024 * 1024));
            EXPECT_TRUE(qmWaitFor([&] {
                client.poll();
                return client.peerClosed();
            }));
            const QByteArray all = received();
            // The 4 skips the blank line that ends the head.
            const QByteArray body = all.mid(all.indexOf("\r\n\r\n") + 4);
            EXPECT_LT(body.size(), kSize);
            // Whatever did arrive must be a true beginning of the old content, with no filler in
            // place of the missing bytes.
            EXPECT_TRUE(body == content.left(body.size()));
        }
    }
}

TEST_F(WebDav, PutNeedsTheRightThenAddsAVersion)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("doc.txt"), "first", true, &version);
    const QString body = m_Outside.filePath(QStringLiteral("upload.txt"));
    ASSERT_TRUE(qmWriteFile(body, "second version"));

    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "tcp" : "pipe");
        // This value and the 0x541 used further down differ in the single bit 0x400, so that bit
        // decides between the refusal and the 201. The refusal is the same on both sockets, as
        // being logged in over TCP does not replace the right.
        setLocalRights(0x141);
        const CurlResult refused
            = curl(QStringList{QStringLiteral("-T"), body} + target(tcp, davPath(QStringLiteral("/doc.txt"))));
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body, QByteArray("<html><body>Insufficient Rights</body></html>"));
        // Neither a stored body nor a queued import may remain, or the refused content could still
        // get into the Space later.
        EXPECT_TRUE(uploads().isEmpty());
        EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasEvents());
    }

    setLocalRights(0x541);
    const CurlResult created
        = curl(QStringList{QStringLiteral("-T"), body} + target(false, davPath(QStringLiteral("/doc.txt"))));
    // The 201 comes back while the import is still queued. The version count is therefore read
    // after applyGuiEvents().
    EXPECT_EQ(created.status, 201) << created.errors.constData();
    EXPECT_EQ(created.body, QByteArray("<html><body>Created</body></html>"));
    ASSERT_TRUE(applyGuiEvents());
    // A new version in the archive, with the body's size.
    EXPECT_EQ(versionsOf(file), 2);
    bool listed = false;
    // All sizes are gathered, so the check does not depend on the order of the versions: "second
    // version" has 14 bytes and "first" has 5.
    QList<qint64> sizes;
    for (const CDBVersion& v : CDBVersion::getVersionsOfFile(file.getID(), 0, &listed))
        sizes << v.getSize();
    EXPECT_TRUE(sizes.contains(qint64(qstrlen("second version")))) << sizes.size();
    // The import took the upload away.
    EXPECT_TRUE(uploads().isEmpty());

    // A new name over TCP becomes a new file.
    const CurlResult fresh
        = curl(QStringList{QStringLiteral("-T"), body} + target(true, davPath(QStringLiteral("/neu ü.txt"))));
    EXPECT_EQ(fresh.status, 201);
    ASSERT_TRUE(applyGuiEvents());
    // Looked up by path, which also shows that the space and the "ü" came through the percent
    // encoding unharmed.
    const CDBFile added = CGuiItemCache::instance()->getFileByPathName(
        CSpacePathKey(spaceID(), CPath(QStringLiteral("/neu ü.txt")), false));
    ASSERT_TRUE(added.isValid(true));
    EXPECT_EQ(versionsOf(added), 1);
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(WebDav, PutCutMidBodyLeavesNoVersionAndNoUpload)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("doc.txt"), "first", true, &version);
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "tcp" : "pipe");
        ApiRawClient client;
        client.adopt(tcp ? ApiRawClient::connectTcp(m_Tcp->api()->port())
                         : ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        // Sent on both sockets to keep one request text for the two cases; over TCP the request
        // would end in a 401 without it.
        const QByteArray auth = "Authorization: Basic " + (kDavUser + QLatin1Char(':') + kDavPassword).toUtf8().toBase64();
        // Announces 1000000 bytes and sends 4000, so the server keeps waiting for 996000 more when
        // the connection is cut.
        ASSERT_TRUE(client.send("PUT " + davPath(QStringLiteral("/doc.txt")) + " HTTP/1.1\r\nHost: 127.0.0.1:"
                                + QByteArray::number(m_Tcp->api()->port()) + "\r\n" + auth
                                + "\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(4000, 'x')));
        // The stored upload must be seen first. Otherwise an empty folder after the cut could just
        // mean that nothing had been written yet.
        ASSERT_TRUE(qmWaitFor([&] { return uploads().size() == 1; }));
        client.close();
        EXPECT_TRUE(qmWaitFor([&] { return uploads().isEmpty(); }));
    }
    // A partial body must not get as far as an import, so queue, version count and the file on
    // disk are all as before.
    EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasEvents());
    EXPECT_EQ(versionsOf(file), 1);
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/doc.txt"))), QByteArray("first"));
}

TEST_F(WebDav, WipedOutDeviceGets403AndKeepsNoUpload)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("doc.txt"), "first", true, &version);
    const QString body = m_Outside.filePath(QStringLiteral("upload.txt"));
    ASSERT_TRUE(qmWriteFile(body, "from a wiped device"));
    WipedOutAccount wiped;
    // From here on the hook points to a local object. It is cleared right after the request,
    // before the object goes out of scope.
    IAccountStateHook::setHook(&wiped);
    const CurlResult got = curl(QStringList{QStringLiteral("-T"), body} + target(false, davPath(QStringLiteral("/doc.txt"))));
    IAccountStateHook::setHook(nullptr);
    // A missing right would give 400, so the 403 shows that the state of the device decided.
    EXPECT_EQ(got.status, 403);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasEvents());
    EXPECT_EQ(versionsOf(file), 1);
}

TEST_F(WebDav, TraversalWritesNothingOutsideTheSpace)
{
    const QString body = m_Outside.filePath(QStringLiteral("upload.txt"));
    ASSERT_TRUE(qmWriteFile(body, "escape"));
    const QString spaceName = QFileInfo(m_Root.path()).fileName();
    const QByteArray id = QByteArray::number(spaceID());
    // The same climb in several spellings: plain dots, encoded dots in both letter cases, and
    // slashes or backslashes encoded inside one part, which turn into separators after decoding if
    // at all. The NUL and "/./" rows are malformed without climbing.
    const QByteArray paths[] = {
        "/webdav/" + id + "/../escaped.txt",
        "/webdav/" + id + "/../../escaped.txt",
        "/webdav/" + id + "/%2e%2e/%2E%2E/escaped.txt",
        "/webdav/" + id + "/sub/..%2F..%2Fescaped.txt",
        "/files/" + id + "/..%5C..%5Cescaped.txt",
        "/webdav/" + id + "/a%00/escaped.txt",
        "/webdav/" + id + "/./escaped.txt",
    };
    for (const QByteArray& path : paths) {
        SCOPED_TRACE(path.constData());
        const CurlResult got = curl(QStringList{QStringLiteral("-T"), body} + target(false, path));
        EXPECT_EQ(got.status, 400);
    }
    EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasEvents());
    EXPECT_TRUE(uploads().isEmpty());
    // The places where a climb by one level and a path cut down to its last part would have left
    // the file.
    EXPECT_FALSE(QFile::exists(QFileInfo(m_Root.path()).absolutePath() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_Root.path() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(spaceName.isEmpty());
}


// A PUT through a folder link, or onto a file link, would never reach the
// disk (the synchronizer keeps the link) while the file is listed as synced:
// it is refused with a clear error and nothing is recorded.
TEST_F(WebDav, PutThroughOrOntoALinkIsRefused)
{
    const QString body = m_Outside.filePath(QStringLiteral("upload.txt"));
    ASSERT_TRUE(qmWriteFile(body, "through a link"));
    ASSERT_TRUE(QDir().mkpath(m_Outside.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(qmWriteFile(m_Outside.filePath(QStringLiteral("elsewhere/target.txt")), "outside"));
    // Both links lie inside the Space folder and point outside it, so following either one would
    // write beyond the Space.
    ASSERT_TRUE(QFile::link(m_Outside.filePath(QStringLiteral("elsewhere")), m_Root.path() + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(m_Outside.filePath(QStringLiteral("elsewhere/target.txt")),
                            m_Root.path() + QStringLiteral("/file-link.txt")));
    // Covers a new name below a linked folder, an existing file below it, and a link that is
    // itself the target.
    for (const QString& path : {QStringLiteral("/linked/new.txt"), QStringLiteral("/linked/target.txt"),
                                QStringLiteral("/file-link.txt")}) {
        SCOPED_TRACE(path.toStdString());
        const CurlResult got = curl(QStringList{QStringLiteral("-T"), body} + target(false, davPath(path)));
        // 409 and not 400: the path is well formed, and what stands in the way is the state of the
        // folder on disk.
        EXPECT_EQ(got.status, 409);
        EXPECT_EQ(got.body, QByteArray("<html><body>The path leads through a link or onto one</body></html>"));
    }
    EXPECT_FALSE(CGuiEventManager::ofSpace(spaceID())->hasEvents());
    EXPECT_TRUE(uploads().isEmpty());
    // The file behind both links keeps its old content, and no new one has appeared beside it.
    EXPECT_EQ(qmReadFile(m_Outside.filePath(QStringLiteral("elsewhere/target.txt"))), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(m_Outside.filePath(QStringLiteral("elsewhere/new.txt"))));
    // A new folder on the way is fine: it is made as a real one.
    const CurlResult fresh
        = curl(QStringList{QStringLiteral("-T"), body} + target(false, davPath(QStringLiteral("/real/new.txt"))));
    EXPECT_EQ(fresh.status, 201);
}
