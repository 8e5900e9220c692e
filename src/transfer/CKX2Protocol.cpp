#include "transfer/CKX2Protocol.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "CXMLReader.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/DBTransferTypes.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"
#include "fs/CFile.h"
#include "transfer/CHostServerProtocol.h"
#include "transfer/CLogMessage.h"
#include "transfer/IHostingNewSpace.h"

#include <limits>

namespace {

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

// A blob ID names one file below the Space's "data" folder (a published blob
// "<file ID>/<name>" below "public"): nothing may lead out of it, here or on
// the server.
bool kx2SafeBlobName(const QString& name, bool allowFolders)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > (allowFolders ? 2 : 1))
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

ATransfer kx2SuccessResult(ATransfer::Job job)
{
    return ATransfer(job, CHttpStatus(0, 200, QString(), QString()));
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
    : m_Http(new CHostServerProtocol(this))
{
    connectHttp();
}

CKX2Protocol::~CKX2Protocol()
{
    // The HTTP protocol cuts a running request without telling anyone; the
    // file it reads or writes goes after it.
    disconnect(m_Http, nullptr, this, nullptr);
    delete m_Http;
    delete m_File;
}

void CKX2Protocol::connectHttp()
{
    bool connect_result = connect(m_Http, &CHttpProtocol::downloadProgress, this, &ATransferProtocol::doDownloadProgress);
    connect_result = connect(m_Http, &CHttpProtocol::uploadProgress, this, &ATransferProtocol::doUploadProgress)
        && connect_result;
    connect_result = connect(m_Http, &CHttpProtocol::requestFinished, this, &CKX2Protocol::onRequestFinished)
        && connect_result;
    if (!connect_result)
        KX_ASSERT(connect_result);
}

void CKX2Protocol::abort()
{
    if (!m_Http->isRunning())
        return;
    // An aborted request may be retried by its step: the whole conversation
    // is dropped instead (its destructor cuts the request) and the job ends
    // here, once.
    CHostServerProtocol* old = m_Http;
    disconnect(old, nullptr, this, nullptr);
    // Nobody hears the end of the cut request, and nothing touches the job's
    // file any more; the object goes when the event loop comes back.
    disconnect(old->engine(), nullptr, nullptr, nullptr);
    old->engine()->abort();
    old->deleteLater();
    m_Http = new CHostServerProtocol(this);
    connectHttp();
    if (m_File)
        m_File->close();
    emit doRequestFinished(ATransfer(m_Job, CHttpStatus(5, 0, QString(), QStringLiteral("Operation canceled"))));
}

bool CKX2Protocol::isRequestFinished() const
{
    return m_Job != ATransfer::eNoJob && !m_Http->isRunning();
}

void CKX2Protocol::startJob(ATransfer::Job job)
{
    m_Job = job;
    m_Destination = nullptr;
    if (m_File) {
        if (m_File->isOpen()) {
            KX_ASSERT(!m_File->isOpen());
            m_File->close();
        }
        delete m_File;
        m_File = nullptr;
    }
}

void CKX2Protocol::finishLocally(int protocolError)
{
    emit doRequestFinished(ATransfer(m_Job, ATransfer::ProtocolError(protocolError),
        CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QString())));
}

CTransferUrl CKX2Protocol::spaceResourceUrl(const CTransferUrl& spaceUrl, const QString& relative)
{
    QUrl url = spaceUrl.getUrl();
    QString path = url.path(QUrl::FullyDecoded);
    const QString user = spaceUrl.getUserName();
    if (!user.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += user;
    }
    if (!relative.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += relative;
    }
    url.setPath(path, QUrl::DecodedMode);
    CTransferUrl result(url);
    result.setType(spaceUrl.getType());
    return result;
}

CTransferUrl CKX2Protocol::logUrl(const CTransferUrl& spaceUrl, int kind, const QString& page) const
{
    const QString folder = kind == 1 ? QStringLiteral("protolog") : QStringLiteral("snapshot");
    return spaceResourceUrl(spaceUrl, folder + QLatin1Char('/') + page);
}

