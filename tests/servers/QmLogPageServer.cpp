/*
 * Serves and stores files below a temporary folder over HTTP, with sessions, key codes and faults
 * that a test can order. Every request enters handle(), which records it, takes a matching fault,
 * checks the key code of a write and then lets serve() or serveNewSpace() produce an Answer, which
 * it sends with the next challenge. The sessions, faults, records and settings are guarded by
 * m_Mutex, which handle() holds while the answer is made. The private helpers rely on that and do
 * not lock themselves, while the methods a test calls to change or read this state take the lock.
 */
#include "QmLogPageServer.h"

#include <chrono>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"

namespace {

// Bytes of a request body kept in its record, 65536 at most; bodySize still tells the full length.
constexpr int kKeptBody = 64 * 1024;
const QString kPlainPrefix = QStringLiteral("/plain");
const QString kStatisticsPrefix = QStringLiteral("/statistics/");

QString xmlEscaped(const QString& text)
{
    QString escaped = text;
    // The ampersand must go first, or the one in "&lt;" would be escaped again to "&amp;lt;".
    // Quotes may stay, as the result is used as element text and not in attributes.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return escaped;
}

// A missing header is valid and gives the fallback. Text that is no number, or a negative one such
// as "-5", also gives the fallback but clears ok, so callers must look at ok before they use the
// value.
qint64 headerNumber(const QHash<QString, QString>& headers, const QString& name, qint64 fallback, bool* ok)
{
    *ok = true;
    if (!headers.contains(name))
        return fallback;
    const qint64 value = headers.value(name).trimmed().toLongLong(ok);
    if (!*ok || value < 0) {
        *ok = false;
        return fallback;
    }
    return value;
}

} // namespace

QmLogPageServer::QmLogPageServer(const QByteArray& passwordHex)
    : m_PasswordHex(passwordHex)
    , m_Http(QmTestHttpServer::eTcp)
    , m_Root(std::make_unique<QTemporaryDir>())
{
    // Long enough for a stalled answer to outlive any client time-out.
    m_Http.setTimeouts(600000, 600000);
    m_Http.route(QStringLiteral("/"), [this](QHttpRequest* request, QHttpResponse* response) {
        handle(request, response);
    });
}

QmLogPageServer::~QmLogPageServer()
{
    // The request handler captures this object, so the HTTP server has to stop before the members
    // it uses are destroyed.
    stop();
}

bool QmLogPageServer::start()
{
    // Without its temporary folder the server has nowhere to store files, so it does not start at
    // all.
    return m_Root->isValid() && m_Http.start();
}

void QmLogPageServer::stop()
{
    m_Http.stop();
}

QString QmLogPageServer::spaceUrl(const QString& path, const QString& user) const
{
    // A path without a leading slash would run into the port number, so "spaces/1" becomes
    // "/spaces/1".
    QString cleaned = path;
    if (!cleaned.startsWith(QLatin1Char('/')))
        cleaned.prepend(QLatin1Char('/'));
    return QStringLiteral("kx2://%1:%2@127.0.0.1:%3%4")
        .arg(user, QString::fromLatin1(m_PasswordHex))
        .arg(port())
        .arg(cleaned);
}

QString QmLogPageServer::rootPath() const
{
    return m_Root->path();
}

