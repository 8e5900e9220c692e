/*
 * Runs the requests of CHostServerProtocolV3 and moves files block by block. Commands go through
 * m_Impl, blocks through m_Direct where a direct connection is possible, and the caller waits for
 * both, for m_Impl in a nested event loop. m_DirectAnswer records which of the two holds the
 * latest answer; getStatus and the answer methods read from that one, so they have to be called
 * before the next request. sendFile and receiveFile take the file's position as the place to go on
 * from, and m_ProgressInfo carries a block's offset to the owner's progress slots.
 */
#include "transfer/CHostServerProtocolV3Private.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "CSettings.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CNetworkAccessManagers.h"

CHostServerProtocolV3Private::CHostServerProtocolV3Private(CHostServerProtocolV3* owner)
    : m_Impl(std::make_unique<CHTTPImpl>())
    , m_Direct(std::make_unique<CDirectHttpClient>())
    , m_Owner(owner)
{
    // Whoever follows the engine's progress and headers follows the direct
    // client's as well.
    CHTTPImpl* engine = m_Impl.get();
    // sendFile and receiveFile listen to the engine's signals; through this relay they also see
    // blocks that m_Direct carries.
    QObject::connect(m_Direct.get(), &CDirectHttpClient::uploadProgress, engine, &CHTTPImpl::uploadProgress);
    QObject::connect(m_Direct.get(), &CDirectHttpClient::downloadProgress, engine, &CHTTPImpl::downloadProgress);
    QObject::connect(m_Direct.get(), &CDirectHttpClient::metaDataChanged, engine, &CHTTPImpl::metaDataChanged);
}

CHostServerProtocolV3Private::~CHostServerProtocolV3Private() = default;

// The setting counts KiB with a floor of 256: 100 gives 262144 bytes, 1024 gives 1048576 unless
// kMaxBufferedBody is lower.
qint64 CHostServerProtocolV3Private::configuredBlockSize()
{
    const qint64 kib = qMax<qint64>(settings()->getInt(ESetting::BlockSizeV3), 256);
    // A block must fit the engine's own buffer.
    return qMin(kib * 1024, CHTTPImpl::kMaxBufferedBody);
}

