// A WebDAV server that refuses the login: a real Apache with mod_dav and
// Basic authentication reached with a wrong password, and a scripted server
// that answers 401 to everything. Every operation ends with the refusal,
// after no more requests than its steps allow, and leaves nothing behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <iostream>

#include "DAVTestUtil.h"
#include "QmApacheDav.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CDAVLayout.h"
#include "transfer/CWebDAV2.h"

namespace {

const QString kRefusedUser = QStringLiteral("davuser");
const QString kRefusedPassword = QStringLiteral("dav secret");

enum class EOperation { eUploadBlob, ePutLog, eGetLog, eDeleteBlob, eDownloadBlob, eCreateDirectory };

struct Operation
{
    EOperation op;
    const char* name;
    // The steps the machine may run before the refusal ends it; each step
    // is asked without credentials and once more with them.
    int steps;
};

const Operation kOperations[] = {
    // The folder check: PROPFIND of data/, MKCOL of data/, MKCOL of the Space.
    {EOperation::eUploadBlob, "upload blob", 3},
    // PUT, the folder check (3) and the clean-up DELETE.
    {EOperation::ePutLog, "upload message", 5},
    // The first GET, the nine sent ahead of it and the probe of the message
    // after them.
    {EOperation::eGetLog, "read log", 11},
    {EOperation::eDeleteBlob, "delete blob", 1},
    {EOperation::eDownloadBlob, "download blob", 1},
    // PROPFIND, repeated on error until its attempts are used up.
    {EOperation::eCreateDirectory, "create directory", 4},
};

const QString kBlob = QStringLiteral("BLOB0000111122223333444455556666");

// Runs one operation against a Space URL; the result, the pauses the sleep
// stages asked for and how long it took.
struct Outcome
{
    bool ended = false;
    ATransfer result;
    int pausesMs = 0;
    qint64 elapsedMs = 0;
};

Outcome runOperation(EOperation op, const CTransferUrl& space, QmTestDir& files)
{
    Outcome outcome;
    QmDavProtocol protocol;
    QElapsedTimer timer;
    timer.start();
    switch (op) {
    case EOperation::eUploadBlob: {
        const QString source = files.filePath(kBlob);
        EXPECT_TRUE(qmWriteFile(source, QByteArray(5000, 'b')));
        outcome.ended = protocol.run([&](CDAV2& p) { p.uploadBlob(CPath(source), space, kBlob, QByteArray(), 0, 0); });
        break;
    }
    case EOperation::ePutLog: {
        const QString id = qmDavGlobalId(1, 0);
        const QString path = files.filePath(id);
        EXPECT_TRUE(qmWriteFile(path, "events"));
        outcome.ended
            = protocol.run([&](CDAV2& p) { p.putLog(CPath(path), space, p.createLogPos(QStringLiteral("0"), 10), 1); });
        break;
    }
    case EOperation::eGetLog:
        outcome.ended = protocol.run([&](CDAV2& p) {
            p.getLog(QSharedPointer<CSpace>(), space, p.createLogPos(QStringLiteral("0"), 10), CPath(), 1);
        });
        break;
    case EOperation::eDeleteBlob:
        outcome.ended = protocol.run([&](CDAV2& p) { p.deleteBlob(space, kBlob, 0, 0); });
        break;
    case EOperation::eDownloadBlob: {
        QmTestDir into;
        outcome.ended = protocol.run([&](CDAV2& p) { p.downloadBlob(space, kBlob, CPath(into.path()), 0); });
        break;
    }
    case EOperation::eCreateDirectory: {
        CWebDAV2 dav;
        dav.setPauseHook([&](int ms) {
            outcome.pausesMs += ms;
            return 0;
        });
        bool finished = false;
        bool failed = false;
        QObject::connect(&dav, &CHttpProtocol::requestFinished, [&](bool error) {
            finished = true;
            failed = error;
        });
        dav.createDirectory(CDAVLayout::withPath(space, space.getPath() + CTransferPath(QStringLiteral("/data/new/"))));
        outcome.ended = qmWaitFor([&] { return finished; });
        const QList<ATransfer> results = dav.getResults(ATransfer::eNoJob);
        outcome.result = results.isEmpty() ? ATransfer() : results.last();
        EXPECT_TRUE(failed);
        outcome.elapsedMs = timer.elapsed();
        return outcome;
    }
    }
    outcome.elapsedMs = timer.elapsed();
    outcome.result = protocol.last();
    for (int ms : qAsConst(protocol.pauses))
        outcome.pausesMs += ms;
    return outcome;
}

// The requests of one operation are those between two requests of the test
// with paths of their own: Apache writes a request's log line after it has
// answered, and a request the operation had already sent when the refusal
// ended it may still arrive, so neither the log nor the server's count is
// complete when the operation returns.
QByteArray markerPath(int mark)
{
    return "/qm-mark-" + QByteArray::number(mark);
}

bool sendMarker(quint16 port, int mark)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(30000))
        return false;
    socket.write("GET " + markerPath(mark) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        socket.readAll();
    return true;
}

// The index of the marker among the lines "<method> <path> ..." that the
// server recorded, once it is there; -1 when it never comes.
template <typename Lines>
int markRequests(quint16 port, int mark, Lines lines)
{
    if (!sendMarker(port, mark))
        return -1;
    const QString prefix = QStringLiteral("GET ") + QString::fromLatin1(markerPath(mark));
    int index = -1;
    qmWaitFor([&] {
        const QStringList recorded = lines();
        for (int i = recorded.size() - 1; i >= 0 && index < 0; --i) {
            if (recorded[i] == prefix || recorded[i].startsWith(prefix + QLatin1Char(' ')))
                index = i;
        }
        return index >= 0;
    });
    return index;
}

