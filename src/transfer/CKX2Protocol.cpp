#include "transfer/CKX2Protocol.h"

#include <QIODevice>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>

#include "CGlobal.h"
#include "transfer/CLogMessage.h"

#include <limits>

namespace {

QMutex s_KX2ScriptMutex;
CKX2Protocol::CScript s_KX2DefaultScript;
QStringList s_KX2AllCalls;

// Positions come from stored text and server data: sums and products that
// would leave 64 bits stop at its bounds instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 saturatingMul(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return product;
}

} // namespace

CKX2Protocol::CKX2LogPos::CKX2LogPos(const QString& text)
{
    if (text.isEmpty()) {
        m_Page = 0;
        m_Offset = 0;
        return;
    }
    static const QRegularExpression separators(QStringLiteral(":|_"));
    const QStringList pieces = text.split(separators);
    qint64* const fields[] = {&m_Page, &m_Offset, &m_RecordLength};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 value = pieces.at(i).toLongLong(&ok);
        KX_ASSERT(ok);
        *fields[i] = ok ? value : -1;
    }
}

bool CKX2Protocol::CKX2LogPos::operator<(const CKX2LogPos& other) const
{
    KX_ASSERT(isValid());
    KX_ASSERT(other.isValid());
    if (!isValid() || !other.isValid())
        return false;
    if (m_Page != other.m_Page)
        return m_Page < other.m_Page;
    return m_Offset < other.m_Offset;
}

QString CKX2Protocol::CKX2LogPos::toString() const
{
    if (m_Page < 0 || m_Offset < 0) {
        KX_ASSERT(m_Page >= 0 && m_Offset >= 0);
        return QStringLiteral("0_0");
    }
    QString text = QStringLiteral("%1_%2").arg(m_Page).arg(m_Offset);
    if (m_RecordLength >= 0)
        text += QStringLiteral(":%1").arg(m_RecordLength);
    return text;
}

qint64 CKX2Protocol::CKX2LogPos::toNumber() const
{
    return saturatingAdd(saturatingMul(m_Page, kPageBytes), m_Offset);
}

bool CKX2Protocol::CKX2LogPos::isBeyond(
    const QByteArray& deviceID, qint64 distance, const QSharedPointer<CLogPos>& other) const
{
    if (deviceID.isEmpty()) {
        KX_ASSERT(!deviceID.isEmpty());
        return false;
    }
    if (distance <= 0)
        distance = kDefaultDistance;
    const qint64 spread = spreadByDeviceId(distance, deviceID);
    const qint64 base = other ? other->toNumber() : 0;
    return toNumber() > saturatingAdd(base, spread);
}

CKX2Protocol::CKX2Protocol()
    : m_Script(defaultScript())
{
}

void CKX2Protocol::setDefaultScript(const CScript& script)
{
    QMutexLocker locker(&s_KX2ScriptMutex);
    s_KX2DefaultScript = script;
}

CKX2Protocol::CScript CKX2Protocol::defaultScript()
{
    QMutexLocker locker(&s_KX2ScriptMutex);
    return s_KX2DefaultScript;
}

QStringList CKX2Protocol::allCalls()
{
    QMutexLocker locker(&s_KX2ScriptMutex);
    return s_KX2AllCalls;
}

void CKX2Protocol::clearAllCalls()
{
    QMutexLocker locker(&s_KX2ScriptMutex);
    s_KX2AllCalls.clear();
}

void CKX2Protocol::startJob(const QString& name, ATransfer::Job job)
{
    m_Calls << name;
    {
        QMutexLocker locker(&s_KX2ScriptMutex);
        s_KX2AllCalls << QString::fromLatin1(metaObject()->className()) + QLatin1Char(':') + name;
    }
    m_Started = true;
    m_Running = true;
    m_Job = job;
    if (m_Script.m_Synchronous) {
        finishJob();
        return;
    }
    // Like a network job, the end arrives later through the event loop.
    if (!m_Script.m_Hang) {
        QMetaObject::invokeMethod(this, [this] { finishJob(); }, Qt::QueuedConnection);
        return;
    }
    // A job that hangs keeps reporting its progress until it is aborted.
    if (!m_HangTimer) {
        m_HangTimer = new QTimer(this);
        m_HangTimer->setInterval(20);
        connect(m_HangTimer, &QTimer::timeout, this, [this] {
            for (const auto& step : qAsConst(m_Script.m_Progress)) {
                emit doUploadProgress(step.first, step.second);
                emit doDownloadProgress(step.first, step.second);
            }
        });
    }
    m_HangTimer->start();
}

