/*
 * Turns asynchronous server requests into calls that return once the answer is in. An operation
 * first lets createProtocol make or reuse the protocol objects for its URL, then goes one of two
 * ways: runCommand stores a result that the command object has already returned, while runJob
 * starts a request and waits in m_EventLoop until onRequestFinished brings the result. Both ways
 * end in m_Result, so a caller gets a bool and reads the cause with getResult before the next
 * operation. m_ProtocolMutex exists for abort(), which other threads may call while this one
 * replaces the protocol object.
 */
#include "transfer/CHostTransfer.h"

#include "CBasicThread.h"
#include "CGlobal.h"
#include "CLockOrder.h"
#include "CSettings.h"
#include "CThreadRoles.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/ILoginDeviceHook.h"
#include "transfer/CDAV2.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/IHostingStatistics.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CTransferManager.h"

CHostTransfer::CHostTransfer(int progressFlags)
    : QObject(nullptr)
    , m_ProgressFlags(progressFlags)
{
    // Queued connections can only carry argument types known to Qt's meta-type system, so this
    // comes before the first connect in createProtocol.
    ATransfer::registerMetaTypes();
}

CHostTransfer::~CHostTransfer()
{
    deleteProtocols();
}

void CHostTransfer::deleteProtocols()
{
    // The pointer is taken out under the lock and deleted after it. Once it is null, abort() on
    // another thread can no longer reach the object, and the destructor of the protocol runs
    // without the mutex held.
    ATransferProtocol* old = nullptr;
    {
        QMutexLocker locker(&m_ProtocolMutex);
        old = m_TransferProtocol;
        m_TransferProtocol = nullptr;
    }
    delete old;
    m_KXPv3.reset();
    // The next request for a Space decides about the command protocol again, because the old
    // decision belonged to the old URL type.
    m_CommandProtocolChosen = false;
}

bool CHostTransfer::createProtocol(const CTransferUrl& url, quint32 spaceID, bool preferV3)
{
    // Objects are reused while the URL type stays the same, even when the server or the Space
    // differs.
    if (!m_TransferProtocol || m_ProtocolType != url.getType()) {
        // Objects made for another kind of URL would speak the wrong protocol.
        deleteProtocols();
        m_ProtocolType = url.getType();
        ATransferProtocol* protocol = nullptr;
        switch (m_ProtocolType) {
        case CTransferUrl::eKX2:
        case CTransferUrl::eKXP: protocol = new CKX2Protocol(); break;
        case CTransferUrl::eDAV: protocol = new CDAV2(); break;
        default: break;
        }
        // m_Result stays untouched here, so getResult does not explain this failure. The pointer
        // is still null, so a later call with the same URL type tries again instead of taking the
        // reuse path.
        if (!protocol)
            return false;
        // Queued: the results arrive in the nested loop, and one emitted before
        // the loop starts waits for it.
        bool connect_result = true;
        if (m_ProgressFlags & eUploadProgress)
            connect_result = connect(protocol, &ATransferProtocol::doUploadProgress, this, &CHostTransfer::onProgress,
                Qt::QueuedConnection);
        // The connect call stands to the left of the &&, so it runs even when an earlier
        // connection failed.
        if (m_ProgressFlags & eDownloadProgress)
            connect_result = connect(protocol, &ATransferProtocol::doDownloadProgress, this,
                                 &CHostTransfer::onProgress, Qt::QueuedConnection)
                && connect_result;
        connect_result = connect(protocol, &ATransferProtocol::doRequestFinished, this,
                             &CHostTransfer::onRequestFinished, Qt::QueuedConnection)
            && connect_result;
        KX_ASSERT(connect_result);
        // Other threads see the protocol only now, fully connected; an abort() before this point
        // finds a null pointer and queues nothing.
        QMutexLocker locker(&m_ProtocolMutex);
        m_TransferProtocol = protocol;
    }
    // The object keeps the protocol its first request for a Space chose. A
    // request without a Space (a log position, a log read) chooses nothing:
    // a Space's message after it must not stay on the log pages.
    if (spaceID != 0 && !m_CommandProtocolChosen)
        chooseCommandProtocol(spaceID, preferV3);
    return true;
}

bool CHostTransfer::commandProtocolWanted(int protocolType, quint32 spaceID, bool preferV3)
{
    // Only the KX2 and KXP types can use the command protocol, so a DAV URL is turned down before
    // the Space is looked up.
    if (protocolType != CTransferUrl::eKX2 && protocolType != CTransferUrl::eKXP)
        return false;
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    // An unknown Space or a capability other than 1 means no, whatever the caller prefers.
    // preferV3 only replaces the setting: with capability 1 and EnableKxpv3 off, publishBlob
    // (true) gets the command protocol and putLog (false) does not, if it is the object's first
    // Space request.
    return space && space->record().HostProtocolCapability.load() == 1
        && (preferV3 || settings()->getBool(ESetting::EnableKxpv3));
}

