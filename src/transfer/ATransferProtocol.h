#pragma once

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

#include "CPath.h"
#include "misc/ATransfer.h"
#include "misc/CTransferUrl.h"

class CFile;
class QIODevice;
class CSpace;
class QTemporaryFile;

// The base of the log protocols with which a Space talks to its server: the
// asynchronous jobs (read the log, append a message, move blobs, create and
// delete Spaces) that end with one doRequestFinished, and the shared
// machinery: log positions, the temporary download folder, opening source and
// destination files, and turning a downloaded log into incoming events.
class ATransferProtocol : public QObject
{
    Q_OBJECT

public:
    // A position in a Space log; each protocol has its own kind.
    class CLogPos
    {
    public:
        virtual ~CLogPos() = default;
        virtual QString toString() const = 0;
        // A number that grows with the position.
        virtual qint64 toNumber() const = 0;
        // Whether this position lies more than the device-spread distance
        // beyond the other one (beyond position 0 when there is none).
        virtual bool isBeyond(
            const QByteArray& deviceID, qint64 distance, const QSharedPointer<CLogPos>& other) const = 0;
    };
    using CLogPosPtr = QSharedPointer<CLogPos>;

    // The log loop ended on a message that failed and may be read later
    // (read error, newer format, database, stop): neither the stored nor the
    // in-memory position passed it.
    static constexpr int kMessageFailed = -1;

    ATransferProtocol();
    ~ATransferProtocol() override;

    virtual void getLog(const QSharedPointer<CSpace>& space, const CTransferUrl& spaceUrl, const CLogPosPtr& from,
        const CPath& folder, int inType) = 0;
    virtual void putLog(const CPath& messageFile, const CTransferUrl& spaceUrl, const CLogPosPtr& current, int kind) = 0;
    virtual void downloadBlob(const CTransferUrl& spaceUrl, const QString& blobName, const CPath& destFolder,
        int options) = 0;
    // The same into an open, writable device of the caller's, which stays the
    // caller's (never closed or deleted here): the blob goes into it as it
    // arrives, and a retried answer opens it again with Truncate.
    virtual void downloadBlobInto(const CTransferUrl& spaceUrl, const QString& blobName, QIODevice* destination) = 0;
    virtual void uploadBlob(const CPath& source, const CTransferUrl& spaceUrl, const QString& blobName,
        const QByteArray& md5, int blobKind, int options) = 0;
    virtual void deleteBlob(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind, int options) = 0;
    virtual void createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData) = 0;
    virtual void deleteSpace(const CTransferUrl& spaceUrl) = 0;
    virtual CTransferUrl getBlobUrl(const CTransferUrl& spaceUrl, const QString& blobName, int blobKind,
        int options) = 0;
    virtual CLogPosPtr createLogPos(const QString& text, int logPageSize) = 0;
    virtual bool isRequestFinished() const = 0;
    // Produces the next message of the downloaded log: 0 when one was
    // produced, any other value ends the reading.
    virtual int deserializeNextMessage(
        QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) = 0;

    CTransferUrl getUrl() const { return m_Url; }
    void setUrl(const CTransferUrl& url);

    // Shifts an interval by a percentage of the device's own (-20 to +20),
    // so that the devices of a Space do not act in step.
    static qint64 spreadByDeviceId(qint64 interval, const QByteArray& deviceID);
    static QTemporaryFile* createTempFile();
    static void resetTempFolder();
    static CFile* createNewFileForReading(const CPath& from);
    static CFile* createNewFileForWriting(const CPath& to);

    // Reads the downloaded log from the position into the incoming queue,
    // message by message. Returns the code that ended the reading, or
    // kMessageFailed when a message failed in a way that a later poll may
    // overcome.
    int insertMessageUpdateLogPosition(const QString& logPos, QByteArray& messageID);

    bool messageReceived() const { return m_MessageReceived; }

signals:
    void doUploadProgress(qlonglong done, qlonglong total);
    void doDownloadProgress(qlonglong done, qlonglong total);
    void doRequestFinished(ATransfer result);

public slots:
    virtual void abort() = 0;

protected:
    QSharedPointer<CSpace> m_Space;
    bool m_MessageReceived = false;
    int m_InType = 0;
    CTransferUrl m_Url;
};
