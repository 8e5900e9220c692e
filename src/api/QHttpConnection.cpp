/*
 * Turns the bytes of one socket into requests and carries the answers back. Socket signals drive
 * parseRequest, which feeds http_parser; the parser's callbacks collect URL and headers, create
 * the request when a message begins and the response when its headers are complete, and pass the
 * body on as signals. A message that completes before its response is finished pauses the parser
 * until responseDone schedules resumeParsing. armTimers derives from the state flags which
 * time-out applies, so it is called after they change. Once m_Closing is set, no further bytes are
 * parsed.
 */
#include "QHttpConnection.h"

#include <limits>

#include "CGlobal.h"
#include "api/CSocketBase.h"
#include "api/QHttpResponse.h"

namespace {
QHttpConnection* connectionOf(http_parser* parser)
{
    return static_cast<QHttpConnection*>(parser->data);
}

QString connectionUrlPart(const QByteArray& raw, const http_parser_url& url, int field)
{
    // A part the URL lacks gives a null string. Others are cut out by offset and length: in
    // "/a?b=1" the query has offset 3 and length 3.
    if (!(url.field_set & (1 << field)))
        return QString();
    return QString::fromUtf8(raw.constData() + url.field_data[field].off, url.field_data[field].len);
}
} // namespace

QHttpConnection::QHttpConnection(CSocketBase* socket, QObject* parent, int headerTimeoutMs, int idleTimeoutMs,
                                 int bodyTimeoutMs)
    : QObject(parent)
    , m_Socket(socket)
{
    http_parser_init(&m_Parser, HTTP_REQUEST);
    m_Parser.data = this;
    http_parser_settings_init(&m_Settings);
    m_Settings.on_message_begin = MessageBegin;
    m_Settings.on_url = Url;
    m_Settings.on_header_field = HeaderField;
    m_Settings.on_header_value = HeaderValue;
    m_Settings.on_headers_complete = HeadersComplete;
    m_Settings.on_body = Body;
    m_Settings.on_message_complete = MessageComplete;

    m_HeaderTimer.setSingleShot(true);
    m_HeaderTimer.setInterval(headerTimeoutMs);
    m_IdleTimer.setSingleShot(true);
    m_IdleTimer.setInterval(idleTimeoutMs);
    m_BodyTimer.setSingleShot(true);
    m_BodyTimer.setInterval(bodyTimeoutMs);
    connect(&m_HeaderTimer, &QTimer::timeout, this, &QHttpConnection::onHeaderTimeout);
    connect(&m_BodyTimer, &QTimer::timeout, this, &QHttpConnection::onBodyTimeout);
    connect(&m_IdleTimer, &QTimer::timeout, this, &QHttpConnection::onIdleTimeout);

    bool ok = connect(socket, &CSocketBase::readyRead, this, &QHttpConnection::parseRequest);
    ok &= bool(connect(socket, &CSocketBase::disconnected, this, &QHttpConnection::socketDisconnected));
    ok &= bool(connect(socket, &CSocketBase::bytesWritten, this, &QHttpConnection::updateWriteCount));
    KX_ASSERT(ok);
    // Starts the header time-out before the first byte, so a client that connects and stays silent
    // is closed with 408.
    armTimers();
    // Bytes that arrived before this object existed raise no new signal.
    QMetaObject::invokeMethod(this, &QHttpConnection::parseRequest, Qt::QueuedConnection);
}

QHttpConnection::~QHttpConnection()
{
    delete m_Socket.data();
}

CSocketBase* QHttpConnection::socket() const
{
    return m_Socket;
}

// Builds the whole reply as bytes because an error can come before a QHttpResponse exists, for
// example a 414 raised while the URL is still arriving.
QByteArray QHttpConnection::errorReply(int statusCode)
{
    const QByteArray phrase = QHttpResponse::reasonPhrase(statusCode);
    const QByteArray body = "<html><body>" + phrase + "</body></html>";
    return "HTTP/1.1 " + QByteArray::number(statusCode) + ' ' + phrase + "\r\nServer: "
        + QHttpResponse::serverHeaderValue().toUtf8()
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\nDate: " + QHttpResponse::httpDate() + "\r\n\r\n" + body;
}

void QHttpConnection::write(const QByteArray& data)
{
    if (!m_Socket)
        return;
    // Counted before the write, so that a bytesWritten signal raised during the write already
    // finds these bytes in the total.
    m_TransmitLength += data.size();
    m_Socket->write(data);
}

