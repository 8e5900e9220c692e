#include "transfer/CHttpProtocolSteps.h"

#include <QNetworkReply>

#include "CGlobal.h"
#include "CSettings.h"

namespace {

bool isTimeout(const CHTTPImpl& engine)
{
    return engine.getNetworkError() == int(QNetworkReply::TimeoutError);
}

QString urlForLog(const CHTTPImpl& engine)
{
    return engine.getRequestUrl().getUrl().toString(QUrl::RemoveUserInfo);
}

} // namespace

void CHttpGet::start()
{
    m_HttpImpl->get(m_Request->m_Range);
}

void CHttpGet::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (!error && isSuccess(status))
        emit succeeded();
    else if (status == 404)
        failWith(&CProtocolTransferStep::fatal);
    else if (isClientError(status))
        failWith(&CProtocolTransferStep::error);
    else
        failWith(&CProtocolTransferStep::fatal);
}

void CHttpGetSize::start()
{
    m_HttpImpl->get(CHTTPImpl::CDownloadRange {0, 2});
}

void CHttpGetSize::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (!error && isSuccess(status)) {
        m_Request->m_ReportedSize = m_HttpImpl->getTotalLength();
        emit succeeded();
        return;
    }
    if (!isClientError(status) && !isTimeout(*m_HttpImpl)) {
        failWith(&CProtocolTransferStep::fatal);
        return;
    }
    if (m_Attempts-- <= 0)
        emit fatal();
    else
        emit this->error();
}

void CHttpPost::start()
{
    m_HttpImpl->post(m_Request->m_Body);
}

void CHttpPostMultipart::start()
{
    m_HttpImpl->post(m_Request->m_Form);
}

void CHttpGetBlob::start()
{
    QIODevice* dev = m_Request->m_Device;
    KX_ASSERT(dev);
    KX_ASSERT(dev && dev->isOpen());
    if (!dev || !dev->isOpen()) {
        emit fatal();
        return;
    }
    // The block starts where the device ends: a resumed blob is appended.
    m_BlockStart = dev->size();
    if (!dev->isSequential())
        dev->seek(m_BlockStart);
    qint64 length = m_Request->m_Range.m_BlockSize;
    if (settings()->getBool(ESetting::UseBlocks)) {
        const qint64 blockSize = settings()->getInt(ESetting::BlockSize);
        if (length <= 0 || length > blockSize)
            length = blockSize;
    }
    m_RequestedLength = length;
    m_Request->m_DoneOffset = m_BlockStart;
    m_Request->m_TotalOffset = 0;
    m_HttpImpl->get(CHTTPImpl::CDownloadRange {m_BlockStart, length}, dev);
}

void CHttpGetBlob::handleFinished(bool error)
{
    QIODevice* dev = m_Request->m_Device;
    if (!dev || !dev->isOpen()) {
        --m_Attempts;
        emit fatal();
        return;
    }
    switch (processGetBlobResult(error)) {
    case eBlobComplete:
        m_Request->m_Range = CHTTPImpl::CDownloadRange();
        emit succeeded();
        break;
    case eBlobFailed:
        m_Request->m_Range = CHTTPImpl::CDownloadRange();
        failWith(&CProtocolTransferStep::fatal);
        break;
    case eBlobMore: {
        bool known = false;
        const qint64 total = m_HttpImpl->getTotalLength(&known);
        const qint64 size = dev->size();
        if (known && total > size)
            m_Request->m_Range = CHTTPImpl::CDownloadRange {0, total - size};
        // A block that added nothing costs an attempt: a server that stalls
        // without sending data must not keep the job alive for ever.
        if (size <= m_BlockStart && m_Attempts-- < 1)
            emit fatal();
        else
            emit retry();
        break;
    }
    case eBlobWrongData:
        m_Request->m_Range = CHTTPImpl::CDownloadRange();
        if (truncateDevice(dev))
            failWith(&CProtocolTransferStep::error);
        else
            failWith(&CProtocolTransferStep::fatal);
        break;
    }
}

CHttpGetBlob::EBlobResult CHttpGetBlob::processGetBlobResult(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    const bool timedOut = isTimeout(*m_HttpImpl);
    const bool ok = (!error || timedOut) && isSuccess(status);
    bool known = false;
    const qint64 total = m_HttpImpl->getTotalLength(&known);
    const qint64 size = m_Request->m_Device->size();
    const QString url = urlForLog(*m_HttpImpl);
    if (ok && known) {
        if (size < total)
            return eBlobMore;
        if (size == total)
            return eBlobComplete;
        LOG_WARNING << url << "more than expected" << size - total;
        return eBlobWrongData;
    }
    if (ok) {
        if (timedOut) {
            LOG_WARNING << url << "timeout" << m_RequestedLength << size;
            return eBlobMore;
        }
        if (m_RequestedLength == 0)
            return eBlobComplete;
        const qint64 received = size - m_BlockStart;
        if (received < m_RequestedLength)
            return eBlobComplete;
        if (received == m_RequestedLength)
            return eBlobMore;
        LOG_WARNING << url << "more than expected" << received - m_RequestedLength;
        return eBlobWrongData;
    }
    if (!isClientError(status))
        return eBlobFailed;
    if (status == 416) {
        if (!known && m_RequestedLength != 0) {
            m_Request->m_Range.m_SeekPos = m_BlockStart;
            m_Request->m_Range.m_BlockSize = qint64(quint64(m_RequestedLength) / 2);
            return eBlobMore;
        }
        LOG_WARNING << url;
        return eBlobWrongData;
    }
    LOG_WARNING << url << m_HttpImpl->getStatus() << "downloaded" << size << "of" << total;
    return eBlobWrongData;
}

bool truncateDevice(QIODevice* device)
{
    KX_ASSERT(device);
    if (!device)
        return false;
    device->close();
    const bool ok = device->open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ok)
        LOG_WARNING << "failed to truncate" << device->errorString();
    return ok;
}