void CHostTransfer::chooseCommandProtocol(quint32 spaceID, bool preferV3)
{
    // Set before the test so that a "no" sticks as well. A later change of the setting has no
    // effect on this object until deleteProtocols clears the flag.
    m_CommandProtocolChosen = true;
    if (!commandProtocolWanted(m_ProtocolType, spaceID, preferV3))
        return;
    // This object stands beside m_TransferProtocol and does not replace it; getLog and
    // createLogPos keep using the latter.
    m_KXPv3 = std::make_unique<CHostServerProtocolV3>();
    if (m_ProgressFlags & eUploadProgress)
        connect(m_KXPv3.get(), &CHostServerProtocolV3::doUploadProgress, this, &CHostTransfer::onProgress,
            Qt::QueuedConnection);
    if (m_ProgressFlags & eDownloadProgress)
        connect(m_KXPv3.get(), &CHostServerProtocolV3::doDownloadProgress, this, &CHostTransfer::onProgress,
            Qt::QueuedConnection);
}

bool CHostTransfer::runJob(const std::function<void()>& start)
{
    // The wait below would freeze the GUI or the model data fetcher, so neither thread may run a
    // job.
    if (kxCheckModelDataFetcherThread())
        KX_ASSERT(!kxCheckModelDataFetcherThread());
    if (kxCheckGuiThread())
        KX_ASSERT(!kxCheckGuiThread());
    // Cleared before start(), since the old value would make the code below skip the wait and
    // return the previous job's result.
    m_JobDone = false;
    m_AbortRequested = false;
    start();
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    // An exit() that comes before exec() is lost, so a job that has already finished is recognised
    // by m_JobDone. When the thread is told to quit, exec() returns another code, such as 0 from
    // QThread::quit(), and the job fails with no new result.
    const int code = m_JobDone ? kFinishedCode : m_EventLoop.exec();
    if (code != kFinishedCode)
        return false;
    // A result alone is not enough: the protocol must also report its request as ended, or the job
    // counts as failed.
    if (!m_TransferProtocol->isRequestFinished()) {
        KX_ASSERT(m_TransferProtocol->isRequestFinished());
        return false;
    }
    return !m_Result.isError();
}

bool CHostTransfer::runCommand(const ATransfer& result)
{
    // The request is already over here, as the command object ran it while the caller evaluated
    // the argument. No event loop is entered, and m_JobDone and m_AbortRequested keep their
    // values.
    m_Result = result;
    return !m_Result.isError();
}

void CHostTransfer::onRequestFinished(ATransfer result)
{
    // The result is stored before the loop is told to exit, because runJob reads m_Result as soon
    // as exec() returns.
    m_Result = result;
    m_JobDone = true;
    m_EventLoop.exit(kFinishedCode);
}

void CHostTransfer::onProgress(qlonglong done, qlonglong total)
{
    if (CBasicThread::currentThreadIsRunning()) {
        // Without a resource ID the progress has no entry to go to and is dropped.
        if (!m_ResourceID.isEmpty())
            CTransferManager::instance()->setProgress(m_ResourceID, done, total);
        return;
    }
    // The thread is being stopped: the job ends as its request ends.
    if (m_TransferProtocol)
        m_TransferProtocol->abort();
    if (m_KXPv3)
        m_KXPv3->abort();
}

void CHostTransfer::abort()
{
    // The flag is set even when there is no protocol to stop, so abortRequested() reports the
    // caller's wish and not its effect.
    m_AbortRequested = true;
    QMutexLocker locker(&m_ProtocolMutex);
    // Queued, because the protocol has to be aborted on its own thread. Holding the mutex keeps
    // deleteProtocols from deleting the object between the null check and the posting of the call.
    if (m_TransferProtocol)
        QMetaObject::invokeMethod(m_TransferProtocol, "abort", Qt::QueuedConnection);
}

bool CHostTransfer::isError() const
{
    return isConnectionError(m_Result);
}

bool CHostTransfer::isConnectionError(const ATransfer& result)
{
    if (!result.isError())
        return false;
    const CHttpStatus status = result.getStatus();
    // HTTP status 0 with a network error means that no HTTP answer arrived. Status 0 with network
    // error 1 gives true; status 503 with the same network error gives false, unless the protocol
    // error is one of the two below.
    return (status.m_HttpStatus == 0 && status.m_NetworkError != 0)
        || result.protocolError == ATransfer::eProtocolRedirected
        || result.protocolError == ATransfer::eProtocolUnexpectedHTMLPage;
}

