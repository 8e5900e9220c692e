/*
 * Answers HTTP requests from scripts that a test sets per path, records what each request carried,
 * and can delay, cut or withhold the reply. A request passes through handle, which records it and
 * gathers its body, then answer, which picks the script and applies range, key-code and login
 * checks, then write, which sends the result. Scripts, records, the challenge and the held answers
 * are shared between the test's calls and the request handlers, so m_Mutex guards them. A held
 * answer stays in a list until releaseHeld sends it on the server's thread.
 */
#include "QmScriptedHttpServer.h"

#include <memory>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {

constexpr qint64 kChunk = 256 * 1024;
// Upper bound of the body bytes kept per request; bodySize still counts everything received.
constexpr int kKeptBody = 1024 * 1024;

// Writes a file to a response a chunk at a time as the socket drains.
class FileStreamer : public QObject
{
public:
    // The response is the parent, so the streamer dies with it and nobody deletes it. The signal
    // only drives the later chunks: the creator must call next() once to send the first.
    FileStreamer(QHttpResponse* response, const QString& path, qint64 limit, bool dropAtLimit)
        : QObject(response)
        , m_Response(response)
        , m_File(path)
        , m_Limit(limit)
        , m_Drop(dropAtLimit)
    {
        m_File.open(QIODevice::ReadOnly);
        connect(response, &QHttpResponse::allBytesWritten, this, &FileStreamer::next);
    }
    void next()
    {
        if (m_Response->isFinished())
            return;
        const qint64 left = m_Limit - m_Sent;
        // With a limit of 300 KB the chunks are 256 KB and 44 KB, and the call after them lands
        // here. It ends the response for a drop or when the limit covers the whole file; otherwise
        // the response stays open and silent.
        if (left <= 0) {
            if (m_Drop || m_Limit >= m_File.size())
                m_Response->end();
            return; // stalled: nothing more
        }
        const QByteArray data = m_File.read(qMin(kChunk, left));
        // Nothing readable before the limit, as with a file that did not open or has shrunk:
        // ending here avoids waiting for a write signal that would not come.
        if (data.isEmpty()) {
            m_Response->end();
            return;
        }
        m_Sent += data.size();
        m_Response->write(data);
    }

private:
    QHttpResponse* m_Response;
    QFile m_File;
    qint64 m_Limit;
    qint64 m_Sent = 0;
    bool m_Drop;
};

} // namespace

QmScriptedHttpServer::QmScriptedHttpServer(bool tls)
    : m_Server(tls ? QmTestHttpServer::eTls : QmTestHttpServer::eTcp)
{
    // Long enough for a stalled answer to outlive any client time-out.
    m_Server.setTimeouts(600000, 600000);
    m_Server.onHeaders([this](QHttpRequest* request, QHttpResponse* response) { handle(request, response); });
}

QmScriptedHttpServer::~QmScriptedHttpServer()
{
    // The request handlers use this object's members, so the server is stopped before those are
    // destroyed.
    stop();
}

// The key is a path, "<METHOD> <path>" or "*" for the rest. Setting a key again replaces its
// script together with what was left of its fault count.
void QmScriptedHttpServer::script(const QString& path, const Script& script)
{
    QMutexLocker locker(&m_Mutex);
    m_Scripts.insert(path, script);
}

QmScriptedHttpServer::Script QmScriptedHttpServer::reply(
    int status, const QByteArray& body, const QList<QPair<QString, QString>>& headers)
{
    Script s;
    s.status = status;
    s.body = body;
    s.headers = headers;
    return s;
}

// The password is given as hex because keyCode decodes it. From here on, requests other than GET
// need a valid key code, except the login POST.
void QmScriptedHttpServer::setHosting(const QByteArray& passwordHex)
{
    QMutexLocker locker(&m_Mutex);
    m_Hosting = true;
    m_PasswordHex = passwordHex;
}

// The challenge the next request's key code must be computed from; empty until a request was
// answered in hosting mode.
QByteArray QmScriptedHttpServer::lastChallenge() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Challenge;
}

bool QmScriptedHttpServer::start()
{
    return m_Server.start();
}