// Maps a URL path to a file below the temporary folder. Empty segments vanish, so "/spaces//7/a"
// becomes "spaces/7/a" below the root. A path with a "." or ".." segment, or with no segment at
// all, gives an empty string, which callers have to treat as a refusal; the root folder itself can
// thus not be addressed.
QString QmLogPageServer::diskPath(const QString& urlPath) const
{
    QStringList parts;
    for (const QString& part : urlPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Nothing may leave the root.
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
        parts << part;
    }
    if (parts.isEmpty())
        return QString();
    return m_Root->path() + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool QmLogPageServer::writeFile(const QString& urlPath, const QByteArray& bytes)
{
    QMutexLocker locker(&m_Mutex);
    const QString file = diskPath(urlPath);
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return false;
    // The new bytes replace the file at commit(), so a failed write leaves the earlier content in
    // place.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// A missing or refused path gives the same empty result as an empty file; exists() tells them
// apart.
QByteArray QmLogPageServer::readFile(const QString& urlPath) const
{
    QMutexLocker locker(&m_Mutex);
    QFile in(diskPath(urlPath));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool QmLogPageServer::exists(const QString& urlPath) const
{
    QMutexLocker locker(&m_Mutex);
    const QString file = diskPath(urlPath);
    return !file.isEmpty() && QFileInfo::exists(file);
}

// Faults are tried in the order they were added, and the first that matches a request is used.
void QmLogPageServer::addFault(const Fault& fault)
{
    QMutexLocker locker(&m_Mutex);
    m_Faults.append(fault);
}

// Replaces the spaceurl element of later newspace replies. The text goes into the document as it
// is, without escaping, and an empty value brings the built-in element back.
void QmLogPageServer::setNewSpaceReply(const QByteArray& inner)
{
    QMutexLocker locker(&m_Mutex);
    m_NewSpaceReply = inner;
}

QStringList QmLogPageServer::newSpaceTitles() const
{
    QMutexLocker locker(&m_Mutex);
    return m_NewSpaceTitles;
}

// The hash is taken over the hex text of the password, unlike keyCode(), which works on the
// decoded bytes.
QByteArray QmLogPageServer::newSpaceKey() const
{
    return CHash::md5(QString::fromLatin1(m_PasswordHex));
}

// Answers a decrypted newspace command: reads the title, makes the folder of the new Space and
// returns an encrypted document with the Space's URL. handle() calls it under the lock, which the
// counter and the title list need.
QmLogPageServer::Answer QmLogPageServer::serveNewSpace(const QByteArray& plain)
{
    Answer answer;
    // A proper XML reader: a title that was not escaped breaks the document.
    QXmlStreamReader xml(plain);
    QString title;
    bool inSpace = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("space"))
            inSpace = true;
        else if (xml.isStartElement() && inSpace && xml.name() == QLatin1String("title"))
            title = xml.readElementText();
    }
    if (xml.hasError()) {
        answer.status = 400;
        answer.body = xmlReply(-25201, 0, QStringLiteral("unreadable command"));
        return answer;
    }
    // Numbers are given out only after the command has been read without error, so an unreadable
    // one uses none. The first Space gets 1 and the folder "/spaces/1".
    const int number = ++m_SpaceCounter;
    m_NewSpaceTitles << title;
    QDir().mkpath(m_Root->path() + QStringLiteral("/spaces/%1").arg(number));
    // A public port other than 0 goes into the URL in place of this server's own, so that the
    // client comes back through whatever listens there.
    const QByteArray inner = !m_NewSpaceReply.isEmpty()
        ? m_NewSpaceReply
        : "<spaceurl>kx2://" + QByteArray::number(number) + ":" + m_PasswordHex + "@127.0.0.1:"
            + QByteArray::number(m_PublicPort ? m_PublicPort : port()) + "/spaces/" + QByteArray::number(number)
            + "</spaceurl>";
    const QByteArray document = "<?xml version='1.0' encoding='utf-8'?><quillmere>" + inner + "</quillmere>";
    QByteArray encrypted;
    // The reply is encrypted with the same key that opened the command, so a client that knows the
    // password can read it.
    if (!CSAESWrapper::encryptWithKey(1, document, newSpaceKey(), encrypted)) {
        answer.status = 500;
        answer.body = xmlReply(-25106, 0, QStringLiteral("encryption failed"));
        return answer;
    }
    answer.xml = false;
    answer.body = encrypted;
    return answer;
}

void QmLogPageServer::setPublicPort(quint16 port)
{
    QMutexLocker locker(&m_Mutex);
    m_PublicPort = port;
}

void QmLogPageServer::clearFaults()
{
    QMutexLocker locker(&m_Mutex);
    m_Faults.clear();
}

void QmLogPageServer::setTotalHeader(ETotalHeader header)
{
    QMutexLocker locker(&m_Mutex);
    m_TotalHeader = header;
}

// Returns a copy, so the caller can walk through it while new requests arrive. An entry's status
// is 0 for a request that was stalled.
QList<QmLogPageServer::Request> QmLogPageServer::requests() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests;
}