qint64 QHttpConnection::bytesToWrite() const
{
    return m_Socket ? m_Socket->bytesToWrite() : 0;
}

void QHttpConnection::abort()
{
    if (m_Socket)
        m_Socket->abort();
}

void QHttpConnection::releaseSocket()
{
    if (!m_Socket)
        return;
    // Nothing of the socket reaches this connection any more: the exchange
    // ends as evict() ends it, not as a disconnected peer's.
    m_Socket->disconnect(this);
    m_Socket->abort();
}

void QHttpConnection::evict()
{
    if (m_Closing)
        return;
    // Set first, so that responseDone and fail return at once if the steps below lead back to
    // them.
    m_Closing = true;
    armTimers();
    m_Unparsed.clear();
    // The descriptor goes first: the process may have none left for what
    // follows.
    releaseSocket();
    if (m_Response && !m_Response->isFinished())
        m_Response->abandon();
    if (m_Request && !m_Request->successful())
        endRequest();
    deleteLater();
}

void QHttpConnection::flush()
{
    if (m_Socket)
        m_Socket->flush();
}

// Writes of 300 and 200 bytes make a length of 500. A report of 300 moves the position to 300; a
// report of 200 then reaches 500, resets both counters and emits allBytesWritten. A listener of
// bytesWritten that writes more raises the length before the comparison, which holds
// allBytesWritten back.
void QHttpConnection::updateWriteCount(qint64 count)
{
    m_TransmitPos += count;
    emit bytesWritten(count);
    if (m_TransmitPos >= m_TransmitLength) {
        m_TransmitPos = 0;
        m_TransmitLength = 0;
        emit allBytesWritten();
    }
}

bool QHttpConnection::responseOutstanding() const
{
    return m_Response && !m_Response->isFinished();
}

// The header and idle timers are started only when they are not running, so repeated calls while
// bytes trickle in do not extend a deadline. The body timer is only stopped here; HeadersComplete
// starts it.
void QHttpConnection::armTimers()
{
    if (m_Closing || !m_InMessage || !m_HeadersDone)
        m_BodyTimer.stop();
    if (m_Closing) {
        m_HeaderTimer.stop();
        m_IdleTimer.stop();
    } else if (m_InMessage) {
        m_IdleTimer.stop();
        if (m_HeadersDone)
            m_HeaderTimer.stop();
        else if (!m_HeaderTimer.isActive())
            m_HeaderTimer.start();
    } else if (responseOutstanding()) {
        // The client owes nothing while its answer is being prepared, so neither time-out runs.
        m_HeaderTimer.stop();
        m_IdleTimer.stop();
    } else if (!m_Served) {
        // The first request's headers are due within the header time-out.
        if (!m_HeaderTimer.isActive())
            m_HeaderTimer.start();
    } else {
        m_HeaderTimer.stop();
        if (!m_IdleTimer.isActive())
            m_IdleTimer.start();
    }
}

void QHttpConnection::parseRequest()
{
    // While a response is pending the bytes stay in the socket, so a client
    // that sends ahead is held back by the transport.
    while (m_Socket && !m_Closing && !m_Upgraded && !m_Paused && m_Socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_Socket->readAll();
        feed(bytes.constData(), bytes.size());
    }
    if ((m_Closing || m_Upgraded) && m_Socket && m_Socket->bytesAvailable() > 0)
        m_Socket->readAll();
    armTimers();
}

void QHttpConnection::feed(const char* data, qint64 size)
{
    qint64 offset = 0;
    while (offset < size && !m_Closing && !m_Upgraded) {
        // Reached when the bytes hold more than one request. If 500 bytes arrive and the first
        // request takes 300, the parser stops there with HPE_PAUSED and the other 200 are kept for
        // resumeParsing.
        if (m_Paused) {
            m_Unparsed.append(data + offset, int(size - offset));
            return;
        }
        const size_t parsed = http_parser_execute(&m_Parser, &m_Settings, data + offset, size_t(size - offset));
        // A callback that called fail also makes the parser report an error; returning here keeps
        // that from being logged as a malformed request.
        if (m_Closing)
            return;
        const http_errno error = HTTP_PARSER_ERRNO(&m_Parser);
        if (error != HPE_OK && error != HPE_PAUSED) {
            LOG_DEBUG << "malformed request:" << http_errno_name(error);
            fail(400);
            return;
        }
        offset += qint64(parsed);
        if (error == HPE_OK && m_Parser.upgrade) {
            // No protocol switch is offered, and the rest is not HTTP any
            // more: the answer closes the connection.
            m_Upgraded = true;
            return;
        }
    }
}