void CKX2Protocol::finishJob()
{
    if (!m_Running)
        return;
    for (const auto& step : qAsConst(m_Script.m_Progress)) {
        emit doUploadProgress(step.first, step.second);
        emit doDownloadProgress(step.first, step.second);
    }
    ATransfer result(m_Job);
    if (!m_Script.m_Results.isEmpty()) {
        result = m_Script.m_Results.takeFirst();
        result.job = m_Job;
    }
    m_Running = false;
    emit doRequestFinished(result);
}

void CKX2Protocol::abort()
{
    if (m_HangTimer)
        m_HangTimer->stop();
    if (!m_Running)
        return;
    m_Running = false;
    ATransfer result(m_Job, CHttpStatus(int(5), 0, QStringLiteral("GET"), QStringLiteral("Operation canceled")));
    emit doRequestFinished(result);
}

void CKX2Protocol::getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
    const CPath& folder, int inType)
{
    Q_UNUSED(folder);
    Q_UNUSED(from);
    m_Space = space;
    m_InType = inType;
    m_MessageReceived = false;
    m_HasDelivered = false;
    setUrl(spaceUrl);
    startJob(QStringLiteral("getLog"), ATransfer::eGetLog);
}

void CKX2Protocol::putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind)
{
    Q_UNUSED(messageFile);
    Q_UNUSED(current);
    Q_UNUSED(kind);
    setUrl(spaceUrl);
    startJob(QStringLiteral("putLog"), ATransfer::ePutLog);
}

void CKX2Protocol::downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder,
    int options)
{
    Q_UNUSED(destFolder);
    Q_UNUSED(options);
    setUrl(spaceUrl);
    startJob(QStringLiteral("downloadBlob ") + blobName, ATransfer::eGetBlob);
}

void CKX2Protocol::uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName,
    const QByteArray& md5, int blobKind, int options)
{
    Q_UNUSED(source);
    Q_UNUSED(md5);
    Q_UNUSED(options);
    setUrl(spaceUrl);
    startJob(QStringLiteral("uploadBlob %1 %2").arg(blobName).arg(blobKind), ATransfer::ePutBlob);
}

void CKX2Protocol::deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    Q_UNUSED(options);
    setUrl(spaceUrl);
    startJob(QStringLiteral("deleteBlob %1 %2").arg(blobName).arg(blobKind), ATransfer::eDeleteBlob);
}

void CKX2Protocol::createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData)
{
    Q_UNUSED(deviceID);
    CTransferUrl spaceUrl(serverUrl.getUrl().resolved(
        QUrl(QStringLiteral("spaces/") + creationData.value(QStringLiteral("title")).toString())));
    spaceUrl.setType(serverUrl.getType());
    setUrl(spaceUrl);
    startJob(QStringLiteral("createSpace"), ATransfer::eCreateSpace);
}

void CKX2Protocol::deleteSpace(const CTransferUrl& spaceUrl)
{
    setUrl(spaceUrl);
    startJob(QStringLiteral("deleteSpace"), ATransfer::eDeleteSpace);
}

CTransferUrl CKX2Protocol::getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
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

ATransferProtocol::CLogPosPtr CKX2Protocol::createLogPos(const QString& text, int logPageSize)
{
    Q_UNUSED(logPageSize);
    return CLogPosPtr(new CKX2LogPos(text));
}

void CKX2Protocol::setLogBuffer(const QSharedPointer<QIODevice>& buffer, const CKX2LogPos& bufferPos)
{
    m_GetLogBuffer = buffer;
    m_BufferPos = bufferPos;
}

int CKX2Protocol::deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message)
{
    if (m_GetLogBuffer) {
        CLogMessage record;
        qint64 offset = 0;
        const CLogMessage::ScanResult result =
            record.scanNext(m_GetLogBuffer.data(), m_BufferPos.m_Page, m_BufferPos.m_Offset, &offset);
        if (result != CLogMessage::eRecordFound)
            return result;
        const CKX2LogPos position(
            m_BufferPos.m_Page, saturatingAdd(m_BufferPos.m_Offset, offset), record.recordLength());
        const CKX2LogPos next(position.m_Page, saturatingAdd(position.m_Offset, record.recordLength()));
        logPos = position.toString();
        nextLogPos = next.toString();
        messageID = record.id();
        message = record.payload();
        return CLogMessage::eRecordFound;
    }
    // The scripted log: like the log reader, the position moves on past the
    // message delivered last, to the one the caller reads now.
    if (m_HasDelivered && logPos == m_LastDelivered)
        logPos = m_LastNext;
    for (const CScriptedMessage& entry : qAsConst(m_Script.m_Log)) {
        if (entry.m_Position != logPos)
            continue;
        messageID = entry.m_MessageID;
        nextLogPos = entry.m_NextPosition;
        message = entry.m_Content;
        m_HasDelivered = true;
        m_LastDelivered = logPos;
        m_LastNext = nextLogPos;
        return 0;
    }
    return 1;
}
