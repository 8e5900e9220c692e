/*
 * Sends the hosting server's log and blob requests as steps of a Qt state machine and turns the
 * answers into signals. startRequest() picks the URL, logs in if needed and calls the step's
 * start(); onNetworkRequestFinished() stores the parsed answer in the request record and passes it
 * to an error, redirect or completion handler, which a step overrides where its outcome differs.
 * The steps share that record: the size query leaves m_ReportedSize, from which the blob upload
 * can resume, and the device's position carries the upload from block to block. useAttempt() turns
 * a signal into fatal() once m_Attempts is used up.
 */
#include "transfer/CHostServerSteps.h"

#include <QFileDevice>
#include <QNetworkReply>

#include "CGlobal.h"
#include "CSettings.h"

namespace {

const QByteArray kLoginBody = "LOGIN\r\n";

} // namespace

// ---- CHostServerTransferStep

CHostServerTransferStep::CHostServerTransferStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    int pathNumber, bool needsLogin, bool parseReply, QState* parent)
    : CProtocolTransferStep(std::move(httpImpl), request, pathNumber, parent)
    , m_NeedsLogin(needsLogin)
    , m_ParseReply(parseReply)
{
}

CTransferUrl CHostServerTransferStep::getUrl() const
{
    // The request URL names the server and the Space; the step's path says
    // which resource of it this step addresses.
    if (!m_Request->m_Paths.contains(m_PathNumber))
        return m_Request->m_Url;
    QUrl url = m_Request->m_Url.getUrl();
    // DecodedMode takes the stored path as plain text, so a "%" in it stands for itself and QUrl
    // does the encoding.
    url.setPath(m_Request->m_Paths.value(m_PathNumber).toString(), QUrl::DecodedMode);
    CTransferUrl result(url);
    result.setType(m_Request->m_Url.getType());
    return result;
}

bool CHostServerTransferStep::isTimeout() const
{
    return m_HttpImpl->getNetworkError() == int(QNetworkReply::TimeoutError);
}

QString CHostServerTransferStep::urlForLog() const
{
    // User name and password are cut out so that they do not reach the log.
    return m_HttpImpl->getRequestUrl().getUrl().toString(QUrl::RemoveUserInfo);
}

void CHostServerTransferStep::startRequest()
{
    m_ReplyBody.clear();
    // Only a redirection answered within this job is followed: the engine
    // still holds the last reply of the job before.
    const bool redirected = !m_Request->m_Results.isEmpty() &&
        m_Request->m_Results.last().getStatus().m_HttpStatus >= 300 &&
        m_Request->m_Results.last().getStatus().m_HttpStatus <= 399;
    // followRedirect() is tried just for a last status from 300 to 399; if it declines, the step
    // addresses its own resource.
    if (!redirected || !m_HttpImpl->followRedirect()) {
        CTransferUrl url = getUrl();
        KX_ASSERT(!url.isEmpty());
        // A fresh request id keeps caches on the way from answering.
        url.setRequestId();
        m_HttpImpl->setRequestUrl(url);
    }
    // The URL is set by now, and the login is posted to it. A good login answer leads through
    // genericCompletion() straight to start(), without passing here again.
    if (m_NeedsLogin && !m_HttpImpl->hasValidSession()) {
        m_Phase = 0;
        m_HttpImpl->post(kLoginBody);
        return;
    }
    m_Phase = 1;
    start();
}

void CHostServerTransferStep::onNetworkRequestFinished(bool error)
{
    // The body is taken out before a handler runs, because a handler may start the next request at
    // once; judgeTail() searches this copy.
    m_ReplyBody = m_HttpImpl->readAll();
    const ATransfer result = ATransfer::parseHostServerReply(
        m_ReplyBody, m_HttpImpl->getStatus(), m_HttpImpl->getContentTypeHeader().toString(), m_ParseReply);
    m_Request->m_Results.append(result);
    // The server's own codes come before the phase and the HTTP status, so a 200 answer carrying
    // an error code, even to the login, goes to the error handler.
    if (result.getHostServerStatus() != 0 || result.getHostServerErrorCode() != 0) {
        handleHostServerError(result);
        return;
    }
    // A login answer skips the step's own handlers: a 404 to the login must not look to
    // CHostServerDeleteFile like a blob that is gone.
    if (m_Phase == 0) {
        genericCompletion(error);
        return;
    }
    const int status = m_HttpImpl->getHttpStatusCode();
    if (status >= 300 && status <= 399)
        handleRedirect(error);
    else
        handleFinished(error);
}

