/*
 * Carries out the single WebDAV requests of a job as states of a state machine and joins them into
 * small stages. A step's start() sends a request through m_HttpImpl, handleFinished() turns the
 * answer into a signal, and the transitions set up in the stage constructors pick the next state
 * by that signal. error() stands for a failure that may be worth another try, fatal() for one that
 * is not. Steps pass results on through the request's numbered paths and the shared job, so a step
 * that fills them must run before the one that reads them.
 */
#include "transfer/CWebDavSteps.h"

#include <QDataStream>
#include <QNetworkReply>
#include <algorithm>

#include "CGlobal.h"
#include "transfer/CDAVLayout.h"
#include "transfer/CDAVListing.h"

CWebDavStep::CWebDavStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
    int pathNumber, QState* parent)
    : CProtocolTransferStep(std::move(httpImpl), request, pathNumber, parent)
    , m_Job(job)
{
}

CTransferUrl CWebDavStep::urlOf(const CTransferPath& path) const
{
    return CDAVLayout::withPath(m_Request->m_Url, path);
}

CTransferUrl CWebDavStep::getUrl() const
{
    if (!m_Request->m_Paths.contains(m_PathNumber))
        return m_Request->m_Url;
    return urlOf(path());
}

bool CWebDavStep::isTimeout() const
{
    return m_HttpImpl->getNetworkError() == int(QNetworkReply::TimeoutError);
}

bool CWebDavStep::takeAttempt()
{
    // The count drops after the comparison: with 1 left this call passes and leaves 0, and the
    // next emits fatal(). A caller that gets false has its outcome reported already and must emit
    // nothing more.
    if (m_Attempts-- < 1) {
        emit fatal();
        return false;
    }
    return true;
}

void CWebDavStep::failRetryable()
{
    // A timeout may come without a client error status, so it is asked for separately; other
    // failures, such as a 503, are fatal.
    if (isClientError(m_HttpImpl->getHttpStatusCode()) || isTimeout())
        failWith(&CProtocolTransferStep::error);
    else
        failWith(&CProtocolTransferStep::fatal);
}

// ---- PUT

void CWebDavPut::start()
{
    QIODevice* device = m_Request->m_Device;
    if (device) {
        // Rewound each time, because an earlier attempt or a check of the header may have left the
        // device further on.
        if (!device->isOpen() || !device->seek(0)) {
            LOG_CRITICAL << "source not readable" << device->errorString();
            failWith(&CProtocolTransferStep::fatal);
            return;
        }
        m_HttpImpl->put(device, true);
        return;
    }
    if (m_Request->m_Body.isEmpty()) {
        LOG_CRITICAL << "nothing to upload";
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    m_HttpImpl->put(m_Request->m_Body, true);
}

// ---- MOVE

void CWebDavMove::start()
{
    m_HttpImpl->move(urlOf(m_Request->m_Paths.value(1)), false);
}

void CWebDavMove::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    // Unlike in failRetryable(), a 500 counts as worth another try here, and a timeout is given no
    // case of its own.
    if (!error && isSuccess(status))
        emit succeeded();
    else if (isClientError(status) || status == 500)
        failWith(&CProtocolTransferStep::error);
    else
        failWith(&CProtocolTransferStep::fatal);
}

// ---- PROPFIND of the resource

void CWebDavExists::start()
{
    // Cleared before the request, so a failure or an answer without a length cannot leave the
    // figures of an earlier resource in the job.
    m_Job->m_RemoteLength = 0;
    m_Job->m_RemoteLengthKnown = false;
    m_HttpImpl->propfind(ePropfindAll, 0);
}

void CWebDavExists::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (!error && isSuccess(status)) {
        if (!path().endsWithSlash()) {
            qint64 length = 0;
            // The length is a by-product: if it cannot be read, the resource still counts as
            // existing and m_RemoteLengthKnown stays false.
            if (CDAVListing::parseContentLength(m_HttpImpl->readAll(), &length)) {
                m_Job->m_RemoteLength = length;
                m_Job->m_RemoteLengthKnown = true;
                LOG_DEBUG << m_HttpImpl.get() << length;
            }
        }
        emit succeeded();
    } else if (status == 404) {
        // Tested ahead of failRetryable(), where a 404 would pass for an ordinary client error;
        // the stages take it as an answer.
        emit notFound();
    } else {
        failRetryable();
    }
}

// ---- PROPFIND of the parent collection

