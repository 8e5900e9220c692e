/*
 * Wires the hosting server's jobs as state graphs at construction and hands one of them to the
 * base class per public call. The constructor creates the steps, joins their signals to the next
 * state and files a job's entry state in m_JobEntries under its EJob number. A public slot checks
 * its arguments, lets setupJob pass on URL, device and entry state, and then adds what else its
 * steps need to m_Request. The graphs are reused from job to job, so what differs between two runs
 * belongs in that record and not in the wiring.
 */
#include "transfer/CHostServerProtocol.h"

#include "CGlobal.h"
#include "transfer/CHostServerReadSteps.h"
#include "transfer/CHostServerSteps.h"
#include "transfer/CHttpProtocolSteps.h"

namespace {

// Adds one signal transition and asserts that Qt accepted it, since addTransition gives nullptr
// for a sender or signal it can't use. The call stands outside KX_ASSERT, so the transition is
// made whatever that macro expands to.
template <typename Sender, typename Signal> void link(Sender* from, Signal signal, QAbstractState* to)
{
    const bool ok = from->addTransition(from, signal, to) != nullptr;
    KX_ASSERT(ok);
}

} // namespace

CHostServerProtocol::CHostServerProtocol(QObject* parent)
    : CHttpProtocol(parent)
{
    buildUploadBlob();

    auto* putLog = new CHostServerPutLog(m_HttpImpl, m_Request.get(), &m_StateMachine);
    link(putLog, &CProtocolTransferStep::succeeded, m_SuccessState);
    // An error leads back to the same step: the state is left and entered again, so its entry code
    // runs anew. The two delete jobs below are wired alike, whereas a post ends at its first
    // error.
    link(putLog, &CProtocolTransferStep::error, putLog);
    link(putLog, &CProtocolTransferStep::fatal, m_FailureState);
    m_JobEntries.insert(eJobUploadMessage, putLog);

    auto* deleteFile = new CHostServerDeleteFile(m_HttpImpl, m_Request.get(), &m_StateMachine);
    link(deleteFile, &CProtocolTransferStep::succeeded, m_SuccessState);
    link(deleteFile, &CProtocolTransferStep::error, deleteFile);
    link(deleteFile, &CProtocolTransferStep::fatal, m_FailureState);
    m_JobEntries.insert(eJobDelete, deleteFile);

    auto* deleteSpace = new CHostServerDeleteSpace(m_HttpImpl, m_Request.get(), &m_StateMachine);
    link(deleteSpace, &CProtocolTransferStep::succeeded, m_SuccessState);
    link(deleteSpace, &CProtocolTransferStep::error, deleteSpace);
    link(deleteSpace, &CProtocolTransferStep::fatal, m_FailureState);
    m_JobEntries.insert(eJobDeleteSpace, deleteSpace);

    auto* post = new CHostServerPost(m_HttpImpl, m_Request.get(), &m_StateMachine);
    link(post, &CProtocolTransferStep::succeeded, m_SuccessState);
    link(post, &CProtocolTransferStep::error, m_FailureState);
    link(post, &CProtocolTransferStep::fatal, m_FailureState);
    m_JobEntries.insert(eJobPost, post);

    buildReadJobs();
}