void QmScriptedHttpServer::stop()
{
    m_Server.stop();
}

QList<QmScriptedHttpServer::Request> QmScriptedHttpServer::requests() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests;
}

int QmScriptedHttpServer::requestCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests.size();
}

int QmScriptedHttpServer::heldCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Held.size();
}

void QmScriptedHttpServer::releaseHeld()
{
    QList<std::function<void()>> held;
    {
        QMutexLocker locker(&m_Mutex);
        // Swapping empties the list under the lock, so each answer is released once and requests
        // held from now on wait for the next call.
        held.swap(m_Held);
    }
    m_Server.runOnThread([held] {
        for (const std::function<void()>& answer : held)
            answer();
    });
}

// XORs each password byte with the challenge byte at the same place, or with 0 once the challenge
// is used up, and hashes the result. Zero bytes become 1: challenge 0102 and password 010507 mix
// to 01 07 07. Challenge bytes beyond the password's length have no effect.
QByteArray QmScriptedHttpServer::keyCode(const QByteArray& challengeHex, const QByteArray& passwordHex)
{
    const QByteArray challenge = QByteArray::fromHex(challengeHex);
    const QByteArray key = QByteArray::fromHex(passwordHex);
    QByteArray mixed;
    for (int i = 0; i < key.size(); ++i) {
        const quint8 c = i < challenge.size() ? quint8(challenge[i]) : 0;
        const quint8 b = c ^ quint8(key[i]);
        mixed.append(char(b == 0 ? 1 : b));
    }
    return QCryptographicHash::hash(mixed, QCryptographicHash::Md5).toHex().toUpper();
}

QmScriptedHttpServer::Script QmScriptedHttpServer::unsatisfiable(const Script& blob)
{
    // The total travels in Content-Range; a server that keeps it to itself
    // sends no length at all.
    if (blob.reportTotal)
        return reply(416, "range not satisfiable",
            {{QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(blob.body.size())}});
    Script s = reply(416, "range not satisfiable");
    s.sendLength = false;
    return s;
}

// Cuts the asked part out of the blob; both ends of a range are inclusive. For 1000 bytes,
// "bytes=200-299" gives 100 bytes, status 206 and "bytes 200-299/1000". Without a range header the
// whole body goes out with 200.
QmScriptedHttpServer::Script QmScriptedHttpServer::rangeAnswer(const Script& blob, const QString& rangeHeader)
{
    Script s = blob;
    const qint64 total = blob.body.size();
    qint64 first = 0;
    qint64 last = total - 1;
    const bool ranged = rangeHeader.startsWith(QLatin1String("bytes="));
    if (ranged) {
        const QStringList parts = rangeHeader.mid(6).split(QLatin1Char('-'));
        first = parts.value(0).toLongLong();
        if (!parts.value(1).isEmpty())
            last = qMin(total - 1, parts.value(1).toLongLong());
        // The length is judged as asked, before it is cut to the blob's size. With maxRange 100,
        // "bytes=0-99" passes, while "bytes=0-100" and the open "bytes=0-" are refused.
        if (blob.maxRange > 0 && (parts.value(1).isEmpty() || parts.value(1).toLongLong() - first + 1 > blob.maxRange))
            return unsatisfiable(blob);
    }
    // The test for total keeps a plain request for an empty blob, where first and total are both
    // 0, from being refused.
    if (first >= total && total > 0)
        return unsatisfiable(blob);
    // The length must not go below 0, since QByteArray::mid takes -1 as "up to the end".
    s.body = blob.body.mid(int(first), int(qMax<qint64>(0, last - first + 1)));
    s.status = ranged ? 206 : 200;
    if (blob.reportTotal) {
        if (ranged)
            s.headers.append({QStringLiteral("Content-Range"),
                QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + s.body.size() - 1).arg(total)});
    } else {
        // Neither a length nor a total: the body ends when the connection does.
        s.sendLength = false;
    }
    return s;
}

