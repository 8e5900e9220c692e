// The JSON command framework, web sessions, the login, application and
// settings commands, on the real API server over TCP and the local socket.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "ApiTestUtil.h"
#include "CJson.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestChild.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "RegServerCom/CRegServer.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CJsonApi.h"
#include "api/CLoginThrottle.h"
#include "api/CPipeServer.h"
#include "api/CTlsIdentity.h"
#include "api/CWebSessions.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "app/CStartUp.h"
#include "system/CShellExtensionFiles.h"

namespace jsonapitest {

// The name holds a space and mixed case on purpose of the cases below: form bodies write it as
// "alice+example", other spellings such as "ALICE EXAMPLE" must still log in, and its initials are
// expected as "AE".
const QString kUser = QStringLiteral("Alice Example");
// Compared with its letter case, so "S3CRET" is refused. openSession() and the curl cases spell
// this password out in their request text, so a change here has to be made there too.
const QString kPassword = QStringLiteral("s3cret");

// Counts the ProbeJsonApi objects that exist now. Atomic, because responders come and go with the
// server's requests while the test polls the value; zero tells a test that the responder of its
// request has been destroyed.
std::atomic<int> s_LiveTestResponders {0};
// Only echo() raises it. Tests compare the value before and after a request, so it is never reset.
std::atomic<int> s_HandlerCalls {0};
// Protects the hand-over of the consumer from wait(), which stores it while a request is handled,
// to the test that polls for it.
QMutex s_HeldMutex;
Cont<void, QVariant>::Consumer s_HeldConsumer; // guarded by s_HeldMutex

// A responder with commands that show what the framework hands a handler.
class ProbeJsonApi : public CJsonApi
{
public:
    // The request is handled within construction: the commands are registered first and execute()
    // then picks one from the table. The table is a local of the constructor, so each command has
    // to be added before that call.
    ProbeJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api)
        : CJsonApi(request, response, api, apiRoot)
    {
        ++s_LiveTestResponders;
        using T = ProbeJsonApi;
        CommandTable table;
        addCommand<T>(table, this, QStringLiteral("echo"), 0, &T::echo);
        // echo() is registered under three names that differ in their flags alone. A different
        // answer for "echo", "echoPost" and "private" therefore comes from the flag: 405 for a
        // method other than POST, 401 without credentials.
        addCommand<T>(table, this, QStringLiteral("echoPost"), ePostOnly, &T::echo);
        addCommand<T>(table, this, QStringLiteral("private"), eLoggedIn, &T::echo);
        addCommand<T>(table, this, QStringLiteral("wait"), 0, &T::wait);
        addCommand<T>(table, this, QStringLiteral("raw"), 0, &T::raw);
        addCommand<T>(table, this, QStringLiteral("nothing"), 0, &T::nothing);
        addCommand<T>(table, this, QStringLiteral("failNow"), 0, &T::failNow);
        execute(table);
    }
    ~ProbeJsonApi() override { --s_LiveTestResponders; }

    // Returns the parameters as the framework's readers deliver them. A parameter that the reader
    // reports as absent leaves no member, which keeps "not sent" apart from 0, false or empty
    // text; the two path keys are always there and say "absent" instead. For "?b=No" the object is
    // b=false, key=absent, nativeKey=absent.
    QVariant echo()
    {
        ++s_HandlerCalls;
        QVariantMap map;
        // Tests for presence, not for a valid number: "n=x" is present and reads as 0, so the
        // answer then has n=0 rather than no n.
        if (const auto n = uintParam(QStringLiteral("n")))
            map.insert(QStringLiteral("n"), *n);
        // An empty or unknown word counts as true, so "b=" and "b=yes" both give true, while "No",
        // "0" and "False" give false.
        if (const auto b = boolParam(QStringLiteral("b")))
            map.insert(QStringLiteral("b"), *b);
        if (const auto s = stringParam(QStringLiteral("s")))
            map.insert(QStringLiteral("s"), *s);
        // The same request parameters are read with both values of the flag and reported under two
        // names, so a row shows at once if the two readings differ.
        for (const bool native : {false, true}) {
            const auto key = spacePathKeyParam(native);
            // The key is flattened to Space ID, path and trashed flag, with the flag printed as 0
            // or 1. "spaceId=3&trashed=no&filePath=/a/b" becomes "3|/a/b|0"; without a path,
            // "spaceId=4" becomes "4||0".
            map.insert(native ? QStringLiteral("nativeKey") : QStringLiteral("key"),
                       key ? QStringLiteral("%1|%2|%3")
                                 .arg(key->getSpaceID())
                                 .arg(key->getPath().toString())
                                 .arg(key->isTrashed())
                           : QStringLiteral("absent"));
        }
        return map;
    }
    // Answers nothing by itself. The consumer that would take the value is parked in
    // s_HeldConsumer, and the request stays open until a test calls it, which lets the test choose
    // whether the client is still there.
    Cont<void, QVariant> wait()
    {
        return Cont<void, QVariant>([](const Cont<void, QVariant>::Consumer& consumer) {
            QMutexLocker lock(&s_HeldMutex);
            s_HeldConsumer = consumer;
        });
    }
    // A QByteArray result is sent unencoded, so the handler has to name its own content type
    // before it returns.
    QByteArray raw()
    {
        response()->setHeader(QStringLiteral("Content-Type"), QStringLiteral("text/plain"));
        return "raw bytes";
    }
    // An invalid QVariant is no answer: the client gets status 500 with error 1.
    QVariant nothing() { return QVariant(); }
    // fail() takes an error code and a message of its own. The client sees status 404, error 40
    // and "no such Space" in error_message, while error_phrase keeps the general sentence for the
    // code.
    Cont<void, QVariant> failNow() { return fail(Error_Unknown_Space, QStringLiteral("no such Space")); }
};

// Puts the probe responder behind the "/api" commands and leaves each other route to the base
// class, so a server started with this class still answers the rest as usual.
class ProbeHttpApi : public CHttpApi
{
protected:
    void createResponder(ERoute route, const QString& apiRoot, QHttpRequest* request, QHttpResponse* response) override
    {
        // The new responder is not stored here. Its lifetime follows the request, which the tests
        // check by waiting for s_LiveTestResponders to fall to zero.
        if (route == eRoutePublicJson)
            new ProbeJsonApi(request, response, apiRoot, this);
        else
            CHttpApi::createResponder(route, apiRoot, request, response);
    }
};

// The registration server's side of a login, scripted; the credential check
// and the logged-in test are the client's own over its current login.
class ScriptedLogin : public CApiLogin
{
public:
    // Both 0 and -7 count as a login: the account becomes the current one and the password's hash
    // is stored, so the client's own credential check works afterwards. With another result the
    // current login stays untouched and the phrase is filled for the error answer.
    int loginUser(const QString& userName, const QString& password, CPhrase* phrase) override
    {
        ++m_LoginCalls;
        // Read once, so that the branch below and the returned value agree even if the test thread
        // changes the script meanwhile.
        const int result = m_LoginResult;
        if (result == 0 || result == -7) {
            regServer()->setLogin(7, userName, QStringLiteral("RegOne"), CRegServer::eLoggedIn);
            regServer()->modify(
                [&](CLoginSharedData& d) { d.m_MD5PassWd = CRegServer::md5Password(password).toUpper(); });
        } else {
            *phrase = CPhrase(109);
        }
        return result;
    }
    // Counts its calls, because one case checks that the server is asked about activation exactly
    // once. The phrase is set for a non-zero result alone.
    int checkIfRegistrationActivated(CPhrase* phrase) override
    {
        ++m_ActivationCalls;
        if (m_ActivationResult != 0)
            *phrase = CPhrase(103);
        return m_ActivationResult;
    }
    // The token "good" succeeds and leaves the redirect address and the phrase alone. Any other
    // token fails with -1013 and fills both, which the command passes on as redirectUrl and
    // result_message. Neither branch changes the current login.
    int loginWithAuthToken(const QString&, const QString&, const QString& authToken, const QString&, const QString&,
                           QString* redirectUrl, CPhrase* phrase) override
    {
        if (authToken == QLatin1String("good"))
            return 0;
        *redirectUrl = QStringLiteral("https://provider.example/again");
        *phrase = CPhrase(104);
        return -1013;
    }
    bool updateProfile(const CUserProfile&) override { return true; }
    void forgetCurrentLogin() override { ++m_ForgetCalls; }
    // Counts the request instead of ending the process, so the test program survives its own quit
    // commands. The case with a child process takes the real login for that reason.
    void quitApplication() override { ++m_QuitCalls; }

    // The test thread sets the results and reads the counters while the server's thread runs the
    // methods above, hence atomics throughout.
    std::atomic<int> m_LoginResult {0};
    std::atomic<int> m_ActivationResult {0};
    std::atomic<int> m_LoginCalls {0};
    std::atomic<int> m_ActivationCalls {0};
    std::atomic<int> m_ForgetCalls {0};
    std::atomic<int> m_QuitCalls {0};
};

// A clock that tests move by hand.
struct TestClock
{
    // Held by advance() and by the clock function that SetUp() installs, since the sessions ask
    // for the time from the server's thread.
    QMutex mutex;
    // A fixed start in UTC keeps the timeouts independent of the machine's clock, time zone and
    // daylight saving changes.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    void advance(qint64 secs)
    {
        QMutexLocker lock(&mutex);
        now = now.addSecs(secs);
    }
};

