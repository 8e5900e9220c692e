/*
 * Sends one HTTP/1.1 request at a time over a TCP or TLS socket of its own and reads the answer as
 * it arrives, keeping the connection for the next request to the same host, port and scheme. run()
 * waits in a nested event loop, while start() returns at once and doFinished() tells the end. Both
 * go through begin(), after which the socket's signals drive writeMore() and parse() until
 * finishRequest() or fail() sets eDone; signals that come later are ignored. endRequest() then
 * decides whether the outcome stands or a request on a kept connection is sent once more on a new
 * one. A sink serves one request only, so setSink() has to be called before each that needs it.
 */
#include "transfer/CDirectHttpClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>
#include <unistd.h>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "CSettings.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CHTTPImpl.h"

namespace {

constexpr int kDirectTimeoutPhrase = 201;
// Also the size of the socket's read buffer and the most that goes to a sink in one write.
constexpr qint64 kDirectWritePiece = 1024 * 1024;
constexpr qint64 kDirectReadPiece = 64 * 1024;
// Bounds a chunk size or trailer line whose end has not arrived; without it such a line could grow
// m_In endlessly.
constexpr int kDirectMaxChunkLine = 1024;

// A whole decimal number of at least 0, else none.
bool parseDirectDecimal(const QByteArray& text, qint64& value)
{
    const QByteArray trimmed = text.trimmed();
    // 18 digits stay below the 19-digit maximum of qint64, so the sum in the loop cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 18)
        return false;
    // Changed even when the text is refused: "12x" leaves 12 here, so callers must go by the
    // return value.
    value = 0;
    for (const char c : trimmed) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// A chunk size: at most 15 hexadecimal digits, so that it never overflows.
bool parseDirectChunkSize(const QByteArray& line, qint64& value)
{
    // An extension after ';' is cut off: "1A;name=x" gives 26.
    const QByteArray digits = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    bool ok = false;
    value = digits.toLongLong(&ok, 16);
    // toLongLong() takes a sign, so "-5" converts without an error and only the range check
    // refuses it.
    return ok && value >= 0;
}

} // namespace

// UnknownContentError, which errorForStatus() gives for 4xx codes without an entry of their own
// such as 412, does not count as a failure; callers have to look at httpStatus for those.
bool CDirectHttpClient::CAnswer::failed() const
{
    return networkError != QNetworkReply::NoError && networkError != QNetworkReply::UnknownContentError;
}

CDirectHttpClient::CDirectHttpClient(QObject* parent)
    : QObject(parent)
{
    m_Timeout.setSingleShot(true);
    connect(&m_Timeout, &QTimer::timeout, this, &CDirectHttpClient::onTimeout);
}

CDirectHttpClient::~CDirectHttpClient()
{
    // The socket is disconnected from this object before abort(), which emits signals at once:
    // they would otherwise reach slots of an object being destroyed.
    m_Timeout.stop();
    if (m_Socket) {
        m_Socket->disconnect(this);
        m_Socket->abort();
    }
}

bool CDirectHttpClient::isDirect(const QUrl& url, QNetworkAccessManager* manager)
{
    const QString scheme = url.scheme();
    if (!manager || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && (scheme != QLatin1String("https") || !QSslSocket::supportsSsl())))
        return false;
    // The proxy the engine's manager would take for this URL: only with none
    // does the request go the same way without the manager.
    const QNetworkProxyQuery query(url);
    QList<QNetworkProxy> proxies;
    if (QNetworkProxyFactory* factory = manager->proxyFactory())
        proxies = factory->queryProxy(query);
    else if (manager->proxy().type() != QNetworkProxy::DefaultProxy)
        proxies.append(manager->proxy());
    else
        proxies = QNetworkProxyFactory::proxyForQuery(query);
    // No proxy entry at all says nothing about a direct way, so it counts as not direct.
    if (proxies.isEmpty())
        return false;
    // Only the first entry decides; a NoProxy further down the list does not make the URL direct.
    // DefaultProxy stands for the application's proxy and is resolved through it.
    const QNetworkProxy::ProxyType type = proxies.first().type();
    return type == QNetworkProxy::NoProxy
        || (type == QNetworkProxy::DefaultProxy && QNetworkProxy::applicationProxy().type() == QNetworkProxy::NoProxy);
}

