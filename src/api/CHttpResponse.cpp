/*
 * Ties one HTTP request and its response to a responder object and supplies what responders share:
 * header writers, deflate, form and cookie decoding, and the checks of web sessions and Basic
 * credentials. The request becomes the responder's child, while the response is merely watched
 * through a guarded pointer, so code that writes to it tests that pointer first. Cookies,
 * encoding, CORS and cache settings all travel as response headers and therefore have to be set
 * before writeHead(). The session table, the login throttle and the account are singletons that
 * all responders share.
 */
#include "CHttpResponse.h"

#include <cctype>

#include <zlib.h>

#include <QCryptographicHash>
#include <QMimeDatabase>

#include "CGlobal.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CLoginThrottle.h"
#include "api/CSocketBase.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {
constexpr int kResponseMinCompressBytes = 100;

// The quality of an "Accept-Encoding" entry ("deflate;q=0.5"): 1 without one.
double responseQuality(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char(';'));
    // Part 0 is the coding's own name, so the search starts at 1. For "deflate; q=0.5" the trimmed
    // part 1 is "q=0.5" and mid(2) leaves "0.5".
    for (int i = 1; i < parts.size(); ++i) {
        const QString param = parts[i].trimmed();
        if (param.startsWith(QLatin1String("q="), Qt::CaseInsensitive)) {
            bool ok = false;
            const double q = param.mid(2).toDouble(&ok);
            // A quality that is no number counts as 1, as if it had not been given.
            return ok ? q : 1.0;
        }
    }
    return 1.0;
}
} // namespace

// Takes ownership of the request but not of the response; either may be null, and its connections
// are then left out.
CHttpResponse::CHttpResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
    // The server's object holds every responder still open: a server that
    // stops takes them along, also where no event loop runs any more to
    // carry out their own deletion (a thread that ended, the program's exit).
    : QObject(api)
    , m_Request(request)
    , m_Response(response)
    , m_Api(api)
{
    // The &= does not short-circuit, so each connect() runs even if an earlier one failed; the
    // assertion below checks them together.
    bool connect_result = true;
    if (request) {
        request->setParent(this);
        connect_result &= bool(connect(request, &QHttpRequest::end, this, &CHttpResponse::onEnd));
    }
    if (response) {
        // Both connections may fire for one response. That does no harm: deleteLater() called
        // twice still deletes the object once.
        connect_result &= bool(connect(response, &QHttpResponse::done, this, &QObject::deleteLater));
        // A response that goes away with its connection takes its responder along.
        connect_result &= bool(connect(response, &QObject::destroyed, this, &QObject::deleteLater));
    }
    KX_ASSERT(connect_result);
}

CHttpResponse::~CHttpResponse() = default;

QHttpRequest* CHttpResponse::request() const
{
    return m_Request;
}

QHttpResponse* CHttpResponse::response() const
{
    return m_Response;
}

CHttpApi* CHttpResponse::api() const
{
    return m_Api;
}

// An override that does not call this one takes over the duty to end the response, as CJsonApi
// does.
void CHttpResponse::onEnd()
{
    if (m_Response)
        m_Response->end(QByteArray());
}

// Each input byte is looked at once, so the '&' of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b". Going by bytes is fine for UTF-8, whose multi-byte characters contain no
// ASCII bytes.
QByteArray CHttpResponse::htmlEscape(const QByteArray& text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

void CHttpResponse::writeErrorPage(int status, const QByteArray& text)
{
    if (!m_Response)
        return;
    // Built before the headers because Content-Length must count the bytes after escaping, not
    // those of the text passed in.
    const QByteArray body = "<html><body>" + htmlEscape(text) + "</body></html>";
    m_Response->setHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
    m_Response->setHeader(QStringLiteral("Content-Length"), QString::number(body.size()));
    m_Response->writeHead(status);
    m_Response->write(body);
}

// An empty result means failure: even empty input gives a zlib stream of some bytes.
// compressIfAccepted() relies on this.
QByteArray CHttpResponse::deflate(const QByteArray& data)
{
    // The worst-case size for this input, so compress2() has room enough. The call then overwrites
    // size with the bytes really used, and the buffer is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK) {
        LOG_CRITICAL << "deflate failed for" << data.size() << "bytes";
        return QByteArray();
    }
    out.truncate(int(size));
    return out;
}

