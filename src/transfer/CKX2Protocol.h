#pragma once

#include <QSharedPointer>

#include "transfer/ATransferProtocol.h"

class CHostServerProtocol;
class QIODevice;

// The log-page protocol of the hosting servers (URL type kx2): reads a Space's
// log from a position into a 0600 temporary buffer, appends one record to the
// growing page, moves and deletes blobs, creates and deletes Spaces. Every
// conversation runs on the hosting-server steps; each job ends with exactly
// one doRequestFinished. One job at a time.
class CKX2Protocol : public ATransferProtocol
{
    Q_OBJECT

public:
    // A hosting-server log position: the numbered page that holds a record,
    // the record's byte offset in it and, where known, the record's length
    // ("page_offset[:length]"). -1 stands for "none" in each field.
    class CKX2LogPos : public CLogPos
    {
    public:
        // Pages are turned into numbered pages once they grow beyond this, so
        // page * kPageBytes + offset orders positions across pages.
        static constexpr qint64 kPageBytes = 8388608;
        // The distance used where the caller gives none.
        static constexpr qint64 kDefaultDistance = 0x60000;

        CKX2LogPos() = default;
        // An empty text is the start of the log (0_0); unreadable pieces are -1.
        explicit CKX2LogPos(const QString& text);
        CKX2LogPos(qint64 page, qint64 offset, qint64 recordLength = -1)
            : m_Page(page)
            , m_Offset(offset)
            , m_RecordLength(recordLength == 0 ? -1 : recordLength)
        {
        }
        CKX2LogPos(const CKX2LogPos&) = default;
        CKX2LogPos& operator=(const CKX2LogPos&) = default;

        bool isValid() const { return m_Page >= 0 && m_Offset >= 0; }
        bool operator<(const CKX2LogPos& other) const;
        QString toString() const override;
        qint64 toNumber() const override;
        bool isBeyond(const QByteArray& deviceID, qint64 distance, const QSharedPointer<CLogPos>& other) const override;

        qint64 m_Page = -1;
        qint64 m_Offset = -1;
        qint64 m_RecordLength = -1;
    };

    // The bit of a blob job's options that asks for a published blob over HTTPS.
    static constexpr int kSecureOption = 0x1;

    CKX2Protocol();
    ~CKX2Protocol() override;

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
    CLogPosPtr createLogPos(const QString& text, int logPageSize) override;
    bool isRequestFinished() const override;
    // Reads the next record of the downloaded log buffer: 0 a record, 1 junk
    // at the end of the buffer, 2 no usable buffer, 5 no further record.
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override;
    // Uses the device as the downloaded log whose first byte lies at bufferPos
    // (log data that arrived by another way).
    void setLogBuffer(const QSharedPointer<QIODevice>& buffer, const CKX2LogPos& bufferPos);
    CKX2LogPos bufferPosition() const { return m_BufferPos; }
    // The folder of the Space's resources: its URL with the user name as one
    // more path segment, then the relative path.
    static CTransferUrl spaceResourceUrl(const CTransferUrl& spaceUrl, const QString& relative);
    // Whether a new Space URL from a server has one of the schemes a Space may use.
    static bool isAcceptedSpaceUrl(const QString& text);

    // Stores the messages of a block of log data that arrived by another way,
    // read from the log position it was asked from; the result codes of
    // deserializeNextMessage.
    static int insertLogPageData(const QSharedPointer<CSpace>& space, const QByteArray& data,
        const QByteArray& askedFrom);

public slots:
    void abort() override;

private slots:
    void onRequestFinished(bool error);

private:
    void startJob(ATransfer::Job job);
    bool startBlobJob(ATransfer::Job job, const CTransferUrl& spaceUrl, const QString& blobName, bool allowFolders,
                      int refusedError);
    void connectHttp();
    // Ends the job at once with the protocol error; nothing was sent.
    void finishLocally(int protocolError);
    // A new, empty 0600 log buffer; false when none could be made.
    bool resetLogBuffer();
    void finishLogRead(QList<ATransfer> results);
    // Moves the Space's stored position, which lies beyond the page's
    // reported end, back to where the log can go on.
    void bringPositionBack(qint64 pageEnd);
    void readCreationReply(ATransfer& result);
    // The Space URL of a creation reply's XML; false when there is none usable.
    bool takeSpaceUrl(const QString& xml);
    CTransferUrl logUrl(const CTransferUrl& spaceUrl, int kind, const QString& page) const;

    CHostServerProtocol* m_Http = nullptr;
    ATransfer::Job m_Job = ATransfer::eNoJob;
    QIODevice* m_File = nullptr;
    // The caller's device of downloadBlobInto (not owned).
    QIODevice* m_Destination = nullptr;
    QSharedPointer<QIODevice> m_GetLogBuffer;
    CKX2LogPos m_BufferPos {-1, -1, -1};
    QString m_ServerPassword;
};