CTransferUrl CWebDavParentFolderExists::getUrl() const
{
    return urlOf(CDAVLayout::collectionUp(path(), 1));
}

void CWebDavParentFolderExists::start()
{
    m_HttpImpl->propfind(ePropfindAll, 0);
}

// ---- MKCOL

CWebDavMkCol::CWebDavMkCol(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job,
    int pathNumber, int levels, QState* parent)
    : CWebDavStep(std::move(httpImpl), request, job, pathNumber, parent)
    , m_Levels(levels)
{
}

CTransferUrl CWebDavMkCol::getUrl() const
{
    // For log/5L/0M, 1 level gives the page log/5L/ and 2 levels give log/.
    return urlOf(CDAVLayout::collectionUp(path(), m_Levels));
}

void CWebDavMkCol::start()
{
    m_HttpImpl->mkcol();
}

// ---- DELETE

void CWebDavDelete::start()
{
    m_HttpImpl->del();
}

void CWebDavDelete::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (!error && isSuccess(status)) {
        emit succeeded();
    } else if (status == 404) {
        // Spends an attempt, so a job that keeps coming back to a missing resource ends in
        // fatal().
        if (takeAttempt())
            emit notFound();
    } else {
        failRetryable();
    }
}

// ---- Verification of the first bytes

namespace {

qint64 davSourceSize(const CProtocolRequest& request)
{
    // The device wins over the body, as in CWebDavPut::start(), so sizes are compared with what
    // was sent.
    return request.m_Device ? request.m_Device->size() : request.m_Body.size();
}

} // namespace

void CWebDavCheckHeader::start()
{
    const qint64 size = davSourceSize(*m_Request);
    if (size <= 0) {
        KX_ASSERT(size > 0);
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    m_HttpImpl->get(CHTTPImpl::CDownloadRange {0, std::min(kCompared, size)});
}

void CWebDavCheckHeader::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        failRetryable();
        return;
    }
    const qint64 size = davSourceSize(*m_Request);
    const qint64 n = std::min(kCompared, size);
    QByteArray local;
    if (QIODevice* device = m_Request->m_Device) {
        if (device->isOpen() && device->seek(0))
            local = device->read(n);
    } else {
        local = m_Request->m_Body.left(int(n));
    }
    if (local.size() != n) {
        KX_ASSERT(local.length());
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    // Cut to n bytes, since a server may ignore the range and send the whole resource.
    const QByteArray remote = m_HttpImpl->readAll().left(int(n));
    bool known = false;
    const qint64 total = m_HttpImpl->getTotalLength(&known);
    if (!known)
        LOG_CRITICAL << "unable to get complete remote size";
    // Matching bytes are not enough when the total is known: 100 bytes sent and a total of 120
    // reported is a difference. With the total unknown the bytes alone decide.
    if (remote == local && (!known || total == size)) {
        emit succeeded();
        return;
    }
    LOG_CRITICAL << m_HttpImpl.get() << "Check Header Failed.\nexpected:" << local.toHex() << "\ngot:"
                 << remote.toHex() << "\nlength: exp:" << size << "got" << (known ? total : 0);
    // A server that does not replace a moved-onto file atomically can leave
    // another device's message under the name, even of the same length: the
    // length must not vouch for it.
    if (takeAttempt())
        emit differs();
}

// ---- One message of a log download

CWebDavDownloadOneMessage::CWebDavDownloadOneMessage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, int pathNumber, int index, QState* parent, EReading reading)
    : CWebDavStep(std::move(httpImpl), request, job, pathNumber, parent)
    , m_Index(index)
    , m_Reading(reading)
{
}

// Applies to the second reading alone. After a first reading of 3 messages, index 3 is skipped;
// index 1 is skipped if marked as not wanted, and read if it has no entry, as the default is true.
bool CWebDavDownloadOneMessage::isBeyondFirstReading() const
{
    return m_Reading == eAgain
        && (m_Index >= m_Job->m_MessagesRead || !m_Job->m_ReadAgainWanted.value(m_Index, true));
}

void CWebDavDownloadOneMessage::sendGet()
{
    m_HttpImpl->get();
}

