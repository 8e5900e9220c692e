/*
 * Turns Space operations into signed commands and their answers into ATransfer results. An
 * operation picks the scheme with withOptions, fills a CV3Args, signs it and runs it: small
 * commands go through getCommand, file contents through sendFile or receiveFile of the private
 * object, which call back for a block's arguments once its offset and size are known. Trouble
 * found before a request, such as a refused name or a file that can't be opened, comes back from
 * localFailure in the same result type. getPublicUrl stands apart: it builds an address and sends
 * nothing. The clock offset is shared by the whole process.
 */
#include "transfer/CHostServerProtocolV3.h"

#include <QFile>

#include "CGlobal.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3Private.h"
#include "transfer/CLogMessage.h"
#include "transfer/CV3Args.h"

// Zero until the first setNow, which means that the local clock is taken as it is.
std::atomic<qint32> CHostServerProtocolV3::sOffset {0};

void CHostServerProtocolV3::setNow(qint64 serverTime)
{
    setNow(serverTime, quint32(QDateTime::currentSecsSinceEpoch()));
}

// Server 1000 and local 1010 give 4294967286, which reads as -10. The wrapping also keeps the
// result right when one side has passed 2^32: 4294967301 against 4294967290 becomes 5 -
// 4294967290, that is 11.
void CHostServerProtocolV3::setNow(qint64 serverTime, quint32 localSeconds)
{
    // Low 32 bits of the difference, read as signed: the stamp is a 32-bit
    // second count on both sides.
    const qint32 newOffset = qint32(quint32(quint64(serverTime)) - localSeconds);
    const qint32 oldOffset = sOffset.exchange(newOffset);
    LOG_WARNING << "CHostServerProtocolV3::setNow" << serverTime << localSeconds << oldOffset << newOffset;
}

CHostServerProtocolV3::CHostServerProtocolV3()
    : m_Private(std::make_unique<CHostServerProtocolV3Private>(this))
{
    connect(m_Private->m_Impl.get(), &CHTTPImpl::uploadProgress, this, &CHostServerProtocolV3::doUploadProgress);
    connect(m_Private->m_Impl.get(), &CHTTPImpl::downloadProgress, this, &CHostServerProtocolV3::doDownloadProgress);
}

// Defined here because the header has just a forward declaration of CHostServerProtocolV3Private,
// and unique_ptr needs the complete type to delete it.
CHostServerProtocolV3::~CHostServerProtocolV3() = default;

CHTTPImpl* CHostServerProtocolV3::engine() const
{
    return m_Private->m_Impl.get();
}

void CHostServerProtocolV3::abort()
{
    m_Private->abort();
}

// Shifts progress within a block to progress within the file: 1000 bytes sent of a block at offset
// 524288 in a 600000-byte file are reported as 525288 of 600000. The block's own total is dropped.
// sendFile connects this slot for the duration of an upload and keeps m_ProgressInfo up to date.
void CHostServerProtocolV3::onUploadProgress(qlonglong done, qlonglong total)
{
    if (done == 0 && total == 0)
        return;
    const CHostServerProtocolV3Private* d = m_Private.get();
    KX_ASSERT(d->m_ProgressInfo.length > 0);
    emit doUploadProgress(d->m_ProgressInfo.offset + done, d->m_ProgressInfo.length);
}

// While the blob's total is unknown, m_ProgressInfo.length is -1 and reports are dropped;
// receiveFile sets the length when a block's headers arrive.
void CHostServerProtocolV3::onDownloadProgress(qlonglong done, qlonglong total)
{
    const CHostServerProtocolV3Private* d = m_Private.get();
    if ((done == 0 && total == 0) || d->m_ProgressInfo.length <= 0)
        return;
    emit doDownloadProgress(d->m_ProgressInfo.offset + done, d->m_ProgressInfo.length);
}

// Works on bytes: the three characters are ASCII, and such bytes don't occur inside a multi-byte
// UTF-8 sequence, so letters outside ASCII pass. An empty name passes too; the publication
// commands assert against that themselves.
bool CHostServerProtocolV3::isSafeName(const QByteArray& name)
{
    return !name.contains('/') && !name.contains('~') && !name.contains('\\');
}

namespace {
// The two path parts of a publication command and the Space's arguments;
// false when either name could reach outside the Space's public folder.
bool addPublicationArgs(CV3Args& args, const QByteArray& first, const QByteArray& second, const CTransferUrl& url,
    qint64 restoreID)
{
    if (!CHostServerProtocolV3::isSafeName(first) || !CHostServerProtocolV3::isSafeName(second)) {
        LOG_CRITICAL << "refused publication name" << first << second;
        return false;
    }
    args.append('/' + first);
    args.append('/' + second);
    args.addSpaceArgs(url, restoreID);
    return true;
}
} // namespace