// Sends the request over a new blocking connection and reads until the server
// closes (no event loop: for threads beside a child process).
QByteArray qmBlockingExchange(quint16 port, const QByteArray& request)
{
    // A failed connection gives an empty answer, which the callers' checks on the status line then
    // report.
    const int fd = ApiRawClient::connectTcp(port);
    if (fd < 0)
        return QByteArray();
    qint64 sent = 0;
    // send() may take just a part of the data, so the loop goes on from the first byte not yet
    // taken.
    while (sent < request.size()) {
        // With MSG_NOSIGNAL a connection closed by the server makes send() fail. Without it,
        // SIGPIPE would end the whole test process.
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        // A failed send still goes on to the reading loop, because the server may have answered
        // before it closed.
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray received;
    char buffer[4096];
    for (;;) {
        // Zero means that the peer has closed, a negative value an error; both end the loop. The
        // call blocks otherwise, so a request sent this way needs "Connection: close", or a server
        // that keeps the connection open would hold the caller here.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, int(n));
    }
    ::close(fd);
    return received;
}

// A body that parses to something other than an object gives an empty map. Its missing values then
// read as 0, false or empty text, so tests look at the status too where that difference matters.
QVariantMap jsonOf(const ApiReply& reply)
{
    return jsonParse(QString::fromUtf8(reply.body)).toMap();
}

// Gives a whole header line with its line end, ready to be joined to others. The caller passes the
// credentials as one text, so a case can also leave out the colon, the name or the password.
QByteArray basic(const QString& credentials)
{
    return "Authorization: Basic " + credentials.toUtf8().toBase64() + "\r\n";
}

// The "SessionID" value of a reply's Set-Cookie.
QByteArray sessionOf(const ApiReply& reply)
{
    // The value starts after the 10 characters of "SessionID=" and ends before the first
    // semicolon. In "SessionID=abc; HttpOnly" the semicolon is at 13, so 13 - 10 = 3 characters
    // are taken. A cookie that is being deleted has its semicolon at 10 and gives an empty id.
    const QByteArray cookie = reply.header("Set-Cookie");
    if (!cookie.startsWith("SessionID="))
        return QByteArray();
    return cookie.mid(10, cookie.indexOf(';') - 10);
}

// Prepares the state that the server shares with the whole process: the login object, the session
// clock, the login throttle, the current account, two settings and the runtime folder. A test then
// starts one server with startTcp() or startPipe() and talks to it through ask() or askPipe().
// TearDown() has to undo whatever SetUp() or a test changes here, or the next test inherits it.
class JsonApi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv() returns an empty array both for an unset and for an empty variable, so the
        // difference is remembered separately for TearDown().
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(m_Runtime.isValid());
        // QTemporaryDir creates its folder for the owner alone. With 0755 another user can pass
        // through it to the socket, so a refusal in PipeRefusesAnotherUser comes from the server
        // and not from the folder's permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0755), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
        CApiLogin::setInstance(&m_Login);
        // The function refers to this fixture's clock, so it has to be replaced before the fixture
        // is destroyed. It takes the lock because the server's thread calls it while the test
        // moves the time.
        CWebSessions::instance()->setClock([this] {
            QMutexLocker lock(&m_Clock.mutex);
            return m_Clock.now;
        });
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        CLoginThrottle::instance()->clear();
    }

    void TearDown() override
    {
        // The server goes first, because its thread may still call m_Login and the clock, which
        // are taken away below.
        m_Api.reset();
        CLoginThrottle::instance()->clear();
        // An empty function takes out a clock that a test installed. A test that stops at a failed
        // ASSERT does not reach its own reset, so it is done here as well.
        CLoginThrottle::instance()->setClock({});
        CStartUp::setApplicationState(CStartUp::eRunning);
        // The instance pointer leads to a member of this fixture and must not outlive it.
        CApiLogin::setInstance(nullptr);
        CWebSessions::instance()->setClock({});
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        // A variable that was not set before is removed again; putting back an empty value would
        // be a different state.
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    // The account as a device that is logged in keeps it.
    static void loggedInAs(int status = CRegServer::eLoggedIn)
    {
        // Writes the account straight into the client's current login, without a call to the
        // scripted server. Only the password's hash is kept, and that is what the login command
        // and the Basic credentials are checked against.
        regServer()->setLogin(7, kUser, QStringLiteral("RegOne"), status);
        regServer()->modify([](CLoginSharedData& d) { d.m_MD5PassWd = CRegServer::md5Password(kPassword); });
    }

    // Starts the server on its own thread. Without an argument the thread object supplies the API
    // itself; the tests with probe commands pass a new one and keep no pointer to it.
    bool startTcp(CHttpApi* api = nullptr)
    {
        settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. The
        // number really taken is read back through port().
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        // Both settings must be in place before the start, as startTcp() takes no arguments.
        // Assigning the new thread object ends a server that was started earlier in the same test.
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("JsonApiTest"), api);
        return m_Api->start([](CHttpApi& a) { return a.startTcp(); });
    }

    // Listens on the local socket and needs neither of the HTTP settings. It takes the place of a
    // running TCP server, so ask() and port() are of no use after it.
    bool startPipe(CHttpApi* api = nullptr)
    {
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("JsonApiPipe"), api);
        return m_Api->start([](CHttpApi& a) { return a.startPipe(); });
    }

    // Meaningful after a successful startTcp() only; before any start m_Api is null.
    quint16 port() const { return m_Api->api()->port(); }
    QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(port()) + "\r\n"; }

    // The caller's headers must each end with a line break, since the empty line that closes the
    // header block is added directly behind them. The length is sent for a POST even when the body
    // is empty, and for another method only when there is a body, so the server knows where the
    // message ends.
    static QByteArray message(const QByteArray& method, const QByteArray& target, const QByteArray& headers,
                              const QByteArray& body)
    {
        QByteArray text = method + " " + target + " HTTP/1.1\r\n" + headers;
        if (method == "POST" || !body.isEmpty())
            text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return text + "\r\n" + body;
    }

    // One request over TCP and its answer.
    ApiReply ask(const QByteArray& method, const QByteArray& target, const QByteArray& headers = QByteArray(),
                 const QByteArray& body = QByteArray())
    {
        // A new connection for each request: nothing carries over from one call to the next except
        // the cookie or credentials that the caller passes itself.
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port()));
        EXPECT_TRUE(client.send(message(method, target, host() + headers, body)));
        const QList<ApiReply> replies = client.waitForReplies(1);
        EXPECT_EQ(replies.size(), 1) << method.constData() << " " << target.constData();
        // If no reply came, value(0) gives a default ApiReply where an index would be out of
        // range. The failure is already recorded, and the caller's checks go on.
        return replies.value(0);
    }

    // Sends neither a Host header nor credentials, as a local program on the socket needs neither.
    ApiReply askPipe(const QByteArray& method, const QByteArray& target, const QByteArray& body = QByteArray())
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
        EXPECT_TRUE(client.send(message(method, target, QByteArray(), body)));
        const QList<ApiReply> replies = client.waitForReplies(1);
        EXPECT_EQ(replies.size(), 1) << method.constData() << " " << target.constData();
        return replies.value(0);
    }

    // Logs in with the right password; the session cookie's value.
    QByteArray openSession(const QByteArray& root = "/api/")
    {
        // Needs an account set by loggedInAs() beforehand, or the scripted login is asked instead.
        // The root selects the API whose login command is used. If the login fails, the failure is
        // recorded and the returned id is empty.
        const ApiReply reply = ask("POST", root + "login", "Content-Type: application/json\r\n",
                                   "{\"username\": \"" + kUser.toUtf8() + "\", \"password\": \"s3cret\"}");
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return sessionOf(reply);
    }

    ScriptedLogin m_Login;
    TestClock m_Clock;
    // The address of a local socket holds only about a hundred bytes, so the folder that may
    // contain it has to have a short path.
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-json-XXXXXX")};
    // Declared after the login, the clock and the folder. Members are destroyed in reverse order,
    // so the server would end before them even without the reset in TearDown().
    std::unique_ptr<CHttpApiThread> m_Api;
    QByteArray m_OldRuntime;
    bool m_HadRuntime = false;
};

} // namespace jsonapitest

using namespace jsonapitest;

// ---- The command framework

