#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "QmHostStatistics.h"
#include "QmTestHttpServer.h"

class QHttpRequest;
class QHttpResponse;
class QTemporaryDir;

// A hosting server of the log-page protocol for tests, on the program's own
// HTTP layer at 127.0.0.1 and a free port. Every URL path is a file below a
// temporary folder: a Space at <path>/<user> keeps "protolog/N.log",
// "protolog/last.log", "snapshot/", "data/" and "public/" there.
//
// It answers:
// - POST "LOGIN\r\n" with a new session ("P1Session") and its challenge
//   ("P1NextCode"); every other writing request must bring its session and
//   the key code of the session's last challenge ("P1KeyCode"), else 403;
//   every answer to a request of a session carries a fresh challenge;
// - GET with "Seek-Pos"/"Maximum-Length" with that part of the file, the
//   total in "P1Length" (or "Content-Range"), empty at the end, 404 for a
//   missing file;
// - PUT at "Seek-Pos" "EOF" (an atomic append) or at an offset (the file is
//   cut there first); "P1MD5Check" on a block is checked against the whole
//   file (error code -2 and the file removed on a mismatch);
// - POST "REMOVE" (a file; -4 when missing), "DELETE" (the Space folder) and
//   "RENAME\r\n<name>" (a file to a sibling name);
// - under /plain/ the same files to a plain ranged GET ("Range"), the store
//   that redirected requests end in.
// - GET "/statistics/<Space numbers, comma-separated>" with the hosting
//   service's Space statistics in clear (version and snapshot threshold as
//   set, one entry per Space number), what a device learns the server's
//   values from;
// - a POST of a "newspace" command encrypted under the MD5 of the password
//   (the password text as in the URL), answered in kind with the new Space's
//   "spaceurl";
// Replies other than file data are the hosting server's XML ("velloran").
// Faults are queued with addFault and strike the matching requests.
class QmLogPageServer
{
public:
    enum EFaultKind {
        eStatus, // the HTTP status with a short text body
        eHostError, // the XML reply with the error code and status flags, at the HTTP status
        eRedirect, // 302 to the same file below /plain/
        eDropMidBody, // the answer is cut after dropAfter bytes of the body and the connection closed
        eStall, // never answered
        eEmptyBlock, // a GET is answered with no bytes while the total says more are due
        eHtmlPage, // an HTML page at 200 instead of the answer (a portal or a proxy's notice)
        eLongAnswer, // a GET's answer carries the fault's extra bytes after the data, the total grown to match
        eHold // the answer is served, its head and half its body go out, the rest waits for releaseHeld()
    };
    struct Fault
    {
        QString method; // empty: any
        QString pathPart; // the path must contain it (empty: any; /plain/ only when it starts so)
        EFaultKind kind = eStatus;
        int status = 500;
        int errorCode = 0;
        quint32 flags = 0;
        int count = 1; // -1: every time
        qint64 dropAfter = -1; // -1: half the body
        QByteArray extra; // eLongAnswer: the bytes added
    };
    struct Request
    {
        QString method;
        QString path;
        QHash<QString, QString> headers; // names lower-cased
        QByteArray body; // kept up to 64 KiB
        qint64 bodySize = 0;
        int status = 0; // of the answer; 0 when not answered
    };
    enum ETotalHeader { eP1Length, eContentRange };
    // A read that returned bytes of a Space's log ("/protolog/"), or an
    // append to it, when the server served it: the time in microseconds
    // since the epoch (the clock every process of the machine shares), the
    // byte range of the log file it covered and the client's User-Agent.
    struct LogAccess
    {
        qint64 timeUs = 0;
        bool append = false;
        QString path;
        qint64 from = 0;
        qint64 to = 0;
        QString agent;
    };

    // The Space password as hexadecimal, as it stands in the Space URL.
    explicit QmLogPageServer(const QByteArray& passwordHex = "00112233445566778899aabbccddeeff");
    ~QmLogPageServer();
    QmLogPageServer(const QmLogPageServer&) = delete;
    QmLogPageServer& operator=(const QmLogPageServer&) = delete;

