#pragma once

#include "transfer/CNetworkRequestStep.h"

// A GET of the record's range into the engine's buffer.
class CHttpGet : public CProtocolTransferStep
{
    Q_OBJECT
public:
    using CProtocolTransferStep::CProtocolTransferStep;

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// A GET of the next block of a blob into the record's device, which is
// appended to and may already hold the blob's first bytes.
class CHttpGetBlob : public CProtocolTransferStep
{
    Q_OBJECT
public:
    using CProtocolTransferStep::CProtocolTransferStep;

    enum EBlobResult { eBlobComplete = 0, eBlobFailed = 1, eBlobMore = 2, eBlobWrongData = 3 };

signals:
    void retry();

protected:
    void start() override;
    void handleFinished(bool error) override;
    EBlobResult processGetBlobResult(bool error);

private:
    qint64 m_BlockStart = 0;
    qint64 m_RequestedLength = 0;
};

// A GET of the first two bytes, to learn the resource's total length.
class CHttpGetSize : public CProtocolTransferStep
{
    Q_OBJECT
public:
    using CProtocolTransferStep::CProtocolTransferStep;

protected:
    void start() override;
    void handleFinished(bool error) override;
};

// A POST of the record's body as application/octet-stream.
class CHttpPost : public CProtocolTransferStep
{
    Q_OBJECT
public:
    using CProtocolTransferStep::CProtocolTransferStep;

protected:
    void start() override;
};

// A POST of the record's multipart form.
class CHttpPostMultipart : public CProtocolTransferStep
{
    Q_OBJECT
public:
    using CProtocolTransferStep::CProtocolTransferStep;

protected:
    void start() override;
};

// Empties a device by reopening it write-only with truncation.
bool truncateDevice(QIODevice* device);