TEST_F(JsonApi, FrameworkAnswersByPathMethodAndAccess)
{
    ASSERT_TRUE(startTcp(new ProbeHttpApi()));
    // The account lives in shared state outside the server, so it can be set after the start and
    // counts from the next request on.
    loggedInAs();
    const QByteArray auth = basic(kUser + QStringLiteral(":") + kPassword);
    struct Row
    {
        QByteArray method;
        QByteArray target;
        QByteArray headers;
        int status;
        int error; // 0: no error object
        // Stands for a call of echo(), the only handler that counts. The rows for "nothing" and
        // "failNow" say false although their handlers do run.
        bool handlerRuns;
    };
    // The rows fix how a command is found. "/api" and "/api/" give the HTML page, "/apiXecho"
    // reaches echo without a slash, and "ec%68o" is decoded to "echo" before the lookup. Names are
    // compared with their case, and the trailing slash in "echo/" makes it another, unknown name.
    // An OPTIONS request without an Origin header is an ordinary call and runs the handler.
    const Row rows[] = {
        {"GET", "/api", "", 200, 0, false},
        {"GET", "/api/", "", 200, 0, false},
        {"GET", "/api/x", "", 400, 3, false},
        {"GET", "/api/echo", "", 200, 0, true},
        {"GET", "/apiXecho", "", 200, 0, true},
        {"GET", "/api/ec%68o", "", 200, 0, true},
        {"GET", "/api/echo/", "", 400, 3, false},
        {"GET", "/api/Echo", "", 400, 3, false},
        {"GET", "/api/echoPost", "", 405, 2, false},
        {"PUT", "/api/echoPost", "", 405, 2, false},
        {"GET", "/api/private", "", 401, 50, false},
        {"GET", "/api/private", auth, 200, 0, true},
        {"GET", "/api/private", basic(kUser + QStringLiteral(":wrong")), 401, 50, false},
        {"OPTIONS", "/api/echo", "", 200, 0, true},
        {"GET", "/api/nothing", "", 500, 1, false},
        {"GET", "/api/failNow", "", 404, 40, false},
    };
    for (const Row& row : rows) {
        // Taken anew for each row, since the counter runs on through the whole program.
        const int before = s_HandlerCalls;
        const ApiReply reply = ask(row.method, row.target, row.headers);
        const QString where = QString::fromLatin1(row.method + " " + row.target);
        EXPECT_EQ(reply.status, row.status) << where.toStdString() << " " << reply.body.constData();
        EXPECT_EQ(s_HandlerCalls - before, row.handlerRuns ? 1 : 0) << where.toStdString();
        // The page at the root is HTML, so the checks of the JSON headers and of the error object
        // do not apply to it.
        if (row.target == "/api" || row.target == "/api/") {
            EXPECT_TRUE(reply.body.contains("Quillmere Agent"));
            EXPECT_TRUE(reply.header("Content-Type").startsWith("text/html"));
            EXPECT_FALSE(reply.header("ETag").isEmpty());
            continue;
        }
        EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8") << where.toStdString();
        EXPECT_EQ(reply.header("Cache-Control"), "no-cache, no-store, must-revalidate");
        const QVariantMap map = jsonOf(reply);
        // A successful answer has no error member at all, so the checks of the error object would
        // find nothing.
        if (row.error == 0) {
            EXPECT_FALSE(map.contains(QStringLiteral("error"))) << where.toStdString();
            continue;
        }
        EXPECT_EQ(map.value(QStringLiteral("error")).toInt(), row.error) << where.toStdString();
        EXPECT_EQ(map.value(QStringLiteral("result")), QVariant(false));
        // The status of the answer is the one the object names.
        EXPECT_EQ(map.value(QStringLiteral("status_code")).toInt(), reply.status) << where.toStdString();
        const QString text = map.value(QStringLiteral("error_message")).toString();
        // Two errors carry a message of their own, the unknown function and the failing probe. For
        // the rest error_message is the general phrase of the code.
        const QString expected = row.error == 3 ? QStringLiteral("unknown function")
            : row.error == 40                   ? QStringLiteral("no such Space")
                                                : apiErrorPhrase(row.error);
        EXPECT_EQ(text, expected) << where.toStdString();
        // Beside the code, every error carries the sentence a front end
        // shows; an unknown command's names the command.
        const QString phrase = row.error == 3
            ? QStringLiteral("There is no command \"%1\" in this API.")
                  .arg(QString::fromLatin1(row.target).section(QLatin1Char('/'), 2).section(QLatin1Char('?'), 0, 0))
            : apiErrorPhrase(row.error);
        EXPECT_EQ(map.value(QStringLiteral("error_phrase")).toString(), phrase) << where.toStdString();
        // The sentence is meant for people, so the name of an error constant must not show up in
        // it.
        EXPECT_FALSE(map.value(QStringLiteral("error_phrase")).toString().contains(QLatin1String("Error_")));
    }
    // A known code is written with its name, an unknown one such as 77 with its number.
    EXPECT_EQ(apiErrorText(50), QStringLiteral("CJsonApi::ApiError (Error_Missing_Session)"));
    EXPECT_EQ(apiErrorText(77), QStringLiteral("CJsonApi::ApiError (77)"));

    // A preflight of the own origin runs nothing and ends empty.
    const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(port());
    const int before = s_HandlerCalls;
    // The Origin header makes the difference to the OPTIONS row above: the same request with it is
    // answered by the framework, and echo() is not called.
    const ApiReply preflight = ask("OPTIONS", "/api/echo", "Origin: " + origin + "\r\n");
    EXPECT_EQ(preflight.status, 200);
    EXPECT_TRUE(preflight.body.isEmpty());
    EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(s_HandlerCalls, before);

    // A raw handler's body goes out as it is, without the JSON headers.
    const ApiReply raw = ask("GET", "/api/raw");
    EXPECT_EQ(raw.status, 200);
    EXPECT_EQ(raw.body, "raw bytes");
    EXPECT_EQ(raw.header("Content-Type"), "text/plain");
}

TEST_F(JsonApi, ParametersComeFromTheQueryOrThePostBody)
{
    ASSERT_TRUE(startTcp(new ProbeHttpApi()));
    struct Row
    {
        QByteArray method;
        QByteArray target;
        QByteArray body;
        QString expected; // the echo object, members joined
    };
    // Turns the answer into one line. A QVariantMap is ordered by its keys, so the members come as
    // b, key, n, nativeKey, s, whatever order the request had.
    const auto echo = [this](const QByteArray& method, const QByteArray& target, const QByteArray& body) {
        const QVariantMap map = jsonOf(ask(method, target, QByteArray(), body));
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value().toString();
        return parts.join(QLatin1Char(' '));
    };
    // In the first row '+' becomes a space, %41 becomes "A", %00 is dropped and %09 stays a tab,
    // so "a+b%41%00%09c" reads "a bA<tab>c". "%zz" is no valid escape and stays as it is. A JSON
    // array or a JSON text cut short gives no parameters, not an error. Space IDs run from 1 to
    // 2147483647, the largest signed 32-bit number; 0 and 2147483648 leave both keys absent.
    const Row rows[] = {
        // The readers on query text.
        {"GET", "/api/echo?n=12&b=TRUE&s=a+b%41%00%09c", "",
         "b=true key=absent n=12 nativeKey=absent s=a bA\tc"},
        {"GET", "/api/echo?n=x&b=&s=%zz", "", "b=true key=absent n=0 nativeKey=absent s=%zz"},
        {"GET", "/api/echo?b=No", "", "b=false key=absent nativeKey=absent"},
        {"GET", "/api/echo?b=0", "", "b=false key=absent nativeKey=absent"},
        {"GET", "/api/echo?b=yes", "", "b=true key=absent nativeKey=absent"},
        {"GET", "/api/echo?b=False", "", "b=false key=absent nativeKey=absent"},
        // A POST reads its body, never its URL query.
        {"POST", "/api/echo?n=5", "", "key=absent nativeKey=absent"},
        {"POST", "/api/echo", "{}", "key=absent nativeKey=absent"},
        {"POST", "/api/echo", "[1, 2]", "key=absent nativeKey=absent"},
        {"POST", "/api/echo", "{\"n\": 9, \"b\": false, \"s\": \"t\"}", "b=false key=absent n=9 nativeKey=absent s=t"},
        {"POST", "/api/echo", "{\"n\": 9", "key=absent nativeKey=absent"},
        {"POST", "/api/echo", "spaceId=3&trashed=no&filePath=/a/b",
         "key=3|/a/b|0 nativeKey=3|/a/b|0"},
        // White space before the '{' makes it query text.
        {"POST", "/api/echo", " {\"n\": 9}", "key=absent nativeKey=absent"},
        // The Space ID bounds.
        {"GET", "/api/echo?spaceId=0&filePath=/a", "", "key=absent nativeKey=absent"},
        {"GET", "/api/echo?spaceId=2147483648&filePath=/a", "", "key=absent nativeKey=absent"},
        {"GET", "/api/echo?spaceId=2147483647&filePath=/a&trashed=1", "",
         "key=2147483647|/a|1 nativeKey=2147483647|/a|1"},
        {"GET", "/api/echo?spaceId=4", "", "key=4||0 nativeKey=4||0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(echo(row.method, row.target, row.body), row.expected) << row.target.constData() << " "
                                                                        << row.body.constData();
}

// A path from a client never names something outside its Space.
TEST_F(JsonApi, UnsafeFilePathsLeaveTheKeyAbsent)
{
    ASSERT_TRUE(startTcp(new ProbeHttpApi()));
    // The rows cover steps with one or two dots, control characters, drive letters and network
    // paths, with slashes of both kinds. A backslash counts as a separator here, so "a\..\b" is
    // refused like "a/../b".
    const QByteArray refused[] = {
        "/a/../b", "..", "/a/./b", "./a", "a\\..\\b", "/a%0Ab", "/a%09b", "/a%7Fb", "C:/x", "c:\\x", "//server/share/x",
        "\\\\server\\share", "\\\\?\\C:\\x", "/\\server",
    };
    for (const QByteArray& path : refused) {
        // The percent sign is left unencoded on purpose of rows such as "/a%0Ab": it has to arrive
        // as %0A and be decoded to a line feed. Encoded to %250A it would arrive as harmless text.
        // The other special characters, such as the backslash, are encoded as usual.
        const QVariantMap map = jsonOf(ask("GET", "/api/echo?spaceId=3&filePath=" + QUrl::toPercentEncoding(
                                                                                       QString::fromLatin1(path),
                                                                                       "%")
                                                                                       .replace("%25", "%")));
        EXPECT_EQ(map.value(QStringLiteral("key")).toString(), QStringLiteral("absent")) << path.constData();
        EXPECT_EQ(map.value(QStringLiteral("nativeKey")).toString(), QStringLiteral("absent")) << path.constData();
    }
    // A JSON body brings the control characters that query text drops.
    for (const QByteArray& path : {QByteArray("/a\\u0000b"), QByteArray("/a\\u001fb"), QByteArray("C:\\\\x")}) {
        const QVariantMap map
            = jsonOf(ask("POST", "/api/echo", QByteArray(), "{\"spaceId\": 3, \"filePath\": \"" + path + "\"}"));
        EXPECT_EQ(map.value(QStringLiteral("key")).toString(), QStringLiteral("absent")) << path.constData();
    }
    // "..b" is a name that merely starts with two dots. Only a whole component of "." or ".." is
    // refused, and the escaped slashes separate components like plain ones.
    const QVariantMap fine = jsonOf(ask("GET", "/api/echo?spaceId=3&filePath=%2Fa%2F..b%2Fc.d"));
    EXPECT_EQ(fine.value(QStringLiteral("key")).toString(), QStringLiteral("3|/a/..b/c.d|0"));
}

TEST_F(JsonApi, PostBodiesOverTheLimitGet413AndTheConnectionCloses)
{
    ASSERT_TRUE(startTcp(new ProbeHttpApi()));
    ApiRawClient client;
    client.adopt(ApiRawClient::connectTcp(port()));
    // One byte above the limit, the smallest size that has to be refused.
    const qint64 size = CJsonApi::kMaxBodyBytes + 1;
    // Only the headers go out first, so the server can already refuse on the announced length.
    ASSERT_TRUE(client.send("POST /api/echo HTTP/1.1\r\n" + host() + "Content-Length: " + QByteArray::number(size)
                            + "\r\n\r\n"));
    // The client keeps sending until the server has answered.
    const QByteArray chunk(64 * 1024, 'x');
    qint64 sent = 0;
    // Ends when everything is sent or the server has closed. The last step adds a whole chunk to
    // the count although less may be left, which just takes the count past the size and ends the
    // loop.
    while (sent < size && !client.peerClosed()) {
        // A failing send is an expected end, since the server closes the connection while the
        // client is still writing.
        if (!client.send(chunk.left(int(qMin<qint64>(chunk.size(), size - sent)))))
            break;
        sent += chunk.size();
        // Reads during the sending, so that the answer and the close are noticed between two
        // chunks.
        client.poll();
    }
    const QList<ApiReply> replies = client.waitForClose();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].status, 413);
    EXPECT_TRUE(client.peerClosed());
    // The refused request must not leave its responder behind.
    EXPECT_TRUE(qmWaitFor([] { return s_LiveTestResponders == 0; }));
}

