#include "transfer/CDavBlobUploads.h"

#include <QNetworkReply>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "transfer/CDAV2.h"

namespace {

// The server (or the proxy) refused the credentials: every other upload to
// it would be refused the same way.
bool isLoginRefused(const ATransfer& result)
{
    const CHttpStatus status = result.getStatus();
    return status.m_NetworkError == int(QNetworkReply::AuthenticationRequiredError)
        || status.m_NetworkError == int(QNetworkReply::ProxyAuthenticationRequiredError)
        || status.m_HttpStatus == 401 || status.m_HttpStatus == 407;
}

} // namespace

CDavBlobUploads::CDavBlobUploads()
{
    ATransfer::registerMetaTypes();
    for (int i = 0; i < kInFlight; ++i) {
        m_Protocols.push_back(std::make_unique<CDAV2>());
        // Queued: a protocol object may end a job before its call returned.
        const bool connected = bool(connect(m_Protocols.back().get(), &ATransferProtocol::doRequestFinished, this,
            &CDavBlobUploads::onFinished, Qt::QueuedConnection));
        KX_ASSERT(connected);
    }
    m_Working.assign(m_Protocols.size(), -1);
}

CDavBlobUploads::~CDavBlobUploads() = default;

void CDavBlobUploads::run(const CTransferUrl& spaceUrl, std::vector<CItem>& items)
{
    m_Items = &items;
    m_SpaceUrl = spaceUrl;
    m_Next = 0;
    m_Done = 0;
    m_Working.assign(m_Protocols.size(), -1);
    // The first upload goes alone: it creates the data collection when it is
    // missing, which several at once would race for.
    startNext(m_Protocols.front().get());
    if (m_Done < items.size()) {
        QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
        m_Loop.exec();
    }
    m_Items = nullptr;
}

void CDavBlobUploads::startNext(CDAV2* protocol)
{
    if (!m_Items || m_Next >= m_Items->size())
        return;
    const size_t index = m_Next++;
    for (size_t i = 0; i < m_Protocols.size(); ++i) {
        if (m_Protocols[i].get() == protocol)
            m_Working[i] = static_cast<int>(index);
    }
    const CItem& item = m_Items->at(index);
    protocol->uploadBlob(item.source, m_SpaceUrl, item.blobName, QByteArray(), 0, 0);
}

void CDavBlobUploads::onFinished(const ATransfer& result)
{
    auto* protocol = qobject_cast<CDAV2*>(sender());
    if (!protocol || !m_Items)
        return;
    for (size_t i = 0; i < m_Protocols.size(); ++i) {
        if (m_Protocols[i].get() != protocol || m_Working[i] < 0)
            continue;
        CItem& item = (*m_Items)[static_cast<size_t>(m_Working[i])];
        m_Working[i] = -1;
        item.result = result;
        item.ok = !result.isError();
        ++m_Done;
    }
    if (result.isError() && isLoginRefused(result)) {
        // The uploads not yet sent are not sent: they fail as this one did and
        // stay queued for a pass with credentials the server takes.
        while (m_Next < m_Items->size()) {
            CItem& item = (*m_Items)[m_Next++];
            item.result = result;
            item.ok = false;
            ++m_Done;
        }
    }
    if (m_Done >= m_Items->size()) {
        m_Loop.quit();
        return;
    }
    for (size_t i = 0; i < m_Protocols.size(); ++i) {
        if (m_Working[i] < 0)
            startNext(m_Protocols[i].get());
    }
}