// Call it before writeHead(), and take Content-Length from the returned bytes, since it may set a
// header and change the size.
QByteArray CHttpResponse::compressIfAccepted(const QByteArray& data)
{
    if (data.size() < kResponseMinCompressBytes || !m_Request || !m_Response)
        return data;
    // With "gzip, deflate;q=0.5" the first entry is skipped and the second gives the coding
    // "deflate" with quality 0.5. Qualities are not ranked against each other; above 0 is enough.
    const QStringList entries = m_Request->header(QStringLiteral("accept-encoding")).split(QLatin1Char(','));
    for (const QString& entry : entries) {
        const QString coding = entry.section(QLatin1Char(';'), 0, 0).trimmed();
        // "deflate;q=0" refuses the coding; the header names the coding alone.
        if (!coding.contains(QLatin1String("deflate")) || responseQuality(entry) <= 0.0)
            continue;
        const QByteArray compressed = deflate(data);
        // If compression failed, the plain data goes out and no Content-Encoding is set, so header
        // and body still agree.
        if (compressed.isEmpty())
            return data;
        m_Response->setHeader(QStringLiteral("Content-Encoding"), coding);
        return compressed;
    }
    return data;
}

void CHttpResponse::setETag(const QByteArray& body)
{
    if (!m_Response)
        return;
    // The tag is taken from the bytes passed in. A caller that hashes the body before compression
    // gets the same tag for the plain and the deflated form, which a weak tag allows.
    const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
    m_Response->setHeader(QStringLiteral("ETag"), QStringLiteral("W/\"%1\"").arg(QString::fromLatin1(md5)));
}

void CHttpResponse::setNoCacheHeaders()
{
    if (m_Response)
        m_Response->setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache, no-store, must-revalidate"));
}

void CHttpResponse::setCorsHeaders()
{
    if (!m_Request || !m_Response)
        return;
    const QString origin = m_Request->header(QStringLiteral("origin"));
    // Another site's page must not read our answers with the user's session.
    if (origin.isEmpty() || !m_Api || !m_Api->isOwnOrigin(origin))
        return;
    // With credentials allowed, browsers do not accept "*" as the origin, so the request's own
    // origin is echoed once it has passed the check.
    m_Response->setHeader(QStringLiteral("Access-Control-Allow-Credentials"), QStringLiteral("true"));
    m_Response->setHeader(QStringLiteral("Access-Control-Allow-Origin"), origin);
}

// The method and header lists go out for a foreign origin too; without
// Access-Control-Allow-Origin, which setCorsHeaders() then leaves out, the browser still refuses
// the real request.
void CHttpResponse::replyCorsPreflight()
{
    if (!m_Response)
        return;
    setCorsHeaders();
    m_Response->setHeader(QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("POST, GET, OPTIONS, PUT"));
    m_Response->setHeader(
        QStringLiteral("Access-Control-Allow-Headers"), QStringLiteral("Content-Type, Cache-Control, Origin, X-PINGOTHER"));
    m_Response->setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
    m_Response->writeHead(200);
}

void CHttpResponse::setContentTypeForFile(const QString& fileName)
{
    if (!m_Response)
        return;
    // Shared by all calls, so the database object is made once.
    static const QMimeDatabase s_Database;
    // The name is looked up as a path: where the name alone does not settle the type, Qt may also
    // read the content of a file found there.
    const QMimeType type = s_Database.mimeTypeForFile(fileName);
    m_Response->setHeader(
        QStringLiteral("Content-Type"), type.isValid() ? type.name() : QStringLiteral("application/octet-stream"));
}

QPair<QByteArray, QByteArray> splitByteArray(int position, const QByteArray& data)
{
    if (position <= 0)
        return qMakePair(QByteArray(), data);
    if (position >= data.size() - 1)
        return qMakePair(data, QByteArray());
    // The separator stays in the tail: "ab:cd" split at 2 gives "ab" and ":cd", and the caller
    // drops the first byte.
    return qMakePair(data.left(position), data.mid(position));
}