ATransfer CHostServerProtocolV3::localFailure(int job, int protocolError)
{
    ATransfer result(ATransfer::Job(job), ATransfer::ProtocolError(protocolError),
        CHttpStatus(CHttpStatus::kNoReply, 0, QString(), QString()));
    return result;
}

// url is a copy, and a clear bit changes nothing: an https address stays https. Options 2 affects
// Space operations but not publications, 1 the reverse, 3 both.
CTransferUrl CHostServerProtocolV3::withOptions(CTransferUrl url, int options, int httpsBit)
{
    if (options & httpsBit)
        url.setScheme(QStringLiteral("https"));
    return url;
}

// Called by way of sendFile for one block at a time. A 600000-byte file in blocks of 262144 has
// its last one at boff 524288 with dlen 75712. block.md5 comes as hexadecimal text, whereas md5 is
// the raw digest and is converted here.
CV3Args CHostServerProtocolV3::uploadBlockArgs(const QByteArray& command, const QByteArrayList& pieces,
    const CTransferUrl& url, qint64 restoreID, const CUploadBlock& block, bool last,
    const QList<QPair<QByteArray, QByteArray>>& lastArgs, const QByteArray& md5)
{
    CV3Args args(command);
    for (const QByteArray& piece : pieces)
        args.append('/' + piece);
    args.addSpaceArgs(url, restoreID);
    args.addArg("boff", block.offset);
    args.addArg("dlen", block.length);
    args.addArg("bmd5", block.md5);
    if (last) {
        // What concerns the whole file goes with its last block only.
        for (const auto& arg : lastArgs)
            args.addArg(arg.first, arg.second);
        if (md5.isEmpty())
            LOG_WARNING << "no MD5 check for this blob" << url.asString(CTransferUrl::eErrorText) << pieces;
        args.addArg("fmd5", md5.toHex());
    }
    // Signing follows the last addArg: an argument added later would not be covered by the
    // signature.
    args.sign(url);
    return args;
}

// With eNoJob the job set by the reply handler stays; another value replaces it.
ATransfer CHostServerProtocolV3::getCommand(quint32 spaceID, const CTransferUrl& url, const CV3Args& args, int job)
{
    auto reply = m_Private->getAndHandleOneSpaceReply<CNothingAdditionally>(args.toUrl(url), args.getAuth(), 1, spaceID);
    if (job != ATransfer::eNoJob)
        reply.result.job = job;
    return reply.result;
}

ATransfer CHostServerProtocolV3::putLog(
    quint32 spaceID, const CPath& file, const CTransferUrl& spaceUrl, int options, qint64 restoreID, int kind)
{
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionHttps);
    QFile in(file.toString());
    if (!in.open(QIODevice::ReadOnly))
        return localFailure(ATransfer::ePutLog, ATransfer::eProtocolReadingSource);
    const QByteArray message = in.readAll();
    // A read that broke off gives fewer bytes than the file's size; such a message is not sent.
    if (message.size() != in.size())
        return localFailure(ATransfer::ePutLog, ATransfer::eProtocolReadingSource);
    const QByteArray record = CLogMessage::serialize(file.fileName().toLatin1(), message);
    if (record.isEmpty())
        return localFailure(ATransfer::ePutLog, ATransfer::eProtocolReadingSource);
    CV3Args args("putlog");
    args.append(kind == 2 ? "/snapshot" : "/protolog");
    args.addSpaceArgs(url, restoreID);
    // Length and digest are those of the serialized record that is posted, not of the file.
    args.addArg("dlen", qint64(record.size()));
    args.addArg("bmd5", CHash::md5(record).toHex());
    args.sign(url);
    m_Private->postRequest(args.toUrl(url), record);
    auto reply = m_Private->handleOneSpaceReply<CNothingAdditionally>(0, args.getAuth(), {{url.getUserName(), spaceID}});
    reply.result.job = ATransfer::ePutLog;
    return reply.result;
}