// Runs from a queued call, so the state is checked again: the connection may have begun closing in
// the meantime.
void QHttpConnection::resumeParsing()
{
    if (!m_Paused || m_Closing)
        return;
    m_Paused = false;
    http_parser_pause(&m_Parser, 0);
    // Taken out of the member first, because feed may pause again and append what is left to
    // m_Unparsed. The kept bytes go in before parseRequest reads the socket, which preserves their
    // order.
    const QByteArray rest = std::move(m_Unparsed);
    m_Unparsed.clear();
    feed(rest.constData(), rest.size());
    parseRequest();
}

void QHttpConnection::responseDone()
{
    auto* response = qobject_cast<QHttpResponse*>(sender());
    if (!response || m_Closing)
        return;
    // From now on a quiet connection waits under the idle time-out instead of the header time-out.
    m_Served = true;
    if (response->isLast()) {
        m_Closing = true;
        armTimers();
        if (m_Socket)
            m_Socket->disconnectFromHost();
        return;
    }
    // Queued, so the next request is not parsed inside the done signal of the response that is
    // just finishing. When the parser is not paused, the response was finished before its request
    // was complete, and only the timers need a new look.
    if (m_Paused)
        QMetaObject::invokeMethod(this, &QHttpConnection::resumeParsing, Qt::QueuedConnection);
    else
        armTimers();
}

// Emits end() at most once for a message, and only after its headers were accepted. A receiver can
// tell a cut-off request by successful(), which is still false unless MessageComplete has set it.
void QHttpConnection::endRequest()
{
    if (m_Request && m_HeadersDone && !m_RequestEnded) {
        m_RequestEnded = true;
        emit m_Request->end();
    }
}

void QHttpConnection::socketDisconnected()
{
    m_Closing = true;
    armTimers();
    // Deletion is deferred because this slot runs inside a signal of the socket, which the
    // destructor deletes.
    deleteLater();
    if (m_Request && !m_Request->successful())
        endRequest();
}

void QHttpConnection::fail(int statusCode)
{
    if (m_Closing)
        return;
    m_Closing = true;
    armTimers();
    m_Unparsed.clear();
    // Answer unless a response of this exchange already went out (in part).
    bool answer = true;
    // An open response without a header is abandoned and the error takes its place. Once its
    // header is out, a second status line would land in the middle of that answer, so the
    // connection closes without one.
    if (m_Response && !m_Response->isFinished()) {
        answer = !m_Response->headerWritten();
        m_Response->abandon();
    } else if (m_Response) {
        // A finished response has already answered the message still coming in. With no message in
        // progress the failure concerns the bytes after it, which have had no answer.
        answer = !m_InMessage;
    }
    LOG_DEBUG << "closing the connection with status" << statusCode << (answer ? "" : "(a response was under way)");
    if (answer)
        write(errorReply(statusCode));
    if (m_Request && !m_Request->successful())
        endRequest();
    if (m_Socket)
        m_Socket->disconnectFromHost();
}

void QHttpConnection::onHeaderTimeout()
{
    fail(408);
}

void QHttpConnection::onBodyTimeout()
{
    LOG_DEBUG << "the body of an unauthenticated request did not arrive in time";
    fail(408);
}

// Closes without a status reply, since no request is waiting for one.
void QHttpConnection::onIdleTimeout()
{
    if (m_Closing || m_InMessage || responseOutstanding())
        return;
    m_Closing = true;
    if (m_Socket)
        m_Socket->disconnectFromHost();
}

// Checks the totals of the whole header block; values equal to the limits still pass. On false the
// connection is already closing, and the callback must return non-zero to stop the parser.
bool QHttpConnection::countHeaderBytes(size_t length)
{
    m_HeaderBytes += qint64(length);
    if (m_HeaderBytes > kMaxHeaderBytes || m_HeaderLines > kMaxHeaderLines) {
        fail(431);
        return false;
    }
    return true;
}

// Names are lowercased, so "Host" and "HOST" count as the same header. A repeated host or origin
// is only flagged here; HeadersComplete refuses the request.
void QHttpConnection::storePendingHeader()
{
    if (!m_PendingField.isEmpty()) {
        const QString name = QString::fromLatin1(m_PendingField).toLower();
        if ((name == QLatin1String("host") || name == QLatin1String("origin")) && m_Headers.contains(name))
            m_DuplicateHeader = true;
        m_Headers.insert(name, QString::fromLatin1(m_PendingValue));
    }
    m_PendingField.clear();
    m_PendingValue.clear();
}

