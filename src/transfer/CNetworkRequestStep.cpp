/*
 * Runs one HTTP request per state of a protocol's state machine and turns the reply into a signal.
 * Entering a step connects it to the shared engine and starts the request; the finished reply is
 * recorded in the job's shared request data, then its status decides between redirect and normal
 * handling. These either send again or emit succeeded, error or fatal. Leaving the step
 * disconnects it, so that it does not react to requests of other steps.
 */
#include "transfer/CNetworkRequestStep.h"

#include "CGlobal.h"

CNetworkRequestStep::CNetworkRequestStep(std::shared_ptr<CHTTPImpl> httpImpl, QState* parent)
    : QState(parent)
    , m_HttpImpl(std::move(httpImpl))
{
}

void CNetworkRequestStep::onNetworkRequestFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (status >= 300 && status <= 399)
        handleRedirect(error);
    else
        handleFinished(error);
}

CProtocolTransferStep::CProtocolTransferStep(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    int pathNumber, QState* parent)
    : CNetworkRequestStep(std::move(httpImpl), parent)
    , m_Request(request)
    , m_PathNumber(pathNumber)
{
}

CTransferUrl CProtocolTransferStep::getUrl() const
{
    if (!m_Request->m_Paths.contains(m_PathNumber) || m_PathNumber == 0)
        return m_Request->m_Url;
    QUrl url = m_Request->m_Url.getUrl();
    url.setPath(m_Request->m_Paths.value(m_PathNumber).toString());
    CTransferUrl result(url);
    // The new object is built from the bare QUrl, so the type has to be carried over separately.
    result.setType(m_Request->m_Url.getType());
    return result;
}

void CProtocolTransferStep::startRequest()
{
    // Only a redirection answered within this job is followed: the engine
    // still holds the last reply of the job before.
    const int lastStatus = m_Request->m_Results.isEmpty() ? 0 : m_Request->m_Results.last().getStatus().m_HttpStatus;
    const bool redirected = lastStatus >= 300 && lastStatus <= 399;
    if (!redirected || !m_HttpImpl->followRedirect()) {
        const CTransferUrl url = getUrl();
        KX_ASSERT(!url.isEmpty());
        m_HttpImpl->setRequestUrl(url);
    }
    start();
}

void CProtocolTransferStep::onEntry(QEvent* event)
{
    QState::onEntry(event);
    const bool connectRes = bool(connect(m_HttpImpl.get(), &CHTTPImpl::requestFinished, this,
        &CProtocolTransferStep::onNetworkRequestFinished));
    KX_ASSERT(connectRes);
    startRequest();
}

void CProtocolTransferStep::onExit(QEvent* event)
{
    disconnect(m_HttpImpl.get(), nullptr, this, nullptr);
    QState::onExit(event);
}

void CProtocolTransferStep::onNetworkRequestFinished(bool error)
{
    // Recorded before the handlers run, because their signals can lead to startRequest, which
    // decides by the last result.
    m_Request->m_Results.append(ATransfer(ATransfer::eNoJob, m_HttpImpl->getStatus()));
    CNetworkRequestStep::onNetworkRequestFinished(error);
}

void CProtocolTransferStep::failWith(void (CProtocolTransferStep::*signal)())
{
    // The count before the decrement decides: starting from 3, three failures emit the given
    // signal and the fourth emits fatal.
    const int taken = m_Attempts--;
    if (taken < 1)
        emit fatal();
    else
        emit(this->*signal)();
}

void CProtocolTransferStep::handleRedirect(bool error)
{
    // Redirects use the same counter but test it after the decrement: starting from 3, two are
    // followed and the third is fatal.
    if (--m_Attempts <= 0 || error) {
        emit fatal();
        return;
    }
    m_Request->m_Range = CHTTPImpl::CDownloadRange();
    if (m_HttpImpl->followRedirect())
        start();
    else
        failWith(&CProtocolTransferStep::fatal);
}

void CProtocolTransferStep::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    // A 2xx status with an error set is no success and falls through to fatal, as does status 0.
    if (!error && isSuccess(status))
        emit succeeded();
    else if (isClientError(status))
        failWith(&CProtocolTransferStep::error);
    else
        failWith(&CProtocolTransferStep::fatal);
}

CProtocolTransferStage::CProtocolTransferStage(QState* parent)
    : QState(parent)
{
}

void CProtocolTransferStage::resetAttempts()
{
    // The search is recursive, so steps nested in inner states are reset as well.
    for (auto* step : findChildren<CProtocolTransferStep*>())
        step->resetAttempts();
}
