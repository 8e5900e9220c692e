#pragma once

#include <http_parser.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "api/QHttpRequest.h"

class CSocketBase;
class QHttpResponse;

// One accepted connection of the local HTTP server: parses the byte stream
// into requests (http-parser) and writes the responses back in the order of
// the requests. Requests read ahead on a kept-alive connection wait until the
// response before them is done.
//
// Limits of what a client may send: an URL of at most 8 KiB (else 414), at
// most 100 header lines and 64 KiB of headers (else 431), the headers within
// the header time-out (else 408), the body of a request whose client is not
// authenticated within the body time-out (else 408), a body within the
// receiver's limit (else 413), one "Host" and one "Origin" line at most (else
// 400); malformed input gets 400. Each of these closes the connection, as
// does a kept-alive connection idle for the idle time-out.
class QHttpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxUrlBytes = 8 * 1024;
    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxHeaderLines = 100;
    static constexpr int kHeaderTimeoutMs = 30 * 1000;
    static constexpr int kIdleTimeoutMs = 120 * 1000;
    static constexpr int kBodyTimeoutMs = 30 * 1000;

    QHttpConnection(CSocketBase* socket, QObject* parent = nullptr, int headerTimeoutMs = kHeaderTimeoutMs,
        int idleTimeoutMs = kIdleTimeoutMs, int bodyTimeoutMs = kBodyTimeoutMs);
    ~QHttpConnection() override;

    void write(const QByteArray& data);
    void flush();
    // Bytes of responses not handed to the system yet.
    qint64 bytesToWrite() const;
    // Drops the connection at once (a peer that does not read).
    void abort();
    // Gives the connection up for another client's (too many connections):
    // closed at once, without an answer.
    void evict();
    // Closes the socket's descriptor at once and hears no more of it; evict()
    // then ends the exchange. For freeing several descriptors before anything
    // else runs.
    void releaseSocket();
    // A request on it was authenticated: the server keeps it over others.
    bool isTrusted() const { return m_Trusted; }
    bool isClosing() const { return m_Closing; }
    CSocketBase* socket() const;

    // The complete answer the connection sends on its own for an error status.
    static QByteArray errorReply(int statusCode);

signals:
    void newRequest(QHttpRequest* request, QHttpResponse* response);
    // Some bytes went to the system; raised for each write of the socket.
    void bytesWritten(qint64 count);
    void allBytesWritten();

public slots:
    void parseRequest();
    void responseDone();
    void socketDisconnected();
    void updateWriteCount(qint64 count);

private slots:
    void resumeParsing();
    void onHeaderTimeout();
    void onIdleTimeout();
    void onBodyTimeout();

private:
    static int MessageBegin(http_parser* parser);
    static int Url(http_parser* parser, const char* at, size_t length);
    static int HeaderField(http_parser* parser, const char* at, size_t length);
    static int HeaderValue(http_parser* parser, const char* at, size_t length);
    static int HeadersComplete(http_parser* parser);
    static int Body(http_parser* parser, const char* at, size_t length);
    static int MessageComplete(http_parser* parser);

    enum ELastCallback { eNoHeader, eHeaderField, eHeaderValue };

    void feed(const char* data, qint64 size);
    bool countHeaderBytes(size_t length);
    void storePendingHeader();
    bool buildUrl();
    // Answers the current exchange with an error status (when nothing of a
    // response went out yet) and closes the connection.
    void fail(int statusCode);
    void endRequest();
    bool responseOutstanding() const;
    void armTimers();

    QPointer<CSocketBase> m_Socket;
    http_parser m_Parser;
    http_parser_settings m_Settings;
    QPointer<QHttpRequest> m_Request;
    QPointer<QHttpResponse> m_Response;
    QByteArray m_RawUrl;
    HeaderHash m_Headers;
    QByteArray m_PendingField;
    QByteArray m_PendingValue;
    ELastCallback m_LastCallback = eNoHeader;
    qint64 m_HeaderBytes = 0;
    int m_HeaderLines = 0;
    qint64 m_BodyBytes = 0;
    qint64 m_TransmitLength = 0;
    qint64 m_TransmitPos = 0;
    // Bytes read past a message whose response is not done yet.
    QByteArray m_Unparsed;
    QTimer m_HeaderTimer;
    QTimer m_IdleTimer;
    QTimer m_BodyTimer;
    bool m_InMessage = false;
    bool m_HeadersDone = false;
    bool m_RequestEnded = false;
    bool m_Paused = false;
    bool m_Closing = false;
    // The client asked to switch protocols: what follows is not parsed.
    bool m_Upgraded = false;
    bool m_Served = false;
    bool m_Trusted = false;
    // A second "Host" or "Origin" line: which one counts is ambiguous.
    bool m_DuplicateHeader = false;
};
