// Raw byte streams through the HTTP connection layer, over real TCP and Unix
// sockets: what the parser makes of them and what goes back.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "ApiTestUtil.h"
#include "QmTestUtil.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {


// One row of the AnswersAsExpected table: the bytes a client sends over one connection and what
// must come back. Answers are compared as a whole list, so a missing or surplus one fails the row.
struct StreamCase
{
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Piece borders are independent of request borders: one piece may hold two requests, and one
    // header line may be spread over three pieces.
    QList<QByteArray> pieces;
    QList<int> statuses; // the answers in order
    bool closed; // the server closes the connection after them
    QList<QByteArray> bodyHas; // texts the answers' bodies hold (joined)
    // Texts that must not occur anywhere in the joined bodies, mostly traces of a header that
    // leaked or was merged into another.
    QList<QByteArray> bodyLacks;
};

// Builds count header lines with distinct names (X-H0, X-H1, ...), so that none replaces another
// as a duplicate. The blank line that ends the head is left to the caller. repeatedHeaders(2, 4)
// gives "X-H0: vvvv" and "X-H1: vvvv", each with its line end.
QByteArray repeatedHeaders(int count, int valueBytes)
{
    QByteArray headers;
    for (int i = 0; i < count; ++i)
        headers += "X-H" + QByteArray::number(i) + ": " + QByteArray(valueBytes, 'v') + "\r\n";
    return headers;
}

// The echo is expected to show this path still percent-encoded and without its query: "/a/b%20c".
const QByteArray kGet = "GET /a/b%20c?q=1 HTTP/1.1\r\nHost: x\r\nCookie: c=1\r\n\r\n";