ATransfer CHostServerProtocolV3::putBlob(quint32 spaceID, const CPath& source, const CTransferUrl& spaceUrl,
    const QByteArray& md5, int options, qint64 restoreID)
{
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionHttps);
    const QByteArray name = source.lastComponent().toUtf8();
    if (!isSafeName(name)) {
        LOG_CRITICAL << "refused blob name" << name;
        return localFailure(ATransfer::ePutBlob, ATransfer::eProtocolReadingSource);
    }
    // Asks how much of the blob the server holds; sendFile runs this command first and starts at
    // that length.
    CV3Args length("lenblob");
    length.append('/' + name);
    length.addSpaceArgs(url, restoreID);
    length.sign(url);
    QFile file(source.toString());
    if (!file.open(QIODevice::ReadOnly))
        return localFailure(ATransfer::ePutBlob, ATransfer::eProtocolReadingSource);
    // file is captured by reference, so atEnd() is asked anew for a block, after sendFile has read
    // it. sendFile returns when the upload is over, so the locals outlive the lambda's use.
    auto reply = m_Private->sendFile(url, length, &file, spaceID,
        [&](qint64 offset, qint64 size, const QByteArray& blockMd5) {
            return uploadBlockArgs("putblob", {name}, url, restoreID, {offset, size, blockMd5}, file.atEnd(), {}, md5);
        });
    // The job is stamped last because the result of sendFile can carry eNoJob, as after a read
    // error.
    reply.result.job = ATransfer::ePutBlob;
    return reply.result;
}

ATransfer CHostServerProtocolV3::getBlob(
    quint32 spaceID, const CPath& dest, const CTransferUrl& spaceUrl, int options, qint64 restoreID)
{
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionHttps);
    const QByteArray name = dest.lastComponent().toUtf8();
    if (!isSafeName(name)) {
        LOG_CRITICAL << "refused blob name" << name;
        return localFailure(ATransfer::eGetBlob, ATransfer::eProtocolReadingSource);
    }
    QFile file(dest.toString());
    // Truncate empties an existing file before the first request, so its old content is gone even
    // when the download fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return localFailure(ATransfer::eGetBlob, ATransfer::eProtocolWritingDestination);
    return m_Private->receiveFile(url, &file, spaceID, [&](qint64 offset, qint64 size) {
        CV3Args args("getblob");
        args.append('/' + name);
        args.addSpaceArgs(url, restoreID);
        args.addArg("boff", offset);
        args.addArg("dlen", size);
        args.sign(url);
        return args;
    });
}

ATransfer CHostServerProtocolV3::deleteBlobs(
    quint32 spaceID, const QByteArray& blobName, const CTransferUrl& url, int options, qint64 restoreID)
{
    return deleteBlobs(spaceID, QList<QByteArray> {blobName}, url, options, restoreID);
}

// Sends the IDs in one command if its arguments fit kMaxArgsLength; otherwise it halves the list
// and calls itself, so five IDs go as two and three. The halves are separate requests: when the
// second fails, the blobs of the first are deleted already. The names are checked before a request
// goes out, so one refused ID stops the whole list.
ATransfer CHostServerProtocolV3::deleteBlobs(
    quint32 spaceID, const QList<QByteArray>& blobIDs, const CTransferUrl& spaceUrl, int options, qint64 restoreID)
{
    KX_ASSERT(!blobIDs.isEmpty());
    if (blobIDs.isEmpty())
        return ATransfer();
    for (const QByteArray& id : blobIDs) {
        if (!isSafeName(id)) {
            LOG_CRITICAL << "refused blob ID" << id;
            return localFailure(ATransfer::eDeleteBlob, ATransfer::eProtocolReadingSource);
        }
    }
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionHttps);
    CV3Args args("delblob");
    args.addSpaceArgs(url, restoreID);
    for (const QByteArray& id : blobIDs)
        args.addArg("bid", id);
    args.sign(url);
    if (args.args().size() <= kMaxArgsLength)
        return getCommand(spaceID, url, args, ATransfer::eDeleteBlob);
    if (blobIDs.size() == 1) {
        // Nothing left to split: such a request is never sent.
        LOG_CRITICAL << "blob ID too long for a request" << blobIDs.first().size();
        return localFailure(ATransfer::eDeleteBlob, ATransfer::eProtocolReadingSource);
    }
    const int half = blobIDs.size() / 2;
    const ATransfer first = deleteBlobs(spaceID, blobIDs.mid(0, half), spaceUrl, options, restoreID);
    if (first.isError())
        return first;
    return deleteBlobs(spaceID, blobIDs.mid(half), spaceUrl, options, restoreID);
}

ATransfer CHostServerProtocolV3::deleteSpace(quint32 spaceID, const CTransferUrl& spaceUrl, int options, qint64 restoreID)
{
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionHttps);
    CV3Args args("delspace");
    args.addSpaceArgs(url, restoreID);
    args.sign(url);
    return getCommand(spaceID, url, args, ATransfer::eDeleteSpace);
}

