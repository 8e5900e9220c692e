/*
 * Turns each log, blob or Space job into a request on m_WebDAV. startJob() records the job, the
 * job method checks its input, and then it either ends through failLocally() or hands URL and
 * device to m_WebDAV, whose requestFinished arrives in onRequestFinished(). That slot judges the
 * results by m_Job; a log download goes on to finishLog(), which has the buffer indexed before
 * messages are read from it. deserializeNextMessage() then hands out one message per call, moving
 * m_NextItem forward, so it depends on the state left by the last getLog().
 */
#include "transfer/CDAV2.h"

#include <QDataStream>
#include <QTemporaryFile>

#include "CGlobal.h"
#include "fs/CFile.h"
#include "transfer/CDavLogMessage.h"
#include "transfer/CWebDAV2.h"

CDAV2::CDAV2()
    : m_WebDAV(new CWebDAV2())
{
    bool connect_result = connect(m_WebDAV, &CHttpProtocol::downloadProgress, this, &CDAV2::doDownloadProgress);
    // connect() stands left of the &&, so a failed connection does not keep the later ones from
    // being made.
    connect_result = connect(m_WebDAV, &CHttpProtocol::uploadProgress, this, &CDAV2::doUploadProgress) && connect_result;
    connect_result = connect(m_WebDAV, &CHttpProtocol::requestFinished, this, &CDAV2::onRequestFinished) && connect_result;
    KX_ASSERT(connect_result);
}

CDAV2::~CDAV2()
{
    // The aborted request must not end a job of an object being destroyed.
    disconnect(m_WebDAV, nullptr, this, nullptr);
    // The machine goes first: a running request may still use the file or the log buffer deleted
    // after it.
    delete m_WebDAV;
    delete m_File;
    delete m_GetLogBuffer;
}

// Has to run first in each job: failLocally() and onRequestFinished() report under the job set
// here. Clearing m_Destination matters too, because a leftover pointer would make the next
// download into a folder look like one into a caller's device.
void CDAV2::startJob(ATransfer::Job job)
{
    m_Job = job;
    m_Destination = nullptr;
    if (m_File) {
        KX_ASSERT(!m_File->isOpen());
        m_File->close();
        delete m_File;
        m_File = nullptr;
    }
}

// The signal is emitted from inside the job method, so a directly connected receiver runs before
// that method returns. The caller must return right after this call, or the job would also start a
// request and end twice.
void CDAV2::failLocally(ATransfer::ProtocolError error, const QString& text)
{
    LOG_WARNING << ATransfer::jobName(m_Job) << text;
    const ATransfer result(m_Job, error, CHttpStatus(CHttpStatus::kNoReply, 0, QString(), text));
    emit doRequestFinished(result);
}

bool CDAV2::isRequestFinished() const
{
    // m_Job keeps its value when a job ends, so this stays true until the next request runs;
    // before the first job it is false.
    return m_Job != ATransfer::eNoJob && !m_WebDAV->isRunning();
}

void CDAV2::abort()
{
    m_WebDAV->abort();
}

void CDAV2::getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
    const CPath& folder, int inType)
{
    Q_UNUSED(folder);
    startJob(ATransfer::eGetLog);
    m_Space = space;
    m_MessageReceived = false;
    m_InType = inType;
    // A null position, or one of another protocol, casts to null. Like a position without a valid
    // page size, it ends the job before the previous buffer is touched.
    const auto position = from.dynamicCast<CDAVLogPos>();
    if (!position || !position->isValid()) {
        KX_ASSERT(false);
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("no WebDAV log position"));
        return;
    }
    delete m_GetLogBuffer;
    m_GetLogBuffer = createTempFile();
    // These belong to the buffer just deleted. They are reset before open() can fail, so old
    // offsets are never applied to a new buffer.
    m_StartNumber = 0;
    m_Delivered = 0;
    m_Items.clear();
    m_NextItem = 0;
    if (!m_GetLogBuffer || !m_GetLogBuffer->open()) {
        LOG_CRITICAL << "unable to open temp file";
        delete m_GetLogBuffer;
        m_GetLogBuffer = nullptr;
        failLocally(ATransfer::eProtocolWritingDestination, QStringLiteral("unable to open temp file"));
        return;
    }
    // The number of the first message asked for: page 2, offset 5 at a page size of 100 gives 205.
    m_StartNumber = position->toNumber();
    m_WebDAV->downloadMessages(
        CDAVLayout::messageUrl(spaceUrl, *position, inType), m_GetLogBuffer, position->logPageSize());
}