// Maps a status to the QNetworkReply error codes. Codes below 400 give NoError, redirects
// included: nothing here follows them, the caller finds the target in the answer's location.
int CDirectHttpClient::errorForStatus(int httpStatus)
{
    switch (httpStatus) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: break;
    }
    if (httpStatus >= 400 && httpStatus <= 499)
        return QNetworkReply::UnknownContentError;
    if (httpStatus >= 500 && httpStatus <= 599)
        return QNetworkReply::UnknownServerError;
    return QNetworkReply::NoError;
}

CDirectHttpClient::CAnswer CDirectHttpClient::run(
    const QByteArray& method, const QUrl& url, const QByteArray& body, qint64 maxBody)
{
    // Asked once, before the first try, because that try may drop the connection and change the
    // result.
    const bool reuse = canReuse(url);
    const bool answered = runOnce(method, url, body, maxBody, reuse);
    if (!answered && reuse) {
        // The server closed the kept connection before this request reached
        // it: once more on a new one.
        LOG_DEBUG << "kept connection closed by the server; new connection";
        // Method and body are the same as before. The sink is still set and still empty, since it
        // gets bytes only after a final answer head, and with such a head there is no second try.
        runOnce(method, url, body, maxBody, false);
    }
    m_Sink = nullptr;
    m_Accept = nullptr;
    return m_Answer;
}

// A close by the server that the event loop has not delivered yet still shows as connected, so
// true is no promise; the second try covers that case.
bool CDirectHttpClient::canReuse(const QUrl& url) const
{
    const QString host = url.host(QUrl::FullyEncoded);
    const bool tls = url.scheme() == QLatin1String("https");
    const int port = url.port(tls ? 443 : 80);
    return m_Socket && m_KeepAlive && m_Socket->state() == QAbstractSocket::ConnectedState && m_Host == host
        && m_Port == port && m_Tls == tls;
}

void CDirectHttpClient::start(
    const QByteArray& method, const QUrl& url, const CHeaders& headers, QFileDevice* bodyFile, qint64 maxBody)
{
    m_Async = true;
    m_Method = method;
    m_Body.clear();
    m_Extra = headers;
    // The file is not owned and must stay open until doFinished(). One without a valid handle is
    // dropped, and the request goes out with an empty body.
    m_BodyFile = bodyFile && bodyFile->handle() >= 0 ? bodyFile : nullptr;
    // The size is fixed here because Content-Length announces it: bytes added to the file later
    // are not sent, and a file that shrinks fails the request in writeFromFile().
    m_BodyFileSize = m_BodyFile ? m_BodyFile->size() : 0;
    m_MaxBody = maxBody;
    // Remembered for onAsyncEnded(), which may try again only if the first try used a kept
    // connection.
    m_AsyncReused = canReuse(url);
    begin(url, m_AsyncReused);
}

void CDirectHttpClient::onAsyncEnded(quint64 serial)
{
    // This call was queued and may arrive after another request has begun; begin() raised the
    // serial then, and the old end must not finish the new request.
    if (serial != m_Serial || !m_Async)
        return;
    const bool answered = endRequest();
    if (!answered && m_AsyncReused) {
        LOG_DEBUG << "kept connection closed by the server; new connection";
        // Cleared so that a second failure is final. Body file, headers and sink stay set, because
        // the new try needs them.
        m_AsyncReused = false;
        const QUrl url = m_Url;
        begin(url, false);
        return;
    }
    // All of this is reset before the signal, so that a slot of doFinished() can call setSink()
    // and start() for the next request without losing what it set.
    m_Async = false;
    m_BodyFile = nullptr;
    m_Extra.clear();
    m_Sink = nullptr;
    m_Accept = nullptr;
    emit doFinished();
}

void CDirectHttpClient::setSink(QIODevice* device, qint64 limit, const CAccept& accept)
{
    // The device is not owned and must outlive the request. It is used only if the accept function
    // is set and returns true for the answer's head; otherwise the body is collected in memory.
    m_Sink = device;
    m_SinkLimit = limit;
    m_Accept = accept;
}