// The rows rely on the echo's layout: method and path, then one name=value line per header with
// the name in lower case and in sorted order, then "body=" and the body without a line end. That
// is why X-Blank, sent last, is expected first, and why one answer's "body=" runs straight into
// the next answer's "HTTP_GET".
QList<StreamCase> streamCases()
{
    // The limit rows come in pairs around the border. "/" plus kMaxUrlBytes - 1 letters is exactly
    // the longest URL accepted, and one letter more gives 414. 100 header lines pass and 101 give
    // 431. HeadersOverSize has just 9 lines but 9 * 8000 = 72000 value bytes, so there it is the
    // size that is refused and not the count.
    return {
        {"OneRequest", {kGet}, {200}, false, {"HTTP_GET /a/b%20c\n", "cookie=c=1\n", "host=x\n"}, {}},
        {"TwoRequestsInOneWrite",
            {"GET /one HTTP/1.1\r\nX-First: 1\r\n\r\nGET /two HTTP/1.1\r\nX-Second: 2\r\n\r\n"}, {200, 200}, false,
            {"HTTP_GET /one\nx-first=1\nbody=HTTP_GET /two\nx-second=2\n"}, {}},
        {"KeepAliveSecondSeesOnlyItsHeaders",
            {"GET /one HTTP/1.1\r\nX-First: 1\r\n\r\n", "GET /two HTTP/1.1\r\nX-Second: 2\r\n\r\n"}, {200, 200}, false,
            {"HTTP_GET /two\nx-second=2\nbody="}, {"/two\nx-first"}},
        {"Http10IsClosed", {"GET /old HTTP/1.0\r\n\r\n"}, {200}, true, {"HTTP_GET /old"}, {}},
        {"ClientAsksClose", {"GET /c HTTP/1.1\r\nConnection: close\r\n\r\n"}, {200}, true, {}, {}},
        {"DuplicateHeaderLastWins", {"GET / HTTP/1.1\r\nX-Dup: first\r\nx-dup: second\r\n\r\n"}, {200}, false,
            {"x-dup=second\n"}, {"first"}},
        // Which of two Host or Origin lines counts is ambiguous: refused.
        {"TwoHostLines", {"GET / HTTP/1.1\r\nHost: localhost\r\nhost: evil.example\r\n\r\n"}, {400}, true, {}, {}},
        {"TwoOriginLines",
            {"GET / HTTP/1.1\r\nOrigin: http://localhost\r\nOrigin: http://evil.example\r\n\r\n"}, {400}, true, {},
            {}},
        {"TwoHostLinesInPieces", {"GET / HTTP/1.1\r\nHo", "st: a\r\nHOST", ": b\r\n\r\n"}, {400}, true, {}, {}},
        {"EmptyValueDoesNotMergeIntoNextName",
            {"GET / HTTP/1.1\r\nX-Empty:\r\nX-Next: v\r\nX-Blank: \r\n\r\n"}, {200}, false,
            {"x-blank=\nx-empty=\nx-next=v\n"}, {"x-emptyx-next"}},
        {"EmptyValueSplitAcrossReads", {"GET / HTTP/1.1\r\nX-Empty:", "\r\nX-Next: v\r\n\r\n"}, {200}, false,
            {"x-empty=\nx-next=v\n"}, {"x-emptyx-next"}},
        {"NameAndValueInPieces", {"GET / HTTP/1.1\r\nX-Lo", "ng-Name: va", "lue\r\n\r\n"}, {200}, false,
            {"x-long-name=value\n"}, {}},
        {"PostBody", {"POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nhel", "lo"}, {200}, false, {"body=hello"}, {}},
        {"ChunkedBody", {"POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"},
            {200}, false, {"body=abcde"}, {}},
        {"Malformed", {"GARBAGE\r\n\r\n"}, {400}, true, {"Bad Request"}, {}},
        {"UpgradeIsNotOffered",
            {"GET /u HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n\x01\x02 not http\r\n\r\n"},
            {200}, true, {"HTTP_GET /u"}, {}},
        {"MalformedAfterGoodRequest", {"GET / HTTP/1.1\r\n\r\nGET / HTTP/9\x01\r\n\r\n"}, {200, 400}, true, {}, {}},
        {"UrlAtLimit", {"GET /" + QByteArray(QHttpConnection::kMaxUrlBytes - 1, 'u') + " HTTP/1.1\r\n\r\n"}, {200},
            false, {}, {}},
        {"UrlOverLimit", {"GET /" + QByteArray(QHttpConnection::kMaxUrlBytes, 'u') + " HTTP/1.1\r\n\r\n"}, {414},
            true, {}, {}},
        {"HundredHeaderLines", {"GET / HTTP/1.1\r\n" + repeatedHeaders(100, 4) + "\r\n"}, {200}, false, {}, {}},
        {"TooManyHeaderLines", {"GET / HTTP/1.1\r\n" + repeatedHeaders(101, 4) + "\r\n"}, {431}, true, {}, {}},
        {"HeadersOverSize", {"GET / HTTP/1.1\r\n" + repeatedHeaders(9, 8000) + "\r\n"}, {431}, true, {}, {}},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages, in place of a dump of the struct's bytes.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter pairs a row with the transport: true for TCP, false for a Unix socket.
class HttpStream : public ::testing::TestWithParam<std::tuple<StreamCase, bool>>
{
};

// Sends a row's pieces to a server side that echoes each request once it has ended, then checks
// statuses, closing and joined bodies.
TEST_P(HttpStream, AnswersAsExpected)
{
    const StreamCase& c = std::get<0>(GetParam());
    ApiConnectionPair pair(std::get<1>(GetParam()), apiEchoWhenEnded);
    ASSERT_TRUE(pair.isValid());
    ASSERT_TRUE(pair.sendPieces(c.pieces));
    // Where a close is expected, waiting for it also collects any surplus answer sent before it. A
    // kept-alive connection would not end by itself, so there the wait is for the expected number
    // of answers.
    const QList<ApiReply> replies = c.closed ? pair.client().waitForClose() : pair.client().waitForReplies(c.statuses.size());
    QList<int> statuses;
    QByteArray bodies;
    for (const ApiReply& reply : replies) {
        statuses << reply.status;
        bodies += reply.body;
        // Holds for error answers such as 400 and 431 as well as for the echo's, so both must
        // carry the Server and Date headers.
        EXPECT_EQ(reply.header("Server"), kApiServerHeader) << reply.statusLine.constData();
        EXPECT_FALSE(reply.header("Date").isEmpty());
    }
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(pair.client().peerClosed(), c.closed);
    // last() must not be called on an empty list. Only the final answer is checked, because a
    // connection that closes in the end may have answered earlier requests before that, as in the
    // row expecting 200 and then 400.
    if (!replies.isEmpty()) {
        EXPECT_EQ(replies.last().header("Connection"), c.closed ? QByteArray("close") : QByteArray("keep-alive"));
    }
    // The search runs over all bodies joined, so a text can span two answers and thereby prove
    // their order.
    for (const QByteArray& text : c.bodyHas) {
        EXPECT_TRUE(bodies.contains(text)) << text.constData() << " in " << bodies.constData();
    }
    // In KeepAliveSecondSeesOnlyItsHeaders a leaked x-first would sort before x-second and so
    // directly follow "/two", which is the text looked for here.
    for (const QByteArray& text : c.bodyLacks) {
        EXPECT_FALSE(bodies.contains(text)) << text.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, HttpStream,
    ::testing::Combine(::testing::ValuesIn(streamCases()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<HttpStream::ParamType>& info) {
        // Gives names such as OneRequestTcp and OneRequestUnix, so a single row can be picked with
        // a filter.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Tcp" : "Unix");
    });

// For tests that drive the connection by their own steps; the parameter is true for TCP and false
// for a Unix socket.
class HttpStreamTransport : public ::testing::TestWithParam<bool>
{
};

// Every split of the head into two reads yields the same request.
TEST_P(HttpStreamTransport, HeadSplitAtEveryByte)
{
    const QByteArray head = "GET /split?x=1 HTTP/1.1\r\nHost: h\r\nX-Empty:\r\nX-Value: abc\r\n\r\n";
    // Runs from 1 to size - 1, so neither piece is empty. The splits also fall inside line ends
    // and right after the colon of the empty X-Empty. A new pair for each split keeps parser state
    // from carrying over.
    for (int at = 1; at < head.size(); ++at) {
        ApiConnectionPair pair(GetParam(), apiEchoWhenEnded);
        ASSERT_TRUE(pair.isValid());
        ASSERT_TRUE(pair.sendPieces({head.left(at), head.mid(at)})) << at;
        const QList<ApiReply> replies = pair.client().waitForReplies(1);
        ASSERT_EQ(replies.size(), 1) << at;
        EXPECT_EQ(replies[0].body, "HTTP_GET /split\nhost=h\nx-empty=\nx-value=abc\nbody=") << at;
    }
}

// A responder that answers the first request later than the second still
// gets its answer out first.
TEST_P(HttpStreamTransport, PipelinedAnswersKeepTheirOrder)
{
    // Declared before the pair, whose handler refers to it, so that it outlives the pair.
    int seen = 0;
    ApiConnectionPair pair(GetParam(), [&](QHttpRequest* request, QHttpResponse* response) {
        const QByteArray body = request->path().toUtf8();
        if (seen++ == 0) {
            // The response is the timer's context object, so the call is dropped if the response
            // is destroyed first. The body is captured by value because the handler has returned
            // by then.
            QTimer::singleShot(50, response, [response, body] {
                response->setHeader(QStringLiteral("Content-Length"), QStringLiteral("5"));
                response->writeHead(200);
                response->end(body);
            });
        } else {
            // Finished while the first answer is still waiting for its timer, so the connection
            // has to hold this one back. Content-Length 5 fits both "/slow" and "/fast".
            response->setHeader(QStringLiteral("Content-Length"), QStringLiteral("5"));
            response->writeHead(201);
            response->end(body);
        }
    });
    ASSERT_TRUE(pair.isValid());
    ASSERT_TRUE(pair.client().send("GET /slow HTTP/1.1\r\n\r\nGET /fast HTTP/1.1\r\n\r\n"));
    const QList<ApiReply> replies = pair.client().waitForReplies(2);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies[0].body, "/slow");
    EXPECT_EQ(replies[1].body, "/fast");
}

// The client going away in the middle of a body ends the request unsuccessfully.
TEST_P(HttpStreamTransport, ClientGoneMidBody)
{
    bool ended = false;
    // Starts as true, so that the false expected below can only come from the end handler.
    bool successful = true;
    QByteArray received;
    QPointer<QHttpResponse> pending;
    ApiConnectionPair pair(GetParam(), [&](QHttpRequest* request, QHttpResponse* response) {
        // The QPointer turns null when the response is destroyed, which is how the test sees that
        // it went.
        pending = response;
        QObject::connect(request, &QHttpRequest::data, response, [&](const QByteArray& data) { received += data; });
        QObject::connect(request, &QHttpRequest::end, response, [&, request] {
            ended = true;
            successful = request->successful();
        });
    });
    ASSERT_TRUE(pair.isValid());
    // Just 4 of the 100 announced bytes are sent, so the request cannot end by completing.
    ASSERT_TRUE(pair.sendPieces({"POST /upload HTTP/1.1\r\nContent-Length: 100\r\n\r\nhalf"}));
    pair.client().close();
    ASSERT_TRUE(qmWaitFor([&] { return ended; }));
    EXPECT_FALSE(successful);
    EXPECT_EQ(received, "half");
    // The response went with its connection: writing to it is impossible now.
    EXPECT_TRUE(qmWaitFor([&] { return pending.isNull(); }));
}

// A body over the receiver's limit: 413, and the connection closes.
TEST_P(HttpStreamTransport, BodyOverLimit)
{
    // Both bodies are 11 bytes against a limit of 10. The first is merely announced by
    // Content-Length and none of it is sent, so the refusal must come from the header alone. The
    // second gives no total: its first chunk of 6 fits, and the second brings it to 6 + 5 = 11.
    for (const QByteArray& request :
        {QByteArray("POST /big HTTP/1.1\r\nContent-Length: 11\r\n\r\n"),
            QByteArray("POST /big HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nabcdef\r\n5\r\nghijk\r\n0\r\n\r\n")}) {
        bool ended = false;
        // The handler sends no answer itself, so the 413 has to come from the layer below it. The
        // end signal is still expected, so that a receiver learns the request is over.
        ApiConnectionPair pair(GetParam(), [&](QHttpRequest* r, QHttpResponse*) {
            r->storeBody(10);
            QObject::connect(r, &QHttpRequest::end, [&] { ended = true; });
        });
        ASSERT_TRUE(pair.isValid());
        ASSERT_TRUE(pair.client().send(request));
        const QList<ApiReply> replies = pair.client().waitForClose();
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].status, 413);
        EXPECT_EQ(replies[0].header("Server"), kApiServerHeader);
        EXPECT_TRUE(ended);
    }
}

// A status without a phrase, a value beyond Latin-1 and a value with a line
// break: the status line ends after the blank, the value goes out as UTF-8
// and cannot start a header of its own.
TEST_P(HttpStreamTransport, StatusLineAndHeaderValues)
{
    ApiConnectionPair pair(GetParam(), [](QHttpRequest*, QHttpResponse* response) {
        // The last two characters do not exist in Latin-1, so a conversion to it would lose them.
        response->setHeader(QStringLiteral("X-Name"), QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c"));
        response->setHeader(QStringLiteral("X-Split"), QStringLiteral("a\r\nX-Injected: 1"));
        response->setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
        response->writeHead(599);
        response->end();
    });
    ASSERT_TRUE(pair.isValid());
    ASSERT_TRUE(pair.client().send("GET / HTTP/1.1\r\n\r\n"));
    const QList<ApiReply> replies = pair.client().waitForReplies(1);
    ASSERT_EQ(replies.size(), 1);
    // Checked on the raw bytes, since the blank after 599 has to be there even with no phrase
    // behind it.
    EXPECT_TRUE(pair.client().received().startsWith("HTTP/1.1 599 \r\n"));
    EXPECT_EQ(replies[0].header("X-Name"), QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c").toUtf8());
    EXPECT_FALSE(replies[0].headers.contains("x-injected"));
    EXPECT_EQ(replies[0].header("Server"), kApiServerHeader);
}

// Headers that do not complete in time get 408; a kept-alive connection that
// stays idle is closed without a word.
TEST_P(HttpStreamTransport, TimeOuts)
{
    {
        // A short limit for the headers and a long one for idling, so that just the first can
        // strike; the second block swaps them.
        ApiConnectionPair pair(GetParam(), apiEchoWhenEnded, 300, 60000);
        ASSERT_TRUE(pair.isValid());
        // The head lacks its closing blank line and so stays incomplete.
        ASSERT_TRUE(pair.sendPieces({"GET / HTTP/1.1\r\nHost: slow"}));
        const QList<ApiReply> replies = pair.client().waitForClose();
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].status, 408);
    }
    {
        ApiConnectionPair pair(GetParam(), apiEchoWhenEnded, 60000, 300);
        ASSERT_TRUE(pair.isValid());
        ASSERT_TRUE(pair.client().send("GET / HTTP/1.1\r\n\r\n"));
        const QList<ApiReply> replies = pair.client().waitForClose();
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].status, 200);
        // The received bytes must be exactly one head, its 4-byte end mark and the body. Anything
        // sent on closing, such as a 408, would make the total larger.
        EXPECT_EQ(pair.client().received().size(), pair.client().received().indexOf("\r\n\r\n") + 4 + replies[0].body.size());
    }
}