void report(const char* server, const Operation& operation, const Outcome& outcome, int requests)
{
    std::cout << "[refused login] " << server << " " << operation.name << ": " << requests << " requests, "
              << outcome.elapsedMs << " ms, pauses asked " << outcome.pausesMs << " ms" << std::endl;
}

// The refusal as the result and the user see it.
void expectRefused(const Operation& operation, const Outcome& outcome)
{
    SCOPED_TRACE(operation.name);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.result.isError()) << qmDavDescribe(outcome.result);
    EXPECT_EQ(outcome.result.getStatus().m_HttpStatus, 401) << qmDavDescribe(outcome.result);
    EXPECT_EQ(outcome.result.getStatus().m_NetworkError, int(QNetworkReply::AuthenticationRequiredError));
    // No step waits for a server that refused the login.
    EXPECT_EQ(outcome.pausesMs, 0);
}

} // namespace

class DAVRefusedLoginTest : public ::testing::Test
{
protected:
    QmTestDir files;
};

// Apache refuses the wrong password of a Space that exists: each operation
// ends with 401, having asked at most what its steps allow, and changes
// nothing on the server.
TEST_F(DAVRefusedLoginTest, ApacheRefusesAWrongPasswordAtOnce)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(kRefusedUser, kRefusedPassword)) << apache.errorLog().toStdString();
    QmDavProtocol creator;
    ASSERT_TRUE(creator.run([&](CDAV2& p) {
        p.createSpace("device", qmDavUrl(apache.davUrl(), kRefusedUser, kRefusedPassword), {{"title", "S1"}});
    }));
    ASSERT_FALSE(creator.last().isError()) << qmDavDescribe(creator.last());
    QUrl wrong = creator.getUrl().getUrl();
    wrong.setPassword(QStringLiteral("not the password"));
    CTransferUrl space(wrong);
    space.setType(creator.getUrl().getType());
    const QString root = apache.root() + QStringLiteral("/S1");

    QmLogCapture quiet;
    const auto log = [&] { return apache.accessLog(); };
    // Apache writes a request's line once it has answered: the creator's
    // last request may reach the log after a marker sent right behind it.
    ASSERT_TRUE(qmWaitFor([&] {
        return !log().filter(QRegularExpression(QStringLiteral("^MKCOL \\S*/S1/data/ 201$"))).isEmpty();
    }));
    int mark = 0;
    int from = markRequests(apache.port(), mark, log) + 1;
    ASSERT_GT(from, 0);
    for (const Operation& operation : kOperations) {
        const Outcome outcome = runOperation(operation.op, space, files);
        const int end = markRequests(apache.port(), ++mark, log);
        ASSERT_GE(end, from) << operation.name;
        const QStringList lines = apache.accessLog().mid(from, end - from);
        from = end + 1;
        ASSERT_FALSE(lines.isEmpty()) << operation.name;
        report("apache", operation, outcome, lines.size());
        expectRefused(operation, outcome);
        for (const QString& line : lines)
            EXPECT_TRUE(line.endsWith(QLatin1String(" 401"))) << line.toStdString();
        // Each step asks without and then with credentials; the network
        // library may send one request once more by itself when the server
        // closed the connection it was on (seen on a loaded machine).
        EXPECT_LE(lines.size(), 2 * operation.steps + 1) << operation.name;
    }
    EXPECT_EQ(QDir(root + QStringLiteral("/data")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(QDir(root + QStringLiteral("/log")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A server that answers 401 to every request, with a Basic challenge.
TEST_F(DAVRefusedLoginTest, ServerThatRefusesEverythingEndsEachOperation)
{
    QmScriptedHttpServer server;
    ASSERT_TRUE(server.start());
    QmScriptedHttpServer::Script refuse = QmScriptedHttpServer::reply(
        401, "no", {{QStringLiteral("WWW-Authenticate"), QStringLiteral("Basic realm=\"dav\"")}});
    server.script(QStringLiteral("*"), refuse);
    const CTransferUrl space = qmDavUrl(server.baseUrl() + QStringLiteral("/dav/S1/"), kRefusedUser, kRefusedPassword);

    QmLogCapture quiet;
    const auto recorded = [&] {
        QStringList lines;
        for (const QmScriptedHttpServer::Request& request : server.requests())
            lines << request.method + QLatin1Char(' ') + request.target;
        return lines;
    };
    int mark = 0;
    int from = markRequests(server.port(), mark, recorded) + 1;
    ASSERT_GT(from, 0);
    for (const Operation& operation : kOperations) {
        const Outcome outcome = runOperation(operation.op, space, files);
        const int end = markRequests(server.port(), ++mark, recorded);
        ASSERT_GE(end, from) << operation.name;
        const int requests = end - from;
        const QStringList lines = recorded().mid(from, requests);
        from = end + 1;
        report("scripted", operation, outcome, requests);
        expectRefused(operation, outcome);
        EXPECT_GE(requests, 1);
        EXPECT_LE(requests, 2 * operation.steps) << operation.name << ":\n"
                                                 << lines.join(QLatin1Char('\n')).toStdString();
    }
}
