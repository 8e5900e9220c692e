/*
 * Drives HTTP jobs through a state machine whose steps share one engine and one CProtocolRequest.
 * A public call fills the request in setupRequest and starts the machine at the step it needs; the
 * step's signals then lead to a repeat or to one of two final states, which report through
 * requestFinished. Starting only schedules the work, so a call may still add its range, form or
 * body after setupRequest returns. The request is reset for each job, so results must be fetched
 * before the next one starts.
 */
#include "transfer/CHttpProtocol.h"

#include "CGlobal.h"
#include "transfer/CHttpProtocolSteps.h"

CHttpProtocol::CHttpProtocol(QObject* parent)
    : QObject(parent)
    , m_HttpImpl(std::make_shared<CHTTPImpl>())
    , m_Request(std::make_unique<CProtocolRequest>())
{
    bool ok = connect(m_HttpImpl.get(), &CHTTPImpl::uploadProgress, this, &CHttpProtocol::onUploadProgress);
    KX_ASSERT(ok);
    ok = connect(m_HttpImpl.get(), &CHTTPImpl::downloadProgress, this, &CHttpProtocol::onDownloadProgress);
    KX_ASSERT(ok);
    m_SuccessState = new QFinalState(&m_StateMachine);
    m_FailureState = new QFinalState(&m_StateMachine);
    // A final state is entered while the machine is still running. Queuing lets it stop first, as
    // the asserts in success() and fail() require.
    ok = connect(m_SuccessState, &QState::entered, this, &CHttpProtocol::success, Qt::QueuedConnection);
    KX_ASSERT(ok);
    ok = connect(m_FailureState, &QState::entered, this, &CHttpProtocol::fail, Qt::QueuedConnection);
    KX_ASSERT(ok);

    auto* get = new CHttpGet(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    addStep(eStepGet, get);
    // The transition to itself leaves and re-enters the step, which starts another attempt; the
    // job ends only when the step signals succeeded or fatal.
    get->addTransition(get, &CProtocolTransferStep::error, get);

    auto* blob = new CHttpGetBlob(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    addStep(eStepGetBlob, blob);
    // Unlike the other steps, an error ends the blob download at once, and only the step's own
    // retry signal repeats it.
    blob->addTransition(blob, &CProtocolTransferStep::error, m_FailureState);
    blob->addTransition(blob, &CHttpGetBlob::retry, blob);

    auto* multipart = new CHttpPostMultipart(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    addStep(eStepPostMultipart, multipart);
    multipart->addTransition(multipart, &CProtocolTransferStep::error, multipart);

    auto* post = new CHttpPost(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    addStep(eStepPost, post);
    post->addTransition(post, &CProtocolTransferStep::error, post);
}

void CHttpProtocol::addStep(int number, CProtocolTransferStep* step)
{
    m_Steps.insert(number, step);
    // addTransition returns null when it cannot add the transition, which makes ok false.
    const bool ok = step->addTransition(step, &CProtocolTransferStep::succeeded, m_SuccessState) &&
        step->addTransition(step, &CProtocolTransferStep::fatal, m_FailureState);
    KX_ASSERT(ok);
}

CHttpProtocol::~CHttpProtocol()
{
    if (m_Running) {
        // The user info is removed so that no credentials from the URL reach the log.
        LOG_CRITICAL << m_HttpImpl.get() << "killing current network request to"
                     << m_Request->m_Url.getUrl().toString(QUrl::RemoveUserInfo);
        // The steps must not hear the end of the aborted request.
        disconnect(m_HttpImpl.get(), nullptr, nullptr, nullptr);
        m_HttpImpl->abort();
    }
    m_StateMachine.stop();
}

QList<ATransfer> CHttpProtocol::getResults(int job) const
{
    // The job number is put on a copy; the stored results stay unmarked.
    QList<ATransfer> results = m_Request->m_Results;
    for (ATransfer& result : results)
        result.job = job;
    return results;
}

void CHttpProtocol::setProxyConfiguration(int proxyMode, const QNetworkProxy& proxy, const QString& pacFilePath)
{
    m_HttpImpl->setProxyConfiguration(proxyMode, proxy, pacFilePath);
}

bool CHttpProtocol::setupRequest(
    const CTransferUrl& url, const CTransferPath& path, QIODevice* device, int step, int timeoutMs)
{
    // An unknown number yields a null step, which startStateMachine refuses.
    return setupRequest(url, path, device, m_Steps.value(step), timeoutMs);
}

bool CHttpProtocol::setupRequest(
    const CTransferUrl& url, const CTransferPath& path, QIODevice* device, QAbstractState* entry, int timeoutMs)
{
    KX_ASSERT(!device || device->isOpen());
    // Checked before the request is overwritten, as the steps of a running job still use it. The
    // reset below assigns into the same object because the steps hold its address.
    if (m_StateMachine.isRunning()) {
        KX_ASSERT(!m_StateMachine.isRunning());
        return false;
    }
    *m_Request = CProtocolRequest();
    m_Request->m_Url = url;
    m_Request->m_Paths.insert(0, path);
    m_Request->m_Device = device;
    KX_ASSERT(!url.isEmpty());
    m_HttpImpl->setRequestUrl(url);
    m_HttpImpl->setCredentials(url.getUserName(), url.getPassword());
    // A timeout of 0 selects the engine's default; 30000 is passed on as it is.
    m_HttpImpl->setTimeoutInterval(timeoutMs != 0 ? timeoutMs : CHTTPImpl::getTimeout(0));
    const bool ok = startStateMachine(entry);
    KX_ASSERT(ok);
    return ok;
}

bool CHttpProtocol::startStateMachine(QAbstractState* initialStep)
{
    // Attempts are counted per job, so the counters of the previous one must not shorten this one.
    for (auto* step : m_StateMachine.findChildren<CProtocolTransferStep*>())
        step->resetAttempts();
    for (auto* stage : m_StateMachine.findChildren<CProtocolTransferStage*>())
        stage->resetAttempts();
    if (m_StateMachine.isRunning()) {
        KX_ASSERT(!m_StateMachine.isRunning());
        return false;
    }
    KX_ASSERT(initialStep);
    if (!initialStep)
        return false;
    m_StateMachine.setInitialState(initialStep);
    m_StateMachine.start();
    // The machine itself reports running only once the event loop has started it. m_Running covers
    // the whole span from here until success() or fail().
    m_Running = true;
    return true;
}

void CHttpProtocol::download(CTransferUrl src, CHTTPImpl::CDownloadRange range, int timeout_ms)
{
    KX_ASSERT(!src.getPath().endsWithSlash());
    // The range must be in place before the step issues its request, which
    // happens when the machine enters it on the event loop.
    if (setupRequest(src, src.getPath(), nullptr, eStepGet, timeout_ms))
        m_Request->m_Range = range;
}

void CHttpProtocol::download(CTransferUrl src, QIODevice* dest, int timeout_ms)
{
    KX_ASSERT(!src.getPath().endsWithSlash());
    // This failure is signalled from inside the call, before it returns, and no job is started.
    if (!dest) {
        LOG_CRITICAL << "dest must be nonzero";
        emit requestFinished(true);
        KX_ASSERT(dest);
        return;
    }
    setupRequest(src, src.getPath(), dest, eStepGetBlob, timeout_ms);
}

void CHttpProtocol::uploadSupportForm(CMultipartFormData data, CTransferUrl dest, int timeout_ms)
{
    // setupRequest empties the request, so a form stored before it would be lost. The body in
    // post() follows the same order.
    if (setupRequest(dest, dest.getPath(), nullptr, eStepPostMultipart, timeout_ms))
        m_Request->m_Form = data;
}

void CHttpProtocol::post(QByteArray data, CTransferUrl dest, int timeout_ms)
{
    if (setupRequest(dest, dest.getPath(), nullptr, eStepPost, timeout_ms))
        m_Request->m_Body = data;
}

void CHttpProtocol::success()
{
    KX_ASSERT(!m_StateMachine.isRunning());
    KX_ASSERT(m_Running);
    // Cleared before the signal, so a directly connected slot finds isRunning() false and can
    // start the next job.
    m_Running = false;
    emit requestFinished(false);
}

void CHttpProtocol::fail()
{
    KX_ASSERT(!m_StateMachine.isRunning());
    KX_ASSERT(m_Running);
    m_Running = false;
    emit requestFinished(true);
}

void CHttpProtocol::onDownloadProgress(qlonglong bytes, qlonglong total)
{
    bool known = false;
    const qint64 length = m_HttpImpl->getTotalLength(&known);
    // The offset counts bytes from before this request. With 1000 done, 200 new bytes and a known
    // length of 5000, the signal says 1200 of 5000; the reported total is used only when the
    // length is unknown.
    emit downloadProgress(m_Request->m_DoneOffset + bytes, known ? length : total);
}

void CHttpProtocol::onUploadProgress(qlonglong bytes, qlonglong total)
{
    // Both values are shifted: offsets of 100 and 500 turn 50 of 200 into 150 of 700.
    emit uploadProgress(m_Request->m_DoneOffset + bytes, m_Request->m_TotalOffset + total);
}