// With one attempt left, a 404 or a time-out gives error() and leaves none. A 503 without a
// time-out gives fatal() at once, and so does a 302, being neither a success nor a client error.
void CHostServerTransferStep::genericCompletion(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        if (!isClientError(status) && !isTimeout()) {
            --m_Attempts;
            emit fatal();
        } else {
            // A retried writing request may have reached the server: the log
            // says so, for whoever finds a record twice.
            LOG_WARNING << metaObject()->className() << "attempt failed, status" << status << "network error"
                        << error << urlForLog();
            useAttempt(&CProtocolTransferStep::error);
        }
        return;
    }
    if (m_Phase == 0) {
        m_Phase = 1;
        start();
        return;
    }
    useAttempt(&CProtocolTransferStep::succeeded);
}

void CHostServerTransferStep::handleFinished(bool error)
{
    genericCompletion(error);
}

void CHostServerTransferStep::handleRedirect(bool error)
{
    // A writing request is not sent on to another place.
    LOG_WARNING << metaObject()->className() << "redirected" << urlForLog();
    genericCompletion(error);
}

void CHostServerTransferStep::handleHostServerError(const ATransfer& result)
{
    LOG_WARNING << metaObject()->className() << urlForLog() << result;
    --m_Attempts;
    emit fatal();
}

CHostServerTransferStep::EBlockResult CHostServerTransferStep::processGetKX2Result(
    bool error, qint64 endOffset, qint64 receivedNow)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    // A time-out under a 2xx status still counts as received: with a known total, the missing rest
    // shows as eBlockMore.
    const bool received = isSuccess(status) && (!error || isTimeout());
    if (received) {
        bool known = false;
        const qint64 total = m_HttpImpl->getTotalLength(&known);
        if (known) {
            // In 64 bits: a server's total cannot overflow the sum.
            const qint64 d = endOffset - total;
            // With a total of 1000, an endOffset of 600 gives eBlockMore, 1000 gives
            // eBlockComplete and 1200 gives eBlockWrongData.
            if (d < 0)
                return eBlockMore;
            if (d == 0)
                return eBlockComplete;
            LOG_WARNING << urlForLog() << "more than expected" << endOffset << total;
            return eBlockWrongData;
        }
        // Without a total, the block's fill decides: a short block is taken as the end, a full one
        // means that more may follow. A resource of exactly two blocks thus needs a third read,
        // and one that adds 0 bytes completes it.
        const qint64 r = receivedNow - settings()->getInt(ESetting::BlockSize);
        if (r < 0)
            return eBlockComplete;
        if (r == 0)
            return eBlockMore;
        LOG_WARNING << urlForLog() << "more than expected" << receivedNow;
        return eBlockFailed;
    }
    if (isClientError(status)) {
        LOG_WARNING << metaObject()->className() << urlForLog() << m_HttpImpl->getStatus();
        return eBlockWrongData;
    }
    return eBlockFailed;
}

// ---- Write steps

void CHostServerPutLog::start()
{
    // An empty body would be found in any tail by judgeTail() and pass as stored.
    KX_ASSERT(m_Request->m_Body.length());
    // Still set when an earlier entry ended before the tail could be judged, so a retry asks again
    // before it appends.
    if (m_Unconfirmed) {
        m_Check = eReadingLength;
        // One byte is enough, as readTail() needs just the total length that comes with the
        // answer.
        m_HttpImpl->hostServerGet(CHTTPImpl::CDownloadRange {0, 1});
        return;
    }
    sendAppend();
}