// A handler that answers after its client went away writes nothing.
TEST_F(JsonApi, ALateValueForAVanishedClientIsDropped)
{
    ASSERT_TRUE(startTcp(new ProbeHttpApi()));
    {
        // Removes a consumer left by an earlier case, so that the wait below can only be ended by
        // this request.
        QMutexLocker lock(&s_HeldMutex);
        s_HeldConsumer = nullptr;
    }
    {
        // The client lives in this block alone. Its end drops the connection while the command is
        // still waiting for its value.
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port()));
        ASSERT_TRUE(client.send(message("GET", "/api/wait", host(), QByteArray())));
        // The client must not go before the handler has stored its consumer, or there would be
        // nothing to call later.
        ASSERT_TRUE(qmWaitFor([] {
            QMutexLocker lock(&s_HeldMutex);
            return bool(s_HeldConsumer);
        }));
    }
    // Shows that the server has noticed the lost client and destroyed the responder, so the call
    // below really comes too late.
    ASSERT_TRUE(qmWaitFor([] { return s_LiveTestResponders == 0; }));
    bool delivered = false;
    // The consumer is called through run(), inside the API's own context and not from the test.
    // The flag is a local that is read right afterwards, so the case counts on run() returning
    // after the function has finished.
    m_Api->run([&](CHttpApi&) {
        QMutexLocker lock(&s_HeldMutex);
        // Called with the lock held. The mutex is not recursive, so the consumer must not lead
        // back into wait().
        s_HeldConsumer(QVariant(QStringLiteral("too late")));
        // Dropping the consumer also makes the next wait for one meaningful, as it starts from an
        // empty value again.
        s_HeldConsumer = nullptr;
        delivered = true;
    });
    EXPECT_TRUE(delivered);

    // While the client waits, the late value is its answer.
    ApiRawClient client;
    client.adopt(ApiRawClient::connectTcp(port()));
    ASSERT_TRUE(client.send(message("GET", "/api/wait", host(), QByteArray())));
    ASSERT_TRUE(qmWaitFor([] {
        QMutexLocker lock(&s_HeldMutex);
        return bool(s_HeldConsumer);
    }));
    m_Api->run([&](CHttpApi&) {
        QMutexLocker lock(&s_HeldMutex);
        s_HeldConsumer(QVariant(QStringLiteral("in time")));
        s_HeldConsumer = nullptr;
    });
    const QList<ApiReply> replies = client.waitForReplies(1);
    ASSERT_EQ(replies.size(), 1);
    // The value goes out as JSON, so a plain string arrives in quotation marks.
    EXPECT_EQ(replies[0].body, "\"in time\"");
}

// ---- Web sessions

TEST_F(JsonApi, LoginOpensASessionWithAStrictHttpOnlyCookie)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    // The name comes in another case and with '+' for its space, and still has to match the stored
    // account.
    const ApiReply reply = ask("POST", "/api/login", QByteArray(), "username=ALICE+example&password=s3cret");
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QByteArray cookie = reply.header("Set-Cookie");
    const QByteArray id = sessionOf(reply);
    EXPECT_EQ(id.size(), 11) << cookie.constData();
    // These characters need no quoting or escaping in a cookie header.
    EXPECT_TRUE(QRegExp(QStringLiteral("[A-Za-z0-9_-]{11}")).exactMatch(QString::fromLatin1(id)));
    // The whole text is compared. Without an expiry date the browser drops the cookie when it ends
    // its own session; "Secure" is missing because this connection is not encrypted.
    EXPECT_EQ(cookie, "SessionID=" + id + "; HttpOnly; path=/; SameSite=Strict");
    // The device was logged in: the password was checked here.
    EXPECT_EQ(m_Login.m_LoginCalls, 0);
    const QVariantMap map = jsonOf(reply);
    EXPECT_EQ(map.value(QStringLiteral("result")), QVariant(true));
    EXPECT_EQ(map.value(QStringLiteral("apiUrl")).toString(), QStringLiteral("/api/"));
    // The first letters of the two words in "Alice Example".
    EXPECT_EQ(map.value(QStringLiteral("initials")).toString(), QStringLiteral("AE"));
    EXPECT_EQ(map.value(QStringLiteral("DepotUsed")).toLongLong(), 0);
    EXPECT_EQ(map.value(QStringLiteral("DepotLimit")).toLongLong(), 0);

    // Two sessions never share an id.
    EXPECT_NE(openSession(), id);
}

TEST_F(JsonApi, SessionsExpireWhenIdleOrTooOld)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    // "about" needs a login, so its status tells whether the session still counts. A successful
    // call is a use of the session as well and starts its idle time again.
    const auto about = [this](const QByteArray& id) {
        return ask("GET", "/api/about", "Cookie: SessionID=" + id + "\r\n");
    };

    // Used every 14 minutes, a session lives 10 hours from its creation.
    const QByteArray busy = openSession();
    // Steps of 840 seconds stay below the idle limit of 900. In 10 hours, 36000 seconds, 42 whole
    // steps fit and reach 35280; the step after the loop leads to 36120, beyond the absolute limit
    // although the session was never idle for long.
    for (qint64 elapsed = 0; elapsed + 840 <= CWebSessions::kAbsoluteTimeoutSecs; elapsed += 840) {
        m_Clock.advance(840);
        ASSERT_EQ(about(busy).status, 200) << elapsed;
    }
    m_Clock.advance(840);
    {
        // Catches the reason that the server logs. The id is as good as a password while a session
        // lives, so the log must not contain it.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const ApiReply reply = about(busy);
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(jsonOf(reply).value(QStringLiteral("error")).toInt(), 50);
        EXPECT_TRUE(log.contains(QStringLiteral("session management: absolute timeout reached")));
        EXPECT_FALSE(log.text().contains(QString::fromLatin1(busy)));
        // An empty value with a date in the past makes the browser delete its cookie.
        EXPECT_TRUE(reply.header("Set-Cookie").startsWith("SessionID=; expires=Thu, 01-Jan-1970 00:00:00 GMT"));
    }

    // Idle for 15 minutes and one second: ended, and the cookie deleted.
    const QByteArray idle = openSession();
    // Exactly 900 seconds still count as in use. The request renews the session, so the 901
    // seconds that follow are measured from here and not added to the 900.
    m_Clock.advance(900);
    ASSERT_EQ(about(idle).status, 200);
    m_Clock.advance(901);
    const ApiReply expired = about(idle);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.header("Set-Cookie"),
              "SessionID=; expires=Thu, 01-Jan-1970 00:00:00 GMT; HttpOnly; path=/; SameSite=Strict");
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        // An ended session does not come back through a second try with the same cookie.
        EXPECT_EQ(about(idle).status, 401);
    }
}