void CDAV2::putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind)
{
    startJob(ATransfer::ePutLog);
    const auto position = current.dynamicCast<CDAVLogPos>();
    if (!position || !position->isValid()) {
        KX_ASSERT(!position.isNull());
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("no WebDAV log position"));
        return;
    }
    CFile file(messageFile);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Could not open " << messageFile.toString() << file.QFile::errorString();
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("message file not readable"));
        return;
    }
    const QString name = messageFile.fileName();
    const QByteArray body = CDavLogMessage::serialize(name.toLatin1(), file.readAll());
    file.close();
    // The name is about to become a path segment, so it is checked before any URL is built from
    // it.
    if (body.isEmpty() || !CDAVLayout::isSafeName(name)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("message body not built"));
        return;
    }
    const CTransferUrl target = CDAVLayout::messageUrl(spaceUrl, *position, kind);
    // The machine gets two URLs in the same page collection: the numbered target, such as
    // /log/2L/5M for kind 1, and a temporary one whose last segment is the name of the message
    // file.
    CTransferPath tempPath = target.getPath();
    tempPath.lastSegment() = name;
    m_WebDAV->uploadMessage(body, target, CDAVLayout::withPath(target, tempPath), position->logPageSize());
}

void CDAV2::downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder, int options)
{
    Q_UNUSED(options);
    startJob(ATransfer::eGetBlob);
    // The name comes from other devices' events: it must stay one file name
    // inside the destination folder and the Space's /data/.
    if (!CDAVLayout::isSafeName(blobName)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("unusable blob name"));
        return;
    }
    CPath dest = destFolder;
    dest.append(blobName);
    // This object owns the device: onRequestFinished() closes it, and the next startJob() or the
    // destructor deletes it.
    m_File = createNewFileForWriting(dest);
    if (!m_File) {
        failLocally(ATransfer::eProtocolWritingDestination, QStringLiteral("destination not writable"));
        return;
    }
    m_WebDAV->download(CDAVLayout::blobUrl(spaceUrl, blobName), m_File);
}

void CDAV2::downloadBlobInto(const CTransferUrl& spaceUrl, const QString& blobName, QIODevice* destination)
{
    startJob(ATransfer::eGetBlob);
    if (!CDAVLayout::isSafeName(blobName)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("unusable blob name"));
        return;
    }
    if (!destination || !destination->isOpen() || !destination->isWritable()) {
        failLocally(ATransfer::eProtocolWritingDestination, QStringLiteral("destination not writable"));
        return;
    }
    // Set only once the checks have passed. The caller must keep the device alive until the job
    // ends, since its size is still read in onRequestFinished(); it is not closed there.
    m_Destination = destination;
    m_WebDAV->download(CDAVLayout::blobUrl(spaceUrl, blobName), destination);
}

void CDAV2::uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName,
    const QByteArray& md5, int blobKind, int options)
{
    Q_UNUSED(md5);
    Q_UNUSED(blobKind);
    Q_UNUSED(options);
    startJob(ATransfer::ePutBlob);
    if (!CDAVLayout::isSafeName(blobName)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("unusable blob name"));
        return;
    }
    m_File = createNewFileForReading(source);
    if (!m_File) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("source not readable"));
        return;
    }
    if (m_File->size() <= 0) {
        // An empty upload cannot be verified; nothing would be stored.
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("source is empty"));
        return;
    }
    m_WebDAV->uploadBlob(m_File, CDAVLayout::blobUrl(spaceUrl, blobName));
}