// Checks an address from a reply before receiveFile follows it: a file URL, one without a host or
// one with user information is refused.
bool CHostServerProtocolV3Private::isAcceptableLocation(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool CHostServerProtocolV3Private::isTransportFailure(const ATransfer& result)
{
    if (!result.isError())
        return false;
    const CHttpStatus status = result.getStatus();
    return (status.m_HttpStatus == 0 && status.m_NetworkError != 0)
        || result.protocolError == ATransfer::eProtocolRedirected
        || result.protocolError == ATransfer::eProtocolUnexpectedHTMLPage;
}

bool CHostServerProtocolV3Private::isBrokenAnswer(const ATransfer& result)
{
    // A connection that broke inside a good answer: what arrived is genuine,
    // the rest is asked for again.
    const CHttpStatus status = result.getStatus();
    // Status 206 with network error 2 is a broken answer and worth another try; 404 with error 203
    // is a final one.
    return isTransportFailure(result)
        || (result.isError() && status.m_NetworkError > 0 && status.m_NetworkError < 100
            && status.m_HttpStatus / 100 == 2);
}

// Cuts the file back to pos and leaves the position there, where the next try goes on. The flush
// comes first so that size() counts buffered bytes. A device that is no QFileDevice is just
// repositioned.
void CHostServerProtocolV3Private::truncateTo(QIODevice* file, qint64 pos)
{
    // Whatever the engine wrote of an answer that was no block goes again.
    if (auto* device = qobject_cast<QFileDevice*>(file)) {
        device->flush();
        if (device->size() > pos)
            device->resize(pos);
    }
    file->seek(pos);
}

// Turns a request into a blocking call: start() launches it, and a local event loop runs until
// requestFinished. The first emission counts, later ones are ignored. Returns true when the
// request ended without an error.
bool CHostServerProtocolV3Private::runSynchronously(const std::function<void()>& start)
{
    QEventLoop loop;
    bool done = false;
    bool failed = true;
    // The engine takes one receiver: the connection lives for this request only.
    std::unique_ptr<QObject> context(new QObject);
    QObject::connect(m_Impl.get(), &CHTTPImpl::requestFinished, context.get(), [&](bool error) {
        if (done)
            return;
        failed = error;
        done = true;
        loop.exit(0);
    });
    start();
    // The end can be reported inside start() already. exit() has no effect on a loop that isn't
    // running yet, so exec() would then wait for a signal that has come and gone.
    if (!done) {
        QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
        loop.exec();
    }
    return !failed;
}

// Runs a request on the engine, redirects included. url is a copy, so the caller keeps its user
// information. Resetting m_DirectAnswer makes getStatus and the answer methods read the engine.
// start is a function because followRedirects has to run it again for a new target.
bool CHostServerProtocolV3Private::runRequest(CTransferUrl url, const std::function<void()>& start)
{
    m_Ok = true;
    m_TooManyRedirects = false;
    m_DirectAnswer = false;
    KX_ASSERT(!url.isEmpty());
    url.removeQueryItem(QStringLiteral("P1RID"));
    // The password is the Space's signing key: it never travels.
    url.setUserName(QString());
    url.setPassword(QString());
    if (m_Impl->getRequestUrl() != url)
        m_Impl->setRequestUrl(url);
    m_Ok = runSynchronously(start);
    return followRedirects(start, 3);
}

// Repeats start against the redirect target while the answer is a 3xx, within the limit given.
// Once the limit is used up m_TooManyRedirects is set, and getStatus then hides the real status.
bool CHostServerProtocolV3Private::followRedirects(const std::function<void()>& start, int redirects)
{
    for (;;) {
        --redirects;
        const int status = getStatus().m_HttpStatus;
        if (status < 300 || status > 399)
            break;
        if (!m_Impl->followRedirect()) {
            m_Ok = false;
            return false;
        }
        m_Ok = runSynchronously(start);
        if (redirects < 0)
            break;
    }
    if (redirects < 0) {
        m_Ok = false;
        m_TooManyRedirects = true;
    }
    return m_Ok;
}

// Runs a block on m_Direct where isDirect allows it, otherwise as an ordinary engine request.
// engineStart has to do the same work as method and body, since a redirected block goes on in the
// engine.
bool CHostServerProtocolV3Private::runBlockRequest(CTransferUrl url, const QByteArray& method, const QByteArray& body,
    const std::function<void()>& engineStart)
{
    KX_ASSERT(!url.isEmpty());
    CTransferUrl direct = url;
    direct.removeQueryItem(QStringLiteral("P1RID"));
    direct.setUserName(QString());
    direct.setPassword(QString());
    // An engine given a proxy configuration has a manager of its own: its
    // requests stay with it.
    QNetworkAccessManager* manager = m_Impl->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly)
        ? nullptr
        : CNetworkAccessManagers::forCurrentThread();
    if (!m_Direct || !CDirectHttpClient::isDirect(direct.getUrl(), manager))
        return runRequest(url, engineStart);
    m_Ok = true;
    m_TooManyRedirects = false;
    m_Answer = m_Direct->run(method, direct.getUrl(), body, CHTTPImpl::kMaxBufferedBody);
    m_AnswerMethod = QString::fromLatin1(method);
    m_DirectAnswer = true;
    if (m_Answer.httpStatus >= 300 && m_Answer.httpStatus <= 399) {
        // The engine follows the redirection with its checks and goes on from
        // its target: the block is not sent again to where it was refused.
        LOG_INFO << "block request redirected; followed through the engine" << m_Answer.httpStatus;
        m_DirectAnswer = false;
        if (m_Impl->getRequestUrl() != direct)
            m_Impl->setRequestUrl(direct);
        if (!m_Impl->followRedirectTo(QUrl::fromEncoded(m_Answer.location))) {
            m_Ok = false;
            // The flag goes back so that getStatus reports the redirecting answer in m_Answer, not
            // the state of the engine.
            m_DirectAnswer = true;
            return false;
        }
        m_Ok = runSynchronously(engineStart);
        // Two here against three in runRequest: the redirect followed above is counted.
        return followRedirects(engineStart, 2);
    }
    m_Ok = !m_Answer.failed();
    return m_Ok;
}