void CHostServerProtocol::buildUploadBlob()
{
    // Ask how much the server holds, resume from there block by block, start
    // again after a checksum failure; a redirected size query means the blob
    // lives in another store: done when it is complete there, else removed
    // and uploaded again.
    auto* size = new CHostServerGetSize(m_HttpImpl, m_Request.get(), &m_StateMachine);
    auto* plainSize = new CHttpGetSize(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    auto* compare = new CHostServerCompareLengthStage(m_Request.get(), &m_StateMachine);
    // A second CHostServerDeleteFile beside the one of eJobDelete, because its signals lead
    // elsewhere: success goes on to put, and an error ends the job instead of repeating the step.
    auto* remove = new CHostServerDeleteFile(m_HttpImpl, m_Request.get(), &m_StateMachine);
    auto* put = new CHostServerPutBlob(m_HttpImpl, m_Request.get(), &m_StateMachine);

    link(size, &CProtocolTransferStep::succeeded, put);
    link(size, &CProtocolTransferStep::error, put);
    link(size, &CProtocolTransferStep::fatal, m_FailureState);
    link(size, &CHostServerGetSize::redirect, plainSize);

    link(plainSize, &CProtocolTransferStep::succeeded, compare);
    link(plainSize, &CProtocolTransferStep::error, compare);
    link(plainSize, &CProtocolTransferStep::fatal, m_FailureState);

    link(compare, &CHostServerCompareLengthStage::succeeded, m_SuccessState);
    link(compare, &CHostServerCompareLengthStage::error, remove);
    link(compare, &CHostServerCompareLengthStage::fatal, m_FailureState);

    link(remove, &CProtocolTransferStep::succeeded, put);
    link(remove, &CProtocolTransferStep::error, m_FailureState);
    link(remove, &CProtocolTransferStep::fatal, m_FailureState);

    link(put, &CProtocolTransferStep::succeeded, m_SuccessState);
    // An error of put returns to the size query, so the resume position is asked for again; retry
    // stays in put and skips that query.
    link(put, &CProtocolTransferStep::error, size);
    link(put, &CProtocolTransferStep::fatal, m_FailureState);
    link(put, &CHostServerPutBlob::retry, put);

    m_JobEntries.insert(eJobUploadBlob, size);
}

void CHostServerProtocol::buildReadJobs()
{
    // A log read moves on by at most one page per job.
    auto* first = new CHostServerPollLogStage(m_HttpImpl, m_Request.get(), &m_StateMachine);
    // Two steps of one class, because the same signal needs two targets: pageChanged of the first
    // leads to the second, pageChanged of the second to failure.
    auto* second = new CHostServerPollLogStage(m_HttpImpl, m_Request.get(), &m_StateMachine);
    link(first, &CHostServerStage::succeeded, m_SuccessState);
    link(first, &CHostServerStage::fatal, m_FailureState);
    link(first, &CHostServerStage::pageChanged, second);
    link(second, &CHostServerStage::succeeded, m_SuccessState);
    link(second, &CHostServerStage::fatal, m_FailureState);
    link(second, &CHostServerStage::pageChanged, m_FailureState);
    m_JobEntries.insert(eJobPollLog, first);

    auto* blob = new CHostServerGetBlob(m_HttpImpl, m_Request.get(), &m_StateMachine);
    auto* plainBlob = new CHttpGetBlob(m_HttpImpl, m_Request.get(), 0, &m_StateMachine);
    link(blob, &CProtocolTransferStep::succeeded, m_SuccessState);
    link(blob, &CHostServerGetBlob::retry, blob);
    link(blob, &CHostServerGetBlob::redirect, plainBlob);
    link(blob, &CProtocolTransferStep::error, m_FailureState);
    link(blob, &CProtocolTransferStep::fatal, m_FailureState);
    link(plainBlob, &CProtocolTransferStep::succeeded, m_SuccessState);
    // A retry of the plain download goes back to the hosting server's step, which can redirect
    // again, and not straight to the store that was just tried.
    link(plainBlob, &CHttpGetBlob::retry, blob);
    link(plainBlob, &CProtocolTransferStep::error, m_FailureState);
    link(plainBlob, &CProtocolTransferStep::fatal, m_FailureState);
    m_JobEntries.insert(eJobDownloadBlob, blob);
}

void CHostServerProtocol::pollLog(CTransferUrl numberedLog, CTransferUrl lastLog, QIODevice* target, qulonglong seekpos)
{
    KX_ASSERT(!numberedLog.getPath().endsWithSlash());
    KX_ASSERT(!lastLog.getPath().endsWithSlash());
    if (!setupJob(eJobPollLog, numberedLog, target))
        return;
    m_Request->m_Paths.insert(0, lastLog.getPath());
    m_Request->m_Paths.insert(1, numberedLog.getPath());
    // m_SeekPos is signed: without the cap a position of 2^63 would turn negative, with it the
    // value becomes 9223372036854775807.
    m_Request->m_Range.m_SeekPos = qint64(qMin<qulonglong>(seekpos, quint64(std::numeric_limits<qint64>::max())));
}

void CHostServerProtocol::downloadBlob(CTransferUrl src, QIODevice* dest)
{
    KX_ASSERT(!src.getPath().endsWithSlash());
    if (!dest) {
        LOG_CRITICAL << "dest must be nonzero";
        emit requestFinished(true);
        KX_ASSERT(dest);
        return;
    }
    setupJob(eJobDownloadBlob, src, dest);
}

// Looks up the job's entry state and passes it on with the URL, its path and the device. Callers
// write their extra fields to m_Request after a true result, so they leave the record alone when a
// job is refused.
bool CHostServerProtocol::setupJob(EJob job, const CTransferUrl& url, QIODevice* device)
{
    return setupRequest(url, url.getPath(), device, m_JobEntries.value(job), 0);
}

void CHostServerProtocol::uploadBlob(QIODevice* src, CTransferUrl dest, QByteArray hash)
{
    KX_ASSERT(src);
    if (!src) {
        // The caller waits for an end: a refused job ends at once.
        emit requestFinished(true);
        return;
    }
    // Resuming needs a source with a known size that can be positioned, which a sequential device
    // doesn't offer.
    KX_ASSERT(!src->isSequential());
    KX_ASSERT(src->size());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (setupJob(eJobUploadBlob, dest, src)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Request->m_Hash = hash;
    }
}

void CHostServerProtocol::uploadMessage(QByteArray src, CTransferUrl dest)
{
    KX_ASSERT(src.length());
    KX_ASSERT(dest.getPath().last() == QLatin1String("last.log"));
    if (src.isEmpty()) {
        // Nothing to append: refused rather than sent as an empty PUT.
        emit requestFinished(true);
        return;
    }
    if (setupJob(eJobUploadMessage, dest, nullptr))
        m_Request->m_Body = src;
}

void CHostServerProtocol::del(CTransferUrl src)
{
    // Entry 1, which uploadBlob fills with the blob's path, gets an empty path here and in
    // delSpace.
    if (setupJob(eJobDelete, src, nullptr))
        m_Request->m_Paths.insert(1, CTransferPath());
}

void CHostServerProtocol::delSpace(CTransferUrl src)
{
    if (setupJob(eJobDeleteSpace, src, nullptr))
        m_Request->m_Paths.insert(1, CTransferPath());
}

// The post graph is a single step, so its entry state is also the one that holds the answer. An
// entry of another type gives an empty array, which looks the same as an empty answer.
QByteArray CHostServerProtocol::postReply() const
{
    const auto* post = qobject_cast<const CHostServerTransferStep*>(m_JobEntries.value(eJobPost));
    return post ? post->replyBody() : QByteArray();
}

void CHostServerProtocol::hostServerPost(QByteArray data, CTransferUrl url)
{
    if (setupJob(eJobPost, url, nullptr))
        m_Request->m_Body = data;
}