// Resets everything kept for one message, since a connection that stays open reuses these members
// for its next request. Clearing m_Response also keeps fail from judging the new message by the
// previous answer.
int QHttpConnection::MessageBegin(http_parser* parser)
{
    QHttpConnection* c = connectionOf(parser);
    c->m_InMessage = true;
    c->m_HeadersDone = false;
    c->m_RequestEnded = false;
    c->armTimers();
    c->m_Headers.clear();
    c->m_PendingField.clear();
    c->m_PendingValue.clear();
    c->m_LastCallback = eNoHeader;
    c->m_DuplicateHeader = false;
    c->m_HeaderBytes = 0;
    c->m_HeaderLines = 0;
    c->m_BodyBytes = 0;
    c->m_RawUrl.clear();
    c->m_RawUrl.reserve(128);
    c->m_Response = nullptr;
    // Owned by the connection until its response exists.
    c->m_Request = new QHttpRequest(c, c);
    return 0;
}

// The URL can arrive in several pieces. The sum is checked before the append, so m_RawUrl never
// grows beyond kMaxUrlBytes.
int QHttpConnection::Url(http_parser* parser, const char* at, size_t length)
{
    QHttpConnection* c = connectionOf(parser);
    if (qint64(c->m_RawUrl.size()) + qint64(length) > kMaxUrlBytes) {
        c->fail(414);
        return 1;
    }
    c->m_RawUrl.append(at, int(length));
    return 0;
}

int QHttpConnection::HeaderField(http_parser* parser, const char* at, size_t length)
{
    QHttpConnection* c = connectionOf(parser);
    // A field after a value starts the next header, also after an empty
    // value; a field after a field is the same name arriving in pieces.
    if (c->m_LastCallback != eHeaderField) {
        if (c->m_LastCallback == eHeaderValue)
            c->storePendingHeader();
        ++c->m_HeaderLines;
    }
    c->m_LastCallback = eHeaderField;
    // Each piece adds its length plus 4: "Host" in one piece counts 8, but 12 when it arrives as
    // "Ho" and "st".
    if (!c->countHeaderBytes(length + 4))
        return 1;
    c->m_PendingField.append(at, int(length));
    return 0;
}

int QHttpConnection::HeaderValue(http_parser* parser, const char* at, size_t length)
{
    QHttpConnection* c = connectionOf(parser);
    c->m_LastCallback = eHeaderValue;
    if (!c->countHeaderBytes(length))
        return 1;
    c->m_PendingValue.append(at, int(length));
    return 0;
}

// Returns false, leaving the request's URL unset, when the target cannot be parsed. The target of
// CONNECT is a host and port rather than a path, so the parser has to be told about that method.
bool QHttpConnection::buildUrl()
{
    http_parser_url parts;
    http_parser_url_init(&parts);
    if (http_parser_parse_url(m_RawUrl.constData(), size_t(m_RawUrl.size()), m_Parser.method == HTTP_CONNECT, &parts)
        != 0)
        return false;
    QUrl url;
    if (parts.field_set & (1 << UF_SCHEMA))
        url.setScheme(connectionUrlPart(m_RawUrl, parts, UF_SCHEMA));
    if (parts.field_set & (1 << UF_HOST))
        url.setHost(connectionUrlPart(m_RawUrl, parts, UF_HOST));
    // DecodedMode takes the percent sign as an ordinary character: "/a%2Fb" stays "/a%2Fb" in
    // path(), and decoding is left to the code that handles the request, as CWebGui::resolve does.
    if (parts.field_set & (1 << UF_PATH))
        url.setPath(connectionUrlPart(m_RawUrl, parts, UF_PATH), QUrl::DecodedMode);
    if (parts.field_set & (1 << UF_QUERY))
        url.setQuery(connectionUrlPart(m_RawUrl, parts, UF_QUERY));
    if (parts.field_set & (1 << UF_FRAGMENT))
        url.setFragment(connectionUrlPart(m_RawUrl, parts, UF_FRAGMENT));
    if (parts.field_set & (1 << UF_USERINFO))
        url.setUserInfo(connectionUrlPart(m_RawUrl, parts, UF_USERINFO));
    if (parts.field_set & (1 << UF_PORT))
        url.setPort(parts.port);
    m_Request->setUrl(url);
    return true;
}