int QmLogPageServer::requestCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests.size();
}

void QmLogPageServer::clearRequests()
{
    QMutexLocker locker(&m_Mutex);
    m_Requests.clear();
}

QList<QmLogPageServer::LogAccess> QmLogPageServer::logAccesses(qint64 sinceUs) const
{
    QMutexLocker locker(&m_Mutex);
    QList<LogAccess> since;
    // An access at exactly sinceUs is included. The times are microseconds of the system clock
    // since the epoch, so sinceUs must come from the same clock.
    for (const LogAccess& access : m_LogAccesses)
        if (access.timeUs >= sinceUs)
            since << access;
    return since;
}

// Records which byte range of a log a successful request read or appended. serve() calls it before
// handle() lengthens or empties an answer for a fault, so the range covers stored bytes only.
void QmLogPageServer::noteLogAccess(const QString& method, const QString& path,
    const QHash<QString, QString>& headers, const QString& file, qint64 bodySize, const Answer& answer)
{
    if (!path.contains(QLatin1String("/protolog/")) || answer.status / 100 != 2)
        return;
    LogAccess access;
    access.timeUs = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    access.path = path;
    access.agent = headers.value(QStringLiteral("user-agent"));
    if (method == QLatin1String("GET")) {
        // A read at the end of the log returns nothing: only reads that
        // brought bytes are of interest.
        if (answer.body.isEmpty())
            return;
        bool ok = true;
        access.from = headerNumber(headers, QStringLiteral("seek-pos"), 0, &ok);
        access.to = access.from + answer.body.size();
    } else {
        // Only appends ("EOF") grow the log; a write at an offset is a repair.
        if (headers.value(QStringLiteral("seek-pos")).trimmed() != QLatin1String("EOF"))
            return;
        access.append = true;
        // The append is already on disk here, so the range is counted back from the new size: 100
        // bytes added to a log of 400 give 400 to 500.
        access.to = QFileInfo(file).size();
        access.from = access.to - bodySize;
    }
    m_LogAccesses << access;
    // Past the limit the oldest entry goes, so the list keeps the latest accesses.
    if (m_LogAccesses.size() > kLogAccessesKept)
        m_LogAccesses.removeFirst();
}

// Computes the proof for a write: the password bytes are XORed with the challenge, and the MD5 of
// the result is given in upper-case hex. The password sets the length; where the challenge is
// shorter it counts as zeros. A result byte of 0 is replaced by 1, so 5A against 5A gives 01.
// handle() compares the text exactly, so lower-case digits do not match.
QByteArray QmLogPageServer::keyCode(const QByteArray& challengeHex, const QByteArray& passwordHex)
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

void QmLogPageServer::setHostingVersion(const QString& version)
{
    QMutexLocker locker(&m_Mutex);
    m_Statistics.version = version;
}

void QmLogPageServer::setSnapshotThreshold(const QByteArray& text)
{
    QMutexLocker locker(&m_Mutex);
    m_Statistics.snapshotThreshold = text;
}

// Carries the program's own error code in the body. The HTTP status is separate and set by the
// caller, so a failed command need not have a failing HTTP status.
QByteArray QmLogPageServer::xmlReply(int errorCode, quint32 flags, const QString& message)
{
    return "<?xml version='1.0' encoding='utf-8'?><velloran><status>" + QByteArray::number(flags) +
        "</status><errorcode>" + QByteArray::number(errorCode) + "</errorcode><message>" +
        xmlEscaped(message).toUtf8() + "</message></velloran>";
}

