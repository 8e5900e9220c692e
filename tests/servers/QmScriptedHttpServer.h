#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include "QmTestHttpServer.h"

// A scripted HTTP server for client tests, on the program's own HTTP layer
// (plain or TLS, 127.0.0.1, a free port). Each path gets a script: status,
// headers and body, or a file streamed from disk, optionally with a fault.
// Every request is recorded. In hosting mode every answer carries a session
// id and a fresh challenge, and writing requests must prove the password with
// the key code of the last challenge (403 otherwise).
class QmScriptedHttpServer
{
public:
    enum EFault {
        eNoFault,
        eDropMidBody, // half the body, then the connection closes
        eStall, // headers never come
        eStallMidBody, // half the body, then nothing
        eTrickle, // the body a few bytes at a time
        eHold // the whole answer waits until releaseHeld()
    };
    struct Script
    {
        int status = 200;
        QList<QPair<QString, QString>> headers;
        QByteArray body;
        // Streams this file instead of body (with Content-Length).
        QString filePath;
        EFault fault = eNoFault;
        // "user:password" the request must bring in Authorization (Basic);
        // otherwise 401 with a Basic challenge.
        QByteArray basicAuth;
        // The same as a proxy: Proxy-Authorization, otherwise 407.
        QByteArray proxyAuth;
        // Serves body as a blob that honours the Range header (206 with
        // Content-Range); without reportTotal the answer carries no total
        // length at all (no Content-Range, no Content-Length: the body ends
        // with the connection).
        bool rangeBlob = false;
        bool reportTotal = true;
        // A range request for more bytes than this gets 416 (0: no limit).
        qint64 maxRange = 0;
        // Bytes of the body after which a mid-body fault strikes (-1: half).
        qint64 faultAfter = -1;
        // How many answers get the fault before it stops (-1: all).
        int faultCount = -1;
        // Without it the answer has no Content-Length and closes the connection.
        bool sendLength = true;
    };
    struct Request
    {
        QString method;
        QString target; // path and query as received
        QHash<QString, QString> headers; // names lower-cased
        QByteArray body; // kept up to 1 MiB
        qint64 bodySize = 0;
        bool keyCodeAccepted = false;
    };

    explicit QmScriptedHttpServer(bool tls = false);
    ~QmScriptedHttpServer();

    // Scripts go by the request path without its query, or by the method, a
    // space and that path for one method only; "*" takes the rest.
    void script(const QString& path, const Script& script);
    static Script reply(int status, const QByteArray& body = QByteArray(),
        const QList<QPair<QString, QString>>& headers = {});

    // Hosting mode with the Space password (hexadecimal, as in the URL).
    void setHosting(const QByteArray& passwordHex);
    // The challenge sent with the last answer, as hexadecimal.
    QByteArray lastChallenge() const;

    bool start();
    void stop();
    quint16 port() const { return m_Server.port(); }
    QString baseUrl() const { return m_Server.baseUrl(); }
    QString caCertificatePath() const { return m_Server.caCertificatePath(); }

    QList<Request> requests() const;
    int requestCount() const;

    // Answers that eHold keeps back: how many wait, and sending them all.
    int heldCount() const;
    void releaseHeld();

    // The expected key code of a challenge for a password (both hexadecimal).
    static QByteArray keyCode(const QByteArray& challengeHex, const QByteArray& passwordHex);

private:
    void handle(QHttpRequest* request, QHttpResponse* response);
    void answer(QHttpRequest* request, QHttpResponse* response, int index);
    void write(QHttpRequest* request, QHttpResponse* response, const Script& s, const QByteArray& sessionHeader,
        const QByteArray& nextCode);
    static Script rangeAnswer(const Script& blob, const QString& rangeHeader);
    static Script unsatisfiable(const Script& blob);

    QmTestHttpServer m_Server;
    mutable QMutex m_Mutex;
    QHash<QString, Script> m_Scripts;
    QList<Request> m_Requests;
    // Run on the server's thread by releaseHeld.
    QList<std::function<void()>> m_Held;
    QByteArray m_PasswordHex;
    QByteArray m_Challenge;
    bool m_Hosting = false;
    int m_SessionCounter = 0;
};