void CHostServerPutLog::sendAppend()
{
    if (m_Check != eNotChecking) {
        // The read's seek and length leave the URL with the append.
        CTransferUrl url = getUrl();
        url.setRequestId();
        m_HttpImpl->setRequestUrl(url);
    }
    // Reset after the test above, which needs the old value, and before sending, so that
    // handleFinished() judges the answer as an append's.
    m_Check = eNotChecking;
    m_HttpImpl->hostServerPut(m_Request->m_Body, QByteArray(), -1);
}

void CHostServerPutLog::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    switch (m_Check) {
    case eNotChecking:
        // Without an answer the server may still have stored the record.
        if (error && status == 0) {
            LOG_WARNING << "append ended without an answer:" << m_HttpImpl->getNetworkError()
                        << "the log's tail is read before it is sent again" << urlForLog();
            m_Unconfirmed = true;
            m_Check = eReadingLength;
            m_HttpImpl->hostServerGet(CHTTPImpl::CDownloadRange {0, 1});
            return;
        }
        genericCompletion(error);
        return;
    case eReadingLength:
        // m_Unconfirmed stays set here, so the next entry reads again instead of appending.
        if (error || !isSuccess(status)) {
            useAttempt(&CProtocolTransferStep::error);
            return;
        }
        readTail();
        return;
    case eReadingTail:
        judgeTail(error);
        return;
    }
}

void CHostServerPutLog::handleRedirect(bool error)
{
    if (m_Check == eNotChecking) {
        CHostServerTransferStep::handleRedirect(error);
        return;
    }
    // The tail is elsewhere: it is not followed, and the record goes again.
    LOG_WARNING << "log read redirected, the append is sent again" << urlForLog();
    m_Unconfirmed = false;
    sendAppend();
}

void CHostServerPutLog::readTail()
{
    bool known = false;
    const qint64 total = m_HttpImpl->getTotalLength(&known);
    if (!known || total < 0) {
        // No length: the tail cannot be found, and the record goes again.
        LOG_WARNING << "log length unknown, the append is sent again" << urlForLog();
        m_Unconfirmed = false;
        sendAppend();
        return;
    }
    // Other writers may have appended since: a block of the page's end is
    // searched, the read size of the log's readers.
    const qint64 window = qMax<qint64>(settings()->getInt(ESetting::BlockSize), 2 * m_Request->m_Body.size());
    const qint64 from = qMax<qint64>(0, total - window);
    m_Check = eReadingTail;
    m_HttpImpl->hostServerGet(CHTTPImpl::CDownloadRange {from, total - from});
}

void CHostServerPutLog::judgeTail(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        useAttempt(&CProtocolTransferStep::error);
        return;
    }
    // Cleared once a readable tail is at hand, since both outcomes below settle the question.
    m_Unconfirmed = false;
    if (replyBody().contains(m_Request->m_Body)) {
        LOG_INFO << "append without an answer stands in the log" << urlForLog();
        useAttempt(&CProtocolTransferStep::succeeded);
        return;
    }
    sendAppend();
}

void CHostServerPost::start()
{
    // Its body proves the password (a new Space's command is encrypted with
    // it): it goes out without logging in, so a missing session is no fault.
    m_HttpImpl->hostServerPost(m_Request->m_Body, m_NeedsLogin);
}

void CHostServerDeleteSpace::start()
{
    m_HttpImpl->hostServerPost(QByteArrayLiteral("DELETE"));
}

void CHostServerDeleteFile::start()
{
    m_Request->m_ReportedSize = 0;
    m_HttpImpl->hostServerPost(QByteArrayLiteral("REMOVE"));
}

void CHostServerDeleteFile::handleFinished(bool error)
{
    // Content not found: the blob is gone already.
    if (m_HttpImpl->getNetworkError() == int(QNetworkReply::ContentNotFoundError)) {
        emit succeeded();
        return;
    }
    genericCompletion(error);
}

void CHostServerDeleteFile::handleHostServerError(const ATransfer& result)
{
    // Taken as a blob that is gone, like the 404 above; other codes keep the base's fatal().
    if (result.getHostServerErrorCode() == ATransfer::eHostServerErrorS3AccessFailed) {
        emit succeeded();
        return;
    }
    CHostServerTransferStep::handleHostServerError(result);
}