CTransferUrl CWebDavDownloadOneMessage::getUrl() const
{
    CTransferPath messagePath = path();
    const QString name = messagePath.last();
    if (!name.endsWith(QLatin1Char('M'))) {
        KX_ASSERT(name.endsWith(QLatin1Char('M')));
        return CTransferUrl();
    }
    bool ok = false;
    // The index is added to the number in the name: 12M with index 3 gives 15M in the same page. A
    // name that does not fit yields an empty URL, which start() and prefetch() check for.
    const quint64 offset = name.left(name.size() - 1).toULongLong(&ok);
    if (!ok) {
        KX_ASSERT(ok);
        return CTransferUrl();
    }
    messagePath.lastSegment() = QStringLiteral("%1M").arg(offset + quint64(m_Index));
    return urlOf(messagePath);
}

// Sends the step's GET before the machine reaches the step. m_Prefetch carries the state:
// eInFlight until the answer comes, then eArrived until onEntry() judges it. The caller's timeout
// applies, and credentials and URL are set here because this path does not go through
// CProtocolTransferStep::onEntry().
void CWebDavDownloadOneMessage::prefetch(int timeoutMs)
{
    cancelPrefetch();
    const CTransferUrl url = getUrl();
    QIODevice* device = m_Request->m_Device;
    if (url.isEmpty() || !device || !device->isOpen() || isBeyondFirstReading())
        return; // the step finds nothing waiting and does as it would
    m_HttpImpl->setCredentials(m_Request->m_Url.getUserName(), m_Request->m_Url.getPassword());
    m_HttpImpl->setTimeoutInterval(timeoutMs);
    m_HttpImpl->setRequestUrl(url);
    const bool connected =
        bool(connect(m_HttpImpl.get(), &CHTTPImpl::requestFinished, this, &CWebDavDownloadOneMessage::onPrefetched));
    KX_ASSERT(connected);
    // Set before sending, because onPrefetched() drops an answer that arrives in another state.
    m_Prefetch = eInFlight;
    sendGet();
}

void CWebDavDownloadOneMessage::cancelPrefetch()
{
    if (m_Prefetch == eInFlight && !active()) {
        // The abort reports the end of the request here, which is dropped.
        m_Prefetch = eCancelling;
        m_HttpImpl->abort();
    }
    if (!active())
        disconnect(m_HttpImpl.get(), nullptr, this, nullptr);
    m_Prefetch = eNone;
}

void CWebDavDownloadOneMessage::onPrefetched(bool error)
{
    if (m_Prefetch != eInFlight)
        return;
    disconnect(m_HttpImpl.get(), &CHTTPImpl::requestFinished, this, &CWebDavDownloadOneMessage::onPrefetched);
    m_Prefetch = eArrived;
    m_PrefetchError = error;
    if (!active())
        return; // judged when the machine gets here
    // The machine is already waiting in this step, so the answer is judged at once instead of
    // being kept for onEntry().
    m_Prefetch = eNone;
    connect(m_HttpImpl.get(), &CHTTPImpl::requestFinished, this, &CWebDavDownloadOneMessage::onNetworkRequestFinished);
    onNetworkRequestFinished(error);
}

void CWebDavDownloadOneMessage::onEntry(QEvent* event)
{
    if (m_Prefetch == eNone || m_Prefetch == eCancelling) {
        CProtocolTransferStep::onEntry(event);
        return;
    }
    // Goes past CProtocolTransferStep::onEntry(), which would send the GET a second time.
    QState::onEntry(event);
    if (m_Prefetch == eInFlight)
        return; // onPrefetched judges the answer
    m_Prefetch = eNone;
    // A redirection or a retry goes out again on the same engine.
    connect(m_HttpImpl.get(), &CHTTPImpl::requestFinished, this, &CWebDavDownloadOneMessage::onNetworkRequestFinished);
    onNetworkRequestFinished(m_PrefetchError);
}

