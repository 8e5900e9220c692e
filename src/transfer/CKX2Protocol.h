#pragma once

#include <QList>
#include <QPair>
#include <QSharedPointer>

#include "transfer/ATransferProtocol.h"

class QIODevice;
class QTimer;

// The hosting-server log protocol. Until its wire format is built this is a
// stand-in that tests script: the result each job ends with, the progress
// it reports on the way, and the messages of the Space log that getLog
// downloads. A script set with setDefaultScript applies to every protocol
// object made afterwards (the host transfer makes its own).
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

    struct CScriptedMessage
    {
        QString m_Position;
        QByteArray m_MessageID;
        QString m_NextPosition;
        QByteArray m_Content;
    };
    struct CScript
    {
        // Results by job, taken in order; a job without one ends without error.
        QList<ATransfer> m_Results;
        // Progress reported before each job ends.
        QList<QPair<qlonglong, qlonglong>> m_Progress;
        // The Space log that getLog downloads.
        QList<CScriptedMessage> m_Log;
        // A job that never ends by itself, only through abort().
        bool m_Hang = false;
        // The job ends inside the call that starts it.
        bool m_Synchronous = false;
    };

    CKX2Protocol();

    static void setDefaultScript(const CScript& script);
    static CScript defaultScript();
    void setScript(const CScript& script) { m_Script = script; }
    // The jobs started, by name, for the tests.
    QStringList calls() const { return m_Calls; }
    static QStringList allCalls();
    static void clearAllCalls();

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
    bool isRequestFinished() const override { return m_Started && !m_Running; }
    // Reads the next record of the downloaded log buffer (or, without one, of
    // the scripted log): 0 a record, 1 junk at the end of the buffer, 2 no
    // usable buffer, 5 no further record.
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override;
    // The downloaded log and the log position of its first byte; it stays
    // until the next log read so that records can be read after the job ended.
    void setLogBuffer(const QSharedPointer<QIODevice>& buffer, const CKX2LogPos& bufferPos);

public slots:
    void abort() override;

protected:
    void startJob(const QString& name, ATransfer::Job job);
    void finishJob();

    CScript m_Script;
    QStringList m_Calls;
    bool m_Started = false;
    bool m_Running = false;
    ATransfer::Job m_Job = ATransfer::eNoJob;
    bool m_HasDelivered = false;
    QTimer* m_HangTimer = nullptr;
    QString m_LastDelivered;
    QString m_LastNext;
    QSharedPointer<QIODevice> m_GetLogBuffer;
    CKX2LogPos m_BufferPos;
};
