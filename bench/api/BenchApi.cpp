// Speed of the local HTTP server: keep-alive requests on one connection
// through the API server, the parsing of one request, deflate of 1 MB.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>

#include "CGlobal.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CHttpResponse.h"
#include "api/CSocketBase.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {

// The program logs at warning level by default: no debug line per answer.
struct BenchApiLogLevel
{
    BenchApiLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchApiLogLevel;

// Reads one answer with a Content-Length; false when the peer closed.
bool benchReadReply(int fd, QByteArray& buffer)
{
    char chunk[16384];
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const int lengthAt = buffer.indexOf("Content-Length: ");
            const int length = lengthAt >= 0 && lengthAt < headEnd
                ? buffer.mid(lengthAt + 16, buffer.indexOf('\r', lengthAt) - lengthAt - 16).toInt()
                : 0;
            if (buffer.size() >= headEnd + 4 + length) {
                buffer.remove(0, headEnd + 4 + length);
                return true;
            }
        }
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, int(n));
    }
}

// GET requests one after the other on one kept-alive TCP connection, each
// routed and answered by the API server on its own thread.
void BM_KeepAliveGets(benchmark::State& state)
{
    CHttpApiThread api(QStringLiteral("BenchApi"));
    if (!api.start([](CHttpApi& a) {
            return a.internalListen(QStringLiteral("tcp"), CSocketBase::eTcpSocket, QStringLiteral("127.0.0.1:0"));
        })) {
        state.SkipWithError("no listener");
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(api.api()->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        state.SkipWithError("no connection");
        ::close(fd);
        return;
    }
    const QByteArray request = "GET /api/getSpaces HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(api.api()->port())
        + "\r\nUser-Agent: bench\r\nAccept: */*\r\n\r\n";
    QByteArray buffer;
    for (auto _ : state) {
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()
            || !benchReadReply(fd, buffer)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeepAliveGets)->UseRealTime()->MinTime(2.0);

// One browser-like request parsed by a connection into a request and a
// response (answered at once), over a socket pair on this thread.
void BM_ParseRequest(benchmark::State& state)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    auto* local = new QLocalSocket();
    local->setSocketDescriptor(fds[0]);
    auto* connection = new QHttpConnection(new CSocketBase(local, CSocketBase::eLocalSocket));
    qint64 parsed = 0;
    QObject::connect(connection, &QHttpConnection::newRequest, connection,
        [&parsed](QHttpRequest*, QHttpResponse* response) {
            ++parsed;
            response->setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
            response->writeHead(204);
            response->end();
        });
    const QByteArray request = "GET /web/getFiles?spaceId=12&path=%2Fdocs%2Freports HTTP/1.1\r\n"
                               "Host: localhost:8080\r\n"
                               "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)\r\n"
                               "Accept: application/json, text/plain, */*\r\n"
                               "Accept-Language: en-GB,en;q=0.9\r\n"
                               "Accept-Encoding: gzip, deflate, br\r\n"
                               "Referer: http://localhost:8080/spaces/12\r\n"
                               "Cookie: SessionID=0123456789abcdef0123456789abcdef\r\n"
                               "Connection: keep-alive\r\n"
                               "Sec-Fetch-Site: same-origin\r\n\r\n";
    char drain[65536];
    for (auto _ : state) {
        const qint64 before = parsed;
        if (::send(fds[1], request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
            state.SkipWithError("send failed");
            break;
        }
        while (parsed == before)
            QCoreApplication::processEvents();
        // Responses and requests go at their deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (::recv(fds[1], drain, sizeof(drain), MSG_DONTWAIT) > 0) {
        }
    }
    state.SetItemsProcessed(state.iterations());
    delete connection;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ::close(fds[1]);
}
BENCHMARK(BM_ParseRequest)->UseRealTime()->MinTime(2.0);

// Deflate of 1 MB of JSON-like text, the largest answer the API sends often.
void BM_Deflate1MB(benchmark::State& state)
{
    QByteArray data;
    int i = 0;
    while (data.size() < 1024 * 1024) {
        data += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Report " + QByteArray::number(i * 7919 % 100003)
            + ".pdf\",\"size\":" + QByteArray::number(i * 104729 % 1000003) + ",\"modified\":\"2026-12-"
            + QByteArray::number(10 + i % 20) + "T10:" + QByteArray::number(10 + i % 50) + ":00Z\"},";
        ++i;
    }
    data.truncate(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(CHttpResponse::deflate(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Deflate1MB)->Unit(benchmark::kMillisecond);

} // namespace
