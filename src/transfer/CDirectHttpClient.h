#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "misc/CHttpStatus.h"

class QEventLoop;
class QFileDevice;
class QIODevice;
class QNetworkAccessManager;
class QTcpSocket;

// A plain HTTP/1.1 client on the calling thread for the blocks of the command
// protocol. The network library hands a request body to its own thread 16 KiB
// at a time, one round trip between the threads each, which caps an upload far
// below what the link carries; this client writes the body in large pieces on
// one kept-alive connection and keeps the answer, bounded, in one buffer sized
// from its Content-Length. Only without a proxy: everything else stays with the
// request engine. Certificates are judged as the engine judges them, and errors
// are numbered as the network library numbers them, so that callers judge both
// alike.
class CDirectHttpClient : public QObject
{
    Q_OBJECT

public:
    struct CAnswer
    {
        int networkError = CHttpStatus::kNoReply;
        int httpStatus = 0;
        QString errorText;
        QByteArray contentType;
        QByteArray location;
        QByteArray contentRange;
        QByteArray lengthHeader; // P1Length
        // Every header of the answer as received (names as the server wrote them).
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 contentLength = -1;
        QByteArray body;
        // The body went to the sink: how many bytes, and whether it brought
        // more than the sink takes or could not be written there.
        bool sunk = false;
        qint64 sunkBytes = 0;
        bool sinkOverflow = false;
        bool sinkFailed = false;
        // The request failed in a way the engine reports as failed (every
        // network error but an HTTP 4xx without a name).
        bool failed() const;
    };
    // The most bytes of an answer's head.
    static constexpr int kMaxHead = 64 * 1024;
    // Bytes of the body handed to the socket ahead of the network.
    static constexpr qint64 kWriteAhead = 2 * 1024 * 1024;

    explicit CDirectHttpClient(QObject* parent = nullptr);
    ~CDirectHttpClient() override;
    CDirectHttpClient(const CDirectHttpClient&) = delete;
    CDirectHttpClient& operator=(const CDirectHttpClient&) = delete;

    // Whether a request to this URL may go direct through this client: http
    // or https with a host, and no proxy the manager would use for it.
    static bool isDirect(const QUrl& url, QNetworkAccessManager* manager);
    // Runs one request (body sent when not empty) and waits for its answer in
    // an event loop of its own; an answer body above maxBody ends it.
    CAnswer run(const QByteArray& method, const QUrl& url, const QByteArray& body, qint64 maxBody);
    // Starts one request with extra headers and returns at once; doFinished
    // follows once the answer is whole or the request failed (never from
    // inside this call). A body file is sent whole from its start in large
    // pieces and must stay open until then.
    using CHeaders = QList<QPair<QByteArray, QByteArray>>;
    void start(const QByteArray& method, const QUrl& url, const CHeaders& headers, QFileDevice* bodyFile,
        qint64 maxBody);
    bool isRunning() const { return m_Async && m_State != eIdle && m_State != eDone; }
    // The answer of the last request.
    const CAnswer& answer() const { return m_Answer; }
    // For the next request only: a body the accept function takes from the
    // answer's head is written to the device as it arrives (at most limit
    // bytes) instead of being kept.
    using CAccept = std::function<bool(const CAnswer& head)>;
    void setSink(QIODevice* device, qint64 limit, const CAccept& accept);
    // Ends the running request as cancelled; nothing when none runs.
    void abort();
    // The network library's error number for an HTTP status (0: none).
    static int errorForStatus(int httpStatus);

signals:
    void doFinished();
    void uploadProgress(qlonglong done, qlonglong total);
    void downloadProgress(qlonglong done, qlonglong total);
    void metaDataChanged();

private:
    enum EState { eIdle, eSending, eHead, eBody, eChunkSize, eChunkData, eChunkEnd, eTrailer, eDone };
    bool runOnce(const QByteArray& method, const QUrl& url, const QByteArray& body, qint64 maxBody, bool reused);
    // Connects when needed and sends the head and the first of the body.
    void begin(const QUrl& url, bool reused);
    // What follows the end of a request; whether an answer came (a kept
    // connection that the server had closed gives none).
    bool endRequest();
    void onAsyncEnded(quint64 serial);
    bool canReuse(const QUrl& url) const;
    void endWait();
    void writeFromFile();
    qint64 bodySize() const;
    void onReadyRead();
    void onBytesWritten(qint64 bytes);
    void onSocketError();
    void onDisconnected();
    void onTimeout();
    void onSslErrors(const QList<QSslError>& errors);
    void writeMore();
    bool parseHead(const QByteArray& head);
    bool takeBody(const char* data, qint64 size);
    void parse();
    void fail(int networkError, const QString& text);
    void finishRequest();
    void dropConnection();
    void restartTimer();

    std::unique_ptr<QTcpSocket> m_Socket;
    QString m_Host;
    int m_Port = 0;
    bool m_Tls = false;
    bool m_KeepAlive = false;
    QEventLoop* m_Loop = nullptr;
    QTimer m_Timeout;
    bool m_Progressed = false;
    // The running request.
    EState m_State = eIdle;
    QUrl m_Url;
    QByteArray m_Method;
    QByteArray m_Body;
    qint64 m_BodyQueued = 0;
    qint64 m_BodyWritten = 0;
    qint64 m_HeadBytes = 0;
    qint64 m_MaxBody = 0;
    QByteArray m_In;
    qint64 m_Left = 0; // of the body or of the chunk; -1: until the connection ends
    qint64 m_Received = 0;
    bool m_AnyAnswer = false;
    CAnswer m_Answer;
    QIODevice* m_Sink = nullptr;
    qint64 m_SinkLimit = 0;
    CAccept m_Accept;
    bool m_Sinking = false;
    QByteArray m_Piece; // one read of a sunk body
    // A started request (start()) and its file body.
    bool m_Async = false;
    bool m_AsyncReused = false;
    quint64 m_Serial = 0;
    CHeaders m_Extra;
    QFileDevice* m_BodyFile = nullptr;
    qint64 m_BodyFileSize = 0;
    QByteArray m_FilePiece;
};
