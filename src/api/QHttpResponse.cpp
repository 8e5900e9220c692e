/*
 * Builds one HTTP answer and passes it to the connection as bytes. Headers collect in a list until
 * writeHead() turns them into a single block, and on the way writeHeaders() decides from them
 * whether the connection has to close afterwards. Body data then goes straight through write(),
 * and end() marks the response finished, emits done() and schedules deletion. Three other ways
 * out, abortConnection(), connectionClosed() and abandon(), finish it without done() and silence
 * the warnings for later calls. The connection and the request are held by QPointer, since either
 * may be gone first.
 */
#include "QHttpResponse.h"

#include <QDateTime>
#include <QLocale>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"

namespace {
// Filled at first use, which a server's constructor forces before it listens;
// read-only from then on, so the servers' threads share it without a lock.
const QHash<int, QByteArray>& responseStatusTable()
{
    static const QHash<int, QByteArray> s_Table = {
        {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"},
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"},
        {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Moved Temporarily"}, {303, "See Other"},
        {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Time-out"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Request Entity Too Large"},
        {414, "Request-URI Too Large"}, {415, "Unsupported Media Type"}, {416, "Requested Range Not Satisfiable"},
        {417, "Expectation Failed"}, {418, "I\"m a teapot"}, {422, "Unprocessable Entity"}, {423, "Locked"},
        {424, "Failed Dependency"}, {425, "Unordered Collection"}, {426, "Upgrade Required"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Time-out"}, {505, "HTTP Version not supported"},
        {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"}, {509, "Bandwidth Limit Exceeded"},
        {510, "Not Extended"}};
    return s_Table;
}

// Header text as one line: a line break or NUL inside would let a value (a
// file name, a path) start a header or a body of its own.
QString responseOneLine(QString text)
{
    // Each offending character becomes one space, so the length stays the same: "a\r\nb" turns
    // into "a", two spaces and "b".
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            c = QLatin1Char(' ');
    }
    return text;
}

// The URL or referer for the log without the query, which may hold a password.
QString responseLoggedUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
} // namespace

QHttpResponse::QHttpResponse(QHttpConnection* connection, QHttpRequest* request, bool keepAlive)
    : m_Connection(connection)
    , m_Request(request)
    , m_KeepAlive(keepAlive)
{
    // Goes in first, so it leads the header block; a later setHeader() for the same name replaces
    // the value in that place.
    setHeader(QStringLiteral("Server"), serverHeaderValue());
}

QHttpResponse::~QHttpResponse() = default;

QByteArray QHttpResponse::reasonPhrase(int statusCode)
{
    // An unknown code yields an empty phrase; writeHead(599) then sends the status line with
    // nothing after the space that follows the number.
    return responseStatusTable().value(statusCode);
}

QString QHttpResponse::serverHeaderValue()
{
    // Built on the first call and shared afterwards.
    static const QString s_Value = QStringLiteral("Quillmere/") + CVersionNumber().toFullString();
    return s_Value;
}

QByteArray QHttpResponse::httpDate()
{
    // The C locale keeps day and month names in English whatever the system language, as HTTP
    // dates require. "GMT" is appended outside the pattern because its M would be read there as a
    // month.
    return QLocale::c()
               .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
               .toLatin1()
        + " GMT";
}

void QHttpResponse::setHeader(const QString& field, const QString& value)
{
    // An abandoned response was ended from outside, so its responder may go on calling in good
    // faith; only calls after a regular end() are worth a warning. The other methods that write
    // follow the same rule.
    if (m_Finished) {
        if (!m_Abandoned)
            LOG_WARNING << "QHttpResponse::setHeader() Cannot set headers after response has finished.";
        return;
    }
    // Keeps each name in the list once: "content-length" set after "Content-Length" overwrites
    // that entry, spelling included, and does not send two lengths.
    const int index = headerIndex(field);
    if (index < 0)
        m_Headers.append(qMakePair(field, value));
    else
        m_Headers[index] = qMakePair(field, value);
}

int QHttpResponse::headerIndex(const QString& field) const
{
    for (int i = 0; i < m_Headers.size(); ++i) {
        if (m_Headers[i].first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void QHttpResponse::writeHeader(QByteArray& head, const QString& field, const QString& value)
{
    head += responseOneLine(field).toLatin1();
    head += ": ";
    head += responseOneLine(value).toUtf8();
    head += "\r\n";
}

void QHttpResponse::writeHeaders(QByteArray& head)
{
    // One pass both copies the caller's headers and notes which of the special ones are present,
    // so that the steps below add only what is missing.
    for (const auto& header : qAsConst(m_Headers)) {
        const QString& field = header.first;
        const QString& value = header.second;
        if (field.compare(QLatin1String("connection"), Qt::CaseInsensitive) == 0) {
            m_SentConnectionHeader = true;
            if (value.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
                m_Last = true;
            else
                m_KeepAlive = true;
        } else if (field.compare(QLatin1String("transfer-encoding"), Qt::CaseInsensitive) == 0) {
            m_SentTransferEncodingHeader = true;
            if (value.compare(QLatin1String("chunked"), Qt::CaseInsensitive) == 0)
                m_UseChunkedEncoding = true;
        } else if (field.compare(QLatin1String("content-length"), Qt::CaseInsensitive) == 0) {
            m_SentContentLengthHeader = true;
        } else if (field.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
            m_SentDate = true;
        }
        writeHeader(head, field, value);
    }
    if (!m_SentConnectionHeader) {
        // Keeping the connection open needs a body whose end the client can find. With keep-alive
        // allowed and "Content-Length: 12" set, "keep-alive" goes out; without a length or chunked
        // encoding it is "close" and this response becomes the last one.
        if (m_KeepAlive && (m_SentContentLengthHeader || m_UseChunkedEncoding)) {
            writeHeader(head, QStringLiteral("Connection"), QStringLiteral("keep-alive"));
        } else {
            m_Last = true;
            writeHeader(head, QStringLiteral("Connection"), QStringLiteral("close"));
        }
    }
    if (!m_SentContentLengthHeader && !m_SentTransferEncodingHeader) {
        if (m_UseChunkedEncoding)
            writeHeader(head, QStringLiteral("Transfer-Encoding"), QStringLiteral("chunked"));
        else
            m_Last = true;
    }
    if (!m_SentDate)
        writeHeader(head, QStringLiteral("Date"), QString::fromLatin1(httpDate()));
}

void QHttpResponse::logCall(int statusCode) const
{
    if (!isLogEnabled(QtDebugMsg))
        return;
    // The length logged is the one the caller set, or an empty string when there is none; nothing
    // is counted here.
    const int index = headerIndex(QStringLiteral("content-length"));
    const QString length = index < 0 ? QString() : m_Headers[index].second;
    // The request may have been released before its response, in which case only the status and
    // length are logged.
    if (m_Request) {
        LOG_DEBUG << "URL CALL" << m_Request->remoteAddress() << m_Request->methodString()
                  << responseLoggedUrl(m_Request->url()) << statusCode << length
                  << responseLoggedUrl(QUrl(m_Request->header(QStringLiteral("referer"))))
                  << m_Request->header(QStringLiteral("user-agent"));
    } else {
        LOG_DEBUG << "URL CALL" << statusCode << length;
    }
}

void QHttpResponse::writeHead(int statusCode)
{
    if (m_Finished) {
        if (!m_Abandoned)
            LOG_WARNING << "QHttpResponse::writeHead() Cannot write headers after response has finished.";
        return;
    }
    // A second status line would land in the middle of the body, so only the first call counts.
    if (m_HeaderWritten) {
        LOG_WARNING << "QHttpResponse::writeHead() Already called once for this response.";
        return;
    }
    // Status line, headers and the closing blank line are gathered in one buffer and handed over
    // in a single write. For 404 it starts with "HTTP/1.1 404 Not Found".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(statusCode) + ' ' + reasonPhrase(statusCode) + "\r\n";
    logCall(statusCode);
    writeHeaders(head);
    head += "\r\n";
    // The header block is composed only once, so a header has to be set before this call to reach
    // the client.
    m_HeaderWritten = true;
    if (m_Connection)
        m_Connection->write(head);
}

void QHttpResponse::write(const QByteArray& data)
{
    if (m_Finished) {
        if (!m_Abandoned)
            LOG_WARNING << "QHttpResponse::write() Cannot write body after response has finished.";
        return;
    }
    if (!m_HeaderWritten) {
        LOG_WARNING << "QHttpResponse::write() You must call writeHead() before writing body data.";
        return;
    }
    // With the connection gone the data is dropped silently, so a responder need not check for
    // that before each write.
    if (m_Connection && !data.isEmpty())
        m_Connection->write(data);
}

void QHttpResponse::end(const QByteArray& data)
{
    if (m_Finished) {
        if (!m_Abandoned)
            LOG_WARNING << "QHttpResponse::end() Cannot write end after response has finished.";
        return;
    }
    // Has to come before m_Finished is set, since write() refuses data on a finished response.
    // When writeHead() was never called, write() logs a warning and drops the data, yet the
    // response still ends.
    if (!data.isEmpty())
        write(data);
    m_Finished = true;
    // Raised after the flag, so directly connected slots already see isFinished() as true and a
    // nested end() has no effect.
    emit done();
    // Deferred because the caller, or a slot of done(), may still be using this object.
    deleteLater();
}

qint64 QHttpResponse::bytesToWrite() const
{
    return m_Connection ? m_Connection->bytesToWrite() : 0;
}

void QHttpResponse::flush()
{
    if (m_Connection)
        m_Connection->flush();
}

void QHttpResponse::abortConnection()
{
    if (m_Finished)
        return;
    // Both flags are set before abort(), so a call that comes back into this response meanwhile
    // finds it finished and is ignored quietly.
    m_Finished = true;
    m_Abandoned = true;
    if (m_Connection)
        m_Connection->abort();
    deleteLater();
}

void QHttpResponse::connectionClosed()
{
    // Unlike abandon(), this also applies to a response already ended: one waiting for its
    // deletion becomes quiet too. A repeated deleteLater() does no harm, as Qt deletes the object
    // once.
    m_Finished = true;
    m_Abandoned = true;
    deleteLater();
}

void QHttpResponse::abandon()
{
    // A response that ended regularly keeps its warnings about late calls. Otherwise only this
    // object's state changes; the connection is left alone, as it is the one that answers now.
    if (m_Finished)
        return;
    m_Finished = true;
    m_Abandoned = true;
    deleteLater();
}
