#pragma once

#include <memory>

#include "transfer/ATransferProtocol.h"
#include "transfer/CDAVLayout.h"

class CWebDAV2;
class QIODevice;

// The log protocol of Spaces on a plain WebDAV server (URL type dav): the
// Space is a collection with /log/, /snapshot/ and /data/ (see CDAVLayout),
// each message a file of its own. Every job runs on the WebDAV machines of
// CWebDAV2 and ends with exactly one doRequestFinished; a downloaded log is
// kept in a temporary buffer and read message by message. One job at a time.
class CDAV2 : public ATransferProtocol
{
    Q_OBJECT

public:
    using CDAVLogPos = ::CDAVLogPos;

    CDAV2();
    ~CDAV2() override;

    void getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
        const CPath& folder, int inType) override;
    void putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind) override;
    void downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder,
        int options) override;
    void downloadBlobInto(const CTransferUrl& spaceUrl, const QString& blobName, QIODevice* destination) override;
    void uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName, const QByteArray& md5,
        int blobKind, int options) override;
    void deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) override;
    void createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData) override;
    void deleteSpace(const CTransferUrl& spaceUrl) override;
    CTransferUrl getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) override;
    // None for a log page size of 0 or less: such a size splits no number.
    CLogPosPtr createLogPos(const QString& text, int logPageSize) override;
    bool isRequestFinished() const override;
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override;

    CWebDAV2* webDav() const { return m_WebDAV; }

public slots:
    void abort() override;
    void onRequestFinished(bool error);

private:
    void startJob(ATransfer::Job job);
    // Ends the job at once, without a request.
    void failLocally(ATransfer::ProtocolError error, const QString& text);
    void finishLog(const QList<ATransfer>& results);
    int readNextMessage(qint64& number, qint64& next, QByteArray& id, QByteArray& payload);
    // Where in the buffer each message of the download starts, in the order
    // of their numbers: what a name held when it was last read.
    bool indexBuffer(int read, const QList<int>& readAgain);

    CWebDAV2* m_WebDAV;
    QTemporaryFile* m_GetLogBuffer = nullptr;
    qint64 m_StartNumber = 0;
    ATransfer::Job m_Job = ATransfer::eNoJob;
    QIODevice* m_File = nullptr;
    // The caller's device of downloadBlobInto (not owned).
    QIODevice* m_Destination = nullptr;
    // Messages handed on from the current buffer.
    int m_Delivered = 0;
    QList<qint64> m_Items;
    int m_NextItem = 0;
};