TEST_F(JsonApi, CookiesLogoutAndBasicCredentials)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    const QByteArray id = openSession();
    struct Row
    {
        QByteArray headers;
        int status;
    };
    // An unknown SessionID does not hide a valid one after it, commas separate cookies like
    // semicolons, and quotation marks around a value are removed. The cookie's name is compared
    // with its case. With Basic credentials the user name and the scheme word may be in any case
    // but the password may not, and a missing colon, name or password means no login.
    const Row rows[] = {
        {"Cookie: SessionID=" + id + "\r\n", 200},
        {"Cookie: SessionID=unknownXXXX; SessionID=" + id + "\r\n", 200},
        {"Cookie: other=1, SessionID=\"" + id + "\"\r\n", 200},
        {"Cookie: sessionid=" + id + "\r\n", 401},
        {"Cookie: SessionID=unknownXXXX\r\n", 401},
        {"", 401},
        {basic(kUser + QStringLiteral(":") + kPassword), 200},
        {basic(QStringLiteral("ALICE EXAMPLE:") + kPassword), 200},
        {"Authorization: basic " + (kUser + QStringLiteral(":") + kPassword).toUtf8().toBase64() + "\r\n", 200},
        {basic(kUser + QStringLiteral(":S3CRET")), 401},
        {basic(kUser + QStringLiteral(":")), 401},
        {basic(kUser), 401},
        {basic(QStringLiteral(":") + kPassword), 401},
        {"Authorization: Bearer " + kPassword.toUtf8() + "\r\n", 401},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ask("GET", "/api/about", row.headers).status, row.status) << row.headers.constData();

    // Logout ends the session; its cookie is refused afterwards.
    const ApiReply out = ask("POST", "/api/logout", "Cookie: SessionID=" + id + "\r\n");
    EXPECT_EQ(jsonOf(out).value(QStringLiteral("result")), QVariant(true));
    EXPECT_TRUE(out.header("Set-Cookie").startsWith("SessionID=; expires="));
    // Started after the logout, so the message found below belongs to the request with the ended
    // session.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(ask("GET", "/api/about", "Cookie: SessionID=" + id + "\r\n").status, 401);
    EXPECT_TRUE(log.contains(QStringLiteral("session management: invalid")));
    // Logout with credentials but without a session has nothing to end.
    EXPECT_EQ(jsonOf(ask("POST", "/api/logout", basic(kUser + QStringLiteral(":") + kPassword)))
                  .value(QStringLiteral("result")),
              QVariant(false));
}

// The text is meant for the log, so it has to identify a session by something other than the id
// that opens it.
TEST(WebSessionText, NamesTheSessionWithoutItsId)
{
    CWebSession session;
    session.m_Id = "abcdefghijk";
    session.m_UserAgent = QStringLiteral("curl/8");
    const QString text = session.logText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("CWebSession(curl/8,"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("abcdefghijk")));
    // Besides the fixed parts there are exactly 64 more characters, while the id itself has 11.
    EXPECT_EQ(text.size(), int(QStringLiteral("CWebSession(curl/8,)").size() + 64));
}

// The responders of the pipe and of TCP use the table from their two threads.
TEST(WebSessionTable, TwoThreadsShareIt)
{
    CWebSessions* sessions = CWebSessions::instance();
    // This session is checked by both threads throughout, while each of them adds and removes its
    // own entries around it in the same table.
    const CWebSession shared = sessions->create(QStringLiteral("127.0.0.1"), QStringLiteral("shared"));
    // The threads just count what went wrong, and the test looks at the sum after both have been
    // joined.
    std::atomic<int> failures {0};
    const auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            const CWebSession own = sessions->create(QStringLiteral("127.0.0.1"), QStringLiteral("worker"));
            CWebSession found;
            // "found" is looked at only after the check has reported a valid session, as the
            // condition is evaluated from left to right.
            if (sessions->validate(own.m_Id, &found) != CWebSessions::eValid || found.m_Id != own.m_Id)
                ++failures;
            if (sessions->validate(shared.m_Id, nullptr) != CWebSessions::eValid)
                ++failures;
            // Removal has to work once for the own session and has to be visible at once: the same
            // id must be invalid in the very next call.
            if (!sessions->invalidate(own.m_Id) || sessions->validate(own.m_Id, nullptr) != CWebSessions::eInvalid)
                ++failures;
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // The shared session must have survived the 4000 removals of other sessions.
    EXPECT_TRUE(sessions->invalidate(shared.m_Id));
}

