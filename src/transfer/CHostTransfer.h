#pragma once

#include <atomic>

#include <QDateTime>
#include <QEventLoop>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "transfer/ATransferProtocol.h"

class CHostServerProtocolV3;
class CSpace;

// One server operation of a Space as a blocking call on a worker thread: the
// protocol object that fits the URL starts the job, and a nested event loop
// runs until it ends (the command protocol answers at once). Progress goes to
// the transfer manager under the caller's resource ID; abort() stops the job
// from any thread, and a thread that is being stopped aborts its job.
class CHostTransfer : public QObject
{
    Q_OBJECT

public:
    enum EProgressFlag { eUploadProgress = 0x1, eDownloadProgress = 0x2 };
    static constexpr int kFinishedCode = 42;

    explicit CHostTransfer(int progressFlags);
    ~CHostTransfer() override;

    bool createProtocol(const CTransferUrl& url, quint32 spaceID, bool preferV3);
    // Makes the command-protocol object when the Space's server speaks it.
    void chooseCommandProtocol(quint32 spaceID, bool preferV3);
    // Whether a request of the Space on a server of that kind of URL goes
    // through the command protocol.
    static bool commandProtocolWanted(int protocolType, quint32 spaceID, bool preferV3);

    bool getLog(const QSharedPointer<CSpace>& space, const QString& resourceID,
        const ATransferProtocol::CLogPosPtr& from, const CTransferUrl& url, const CPath& folder, int inType);
    bool putLog(const QString& unused, const CPath& messageFile, const CTransferUrl& url,
        const ATransferProtocol::CLogPosPtr& current, int options, quint32 spaceID, int kind);
    bool downloadBlob(const QString& resourceID, const QString& blobName, const CTransferUrl& url, const CPath& folder,
        int options, quint32 spaceID);
    bool uploadBlob(const QString& resourceID, const CPath& source, const CTransferUrl& url, const QByteArray& md5,
        int options, quint32 spaceID);
    bool deleteBlobs(const CTransferUrl& url, const QString& blobName, int options, quint32 spaceID);
    bool deleteSpace(const CTransferUrl& url, int options, quint32 spaceID);
    bool createSpace(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData,
        CTransferUrl* spaceUrl);
    bool publishBlob(const CPath& source, const CTransferUrl& url, const QString& fileID, const QString& fileName,
        const QByteArray& md5, const QString& password, const QDateTime& expiry, int options, quint32 spaceID,
        qint64 serverSpaceID);
    bool setPublishMeta(quint32 spaceID, const CTransferUrl& url, const QByteArray& blobID, const QString& blobName,
        int options, bool hasPassword, const QString& password, bool hasExpiry, const QDateTime& expiry,
        qint64 serverSpaceID);
    bool unpublish(const CTransferUrl& url, const QString& fileID, const QString& fileName, int options, quint32 spaceID);

    bool getSpaceStatistic(const CTransferUrl& url, QString& serverName, QString spaceList, QString& reply);
    QString getPublicFileUrl(const CTransferUrl& url, const QString& fileID, const QString& fileName, int encoding,
        int options, quint32 spaceID);
    ATransferProtocol::CLogPosPtr createLogPos(const CTransferUrl& url, const QString& text, int logPageSize);
    static bool isLogPosLess(const QString& a, const QString& b);

    ATransfer getResult() const { return m_Result; }
    // Whether the last result failed for a reason of the connection.
    bool isError() const;
    // Whether a result failed for a reason of the connection.
    static bool isConnectionError(const ATransfer& result);
    int getProtocolType() const { return m_ProtocolType; }
    // Whether the last log request stored at least one non-empty message.
    bool messageReceived() const;
    // Whether a caller asked the current job to stop (a cancellation), as
    // opposed to the engine or the server ending it.
    bool abortRequested() const { return m_AbortRequested.load(); }

public slots:
    // Stops the current job; callable from any thread (the transfer manager
    // calls it queued, by name).
    void abort();
    void onProgress(qlonglong done, qlonglong total);
    void onRequestFinished(ATransfer result);

private:
    bool runJob(const std::function<void()>& start);
    bool runCommand(const ATransfer& result);
    void deleteProtocols();

    int m_ProtocolType = -1;
    ATransferProtocol* m_TransferProtocol = nullptr;
    std::unique_ptr<CHostServerProtocolV3> m_KXPv3;
    // Set once a request for a Space has decided on the command protocol.
    bool m_CommandProtocolChosen = false;
    QEventLoop m_EventLoop;
    QByteArray m_ResourceID;
    ATransfer m_Result;
    int m_ProgressFlags;
    bool m_JobDone = false;
    // Guards the protocol pointer against abort() from other threads.
    mutable QMutex m_ProtocolMutex;
    std::atomic<bool> m_AbortRequested{false};
};