void CDAV2::deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    Q_UNUSED(blobKind);
    Q_UNUSED(options);
    startJob(ATransfer::eDeleteBlob);
    if (!CDAVLayout::isSafeName(blobName)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("unusable blob name"));
        return;
    }
    m_WebDAV->del(CDAVLayout::blobUrl(spaceUrl, blobName));
}

void CDAV2::createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData)
{
    Q_UNUSED(deviceID);
    startJob(ATransfer::eCreateSpace);
    // A missing title reads as an empty string, which isSafeTitle() refuses.
    const QString title = creationData.value(QStringLiteral("title")).toString();
    if (!CDAVLayout::isSafeTitle(title)) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("unusable Space title"));
        return;
    }
    const CTransferUrl url = CDAVLayout::spaceUrl(serverUrl, title);
    // Set before the request starts; nothing here takes it back if the creation fails.
    setUrl(url);
    m_WebDAV->createSpace(url);
}

// Removes no data itself: the collection is moved to a sibling name, for example from Team to
// Team_deleted.
void CDAV2::deleteSpace(const CTransferUrl& spaceUrl)
{
    startJob(ATransfer::eDeleteSpace);
    const CTransferUrl target = CDAVLayout::deletedSpaceUrl(spaceUrl);
    if (target.isEmpty()) {
        failLocally(ATransfer::eProtocolReadingSource, QStringLiteral("no Space collection"));
        return;
    }
    m_WebDAV->move(spaceUrl, target);
}

CTransferUrl CDAV2::getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options)
{
    Q_UNUSED(options);
    // Published blobs do not exist on WebDAV.
    if (blobKind != 0)
        return CTransferUrl();
    return CDAVLayout::blobUrl(spaceUrl, blobName);
}

ATransferProtocol::CLogPosPtr CDAV2::createLogPos(const QString& text, int logPageSize)
{
    if (logPageSize <= 0) {
        LOG_WARNING << "no WebDAV log position without a log page size" << logPageSize;
        return CLogPosPtr();
    }
    return CLogPosPtr(new CDAVLogPos(text, logPageSize));
}

void CDAV2::onRequestFinished(bool error)
{
    QList<ATransfer> results = m_WebDAV->getResults(m_Job);
    // last() needs a list that is not empty, so a job without recorded results gets a plain 200.
    // For jobs other than a log, a set error flag still turns that 200 into a failure below.
    if (results.isEmpty())
        results << ATransfer(m_Job, CHttpStatus(0, 200, QString(), QString()));
    // Closing writes out buffered data, so the size checked further down is the final one.
    if (m_File && m_File->isOpen())
        m_File->close();
    if (m_Job == ATransfer::eGetLog) {
        finishLog(results);
        return;
    }
    const ATransfer last = results.last();
    if (error || last.isError()) {
        ATransfer failed = last;
        // A failed machine may end on an answer that was fine by itself (the
        // clean-up after a final failure, a verification that never matched):
        // the job failed all the same.
        const int status = last.getStatus().m_HttpStatus;
        // Only a success status is rewritten: a closing 204 becomes eProtocolWritingDestination,
        // while a 404 or a result already marked as an error is passed on unchanged and keeps its
        // own cause.
        if (!failed.isError() && status >= 200 && status <= 299)
            failed = ATransfer(m_Job, ATransfer::eProtocolWritingDestination, last.getStatus());
        emit doRequestFinished(failed);
        return;
    }
    if (m_Job == ATransfer::eGetBlob && m_Destination) {
        if (m_Destination->size() == 0)
            LOG_WARNING << "destination is empty";
    } else if (m_Job == ATransfer::eGetBlob) {
        auto* file = qobject_cast<QFile*>(m_File);
        if (!file) {
            KX_ASSERT(m_File);
            return;
        }
        if (file->size() == 0)
            LOG_WARNING << "dest file is empty" << file->fileName();
    } else if (m_Job < ATransfer::ePutLog || m_Job > ATransfer::eDeleteBlob) {
        // The range test relies on the order of the ATransfer::Job values. An unexpected job is
        // only logged; its result is still emitted below.
        LOG_CRITICAL << "unkown jobtype" << m_Job;
    }
    emit doRequestFinished(last);
}