void CWebDavDownloadOneMessage::start()
{
    // Passing without a request appends nothing to the device and adds nothing to
    // m_ReadAgainIndices, so the two stay in step.
    if (isBeyondFirstReading()) {
        emit succeeded();
        return;
    }
    QIODevice* device = m_Request->m_Device;
    if (!device || !device->isOpen() || getUrl().isEmpty()) {
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    sendGet();
}

void CWebDavDownloadOneMessage::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        failRetryable();
        return;
    }
    QIODevice* device = m_Request->m_Device;
    if (!device || !device->isOpen() || !device->seek(device->size())) {
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    // QDataStream writes a 4-byte length before the bytes, so a body of 5 bytes adds 9 to the
    // device and the messages can be told apart when read back.
    QDataStream stream(device);
    const QByteArray body = m_HttpImpl->readAll();
    stream << body;
    if (stream.status() != QDataStream::Ok) {
        LOG_CRITICAL << "write failed" << stream.status() << device->errorString();
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    // Counted and noted after the write, so a message whose write failed is not counted.
    if (m_Reading == eFirst) {
        ++m_Job->m_MessagesRead;
        // The four lists are indexed together and just the first is checked, so they must have the
        // same length. A message beyond them is counted but not noted.
        if (m_Index < m_Job->m_ReadNames.size()) {
            m_Job->m_ReadNames[m_Index] = getUrl().getPath().last();
            m_Job->m_ReadTags[m_Index] = m_HttpImpl->getRawHeader("ETag").trimmed();
            m_Job->m_ReadLengths[m_Index] = body.size();
            m_Job->m_ReadModified[m_Index]
                = CDAVListing::parseHttpDate(m_HttpImpl->getRawHeader("Last-Modified"));
        }
    } else {
        ++m_Job->m_MessagesReadAgain;
        // The order of the indices is the order of the bodies appended, which is what ties each
        // body to its message.
        m_Job->m_ReadAgainIndices << m_Index;
    }
    emit succeeded();
}

void CWebDavProbeMessage::sendGet()
{
    m_HttpImpl->get(CHTTPImpl::CDownloadRange {0, 1});
}

void CWebDavProbeMessage::handleFinished(bool error)
{
    // No failure is fatal here. The signal is emitted through this->, because the parameter hides
    // the name error.
    if (!error && isSuccess(m_HttpImpl->getHttpStatusCode()))
        emit succeeded();
    else
        emit this->error();
}

// ---- End-of-log search

CTransferUrl CWebDavUpdateLogPos::getUrl() const
{
    return urlOf(CDAVLayout::collectionUp(path(), 1));
}

void CWebDavUpdateLogPos::start()
{
    m_HttpImpl->propfind(ePropfindDisplayName, 1);
}

void CWebDavUpdateLogPos::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        // A missing page leaves index 1 as it is: CWebDavEndOfLogStage creates the page for that
        // very path.
        if (status == 404) {
            if (takeAttempt())
                emit missing();
            return;
        }
        failRetryable();
        return;
    }
    const qint64 pageSize = m_Job->m_LogPageSize;
    uint page = 0;
    uint offset = 0;
    const CTransferPath target = path();
    if (pageSize <= 0 || !CDAVListing::getPageAndMessage(target, &page, &offset)) {
        LOG_CRITICAL << "no log page size or no message path" << pageSize << target.toString();
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    const QByteArray answer = m_HttpImpl->readAll();
    QList<CTransferPath> names;
    // An unreadable listing is treated as one without names, so the step goes on to choose a
    // position instead of failing.
    if (!CDAVListing::parseListDirContent(answer, &names)) {
        LOG_CRITICAL << m_HttpImpl.get() << "unable to get log Page content"
                     << answer.left(std::max(0, std::min(answer.size() - 1, 250)));
        names.clear();
    }
    QList<uint> indices = CDAVListing::getLogIndices(names);
    std::sort(indices.begin(), indices.end());
    const quint64 free = CDAVListing::firstFreeIndex(indices, offset);
    const CTransferPath log = CDAVLayout::collectionUp(target, 2);
    // With 100 messages to a page, a free index of 37 in page 5 gives 5L/37M; 100 means the page
    // is full, and the search goes on at 6L/0M.
    if (free < quint64(pageSize)) {
        m_Request->m_Paths[1] = log + CTransferPath(QStringLiteral("%1L/%2M").arg(page).arg(free));
        emit succeeded();
        return;
    }
    // The count runs on while the stage re-enters this step and is reset by resetAttempts(), so it
    // bounds the whole walk along full pages.
    if (++m_FullPages > kMaxFullPages) {
        LOG_WARNING << "end of the log not found after" << kMaxFullPages << "full pages" << target.toString();
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    // Widened before adding, so the highest uint page does not wrap round to 0.
    m_Request->m_Paths[1] = log + CTransferPath(QStringLiteral("%1L/0M").arg(quint64(page) + 1));
    emit logPageIncremented();
}

void CWebDavUpdateLogPos::resetAttempts()
{
    CWebDavStep::resetAttempts();
    m_FullPages = 0;
}

// ---- Stages

CWebDavStage::CWebDavStage(QState* parent)
    : CProtocolTransferStage(parent)
    , m_Succeeded(new QFinalState(this))
    , m_Error(new QFinalState(this))
    , m_Fatal(new QFinalState(this))
{
    // A derived stage ends by entering one of these final states, and the relay turns that into a
    // signal for the machine outside.
    connect(m_Succeeded, &QState::entered, this, &CWebDavStage::succeeded);
    connect(m_Error, &QState::entered, this, &CWebDavStage::error);
    connect(m_Fatal, &QState::entered, this, &CWebDavStage::fatal);
}

CWebDavSleepStage::CWebDavSleepStage(CWebDavJob* job, QState* parent)
    : CWebDavStage(parent)
    , m_Job(job)
{
    m_Timer.setSingleShot(true);
    auto* waiting = new QState(this);
    waiting->addTransition(&m_Timer, &QTimer::timeout, m_Succeeded);
    setInitialState(waiting);
}

void CWebDavSleepStage::resetAttempts()
{
    CWebDavStage::resetAttempts();
    m_Count = 0;
}

void CWebDavSleepStage::onEntry(QEvent* event)
{
    CWebDavStage::onEntry(event);
    // The pause grows with the square of the entries so far: 0, 1, 4 and 9 times kBaseDelayMs for
    // the first four. The hook may replace it, and a negative result becomes 0.
    int pause = kBaseDelayMs * m_Count * m_Count;
    ++m_Count;
    if (m_Job->m_PauseHook)
        pause = std::max(0, m_Job->m_PauseHook(pause));
    m_Timer.start(pause);
}

void CWebDavSleepStage::onExit(QEvent* event)
{
    m_Timer.stop();
    CWebDavStage::onExit(event);
}

CWebDavDeleteStage::CWebDavDeleteStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, int pathNumber, QState* parent)
    : CWebDavStage(parent)
{
    auto* del = new CWebDavDelete(httpImpl, request, job, pathNumber, this);
    auto* sleep = new CWebDavSleepStage(job, this);
    auto* exists = new CWebDavExists(httpImpl, request, job, pathNumber, this);
    setInitialState(del);
    del->addTransition(del, &CProtocolTransferStep::succeeded, sleep);
    del->addTransition(del, &CProtocolTransferStep::error, m_Error);
    del->addTransition(del, &CProtocolTransferStep::fatal, m_Fatal);
    del->addTransition(del, &CWebDavDelete::notFound, m_Succeeded);
    sleep->addTransition(sleep, &CWebDavStage::succeeded, exists);
    sleep->addTransition(sleep, &CWebDavStage::error, m_Error);
    sleep->addTransition(sleep, &CWebDavStage::fatal, m_Fatal);
    // Success of the look-up means the resource is still there, so it goes to the poll counter and
    // not to m_Succeeded.
    connect(exists, &CProtocolTransferStep::succeeded, this, &CWebDavDeleteStage::onStillThere);
    exists->addTransition(this, &CWebDavDeleteStage::pollAgain, sleep);
    exists->addTransition(this, &CWebDavDeleteStage::gaveUp, m_Error);
    exists->addTransition(exists, &CProtocolTransferStep::error, m_Error);
    exists->addTransition(exists, &CProtocolTransferStep::fatal, m_Fatal);
    exists->addTransition(exists, &CWebDavExists::notFound, m_Succeeded);
}

