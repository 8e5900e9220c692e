#include "transfer/CWebDAV2.h"

#include "CGlobal.h"
#include "transfer/CWebDavPendingMovesStage.h"

namespace {

CTransferPath davPartPath(const CTransferUrl& dest)
{
    CTransferPath path = dest.getPath();
    if (!path.isEmpty())
        path.lastSegment() += QStringLiteral("_part");
    return path;
}

// Connects the three outcomes of a step or stage to their targets.
template <typename T>
void davRoute(T* state, QAbstractState* onSuccess, QAbstractState* onError, QAbstractState* onFatal)
{
    state->addTransition(state, &T::succeeded, onSuccess);
    state->addTransition(state, &T::error, onError);
    state->addTransition(state, &T::fatal, onFatal);
}

} // namespace

CWebDAV2::CWebDAV2(QObject* parent)
    : CHttpProtocol(parent)
{
    buildUploadBlob();
    buildUploadMessage();
    buildMove();
    buildDelete();
    buildCreateDirectory();
    buildCreateSpace();
    buildDownloadMessages();
    const bool connected = bool(connect(this, &CHttpProtocol::requestFinished, this, &CWebDAV2::onRequestEnded));
    KX_ASSERT(connected);
}

void CWebDAV2::onRequestEnded()
{
    // Reads sent ahead beyond where the download stopped are not needed.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps))
        step->cancelPrefetch();
}

void CWebDAV2::abort()
{
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps)) {
        if (step->engine() != m_HttpImpl.get())
            step->engine()->abort();
    }
    m_HttpImpl->abort();
}

void CWebDAV2::buildUploadBlob()
{
    auto* machine = &m_StateMachine;
    auto* check = new CWebDavCheckFolderStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* delTemp = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* delDest = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 1, machine);
    auto* put = new CWebDavPut(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* sleep = new CWebDavSleepStage(&m_Job, machine);
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* verify = new CWebDavCheckUploadStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    davRoute(check, delTemp, m_FailureState, m_FailureState);
    check->addTransition(check, &CWebDavCheckFolderStage::created, put);
    davRoute(delTemp, delDest, m_FailureState, m_FailureState);
    davRoute(delDest, put, m_FailureState, m_FailureState);
    davRoute(put, sleep, check, m_FailureState);
    davRoute(sleep, move, m_FailureState, m_FailureState);
    davRoute(move, verify, delTemp, m_FailureState);
    davRoute(verify, m_SuccessState, delTemp, m_FailureState);
    m_Initial.insert(eUploadBlob, check);
}

void CWebDAV2::buildUploadMessage()
{
    auto* machine = &m_StateMachine;
    auto* put = new CWebDavPut(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* sleep = new CWebDavSleepStage(&m_Job, machine);
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* endOfLog = new CWebDavEndOfLogStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    auto* verify = new CWebDavCheckUploadStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    auto* pending = new CWebDavPendingMovesStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    m_PendingMoves = pending;
    auto* folder = new CWebDavCheckFolderStage(m_HttpImpl, m_Request.get(), &m_Job, 1, machine);
    auto* delTemp = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    // Every final failure first removes the temporary file.
    auto* cleanup = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    davRoute(put, sleep, folder, cleanup);
    davRoute(sleep, move, cleanup, m_FailureState);
    // A moved message is read back only once no other upload's move can
    // still replace it.
    davRoute(move, pending, endOfLog, cleanup);
    davRoute(pending, verify, verify, verify);
    davRoute(endOfLog, move, folder, cleanup);
    davRoute(verify, m_SuccessState, folder, cleanup);
    davRoute(folder, delTemp, cleanup, cleanup);
    folder->addTransition(folder, &CWebDavCheckFolderStage::created, put);
    davRoute(delTemp, put, folder, cleanup);
    davRoute(cleanup, m_FailureState, m_FailureState, m_FailureState);
    m_Initial.insert(eUploadMessage, put);
}

void CWebDAV2::buildMove()
{
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    davRoute(move, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eMove, move);
}

void CWebDAV2::buildDelete()
{
    auto* del = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    davRoute(del, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eDelete, del);
}

void CWebDAV2::buildCreateDirectory()
{
    auto* exists = new CWebDavExists(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    auto* mkcol = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 0, &m_StateMachine);
    davRoute(exists, m_SuccessState, exists, m_FailureState);
    exists->addTransition(exists, &CWebDavExists::notFound, mkcol);
    davRoute(mkcol, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eCreateDirectory, exists);
}

void CWebDAV2::buildCreateSpace()
{
    // An existing Space collection makes the creation fail.
    auto* space = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 1, &m_StateMachine);
    auto* log = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 0, &m_StateMachine);
    auto* data = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 1, 0, &m_StateMachine);
    davRoute(space, log, m_FailureState, m_FailureState);
    davRoute(log, data, m_FailureState, m_FailureState);
    davRoute(data, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eCreateSpace, space);
}