    bool start();
    void stop();
    // Away (connections refused) and back on the same port.
    void goAway() { m_Http.pause(); }
    bool comeBack() { return m_Http.resume(); }
    quint16 port() const { return m_Http.port(); }
    QString baseUrl() const { return m_Http.baseUrl(); }
    QByteArray passwordHex() const { return m_PasswordHex; }
    // "kx2://<user>:<password>@127.0.0.1:<port>/<path>": the Space URL.
    QString spaceUrl(const QString& path, const QString& user) const;
    // The folder on disk that holds the files.
    QString rootPath() const;

    // ---- Files by URL path ("/s/7/protolog/3.log")
    QString diskPath(const QString& urlPath) const;
    bool writeFile(const QString& urlPath, const QByteArray& bytes);
    QByteArray readFile(const QString& urlPath) const;
    bool exists(const QString& urlPath) const;

    // Answers a request that reached another server on this store (a
    // command-protocol server also serves the log pages of its Spaces).
    void serveRequest(QHttpRequest* request, QHttpResponse* response) { handle(request, response); }

    // ---- Control
    void addFault(const Fault& fault);
    // What the answer to "newspace" holds inside its root (empty: the new
    // Space's "spaceurl").
    void setNewSpaceReply(const QByteArray& inner);
    // The port a new Space's URL names: that of a server in front of this
    // store (0: this server's own).
    void setPublicPort(quint16 port);
    // The titles of the Spaces made, as read from the XML.
    QStringList newSpaceTitles() const;
    void clearFaults();
    // Answers that eHold keeps back: how many wait, and finishing them all
    // (a transfer that stood still then completes).
    int heldCount() const;
    void releaseHeld();
    // The server values its statistics give (empty: none).
    void setHostingVersion(const QString& version);
    void setSnapshotThreshold(const QByteArray& text);
    void setTotalHeader(ETotalHeader header);
    // PUT bodies above this many bytes are refused with 413, as a proxy with
    // a small body limit does (0: no limit).
    void setMaxPutBody(qint64 bytes);

    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();
    // The log accesses served at or after the time (microseconds since the
    // epoch), oldest first; the latest kLogAccessesKept are kept.
    QList<LogAccess> logAccesses(qint64 sinceUs = 0) const;
    static constexpr int kLogAccessesKept = 100000;

    // The key code of a challenge under the password (both hexadecimal).
    static QByteArray keyCode(const QByteArray& challengeHex, const QByteArray& passwordHex);
    // The hosting server's XML reply.
    static QByteArray xmlReply(int errorCode, quint32 flags = 0, const QString& message = QString());

private:
    void handle(QHttpRequest* request, QHttpResponse* response);
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QString, QString>> headers;
        bool xml = true;
        bool html = false;
    };
    // Under the mutex.
    Answer serve(const QString& method, const QString& path, const QHash<QString, QString>& headers,
        const QByteArray& body);
    Answer serveGet(const QString& file, const QHash<QString, QString>& headers);
    Answer servePut(const QString& file, const QHash<QString, QString>& headers, const QByteArray& body);
    Answer servePost(const QString& file, const QByteArray& body);
    Answer servePlain(const QString& file, const QHash<QString, QString>& headers);
    void noteLogAccess(const QString& method, const QString& path, const QHash<QString, QString>& headers,
        const QString& file, qint64 bodySize, const Answer& answer);
    bool takeFault(const QString& method, const QString& path, Fault* fault);
    static void growAnswer(Answer* answer, const QByteArray& extra);
    QByteArray newSpaceKey() const;
    Answer serveNewSpace(const QByteArray& plain);

    QByteArray m_PasswordHex;
    QmTestHttpServer m_Http;
    std::unique_ptr<QTemporaryDir> m_Root;
    mutable QMutex m_Mutex; // guards every member below
    QList<Fault> m_Faults;
    QList<Request> m_Requests;
    QList<LogAccess> m_LogAccesses;
    QMap<QByteArray, QByteArray> m_Sessions; // session id -> last challenge (hexadecimal)
    int m_SessionCounter = 0;
    ETotalHeader m_TotalHeader = eP1Length;
    qint64 m_MaxPutBody = 0;
    QByteArray m_NewSpaceReply;
    QStringList m_NewSpaceTitles;
    int m_SpaceCounter = 0;
    quint16 m_PublicPort = 0;
    QmHostStatistics m_Statistics;
    // Run on the server's thread by releaseHeld.
    QList<std::function<void()>> m_Held;
};
