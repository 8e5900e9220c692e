#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "CPath.h"
#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHTTPImpl.h"

class CHostServerProtocolV3Private;
class CV3Args;

// The hosting server's JSON command protocol: synchronous operations that
// each build one signed request (the Space URL's password is the key), run
// it, let the reply handler authenticate the answer and return the result
// with the operation's job. Run on a worker thread.
class CHostServerProtocolV3 : public QObject
{
    Q_OBJECT

public:
    // Option bits: https for Space operations and for publications.
    enum EOption { eOptionPublicHttps = 1, eOptionHttps = 2 };
    // The most bytes of one signed delete request before the list is split.
    static constexpr int kMaxArgsLength = 1500;

    CHostServerProtocolV3();
    ~CHostServerProtocolV3() override;

    // The server's clock minus the local UTC clock, in seconds, for the time
    // stamp of every signed request. Process-wide; replies are handled on any
    // worker thread while others sign, hence atomic.
    static std::atomic<qint32> sOffset;
    // Corrects the offset from the server's time (seconds since 1970, UTC).
    static void setNow(qint64 serverTime);
    static void setNow(qint64 serverTime, quint32 localSeconds);
    static qint32 offset() { return sOffset.load(std::memory_order_relaxed); }

    CHTTPImpl* engine() const;
    // The request engine and block transfers of this object.
    CHostServerProtocolV3Private* d_func() const { return m_Private.get(); }

    ATransfer putLog(quint32 spaceID, const CPath& file, const CTransferUrl& url, int options, qint64 restoreID, int kind);
    ATransfer getBlob(quint32 spaceID, const CPath& dest, const CTransferUrl& url, int options, qint64 restoreID);
    ATransfer putBlob(quint32 spaceID, const CPath& source, const CTransferUrl& url, const QByteArray& md5, int options,
        qint64 restoreID);
    ATransfer deleteBlobs(quint32 spaceID, const QByteArray& blobName, const CTransferUrl& url, int options,
        qint64 restoreID);
    ATransfer deleteBlobs(quint32 spaceID, const QList<QByteArray>& blobIDs, const CTransferUrl& url, int options,
        qint64 restoreID);
    ATransfer deleteSpace(quint32 spaceID, const CTransferUrl& url, int options, qint64 restoreID);
    ATransfer putPublic(quint32 spaceID, const CPath& source, const CTransferUrl& url, const QString& fileName,
        const QByteArray& md5, int options, const QString& password, const QDateTime& expiry, qint64 restoreID);
    ATransfer setPublic(quint32 spaceID, const CTransferUrl& url, const QByteArray& blobID, const QString& blobName,
        int options, const QString* password, const QDateTime* expiry, qint64 restoreID);
    ATransfer deletePublic(quint32 spaceID, const QByteArray& fileID, const QByteArray& fileName,
        const CTransferUrl& url, int options, qint64 restoreID);
    // The address of a published file: no signature and no user information.
    static CTransferUrl getPublicUrl(const CTransferUrl& url, const QByteArray& fileID, const QString& fileName,
        int options);

    // A name that may stand as one path piece of a request ("/", "~" and "\"
    // would change the request's meaning).
    static bool isSafeName(const QByteArray& name);

signals:
    void doUploadProgress(qlonglong done, qlonglong total);
    void doDownloadProgress(qlonglong done, qlonglong total);

public slots:
    void abort();
    // Progress of one block, shifted to the file position of the block.
    void onUploadProgress(qlonglong done, qlonglong total);
    void onDownloadProgress(qlonglong done, qlonglong total);

private:
    struct CUploadBlock
    {
        qint64 offset;
        qint64 length;
        QByteArray md5; // hexadecimal
    };
    // The signed arguments of one block of "putblob" or "putpub": the
    // command's path pieces, the Space, the block and, on the last block,
    // the file's own arguments and its digest.
    static CV3Args uploadBlockArgs(const QByteArray& command, const QByteArrayList& pieces, const CTransferUrl& url,
        qint64 restoreID, const CUploadBlock& block, bool last, const QList<QPair<QByteArray, QByteArray>>& lastArgs,
        const QByteArray& md5);
    ATransfer getCommand(quint32 spaceID, const CTransferUrl& url, const CV3Args& args, int job);
    static ATransfer localFailure(int job, int protocolError);
    static CTransferUrl withOptions(CTransferUrl url, int options, int httpsBit);

    std::unique_ptr<CHostServerProtocolV3Private> m_Private;
};
