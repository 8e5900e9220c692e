/*
 * Passes each request on to the WebDAV server at m_DavPort and alters the request or the answer
 * according to m_Mode. handle() first deals with the modes that answer by themselves, then copies
 * the headers, lets forward() make one blocking exchange, and finally adjusts the status, body and
 * headers on the way back. The message framing is made anew on both sides, so headers that
 * describe a single connection are not copied. The count of injected failures is shared with
 * failures() and guarded by m_Mutex.
 */
#include "QmBrokenDavServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "QmTestUtil.h"

namespace {

struct DavAnswer
{
    // Stays 502 when the server behind cannot be reached or sends no complete header block.
    int status = 502;
    QList<QPair<QString, QString>> headers;
    QByteArray body;
};

// One request to the server behind, read until it closes the connection.
DavAnswer forward(quint16 port, const QString& method, const QString& target, QList<QPair<QString, QString>> headers,
    const QByteArray& body)
{
    DavAnswer answer;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kQmWaitTimeoutMs))
        return answer;
    // HTTP/1.0 keeps the server from sending a chunked body, and "Connection: close" makes the end
    // of the connection the end of the body, so the loop below needs no length.
    QByteArray head = method.toLatin1() + ' ' + target.toUtf8() + " HTTP/1.0\r\n";
    for (const auto& header : headers)
        head += header.first.toLatin1() + ": " + header.second.toUtf8() + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket.write(head + body);
    QByteArray raw;
    // Bytes can still wait in the buffer after the peer has closed, so the loop runs on until they
    // are read too. A wait that times out ends it with what has arrived.
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kQmWaitTimeoutMs))
            break;
        raw += socket.readAll();
    }
    const int end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // "HTTP/1.1 207 Multi-Status" split at the blanks gives 207 as its second piece.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            answer.headers.append({QString::fromLatin1(line.left(colon)), QString::fromUtf8(line.mid(colon + 1).trimmed())});
    }
    answer.body = raw.mid(end + 4);
    return answer;
}

} // namespace

QmBrokenDavServer::QmBrokenDavServer(
    quint16 davPort, EMode mode, const QString& failingMethod, const QString& failingPart)
    : m_DavPort(davPort)
    , m_Mode(mode)
    , m_FailingMethod(failingMethod)
    , m_FailingPart(failingPart)
{
    m_Server.route(QStringLiteral("/"), [this](QHttpRequest* request, QHttpResponse* response) { handle(request, response); });
}

QString QmBrokenDavServer::url(const QString& davUrl) const
{
    // Only the port changes; scheme, host and path stay as given.
    QUrl url(davUrl);
    url.setPort(m_Server.port());
    return url.toString();
}

int QmBrokenDavServer::failures() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Failures;
}

void QmBrokenDavServer::handle(QHttpRequest* request, QHttpResponse* response)
{
    // The method's name without the parser's "HTTP_" prefix.
    QString method = request->methodString();
    if (method.startsWith(QLatin1String("HTTP_")))
        method = method.mid(5);
    const QString target = request->url().toString(QUrl::FullyEncoded);
    const QString path = request->url().path();
    if (m_Mode == eFailOnce && method == m_FailingMethod && path.contains(m_FailingPart)) {
        // Test and increment happen under one lock, so of two matching requests at the same time
        // just one gets the 500. Later ones fall through and are forwarded.
        QMutexLocker locker(&m_Mutex);
        if (m_Failures == 0) {
            ++m_Failures;
            locker.unlock();
            QmTestHttpServer::reply(response, 500, "failing once");
            return;
        }
    }
    if (m_Mode == eDeleteForbidden && method == QLatin1String("DELETE")) {
        QmTestHttpServer::reply(response, 403, "forbidden");
        return;
    }
    if (m_Mode == ePropfindRedirects && method == QLatin1String("PROPFIND")) {
        response->setHeader(QStringLiteral("Location"), QStringLiteral("http://127.0.0.1:1/elsewhere/"));
        QmTestHttpServer::reply(response, 301, "moved");
        return;
    }
    QList<QPair<QString, QString>> headers;
    for (auto it = request->headers().constBegin(); it != request->headers().constEnd(); ++it) {
        const QString name = it.key().toLower();
        if (name == QLatin1String("content-length") || name == QLatin1String("connection")
            || name == QLatin1String("keep-alive") || name == QLatin1String("transfer-encoding"))
            continue;
        // Without its Range header the request reaches Apache as a plain GET, which it answers
        // with the whole file and 200.
        if ((m_Mode == eRangeIgnored || m_Mode == eRangeIgnoredNoHeadLength) && name == QLatin1String("range"))
            continue;
        QString value = it.value();
        if (m_Mode == eMoveOverwrites && name == QLatin1String("overwrite"))
            value = QStringLiteral("T");
        if (name == QLatin1String("destination")) {
            // The destination names this server; the one behind has its own port.
            QUrl destination(value);
            destination.setPort(m_DavPort);
            value = destination.toString(QUrl::FullyEncoded);
        }
        headers.append({it.key(), value});
    }
    DavAnswer answer = forward(m_DavPort, method, target, headers, request->body());
    // A PUT that replaces a file does not answer 201 and keeps its status.
    if (m_Mode == eCreatingPutAnswers200 && method == QLatin1String("PUT") && answer.status == 201)
        answer.status = 200;
    if (m_Mode == ePropfindSameStatus && method == QLatin1String("PROPFIND") && answer.status == 404) {
        answer.status = 207;
        answer.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\"></D:multistatus>";
        // The whole header list is replaced, so nothing that described the 404 page stays with the
        // new body.
        answer.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/xml")}};
    }
    const bool head = method == QLatin1String("HEAD");
    for (const auto& header : qAsConst(answer.headers)) {
        const QString name = header.first.toLower();
        if (name == QLatin1String("connection") || name == QLatin1String("keep-alive")
            || name == QLatin1String("transfer-encoding") || name == QLatin1String("date"))
            continue;
        // The length is computed again below from the body. A HEAD answer has no body to count, so
        // there the value from Apache is kept, except in the modes that hide it.
        if (name == QLatin1String("content-length") && (!head || m_Mode == eNoHeadLength || m_Mode == eRangeIgnoredNoHeadLength))
            continue;
        response->setHeader(header.first, header.second);
    }
    if (!head)
        response->setHeader(QStringLiteral("Content-Length"), QString::number(answer.body.size()));
    response->writeHead(answer.status);
    response->end(head ? QByteArray() : answer.body);
}
