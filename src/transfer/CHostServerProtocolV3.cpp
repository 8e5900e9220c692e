#include "transfer/CHostServerProtocolV3.h"

#include <QMutex>

namespace {

QMutex s_V3Mutex;
CHostServerProtocolV3::CScript s_V3DefaultScript;
QStringList s_V3Calls;

} // namespace

CHostServerProtocolV3::CHostServerProtocolV3()
    : m_Engine(std::make_unique<CHTTPImpl>())
{
    QMutexLocker locker(&s_V3Mutex);
    m_Script = s_V3DefaultScript;
}

void CHostServerProtocolV3::setDefaultScript(const CScript& script)
{
    QMutexLocker locker(&s_V3Mutex);
    s_V3DefaultScript = script;
}

QStringList CHostServerProtocolV3::allCalls()
{
    QMutexLocker locker(&s_V3Mutex);
    return s_V3Calls;
}

void CHostServerProtocolV3::clearAllCalls()
{
    QMutexLocker locker(&s_V3Mutex);
    s_V3Calls.clear();
}

ATransfer CHostServerProtocolV3::call(const QString& name, ATransfer::Job job)
{
    {
        QMutexLocker locker(&s_V3Mutex);
        s_V3Calls << QStringLiteral("CHostServerProtocolV3:") + name;
    }
    for (const auto& step : qAsConst(m_Script.m_Progress)) {
        emit doUploadProgress(step.first, step.second);
        emit doDownloadProgress(step.first, step.second);
    }
    ATransfer result(job);
    if (!m_Script.m_Results.isEmpty()) {
        result = m_Script.m_Results.takeFirst();
        result.job = job;
    }
    return result;
}

ATransfer CHostServerProtocolV3::putLog(quint32, const CPath&, const CTransferUrl&, int, qint64, int kind)
{
    return call(QStringLiteral("putLog %1").arg(kind), ATransfer::ePutLog);
}

ATransfer CHostServerProtocolV3::getBlob(quint32, const CPath& dest, const CTransferUrl&, int, qint64)
{
    return call(QStringLiteral("getBlob ") + dest.fileName(), ATransfer::eGetBlob);
}

ATransfer CHostServerProtocolV3::putBlob(quint32, const CPath& source, const CTransferUrl&, const QByteArray&, int, qint64)
{
    return call(QStringLiteral("putBlob ") + source.fileName(), ATransfer::ePutBlob);
}

ATransfer CHostServerProtocolV3::deleteBlobs(quint32, const QByteArray& blobName, const CTransferUrl&, int, qint64)
{
    return call(QStringLiteral("deleteBlobs ") + QString::fromUtf8(blobName), ATransfer::eDeleteBlob);
}

ATransfer CHostServerProtocolV3::deleteSpace(quint32, const CTransferUrl&, int, qint64)
{
    return call(QStringLiteral("deleteSpace"), ATransfer::eDeleteSpace);
}

ATransfer CHostServerProtocolV3::putPublic(quint32, const CPath&, const CTransferUrl&, const QString& fileName,
    const QByteArray&, int, const QString&, const QDateTime&, qint64)
{
    return call(QStringLiteral("putPublic ") + fileName, ATransfer::ePutBlob);
}

ATransfer CHostServerProtocolV3::setPublic(quint32, const CTransferUrl&, const QByteArray&, const QString& blobName, int,
    const QString*, const QDateTime*, qint64)
{
    return call(QStringLiteral("setPublic ") + blobName, ATransfer::ePutBlob);
}

ATransfer CHostServerProtocolV3::deletePublic(
    quint32, const QByteArray& fileID, const QByteArray& fileName, const CTransferUrl&, int, qint64)
{
    return call(QStringLiteral("deletePublic %1/%2").arg(QString::fromUtf8(fileID), QString::fromUtf8(fileName)),
        ATransfer::eDeleteBlob);
}

CTransferUrl CHostServerProtocolV3::getPublicUrl(
    const CTransferUrl& url, const QByteArray& fileID, const QString& fileName, int)
{
    QUrl result = url.getUrl();
    result.setPath(QStringLiteral("/public/%1/%2").arg(QString::fromUtf8(fileID), fileName));
    CTransferUrl transferUrl(result);
    transferUrl.setType(url.getType());
    return transferUrl;
}