// Copies the first matching fault and uses up one of its counts. A count of 2 serves two requests
// and then stays in the list as 0, where it is passed over; a negative count is not lowered and
// lasts until clearFaults(). An empty method or path part matches any request.
bool QmLogPageServer::takeFault(const QString& method, const QString& path, Fault* fault)
{
    for (int i = 0; i < m_Faults.size(); ++i) {
        Fault& f = m_Faults[i];
        // The plain store only gets the faults aimed at it.
        const bool plain = path.startsWith(kPlainPrefix + QLatin1Char('/'));
        if (plain && !f.pathPart.startsWith(kPlainPrefix))
            continue;
        if (f.count == 0 || (!f.method.isEmpty() && f.method != method) ||
            (!f.pathPart.isEmpty() && !path.contains(f.pathPart)))
            continue;
        *fault = f;
        if (f.count > 0)
            --f.count;
        return true;
    }
    return false;
}

void QmLogPageServer::handle(QHttpRequest* request, QHttpResponse* response)
{
    const QString method = request->methodString().remove(QStringLiteral("HTTP_"));
    const QString path = request->url().path();
    const QHash<QString, QString> headers = request->headers();
    const QByteArray body = request->body();
    Answer answer;
    Fault fault;
    bool faulted = false;
    QByteArray sessionId;
    QByteArray challenge;
    int index = 0;
    {
        // Check, storage and record form one step under this lock, so requests cannot interleave.
        // The block ends before anything is sent, and the branch for held answers takes the lock
        // anew.
        QMutexLocker locker(&m_Mutex);
        Request recorded;
        recorded.method = method;
        recorded.path = path;
        recorded.headers = headers;
        recorded.body = body.left(kKeptBody);
        recorded.bodySize = body.size();
        m_Requests.append(recorded);
        // The index stays valid because the lock is held until the last use, so clearRequests()
        // cannot empty the list in between.
        index = m_Requests.size() - 1;

        const bool login = method == QLatin1String("POST") && body == "LOGIN\r\n";
        // A "newspace" command proves the password by its encryption.
        QByteArray newSpacePlain;
        const bool command = login || body == "REMOVE" || body == "DELETE" || body.startsWith("RENAME\r\n");
        // Only a body in one of the encrypted forms is tried (their first
        // byte names the version): an upload's bytes are no command.
        const bool encryptedForm = body.startsWith(CSAESWrapper::evpMarker())
            || (!body.isEmpty() && (body.at(0) == 1 || body.at(0) == 2));
        // The order of the conditions matters: decryption is tried only on a POST that is no plain
        // command and looks encrypted. A body that does not decrypt to a newspace command is
        // treated as an ordinary write and needs a key code.
        const bool newSpace = method == QLatin1String("POST") && !command && encryptedForm &&
            CSAESWrapper::decryptWithKey(body, newSpaceKey(), newSpacePlain) &&
            newSpacePlain.contains("<command>newspace</command>");
        const bool writing = method != QLatin1String("GET") && method != QLatin1String("HEAD");
        const QByteArray given = headers.value(QStringLiteral("p1session")).toLatin1();
        // A login opens a new session. A session id that is not known leaves sessionId empty, so
        // the request counts as unproven and gets no challenge back.
        if (login) {
            sessionId = "session-" + QByteArray::number(++m_SessionCounter);
        } else if (!given.isEmpty() && m_Sessions.contains(given)) {
            sessionId = given;
        }
        // The code must fit the challenge sent with the session's previous answer, which is still
        // the stored one at this point.
        const bool proven = !sessionId.isEmpty() && !login &&
            headers.value(QStringLiteral("p1keycode")).toLatin1() ==
                keyCode(m_Sessions.value(sessionId), m_PasswordHex);
        // The fault is taken before the key code is checked, so a write refused with 403 uses up a
        // count as well.
        faulted = takeFault(method, path, &fault);
        // No answer is sent and the session's challenge is not renewed, so the code the client
        // computed last still fits.
        if (faulted && fault.kind == eStall) {
            m_Requests[index].status = 0;
            return;
        }
        // Reading needs no proof. This test comes before the faults that replace the answer, so an
        // unproven write gets 403 even where such a fault matched.
        if (writing && !login && !newSpace && !proven) {
            answer.status = 403;
            answer.body = xmlReply(0, 0, QStringLiteral("bad key code"));
            // A refused session is over.
            m_Sessions.remove(sessionId);
            // With the id cleared no new challenge is made below and no session header is sent, so
            // the client has to log in again.
            sessionId.clear();
        } else if (method == QLatin1String("PUT") && m_MaxPutBody > 0 && body.size() > m_MaxPutBody) {
            // A proxy's limit on request bodies.
            answer.status = 413;
            answer.body = "request entity too large";
            answer.xml = false;
        } else if (faulted && fault.kind == eStatus) {
            // The request is not carried out: the branches for faults replace serve(), so the
            // stored files stay as they were.
            answer.status = fault.status;
            answer.body = "fault";
            answer.xml = false;
        } else if (faulted && fault.kind == eHostError) {
            answer.status = fault.status;
            answer.body = xmlReply(fault.errorCode, fault.flags, QStringLiteral("fault"));
        } else if (faulted && fault.kind == eRedirect) {
            answer.status = 302;
            answer.body = "moved";
            answer.xml = false;
            // The target is the same file in the plain store: "/spaces/1/a" leads to
            // "/plain/spaces/1/a", and serve() takes the prefix off again.
            answer.headers.append({QStringLiteral("Location"), baseUrl() + kPlainPrefix + path});
        } else if (faulted && fault.kind == eHtmlPage) {
            answer.status = 200;
            answer.body = "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
                          "<body><p>Please sign in to use this network.</p></body></html>\n";
            answer.xml = false;
            answer.html = true;
        } else if (login) {
            answer.body = xmlReply(0);
        } else if (newSpace) {
            answer = serveNewSpace(newSpacePlain);
        } else {
            answer = serve(method, path, headers, body);
        }
        if (faulted && fault.kind == eLongAnswer && method == QLatin1String("GET") && answer.status / 100 == 2)
            growAnswer(&answer, fault.extra);
        if (faulted && fault.kind == eEmptyBlock && method == QLatin1String("GET") && answer.status / 100 == 2) {
            answer.body.clear();
            // The answer claims a total of 1099511627776 bytes while it brings none. The list is
            // replaced as a whole, so a Content-Range from serveGet() goes too.
            answer.headers = {{QStringLiteral("P1Length"), QStringLiteral("%1").arg(1LL << 40)}};
        }
        // Each answer within a session replaces its challenge, reads included. A client must
        // therefore use the code of the latest answer, and requests of one session have to follow
        // one another.
        if (!sessionId.isEmpty()) {
            QByteArray bytes(8, '\0');
            for (char& c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            challenge = bytes.toHex();
            m_Sessions.insert(sessionId, challenge);
        }
        m_Requests[index].status = answer.status;
    }
    for (const auto& header : qAsConst(answer.headers))
        response->setHeader(header.first, header.second);
    response->setHeader(QStringLiteral("Content-Type"),
        answer.html ? QStringLiteral("text/html")
                    : answer.xml ? QStringLiteral("text/xml") : QStringLiteral("application/octet-stream"));
    if (!sessionId.isEmpty()) {
        response->setHeader(QStringLiteral("P1Session"), QString::fromLatin1(sessionId));
        response->setHeader(QStringLiteral("P1NextCode"), QString::fromLatin1(challenge));
    }
    // This is the full size even when the answer is cut or held below.
    response->setHeader(QStringLiteral("Content-Length"), QString::number(answer.body.size()));
    if (faulted && fault.kind == eDropMidBody) {
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
        response->writeHead(answer.status);
        // For a body of 1000 bytes a dropAfter of 300 sends 300, one of 5000 sends all 1000, and a
        // negative one sends half, 500.
        const qint64 cut = fault.dropAfter >= 0 ? qMin<qint64>(fault.dropAfter, answer.body.size())
                                                : answer.body.size() / 2;
        // The promised length is not kept: the client sees the connection end early.
        response->end(answer.body.left(int(cut)));
        return;
    }
    response->writeHead(answer.status);
    if (faulted && fault.kind == eHold) {
        // Half goes out now, so that a download shows progress while it waits.
        const int cut = answer.body.size() / 2;
        response->write(answer.body.left(cut));
        // The response may be destroyed while the answer waits, for instance when the client gives
        // up. The guarded pointer is then null and the release passes over it.
        QPointer<QHttpResponse> held(response);
        const QByteArray rest = answer.body.mid(cut);
        QMutexLocker locker(&m_Mutex);
        m_Held.append([held, rest] {
            if (held && !held->isFinished())
                held->end(rest);
        });
        return;
    }
    response->end(answer.body);
}

// Counts the answers held since the last release, also those whose client has gone meanwhile.
int QmLogPageServer::heldCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Held.size();
}