// ---- The operations

bool CHostTransfer::getLog(const QSharedPointer<CSpace>& space, const QString& resourceID,
    const ATransferProtocol::CLogPosPtr& from, const CTransferUrl& url, const CPath& folder, int inType)
{
    // Space ID 0 leaves the choice of the command protocol open for a later request.
    if (!createProtocol(url, 0, false))
        return false;
    m_ResourceID = resourceID.toLatin1();
    // Capturing by reference works because runJob calls the function before it returns; the same
    // holds for the other operations.
    return runJob([&] { m_TransferProtocol->getLog(space, url, from, folder, inType); });
}

bool CHostTransfer::messageReceived() const
{
    QMutexLocker locker(&m_ProtocolMutex);
    return m_TransferProtocol && m_TransferProtocol->messageReceived();
}

bool CHostTransfer::putLog(const QString& unused, const CPath& messageFile, const CTransferUrl& url,
    const ATransferProtocol::CLogPosPtr& current, int options, quint32 spaceID, int kind)
{
    Q_UNUSED(unused);
    if (!createProtocol(url, spaceID, false))
        return false;
    // Cleared so that progress of this message is not booked on the resource of an earlier blob
    // transfer.
    m_ResourceID.clear();
    if (m_KXPv3)
        return runCommand(m_KXPv3->putLog(spaceID, messageFile, url, options, url.getRestoreId(), kind));
    return runJob([&] { m_TransferProtocol->putLog(messageFile, url, current, kind); });
}

bool CHostTransfer::downloadBlob(const QString& resourceID, const QString& blobName, const CTransferUrl& url,
    const CPath& folder, int options, quint32 spaceID)
{
    // The command path does not pass through runJob, so the flag of an earlier job has to be
    // cleared here.
    m_AbortRequested = false;
    if (!createProtocol(url, spaceID, false))
        return false;
    m_ResourceID = resourceID.toLatin1();
    if (m_KXPv3) {
        // The command protocol wants the whole destination path, while downloadBlob of the other
        // protocol takes folder and name apart.
        CPath dest = folder;
        dest.append(blobName);
        return runCommand(m_KXPv3->getBlob(spaceID, dest, url, options, url.getRestoreId()));
    }
    return runJob([&] { m_TransferProtocol->downloadBlob(url, blobName, folder, options); });
}

bool CHostTransfer::uploadBlob(const QString& resourceID, const CPath& source, const CTransferUrl& url,
    const QByteArray& md5, int options, quint32 spaceID)
{
    if (!createProtocol(url, spaceID, false))
        return false;
    m_ResourceID = resourceID.toLatin1();
    if (m_KXPv3)
        return runCommand(m_KXPv3->putBlob(spaceID, source, url, md5, options, url.getRestoreId()));
    return runJob([&] { m_TransferProtocol->uploadBlob(source, url, source.fileName(), md5, 0, options); });
}

bool CHostTransfer::deleteBlobs(const CTransferUrl& url, const QString& blobName, int options, quint32 spaceID)
{
    if (!createProtocol(url, spaceID, false))
        return false;
    if (m_KXPv3)
        return runCommand(m_KXPv3->deleteBlobs(spaceID, blobName.toUtf8(), url, options, url.getRestoreId()));
    return runJob([&] { m_TransferProtocol->deleteBlob(url, blobName, 0, options); });
}

bool CHostTransfer::deleteSpace(const CTransferUrl& url, int options, quint32 spaceID)
{
    if (!createProtocol(url, spaceID, false))
        return false;
    if (m_KXPv3)
        return runCommand(m_KXPv3->deleteSpace(spaceID, url, options, url.getRestoreId()));
    // The page protocol gets the URL alone; options and spaceID matter only on the command path.
    return runJob([&] { m_TransferProtocol->deleteSpace(url); });
}

bool CHostTransfer::createSpace(
    const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData, CTransferUrl* spaceUrl)
{
    // The Space does not exist yet, so there is no ID to pass and the command protocol is never
    // chosen here.
    if (!createProtocol(serverUrl, 0, false))
        return false;
    if (kxCheckModelDataFetcherThread())
        KX_ASSERT(!kxCheckModelDataFetcherThread());
    if (kxCheckGuiThread())
        KX_ASSERT(!kxCheckGuiThread());
    m_JobDone = false;
    m_TransferProtocol->createSpace(deviceID, serverUrl, creationData);
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    // The same wait as in runJob, written out because the new Space's URL must be read from the
    // protocol afterwards. abortRequested() is not reset on this path.
    const int code = m_JobDone ? kFinishedCode : m_EventLoop.exec();
    if (code != kFinishedCode || m_Result.isError())
        return false;
    if (!m_TransferProtocol->isRequestFinished()) {
        KX_ASSERT(m_TransferProtocol->isRequestFinished());
        return false;
    }
    if (spaceUrl)
        *spaceUrl = m_TransferProtocol->getUrl();
    return true;
}