ATransfer CHostServerProtocolV3Private::unanswered(int job)
{
    ATransfer result(ATransfer::eNoJob, CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QStringLiteral("No answer")));
    result.job = job;
    return result;
}

QByteArray CHostServerProtocolV3Private::answerBody()
{
    // After a timeout the body may be cut off at an arbitrary point, so it counts as none.
    if (m_DirectAnswer)
        return m_Answer.networkError == QNetworkReply::TimeoutError ? QByteArray() : m_Answer.body;
    return m_Impl->readAll();
}

QString CHostServerProtocolV3Private::answerContentType() const
{
    if (m_DirectAnswer)
        return QString::fromLatin1(m_Answer.contentType);
    return m_Impl->getContentTypeHeader().toString();
}

qint64 CHostServerProtocolV3Private::answerTotalLength(bool* ok) const
{
    if (!m_DirectAnswer)
        return m_Impl->getTotalLength(ok);
    // As the engine reads it: the total of a range, else the server's length
    // header, else the body's length.
    QByteArray text;
    const int slash = m_Answer.contentRange.indexOf('/');
    if (slash >= 0 && !m_Answer.contentRange.mid(slash + 1).isEmpty())
        text = m_Answer.contentRange.mid(slash + 1).trimmed();
    if (text.isEmpty())
        text = m_Answer.lengthHeader.trimmed();
    if (text.isEmpty() && m_Answer.contentLength >= 0)
        text = QByteArray::number(m_Answer.contentLength);
    bool parsed = !text.isEmpty();
    // toLongLong would also take a sign, hence the digit test. A number too large for 64 bits
    // clears parsed, and the result is 0 with ok false.
    for (const char c : qAsConst(text))
        parsed = parsed && c >= '0' && c <= '9';
    const qint64 value = parsed ? text.toLongLong(&parsed) : 0;
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

// m_DirectAnswer is set after the direct client has returned, so it can't tell which of the two is
// busy now; both are stopped.
void CHostServerProtocolV3Private::abort()
{
    if (m_Impl)
        m_Impl->abort();
    if (m_Direct)
        m_Direct->abort();
}

CHttpStatus CHostServerProtocolV3Private::getStatus() const
{
    KX_ASSERT(m_Impl);
    if (!m_Impl)
        return CHttpStatus();
    const CHttpStatus status = m_DirectAnswer
        ? CHttpStatus(m_Answer.networkError, m_Answer.httpStatus, m_AnswerMethod, m_Answer.errorText)
        : m_Impl->getStatus();
    // Error 10 with HTTP status 0 replaces the last answer, so a 3xx that was given up is not
    // taken for a reply of the server.
    if (!m_TooManyRedirects)
        return status;
    return CHttpStatus(10, 0, status.m_Method, QStringLiteral("Too many Redirects"));
}

bool CHostServerProtocolV3Private::getRequest(const CTransferUrl& url)
{
    return runRequest(url, [this] { m_Impl->get(CHTTPImpl::CDownloadRange(), nullptr); });
}

bool CHostServerProtocolV3Private::postRequest(const CTransferUrl& url, const QByteArray& body)
{
    return runRequest(url, [this, body] { m_Impl->post(body); });
}

// Asks for the length the server holds, then sends from there until the block that ends the file
// is accepted. The file's own position is the state of the loop: read() moves it on, so a continue
// means the next block unless the position was set back. Returns the last reply or a read failure.
COneSpaceReply<CNothingAdditionally> CHostServerProtocolV3Private::sendFile(const CTransferUrl& url,
    const CV3Args& lengthArgs, QIODevice* file, quint32 spaceId, const CBlockArgs& blockArgs)
{
    KX_ASSERT(file);
    if (!file)
        return {};
    const qint64 len = file->size();
    const CV3ReplyHandler::CLookup lookup {{url.getUserName(), spaceId}};
    const auto lengthReply
        = getAndHandleOneSpaceReply<CGetLenReply>(lengthArgs.toUrl(url), lengthArgs.getAuth(), 1, spaceId);
    if (lengthReply.result.isError())
        return lengthReply.withoutAdditional();

    const auto readFailure = [] {
        COneSpaceReply<CNothingAdditionally> failure;
        failure.result = ATransfer(ATransfer::eNoJob, ATransfer::eProtocolReadingSource,
            CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QString()));
        return failure;
    };
    // A reply without a length starts the upload at 0, and so does a length that can't be a resume
    // point. When the server holds the whole file, pos equals len and one empty block is still
    // sent, with the arguments of a last block.
    qint64 pos = lengthReply.additional ? lengthReply.additional.value.flen : 0;
    if (pos > len) {
        LOG_WARNING << "pos > len" << pos << len;
        pos = 0;
    } else if (pos < 0) {
        LOG_WARNING << "negative length held by the server" << pos;
        pos = 0;
    }
    m_ProgressInfo = {pos, len};
    if (!file->seek(pos))
        return readFailure();

    QMetaObject::Connection progress;
    if (m_Owner)
        progress = QObject::connect(
            m_Impl.get(), &CHTTPImpl::uploadProgress, m_Owner, &CHostServerProtocolV3::onUploadProgress);
    qint64 blockSize = configuredBlockSize();
    int retries = 3;
    int verifyRepeats = kVerifyRepeats;
    COneSpaceReply<CNothingAdditionally> reply;
    for (;;) {
        pos = file->pos();
        m_ProgressInfo.offset = pos;
        const QByteArray data = file->read(blockSize);
        // An empty read at the end of the file is valid: the file is empty, the server has it all,
        // or the last block is being asked about again. Elsewhere it is a read error.
        if (data.isEmpty() && !file->atEnd()) {
            LOG_CRITICAL << "failed to read block for reading.";
            reply = readFailure();
            break;
        }
        // blockArgs has to follow read(), because the callers' functions ask atEnd() to tell the
        // last block.
        const CV3Args args = blockArgs(pos, data.size(), CHash::md5(data).toHex());
        runBlockRequest(args.toUrl(url), "POST", data, [this, data] { m_Impl->post(data); });
        reply = handleOneSpaceReply<CNothingAdditionally>(0, args.getAuth(), lookup);
        ATransfer stamped = reply.result;
        stamped.job = ATransfer::ePutBlob;
        const bool atEnd = file->atEnd();
        if (atEnd && !stamped.isError())
            break;
        if (!reply.result.isError()) {
            retries = 3;
            continue;
        }
        // The answer to the final block timed out (4 is QNetworkReply::TimeoutError). The position
        // stays at the end, so the next round sends an empty last block instead of repeating the
        // data.
        if (atEnd && reply.result.getStatus().m_NetworkError == 4) {
            if (--retries < 0)
                break;
            continue;
        }
        // The position stays here too: at the end of the file the next round asks again with an
        // empty last block. These rounds have their own counter and refill retries.
        if (reply.result.errorCode == ATransfer::eHostServerErrorPutVerifyTimeout) {
            LOG_INFO << reply.result;
            // A server whose verification never ends must not hold the
            // upload, and the task's thread, for ever.
            if (--verifyRepeats < 0) {
                LOG_WARNING << "upload given up: verification still running after" << kVerifyRepeats << "repeats";
                break;
            }
            retries = 3;
            continue;
        }
        // HTTP 413 says that the block is too large. It is read again from pos at half the size,
        // 262144 becoming 131072 if kMinimumBlock allows, and the smaller size is kept for the
        // rest of the upload.
        if (reply.result.httpStatus == 413) {
            --retries;
            blockSize = qMax(blockSize / 2, kMinimumBlock);
            file->seek(pos);
            if (retries < 0)
                break;
            continue;
        }
        break;
    }
    if (progress)
        QObject::disconnect(progress);
    return reply;
}