void CWebDAV2::buildDownloadMessages()
{
    QList<CWebDavDownloadOneMessage*>& steps = m_DownloadSteps;
    for (int i = 0; i < kMessagesPerDownload; ++i) {
        // The first message goes on the protocol's engine; the others, sent
        // ahead, each on one of their own.
        std::shared_ptr<CHTTPImpl> engine = i == 0 ? m_HttpImpl : std::make_shared<CHTTPImpl>();
        steps << new CWebDavDownloadOneMessage(engine, m_Request.get(), &m_Job, 0, i, &m_StateMachine);
    }
    for (int i = 0; i < kMessagesPerDownload; ++i) {
        QAbstractState* next = i + 1 < kMessagesPerDownload ? steps.at(i + 1) : static_cast<QAbstractState*>(m_SuccessState);
        // The first missing message ends the download; only a missing first
        // one fails it.
        davRoute(steps.at(i), next, i == 0 ? m_FailureState : m_SuccessState, m_FailureState);
    }
    m_Initial.insert(eDownloadMessages, steps.first());
}

bool CWebDAV2::start(EOperation operation, const CTransferUrl& url, const CTransferPath& path0, QIODevice* device)
{
    m_Job.m_LogPageSize = 0;
    m_Job.m_RemoteLength = 0;
    m_Job.m_RemoteLengthKnown = false;
    return setupRequest(url, path0, device, m_Initial.value(operation), 0);
}

void CWebDAV2::uploadBlob(QIODevice* src, CTransferUrl dest)
{
    KX_ASSERT(src);
    KX_ASSERT(src && src->isOpen());
    KX_ASSERT(src && !src->isSequential());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadBlob, dest, davPartPath(dest), src))
        m_Request->m_Paths.insert(1, dest.getPath());
}

void CWebDAV2::uploadBlob(QByteArray src, CTransferUrl dest)
{
    KX_ASSERT(src.length());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadBlob, dest, davPartPath(dest), nullptr)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Request->m_Body = src;
    }
}

void CWebDAV2::uploadMessage(QIODevice* src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize)
{
    KX_ASSERT(src);
    KX_ASSERT(src && src->isOpen());
    KX_ASSERT(src && !src->isSequential());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadMessage, dest, temp.getPath(), src)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Job.m_LogPageSize = logPageSize;
    }
}

void CWebDAV2::uploadMessage(QByteArray src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize)
{
    KX_ASSERT(src.length());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadMessage, dest, temp.getPath(), nullptr)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Request->m_Body = src;
        m_Job.m_LogPageSize = logPageSize;
    }
}

void CWebDAV2::downloadMessages(CTransferUrl src, QIODevice* dest, qint64 logPageSize)
{
    KX_ASSERT(!src.getPath().endsWithSlash());
    KX_ASSERT(src.getPath().size());
    KX_ASSERT(dest && dest->isOpen());
    KX_ASSERT(dest && !dest->isSequential());
    if (!start(eDownloadMessages, src, src.getPath(), dest))
        return;
    m_Job.m_LogPageSize = logPageSize;
    // The machine enters the first step on the event loop; the others' GETs
    // leave now. The first message needs no head start.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps)) {
        if (step->engine() != m_HttpImpl.get())
            step->prefetch(CHTTPImpl::getTimeout(0));
    }
}

void CWebDAV2::move(CTransferUrl src, CTransferUrl dest)
{
    if (start(eMove, src, src.getPath(), nullptr))
        m_Request->m_Paths.insert(1, dest.getPath());
}

void CWebDAV2::del(CTransferUrl src)
{
    start(eDelete, src, src.getPath(), nullptr);
}

void CWebDAV2::createDirectory(CTransferUrl url)
{
    KX_ASSERT(url.getPath().endsWithSlash());
    start(eCreateDirectory, url, url.getPath(), nullptr);
}

void CWebDAV2::createSpace(CTransferUrl url)
{
    if (start(eCreateSpace, url, url.getPath() + CTransferPath(QStringLiteral("/log/")), nullptr))
        m_Request->m_Paths.insert(1, url.getPath() + CTransferPath(QStringLiteral("/data/")));
}