void CWebDavDeleteStage::onEntry(QEvent* event)
{
    CWebDavStage::onEntry(event);
    // Each run has its full number of polls, while the sleep stage keeps its own count and may go
    // on with longer pauses.
    m_Polls = 0;
}

void CWebDavDeleteStage::onStillThere()
{
    // A server that keeps reporting the deleted resource must not hold the
    // job for ever.
    if (++m_Polls >= kMaxPolls) {
        LOG_WARNING << "resource still there after" << m_Polls << "polls";
        emit gaveUp();
    } else {
        emit pollAgain();
    }
}

CWebDavCheckFolderStage::CWebDavCheckFolderStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, int pathNumber, QState* parent)
    : CWebDavStage(parent)
{
    auto* created = new QFinalState(this);
    connect(created, &QState::entered, this, &CWebDavCheckFolderStage::created);
    auto* parentExists = new CWebDavParentFolderExists(httpImpl, request, job, pathNumber, this);
    auto* mkcol1 = new CWebDavMkCol(httpImpl, request, job, pathNumber, 1, this);
    auto* mkcol2 = new CWebDavMkCol(httpImpl, request, job, pathNumber, 2, this);
    setInitialState(parentExists);
    parentExists->addTransition(parentExists, &CProtocolTransferStep::succeeded, m_Succeeded);
    // Without the log, MKCOL log/5L/ is refused, mkcol2 creates log/, and mkcol1 runs again and
    // ends in created(). If MKCOL log/ is refused too, the stage ends in error: it builds two
    // levels and no more.
    parentExists->addTransition(parentExists, &CProtocolTransferStep::error, mkcol1);
    parentExists->addTransition(parentExists, &CProtocolTransferStep::fatal, m_Fatal);
    mkcol1->addTransition(mkcol1, &CProtocolTransferStep::succeeded, created);
    mkcol1->addTransition(mkcol1, &CProtocolTransferStep::error, mkcol2);
    mkcol1->addTransition(mkcol1, &CProtocolTransferStep::fatal, m_Fatal);
    mkcol2->addTransition(mkcol2, &CProtocolTransferStep::succeeded, mkcol1);
    mkcol2->addTransition(mkcol2, &CProtocolTransferStep::error, m_Error);
    mkcol2->addTransition(mkcol2, &CProtocolTransferStep::fatal, m_Fatal);
}