// Fetches blocks from the file's position until one comes shorter than asked for. A JSON answer in
// place of a block is either an error or names another location, from which downloadLocation
// fetches the rest.
ATransfer CHostServerProtocolV3Private::receiveFile(
    const CTransferUrl& url, QIODevice* file, quint32 spaceId, const CReadArgs& blockArgs)
{
    KX_ASSERT(file);
    if (!file)
        return ATransfer();
    const CV3ReplyHandler::CLookup lookup {{url.getUserName(), spaceId}};
    m_ProgressInfo = {0, -1};
    QMetaObject::Connection progress;
    const auto connectProgress = [&] {
        if (m_Owner && !progress)
            progress = QObject::connect(
                m_Impl.get(), &CHTTPImpl::downloadProgress, m_Owner, &CHostServerProtocolV3::onDownloadProgress);
    };
    const auto finish = [&](const ATransfer& result) {
        if (progress)
            QObject::disconnect(progress);
        return result;
    };
    qint64 blockSize = configuredBlockSize();
    int retries = 3;
    for (;;) {
        const qint64 pos = file->pos();
        m_ProgressInfo.offset = pos;
        const CV3Args args = blockArgs(pos, blockSize);
        // The block arrives in the engine's own buffer and is written only
        // once it is known to be a block: a JSON answer or an error page never
        // reaches the file.
        QObject headers;
        // headers lives for one round and takes the connection with it, so handlers don't pile up
        // from block to block.
        QObject::connect(m_Impl.get(), &CHTTPImpl::metaDataChanged, &headers, [&] {
            bool ok = false;
            const qint64 total = answerTotalLength(&ok);
            m_ProgressInfo.length = ok ? total : -1;
            connectProgress();
        });
        // Through the direct client a block goes straight to the file once its
        // head shows it is one; anything else stays in memory as the engine keeps it.
        m_Direct->setSink(file, blockSize, [](const CDirectHttpClient::CAnswer& head) {
            const QByteArray type = head.contentType.split(';').first().trimmed().toLower();
            return head.httpStatus >= 200 && head.httpStatus <= 299 && type != "application/json" && type != "text/html";
        });
        runBlockRequest(args.toUrl(url), "GET", QByteArray(), [&] { m_Impl->get(CHTTPImpl::CDownloadRange(), nullptr); });
        // Taken away right after the block, so that a later request on m_Direct doesn't write into
        // the file.
        m_Direct->setSink(nullptr, 0, nullptr);
        if (m_DirectAnswer && (m_Answer.sinkOverflow || m_Answer.sinkFailed)) {
            truncateTo(file, pos);
            LOG_CRITICAL << "block not stored" << m_Answer.sunkBytes << blockSize << m_Answer.errorText;
            return finish(ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolWritingDestination, getStatus()));
        }
        const bool sunk = m_DirectAnswer && m_Answer.sunk;
        const QString contentType = answerContentType();
        if (contentType.section(QLatin1Char(';'), 0, 0).trimmed() == QLatin1String("application/json")) {
            truncateTo(file, pos);
            const auto reply = handleOneSpaceReply<CGetLocReply>(1, args.getAuth(), lookup);
            if (!reply.additional) {
                KX_ASSERT(reply.result.isError());
                ATransfer result = reply.result;
                result.job = ATransfer::eGetBlob;
                return finish(result);
            }
            const QUrl location(reply.additional.value.loc);
            if (!isAcceptableLocation(location)) {
                LOG_CRITICAL << "refused download location" << location.toString(QUrl::RemoveUserInfo);
                return finish(ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolReadingSource, getStatus()));
            }
            connectProgress();
            return finish(downloadLocation(CTransferUrl(location), file));
        }
        ATransfer t(ATransfer::eGetBlob, getStatus());
        // A page of a proxy or a server's error page is never a block.
        if (!t.isError() && contentType.startsWith(QLatin1String("text/html")))
            t.protocolError = ATransfer::eProtocolUnexpectedHTMLPage;
        if (t.httpStatus == 413) {
            truncateTo(file, pos);
            blockSize = qMax(blockSize / 2, kMinimumBlock);
            if (--retries < 0)
                return finish(t);
            continue;
        }
        if (t.isError()) {
            // Even after a broken answer this block's part is dropped and the block fetched whole,
            // in contrast to downloadLocation, which keeps what has arrived.
            truncateTo(file, pos);
            if (isBrokenAnswer(t) && --retries >= 0)
                continue;
            return finish(t);
        }
        qint64 received = sunk ? m_Answer.sunkBytes : 0;
        if (!sunk) {
            const QByteArray block = answerBody();
            // A block longer than asked for would shift the offsets of those that follow, so it is
            // refused like a short write.
            if (block.size() > blockSize || file->write(block) != block.size()) {
                truncateTo(file, pos);
                LOG_CRITICAL << "block not stored" << block.size() << blockSize;
                return finish(ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolWritingDestination, getStatus()));
            }
            received = block.size();
        }
        // A full block means there may be more: a blob of 524288 bytes in blocks of 262144 takes a
        // third request, and an empty answer to that one ends the loop.
        if (received == blockSize) {
            retries = 3;
            continue;
        }
        return finish(t);
    }
}