void QmScriptedHttpServer::handle(QHttpRequest* request, QHttpResponse* response)
{
    int index = 0;
    {
        QMutexLocker locker(&m_Mutex);
        Request recorded;
        recorded.method = request->methodString().remove(QStringLiteral("HTTP_"));
        recorded.target = QString::fromUtf8(request->url().toEncoded());
        recorded.headers = request->headers();
        m_Requests.append(recorded);
        // The callbacks below find the record by index, because the list may move or detach its
        // items between them.
        index = m_Requests.size() - 1;
    }
    // Runs for each piece of the body: a 3 MB upload is counted in full but only its first 1 MB is
    // kept.
    QObject::connect(request, &QHttpRequest::data, response, [this, index](const QByteArray& data) {
        QMutexLocker locker(&m_Mutex);
        Request& r = m_Requests[index];
        r.bodySize += data.size();
        if (r.body.size() < kKeptBody)
            r.body.append(data.left(kKeptBody - r.body.size()));
    });
    QPointer<QHttpResponse> guarded(response);
    // Answering waits for the end of the request, since the login check in answer compares the
    // complete body.
    QObject::connect(request, &QHttpRequest::end, response, [this, request, guarded, index] {
        if (guarded && !guarded->isFinished())
            answer(request, guarded, index);
    });
}

// Decides under the lock what to send, then sends or holds it outside. The checks run one after
// another on the script as it stands, so a refusal from one replaces what the later ones look at.
void QmScriptedHttpServer::answer(QHttpRequest* request, QHttpResponse* response, int index)
{
    Script s;
    QByteArray sessionHeader;
    QByteArray nextCode;
    {
        QMutexLocker locker(&m_Mutex);
        const QString method = request->methodString().remove(QStringLiteral("HTTP_"));
        const QString methodPath = method + QLatin1Char(' ') + request->url().path();
        // A script for "<METHOD> <path>" answers that method alone.
        const QString path = m_Scripts.contains(methodPath) ? methodPath : request->url().path();
        // The exact path comes before the "*" script, and 404 is left for requests that match
        // neither.
        if (m_Scripts.contains(path))
            s = m_Scripts.value(path);
        else if (m_Scripts.contains(QStringLiteral("*")))
            s = m_Scripts.value(QStringLiteral("*"));
        else
            s = reply(404, "no script");
        Request& r = m_Requests[index];
        // A negative count means the fault never runs out. With a count of 2, two requests get the
        // fault and the third finds 0 and is answered normally.
        if (s.fault != eNoFault && s.faultCount >= 0) {
            // A limited fault counts down in the stored script.
            Script& stored = m_Scripts.contains(path) ? m_Scripts[path] : m_Scripts[QStringLiteral("*")];
            if (stored.faultCount == 0)
                s.fault = eNoFault;
            else
                --stored.faultCount;
        }
        if (s.rangeBlob && s.status == 200)
            s = rangeAnswer(s, r.headers.value(QStringLiteral("range")));
        if (m_Hosting) {
            const bool writing = method != QLatin1String("GET");
            const QByteArray given = r.headers.value(QStringLiteral("p1keycode")).toLatin1();
            const bool isLogin = method == QLatin1String("POST") && r.body == "LOGIN\r\n";
            // The code is checked against the challenge sent with the previous answer, so this
            // must come before a new one is drawn below. While no challenge exists, no code is
            // accepted.
            r.keyCodeAccepted = !m_Challenge.isEmpty() && given == keyCode(m_Challenge, m_PasswordHex);
            if (writing && !isLogin && !r.keyCodeAccepted)
                s = reply(403, "bad key code");
            // Session and challenge change with every request, even a refused one, so a key code
            // serves for one request and a refused client can go on with the new challenge.
            sessionHeader = QByteArray("session-") + QByteArray::number(++m_SessionCounter);
            QByteArray challenge(8, '\0');
            for (char& c : challenge)
                c = char(QRandomGenerator::global()->bounded(256));
            m_Challenge = challenge.toHex();
            nextCode = m_Challenge;
        }
        if (!s.basicAuth.isEmpty() &&
            r.headers.value(QStringLiteral("authorization")) != QLatin1String("Basic ") + s.basicAuth.toBase64()) {
            s = reply(401, "login first", {{QStringLiteral("WWW-Authenticate"), QStringLiteral("Basic realm=\"files\"")}});
        }
        if (!s.proxyAuth.isEmpty() &&
            r.headers.value(QStringLiteral("proxy-authorization")) != QLatin1String("Basic ") + s.proxyAuth.toBase64()) {
            s = reply(407, "proxy login first",
                {{QStringLiteral("Proxy-Authenticate"), QStringLiteral("Basic realm=\"proxy\"")}});
        }
    }
    // The response is left open without a byte; in hosting mode the challenge has already changed.
    if (s.fault == eStall)
        return;
    if (s.fault == eHold) {
        // The fault is cleared so that the released answer goes out as a normal one. The guarded
        // pointers cover a client that leaves while its request is held.
        s.fault = eNoFault;
        QPointer<QHttpRequest> heldRequest(request);
        QPointer<QHttpResponse> heldResponse(response);
        QMutexLocker locker(&m_Mutex);
        m_Held.append([this, heldRequest, heldResponse, s, sessionHeader, nextCode] {
            if (heldRequest && heldResponse && !heldResponse->isFinished())
                write(heldRequest, heldResponse, s, sessionHeader, nextCode);
        });
        return;
    }
    write(request, response, s, sessionHeader, nextCode);
}