CWebDavEndOfLogStage::CWebDavEndOfLogStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, QState* parent)
    : CWebDavStage(parent)
{
    auto* update = new CWebDavUpdateLogPos(httpImpl, request, job, 1, this);
    auto* folder = new CWebDavCheckFolderStage(httpImpl, request, job, 1, this);
    setInitialState(update);
    update->addTransition(update, &CProtocolTransferStep::succeeded, m_Succeeded);
    update->addTransition(update, &CProtocolTransferStep::error, m_Error);
    update->addTransition(update, &CProtocolTransferStep::fatal, m_Fatal);
    update->addTransition(update, &CWebDavUpdateLogPos::missing, folder);
    // Index 1 names the next page by now, so entering the step again lists that one.
    update->addTransition(update, &CWebDavUpdateLogPos::logPageIncremented, update);
    folder->addTransition(folder, &CWebDavStage::succeeded, m_Succeeded);
    folder->addTransition(folder, &CWebDavStage::error, m_Error);
    folder->addTransition(folder, &CWebDavStage::fatal, m_Fatal);
    folder->addTransition(folder, &CWebDavCheckFolderStage::created, m_Succeeded);
}

CWebDavCheckUploadStage::CWebDavCheckUploadStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, QState* parent)
    : CWebDavStage(parent)
    , m_Request(request)
    , m_Job(job)
{
    auto* header = new CWebDavCheckHeader(httpImpl, request, job, 1, this);
    auto* exists = new CWebDavExists(httpImpl, request, job, 1, this);
    auto* length = new QState(this);
    setInitialState(header);
    header->addTransition(header, &CProtocolTransferStep::succeeded, m_Succeeded);
    // When the ranged GET fails with an error that allows another try, the length from a PROPFIND
    // decides instead.
    header->addTransition(header, &CProtocolTransferStep::error, exists);
    header->addTransition(header, &CWebDavCheckHeader::differs, m_Error);
    header->addTransition(header, &CProtocolTransferStep::fatal, m_Fatal);
    exists->addTransition(exists, &CProtocolTransferStep::succeeded, length);
    exists->addTransition(exists, &CProtocolTransferStep::error, exists);
    exists->addTransition(exists, &CProtocolTransferStep::fatal, m_Fatal);
    exists->addTransition(exists, &CWebDavExists::notFound, m_Error);
    connect(length, &QState::entered, this, &CWebDavCheckUploadStage::onPropfindFinished);
    length->addTransition(this, &CWebDavCheckUploadStage::lengthMatches, m_Succeeded);
    length->addTransition(this, &CWebDavCheckUploadStage::lengthDiffers, m_Error);
}

void CWebDavCheckUploadStage::onPropfindFinished()
{
    const qint64 size = davSourceSize(*m_Request);
    // Length 0 is refused even when known, so an empty resource cannot match an empty source.
    if (m_Job->m_RemoteLengthKnown && m_Job->m_RemoteLength > 0 && m_Job->m_RemoteLength == size)
        emit lengthMatches();
    else
        emit lengthDiffers();
}