// A client that is not authenticated must send its body within the body
// time-out, or it holds a connection (and a descriptor) as long as it likes;
// an authenticated one may take its time.
TEST_P(HttpStreamTransport, SlowBodiesOfUnauthenticatedClientsTimeOut)
{
    // Authentication is marked as the request is handed over, before its body is complete, so it
    // can still lift the body time-out for this same request.
    const auto handler = [](QHttpRequest* request, QHttpResponse* response) {
        if (request->header(QStringLiteral("x-auth")) == QLatin1String("1"))
            request->markAuthenticated();
        apiEchoWhenEnded(request, response);
    };
    // The fifth argument is the body time-out. The other two are long, so that a 408 here can come
    // from the body alone.
    ApiConnectionPair trusted(GetParam(), handler, 60000, 60000, 300);
    ApiConnectionPair stranger(GetParam(), handler, 60000, 60000, 300);
    ASSERT_TRUE(trusted.isValid() && stranger.isValid());
    ASSERT_TRUE(trusted.sendPieces({"POST /p HTTP/1.1\r\nX-Auth: 1\r\nContent-Length: 4\r\n\r\nab"}));
    ASSERT_TRUE(stranger.sendPieces({"POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nab"}));
    // Waiting for the stranger to be cut also lets the time-out pass for the trusted client, whose
    // equally unfinished body was sent earlier.
    const QList<ApiReply> cut = stranger.client().waitForClose();
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].status, 408);
    // The authenticated body, begun before, still completes.
    ASSERT_TRUE(trusted.client().send("cd"));
    const QList<ApiReply> done = trusted.client().waitForReplies(1);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].status, 200);
    EXPECT_TRUE(done[0].body.contains("body=abcd"));
    EXPECT_TRUE(trusted.connection()->isTrusted());
    // A request without a body is never cut.
    ApiConnectionPair plain(GetParam(), handler, 60000, 60000, 300);
    ASSERT_TRUE(plain.isValid());
    ASSERT_TRUE(plain.client().send("GET / HTTP/1.1\r\n\r\n"));
    // value(0) yields a default reply when none came, so the comparison fails instead of reading
    // past the end of the list.
    ASSERT_EQ(plain.client().waitForReplies(1).value(0).status, 200);
}

// storeBody twice keeps one copy of each byte.
TEST_P(HttpStreamTransport, StoreBodyTwice)
{
    // A second call that connected or appended again would store "abcabc" and answer with length 6
    // rather than 3.
    ApiConnectionPair pair(GetParam(), [](QHttpRequest* request, QHttpResponse* response) {
        request->storeBody();
        request->storeBody();
        QObject::connect(request, &QHttpRequest::end, response, [request, response] {
            response->setHeader(QStringLiteral("Content-Length"), QString::number(request->body().size()));
            response->writeHead(200);
            response->end(request->body());
        });
    });
    ASSERT_TRUE(pair.isValid());
    ASSERT_TRUE(pair.client().send("POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"));
    const QList<ApiReply> replies = pair.client().waitForReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].body, "abc");
}

// Runs each HttpStreamTransport test once over TCP and once over a Unix socket, with the transport
// as the name's ending.
INSTANTIATE_TEST_SUITE_P(Transports, HttpStreamTransport, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Unix"; });

} // namespace
