/*
 * Reads log pages and blobs block by block, as states of a Qt state machine. A step sends one
 * request in start(), and its handleFinished() or handleRedirect() turns the answer into a signal;
 * the stages at the end of the file connect these signals to the next state. Steps share no data
 * directly: the device, the position, the page-changed mark and the page end seen before the
 * position all live in the common CProtocolRequest. A signal that leads a step back to itself
 * requests the next block, and the device's size tells where that block begins.
 */
#include "transfer/CHostServerReadSteps.h"

#include <QFileDevice>
#include <QFinalState>

#include "CGlobal.h"
#include "CSettings.h"
#include "transfer/CHttpProtocolSteps.h"
#include "transfer/CKX2Protocol.h"

namespace {

// Adds a transition whose source state is also the sender of the signal, so a step chooses its own
// exit.
template <typename Sender, typename Signal> void linkOn(Sender* from, Signal signal, QAbstractState* to)
{
    const bool ok = from->addTransition(from, signal, to) != nullptr;
    KX_ASSERT(ok);
}

// Empties a buffer or target file for a fresh start. A temporary file is
// never really closed, so reopening it would not cut it: files are resized.
bool emptyDevice(QIODevice* dev)
{
    auto* file = qobject_cast<QFileDevice*>(dev);
    if (file && file->isWritable())
        return file->resize(0) && file->seek(0);
    return truncateDevice(dev);
}

// Appends a block at the end of a device.
bool appendTo(QIODevice* dev, const QByteArray& block)
{
    // The position may be anywhere after a read, and writing there would overwrite earlier blocks.
    // A sequential device has no position to set.
    if (!dev->isSequential() && !dev->seek(dev->size()))
        return false;
    const qint64 written = dev->write(block);
    // A short write counts as a failure. The bytes that did get in stay in the device, and the
    // callers answer with fatal.
    if (written != block.size()) {
        LOG_CRITICAL << "write failed" << written << block.size() << dev->errorString();
        return false;
    }
    return true;
}

} // namespace

// ---- CHostServerGetLog

CTransferUrl CHostServerGetLog::nextPageUrl(const CTransferUrl& url)
{
    // The number before the first dot is raised by one: "7.log" becomes "8.log". "last.log" has no
    // number and comes back unchanged.
    CTransferPath path = url.getPath();
    const QString last = path.last();
    if (last == QLatin1String("last.log"))
        return url;
    bool ok = false;
    const qint64 page = last.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    KX_ASSERT(ok);
    // The largest qint64 is refused as well, since page + 1 would overflow. In all these cases the
    // URL stays as it is.
    if (!ok || page < 0 || page == std::numeric_limits<qint64>::max())
        return url;
    path.lastSegment() = QStringLiteral("%1.log").arg(page + 1);
    QUrl next = url.getUrl();
    // The path is given in decoded form, so a percent sign in it is a literal character and not
    // the start of an escape.
    next.setPath(path.toString(), QUrl::DecodedMode);
    CTransferUrl result(next);
    result.setType(url.getType());
    return result;
}

// Marking the next block as the first makes start() ignore what the buffer still holds and makes
// the first successful answer replace it.
void CHostServerGetLog::resetAttempts()
{
    CHostServerTransferStep::resetAttempts();
    m_FirstBlock = true;
}