bool CDirectHttpClient::runOnce(
    const QByteArray& method, const QUrl& url, const QByteArray& body, qint64 maxBody, bool reused)
{
    m_Async = false;
    m_Method = method;
    m_Body = body;
    m_Extra.clear();
    m_BodyFile = nullptr;
    m_BodyFileSize = 0;
    m_MaxBody = maxBody;
    begin(url, reused);

    QEventLoop loop;
    m_Loop = &loop;
    // begin() may already have ended the request. endWait() had no loop to leave then, so entering
    // the loop now would wait for an end that has passed.
    if (m_State != eDone) {
        QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The loop lives on this stack frame, so the pointer has to go before anything below can reach
    // endWait(). The fail() that follows does nothing if the request is already done.
    m_Loop = nullptr;
    // The wait ended before the answer did (the thread is stopping, and its
    // loops return at once): the request failed, however far it had got.
    fail(QNetworkReply::OperationCanceledError, tr("Operation canceled"));
    return endRequest();
}

// False asks for another try: no final answer head came and the request failed for a reason other
// than cancellation or timeout. Those two count as settled, so an aborted request is not sent
// again and a timeout is not waited for twice.
bool CDirectHttpClient::endRequest()
{
    m_Timeout.stop();
    m_Body.clear();
    // m_KeepAlive is cleared wherever the connection cannot serve another request; it is closed
    // here rather than in the socket's slots.
    if (!m_KeepAlive)
        dropConnection();
    return m_AnyAnswer || !m_Answer.failed() || m_Answer.networkError == QNetworkReply::OperationCanceledError
        || m_Answer.networkError == QNetworkReply::TimeoutError;
}

qint64 CDirectHttpClient::bodySize() const
{
    return m_BodyFile ? m_BodyFileSize : qint64(m_Body.size());
}

void CDirectHttpClient::begin(const QUrl& url, bool reused)
{
    // Makes any end still queued for an earlier request stale.
    ++m_Serial;
    m_Answer = CAnswer();
    m_Answer.networkError = QNetworkReply::NoError;
    m_Url = url;
    m_BodyQueued = 0;
    m_BodyWritten = 0;
    m_In.clear();
    m_Left = 0;
    m_Received = 0;
    m_AnyAnswer = false;
    m_Progressed = false;
    m_Sinking = false;
    m_State = eSending;
    const bool tls = url.scheme() == QLatin1String("https");
    const int defaultPort = tls ? 443 : 80;
    if (!reused) {
        dropConnection();
        // Without a parent: m_Socket alone owns it until dropConnection() lets go of it.
        QSslSocket* secure = tls ? new QSslSocket : nullptr;
        m_Socket.reset(secure ? secure : new QTcpSocket);
        m_Tls = tls;
        // Without this the socket would use the application's proxy, which isDirect() has not
        // ruled out when the manager has a setting of its own.
        m_Socket->setProxy(QNetworkProxy::NoProxy);
        // The socket holds no more than one piece of an answer.
        m_Socket->setReadBufferSize(kDirectWritePiece);
        // The option is set once connected, because there is no native socket to set it on before.
        connect(m_Socket.get(), &QTcpSocket::connected, this,
            [this] { m_Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        connect(m_Socket.get(), &QIODevice::readyRead, this, &CDirectHttpClient::onReadyRead);
        connect(m_Socket.get(), &QIODevice::bytesWritten, this, &CDirectHttpClient::onBytesWritten);
        connect(m_Socket.get(), &QAbstractSocket::errorOccurred, this, &CDirectHttpClient::onSocketError);
        connect(m_Socket.get(), &QAbstractSocket::disconnected, this, &CDirectHttpClient::onDisconnected);
        // Stored in the same encoded form that canReuse() compares with.
        m_Host = url.host(QUrl::FullyEncoded);
        m_Port = url.port(defaultPort);
        if (secure) {
            connect(secure, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
                &CDirectHttpClient::onSslErrors);
            secure->connectToHostEncrypted(url.host(), quint16(m_Port));
        } else {
            m_Socket->connectToHost(url.host(), quint16(m_Port));
        }
    }
    // Assumed until something in the answer or its end says otherwise. It has to come after
    // dropConnection(), which clears it.
    m_KeepAlive = true;

    // The same request line and Host header as the engine's.
    QByteArray target = url.toEncoded(QUrl::RemoveFragment | QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (target.isEmpty())
        target = "/";
    QByteArray hostHeader = m_Host.toUtf8();
    // QUrl gives an IPv6 address without brackets; the header needs them to tell address and port
    // apart: "::1" with port 8080 becomes "[::1]:8080".
    if (hostHeader.contains(':'))
        hostHeader = '[' + hostHeader + ']';
    if (url.port() != -1 && url.port() != defaultPort)
        hostHeader += ':' + QByteArray::number(url.port());
    QByteArray head = m_Method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
    const QString agent = settings()->getString(ESetting::HttpUserAgent);
    if (!agent.isEmpty())
        head += "User-Agent: " + agent.toUtf8() + "\r\n";
    for (const auto& header : qAsConst(m_Extra))
        head += header.first + ": " + header.second + "\r\n";
    // POST and PUT state a length even with an empty body, so that the server sees
    // "Content-Length: 0" and does not have to guess.
    if (bodySize() > 0 || m_Method == "POST" || m_Method == "PUT")
        head += "Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(bodySize()) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    // bytesWritten() counts head and body together; this is the part of the count that belongs to
    // the head.
    m_HeadBytes = head.size();
    // The connection need not stand yet: the socket keeps the bytes and sends them once it is
    // connected and, for https, encrypted.
    m_Socket->write(head);
    writeMore();
    restartTimer();
}

// An asynchronous request still ends with doFinished(), later from the event loop. When nothing is
// running there is no effect and no signal.
void CDirectHttpClient::abort()
{
    if (m_State == eIdle || m_State == eDone)
        return;
    LOG_DEBUG << "aborted" << this;
    fail(QNetworkReply::OperationCanceledError, tr("Operation canceled"));
}

void CDirectHttpClient::restartTimer()
{
    // Restarted whenever bytes move, so the limit is on silence and not on the whole transfer.
    // Before the first progress getTimeout() is asked with 0, afterwards with 1.
    m_Timeout.start(CHTTPImpl::getTimeout(m_Progressed ? 1 : 0));
}

void CDirectHttpClient::writeMore()
{
    if (m_BodyFile) {
        writeFromFile();
        return;
    }
    // A bounded part of the body waits in the socket: the rest stays in the
    // caller's block.
    while (m_State != eDone && m_BodyQueued < m_Body.size() && m_Socket->bytesToWrite() < kWriteAhead) {
        // A body of 2.5 MiB goes out in pieces of 1, 1 and 0.5 MiB.
        const qint64 piece = qMin<qint64>(kDirectWritePiece, m_Body.size() - m_BodyQueued);
        const qint64 written = m_Socket->write(m_Body.constData() + m_BodyQueued, piece);
        // Nothing was taken, so the loop would spin; a later bytesWritten() calls this again, or
        // an error ends the request.
        if (written <= 0)
            return;
        // Counts what the socket has taken over, while m_BodyWritten counts what it has sent.
        // finishRequest() needs the former, the progress signal the latter.
        m_BodyQueued += written;
    }
}

void CDirectHttpClient::writeFromFile()
{
    // In pieces of up to 1 MiB: one read and one socket write each, instead of
    // the network library's many small ones.
    while (m_State != eDone && m_BodyQueued < m_BodyFileSize && m_Socket->bytesToWrite() < kWriteAhead) {
        const qint64 piece = qMin<qint64>(kDirectWritePiece, m_BodyFileSize - m_BodyQueued);
        m_FilePiece.resize(int(piece));
        // pread() reads at the given offset and leaves the file's own position alone; a second try
        // starts at 0 again because begin() resets m_BodyQueued.
        const ssize_t got = ::pread(m_BodyFile->handle(), m_FilePiece.data(), size_t(piece), off_t(m_BodyQueued));
        // 0 means that the file ends before the announced length. The promised bytes cannot be
        // delivered, so the request cannot be completed either.
        if (got <= 0) {
            fail(QNetworkReply::UnknownNetworkError, tr("The file to send could not be read"));
            return;
        }
        const qint64 written = m_Socket->write(m_FilePiece.constData(), got);
        if (written <= 0)
            return;
        // Advanced by what the socket took, not by what was read; the next read starts exactly
        // behind it.
        m_BodyQueued += written;
    }
}

void CDirectHttpClient::onBytesWritten(qint64 bytes)
{
    if (m_State == eIdle || m_State == eDone)
        return;
    m_Progressed = true;
    restartTimer();
    const qint64 before = m_BodyWritten;
    // With 200 head bytes left and 1000 written this gives -800: the head is done and 800 bytes
    // were body. With the head at 0, the next 500 give -500 and all count as body.
    m_HeadBytes -= bytes;
    if (m_HeadBytes < 0) {
        m_BodyWritten += -m_HeadBytes;
        m_HeadBytes = 0;
    }
    writeMore();
    if (m_BodyWritten != before && bodySize() > 0)
        emit uploadProgress(m_BodyWritten, bodySize());
}

void CDirectHttpClient::onReadyRead()
{
    if (!m_Socket)
        return;
    restartTimer();
    while (m_State != eDone && m_State != eIdle) {
        const qint64 available = m_Socket->bytesAvailable();
        // Only with m_In empty: bytes waiting there came before those in the socket and must be
        // taken first, which parse() does.
        if ((m_State == eBody || m_State == eChunkData) && m_In.isEmpty()) {
            // Body bytes go from the socket straight into the answer's buffer.
            if (available <= 0)
                return;
            // A negative m_Left means that the body runs until the connection closes, so
            // everything available belongs to it. Otherwise bytes behind the body or chunk stay in
            // the socket.
            const qint64 take = m_Left < 0 ? available : qMin(available, m_Left);
            if (m_Sinking) {
                m_Piece.resize(int(qMin(take, kDirectWritePiece)));
                const qint64 got = m_Socket->read(m_Piece.data(), m_Piece.size());
                if (got <= 0)
                    return;
                if (!takeBody(m_Piece.constData(), got))
                    return;
                continue;
            }
            // Checked before the buffer grows, so an answer without a stated length cannot pass
            // the limit either.
            if (m_Answer.body.size() + take > m_MaxBody) {
                fail(QNetworkReply::OperationCanceledError,
                    tr("The server's answer is larger than %1 MiB").arg(m_MaxBody / (1024 * 1024)));
                return;
            }
            const int old = m_Answer.body.size();
            // Grown first, so that the socket reads straight into the buffer, then cut to what was
            // really read; got may be -1, which counts as 0.
            m_Answer.body.resize(old + int(take));
            const qint64 got = m_Socket->read(m_Answer.body.data() + old, take);
            m_Answer.body.resize(old + int(qMax<qint64>(got, 0)));
            if (got <= 0)
                return;
            if (!takeBody(nullptr, got))
                return;
            continue;
        }
        const qint64 before = m_In.size();
        const EState state = m_State;
        // Heads, chunk sizes and trailers are collected in m_In. Body bytes caught in the same
        // read are handled by parse().
        if (available > 0)
            m_In.append(m_Socket->read(qMin(available, kDirectReadPiece)));
        parse();
        // Nothing new came, and parse() neither changed the state nor used up bytes: only more
        // data can help. If it did get on, another round is needed.
        if (available <= 0 && m_State == state && m_In.size() == before)
            return;
    }
}

// Accounts for body bytes from both ways of reading and moves the state on when the body or chunk
// is complete. False means that the request has ended and the caller must stop.
bool CDirectHttpClient::takeBody(const char* data, qint64 size)
{
    // data null: the bytes are in the body already.
    if (data && m_Sinking) {
        // Checked before the write, so the sink gets no byte beyond the limit, even from a chunked
        // answer.
        if (m_Answer.sunkBytes + size > m_SinkLimit) {
            m_Answer.sinkOverflow = true;
            fail(QNetworkReply::OperationCanceledError, tr("The server's answer is longer than asked for"));
            return false;
        }
        // A write of fewer bytes counts as failed too: a gap would shift everything behind it.
        if (m_Sink->write(data, size) != size) {
            m_Answer.sinkFailed = true;
            fail(QNetworkReply::OperationCanceledError, tr("The answer could not be written: %1").arg(m_Sink->errorString()));
            return false;
        }
        m_Answer.sunkBytes += size;
    } else if (data) {
        if (m_Answer.body.size() + size > m_MaxBody) {
            fail(QNetworkReply::OperationCanceledError,
                tr("The server's answer is larger than %1 MiB").arg(m_MaxBody / (1024 * 1024)));
            return false;
        }
        m_Answer.body.append(data, int(size));
    }
    m_Received += size;
    // Leaves -1 alone, so a body that ends with the connection never reaches the 0 that completes
    // one below.
    if (m_Left > 0)
        m_Left -= size;
    m_Progressed = true;
    const int status = m_Answer.httpStatus;
    // The body of an error answer is not download progress, so other statuses report 0 of 1. A
    // total of 0 stands for an unknown length.
    if (status >= 200 && status <= 299)
        emit downloadProgress(m_Received, m_Answer.contentLength >= 0 ? m_Answer.contentLength : 0);
    else
        emit downloadProgress(0, 1);
    // A slot of the signal may have called abort().
    if (m_State == eDone)
        return false;
    if (m_Left == 0) {
        if (m_State == eChunkData)
            m_State = eChunkEnd;
        else
            finishRequest();
    }
    return m_State != eDone;
}

// Consumes m_In as far as it holds complete elements and returns when more bytes are needed. "5,
// hello, 0, empty line", each ended by CR LF, runs through eChunkSize, eChunkData, eChunkEnd,
// eChunkSize and eTrailer to the end.
void CDirectHttpClient::parse()
{
    while (m_State != eDone && m_State != eIdle && !m_In.isEmpty()) {
        switch (m_State) {
        // Treated like eHead, because a server may answer before the whole body was sent.
        case eSending:
        case eHead: {
            const int end = m_In.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_In.size() > kMaxHead)
                    fail(QNetworkReply::ProtocolFailure, tr("The server's answer head is too long"));
                return;
            }
            // The check above sees only heads still incomplete; this one catches a long head whose
            // end came in the same read.
            if (end > kMaxHead) {
                fail(QNetworkReply::ProtocolFailure, tr("The server's answer head is too long"));
                return;
            }
            const QByteArray head = m_In.left(end);
            m_In.remove(0, end + 4);
            if (!parseHead(head))
                return;
            break;
        }
        case eBody:
        case eChunkData: {
            const qint64 take = m_Left < 0 ? m_In.size() : qMin<qint64>(m_In.size(), m_Left);
            const QByteArray piece = m_In.left(int(take));
            m_In.remove(0, int(take));
            if (!takeBody(piece.constData(), take))
                return;
            break;
        }
        case eChunkSize:
        case eTrailer: {
            const int end = m_In.indexOf("\r\n");
            if (end < 0) {
                if (m_In.size() > kDirectMaxChunkLine)
                    fail(QNetworkReply::ProtocolFailure, tr("Invalid chunk in the server's answer"));
                return;
            }
            const QByteArray line = m_In.left(end);
            m_In.remove(0, end + 2);
            // Trailer fields are read and dropped; the empty line ends the answer.
            if (m_State == eTrailer) {
                if (line.isEmpty())
                    finishRequest();
                break;
            }
            qint64 size = 0;
            if (!parseDirectChunkSize(line, size)) {
                fail(QNetworkReply::ProtocolFailure, tr("Invalid chunk in the server's answer"));
                return;
            }
            if (size == 0) {
                m_State = eTrailer;
            } else {
                m_Left = size;
                m_State = eChunkData;
            }
            break;
        }
        case eChunkEnd:
            // The two bytes behind a chunk may arrive in separate reads.
            if (m_In.size() < 2)
                return;
            if (!m_In.startsWith("\r\n")) {
                fail(QNetworkReply::ProtocolFailure, tr("Invalid chunk in the server's answer"));
                return;
            }
            m_In.remove(0, 2);
            m_State = eChunkSize;
            break;
        default: return;
        }
    }
}

// True when parsing goes on with what follows the head, false when the request has ended, be it by
// an error or because no body follows.
bool CDirectHttpClient::parseHead(const QByteArray& head)
{
    // Split at the line feed alone; trimmed() takes off the carriage return.
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    qint64 status = 0;
    if (!statusLine.startsWith("HTTP/1.") || parts.size() < 2 || parts.at(1).size() != 3
        || !parseDirectDecimal(parts.at(1), status) || status < 100) {
        fail(QNetworkReply::ProtocolFailure, tr("Invalid answer of the server"));
        return false;
    }
    // m_AnyAnswer stays false here, so an interim answer alone does not rule out a second try.
    if (status < 200) {
        // An interim answer ("100 Continue"): the real one follows.
        m_State = eHead;
        return true;
    }
    m_AnyAnswer = true;
    // The text behind the second space: "HTTP/1.1 404 Not Found" gives "Not Found". Without a
    // second space the inner search gives -1 and the whole status line is taken.
    const QByteArray reason = statusLine.mid(statusLine.indexOf(' ', statusLine.indexOf(' ') + 1) + 1);
    bool chunked = false;
    bool hasLength = false;
    // HTTP/1.0 closes after the answer unless a Connection header says keep-alive; HTTP/1.1 keeps
    // the connection unless it says close.
    bool close = statusLine.startsWith("HTTP/1.0");
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_Answer.headers.append(qMakePair(line.left(colon).trimmed(), value));
        if (name == "content-length") {
            qint64 length = 0;
            // The length may be repeated only with the same value. Two different ones would leave
            // open where the body ends and the next answer begins.
            if (!parseDirectDecimal(value, length) || (hasLength && length != m_Answer.contentLength)) {
                fail(QNetworkReply::ProtocolFailure, tr("Invalid length in the server's answer"));
                return false;
            }
            hasLength = true;
            m_Answer.contentLength = length;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "connection") {
            const QByteArray lower = value.toLower();
            if (lower.contains("close"))
                close = true;
            else if (lower.contains("keep-alive"))
                close = false;
        } else if (name == "content-type") {
            m_Answer.contentType = value;
        } else if (name == "location") {
            m_Answer.location = value;
        } else if (name == "content-range") {
            m_Answer.contentRange = value;
        } else if (name == "p1length") {
            m_Answer.lengthHeader = value;
        }
    }
    if (close)
        m_KeepAlive = false;
    m_Answer.httpStatus = int(status);
    m_Answer.networkError = errorForStatus(int(status));
    // The user part is left out of the URL, as the text may be shown or logged.
    if (m_Answer.networkError != QNetworkReply::NoError)
        m_Answer.errorText = tr("Error transferring %1 - server replied: %2")
                                 .arg(m_Url.toString(QUrl::RemoveUserInfo), QString::fromLatin1(reason));
    emit metaDataChanged();
    // A slot of metaDataChanged() may have aborted the request.
    if (m_State == eDone)
        return false;
    // Asked after status and headers are filled in, as the accept function decides by them.
    m_Sinking = m_Sink && m_Accept && m_Accept(m_Answer);
    m_Answer.sunk = m_Sinking;
    // A stated length over the limit fails before anything is written to the sink. An unknown one
    // is -1 and passes; takeBody() counts then.
    if (m_Sinking && m_Answer.contentLength > m_SinkLimit) {
        m_Answer.sinkOverflow = true;
        fail(QNetworkReply::OperationCanceledError, tr("The server's answer is longer than asked for"));
        return false;
    }
    // These answers have no body whatever length they state; waiting for one would end in a
    // timeout.
    if (m_Method == "HEAD" || status == 204 || status == 304) {
        finishRequest();
        return false;
    }
    // Chunks take precedence over a stated length, which is discarded so that progress does not
    // report it as the total.
    if (chunked) {
        m_Answer.contentLength = -1;
        m_State = eChunkSize;
        return true;
    }
    if (hasLength) {
        if (!m_Sinking && m_Answer.contentLength > m_MaxBody) {
            fail(QNetworkReply::OperationCanceledError,
                tr("The server's answer is larger than %1 MiB").arg(m_MaxBody / (1024 * 1024)));
            return false;
        }
        // Reserved only after the limit check, so the server's number alone cannot cause a huge
        // allocation.
        if (!m_Sinking)
            m_Answer.body.reserve(int(m_Answer.contentLength));
        m_Left = m_Answer.contentLength;
        // With no byte to come takeBody() would never run, so the request has to end here.
        if (m_Left == 0) {
            finishRequest();
            return false;
        }
        m_State = eBody;
        return true;
    }
    // Neither length nor chunks: the body ends with the connection.
    m_KeepAlive = false;
    m_Left = -1;
    m_State = eBody;
    return true;
}

void CDirectHttpClient::finishRequest()
{
    if (m_State == eDone)
        return;
    // Set before endWait(), so that socket signals arriving from now on are ignored.
    m_State = eDone;
    // Bytes after the answer, or a body not sent in full: the connection is
    // in no known state for another request.
    if (!m_In.isEmpty() || m_BodyQueued < bodySize() || (m_Socket && m_Socket->bytesToWrite() > 0))
        m_KeepAlive = false;
    m_Timeout.stop();
    endWait();
}

void CDirectHttpClient::endWait()
{
    if (m_Loop) {
        // The loop is only told to stop; runOnce() goes on after the current slot has returned.
        m_Loop->exit(0);
    } else if (m_Async) {
        // Later, on the loop: this runs inside the socket's own signals.
        const quint64 serial = m_Serial;
        QMetaObject::invokeMethod(this, [this, serial] { onAsyncEnded(serial); }, Qt::QueuedConnection);
    }
}

void CDirectHttpClient::fail(int networkError, const QString& text)
{
    // The first outcome stands: a later error cannot overwrite a finished answer or an earlier
    // failure.
    if (m_State == eDone || m_State == eIdle)
        return;
    m_Answer.networkError = networkError;
    m_Answer.errorText = text;
    // Set before abort(), whose disconnected() signal would otherwise run into onDisconnected()
    // and report a second error. Status, headers and body received so far stay in the answer.
    m_State = eDone;
    m_KeepAlive = false;
    m_Timeout.stop();
    if (m_Socket)
        m_Socket->abort();
    endWait();
}

void CDirectHttpClient::onSocketError()
{
    if (!m_Socket || m_State == eDone || m_State == eIdle)
        return;
    // What arrived before the end is read first.
    onReadyRead();
    // The bytes just read may have completed the answer, and then the error no longer matters.
    if (m_State == eDone)
        return;
    const QAbstractSocket::SocketError error = m_Socket->error();
    // For a body without a length the close is the regular end, not an error.
    if (error == QAbstractSocket::RemoteHostClosedError && m_State == eBody && m_Left < 0) {
        finishRequest();
        return;
    }
    int networkError = QNetworkReply::UnknownNetworkError;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: networkError = QNetworkReply::ConnectionRefusedError; break;
    case QAbstractSocket::RemoteHostClosedError: networkError = QNetworkReply::RemoteHostClosedError; break;
    case QAbstractSocket::HostNotFoundError: networkError = QNetworkReply::HostNotFoundError; break;
    case QAbstractSocket::SocketTimeoutError: networkError = QNetworkReply::TimeoutError; break;
    case QAbstractSocket::SslHandshakeFailedError: networkError = QNetworkReply::SslHandshakeFailedError; break;
    default: break;
    }
    const QString text = m_Socket->errorString();
    fail(networkError, text);
}