// ---- Blob upload

void CHostServerGetSize::start()
{
    QIODevice* dev = m_Request->m_Device;
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    // A blob of 9999 bytes succeeds without a request; one of 10000 bytes asks for a single byte
    // to learn the stored length.
    if (dev->size() > kAskAbove) {
        m_HttpImpl->hostServerGet(CHTTPImpl::CDownloadRange {0, 1});
        return;
    }
    // A small blob is sent whole: nothing to resume.
    m_Request->m_ReportedSize = 0;
    useAttempt(&CProtocolTransferStep::succeeded);
}

void CHostServerGetSize::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        genericCompletion(true);
        return;
    }
    bool known = false;
    const qint64 total = m_HttpImpl->getTotalLength(&known);
    // An unknown length becomes 0, which makes the upload start at the first byte.
    m_Request->m_ReportedSize = known ? total : 0;
    emit succeeded();
}

void CHostServerGetSize::handleRedirect(bool error)
{
    Q_UNUSED(error);
    emit redirect();
}

void CHostServerGetSize::handleHostServerError(const ATransfer& result)
{
    // This code together with HTTP 417 may be tried again; with another status it is fatal().
    if (result.getHostServerErrorCode() == ATransfer::eHostServerErrorS3AccessFailed &&
        m_HttpImpl->getHttpStatusCode() == 417) {
        useAttempt(&CProtocolTransferStep::error);
        return;
    }
    CHostServerTransferStep::handleHostServerError(result);
}

// Sends one block per entry. The device's position is the memory between entries: read() moves it
// past the block, so the next entry goes on there, and repeatBlock() winds it back. An empty blob
// sends one empty block, which is also the last.
void CHostServerPutBlob::start()
{
    QIODevice* dev = m_Request->m_Device;
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    if (dev->isSequential())
        LOG_WARNING << "!dev->isSequential()";
    const qint64 size = dev->size();
    if (size == 0)
        LOG_WARNING << "size > 0";
    if (size < 0) {
        LOG_CRITICAL << "error reading size" << dev->errorString();
        useAttempt(&CProtocolTransferStep::fatal);
        return;
    }
    const qint64 existing = m_Request->m_ReportedSize;
    // Resuming applies to a device still at its start; later the position is further on and wins.
    // A reported size equal to or above the blob's own is ignored, and the blob is sent from 0.
    if (dev->pos() == 0 && existing > 0 && existing < size)
        dev->seek(existing);
    // Chosen once and kept across blocks, so a size halved after a 413 holds until resetAttempts()
    // sets it to 0.
    if (m_BlockSize <= 0) {
        const qint64 configured = settings()->getInt(ESetting::BlockSize);
        m_BlockSize = configured >= kMinBlock ? configured : kMinBlock;
    }
    const qint64 blockSize = m_BlockSize;
    // Sent again after the server asked for patience: the last block once more.
    if (size > 0 && dev->pos() >= size)
        dev->seek((size - 1) / blockSize * blockSize);
    const qint64 p = dev->pos();
    const QByteArray block = dev->read(qMin(blockSize, size - p));
    if (block.size() != qMin(blockSize, size - p)) {
        LOG_CRITICAL << "error reading data" << dev->errorString();
        --m_Attempts;
        emit fatal();
        return;
    }
    const bool last = p + blockSize >= size || dev->atEnd();
    QByteArray hash;
    if (last) {
        hash = m_Request->m_Hash;
        if (hash.isEmpty())
            LOG_WARNING << "no MD5 check for this blob" << urlForLog();
    }
    m_BlockStart = p;
    m_Request->m_DoneOffset = p;
    // The bytes left after this block: with 600000 in all, p at 256000 and a block of 256000,
    // 88000 remain.
    m_Request->m_TotalOffset = size - p - block.size();
    m_HttpImpl->hostServerPut(block, hash, p);
}

void CHostServerPutBlob::resetAttempts()
{
    CHostServerTransferStep::resetAttempts();
    m_BlockSize = 0;
    m_BlockStart = 0;
    m_RepeatsLeft = kBlockRepeats;
}