void CHostServerGetLog::start()
{
    QIODevice* buffer = m_Request->m_Device;
    if (!buffer || !buffer->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    // The old position counts bytes of the previous page, so a new page is read from 0.
    if (m_Request->m_PageChanged) {
        m_HttpImpl->setRequestUrl(nextPageUrl(m_HttpImpl->getRequestUrl()));
        m_Request->m_Range.m_SeekPos = 0;
    }
    qint64 from = m_Request->m_Range.m_SeekPos;
    // Before the first success the buffer may hold the result of an earlier read, so its size must
    // not shift the position. Later blocks continue behind it: with position 1000 and 300 bytes in
    // the buffer, the next request starts at 1300.
    if (m_FirstBlock) {
        m_Request->m_DoneOffset = 0;
        m_Request->m_TotalOffset = 0;
    } else {
        from += buffer->size();
        m_Request->m_DoneOffset = buffer->size();
    }
    const qint64 blockSize = settings()->getInt(ESetting::BlockSize);
    // Kept so that handleFinished() can tell an answer that is longer than the request.
    m_AskedLength = blockSize;
    m_HttpImpl->hostServerGet(CHTTPImpl::CDownloadRange {from, blockSize});
}

// Drops everything read so far, not just the last block. With the buffer empty, the next request
// starts at m_SeekPos again, even if m_FirstBlock is already false. If the buffer can't be
// emptied, a repeat would append to wrong data, so the step ends.
void CHostServerGetLog::refuseBlock(QIODevice* buffer)
{
    if (emptyDevice(buffer))
        useAttempt(&CProtocolTransferStep::error);
    else {
        --m_Attempts;
        emit fatal();
    }
}

void CHostServerGetLog::failLastResult()
{
    // The answer came with a success status: the job reports it failed.
    if (!m_Request->m_Results.isEmpty())
        m_Request->m_Results.last().protocolError = ATransfer::eProtocolReadingSource;
}

// True only for an empty first answer with a known total below the position: position 5000 with
// total 4200 gives a page end of 4200. A position equal to the total is no such case, it just
// means that nothing new is there.
bool CHostServerGetLog::startsBeyondPageEnd(qint64* pageEnd) const
{
    bool known = false;
    const qint64 total = m_HttpImpl->getTotalLength(&known);
    if (!known || !m_FirstBlock || !m_ReplyBody.isEmpty() || m_Request->m_Range.m_SeekPos <= total)
        return false;
    *pageEnd = total;
    return true;
}

// The checks run before anything is stored: an overlong answer or one from beyond the page's end
// must not reach the buffer.
void CHostServerGetLog::handleFinished(bool error)
{
    QIODevice* buffer = m_Request->m_Device;
    if (!buffer || !buffer->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    const int status = m_HttpImpl->getHttpStatusCode();
    if (isSuccess(status) && m_ReplyBody.size() > m_AskedLength) {
        // Bytes beyond what was asked for are no part of the page: read as
        // records they would carry the position past the page's end.
        LOG_WARNING << urlForLog() << "answer longer than asked" << m_ReplyBody.size() << m_AskedLength;
        failLastResult();
        refuseBlock(buffer);
        return;
    }
    qint64 pageEnd = -1;
    if (isSuccess(status) && startsBeyondPageEnd(&pageEnd)) {
        LOG_WARNING << urlForLog() << "position" << m_Request->m_Range.m_SeekPos << "beyond the page's end" << pageEnd;
        m_Request->m_PageEndBeforePosition = pageEnd;
        if (m_PathNumber == 0) {
            // "last.log" may just have become the numbered page: that is
            // asked once more, and only when it is still missing does the
            // position count as beyond the page.
            emit succeeded();
            return;
        }
        // Asking again cannot help: the protocol brings the position back.
        failLastResult();
        --m_Attempts;
        emit fatal();
        return;
    }
    if (isSuccess(status) && m_PathNumber == 1)
        m_Request->m_PageEndBeforePosition = -1; // the numbered page holds the position
    if (isSuccess(status)) {
        // The buffer is emptied only once a success has arrived. A 404 therefore leaves it
        // untouched, and the poll stage relies on this: what "last.log" delivered survives when
        // the numbered page is then found missing.
        if (m_FirstBlock) {
            m_FirstBlock = false;
            if (!emptyDevice(buffer)) {
                LOG_CRITICAL << "truncate failed" << buffer->errorString();
                --m_Attempts;
                emit fatal();
                return;
            }
        }
        if (!appendTo(buffer, m_ReplyBody)) {
            --m_Attempts;
            emit fatal();
            return;
        }
    } else if (status == 404) {
        // The count is compared before it is lowered: with 1 left this still emits notFound and
        // leaves 0, with 0 left it emits fatal.
        if (m_Attempts-- < 1)
            emit fatal();
        else
            emit notFound();
        return;
    }
    const qint64 received = isSuccess(status) ? m_ReplyBody.size() : 0;
    // The second argument is the position reached within the page, not the size of the buffer:
    // 1000 + 300 gives 1300.
    switch (processGetKX2Result(error, m_Request->m_Range.m_SeekPos + buffer->size(), received)) {
    case eBlockComplete:
        // A complete read with an empty buffer means the page holds nothing behind the position.
        if (buffer->size() > 0)
            emit succeeded();
        else
            emit empty();
        break;
    case eBlockMore:
        // A block that added nothing while more is said to be due costs an
        // attempt: a lying length cannot keep the read going for ever.
        if (received == 0 && m_Attempts-- < 1)
            emit fatal();
        else
            emit nextBlock();
        break;
    case eBlockWrongData: refuseBlock(buffer); break;
    case eBlockFailed:
        emit fatal();
        break;
    }
}

void CHostServerGetLog::handleRedirect(bool error)
{
    Q_UNUSED(error);
    // The target is logged without user information, which could contain a password.
    LOG_WARNING << "Redirect to a log page. Please Whitelist */protolog/* in your Firewall. abort. target = "
                << m_HttpImpl->getRedirectionTarget().toUrl().toString(QUrl::RemoveUserInfo);
    --m_Attempts;
    emit fatal();
}

// ---- CHostServerMove

void CHostServerMove::start()
{
    // For a numbered page "7.log" the body is "RENAME", a line break and "7.log".
    const QString page = m_Request->m_Paths.value(1).last();
    m_HttpImpl->hostServerPost(QByteArrayLiteral("RENAME\r\n") + page.toUtf8());
}

// ---- CHostServerGetBlob

void CHostServerGetBlob::start()
{
    QIODevice* dev = m_Request->m_Device;
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    // The device's size is the resume point: with 700 bytes present the request starts at 700.
    // Whatever the device holds must therefore be the beginning of this very blob.
    const qint64 from = dev->size();
    m_Request->m_Range = CHTTPImpl::CDownloadRange {from, settings()->getInt(ESetting::BlockSize)};
    m_Request->m_DoneOffset = from;
    m_Request->m_TotalOffset = 0;
    m_HttpImpl->hostServerGet(m_Request->m_Range);
}

void CHostServerGetBlob::handleFinished(bool error)
{
    QIODevice* dev = m_Request->m_Device;
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    const int status = m_HttpImpl->getHttpStatusCode();
    const qint64 received = isSuccess(status) ? m_ReplyBody.size() : 0;
    if (isSuccess(status) && !appendTo(dev, m_ReplyBody)) {
        --m_Attempts;
        emit fatal();
        return;
    }
    // A blob is read from 0, so the device's size is already the absolute position, with no offset
    // to add as for log pages.
    switch (processGetKX2Result(error, dev->size(), received)) {
    case eBlockComplete: emit succeeded(); break;
    case eBlockMore:
        // As for log blocks: nothing added while more is due costs an attempt.
        if (received == 0 && m_Attempts-- < 1)
            emit fatal();
        else
            emit retry();
        break;
    case eBlockWrongData:
        // Wrong bytes left in the device would count as a valid beginning at the next start().
        if (emptyDevice(dev))
            useAttempt(&CProtocolTransferStep::error);
        else {
            --m_Attempts;
            emit fatal();
        }
        break;
    case eBlockFailed: emit fatal(); break;
    }
}

void CHostServerGetBlob::handleRedirect(bool error)
{
    Q_UNUSED(error);
    // Only the range is reset; the bytes already appended stay in the device.
    m_Request->m_Range = CHTTPImpl::CDownloadRange();
    emit redirect();
}

// ---- Stages

CHostServerStage::CHostServerStage(QState* parent)
    : CProtocolTransferStage(parent)
{
}

// Entering the returned state emits the given signal of the stage, which is how an inner result
// reaches the outer machine. The stage owns the state as its parent.
QFinalState* CHostServerStage::finalFor(void (CHostServerStage::*signal)())
{
    auto* state = new QFinalState(this);
    const bool ok = connect(state, &QState::entered, this, signal);
    KX_ASSERT(ok);
    return state;
}

// Sends no request. It only sets the mark on which the next CHostServerGetLog::start() moves to
// the following page.
void CHostServerChangeLogPageStage::onEntry(QEvent* event)
{
    CProtocolTransferStage::onEntry(event);
    m_Request->m_PageChanged = true;
    emit succeeded();
}

// Closes "last.log" by a rename if onCheck() asks for it, otherwise finishes at once.
CHostServerCheckMoveStage::CHostServerCheckMoveStage(
    std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
    : CHostServerStage(parent)
    , m_Request(request)
{
    auto* check = new QState(this);
    auto* moveStep = new CHostServerMove(std::move(httpImpl), request, this);
    QFinalState* done = finalFor(&CHostServerStage::succeeded);
    QFinalState* failed = finalFor(&CHostServerStage::fatal);
    const bool ok = connect(check, &QState::entered, this, &CHostServerCheckMoveStage::onCheck);
    KX_ASSERT(ok);
    // The signal comes from the stage and not from the check state, so linkOn, which takes the
    // source state as sender, does not fit here.
    check->addTransition(this, &CHostServerStage::move, moveStep);
    linkOn(moveStep, &CProtocolTransferStep::succeeded, done);
    // A rename that ends in error does not spoil the log data already read, so it counts as done;
    // only fatal fails the stage.
    linkOn(moveStep, &CProtocolTransferStep::error, done);
    linkOn(moveStep, &CProtocolTransferStep::fatal, failed);
    setInitialState(check);
}

void CHostServerCheckMoveStage::onCheck()
{
    // Only a reader past a full page's size closes "last.log", and not one
    // whose position lies beyond what "last.log" holds.
    if (m_Request->m_Range.m_SeekPos > CKX2Protocol::CKX2LogPos::kPageBytes && m_Request->m_PageEndBeforePosition < 0)
        emit move();
    else
        emit succeeded();
}

// Asks for the numbered page first and for "last.log" only if that is missing. The three reading
// steps share one CHTTPImpl and one buffer. The numbered page has two steps because a 404 leads on
// to "last.log" the first time, but to the move check the second time.
CHostServerPollLogStage::CHostServerPollLogStage(
    std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, QState* parent)
    : CHostServerStage(parent)
{
    auto* numbered = new CHostServerGetLog(httpImpl, request, 1, this);
    auto* last = new CHostServerGetLog(httpImpl, request, 0, this);
    auto* numberedAgain = new CHostServerGetLog(httpImpl, request, 1, this);
    auto* changePage = new CHostServerChangeLogPageStage(request, this);
    auto* checkAfterLast = new CHostServerCheckMoveStage(httpImpl, request, this);
    auto* checkAfterNumbered = new CHostServerCheckMoveStage(httpImpl, request, this);
    QFinalState* done = finalFor(&CHostServerStage::succeeded);
    QFinalState* failed = finalFor(&CHostServerStage::fatal);
    QFinalState* changed = finalFor(&CHostServerStage::pageChanged);

    linkOn(numbered, &CProtocolTransferStep::succeeded, done);
    linkOn(numbered, &CHostServerGetLog::nextBlock, numbered);
    // The numbered page exists but has nothing behind the position, so reading goes on with the
    // next page.
    linkOn(numbered, &CHostServerGetLog::empty, changePage);
    linkOn(numbered, &CHostServerGetLog::notFound, last);
    linkOn(numbered, &CProtocolTransferStep::error, failed);
    linkOn(numbered, &CProtocolTransferStep::fatal, failed);

    // "last.log" may have been renamed between the two requests, so its data could belong to
    // another page. The numbered page is asked again: if it exists now, its content replaces the
    // buffer; a 404 confirms what was read.
    linkOn(last, &CProtocolTransferStep::succeeded, numberedAgain);
    linkOn(last, &CHostServerGetLog::nextBlock, last);
    linkOn(last, &CHostServerGetLog::empty, checkAfterLast);
    linkOn(last, &CHostServerGetLog::notFound, failed);
    linkOn(last, &CProtocolTransferStep::error, failed);
    linkOn(last, &CProtocolTransferStep::fatal, failed);

    linkOn(numberedAgain, &CProtocolTransferStep::succeeded, done);
    linkOn(numberedAgain, &CHostServerGetLog::nextBlock, numberedAgain);
    // The first success has emptied the buffer by then, so there is no data left to hand on.
    linkOn(numberedAgain, &CHostServerGetLog::empty, failed);
    linkOn(numberedAgain, &CHostServerGetLog::notFound, checkAfterNumbered);
    linkOn(numberedAgain, &CProtocolTransferStep::error, failed);
    linkOn(numberedAgain, &CProtocolTransferStep::fatal, failed);

    linkOn(changePage, &CHostServerChangeLogPageStage::succeeded, changed);
    linkOn(changePage, &CHostServerChangeLogPageStage::error, changed);
    linkOn(changePage, &CHostServerChangeLogPageStage::fatal, failed);

    // Nothing was read on this path, so the stage ends with fatal whether or not a rename took
    // place.
    linkOn(checkAfterLast, &CHostServerStage::succeeded, failed);
    linkOn(checkAfterLast, &CHostServerStage::fatal, failed);

    // Here the buffer holds data from "last.log", or the page end before the position is recorded
    // in the request, so the stage succeeds.
    linkOn(checkAfterNumbered, &CHostServerStage::succeeded, done);
    linkOn(checkAfterNumbered, &CHostServerStage::error, done);
    linkOn(checkAfterNumbered, &CHostServerStage::fatal, failed);

    setInitialState(numbered);
}