void CDirectHttpClient::onDisconnected()
{
    // Between requests the state is eDone, so the close of an idle kept connection is no failure;
    // canReuse() sees it by the socket's state.
    if (!m_Socket || m_State == eDone || m_State == eIdle)
        return;
    onReadyRead();
    if (m_State == eDone)
        return;
    // The same close may be reported here or in onSocketError(); whichever comes first ends the
    // request.
    if (m_State == eBody && m_Left < 0) {
        finishRequest();
        return;
    }
    fail(QNetworkReply::RemoteHostClosedError, tr("Connection closed"));
}

void CDirectHttpClient::onSslErrors(const QList<QSslError>& errors)
{
    auto* secure = qobject_cast<QSslSocket*>(m_Socket.get());
    if (!secure)
        return;
    // As the engine judges a certificate: one that does not verify is taken
    // only when the user pinned exactly it for this host and port.
    const QString host = m_Url.host();
    // The socket may have no peer certificate to give yet; the one named by the first error is
    // judged then.
    QSslCertificate certificate = secure->peerCertificate();
    if (certificate.isNull() && !errors.isEmpty())
        certificate = errors.first().certificate();
    const QByteArray digest = certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
    if (CCertificatePins::instance()->isPinned(host, m_Port, digest)) {
        // This has to happen within the slot: the handshake is given up if the errors are not
        // ignored by the time the signal returns. Only the errors reported here are passed over.
        secure->ignoreSslErrors(errors);
        return;
    }
    QStringList reasons;
    for (const QSslError& error : errors)
        reasons << error.errorString();
    const QString reason = reasons.join(QStringLiteral("; "));
    LOG_WARNING << "certificate refused" << host << m_Port << reason;
    CCertificatePins::instance()->announceRefusal(host, m_Port, digest, reason);
    // Ends the request with the reasons given here; the socket's own error after the refused
    // handshake then finds eDone and is ignored.
    fail(QNetworkReply::SslHandshakeFailedError,
        tr("The certificate of %1:%2 was refused: %3").arg(host).arg(m_Port).arg(reason));
}

void CDirectHttpClient::onTimeout()
{
    fail(QNetworkReply::TimeoutError, CPhraseText(kDirectTimeoutPhrase).toString());
}

void CDirectHttpClient::dropConnection()
{
    if (!m_Socket)
        return;
    // Comes before abort(), so that the old socket's last signals do not end the request that
    // begin() is setting up.
    m_Socket->disconnect(this);
    m_Socket->abort();
    // Not deleted here: this may run inside one of the socket's own signals.
    m_Socket.release()->deleteLater();
    m_KeepAlive = false;
}