void CHostServerPutBlob::repeatBlock(const char* why)
{
    // A server or proxy that keeps answering so would otherwise be sent the
    // same block for ever.
    if (m_RepeatsLeft-- < 1) {
        LOG_WARNING << "upload given up:" << why << "after" << kBlockRepeats << "repeats" << urlForLog();
        --m_Attempts;
        emit fatal();
        return;
    }
    QIODevice* dev = m_Request->m_Device;
    if (dev && dev->isOpen())
        dev->seek(m_BlockStart);
    emit retry();
}

void CHostServerPutBlob::handleFinished(bool error)
{
    QIODevice* dev = m_Request->m_Device;
    const int status = m_HttpImpl->getHttpStatusCode();
    KX_ASSERT(status != 417);
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    const bool ok = !error && isSuccess(status);
    if (ok && dev->atEnd()) {
        genericCompletion(false);
        return;
    }
    if (ok) {
        // Here retry() means progress: no attempt is used, so the number of blocks is not limited
        // by m_Attempts, and the next block gets its full repeats.
        m_Request->m_ReportedSize = dev->pos();
        m_RepeatsLeft = kBlockRepeats;
        emit retry();
        return;
    }
    if (status == 413 && m_BlockSize > kSmallestBlock) {
        // Too large for the server or a proxy on the way: smaller blocks.
        m_BlockSize = qMax(kSmallestBlock, m_BlockSize / 2);
        LOG_WARNING << "block refused as too large; blocks of" << m_BlockSize << "bytes" << urlForLog();
    }
    if (status == 100 || status == 413) {
        repeatBlock(status == 413 ? "block too large" : "status 100");
        return;
    }
    // The whole blob had been read when the time-out came, so the upload is not wound back to 0:
    // on the next entry start() sends the last block again.
    if (isTimeout() && dev->atEnd()) {
        if (m_Attempts-- < 1)
            emit fatal();
        else
            emit retry();
        return;
    }
    if (!isClientError(status) && !isTimeout()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    LOG_WARNING << "reset upload" << urlForLog();
    // m_ReportedSize is left alone, so start() may still resume from it, unlike after a wrong
    // checksum.
    dev->seek(0);
    useAttempt(&CProtocolTransferStep::error);
}

void CHostServerPutBlob::handleHostServerError(const ATransfer& result)
{
    const int code = result.getHostServerErrorCode();
    if (code == ATransfer::eHostServerErrorPutVerifyTimeout) {
        LOG_INFO << "verification still running" << result;
        repeatBlock("verification still running");
        return;
    }
    if (code == ATransfer::eHostServerErrorChecksumFailedOnMD5 ||
        code == ATransfer::eHostServerErrorChecksumFailedOnPost) {
        LOG_WARNING << "wrong md5" << urlForLog() << result;
        QIODevice* dev = m_Request->m_Device;
        KX_ASSERT(dev);
        KX_ASSERT(dev && dev->isOpen());
        if (dev && dev->isOpen())
            dev->seek(0);
        // The bytes already stored are in doubt; with 0 here start() stays at the first byte
        // instead of resuming behind them.
        m_Request->m_ReportedSize = 0;
        useAttempt(&CProtocolTransferStep::error);
        return;
    }
    CHostServerTransferStep::handleHostServerError(result);
}

void CHostServerCompareLengthStage::onEntry(QEvent* event)
{
    CProtocolTransferStage::onEntry(event);
    QIODevice* dev = m_Request ? m_Request->m_Device : nullptr;
    if (!dev) {
        emit fatal();
        return;
    }
    const auto* file = qobject_cast<QFileDevice*>(dev);
    LOG_INFO << "Blob Already on S3" << (file ? file->fileName() : QString()) << m_Request->m_ReportedSize
             << dev->size();
    // Equal length is the whole test, the contents are not compared. A mismatch gives error(),
    // while fatal() is kept for a missing device.
    if (m_Request->m_ReportedSize == dev->size())
        emit succeeded();
    else
        emit error();
}