// Fetches the rest of a blob as one stream, which the engine writes straight into file from its
// current position. Up to three further tries follow, shared between broken answers and ignored
// ranges.
ATransfer CHostServerProtocolV3Private::downloadLocation(const CTransferUrl& url, QIODevice* file)
{
    KX_ASSERT(file);
    if (!file)
        return ATransfer();
    int retries = 3;
    for (;;) {
        const qint64 pos = file->pos();
        // Only the location itself: no credentials of the Space follow it.
        m_Impl->setCredentials(QString(), QString());
        runRequest(url, [&] { m_Impl->get(CHTTPImpl::CDownloadRange {pos, 0}, file); });
        const ATransfer t(ATransfer::eGetBlob, getStatus());
        if (!t.isError() && pos > 0 && t.httpStatus == 200) {
            // The store ignored the range and sent the whole blob after the
            // part held: start again from its beginning.
            LOG_WARNING << "range ignored by the download location";
            truncateTo(file, 0);
            if (--retries >= 0)
                continue;
            return ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolWritingDestination, getStatus());
        }
        if (!t.isError())
            return t;
        if (isBrokenAnswer(t)) {
            // What arrived before the break is the blob: the next try resumes after it.
            if (--retries >= 0)
                continue;
            return t;
        }
        // An error page is no part of the blob.
        truncateTo(file, pos);
        return t;
    }
}

