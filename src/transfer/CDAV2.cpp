#include "transfer/CDAV2.h"

#include "CGlobal.h"
#include "transfer/CKX2Protocol.h"

void CDAV2::refuse(ATransfer::Job job, const CTransferUrl& url)
{
    m_Job = job;
    setUrl(url);
    LOG_WARNING << "WebDAV Spaces are not supported yet" << ATransfer::jobName(job);
    const ATransfer result(job, ATransfer::eProtocolReadingSource,
        CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QStringLiteral("WebDAV Spaces are not supported yet")));
    // Like a network job, the end arrives through the event loop.
    QMetaObject::invokeMethod(this, [this, result] { emit doRequestFinished(result); }, Qt::QueuedConnection);
}

void CDAV2::getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
    const CPath& folder, int inType)
{
    Q_UNUSED(from);
    Q_UNUSED(folder);
    m_Space = space;
    m_InType = inType;
    m_MessageReceived = false;
    refuse(ATransfer::eGetLog, spaceUrl);
}

void CDAV2::putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind)
{
    Q_UNUSED(messageFile);
    Q_UNUSED(current);
    Q_UNUSED(kind);
    refuse(ATransfer::ePutLog, spaceUrl);
}

void CDAV2::downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder, int options)
{
    Q_UNUSED(blobName);
    Q_UNUSED(destFolder);
    Q_UNUSED(options);
    refuse(ATransfer::eGetBlob, spaceUrl);
}

void CDAV2::uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName,
    const QByteArray& md5, int blobKind, int options)
{
    Q_UNUSED(source);
    Q_UNUSED(blobName);
    Q_UNUSED(md5);
    Q_UNUSED(blobKind);
    Q_UNUSED(options);
    refuse(ATransfer::ePutBlob, spaceUrl);
}

void CDAV2::deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    Q_UNUSED(blobName);
    Q_UNUSED(blobKind);
    Q_UNUSED(options);
    refuse(ATransfer::eDeleteBlob, spaceUrl);
}

void CDAV2::createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData)
{
    Q_UNUSED(deviceID);
    Q_UNUSED(serverUrl);
    Q_UNUSED(creationData);
    refuse(ATransfer::eCreateSpace, CTransferUrl());
}

void CDAV2::deleteSpace(const CTransferUrl& spaceUrl)
{
    refuse(ATransfer::eDeleteSpace, spaceUrl);
}

CTransferUrl CDAV2::getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    Q_UNUSED(options);
    QUrl url = spaceUrl.getUrl();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + (blobKind == 1 ? QStringLiteral("public/%1") : QStringLiteral("data/%1")).arg(blobName));
    CTransferUrl result(url);
    result.setType(spaceUrl.getType());
    return result;
}

ATransferProtocol::CLogPosPtr CDAV2::createLogPos(const QString& text, int logPageSize)
{
    Q_UNUSED(logPageSize);
    return CLogPosPtr(new CKX2Protocol::CKX2LogPos(text));
}

int CDAV2::deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message)
{
    Q_UNUSED(logPos);
    Q_UNUSED(messageID);
    Q_UNUSED(nextLogPos);
    Q_UNUSED(message);
    return 5;
}
