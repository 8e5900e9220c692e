#pragma once

#include "transfer/ATransferProtocol.h"

// The WebDAV log protocol. Its wire format is not built yet: this stand-in
// builds the WebDAV blob URLs and log positions, and every job ends at once,
// through the event loop, with a failure that names the missing protocol.
class CDAV2 : public ATransferProtocol
{
    Q_OBJECT

public:
    CDAV2() = default;

    void getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
        const CPath& folder, int inType) override;
    void putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind) override;
    void downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder,
        int options) override;
    void uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName, const QByteArray& md5,
        int blobKind, int options) override;
    void deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) override;
    void createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData) override;
    void deleteSpace(const CTransferUrl& spaceUrl) override;
    CTransferUrl getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) override;
    CLogPosPtr createLogPos(const QString& text, int logPageSize) override;
    bool isRequestFinished() const override { return m_Job != ATransfer::eNoJob; }
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override;

public slots:
    void abort() override {}

private:
    void refuse(ATransfer::Job job, const CTransferUrl& url);

    ATransfer::Job m_Job = ATransfer::eNoJob;
};