// Decides a log download by its first successful GET, not by its last answer: GET 200 followed by
// GET 404 is judged by the 200, so the messages already in the buffer are used. Without a
// successful GET the last result decides.
void CDAV2::finishLog(const QList<ATransfer>& results)
{
    ATransfer chosen = results.last();
    for (const ATransfer& result : results) {
        const CHttpStatus status = result.getStatus();
        if (!result.isError() && status.m_Method == QLatin1String("GET") && status.m_HttpStatus >= 200
            && status.m_HttpStatus <= 299) {
            chosen = result;
            break;
        }
    }
    // Network error 203 is passed on like an error, whatever isError() says of it, and the buffer
    // is not read.
    if (chosen.isError() || chosen.getStatus().m_NetworkError == 203) {
        emit doRequestFinished(chosen);
        return;
    }
    // The buffer must be written out and indexed before the first message is read. If either step
    // fails, the job ends before any message is handed on, because the numbers could not be relied
    // upon.
    if (!m_GetLogBuffer || !m_GetLogBuffer->isOpen() || !m_GetLogBuffer->flush()
        || !indexBuffer(m_WebDAV->messagesRead(), m_WebDAV->readAgainIndices())) {
        KX_ASSERT(m_GetLogBuffer && m_GetLogBuffer->isOpen());
        failLocally(ATransfer::eProtocolWritingDestination, QStringLiteral("download buffer lost"));
        return;
    }
    QByteArray id;
    // Reading starts from the number before the wanted message, since readNextMessage() adds one
    // first: a start of 205 is passed as 204, and a start of 0 as -1.
    int code = insertMessageUpdateLogPosition(QString::number(m_StartNumber - 1), id);
    // Running out of records is the normal end once a message has come through, so eProtocolNoData
    // remains only for a download that brought none.
    if (code == ATransfer::eProtocolNoData && (m_Delivered > 0 || m_MessageReceived))
        code = ATransfer::eProtocolNoError;
    chosen.protocolError = code;
    emit doRequestFinished(chosen);
}

// Both positions are read and written. logPos comes in as the number before the wanted message and
// leaves as the number of the message delivered; nextLogPos leaves as the one after it.
int CDAV2::deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message)
{
    bool ok = false;
    qint64 number = logPos.toLongLong(&ok);
    if (!ok)
        number = 0;
    // Only the plain decimal form is accepted: "007" reads as 7 and "x" as 0, and neither equals
    // its text, so both are refused before anything is read. An empty text counts as 0.
    if (!logPos.isEmpty() && logPos != QString::number(number)) {
        KX_ASSERT(logPos.isEmpty() || (logPos == QString::number(number)));
        return ATransfer::eProtocolWritingDestination;
    }
    qint64 next = nextLogPos.toLongLong(&ok);
    if (!ok)
        next = 0;
    if (!nextLogPos.isEmpty() && nextLogPos != QString::number(next)) {
        KX_ASSERT(nextLogPos.isEmpty() || (nextLogPos == QString::number(next)));
        return ATransfer::eProtocolWritingDestination;
    }
    const int code = readNextMessage(number, next, messageID, message);
    logPos = QString::number(number);
    nextLogPos = QString::number(next);
    return code;
}

