/*
 * Works through a list of blobs with a fixed set of protocol objects, one request per object at a
 * time, inside a nested event loop. run() fills the slots; each finished request comes back queued
 * to onFinished, which stores the result, gives the freed slot the next item and queues the
 * caller's callback. m_Working links a slot to its item, and sender() leads from a signal back to
 * the slot. The loop ends once every item has a result and no callback is outstanding.
 */
#include "transfer/CBlobDownloads.h"

#include <QNetworkReply>

#include "CBasicThread.h"
#include "CGlobal.h"
#include "CLockOrder.h"
#include "transfer/CDAV2.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CTransferManager.h"

namespace {

// The server (or the proxy) refused the credentials: every other download
// from it would be refused the same way.
bool isDownloadLoginRefused(const ATransfer& result)
{
    const CHttpStatus status = result.getStatus();
    return status.m_NetworkError == int(QNetworkReply::AuthenticationRequiredError)
        || status.m_NetworkError == int(QNetworkReply::ProxyAuthenticationRequiredError)
        || status.m_HttpStatus == 401 || status.m_HttpStatus == 407;
}

} // namespace

CBlobDownloads::CBlobDownloads()
{
    ATransfer::registerMetaTypes();
}

CBlobDownloads::~CBlobDownloads() = default;

bool CBlobDownloads::supports(const CTransferUrl& spaceUrl)
{
    const int type = spaceUrl.getType();
    return type == CTransferUrl::eDAV || type == CTransferUrl::eKX2 || type == CTransferUrl::eKXP;
}

bool CBlobDownloads::makeProtocols(const CTransferUrl& spaceUrl)
{
    if (!supports(spaceUrl))
        return false;
    // The objects and their connections are kept for later runs of the same type. eKX2 and eKXP
    // count as different types here although both use CKX2Protocol, so a change between them
    // builds the set anew.
    if (m_ProtocolType == spaceUrl.getType() && !m_Protocols.empty())
        return true;
    m_Protocols.clear();
    m_ProtocolType = spaceUrl.getType();
    for (int i = 0; i < kInFlight; ++i) {
        if (m_ProtocolType == CTransferUrl::eDAV)
            m_Protocols.push_back(std::make_unique<CDAV2>());
        else
            m_Protocols.push_back(std::make_unique<CKX2Protocol>());
        // Queued: a protocol object may end a job before its call returned.
        bool connected = bool(connect(m_Protocols.back().get(), &ATransferProtocol::doRequestFinished, this,
            &CBlobDownloads::onFinished, Qt::QueuedConnection));
        connected = bool(connect(m_Protocols.back().get(), &ATransferProtocol::doDownloadProgress, this,
                            &CBlobDownloads::onProgress, Qt::QueuedConnection))
            && connected;
        KX_ASSERT(connected);
    }
    return true;
}

void CBlobDownloads::run(const CTransferUrl& spaceUrl, const CPath& folder, std::vector<CItem>& items,
                         const Arrived& arrived)
{
    // The flag outlives a stopped run, so that abortRequested() can still be asked after run()
    // returned; the next run starts with it cleared.
    m_AbortRequested = false;
    if (!makeProtocols(spaceUrl)) {
        for (CItem& item : items) {
            item.result = ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolReadingSource,
                CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QStringLiteral("unsupported server")));
            item.ok = false;
        }
        return;
    }
    m_Items = &items;
    m_Arrived = arrived;
    m_SpaceUrl = spaceUrl;
    m_Folder = folder;
    m_Next = 0;
    m_Done = 0;
    m_ArrivedPending = 0;
    m_Working.assign(m_Protocols.size(), -1);
    for (size_t slot = 0; slot < m_Protocols.size(); ++slot)
        startNext(slot);
    // With an empty list nothing was started, and no signal would ever end the loop. Otherwise
    // m_Done is still 0 here, because finished requests are delivered queued and need the loop to
    // run.
    if (m_Done < items.size()) {
        QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
        m_Loop.exec();
    }
    // The list belongs to the caller and may be gone after the return. A signal still queued from
    // this run finds the null pointer and is ignored.
    m_Items = nullptr;
    m_Arrived = Arrived();
}