TEST(WebSessionCookies, HeaderIsSplitIntoPairs)
{
    using Pairs = QList<QPair<QByteArray, QByteArray>>;
    struct Row
    {
        QByteArray header;
        Pairs pairs;
    };
    // Spaces around names and values are trimmed, and both ';' and ',' end a pair. Inside
    // quotation marks a semicolon belongs to the value, so b is "x;y", and a quotation mark that
    // is never closed takes the rest. A name without '=' has an empty value, while a pair without
    // a name, as "=v", is left out.
    const Row rows[] = {
        {"a=1; b=2", {{"a", "1"}, {"b", "2"}}},
        {"  a = 1 ,b=\"x;y\" ; c", {{"a", "1"}, {"b", "x;y"}, {"c", ""}}},
        {"=v; ;d=", {{"d", ""}}},
        {"e=\"open", {{"e", "open"}}},
        {"", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CHttpResponse::parseCookies(row.header), row.pairs) << row.header.constData();
}

// ---- Login and application commands

TEST_F(JsonApi, LoginCommands)
{
    ASSERT_TRUE(startTcp());
    // A logged-in device checks the password itself.
    loggedInAs();
    ApiReply reply = ask("POST", "/api/login", QByteArray(), "username=alice+example&password=wrong");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(jsonOf(reply).value(QStringLiteral("error")).toInt(), 51);
    EXPECT_TRUE(reply.header("Set-Cookie").isEmpty());
    EXPECT_EQ(m_Login.m_LoginCalls, 0);
    // A wrong password must not log the device itself out, so registration 7 is still the current
    // one.
    EXPECT_EQ(regServer()->getRegistrationID(), 7u);

    struct Row
    {
        QByteArray body;
        int loginResult;
        int activationResult;
        int status;
        int error;
    };
    // The scripted results 0 and -7 both open a session. A refused login gives error 21, as does a
    // missing name or password; a login that works but is followed by a failed activation check
    // gives 51.
    const Row rows[] = {
        {"username=bob&password=pw", 0, 0, 200, 0},
        {"username=bob&password=pw", -7, 0, 200, 0},
        {"username=bob&password=pw", -1013, 0, 400, 21},
        {"username=bob&password=pw", 0, -1000, 400, 51},
        {"username=bob", 0, 0, 400, 21},
        {"password=pw", 0, 0, 400, 21},
    };
    for (const Row& row : rows) {
        // Each row starts without an account. After a successful row the device would otherwise
        // check the password itself and would not ask the scripted login again.
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        m_Login.m_LoginResult = row.loginResult;
        m_Login.m_ActivationResult = row.activationResult;
        // The commands are also reachable without "/api". The answer then names "/" as its apiUrl,
        // where a login below "/api/" names "/api/".
        reply = ask("POST", "/login", QByteArray(), row.body);
        EXPECT_EQ(reply.status, row.status) << row.body.constData() << " " << row.loginResult;
        const QVariantMap map = jsonOf(reply);
        EXPECT_EQ(map.value(QStringLiteral("error")).toInt(), row.error) << reply.body.constData();
        if (row.error == 0) {
            EXPECT_EQ(sessionOf(reply).size(), 11);
            EXPECT_EQ(map.value(QStringLiteral("apiUrl")).toString(), QStringLiteral("/"));
        } else if (row.status == 400 && row.body.contains('&')) {
            // Rows that sent both fields were refused by the login, so their message is the phrase
            // it supplied. The rows with a missing field are left out of this check.
            EXPECT_FALSE(map.value(QStringLiteral("error_message")).toString().contains(QStringLiteral("ApiError")));
        }
    }

    // Without a session the login paths still answer.
    regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
    reply = ask("GET", "/getLoginInformation");
    EXPECT_EQ(reply.status, 200);
    // The whole map is compared: without a login the answer gives away no name and no reason.
    EXPECT_EQ(jsonOf(reply), (QVariantMap {{QStringLiteral("isLoginRequired"), true}}));
    EXPECT_EQ(ask("GET", "/performExternalAuthentication").status, 405);

    // A provider's login that fails is an answer, not an error.
    reply = ask("POST", "/performExternalAuthentication", QByteArray(), "authToken=bad&fullName=Bob");
    EXPECT_EQ(reply.status, 200);
    QVariantMap map = jsonOf(reply);
    EXPECT_EQ(map.value(QStringLiteral("result")), QVariant(false));
    EXPECT_FALSE(map.value(QStringLiteral("result_message")).toString().isEmpty());
    EXPECT_EQ(map.value(QStringLiteral("redirectUrl")).toString(), QStringLiteral("https://provider.example/again"));
    reply = ask("POST", "/web/performExternalAuthentication", QByteArray(), "{\"authToken\": \"good\"}");
    // The exact comparison also shows that a success carries neither a redirectUrl nor a
    // result_message.
    EXPECT_EQ(jsonOf(reply), (QVariantMap {{QStringLiteral("apiUrl"), QStringLiteral("/api/")},
                                           {QStringLiteral("result"), true}}));
    EXPECT_EQ(sessionOf(reply).size(), 11);
}

TEST_F(JsonApi, LoginInformationByStatusAndApi)
{
    ASSERT_TRUE(startTcp());
    struct Row
    {
        int status;
        bool credentials;
        QByteArray target;
        QString expected;
    };
    const QString loggedIn = QStringLiteral("apiUrl=/ isLoginRequired=false username=Alice Example");
    // A reason is given for a wrong password and for a missing activation, nothing more than
    // "login required" when the credentials are missing. A disabled user still counts as logged in
    // here. The same command at the root, without "/api", adds the depot numbers and the initials.
    const Row rows[] = {
        {CRegServer::eNotRegistered, false, "/api/getLoginInformation", QStringLiteral("isLoginRequired=true")},
        {CRegServer::ePasswordWrong, true, "/api/getLoginInformation",
         QStringLiteral("isLoginRequired=true reason=wrongPassword")},
        {CRegServer::eNotActivated, true, "/api/getLoginInformation",
         QStringLiteral("isLoginRequired=true reason=notActivated")},
        {CRegServer::eLoggedIn, false, "/api/getLoginInformation", QStringLiteral("isLoginRequired=true")},
        {CRegServer::eLoggedIn, true, "/api/getLoginInformation", loggedIn},
        {CRegServer::eUserDisabled, true, "/api/getLoginInformation", loggedIn},
        {CRegServer::eDeviceWipedOut, true, "/getLoginInformation",
         QStringLiteral("DepotLimit=0 DepotUsed=0 apiUrl=/ initials=AE isLoginRequired=false username=Alice Example")},
    };
    for (const Row& row : rows) {
        // Sets the full account first. For a device that is not registered the next step replaces
        // it, since such a device has no user name either.
        loggedInAs(row.status);
        if (row.status == CRegServer::eNotRegistered)
            regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        // Keeps the device of the eNotActivated row not activated when the server is asked again.
        // No other row asks, which the count after the loop confirms.
        m_Login.m_ActivationResult = -1000;
        const QVariantMap map = jsonOf(
            ask("GET", row.target, row.credentials ? basic(kUser + QStringLiteral(":") + kPassword) : QByteArray()));
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value().toString();
        EXPECT_EQ(parts.join(QLatin1Char(' ')), row.expected) << row.status << " " << row.target.constData();
    }
    // A device that waits for its activation asks the server once more.
    EXPECT_EQ(m_Login.m_ActivationCalls, 1);
}

TEST_F(JsonApi, AboutHasVersionAndDistributor)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    const QVariantMap map = jsonOf(ask("GET", "/web/about", basic(kUser + QStringLiteral(":") + kPassword)));
    // The keys of the map come sorted, so the order here does not depend on the answer's text.
    EXPECT_EQ(map.keys(), (QStringList {QStringLiteral("distributor"), QStringLiteral("version")}));
    // The version is written out in full and again in the curl case, so both have to follow a new
    // version or build number.
    EXPECT_EQ(map.value(QStringLiteral("version")).toString(), QStringLiteral("4.1.0 (Build: 1316)"));
}

TEST_F(JsonApi, QuitNeedsALoginExceptOverThePipe)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    ApiReply reply = ask("POST", "/api/quitApplication");
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(jsonOf(reply).value(QStringLiteral("error")).toInt(), 50);
    // Right credentials do not help a GET; the method is refused all the same.
    EXPECT_EQ(ask("GET", "/api/quitApplication", basic(kUser + QStringLiteral(":") + kPassword)).status, 405);
    // The web API has no quit.
    EXPECT_EQ(jsonOf(ask("POST", "/web/quitApplication", basic(kUser + QStringLiteral(":") + kPassword)))
                  .value(QStringLiteral("error_message")),
              QVariant(QStringLiteral("unknown function")));

    const QByteArray id = openSession();
    reply = ask("POST", "/api/quitApplication", "Cookie: SessionID=" + id + "\r\n", "logout=true");
    EXPECT_EQ(jsonOf(reply), (QVariantMap {{QStringLiteral("result"), true}}));
    // The test polls for the quit, because it may follow after the answer has already reached the
    // client.
    EXPECT_TRUE(qmWaitFor([this] { return m_Login.m_QuitCalls == 1; }));
    EXPECT_EQ(m_Login.m_ForgetCalls, 1);

    // The pipe's local programs need no session, and not even a login.
    regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
    ASSERT_TRUE(startPipe());
    reply = askPipe("POST", "/api/quitApplication", "{\"logout\": false}");
    EXPECT_EQ(jsonOf(reply), (QVariantMap {{QStringLiteral("result"), true}}));
    EXPECT_TRUE(qmWaitFor([this] { return m_Login.m_QuitCalls == 2; }));
    // Still the one from the TCP request: with "logout" false the program quits and keeps its
    // login.
    EXPECT_EQ(m_Login.m_ForgetCalls, 1);
}

// The program itself, in a child: a quit over TCP ends it only with a login.
TEST_F(JsonApi, QuitEndsAChildProgramOnlyWithALogin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The child chooses its own port and reports it through this file. It writes its result into
    // the same folder.
    const QString portFile = dir.filePath(QStringLiteral("port"));
    // The pattern has to match the name of the test class below, which does its work only when
    // started from here.
    QmTestChild child(QStringLiteral("JsonApiQuitChild.*"));
    child.setEnv(QStringLiteral("QM_QUIT_CHILD_PORT_FILE"), portFile).setChannelMode(QProcess::ForwardedChannels);
    ASSERT_TRUE(child.start());
    QByteArray portText;
    EXPECT_TRUE(qmWaitFor([&] {
        portText = qmReadFile(portFile);
        // A child that ends early also ends the wait, so a crash is reported at once and not after
        // the full timeout.
        return !portText.isEmpty() || child.process().state() == QProcess::NotRunning;
    }));
    ASSERT_FALSE(portText.isEmpty()) << "the child wrote no port";
    const quint16 childPort = quint16(portText.toUInt());
    const auto send = [&](const QByteArray& headers) {
        // "Connection: close" is needed because the exchange reads until the server closes the
        // connection.
        const QByteArray text = "POST /api/quitApplication HTTP/1.1\r\nHost: 127.0.0.1:" + portText
            + "\r\nConnection: close\r\nContent-Length: 0\r\n" + headers + "\r\n";
        return qmBlockingExchange(childPort, text);
    };
    // The refused request goes first. An answer to the second one then proves that the first did
    // not end the child.
    const QByteArray refused = send(QByteArray());
    const QByteArray accepted = send(basic(kUser + QStringLiteral(":") + kPassword));
    // The child's own guard ends it after kQmWaitTimeoutMs if the quit never came.
    child.finish(3 * kQmWaitTimeoutMs);
    ASSERT_TRUE(child.passed());
    // The child writes "quit" only if its event loop ended before its own time limit, so this
    // tells a real quit from the guard.
    EXPECT_EQ(qmReadFile(dir.filePath(QStringLiteral("result"))), QByteArray("quit"));
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 401")) << refused.constData();
    EXPECT_TRUE(refused.contains("\"error\" : 50")) << refused.constData();
    EXPECT_TRUE(accepted.startsWith("HTTP/1.1 200")) << accepted.constData();
    EXPECT_TRUE(accepted.endsWith("{ \"result\" : true }")) << accepted.constData();
}

// The child's side of the case above: the real login, the API over TCP, and
// the application's loop until something quits it.
class JsonApiQuitChild : public JsonApi
{
};