// Finds the start of each record from the length fields alone, without loading the messages. A
// record is a 4-byte length followed by its bytes, so records of 10 and 20 bytes start at 0 and 14
// and end at 38.
bool CDAV2::indexBuffer(int read, const QList<int>& readAgain)
{
    m_Items.clear();
    m_NextItem = 0;
    QList<qint64> items;
    const qint64 size = m_GetLogBuffer->size();
    qint64 offset = 0;
    while (offset < size) {
        if (!m_GetLogBuffer->seek(offset))
            return false;
        QDataStream stream(m_GetLogBuffer);
        quint32 length = 0;
        stream >> length;
        if (stream.status() != QDataStream::Ok)
            return false;
        items << offset;
        // A null array is its length field alone.
        offset += 4 + (length == 0xffffffffu ? 0 : qint64(length));
    }
    // A last record that was cut short overshoots the end, for example 38 against a buffer of 30
    // bytes, and the whole index is refused.
    if (offset != size)
        return false;
    // The first readings come in number order, followed by the second ones; readAgain names the
    // index each of those replaces. With read 3 and readAgain {1}, the records A B C D become A D
    // C.
    bool consistent = items.size() == read + readAgain.size();
    QVector<qint64> chosen;
    for (int i = 0; consistent && i < read; ++i)
        chosen << items.at(i);
    for (int j = 0; consistent && j < readAgain.size(); ++j) {
        const int index = readAgain.at(j);
        consistent = index >= 0 && index < read;
        if (consistent)
            chosen[index] = items.at(read + j);
    }
    if (!consistent) {
        // Not what the download reports: the first readings alone keep
        // their numbers; a second reading must not shift them.
        LOG_WARNING << "log download buffer holds" << items.size() << "messages, not" << read << "+"
                    << readAgain.size();
        m_Items = items.mid(0, read);
        return true;
    }
    // A message read again replaces its first reading, at the same number.
    m_Items = chosen.toList();
    return true;
}

// Continues at m_NextItem until a usable message turns up. A corrupt record uses up its number, so
// later messages keep theirs: coming in with 204, a corrupt first record takes 205, and the
// message after it is delivered as 206 with next at 207.
int CDAV2::readNextMessage(qint64& number, qint64& next, QByteArray& id, QByteArray& payload)
{
    if (!m_GetLogBuffer || !m_GetLogBuffer->isOpen()) {
        KX_ASSERT(m_GetLogBuffer && m_GetLogBuffer->isOpen());
        return ATransfer::eProtocolWritingDestination;
    }
    QDataStream stream(m_GetLogBuffer);
    ++number;
    bool junk = false;
    CDavLogMessage accepted;
    bool found = false;
    while (m_NextItem < m_Items.size()) {
        // The index moves on before the read, so a record that fails is not tried again by the
        // next call.
        if (!m_GetLogBuffer->seek(m_Items.at(m_NextItem++)))
            break;
        // The stream keeps an error status until it is reset; without this, one damaged record
        // would make those after it look corrupt.
        stream.resetStatus();
        QByteArray item;
        stream >> item;
        next = number + 1;
        CDavLogMessage candidate;
        if (stream.status() == QDataStream::Ok && candidate.fill(item, number)) {
            // A message without a global ID is junk like any other: the
            // messages after it are still read.
            if (!candidate.m_GlobalID.isEmpty()) {
                accepted = candidate;
                found = true;
                break;
            }
            LOG_WARNING << "corrupt log at" << number << "(no global ID)";
        } else
            LOG_WARNING << "corrupt log at" << number;
        ++number;
        junk = true;
    }
    if (found) {
        id = accepted.m_GlobalID;
        payload = accepted.m_Payload;
        ++m_Delivered;
        return ATransfer::eProtocolNoError;
    }
    // Reached only when none of the remaining records was usable; junk in front of a good message
    // is merely logged. number has moved past the last junk record and equals next.
    if (junk) {
        LOG_WARNING << "junk at end of log" << number << m_StartNumber << m_GetLogBuffer->size();
        return ATransfer::eProtocolJunkAtEndOfLog;
    }
    // No record was left: number has still grown by one, while next is unchanged.
    return ATransfer::eProtocolNoData;
}