bool CHostTransfer::publishBlob(const CPath& source, const CTransferUrl& url, const QString& fileID,
    const QString& fileName, const QByteArray& md5, const QString& password, const QDateTime& expiry, int options,
    quint32 spaceID, qint64 serverSpaceID)
{
    if (!createProtocol(url, spaceID, true))
        return false;
    if (m_KXPv3)
        return runCommand(
            m_KXPv3->putPublic(spaceID, source, url, fileName, md5, options, password, expiry, serverSpaceID));
    // File ID "12" and name "plan.pdf" give "12/plan.pdf". The two-argument arg() fills both
    // places in one pass, so a "%2" inside the ID stays as it is. Password, expiry and
    // serverSpaceID are not passed on this path.
    const QString name = QStringLiteral("%1/%2").arg(fileID, fileName);
    return runJob([&] { m_TransferProtocol->uploadBlob(source, url, name, md5, 1, options); });
}

bool CHostTransfer::setPublishMeta(quint32 spaceID, const CTransferUrl& url, const QByteArray& blobID,
    const QString& blobName, int options, bool hasPassword, const QString& password, bool hasExpiry,
    const QDateTime& expiry, qint64 serverSpaceID)
{
    if (!createProtocol(url, spaceID, true))
        return false;
    // Only the command protocol can change these properties, so there is no fallback as in
    // publishBlob.
    if (!m_KXPv3) {
        KX_ASSERT(m_KXPv3);
        return false;
    }
    // A null pointer says that the value was not given, which differs from a given but empty
    // password.
    return runCommand(m_KXPv3->setPublic(spaceID, url, blobID, blobName, options, hasPassword ? &password : nullptr,
        hasExpiry ? &expiry : nullptr, serverSpaceID));
}

bool CHostTransfer::unpublish(
    const CTransferUrl& url, const QString& fileID, const QString& fileName, int options, quint32 spaceID)
{
    if (!createProtocol(url, spaceID, true))
        return false;
    if (m_KXPv3)
        return runCommand(
            m_KXPv3->deletePublic(spaceID, fileID.toUtf8(), fileName.toUtf8(), url, options, url.getRestoreId()));
    const QString name = QStringLiteral("%1/%2").arg(fileID, fileName);
    return runJob([&] { m_TransferProtocol->deleteBlob(url, name, 1, options); });
}

bool CHostTransfer::getSpaceStatistic(const CTransferUrl& url, QString& serverName, QString spaceList, QString& reply)
{
    // The protocol object is not used for the request; this call only turns away URLs of an
    // unsupported type, leaving reply unchanged.
    if (!createProtocol(url, 0, false))
        return false;
    reply = IHostingStatistics::hook()->getSpaceStatistic(ILoginDeviceHook::hook()->loginDeviceID(), url, serverName,
                                                         spaceList);
    return !reply.isEmpty();
}

QString CHostTransfer::getPublicFileUrl(
    const CTransferUrl& url, const QString& fileID, const QString& fileName, int encoding, int options, quint32 spaceID)
{
    if (!createProtocol(url, spaceID, true))
        return QString();
    const CTransferUrl result = m_KXPv3
        ? CHostServerProtocolV3::getPublicUrl(url, fileID.toUtf8(), fileName, options)
        : m_TransferProtocol->getBlobUrl(url, QStringLiteral("%1/%2").arg(fileID, fileName), 1, options);
    // Any encoding other than Unencoded is treated as Encoded.
    return result.asString(0x7C, false, encoding == CTransferUrl::Unencoded ? CTransferUrl::Unencoded : CTransferUrl::Encoded);
}

ATransferProtocol::CLogPosPtr CHostTransfer::createLogPos(const CTransferUrl& url, const QString& text, int logPageSize)
{
    // Without a protocol for the URL the caller gets a null pointer.
    if (!createProtocol(url, 0, false))
        return {};
    return m_TransferProtocol->createLogPos(text, logPageSize);
}

bool CHostTransfer::isLogPosLess(const QString& a, const QString& b)
{
    // The positions are compared as parsed CKX2LogPos values, not as text, and no protocol object
    // is needed.
    return CKX2Protocol::CKX2LogPos(a) < CKX2Protocol::CKX2LogPos(b);
}