TEST_F(JsonApiQuitChild, Run)
{
    // The variable is set by the parent case alone. In a normal run of all tests it is missing,
    // and the case is skipped.
    const QString portFile = qEnvironmentVariable("QM_QUIT_CHILD_PORT_FILE");
    if (portFile.isEmpty())
        GTEST_SKIP() << "child process only";
    // Takes out the scripted login that SetUp() installed, whose quit merely counts and would not
    // end the loop below.
    CApiLogin::setInstance(nullptr);
    loggedInAs();
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
    // The API lives on the main thread here, so exec() both serves its requests and is the loop
    // that the quit command has to end.
    CHttpApi api;
    ASSERT_TRUE(api.startTcp());
    bool timedOut = false;
    // Without this limit a quit that never comes would leave the child running for good.
    QTimer::singleShot(kQmWaitTimeoutMs, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    // Written after the port is open. The parent may connect before exec() runs; the system keeps
    // such a connection waiting until the loop accepts it.
    ASSERT_TRUE(qmWriteFile(portFile, QByteArray::number(api.port())));
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut) << "no quit came";
    qmWriteFile(QFileInfo(portFile).dir().filePath(QStringLiteral("result")), timedOut ? "still running" : "quit");
}

// A password never travels in a URL, and nothing that changes state is
// done for a GET (a page of another site can make a browser send one).
TEST_F(JsonApi, PasswordsAndActionsTravelOnlyByPost)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    const QByteArray auth = basic(kUser + QStringLiteral(":") + kPassword);
    // The rows carry the right password or valid credentials, so the 405 is due to the method
    // alone.
    const struct
    {
        QByteArray target;
        QByteArray headers;
    } rows[] = {
        {"/api/login?username=alice+example&password=" + kPassword.toUtf8(), ""},
        {"/login?username=alice+example&password=" + kPassword.toUtf8(), ""},
        {"/api/contextMenuAction?id=1&path=%2Ftmp", auth},
    };
    for (const auto& row : rows) {
        const ApiReply reply = ask("GET", row.target, row.headers);
        EXPECT_EQ(reply.status, 405) << row.target.constData();
        EXPECT_TRUE(reply.header("Set-Cookie").isEmpty()) << row.target.constData();
    }
}

// Each failed login of a client makes the next check of its passwords wait
// longer; a Basic password is not even looked at while the wait runs. The
// owner still gets in with the right password, and that clears the record.
TEST_F(JsonApi, FailedLoginsSlowTheClientDownWithoutLockingOutTheOwner)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    CLoginThrottle* throttle = CLoginThrottle::instance();
    // The throttle's clock stands still: the penalty after a failure runs
    // however slowly the machine answers (the delays themselves are real).
    const QDateTime frozen = QDateTime::currentDateTimeUtc();
    // The lambda keeps its own copy of the time, so each call gives the same moment and no wait
    // can run out between two requests.
    throttle->setClock([frozen] { return frozen; });
    const QString client = QStringLiteral("127.0.0.1");
    for (int failures = 0; failures < 4; ++failures) {
        // Read before the attempt: the failures so far decide how long this one waits. In the
        // first round that is 0.
        const qint64 delay = throttle->delayFor(client);
        QElapsedTimer clock;
        clock.start();
        const ApiReply reply = ask("POST", "/api/login", QByteArray(), "username=alice+example&password=guess");
        EXPECT_EQ(jsonOf(reply).value(QStringLiteral("error")).toInt(), 51);
        // Timers may fire a little early, never much.
        EXPECT_GE(clock.elapsed(), delay * 9 / 10) << failures;
        EXPECT_EQ(throttle->failures(client), failures + 1);
    }
    // After four failures the wait has grown beyond its first step but stays within the cap.
    EXPECT_GT(throttle->delayFor(client), CLoginThrottle::kBaseDelayMs);
    EXPECT_LE(throttle->delayFor(client), CLoginThrottle::kMaxDelayMs);

    // The right Basic password in the wait counts for nothing.
    ASSERT_TRUE(throttle->isPenalised(client));
    EXPECT_EQ(ask("GET", "/api/about", basic(kUser + QStringLiteral(":") + kPassword)).status, 401);

    // The login command is not refused during the wait, it is just answered later. That is the way
    // in for the owner.
    const ApiReply owner
        = ask("POST", "/api/login", QByteArray(), "username=alice+example&password=" + kPassword.toUtf8());
    EXPECT_EQ(owner.status, 200) << owner.body.constData();
    EXPECT_EQ(sessionOf(owner).size(), 11);
    EXPECT_EQ(throttle->failures(client), 0);
    // The clock has not moved, so the Basic password is accepted again because the success has
    // cleared the record and not because time has passed.
    EXPECT_EQ(ask("GET", "/api/about", basic(kUser + QStringLiteral(":") + kPassword)).status, 200);
    throttle->setClock({});
}

TEST(LoginThrottle, DelaysRiseToTheirCapAndAreForgottenAfterQuiet)
{
    // An object of its own, so the throttle that the servers share is not touched.
    CLoginThrottle throttle;
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    // Refers to the local variable, so an assignment to it below moves the throttle's time.
    throttle.setClock([&now] { return now; });
    EXPECT_EQ(throttle.delayFor(QStringLiteral("a")), 0);
    EXPECT_FALSE(throttle.isPenalised(QStringLiteral("a")));
    qint64 last = 0;
    // Twelve failures are enough to reach the cap. The checks ask for delays that do not fall, not
    // for a certain rate of growth.
    for (int i = 0; i < 12; ++i) {
        throttle.recordFailure(QStringLiteral("a"));
        const qint64 delay = throttle.delayFor(QStringLiteral("a"));
        EXPECT_GE(delay, last);
        EXPECT_LE(delay, CLoginThrottle::kMaxDelayMs);
        last = delay;
    }
    EXPECT_EQ(last, CLoginThrottle::kMaxDelayMs);
    EXPECT_TRUE(throttle.isPenalised(QStringLiteral("a")));
    // Another client is not slowed down by the first one's guesses.
    EXPECT_EQ(throttle.delayFor(QStringLiteral("b")), 0);
    // Two things end at different times. The penalty, in which passwords are not looked at, is
    // over after the delay; the record of failures stays and the next check would still wait for
    // the full cap. It is forgotten after kForgetSecs without another failure.
    now = now.addMSecs(CLoginThrottle::kMaxDelayMs);
    EXPECT_FALSE(throttle.isPenalised(QStringLiteral("a")));
    EXPECT_EQ(throttle.delayFor(QStringLiteral("a")), CLoginThrottle::kMaxDelayMs);
    now = now.addSecs(CLoginThrottle::kForgetSecs);
    EXPECT_EQ(throttle.delayFor(QStringLiteral("a")), 0);
    throttle.recordFailure(QStringLiteral("a"));
    throttle.recordSuccess(QStringLiteral("a"));
    EXPECT_EQ(throttle.failures(QStringLiteral("a")), 0);
}

// ---- Settings commands

TEST_F(JsonApi, GetSettingsListsTheSettingsWithHelpText)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    const ApiReply reply = ask("GET", "/api/getSettings", basic(kUser + QStringLiteral(":") + kPassword));
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QVariantMap values = jsonOf(reply).value(QStringLiteral("settings")).toMap();
    // In alphabetical order, as the map returns its keys. A setting appears here if it has a help
    // text, so a new one of that kind has to be added to this list.
    const QStringList expected {
        QStringLiteral("auto-accept-invitation"), QStringLiteral("autostart-delay"), QStringLiteral("backup-path"),
        QStringLiteral("default-dir-permissions"), QStringLiteral("default-file-permissions"),
        QStringLiteral("enable-folder-decoration"), QStringLiteral("enable-key-repository"),
        QStringLiteral("http-api-certificate"), QStringLiteral("http-api-port"),
        QStringLiteral("http-api-private-key"), QStringLiteral("http-timeout"), QStringLiteral("http-user-agent"),
        QStringLiteral("language"), QStringLiteral("log-level"), QStringLiteral("perform-backup"),
        QStringLiteral("quillmere-home"), QStringLiteral("scan-enabled"), QStringLiteral("spaces-path"),
    };
    EXPECT_EQ(values.keys(), expected);
    // Numbers stay numbers, an enumeration is its index, a flag a boolean.
    EXPECT_TRUE(reply.body.contains("\"log-level\" : " + QByteArray::number(settings()->getInt(ESetting::LogLevel))))
        << reply.body.constData();
    // The type is compared, since the text "true" would otherwise pass for a flag.
    EXPECT_EQ(values.value(QStringLiteral("scan-enabled")).type(), QVariant::Bool);
    EXPECT_EQ(values.value(QStringLiteral("language")).toString(), settings()->getString(ESetting::Language));
    // The web API does not offer the list.
    EXPECT_EQ(ask("GET", "/web/getSettings", basic(kUser + QStringLiteral(":") + kPassword)).status, 400);
}