// Asks for new log data of several Spaces in one request. Arguments and key are built in the same
// loop, so the passwords stand in key in the order of the Spaces; changing one order without the
// other would change the signature. payload is written on success, otherwise it keeps the caller's
// value.
void CHostServerProtocolV3Private::getlogInternal(const QList<CMultiGetLogEntry>& spaces,
    CSpacesReply<CGetLogReply>& reply, QByteArray& payload, bool& tooLong, CV3ReplyHandler::CLookup& lookupSpaceId)
{
    KX_ASSERT(!spaces.isEmpty());
    if (spaces.isEmpty())
        return;
    lookupSpaceId.clear();
    CV3Args args("getlog");
    args.append("/protolog");
    QByteArray key;
    for (const CMultiGetLogEntry& entry : spaces) {
        args.addSpaceArgs(entry.url, entry.restoreID);
        args.addArg("lpos", entry.logPosition);
        key += entry.url.getPassword().toUtf8();
        lookupSpaceId.insert(entry.url.getUserName(), entry.spaceID);
    }
    args.sign(key);
    // Nothing is sent and reply stays as it was. tooLong is set but not cleared in this method, so
    // the caller has to pass it in as false.
    if (args.args().size() > kMaxGetLogArgs) {
        tooLong = true;
        return;
    }
    const CTransferUrl url = args.toUrl(spaces.first().url);
    const bool ok = getRequest(url);
    reply.result = ATransfer(ATransfer::eGetLog, getStatus());
    if (!ok || isTransportFailure(reply.result))
        return;
    const QByteArray body = answerBody();
    // The head ends at the first blank line, and the separator stays with the tail: a head, two
    // newlines and abc leave two newlines and abc as payload. Without a blank line the parser gets
    // an empty head.
    const int split = body.indexOf("\n\n");
    const QByteArray head = split >= 0 ? body.left(split) : QByteArray();
    QByteArray tail = split >= 0 ? body.mid(split) : body;
    CV3ReplyHandler::parseAndHandleSpacesReply(head, reply, 2, args.getAuth(), lookupSpaceId, getStatus());
    reply.result.job = ATransfer::eGetLog;
    for (auto& entry : reply.slist)
        entry.result.job = ATransfer::eGetLog;
    if (reply.result.isError()) {
        LOG_CRITICAL << "parseAndHandleSpacesReply failed" << url.asString(CTransferUrl::eErrorText) << reply.result;
        return;
    }
    payload = std::move(tail);
}