QString formUrlDecode(const QString& text)
{
    // Decoding works on bytes because one character can span several escapes: "%C3%A4" is a single
    // letter, readable as UTF-8 only once both bytes are there.
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Only a '+' in the input turns into a blank; "%2B" yields a real plus because decoded
        // bytes are not looked at again. "a+b%2Bc" becomes "a b+c".
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < bytes.size() && isxdigit(uchar(bytes[i + 1])) && isxdigit(uchar(bytes[i + 2]))) {
            const auto value = uchar(QByteArray::fromHex(bytes.mid(i + 1, 2)).at(0));
            if (value == '\t' || value == '\n' || value == '\r' || value >= 32)
                out += char(value);
            // Together with the loop's own step this passes the whole escape, also when its
            // control byte was dropped.
            i += 2;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

// ---- Web sessions

QString CHttpResponse::userAgent() const
{
    return m_Request ? m_Request->header(QStringLiteral("user-agent")) : QString();
}

// Starts with "; " so that it can follow a "name=value" text directly. Setting and deleting the
// cookie both use it, which keeps their attributes equal.
QString CHttpResponse::cookieAttributes() const
{
    QString attributes = QStringLiteral("; HttpOnly; path=/; SameSite=Strict");
    // A browser does not send a Secure cookie back over plain HTTP, so setting it there could lose
    // the session.
    if (m_Api && m_Api->socketType() == CSocketBase::eSslSocket)
        attributes += QStringLiteral("; Secure");
    return attributes;
}

// Must run before writeHead(), as the cookie is a response header. The session is entered in the
// table even if the response is already gone.
CHttpResponse::CWebSession CHttpResponse::createSession()
{
    const QString agent = userAgent();
    const CWebSession session
        = CWebSessions::instance()->create(m_Request ? m_Request->remoteAddress() : QString(), agent);
    if (agent.isEmpty())
        LOG_INFO << "creating session without user-agent" << session.logText();
    else
        LOG_INFO << session.logText();
    if (m_Response) {
        m_Response->setHeader(QStringLiteral("Set-Cookie"),
                              QStringLiteral("SessionID=") + QString::fromLatin1(session.m_Id) + cookieAttributes());
    }
    return session;
}

// Reads the header in one pass. For a=1; b="x;y" it returns (a, 1) and (b, x;y); a name without
// '=' gets an empty value. Each round passes at least one byte or reaches the end, so the loop
// ends on malformed input too.
QList<QPair<QByteArray, QByteArray>> CHttpResponse::parseCookies(const QByteArray& header)
{
    QList<QPair<QByteArray, QByteArray>> cookies;
    int pos = 0;
    const int size = header.size();
    const auto skipBlanks = [&] {
        while (pos < size && (header[pos] == ' ' || header[pos] == '\t'))
            ++pos;
    };
    while (pos < size) {
        skipBlanks();
        const int nameStart = pos;
        while (pos < size && header[pos] != '=' && header[pos] != ',' && header[pos] != ';')
            ++pos;
        const QByteArray name = header.mid(nameStart, pos - nameStart).trimmed();
        skipBlanks();
        QByteArray value;
        if (pos < size && (header[pos] == ',' || header[pos] == ';')) {
            ++pos;
        } else if (pos < size && header[pos] == '=') {
            ++pos;
            skipBlanks();
            // Inside quotes ',' and ';' belong to the value. Without a closing quote the value
            // runs to the end of the header.
            if (pos < size && header[pos] == '"') {
                const int close = header.indexOf('"', pos + 1);
                const int end = close < 0 ? size : close;
                value = header.mid(pos + 1, end - pos - 1);
                pos = close < 0 ? size : close + 1;
            } else {
                const int start = pos;
                while (pos < size && header[pos] != ',' && header[pos] != ';')
                    ++pos;
                value = header.mid(start, pos - start).trimmed();
            }
            skipBlanks();
            if (pos < size && (header[pos] == ',' || header[pos] == ';'))
                ++pos;
        }
        if (!name.isEmpty())
            cookies.append(qMakePair(name, value));
    }
    return cookies;
}

// Looks the session up without testing its time-outs; validateSession() does that.
CHttpResponse::CWebSession CHttpResponse::findSession() const
{
    if (!m_Request)
        return CWebSession();
    const auto cookies = parseCookies(m_Request->header(QStringLiteral("cookie")).toUtf8());
    CWebSessions* sessions = CWebSessions::instance();
    for (const auto& cookie : cookies) {
        // A browser may send several cookies of this name, such as a stale one beside the current
        // one, so unknown ids are passed over instead of ending the search.
        if (cookie.first != kSessionCookie || !sessions->contains(cookie.second))
            continue;
        return sessions->find(cookie.second);
    }
    return CWebSession();
}

// Can set a deleting cookie on the response through invalidateSession(), so it has to run before
// the head is written.
bool CHttpResponse::validateSession()
{
    if (m_Api && m_Api->isPipe())
        return true;
    const CWebSession session = findSession();
    if (session.isNull())
        return false;
    CWebSession found;
    switch (CWebSessions::instance()->validate(session.m_Id, &found)) {
    case CWebSessions::eValid: return true;
    case CWebSessions::eUnknown: return false;
    // An expired session is removed and its cookie deleted, so the client's next request does not
    // offer it again.
    case CWebSessions::eIdleTimeout: invalidateSession(session.m_Id); return false;
    case CWebSessions::eAbsoluteTimeout:
        LOG_INFO << "session management: absolute timeout reached" << found.logText();
        invalidateSession(session.m_Id);
        return false;
    case CWebSessions::eInvalid: LOG_INFO << "session management: invalid" << found.logText(); return false;
    }
    return false;
}

// The cookie is deleted by giving it an expiry date in the past.
void CHttpResponse::invalidateSession(const QByteArray& id)
{
    CWebSession found;
    if (!CWebSessions::instance()->invalidate(id, &found))
        return;
    LOG_INFO << found.logText();
    // The same path and attributes as the cookie it replaces, or the browser
    // keeps that one.
    if (m_Response) {
        m_Response->setHeader(QStringLiteral("Set-Cookie"),
                              QStringLiteral("SessionID=; expires=Thu, 01-Jan-1970 00:00:00 GMT") + cookieAttributes());
    }
}

// Both output pointers must be valid; they are written only when the result is true.
bool CHttpResponse::basicCredentials(const QHttpRequest* request, QString* userName, QString* password)
{
    if (!request)
        return false;
    const QString header = request->header(QStringLiteral("authorization"));
    if (header.isEmpty() || !header.startsWith(QLatin1String("Basic "), Qt::CaseInsensitive))
        return false;
    const QByteArray decoded = QByteArray::fromBase64(header.mid(6).toUtf8());
    // Split at the first colon, so a password may contain more of them: "user:a:b" splits at 4
    // into "user" and ":a:b", and the password is "a:b".
    const QPair<QByteArray, QByteArray> parts = splitByteArray(decoded.indexOf(':'), decoded);
    *userName = QString::fromUtf8(parts.first);
    *password = QString::fromUtf8(parts.second.mid(1));
    return true;
}

bool CHttpResponse::checkBasicAuthorization() const
{
    QString userName;
    QString password;
    // A request without Basic credentials leaves here and is not counted as a failed login.
    // Passing this test also proves that m_Request is not null below.
    if (!basicCredentials(m_Request, &userName, &password))
        return false;
    // While the client's delay after a failed login runs, its credentials
    // are not looked at: a guess then tells nothing.
    const QString client = CSocketBase::clientOfPeer(m_Request->remoteAddress());
    // The client key is formed as in CJsonApi::clientAddress(), so failures here and in the login
    // command add to the same delay.
    CLoginThrottle* throttle = CLoginThrottle::instance();
    if (throttle->isPenalised(client))
        return false;
    const bool valid = CApiLogin::instance()->checkCredentials(userName, password);
    if (valid)
        throttle->recordSuccess(client);
    else
        throttle->recordFailure(client);
    return valid;
}