TEST_F(JsonApi, SetSettingChangesOnlyWhatTheTableAllows)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    const QByteArray auth = basic(kUser + QStringLiteral(":") + kPassword);
    // A setting marked read-only on the command line stays as it is.
    settings()->initSetting(QStringLiteral("enable-key-repository-ro"), true, QStringLiteral("false"), false, false,
                            CSettings::eSourceProgramArgs);
    // The ending "-ro" of the name above is what makes the setting read-only; the value false is
    // taken from the same call.
    ASSERT_TRUE(settings()->isReadOnly(ESetting::EnableKeyRepository));
    // Noted before the rows run, because the last three compare against it to show that a bad key
    // has not hit this setting.
    const QString home = settings()->setting(ESetting::QuillmereHome).rawValue();
    struct Row
    {
        QByteArray body;
        bool result;
        int id; // the setting to look at, -1 none
        QString value; // its value afterwards
    };
    // The rows build on each other, so their order matters. The timeout goes to 77 and 78 and
    // stays at 78 when "abc" is refused. The autostart delay takes 1 to 60: 61 and 0 leave its
    // first value of 1, and 60 is accepted. Words other than a flag's or a log level's values are
    // refused as well.
    const Row rows[] = {
        {"key=http-timeout&value=77", true, ESetting::HttpTimeout, QStringLiteral("77")},
        {"{\"key\": \"http-timeout\", \"value\": \"78\"}", true, ESetting::HttpTimeout, QStringLiteral("78")},
        {"key=http-timeout&value=78", true, ESetting::HttpTimeout, QStringLiteral("78")},
        {"key=http-timeout&value=abc", false, ESetting::HttpTimeout, QStringLiteral("78")},
        {"key=autostart-delay&value=61", false, ESetting::AutostartDelay, QStringLiteral("1")},
        {"key=autostart-delay&value=0", false, ESetting::AutostartDelay, QStringLiteral("1")},
        {"key=autostart-delay&value=60", true, ESetting::AutostartDelay, QStringLiteral("60")},
        {"key=scan-enabled&value=maybe", false, ESetting::ScanEnabled, QStringLiteral("true")},
        {"key=scan-enabled&value=false", true, ESetting::ScanEnabled, QStringLiteral("false")},
        {"key=log-level&value=loud", false, -1, QString()},
        // Without a help text it is not listed, but it can be set.
        {"key=poll-interval&value=45", true, ESetting::PollInterval, QStringLiteral("45")},
        {"key=enable-key-repository&value=true", false, ESetting::EnableKeyRepository, QStringLiteral("false")},
        // An unknown or missing key changes nothing, the first setting least of all.
        {"key=no-such-setting&value=/tmp/elsewhere", false, ESetting::QuillmereHome, home},
        {"value=/tmp/elsewhere", false, ESetting::QuillmereHome, home},
        {"key=&value=/tmp/elsewhere", false, ESetting::QuillmereHome, home},
    };
    int changes = 0;
    // The connection is kept so that it can be cut before the counter it refers to goes out of
    // scope.
    const auto connection = QObject::connect(settings(), &CSettings::settingChanged, [&changes](int) { ++changes; });
    for (const Row& row : rows) {
        const int before = changes;
        // Sent to "/web", which does offer setSetting although it does not offer the list of
        // settings.
        const ApiReply reply = ask("POST", "/web/setSetting", auth, row.body);
        const QVariantMap answer = jsonOf(reply);
        EXPECT_EQ(answer.value(QStringLiteral("result")), QVariant(row.result)) << row.body.constData();
        // A refusal says why, in a sentence that names the setting.
        EXPECT_EQ(answer.size(), row.result ? 1 : 2) << row.body.constData();
        if (!row.result) {
            EXPECT_TRUE(answer.value(QStringLiteral("error_phrase")).toString().startsWith(QStringLiteral("The"))
                || answer.value(QStringLiteral("error_phrase")).toString().startsWith(QStringLiteral("There")))
                << row.body.constData();
        }
        if (row.id >= 0) {
            EXPECT_EQ(settings()->setting(row.id).rawValue(), row.value) << row.body.constData();
        }
        // A refused value must not be announced as a change. Accepted rows are left out here,
        // because one of them sets the value that is already there.
        if (!row.result) {
            EXPECT_EQ(changes, before) << row.body.constData();
        }
    }
    QObject::disconnect(connection);
    EXPECT_EQ(ask("GET", "/api/setSetting?key=http-timeout&value=1", auth).status, 405);
    EXPECT_EQ(ask("POST", "/api/setSetting", QByteArray(), "key=http-timeout&value=1").status, 401);
    // The settings belong to the whole process, so the values set above would otherwise reach
    // later tests.
    for (const int id : {ESetting::HttpTimeout, ESetting::AutostartDelay, ESetting::ScanEnabled, ESetting::PollInterval})
        settings()->resetSetting(id);
}

// ---- curl as a client

TEST_F(JsonApi, CurlLogsInAndKeepsTheCookie)
{
    ASSERT_TRUE(startTcp());
    loggedInAs();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jar = dir.filePath(QStringLiteral("cookies"));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port());
    QByteArray output;
    int exitCode = -1;
    QByteArray errors;
    // "-d" makes curl send a POST, "-i" puts the headers into the output for the checks below,
    // "-c" writes the cookies it received to the jar, and "--noproxy" keeps a proxy of the
    // environment out of the way.
    ASSERT_TRUE(apiRunCurl({"-sS", "-i", "--noproxy", "*", "-c", jar, "-d", "username=alice+example&password=s3cret",
                            base + QStringLiteral("/login")},
                           &output, &exitCode, &errors));
    ASSERT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.startsWith("HTTP/1.1 200 OK\r\n")) << output.constData();
    EXPECT_TRUE(output.contains("; HttpOnly; path=/; SameSite=Strict\r\n")) << output.constData();
    // curl marks an HttpOnly cookie in its jar.
    EXPECT_TRUE(qmReadFile(jar).contains("#HttpOnly_127.0.0.1")) << qmReadFile(jar).constData();

    // "-b" sends the cookies from the jar. The same request without it follows below and has to
    // fail with error 50, which shows that the cookie made the difference.
    ASSERT_TRUE(apiRunCurl({"-sS", "--noproxy", "*", "-b", jar, base + QStringLiteral("/web/about")}, &output,
                           &exitCode, &errors));
    EXPECT_TRUE(output.contains("\"version\" : \"4.1.0 (Build: 1316)\"")) << output.constData();
    ASSERT_TRUE(apiRunCurl({"-sS", "--noproxy", "*", base + QStringLiteral("/web/about")}, &output, &exitCode,
                           &errors));
    EXPECT_TRUE(output.contains("\"error\" : 50")) << output.constData();

    // The pipe needs no cookie.
    ASSERT_TRUE(startPipe());
    // curl connects to the socket; the host in the URL merely fills the Host header.
    ASSERT_TRUE(apiRunCurl({"-sS", "--unix-socket", CShellExtensionFiles::pipePath(), "http://localhost/api/about"},
                           &output, &exitCode, &errors));
    EXPECT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.contains("\"version\" : \"4.1.0 (Build: 1316)\"")) << output.constData();
}

// Over TLS the session cookie is also Secure.
TEST_F(JsonApi, TlsSessionCookieIsSecure)
{
    QmTestDir data;
    // Sends the certificate files of this case to a temporary folder, from which curl also reads
    // the certificate below.
    CTestSeam::setFolderForTests(data.path());
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("ssl"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
    // Set up by hand, because startTcp() of the fixture would change the type back to "tcp".
    m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("JsonApiTls"));
    // The result is kept and checked later. A failed ASSERT leaves the function at once, and the
    // test folder has to be put back before that.
    const bool started = m_Api->start([](CHttpApi& a) { return a.startTcp(); });
    if (!started)
        CTestSeam::setFolderForTests(QString());
    ASSERT_TRUE(started);
    loggedInAs();
    QByteArray output;
    int exitCode = -1;
    QByteArray errors;
    // curl accepts the server's own certificate because it is named as the authority. It also
    // compares the host name, so the URL says "localhost".
    const bool ran = apiRunCurl({"-sS", "-i", "--noproxy", "*", "--cacert",
                                 data.path() + QStringLiteral("/") + CTlsIdentity::certificateFileName(), "-d",
                                 "username=alice+example&password=s3cret",
                                 QStringLiteral("https://localhost:%1/login").arg(port())},
                                &output, &exitCode, &errors);
    // Ends the server while its folder is still the one it started with.
    m_Api.reset();
    CTestSeam::setFolderForTests(QString());
    ASSERT_TRUE(ran);
    EXPECT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.contains("; HttpOnly; path=/; SameSite=Strict; Secure\r\n")) << output.constData();
}

// Another user of the machine is refused at the socket, before any command.
TEST_F(JsonApi, PipeRefusesAnotherUser)
{
    // Only root may change to another user, so elsewhere the case is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // With a login present and a command that the pipe runs without a session, nothing but the
    // check of the user is left to refuse the request.
    loggedInAs();
    ASSERT_TRUE(startPipe());
    const QString pipe = CShellExtensionFiles::pipePath();
    // Runs as the other user. An empty text stands for success and is returned for each form of
    // refusal: no connection, a failed send, or a close without an answer. Any byte received is
    // reported as the error.
    const QmChildResult child = qmRunUnprivileged([pipe]() -> QString {
        const int fd = ApiRawClient::connectLocal(pipe);
        if (fd < 0)
            return QString();
        const QByteArray request = "POST /api/quitApplication HTTP/1.1\r\nContent-Length: 0\r\n\r\n";
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) < 0) {
            ::close(fd);
            return QString();
        }
        char buffer[256];
        // Zero means that the server closed the connection, a negative value that it was reset;
        // neither is an answer.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        ::close(fd);
        return n > 0 ? QStringLiteral("answered: ") + QString::fromLatin1(buffer, int(n)) : QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.message.toStdString();
    // The command must not have run either, which a missing answer alone would not prove.
    EXPECT_EQ(m_Login.m_QuitCalls, 0);
}