// Failures return -1 and not 1, because http_parser reads 1 from this callback as "no body
// follows" and would carry on.
int QHttpConnection::HeadersComplete(http_parser* parser)
{
    QHttpConnection* c = connectionOf(parser);
    c->m_HeadersDone = true;
    c->armTimers();
    QHttpRequest* request = c->m_Request;
    if (!request)
        return -1;
    request->setMethod(static_cast<QHttpRequest::HttpMethod>(parser->method));
    request->setVersion(QStringLiteral("%1.%2").arg(parser->http_major).arg(parser->http_minor));
    if (!c->buildUrl()) {
        // Cleared again so that endRequest, called by fail, emits nothing for a request that was
        // never announced.
        c->m_HeadersDone = false;
        c->fail(400);
        return -1;
    }
    // The last header has no field after it that would store it, so it is stored here.
    c->storePendingHeader();
    if (c->m_DuplicateHeader) {
        LOG_DEBUG << "refused a request with two Host or two Origin lines";
        c->m_HeadersDone = false;
        c->fail(400);
        return -1;
    }
    request->setHeaders(c->m_Headers);
    if (c->m_Socket)
        request->setRemoteAddress(c->m_Socket->peerAddress());

    // The minor version test rules out HTTP/1.0 even when the client asks to keep the connection
    // alive.
    const bool keepAlive = parser->http_major > 0 && parser->http_minor > 0 && http_should_keep_alive(parser)
        && !parser->upgrade;
    auto* response = new QHttpResponse(c, request, keepAlive);
    // The response takes the request over from the connection, so deleting the response deletes
    // both.
    request->setParent(response);
    c->m_Response = response;
    connect(c, &QObject::destroyed, response, &QHttpResponse::connectionClosed);
    connect(response, &QHttpResponse::done, c, &QHttpConnection::responseDone);
    connect(c, &QHttpConnection::bytesWritten, response, &QHttpResponse::bytesWritten);
    connect(c, &QHttpConnection::allBytesWritten, response, &QHttpResponse::allBytesWritten);

    // Receivers connected directly run inside this call. What they set on the request, such as its
    // authentication and body limit, is read just below, so the signal has to come first.
    emit c->newRequest(request, response);
    if (c->m_Closing)
        return -1;
    // One authenticated request lifts the body time-out for later requests on this connection as
    // well.
    if (c->m_Request && c->m_Request->isAuthenticated())
        c->m_Trusted = true;
    else if (!c->m_Trusted)
        c->m_BodyTimer.start(); // stopped when the message is complete
    // A negative cap means no limit, and the largest uint64_t value is the parser's mark for a
    // missing Content-Length. With a cap of 1000, a declared length of 1001 is refused before any
    // body is read; a body of undeclared length is counted in Body instead.
    const qint64 cap = c->m_Request ? c->m_Request->maxBodySize() : -1;
    if (cap >= 0 && parser->content_length != std::numeric_limits<uint64_t>::max()
        && parser->content_length > quint64(cap)) {
        c->fail(413);
        return -1;
    }
    return 0;
}

int QHttpConnection::Body(http_parser* parser, const char* at, size_t length)
{
    QHttpConnection* c = connectionOf(parser);
    c->m_BodyBytes += qint64(length);
    const qint64 cap = c->m_Request ? c->m_Request->maxBodySize() : -1;
    if (cap >= 0 && c->m_BodyBytes > cap) {
        c->fail(413);
        return 1;
    }
    if (c->m_Request)
        emit c->m_Request->data(QByteArray(at, int(length)));
    // A receiver of the data may have caused the connection to close; a non-zero result then stops
    // the parser.
    return c->m_Closing ? 1 : 0;
}

int QHttpConnection::MessageComplete(http_parser* parser)
{
    QHttpConnection* c = connectionOf(parser);
    c->m_InMessage = false;
    if (c->m_Request) {
        // Set before end() is emitted, so that its receivers already see the request as complete.
        c->m_Request->setSuccessful(true);
        c->endRequest();
    }
    if (c->m_Closing)
        return 1;
    // The next request waits until this one is answered, so answers go out
    // in the order of the requests.
    if (c->responseOutstanding()) {
        c->m_Paused = true;
        http_parser_pause(parser, 1);
    }
    // If the response is already finished this starts the idle time-out, otherwise it leaves all
    // three timers stopped.
    c->armTimers();
    return 0;
}