void QmLogPageServer::releaseHeld()
{
    QList<std::function<void()>> held;
    {
        QMutexLocker locker(&m_Mutex);
        // Taking the list out under the lock lets the answers run without it, and no answer can be
        // released twice.
        held.swap(m_Held);
    }
    // The responses belong to the HTTP server's side, so they are finished through runOnThread()
    // and not by the calling thread.
    m_Http.runOnThread([held] {
        for (const std::function<void()>& answer : held)
            answer();
    });
}

// A limit of 0 or less switches the check off. With a limit of 1000 a body of 1000 bytes passes
// and one of 1001 gets 413.
void QmLogPageServer::setMaxPutBody(qint64 bytes)
{
    QMutexLocker locker(&m_Mutex);
    m_MaxPutBody = bytes;
}

// Appends extra bytes to an answer and makes its headers agree, as if the file were that much
// longer; the stored file does not change.
void QmLogPageServer::growAnswer(Answer* answer, const QByteArray& extra)
{
    for (auto& header : answer->headers) {
        if (header.first == QLatin1String("P1Length"))
            header.second = QString::number(header.second.toLongLong() + extra.size());
        else if (header.first == QLatin1String("Content-Range")) {
            // "bytes a-b/total": the range and the total both grow.
            const QStringList parts = header.second.mid(6).split(QLatin1Char('/'));
            const QStringList bounds = parts.value(0).split(QLatin1Char('-'));
            const qint64 total = parts.value(1).toLongLong() + extra.size();
            const qint64 first = answer->body.isEmpty() ? total - extra.size() : bounds.value(0).toLongLong();
            header.second = QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + answer->body.size() + extra.size() - 1).arg(total);
        }
    }
    // The body grows last because the range above is computed from its old size.
    answer->body += extra;
}