// Takes no lock and works only on what it is given, so both answer and the held callbacks can use
// it.
void QmScriptedHttpServer::write(QHttpRequest* request, QHttpResponse* response, const Script& s,
    const QByteArray& sessionHeader, const QByteArray& nextCode)
{
    for (const auto& header : qAsConst(s.headers))
        response->setHeader(header.first, header.second);
    if (!sessionHeader.isEmpty()) {
        response->setHeader(QStringLiteral("P1Session"), QString::fromLatin1(sessionHeader));
        response->setHeader(QStringLiteral("P1NextCode"), QString::fromLatin1(nextCode));
    }
    if (s.fault == eDropMidBody)
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    // A file is streamed instead of loaded, and a partial one always breaks at half its size;
    // faultAfter and body are not used here.
    if (!s.filePath.isEmpty()) {
        const qint64 size = QFileInfo(s.filePath).size();
        response->setHeader(QStringLiteral("Content-Length"), QString::number(size));
        response->writeHead(s.status);
        const bool partial = s.fault == eDropMidBody || s.fault == eStallMidBody;
        auto* streamer = new FileStreamer(response, s.filePath, partial ? size / 2 : size, s.fault == eDropMidBody);
        streamer->next();
        return;
    }
    // A Content-Length set by the script wins over the computed one, so a script can announce a
    // length that differs from its body.
    bool hasLength = false;
    for (const auto& header : qAsConst(s.headers))
        hasLength = hasLength || header.first.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0;
    if (!s.sendLength)
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    else if (!hasLength)
        response->setHeader(QStringLiteral("Content-Length"), QString::number(s.body.size()));
    response->writeHead(s.status);
    if (request->method() == QHttpRequest::HTTP_HEAD) {
        response->end();
        return;
    }
    // For a body of 1000 bytes, a faultAfter of 300 cuts at 300, 5000 at 1000, and a negative
    // value at 500.
    const int cut = s.faultAfter >= 0 ? int(qMin<qint64>(s.faultAfter, s.body.size())) : s.body.size() / 2;
    switch (s.fault) {
    case eDropMidBody: response->end(s.body.left(cut)); break;
    // Written without end(), so the client keeps waiting for the rest.
    case eStallMidBody: response->write(s.body.left(cut)); break;
    // Sends 4 bytes every 5 ms: a body of 10 bytes goes out as 4, 4 and 2, and the fourth tick
    // ends the response. The timer belongs to the response and stops with it.
    case eTrickle: {
        auto* timer = new QTimer(response);
        auto sent = std::make_shared<int>(0);
        const QByteArray body = s.body;
        QObject::connect(timer, &QTimer::timeout, response, [response, timer, sent, body] {
            if (*sent >= body.size()) {
                timer->stop();
                response->end();
                return;
            }
            response->write(body.mid(*sent, 4));
            *sent += 4;
        });
        timer->start(5);
        break;
    }
    default: response->end(s.body); break;
    }
}
