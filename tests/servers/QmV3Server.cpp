/*
 * Answers signed Space commands from files on the disk of a QmLogPageServer and can spoil its
 * answers on demand. handle runs on the HTTP server's thread: it passes unsigned reads on to the
 * store, splits a signed path into command, pieces and arguments, records it, picks a fault,
 * checks signature and time stamp, and lets serve or serveGetLog build the answer. Tests change
 * settings and faults from their own thread, so handle holds m_Mutex while it builds an answer and
 * releases it before sending.
 */
#include "QmV3Server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "QmLogPageServer.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "cryptography/CHash.h"

namespace {

// handle answers 404 to a command that is not listed. serve treats whatever it has no branch for
// as delspace, so a new name here needs its branch there first.
const QStringList kV3Commands {QStringLiteral("lenblob"), QStringLiteral("putblob"), QStringLiteral("getblob"),
    QStringLiteral("delblob"), QStringLiteral("putlog"), QStringLiteral("delspace"), QStringLiteral("lenpub"),
    QStringLiteral("putpub"), QStringLiteral("setpub"), QStringLiteral("delpub"), QStringLiteral("getlog")};
// Seconds a request's ts may be off the server's clock in either direction. With the clock at
// 1000, a stamp of 700 still passes and 699 does not.
const qint64 kV3Skew = 300;

// The URL alphabet without padding lets a digest stand in a path segment as it is: the 32 bytes of
// a SHA-256 become 43 characters.
QByteArray v3Base64(const QByteArray& digest)
{
    return digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

QmV3Server::QmV3Server(QmLogPageServer& store)
    : m_Store(store)
{
    // The prefix "/" matches every path, so handle gets each request, and it gets it with the
    // whole body.
    m_Http.route(QStringLiteral("/"), [this](QHttpRequest* request, QHttpResponse* response) { handle(request, response); });
    // Raised to 256 MiB so that large blocks get as far as serve, which applies m_MaxBlock itself.
    m_Http.setMaxBody(256 * 1024 * 1024);
    m_Store.setHostingVersion(QLatin1String(kHostingVersion));
}

QmV3Server::~QmV3Server()
{
    // Ends the server's thread before the members that handle uses are destroyed. The store is
    // held by reference and has to outlive this object.
    m_Http.stop();
}

bool QmV3Server::start()
{
    return m_Http.start();
}

void QmV3Server::addSpace(qint64 spid, const QByteArray& password, const QString& folder)
{
    QMutexLocker locker(&m_Mutex);
    m_Spaces.append({spid, password, folder, QString()});
}

QString QmV3Server::spaceUrl(qint64 spid) const
{
    QMutexLocker locker(&m_Mutex);
    for (const auto& space : m_Spaces) {
        if (space.spid == spid)
            return QStringLiteral("http://%1:%2@127.0.0.1:%3%4")
                .arg(spid)
                .arg(QString::fromLatin1(space.password))
                .arg(m_Http.port())
                .arg(space.folder);
    }
    return QString();
}

void QmV3Server::setMaxBlock(qint64 bytes)
{
    QMutexLocker locker(&m_Mutex);
    m_MaxBlock = bytes;
}

void QmV3Server::setLocations(bool on)
{
    QMutexLocker locker(&m_Mutex);
    m_Locations = on;
}

// The text goes into the JSON unquoted and unchecked, so a test can also announce a length that is
// no number. An empty value brings back the real size.
void QmV3Server::setLengthOverride(const QByteArray& flen)
{
    QMutexLocker locker(&m_Mutex);
    m_LengthOverride = flen;
}

void QmV3Server::setLocationOverride(const QByteArray& loc)
{
    QMutexLocker locker(&m_Mutex);
    m_LocationOverride = loc;
}

// Moves the server's clock both for the check of a request's ts and for the ts in the answers.
void QmV3Server::setClockShift(qint64 seconds)
{
    QMutexLocker locker(&m_Mutex);
    m_ClockShift = seconds;
}

void QmV3Server::setStoreFront(const Handler& hostingService)
{
    QMutexLocker locker(&m_Mutex);
    m_StoreFront = true;
    m_HostingService = hostingService;
}

void QmV3Server::setSnapshotThreshold(const QByteArray& text)
{
    m_Store.setSnapshotThreshold(text);
}

// Needs m_Mutex held. Registers a Space that exists in the store, so that it is served without
// addSpace: number 42 gets the folder "/spaces/42" and the file folder "/spaces/42/42". Text that
// is no number arrives here as 0 and is ignored, and a known Space is not added twice.
void QmV3Server::adoptStoreSpace(qint64 spid)
{
    if (!m_StoreFront || spid <= 0 || findSpace(spid))
        return;
    const QString folder = QStringLiteral("/spaces/%1").arg(spid);
    if (m_Store.exists(folder))
        m_Spaces.append({spid, m_Store.passwordHex(), folder, folder + QStringLiteral("/%1").arg(spid)});
}

// Returns what the log holds from the position on and moves the position behind it, so that the
// caller can hand it out as the next one. At the end of the log the result is empty and the offset
// stays.
QByteArray QmV3Server::readLog(const Space& space, qint64* page, qint64* offset) const
{
    if (*offset < 0 || *page < 0)
        return QByteArray();
    if (!m_StoreFront) {
        QFile log(m_Store.diskPath(space.files() + QStringLiteral("/protolog/v3.log")));
        QByteArray data;
        if (log.open(QIODevice::ReadOnly) && *offset < log.size() && log.seek(*offset))
            data = log.readAll();
        *offset += data.size();
        return data;
    }
    // A log page is "<page>.log" once a reader closed it, else the open
    // "last.log"; a reader at the end of a closed page goes on on the next.
    for (;;) {
        QFile numbered(m_Store.diskPath(space.files() + QStringLiteral("/protolog/%1.log").arg(*page)));
        if (!numbered.exists())
            break;
        // For example, with a "0.log" of 100 bytes, position 0/40 returns the last 60 bytes and
        // becomes 0/100. The next call finds nothing left there and goes on at 1/0.
        if (*offset < numbered.size()) {
            QByteArray data;
            if (numbered.open(QIODevice::ReadOnly) && numbered.seek(*offset))
                data = numbered.readAll();
            *offset += data.size();
            return data;
        }
        ++*page;
        *offset = 0;
    }
    // No closed page has this number, so the reader is on the open page. Its offset stays valid
    // when the page gets its number later.
    QFile last(m_Store.diskPath(space.files() + QStringLiteral("/protolog/last.log")));
    QByteArray data;
    if (last.open(QIODevice::ReadOnly) && *offset < last.size() && last.seek(*offset))
        data = last.readAll();
    *offset += data.size();
    return data;
}

void QmV3Server::addFault(const Fault& fault)
{
    QMutexLocker locker(&m_Mutex);
    m_Faults.append(fault);
}

void QmV3Server::clearFaults()
{
    QMutexLocker locker(&m_Mutex);
    m_Faults.clear();
}

QList<QmV3Server::Request> QmV3Server::requests() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests;
}

QList<QmV3Server::Request> QmV3Server::requests(const QString& command) const
{
    QList<Request> found;
    // requests() takes the lock and returns a copy. Locking here as well would deadlock, as the
    // mutex is not recursive.
    for (const auto& request : requests())
        if (request.command == command)
            found.append(request);
    return found;
}

void QmV3Server::clearRequests()
{
    QMutexLocker locker(&m_Mutex);
    m_Requests.clear();
}

// Needs m_Mutex held. The first fault in the order of adding that fits the command wins; one
// without a command fits them all. A count of 2 strikes twice and is then removed, while 0 or less
// strikes until clearFaults.
bool QmV3Server::takeFault(const QString& command, Fault* fault)
{
    for (int i = 0; i < m_Faults.size(); ++i) {
        Fault& candidate = m_Faults[i];
        if (!candidate.command.isEmpty() && candidate.command != command)
            continue;
        *fault = candidate;
        if (candidate.count > 0 && --candidate.count == 0)
            m_Faults.removeAt(i);
        return true;
    }
    return false;
}

// The key is appended to the text and both are hashed together, so a client needs the same
// password and the exact bytes of the JSON to check it.
QByteArray QmV3Server::sign(const QByteArray& json, const QByteArray& key)
{
    return v3Base64(CHash::sha256(QByteArray(json + key)));
}

// extra holds finished JSON members without a leading comma. With "flen":5 the text ends in
// ,"ts":1000,"flen":5}. The ts follows m_ClockShift, so the caller holds m_Mutex.
QByteArray QmV3Server::json(const Space& space, const QByteArray& auth, int errorCode, const QByteArray& extra) const
{
    QByteArray text = "{\"auth\":\"" + auth + "\",\"spid\":" + QByteArray::number(space.spid)
        + ",\"stat\":0,\"err\":" + QByteArray::number(errorCode)
        + ",\"ts\":" + QByteArray::number(QDateTime::currentSecsSinceEpoch() + m_ClockShift);
    if (!extra.isEmpty())
        text += ',' + extra;
    return text + '}';
}

void QmV3Server::handle(QHttpRequest* request, QHttpResponse* response)
{
    // The path's characters are the bytes the client signed, one each.
    const QByteArray path = request->url().path(QUrl::FullyDecoded).toLatin1();
    // A plain read without a signature is a log-page request: the snapshot
    // log is read that way on this server too.
    Handler hostingService;
    bool front = false;
    {
        // Copied under the lock and used after it, so the hosting service and the store run
        // without m_Mutex held.
        QMutexLocker locker(&m_Mutex);
        hostingService = m_HostingService;
        front = m_StoreFront;
    }
    if (front && path.startsWith("/zorp/") && hostingService) {
        hostingService(request, response);
        return;
    }
    // As a store front the server passes on unsigned requests of every method, otherwise just GET.
    // An unsigned request of another method goes on and fails the signature check.
    if ((front || request->method() == QHttpRequest::HTTP_GET) && !path.contains("/auth~")) {
        m_Store.serveRequest(request, response);
        return;
    }
    Answer answer;
    Fault fault;
    bool faulted = false;
    {
        QMutexLocker locker(&m_Mutex);
        // "/spaces/" is 8 characters long, so "/spaces/42/getblob" yields 42. This comes before
        // the search below, which then finds the adopted Space.
        if (front && path.startsWith("/spaces/"))
            adoptStoreSpace(path.mid(8, path.indexOf('/', 8) - 8).toLongLong());
        Request recorded;
        recorded.bodySize = request->body().size();
        recorded.query = request->url().query(QUrl::FullyEncoded).toLatin1();
        const Space* space = nullptr;
        QByteArray args;
        // There is no break, so of several matching folders the one added last wins. The pointer
        // leads into m_Spaces and must not be used after something is appended there.
        for (const auto& candidate : qAsConst(m_Spaces)) {
            const QByteArray prefix = candidate.folder.toLatin1() + '/';
            if (path.startsWith(prefix)) {
                space = &candidate;
                args = path.mid(prefix.size());
                recorded.folder = candidate.folder;
            }
        }
        // The signature covers what stands between the folder and the last "/auth~", which is 6
        // characters long. In "getblob/a/boff~0/auth~X" the signed part is "getblob/a/boff~0" and
        // auth is "X".
        const int authAt = args.lastIndexOf("/auth~");
        const QByteArray signedPart = authAt >= 0 ? args.left(authAt) : args;
        const QByteArray auth = authAt >= 0 ? args.mid(authAt + 6) : QByteArray();
        const QByteArrayList segments = signedPart.split('/');
        recorded.command = QString::fromLatin1(segments.value(0));
        QByteArray lastKey;
        // Splits "putblob/a/k~x/y" into the piece "a" and the argument k with the value "x/y": a
        // segment without a tilde continues the value before it, or is a piece when no key came
        // yet. A repeated key collects its values in order.
        for (int i = 1; i < segments.size(); ++i) {
            const QByteArray& segment = segments.at(i);
            const int tilde = segment.indexOf('~');
            if (tilde > 0) {
                lastKey = segment.left(tilde);
                recorded.args[lastKey].append(segment.mid(tilde + 1));
            } else if (!lastKey.isEmpty()) {
                recorded.args[lastKey].last() += '/' + segment;
            } else {
                recorded.pieces.append(segment);
            }
        }
        faulted = takeFault(recorded.command, &fault);
        // Recorded before the answer is made, so a test sees a stalled request too. The lock is
        // held until the status is filled in below, which keeps the index valid.
        m_Requests.append(recorded);
        const int index = m_Requests.size() - 1;
        // Returns without touching the response, so the client waits in vain.
        if (faulted && fault.kind == eStall)
            return;

        if (!space || !kV3Commands.contains(recorded.command)) {
            answer.status = 404;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "unknown";
        } else if (faulted && fault.kind == eStatus) {
            answer.status = fault.code;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "fault";
        } else if (faulted && fault.kind == eHtml) {
            answer.contentType = QStringLiteral("text/html");
            answer.body = "<html><body>Service unavailable</body></html>";
        } else if (faulted && fault.kind == eRedirect) {
            answer.status = 302;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "moved";
            answer.headers.append({QStringLiteral("Location"), baseUrl() + request->url().toString(QUrl::FullyEncoded)});
        } else if (faulted && fault.kind == eRedirectAway) {
            QUrl target = request->url();
            // The path and its signature stay the same; the query shows in the recorded requests
            // that the client followed.
            target.setQuery(QStringLiteral("moved=1"));
            answer.status = 302;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "moved";
            answer.headers.append({QStringLiteral("Location"), baseUrl() + target.toString(QUrl::FullyEncoded)});
        } else if (recorded.command == QLatin1String("getlog")) {
            answer = serveGetLog(recorded, signedPart, auth, faulted ? &fault : nullptr);
        } else if (v3Base64(CHash::sha256(QByteArray(signedPart + space->password))) != auth) {
            answer.body = json(*space, auth, -25012, QByteArray());
            // The signature is computed from the JSON alone, before the newline and itself are
            // appended.
            answer.body += '\n' + sign(answer.body, space->password);
        } else {
            const qint64 stamp = recorded.args.value("ts").value(0).toLongLong();
            const qint64 now = QDateTime::currentSecsSinceEpoch() + m_ClockShift;
            // A request without ts counts as stamp 0 and therefore lapses.
            const bool lapse = (faulted && fault.kind == eTimeLapse) || qAbs(now - stamp) > kV3Skew;
            if (lapse) {
                // json reads m_ClockShift, so the shift is changed for this one answer and put
                // back: a fault code of 5000 makes its ts 5000 seconds late.
                const qint64 shift = m_ClockShift;
                if (faulted && fault.kind == eTimeLapse)
                    m_ClockShift += fault.code;
                answer.body = json(*space, auth, -25019, QByteArray());
                m_ClockShift = shift;
            } else if (faulted && (fault.kind == eServerError || fault.kind == eUnsignedError || fault.kind == eForgedError)) {
                answer.body = json(*space, auth, fault.code, QByteArray());
            } else {
                answer = serve(*space, recorded, auth, request->body());
            }
            // Blob bytes and plain-text errors go out without a signature line.
            if (answer.contentType == QLatin1String("application/json") && !answer.signedAlready) {
                QByteArray key = space->password;
                // These replacements come before the signing, so the signature fits the changed
                // text and the client has to notice the wrong value itself.
                if (faulted && fault.kind == eWrongEcho)
                    answer.body.replace(auth, QByteArray("wrong-echo"));
                if (faulted && fault.kind == eWrongSpace)
                    answer.body.replace(QByteArray("\"spid\":" + QByteArray::number(space->spid)), QByteArray("\"spid\":999999"));
                if (faulted && (fault.kind == eBadSignature || fault.kind == eForgedError))
                    key = "another key";
                const bool unsignedReply = faulted && (fault.kind == eUnsigned || fault.kind == eUnsignedError);
                if (!unsignedReply)
                    answer.body += '\n' + sign(answer.body, key);
            }
        }
        m_Requests[index].status = answer.status;
    }
    for (const auto& header : qAsConst(answer.headers))
        response->setHeader(header.first, header.second);
    // From here the lock is released; the answer and the fault are local copies.
    response->setHeader(QStringLiteral("Content-Type"), answer.contentType);
    response->setHeader(QStringLiteral("Content-Length"), QString::number(answer.body.size()));
    // Content-Length already announces the whole body. Of 100 bytes the client gets 50, which it
    // has to notice as a broken answer.
    if (faulted && fault.kind == eDrop) {
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
        response->writeHead(answer.status);
        response->end(answer.body.left(answer.body.size() / 2));
        return;
    }
    response->writeHead(answer.status);
    response->end(answer.body);
}

const QmV3Server::Space* QmV3Server::findSpace(qint64 spid) const
{
    for (const auto& space : m_Spaces)
        if (space.spid == spid)
            return &space;
    return nullptr;
}

// Builds one answer for several Spaces: a JSON line with an entry for each, its signature, an
// empty line and the log bytes in the order of the entries. The signature covers the JSON only.
// m_Mutex is held by handle.
QmV3Server::Answer QmV3Server::serveGetLog(
    const Request& request, const QByteArray& signedPart, const QByteArray& auth, const Fault* fault)
{
    Answer answer;
    answer.signedAlready = true;
    const QByteArrayList spids = request.args.value("spid");
    const QByteArrayList positions = request.args.value("lpos");
    // Done for every number first, since appending in the loops below could invalidate a Space
    // pointer in use.
    for (const QByteArray& spid : spids)
        adoptStoreSpace(spid.toLongLong());
    // The passwords of the known Spaces are joined in the order of the request. For the passwords
    // "ab" and "cd" the key is "abcd"; an unknown number adds nothing.
    QByteArray requestKey;
    for (const QByteArray& spid : spids)
        if (const Space* space = findSpace(spid.toLongLong()))
            requestKey += space->password;
    const qint64 now = QDateTime::currentSecsSinceEpoch() + m_ClockShift;
    // Left open on purpose: each caller of finish adds err and the closing brace.
    const QByteArray head = "{\"auth\":\"" + auth + "\",\"stat\":0,\"ts\":" + QByteArray::number(now);
    const auto finish = [&](QByteArray json, const QByteArray& key, const QByteArray& payload) {
        if (fault && fault->kind == eWrongEcho)
            json.replace(auth, QByteArray("wrong-echo"));
        answer.body = json;
        const bool unsignedReply = fault && fault->kind == eUnsigned;
        if (!unsignedReply)
            answer.body += '\n' + sign(json, fault && fault->kind == eBadSignature ? QByteArray("another key") : key);
        answer.body += "\n\n" + payload;
        return answer;
    };
    // Every spid needs its own lpos, since the two lists are read by the same index below.
    if (spids.isEmpty() || spids.size() != positions.size()
        || v3Base64(CHash::sha256(QByteArray(signedPart + requestKey))) != auth)
        return finish(head + ",\"err\":-25012}", requestKey, QByteArray());
    const qint64 stamp = request.args.value("ts").value(0).toLongLong();
    if (qAbs(now - stamp) > kV3Skew)
        return finish(head + ",\"err\":-25019}", requestKey, QByteArray());

    QByteArrayList entries;
    // The key of the answer is collected anew, because a Space whose entry says -25010 or -25013
    // does not take part in it.
    QByteArray key;
    QByteArray payload;
    for (int i = 0; i < spids.size(); ++i) {
        const qint64 spid = spids.at(i).toLongLong();
        const Space* space = findSpace(spid);
        // A fault for one entry strikes the Space it names; the other entries of the same answer
        // stay correct.
        const bool struck = fault && fault->spid == spid;
        QByteArray entry = "{\"spid\":" + QByteArray::number(spid) + ",\"stat\":0";
        if (!space) {
            entries.append(entry + ",\"err\":-25010}");
            continue;
        }
        if (struck && fault->kind == eEntryError) {
            entries.append(entry + ",\"err\":" + QByteArray::number(fault->code) + '}');
            if (fault->code != -25010 && fault->code != -25013)
                key += space->password;
            continue;
        }
        key += space->password;
        // In "3_120:x" the part before the colon gives page 3 and offset 120. A missing number
        // counts as 0.
        const QList<QByteArray> position = positions.at(i).split(':').value(0).split('_');
        qint64 page = position.value(0).toLongLong();
        qint64 offset = position.value(1).toLongLong();
        const QByteArray data = readLog(*space, &page, &offset);
        // Only the announced length changes and the payload stays as it is, so the client's split
        // between the Spaces no longer fits.
        const qint64 announced = struck && fault->kind == eEntryLength ? fault->code : data.size();
        entries.append(entry + ",\"err\":0,\"rlen\":" + QByteArray::number(announced) + ",\"npos\":\""
            + QByteArray::number(page) + '_' + QByteArray::number(offset) + "\"}");
        payload += data;
    }
    // Cut after the entries were built, so their rlen still counts the missing bytes.
    if (fault && fault->kind == eShortPayload)
        payload.chop(qMin<qint64>(fault->code, payload.size()));
    const QByteArray errorCode = fault && fault->kind == eServerError ? QByteArray::number(fault->code) : "0";
    return finish(head + ",\"err\":" + errorCode + ",\"slist\":[" + entries.join(',') + "]}", key, payload);
}

// Called with m_Mutex held and after the signature and time checks. It leaves the JSON unsigned,
// since handle adds the signature and may spoil the answer first.
QmV3Server::Answer QmV3Server::serve(
    const Space& space, const Request& request, const QByteArray& auth, const QByteArray& body)
{
    Answer answer;
    // The first value of an argument, or an empty one when it is missing, which toLongLong turns
    // into 0.
    const auto arg = [&](const char* key) { return request.args.value(key).value(0); };
    const QString dataFolder = space.files() + QStringLiteral("/data/");
    const bool publication = request.command.endsWith(QLatin1String("pub"));
    // Publications lie two names deep, as in "/public/a/b", and blobs directly in "/data/".
    // Commands that name no file leave this path unused.
    const QString blob = publication
        ? QString(space.files() + QStringLiteral("/public/") + QString::fromUtf8(request.pieces.value(0))
              + QLatin1Char('/') + QString::fromUtf8(request.pieces.value(1)))
        : QString(dataFolder + QString::fromUtf8(request.pieces.value(0)));
    // The error travels inside the JSON; the HTTP status stays untouched.
    const auto fail = [&](int code) {
        answer.body = json(space, auth, code, QByteArray());
        return answer;
    };
    // A blob is named by one path segment below the Space's folder: a name
    // that steps out of it names nothing.
    const auto outside = [](const QByteArray& name) { return name.contains('/') || name == ".." || name == "."; };
    for (const QByteArray& piece : request.pieces) {
        if (outside(piece))
            return fail(-25015);
    }
    if (request.command == QLatin1String("setpub")) {
        answer.body = json(space, auth, QFileInfo::exists(m_Store.diskPath(blob)) ? 0 : -25015, QByteArray());
        return answer;
    }
    if (request.command == QLatin1String("delpub")) {
        answer.body = json(space, auth, QFile::remove(m_Store.diskPath(blob)) ? 0 : -25015, QByteArray());
        return answer;
    }
    if (request.command == QLatin1String("lenblob") || request.command == QLatin1String("lenpub")) {
        const QString file = m_Store.diskPath(blob);
        // QFileInfo gives size 0 for a missing file, so a blob that does not exist has the length
        // 0 and no error.
        const QByteArray flen
            = m_LengthOverride.isEmpty() ? QByteArray::number(QFileInfo(file).size()) : m_LengthOverride;
        answer.body = json(space, auth, 0, "\"flen\":" + flen);
        return answer;
    }
    if (request.command == QLatin1String("putblob") || request.command == QLatin1String("putpub")) {
        if (body.size() > m_MaxBlock) {
            answer.status = 413;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "Request Entity Too Large";
            return answer;
        }
        const qint64 offset = arg("boff").toLongLong();
        // Checked before the file is opened, so a damaged block changes nothing on disk.
        if (arg("dlen").toLongLong() != body.size() || CHash::md5(body).toHex() != arg("bmd5"))
            return fail(-3);
        const QString file = m_Store.diskPath(blob);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        // An offset equal to the size appends; a larger one would leave a gap and is refused.
        if (!out.open(QIODevice::ReadWrite) || offset > out.size())
            return fail(-1);
        // Whatever lay behind the offset is dropped, so a block can be sent again. With 300 bytes
        // on disk, 50 bytes at offset 100 leave a file of 150.
        out.resize(offset);
        out.seek(offset);
        out.write(body);
        // Closed before hashing, so that hashFile reads the block from disk too.
        out.close();
        if (!arg("fmd5").isEmpty()) {
            QByteArray digest;
            CHash::hashFile(file, digest);
            if (digest.toHex() != arg("fmd5")) {
                // A file with the wrong whole digest is removed, so the upload has to begin again
                // at offset 0.
                QFile::remove(file);
                return fail(-2);
            }
        }
        answer.body = json(space, auth, 0, QByteArray());
        return answer;
    }
    if (request.command == QLatin1String("getblob")) {
        const qint64 offset = arg("boff").toLongLong();
        const qint64 length = arg("dlen").toLongLong();
        if (length > m_MaxBlock) {
            answer.status = 413;
            answer.contentType = QStringLiteral("text/plain");
            answer.body = "Request Entity Too Large";
            return answer;
        }
        QFile in(m_Store.diskPath(blob));
        if (!in.open(QIODevice::ReadOnly))
            return fail(-25015);
        // Comes after the open, so a missing blob is an error in this mode as well and not a dead
        // location.
        if (m_Locations) {
            const QByteArray loc = m_LocationOverride.isEmpty()
                ? QByteArray(m_Store.baseUrl().toUtf8() + "/plain" + blob.toUtf8())
                : m_LocationOverride;
            answer.body = json(space, auth, 0, "\"loc\":\"" + loc + '"');
            return answer;
        }
        // An offset behind the end is pulled back to it and gives an empty body, as does a missing
        // dlen.
        in.seek(qMin(offset, in.size()));
        answer.body = in.read(qMax<qint64>(length, 0));
        // This type also keeps handle from appending a signature to the bytes.
        answer.contentType = QStringLiteral("application/octet-stream");
        return answer;
    }
    if (request.command == QLatin1String("delblob")) {
        for (const QByteArray& id : request.args.value("bid")) {
            // The ids come as arguments, which the check of the pieces above does not cover. An
            // unsuitable or missing blob is passed over and the answer still reports success, so a
            // delete can be repeated.
            if (!id.isEmpty() && !outside(id))
                QFile::remove(m_Store.diskPath(dataFolder + QString::fromUtf8(id)));
        }
        answer.body = json(space, auth, 0, QByteArray());
        return answer;
    }
    if (request.command == QLatin1String("putlog")) {
        if (arg("dlen").toLongLong() != body.size() || CHash::md5(body).toHex() != arg("bmd5"))
            return fail(-3);
        // The snapshot log stays a log-page log: its records go to the open
        // page of the Space's log-page folder (the Space's path and its
        // number as the user), where the unsigned reads find them.
        const bool snapshotLog = request.pieces.contains("snapshot");
        // These are the files readLog reads: the open page "last.log" as a store front, otherwise
        // the single "v3.log".
        const QString file = m_Store.diskPath(
            snapshotLog ? space.folder + QStringLiteral("/%1/snapshot/last.log").arg(space.spid)
                        : space.files()
                              + (m_StoreFront ? QStringLiteral("/protolog/last.log") : QStringLiteral("/protolog/v3.log")));
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        // Append creates the file for the first record and puts later ones behind it, so positions
        // handed out before stay valid.
        if (!out.open(QIODevice::Append))
            return fail(-1);
        out.write(body);
        answer.body = json(space, auth, 0, QByteArray());
        return answer;
    }
    // delspace
    QDir(m_Store.diskPath(space.folder)).removeRecursively();
    // The entry in m_Spaces stays, so the answer can still be signed with the password and later
    // requests still find the Space, now without files.
    answer.body = json(space, auth, 0, QByteArray());
    return answer;
}