// Chooses the handler by path and method. Statistics are answered without touching a file; the
// others need a path that diskPath() accepts. Only GET is special in the plain store: other
// methods act on the same file as without the prefix.
QmLogPageServer::Answer QmLogPageServer::serve(
    const QString& method, const QString& path, const QHash<QString, QString>& headers, const QByteArray& body)
{
    Answer answer;
    if (method == QLatin1String("GET") && path.startsWith(kStatisticsPrefix)) {
        answer.body = "<?xml version='1.0' encoding='utf-8'?><velloran>"
            + m_Statistics.replyInner(path.mid(kStatisticsPrefix.size()).toUtf8()) + "</velloran>";
        return answer;
    }
    const bool plain = path.startsWith(kPlainPrefix + QLatin1Char('/'));
    const QString file = diskPath(plain ? path.mid(kPlainPrefix.size()) : path);
    if (file.isEmpty()) {
        answer.status = 400;
        answer.body = xmlReply(-25014, 0, QStringLiteral("bad path"));
        return answer;
    }
    if (plain && method == QLatin1String("GET"))
        return servePlain(file, headers);
    if (method == QLatin1String("GET") || method == QLatin1String("PUT")) {
        answer = method == QLatin1String("GET") ? serveGet(file, headers) : servePut(file, headers, body);
        noteLogAccess(method, path, headers, file, body.size(), answer);
        return answer;
    }
    if (method == QLatin1String("POST"))
        return servePost(file, body);
    answer.status = 405;
    answer.body = xmlReply(-14006, 0, QStringLiteral("unknown method"));
    return answer;
}