void CBlobDownloads::startNext(size_t slot)
{
    if (!m_Items || m_Next >= m_Items->size())
        return;
    // Items are handed out in list order, but to whichever slot is free: with ten items, slots 0
    // to 3 take items 0 to 3, and if slot 2 ends first it takes item 4.
    const size_t index = m_Next++;
    m_Working[slot] = static_cast<int>(index);
    const CItem& item = m_Items->at(index);
    if (item.rowID >= 0 && !item.resourceID.isEmpty())
        CTransferManager::instance()->downloadStarted(item.rowID, item.spaceID, item.resourceID, this);
    if (item.destination)
        m_Protocols[slot]->downloadBlobInto(m_SpaceUrl, item.blobName, item.destination);
    else
        m_Protocols[slot]->downloadBlob(m_SpaceUrl, item.blobName, m_Folder, 0);
}

int CBlobDownloads::slotOf(QObject* protocol) const
{
    for (size_t i = 0; i < m_Protocols.size(); ++i) {
        if (m_Protocols[i].get() == protocol)
            return static_cast<int>(i);
    }
    return -1;
}

void CBlobDownloads::onFinished(const ATransfer& result)
{
    const int slot = slotOf(sender());
    // A signal from an idle slot has no item to store a result in, so a second end of the same
    // request is not counted twice.
    if (slot < 0 || !m_Items || m_Working[size_t(slot)] < 0)
        return;
    const size_t index = static_cast<size_t>(m_Working[size_t(slot)]);
    CItem& item = (*m_Items)[index];
    m_Working[size_t(slot)] = -1;
    item.result = result;
    item.ok = !result.isError();
    ++m_Done;
    if (item.rowID >= 0 && !item.resourceID.isEmpty())
        CTransferManager::instance()->downloadStopped(item.resourceID);
    // Other errors, such as a 404, fail only their own item, and the run goes on.
    const bool stopRest = m_AbortRequested.load() || (result.isError() && isDownloadLoginRefused(result));
    if (stopRest) {
        // The downloads not yet sent are not sent: they end as this one did
        // (or as cancelled) and stay queued for a later run.
        const ATransfer cancelled(ATransfer::eGetBlob, ATransfer::eProtocolNoError,
            CHttpStatus(int(QNetworkReply::OperationCanceledError), 0, QString(), QStringLiteral("cancelled")));
        // Moving m_Next to the end also makes the startNext below find nothing. With ten items, 0
        // to 3 running and item 1 answered first with 401, items 4 to 9 take over that result and
        // m_Done becomes 7; the three still running end by their own signals.
        while (m_Next < m_Items->size()) {
            CItem& rest = (*m_Items)[m_Next++];
            rest.result = m_AbortRequested.load() ? cancelled : result;
            rest.ok = false;
            ++m_Done;
        }
    }
    startNext(size_t(slot));
    if (item.ok && m_Arrived) {
        // Queued behind the start of the next request, which then goes out
        // before the caller works on this blob and comes in meanwhile.
        ++m_ArrivedPending;
        QMetaObject::invokeMethod(this, [this, index] { onArrived(index); }, Qt::QueuedConnection);
    }
    quitWhenDone();
}

void CBlobDownloads::onArrived(size_t index)
{
    --m_ArrivedPending;
    if (m_Items && m_Arrived)
        m_Arrived(index);
    quitWhenDone();
}

void CBlobDownloads::quitWhenDone()
{
    // Both counts are needed: when the last of five blobs arrives, m_Done is 5 but
    // m_ArrivedPending is at least 1, and quitting then would let run() return before the caller
    // was told of it.
    if (m_Items && m_Done >= m_Items->size() && m_ArrivedPending == 0)
        m_Loop.quit();
}

// Besides passing on the numbers, this is where a stop is noticed while data still comes in, as
// the nested loop itself does not check for one.
void CBlobDownloads::onProgress(qlonglong done, qlonglong total)
{
    if (!CBasicThread::currentThreadIsRunning()) {
        // The thread is being stopped: the run ends as its requests end.
        abort();
        return;
    }
    const int slot = slotOf(sender());
    if (slot < 0 || !m_Items || m_Working[size_t(slot)] < 0)
        return;
    if (m_AbortRequested.load()) {
        // A stop that came before the request was sent found nothing to end.
        m_Protocols[size_t(slot)]->abort();
        return;
    }
    const CItem& item = m_Items->at(static_cast<size_t>(m_Working[size_t(slot)]));
    if (!item.resourceID.isEmpty())
        CTransferManager::instance()->setProgress(item.resourceID, done, total);
}

void CBlobDownloads::abort()
{
    // Set before the requests are ended, so that onFinished sees it and cancels the items not yet
    // sent. Nothing is completed here: each aborted request must still report its end, or the loop
    // would go on waiting.
    m_AbortRequested = true;
    for (size_t i = 0; i < m_Protocols.size(); ++i) {
        if (m_Working[i] >= 0)
            m_Protocols[i]->abort();
    }
}