CTransferUrl CKX2Protocol::getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    const QString file_path = blobName;
    if (file_path.isEmpty()) {
        KX_ASSERT(!file_path.isEmpty());
        return CTransferUrl();
    }
    const QString relative = (blobKind == 1 ? QStringLiteral("public/%1") : QStringLiteral("data/%1")).arg(file_path);
    CTransferUrl result = spaceResourceUrl(spaceUrl, relative);
    if (!result.isValid()) {
        KX_ASSERT(result.isValid());
        return result;
    }
    // A published blob asked for securely goes over HTTPS.
    if (blobKind == 1 && (options & kSecureOption) && spaceUrl.getType() == CTransferUrl::eKX2)
        result.setScheme(QStringLiteral("kx2s"));
    return result;
}

ATransferProtocol::CLogPosPtr CKX2Protocol::createLogPos(const QString& text, int logPageSize)
{
    Q_UNUSED(logPageSize);
    return CLogPosPtr(new CKX2LogPos(text));
}

bool CKX2Protocol::resetLogBuffer()
{
    m_GetLogBuffer.reset();
    m_BufferPos = CKX2LogPos(-1, -1, -1);
    std::unique_ptr<QTemporaryFile> file(createTempFile());
    if (!file || !file->open())
        return false;
    // The buffer holds Space data: the user's alone, whatever the umask.
    if (!file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    m_GetLogBuffer = QSharedPointer<QIODevice>(file.release());
    return true;
}

void CKX2Protocol::setLogBuffer(const QSharedPointer<QIODevice>& buffer, const CKX2LogPos& bufferPos)
{
    m_GetLogBuffer = buffer;
    m_BufferPos = bufferPos;
}

void CKX2Protocol::getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
    const CPath& folder, int inType)
{
    Q_UNUSED(folder);
    startJob(ATransfer::eGetLog);
    m_Space = space;
    m_InType = inType;
    m_MessageReceived = false;
    setUrl(spaceUrl);
    const QSharedPointer<CKX2LogPos> start = from.dynamicCast<CKX2LogPos>();
    if (!start || !start->isValid()) {
        // A position of another protocol, or one that names no page.
        KX_ASSERT(false);
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    if (!resetLogBuffer()) {
        LOG_CRITICAL << "unable to open temp file";
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    m_BufferPos = *start;
    const CTransferUrl numbered = logUrl(spaceUrl, inType, QStringLiteral("%1.log").arg(start->m_Page));
    const CTransferUrl last = logUrl(spaceUrl, inType, QStringLiteral("last.log"));
    m_Http->pollLog(numbered, last, m_GetLogBuffer.data(), qulonglong(start->m_Offset));
}

void CKX2Protocol::putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind)
{
    startJob(ATransfer::ePutLog);
    setUrl(spaceUrl);
    const CPath& srcFile = messageFile;
    const CTransferUrl& spaceRoot = spaceUrl;
    // Without a session's password and user nothing can be written; nothing is sent.
    if (spaceRoot.getPassword().isEmpty() || spaceRoot.getUserName().isEmpty() || srcFile.isEmpty()) {
        KX_ASSERT(!spaceRoot.getPassword().isEmpty());
        KX_ASSERT(!spaceRoot.getUserName().isEmpty());
        KX_ASSERT(!srcFile.isEmpty());
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    const QString globalID = srcFile.fileName();
    if (globalID.size() < 30) {
        LOG_CRITICAL << "globalID.size() < 30" << globalID;
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    QFile file(srcFile.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Could not open " << srcFile.toString() << file.errorString();
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    const QByteArray record = CLogMessage::serialize(globalID.toLatin1(), file.readAll());
    file.close();
    if (record.isEmpty()) {
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    const QSharedPointer<CKX2LogPos> kx2Pos = current.dynamicCast<CKX2LogPos>();
    if (kx2Pos.isNull()) {
        KX_ASSERT(!kx2Pos.isNull());
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    m_Http->uploadMessage(record, logUrl(spaceUrl, kind, QStringLiteral("last.log")));
}

// Starts a blob job; a blob ID that could lead out of its folder (it becomes
// a local file name and a server path) ends the job at once.
bool CKX2Protocol::startBlobJob(ATransfer::Job job, const CTransferUrl& spaceUrl, const QString& blobName,
                                bool allowFolders, int refusedError)
{
    startJob(job);
    setUrl(spaceUrl);
    if (kx2SafeBlobName(blobName, allowFolders))
        return true;
    LOG_CRITICAL << "refused blob ID" << blobName;
    finishLocally(refusedError);
    return false;
}

void CKX2Protocol::downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder,
    int options)
{
    Q_UNUSED(options);
    if (!startBlobJob(ATransfer::eGetBlob, spaceUrl, blobName, false, ATransfer::eProtocolWritingDestination))
        return;
    const CTransferUrl url = getBlobUrl(spaceUrl, blobName, 0, options);
    CPath dest = destFolder;
    dest.append(blobName);
    m_File = createNewFileForWriting(dest);
    if (!m_File) {
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    m_Http->downloadBlob(url, m_File);
}

void CKX2Protocol::downloadBlobInto(const CTransferUrl& spaceUrl, const QString& blobName, QIODevice* destination)
{
    if (!startBlobJob(ATransfer::eGetBlob, spaceUrl, blobName, false, ATransfer::eProtocolWritingDestination))
        return;
    if (!destination || !destination->isOpen() || !destination->isWritable()) {
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    m_Destination = destination;
    m_Http->downloadBlob(getBlobUrl(spaceUrl, blobName, 0, 0), destination);
}

void CKX2Protocol::uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName,
    const QByteArray& md5, int blobKind, int options)
{
    if (!startBlobJob(ATransfer::ePutBlob, spaceUrl, blobName, blobKind == 1, ATransfer::eProtocolReadingSource))
        return;
    const CTransferUrl url = getBlobUrl(spaceUrl, blobName, blobKind, options);
    m_File = createNewFileForReading(source);
    if (!m_File) {
        finishLocally(ATransfer::eProtocolReadingSource);
        return;
    }
    m_Http->uploadBlob(m_File, url, md5);
}

void CKX2Protocol::deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    if (!startBlobJob(ATransfer::eDeleteBlob, spaceUrl, blobName, blobKind == 1, ATransfer::eProtocolReadingSource))
        return;
    m_Http->del(getBlobUrl(spaceUrl, blobName, blobKind, options));
}

void CKX2Protocol::deleteSpace(const CTransferUrl& spaceUrl)
{
    startJob(ATransfer::eDeleteSpace);
    setUrl(spaceUrl);
    m_Http->delSpace(spaceResourceUrl(spaceUrl, QString()));
}

bool CKX2Protocol::isAcceptedSpaceUrl(const QString& text)
{
    static const QStringList schemes {QStringLiteral("kx2"), QStringLiteral("kx2s"), QStringLiteral("kxp"),
        QStringLiteral("kxps"), QStringLiteral("http"), QStringLiteral("https")};
    const QString trimmed = text.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    return colon > 0 && schemes.contains(trimmed.left(colon).toLower());
}

bool CKX2Protocol::takeSpaceUrl(const QString& xml)
{
    CXMLReader reader;
    if (!reader.loadInXMLByString(xml)) {
        LOG_WARNING << "unreadable creation reply";
        return false;
    }
    bool found = false;
    const QString text = reader.getString(QStringLiteral("spaceurl"), &found).trimmed();
    if (!found || !isAcceptedSpaceUrl(text)) {
        LOG_WARNING << "creation reply without a usable spaceurl";
        return false;
    }
    const CTransferUrl spaceUrl(text.toUtf8());
    if (!spaceUrl.isValid()) {
        LOG_WARNING << "creation reply with an invalid spaceurl";
        return false;
    }
    setUrl(spaceUrl);
    return true;
}

void CKX2Protocol::createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData)
{
    startJob(ATransfer::eCreateSpace);
    // A failed creation never reports the URL of an earlier one.
    setUrl(CTransferUrl());
    m_ServerPassword = serverUrl.getPassword();
    const QString title = creationData.value(QStringLiteral("title")).toString();
    if (serverUrl.getType() == CTransferUrl::eKXP) {
        const QByteArray command = QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?><quillmere><version>1000"
                                                     "</version><command>newspace</command><requesttime>")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8()
            + QByteArrayLiteral("</requesttime><space><title>")
            // The title is the user's text: markup in it must stay text.
            + title.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</title><version>")
            + CVersionNumber().toBuildString().toUtf8() + QByteArrayLiteral("</version></space></quillmere>");
        QByteArray encrypted;
        if (!CSAESWrapper::encryptWithKey(1, command, CHash::md5(m_ServerPassword), encrypted)) {
            finishLocally(ATransfer::eProtocolReadingSource);
            return;
        }
        m_Http->hostServerPost(encrypted, serverUrl);
        return;
    }
    QString reply;
    const int code = IHostingNewSpace::hook()->buildNewSpaceRequest(deviceID, serverUrl, creationData, &reply);
    if (code != 0) {
        LOG_CRITICAL << "Error creating space, error code: " << ATransfer::errorCodeToText(code) << code;
        emit doRequestFinished(ATransfer(m_Job, 0, code, ATransfer::errorCodeToText(code), ATransfer::eProtocolNoError,
            CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QString()), 0, QString()));
        return;
    }
    if (!takeSpaceUrl(reply)) {
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    emit doRequestFinished(kx2SuccessResult(m_Job));
}

void CKX2Protocol::readCreationReply(ATransfer& result)
{
    const QByteArray body = m_Http->postReply();
    QByteArray plain;
    if (body.isEmpty() || !CSAESWrapper::decryptWithKey(body, CHash::md5(m_ServerPassword), plain)
        || !takeSpaceUrl(QString::fromUtf8(plain)))
        result.protocolError = ATransfer::eProtocolWritingDestination;
}

void CKX2Protocol::onRequestFinished(bool error)
{
    QList<ATransfer> results = m_Http->getResults(m_Job);
    if (results.isEmpty())
        results << kx2SuccessResult(m_Job);
    if (m_File)
        m_File->close();
    if (m_Job == ATransfer::eGetLog) {
        finishLogRead(results);
        return;
    }
    ATransfer result = results.last();
    if (error || result.isError()) {
        // A conversation that failed is never reported as done, even when its
        // last answer looked fine (a server that keeps sending nothing).
        if (!result.isError())
            result.protocolError = m_Job == ATransfer::eGetBlob ? ATransfer::eProtocolWritingDestination
                                                                : ATransfer::eProtocolReadingSource;
        emit doRequestFinished(result);
        return;
    }
    switch (m_Job) {
    case ATransfer::eGetBlob:
        if (m_Destination) {
            if (m_Destination->size() == 0)
                LOG_WARNING << "the downloaded blob is empty";
        } else if (!m_File) {
            KX_ASSERT(m_File);
        } else if (m_File->size() == 0) {
            LOG_WARNING << "dest file is empty" << static_cast<QFile*>(m_File)->fileName();
        }
        break;
    case ATransfer::eCreateSpace: readCreationReply(result); break;
    case ATransfer::eDeleteSpace:
    case ATransfer::eDeleteBlob:
    case ATransfer::ePutLog:
    case ATransfer::ePutBlob: break;
    default: LOG_CRITICAL << "unkown jobtype" << m_Job; break;
    }
    emit doRequestFinished(result);
}

void CKX2Protocol::finishLogRead(QList<ATransfer> results)
{
    ATransfer chosen = results.last();
    for (const ATransfer& result : qAsConst(results)) {
        if (!result.isError() && result.getStatus().m_Method == QLatin1String("GET")
            && chosen.getStatus().m_HttpStatus != 200)
            chosen = result;
    }
    const qint64 pageEnd = m_Http->pageEndBeforePosition();
    if (pageEnd >= 0) {
        bringPositionBack(pageEnd);
        if (!chosen.isError())
            chosen.protocolError = ATransfer::eProtocolReadingSource;
        emit doRequestFinished(chosen);
        return;
    }
    if (chosen.isError()) {
        emit doRequestFinished(chosen);
        return;
    }
    if (m_Http->isPageChanged())
        m_BufferPos = CKX2LogPos(m_BufferPos.m_Page + 1, 0, -1);
    if (!m_GetLogBuffer || !m_GetLogBuffer->isOpen()) {
        KX_ASSERT(m_GetLogBuffer && m_GetLogBuffer->isOpen());
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    if (!m_GetLogBuffer->seek(0)) {
        KX_ASSERT(false);
        finishLocally(ATransfer::eProtocolWritingDestination);
        return;
    }
    QByteArray id;
    int code = insertMessageUpdateLogPosition(m_BufferPos.toString(), id);
    if (code == CLogMessage::eNoMoreRecords && m_MessageReceived)
        code = CLogMessage::eRecordFound;
    chosen.protocolError = code;
    emit doRequestFinished(chosen);
}

void CKX2Protocol::bringPositionBack(qint64 pageEnd)
{
    if (!m_Space)
        return;
    // No read from a position past the page's end ever brings a record: the
    // log goes on from just after the last message read correctly. The
    // page's end itself is no place to stand: it may fall inside a record
    // still being written (or the tail of a page written anew), and read from
    // there that record would be lost and its rest read as junk for ever.
    // Knowing no record end on the page, the read starts the page again;
    // what it applied already is passed over or applied as on a recovery.
    CKX2LogPos target(m_BufferPos.m_Page, 0);
    if (m_InType == DB_TRANSFERIN_MESSAGE) {
        const QString text = CDBAPI().getSpaceLastReadLogPosition(m_Space->getSpaceID());
        const CKX2LogPos lastRead = text.isEmpty() ? CKX2LogPos() : CKX2LogPos(text);
        const bool onThisPage = lastRead.m_Page == m_BufferPos.m_Page && lastRead.m_Offset <= pageEnd;
        if (lastRead.isValid() && (onThisPage || lastRead.m_Page < m_BufferPos.m_Page))
            target = CKX2LogPos(lastRead.m_Page, lastRead.m_Offset);
    }
    LOG_WARNING << "log position" << m_BufferPos.toString() << "beyond the page's end" << pageEnd << "goes back to"
                << target.toString();
    if (!m_Space->setLogPositionOfKind(m_InType, target.toString(), true))
        LOG_CRITICAL << "log position not brought back" << m_Space->getSpaceID();
}

int CKX2Protocol::insertLogPageData(const QSharedPointer<CSpace>& space, const QByteArray& data,
    const QByteArray& askedFrom)
{
    CKX2Protocol proto;
    proto.m_Space = space;
    proto.m_InType = 1;
    // The block begins where it was asked from, not where the Space stands
    // now: another reader (the join's first read) may have moved the position
    // while the block was on its way, and counted from there its records
    // would land past the log's end, where no later poll finds anything.
    const CKX2LogPos start(QString::fromLatin1(askedFrom));
    if (!proto.resetLogBuffer()) {
        KX_ASSERT(!proto.m_GetLogBuffer.isNull());
        return CLogMessage::eNoBuffer;
    }
    proto.m_BufferPos = start;
    QIODevice* buffer = proto.m_GetLogBuffer.data();
    if (!buffer->isOpen() || !buffer->isWritable() || !buffer->isReadable()) {
        KX_ASSERT(buffer->isOpen() && buffer->isWritable() && buffer->isReadable());
        return CLogMessage::eNoBuffer;
    }
    if (buffer->write(data) != data.size() || !buffer->seek(0))
        return CLogMessage::eNoBuffer;
    QByteArray id;
    int code = proto.insertMessageUpdateLogPosition(start.toString(), id);
    if (code == CLogMessage::eNoMoreRecords && proto.m_MessageReceived)
        code = CLogMessage::eRecordFound;
    return code;
}

int CKX2Protocol::deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message)
{
    if (!m_GetLogBuffer || !m_GetLogBuffer->isOpen()) {
        KX_ASSERT(m_GetLogBuffer);
        KX_ASSERT(m_GetLogBuffer && m_GetLogBuffer->isOpen());
        return CLogMessage::eNoBuffer;
    }
    if (!m_BufferPos.isValid())
        return CLogMessage::eNoBuffer;
    CLogMessage record;
    qint64 offset = 0;
    const CLogMessage::ScanResult result =
        record.scanNext(m_GetLogBuffer.data(), m_BufferPos.m_Page, m_BufferPos.m_Offset, &offset);
    if (result != CLogMessage::eRecordFound)
        return result;
    const CKX2LogPos position(m_BufferPos.m_Page, saturatingAdd(m_BufferPos.m_Offset, offset), record.recordLength());
    const CKX2LogPos next(position.m_Page, saturatingAdd(position.m_Offset, record.recordLength()));
    logPos = position.toString();
    nextLogPos = next.toString();
    messageID = record.id();
    message = record.payload();
    return CLogMessage::eRecordFound;
}