QmLogPageServer::Answer QmLogPageServer::serveGet(const QString& file, const QHash<QString, QString>& headers)
{
    Answer answer;
    answer.xml = false;
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly)) {
        answer.status = 404;
        answer.body = "not found";
        return answer;
    }
    const qint64 total = in.size();
    bool okSeek = true;
    bool okMax = true;
    const qint64 seek = headerNumber(headers, QStringLiteral("seek-pos"), 0, &okSeek);
    qint64 maximum = headerNumber(headers, QStringLiteral("maximum-length"), 0, &okMax);
    if (!okSeek || !okMax) {
        answer.status = 400;
        answer.xml = true;
        answer.body = xmlReply(-14014, 0, QStringLiteral("bad header"));
        return answer;
    }
    // No maximum, or one of 0, means everything up to the end of the file.
    if (maximum <= 0)
        maximum = total;
    // A start beyond the end is no error but gives an empty body together with the total. For a
    // file of 500 bytes, start 450 and maximum 100 give 50 bytes; start 600 gives none.
    const qint64 first = qMin(seek, total);
    const qint64 length = qMin(maximum, total - first);
    in.seek(first);
    answer.body = in.read(length);
    if (m_TotalHeader == eContentRange) {
        answer.status = 206;
        const QString range = answer.body.isEmpty()
            ? QStringLiteral("bytes */%1").arg(total)
            : QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + answer.body.size() - 1).arg(total);
        answer.headers.append({QStringLiteral("Content-Range"), range});
    } else {
        answer.headers.append({QStringLiteral("P1Length"), QString::number(total)});
    }
    return answer;
}

// Reads a file in the ordinary HTTP way, by the Range header and without seek-pos. "bytes=100-199"
// gives 100 bytes, "bytes=100-" all from 100 on, and a request without a range gets the whole file
// with 200.
QmLogPageServer::Answer QmLogPageServer::servePlain(const QString& file, const QHash<QString, QString>& headers)
{
    Answer answer;
    answer.xml = false;
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly)) {
        answer.status = 404;
        answer.body = "not found";
        return answer;
    }
    const qint64 total = in.size();
    const QString range = headers.value(QStringLiteral("range"));
    if (!range.startsWith(QLatin1String("bytes="))) {
        answer.body = in.readAll();
        return answer;
    }
    const QStringList parts = range.mid(6).split(QLatin1Char('-'));
    const qint64 first = parts.value(0).toLongLong();
    qint64 last = total - 1;
    if (!parts.value(1).isEmpty())
        last = qMin(last, parts.value(1).toLongLong());
    // For an empty file no start is valid, so every range request on it gets 416.
    if (first >= total || first < 0) {
        answer.status = 416;
        answer.headers.append({QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(total)});
        return answer;
    }
    in.seek(first);
    answer.body = in.read(last - first + 1);
    answer.status = 206;
    answer.headers.append({QStringLiteral("Content-Range"),
        QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + answer.body.size() - 1).arg(total)});
    return answer;
}