ATransfer CHostServerProtocolV3::putPublic(quint32 spaceID, const CPath& source, const CTransferUrl& spaceUrl,
    const QString& fileName, const QByteArray& md5, int options, const QString& password, const QDateTime& expiry,
    qint64 restoreID)
{
    // The local file's name becomes the first path part, the place that fileID has in
    // getPublicUrl; fileName becomes the second.
    const QByteArray sourceName = source.lastComponent().toUtf8();
    const QByteArray blobName = fileName.toUtf8();
    KX_ASSERT(!sourceName.isEmpty());
    KX_ASSERT(!blobName.isEmpty());
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionPublicHttps);
    CV3Args length("lenpub");
    if (!addPublicationArgs(length, sourceName, blobName, url, restoreID))
        return localFailure(ATransfer::ePutBlob, ATransfer::eProtocolReadingSource);
    length.sign(url);
    QFile file(source.toString());
    if (!file.open(QIODevice::ReadOnly))
        return localFailure(ATransfer::ePutBlob, ATransfer::eProtocolReadingSource);
    auto reply = m_Private->sendFile(url, length, &file, spaceID,
        [&](qint64 offset, qint64 size, const QByteArray& blockMd5) {
            QList<QPair<QByteArray, QByteArray>> lastArgs;
            // An invalid date or an empty password leaves its argument out. A password gets a
            // colon in front and goes as unpadded base64url: abc becomes :abc and then OmFiYw.
            if (expiry.isValid())
                lastArgs.append({"expi", QByteArray::number(expiry.toSecsSinceEpoch())});
            if (!password.isEmpty())
                lastArgs.append({"u_p", QString(QLatin1Char(':') + password).toUtf8().toBase64(
                    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)});
            return uploadBlockArgs("putpub", {sourceName, blobName}, url, restoreID, {offset, size, blockMd5},
                file.atEnd(), lastArgs, md5);
        });
    reply.result.job = ATransfer::ePutBlob;
    return reply.result;
}

ATransfer CHostServerProtocolV3::setPublic(quint32 spaceID, const CTransferUrl& spaceUrl, const QByteArray& blobID,
    const QString& blobName, int options, const QString* password, const QDateTime* expiry, qint64 restoreID)
{
    KX_ASSERT(!blobName.isEmpty());
    KX_ASSERT(!blobID.isEmpty());
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionPublicHttps);
    CV3Args args("setpub");
    if (!addPublicationArgs(args, blobID, blobName.toUtf8(), url, restoreID))
        return localFailure(ATransfer::eNoJob, ATransfer::eProtocolReadingSource);
    // Null and empty differ here: a null pointer leaves the argument out, while an invalid date is
    // sent as an empty expi and an empty password as the lone colon, which encodes to Og.
    if (expiry)
        args.addArg("expi", expiry->isValid() ? QByteArray::number(expiry->toSecsSinceEpoch()) : QByteArray());
    if (password)
        args.addArg("u_p",
            QString(QLatin1Char(':') + *password).toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    args.sign(url);
    return getCommand(spaceID, url, args, ATransfer::eNoJob);
}

// Reports eDeleteBlob, the same job as deleteBlobs, so the job alone doesn't tell the two apart.
ATransfer CHostServerProtocolV3::deletePublic(quint32 spaceID, const QByteArray& fileID, const QByteArray& fileName,
    const CTransferUrl& spaceUrl, int options, qint64 restoreID)
{
    KX_ASSERT(!fileID.isEmpty());
    KX_ASSERT(!fileName.isEmpty());
    const CTransferUrl url = withOptions(spaceUrl, options, eOptionPublicHttps);
    CV3Args args("delpub");
    if (!addPublicationArgs(args, fileID, fileName, url, restoreID))
        return localFailure(ATransfer::eDeleteBlob, ATransfer::eProtocolReadingSource);
    args.sign(url);
    return getCommand(spaceID, url, args, ATransfer::eDeleteBlob);
}

// Nothing is signed here, so the address holds no time stamp or key. The Space's user name stays
// visible as a path part; what is cleared at the end is the URL's user information.
CTransferUrl CHostServerProtocolV3::getPublicUrl(
    const CTransferUrl& spaceUrl, const QByteArray& fileID, const QString& fileName, int options)
{
    KX_ASSERT(!fileID.isEmpty());
    KX_ASSERT(!fileName.isEmpty());
    CTransferUrl url = withOptions(spaceUrl, options, eOptionPublicHttps);
    CV3Args args("public");
    args.append('/' + url.getUserName().toUtf8());
    args.append('/' + fileID);
    args.append('/' + fileName.toUtf8());
    CTransferUrl result = args.toUrl(url);
    // An address handed to others: the Space's secret stays here.
    result.setUserName(QString());
    result.setPassword(QString());
    return result;
}