// Stores a body in one of two ways: "EOF" appends it, while a number, or no seek-pos at all,
// writes from that offset and drops what lay behind. Missing folders are made first.
QmLogPageServer::Answer QmLogPageServer::servePut(
    const QString& file, const QHash<QString, QString>& headers, const QByteArray& body)
{
    Answer answer;
    if (!QDir().mkpath(QFileInfo(file).path())) {
        answer.status = 500;
        answer.body = xmlReply(-1, 0, QStringLiteral("cannot make the folder"));
        return answer;
    }
    QFile out(file);
    const QString seekText = headers.value(QStringLiteral("seek-pos")).trimmed();
    if (seekText == QLatin1String("EOF")) {
        // One write under the lock: appends of two writers never interleave.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append) || out.write(body) != body.size()) {
            answer.status = 500;
            answer.body = xmlReply(-25103, 0, QStringLiteral("append failed"));
            return answer;
        }
        // Closing writes out buffered bytes, which noteLogAccess() needs when it reads the new
        // size from the disk.
        out.close();
        answer.body = xmlReply(0);
        return answer;
    }
    bool ok = true;
    const qint64 seek = seekText.isEmpty() ? 0 : seekText.toLongLong(&ok);
    const qint64 size = QFileInfo(file).isFile() ? QFileInfo(file).size() : 0;
    // An offset equal to the size continues the file; a greater one would leave a gap and is
    // refused before the file is opened. A missing file counts as size 0, so it can only be
    // started at 0.
    if (!ok || seek < 0 || seek > size) {
        answer.body = xmlReply(-3, 0, QStringLiteral("seek position beyond the stored bytes"));
        return answer;
    }
    // ReadWrite keeps the bytes before the offset, which WriteOnly would drop, and allows the
    // check below to read them back. 50 bytes written at 200 into a file of 500 leave 250.
    if (!out.open(QIODevice::ReadWrite) || !out.resize(seek) || !out.seek(seek) || out.write(body) != body.size()) {
        answer.status = 500;
        answer.body = xmlReply(-25103, 0, QStringLiteral("write failed"));
        return answer;
    }
    const QByteArray check = headers.value(QStringLiteral("p1md5check")).trimmed().toLatin1().toLower();
    if (!check.isEmpty()) {
        // The sum covers the whole file, not just this body, so reading starts at 0 again. On a
        // mismatch the whole file is removed, including the part stored by earlier requests.
        out.seek(0);
        QCryptographicHash md5(QCryptographicHash::Md5);
        md5.addData(&out);
        out.close();
        if (md5.result().toHex() != check) {
            QFile::remove(file);
            answer.body = xmlReply(-2, 0, QStringLiteral("md5 mismatch"));
            return answer;
        }
    }
    answer.body = xmlReply(0);
    return answer;
}

// Carries out the plain text commands on a file or a Space folder. handle() has checked the key
// code before, as a POST counts as writing.
QmLogPageServer::Answer QmLogPageServer::servePost(const QString& file, const QByteArray& body)
{
    Answer answer;
    if (body == "REMOVE") {
        if (!QFileInfo(file).isFile()) {
            answer.body = xmlReply(-4, 0, QStringLiteral("no such file"));
            return answer;
        }
        answer.body = QFile::remove(file) ? xmlReply(0) : xmlReply(-1, 0, QStringLiteral("cannot remove"));
        return answer;
    }
    if (body == "DELETE") {
        // Here the path names a folder, which is removed with everything in it.
        QDir space(file);
        if (!space.exists()) {
            answer.body = xmlReply(-25010, 0, QStringLiteral("no such Space"));
            return answer;
        }
        answer.body = space.removeRecursively() ? xmlReply(0) : xmlReply(-1, 0, QStringLiteral("cannot delete"));
        return answer;
    }
    if (body.startsWith("RENAME\r\n")) {
        // The new name starts after the 8 bytes of "RENAME\r\n". It must be a single path segment,
        // so the file stays in its folder.
        const QString name = QString::fromUtf8(body.mid(8));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
            name == QLatin1String(".")) {
            answer.status = 400;
            answer.body = xmlReply(-25014, 0, QStringLiteral("bad name"));
            return answer;
        }
        const QString target = QFileInfo(file).path() + QLatin1Char('/') + name;
        if (!QFileInfo(file).isFile()) {
            answer.body = xmlReply(2, 0, QStringLiteral("no such file"));
            return answer;
        }
        // An existing target is refused and not replaced; a missing source has been reported
        // before this.
        if (QFileInfo::exists(target)) {
            answer.body = xmlReply(-1, 0, QStringLiteral("target exists"));
            return answer;
        }
        answer.body = QFile::rename(file, target) ? xmlReply(0) : xmlReply(-1, 0, QStringLiteral("cannot rename"));
        return answer;
    }
    answer.status = 400;
    answer.body = xmlReply(-14014, 0, QStringLiteral("unknown command"));
    return answer;
}
