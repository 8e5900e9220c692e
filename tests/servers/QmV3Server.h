#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "QmTestHttpServer.h"

class QmLogPageServer;
class QHttpRequest;
class QHttpResponse;

// A hosting server of the JSON command protocol for tests, in-process on the
// program's HTTP layer at 127.0.0.1. It keeps its Spaces in the log-page test
// server's store (blobs under "<folder>/data/", logs under "<folder>/protolog/")
// and sends download locations to that server's plain ranged store.
//
// A request path is "<Space folder>/<command>[/<piece>…][/key~value…]/ts~T/auth~A".
// The server takes the path bytes back from their Latin-1 characters, checks
// A = base64url(SHA-256(everything before "/auth~", then the Space password)),
// refuses a time stamp more than five minutes off (-25019 with its "ts"),
// echoes A and signs every reply: JSON, a line feed, then
// base64url(SHA-256(JSON, then the password)).
//
// Commands: lenblob, putblob (bmd5 per block, fmd5 on the last), getblob
// (block bytes, or "loc" to the plain store while locations are on), delblob
// (one "bid" each), putlog, delspace, and the multi-Space getlog: the Spaces
// by their "spid", signed with their passwords in request order; the answer
// is the signed JSON part, "\n\n", then each Space's log data from its
// "lpos" offset ("protolog/v3.log", where putlog appends), rlen bytes each.
// A putlog to the snapshot log appends to "<folder>/<spid>/snapshot/last.log",
// and an unsigned GET is a log-page read the store answers (the snapshot
// log is read that way). Faults are queued per command.
class QmV3Server
{
public:
    enum EFaultKind {
        eStatus, // the HTTP status with a plain text body
        eHtml, // an HTML error page at 200
        eRedirect, // 302 to the same URL
        eRedirectAway, // 302 to the same path with the query "moved=1"
        eDrop, // the body cut after half and the connection closed
        eStall, // never answered
        eUnsigned, // the reply without its signature
        eBadSignature, // signed with another key
        eWrongEcho, // another auth code echoed
        eWrongSpace, // another "spid"
        eServerError, // error code `code`, signed
        eUnsignedError, // error code `code`, no signature (as servers send -25010, -25013)
        eForgedError, // error code `code`, signed with another key
        eTimeLapse, // -25019 with the server's time shifted by `code` seconds, signed
        eShortPayload, // getlog: the payload `code` bytes shorter than announced
        eEntryError, // getlog: the entry of Space `spid` with error code `code`
        eEntryLength // getlog: the entry of Space `spid` announces rlen `code`
    };
    struct Fault
    {
        QString command; // empty: any
        EFaultKind kind = eStatus;
        int code = 500;
        int count = 1; // -1: every time
        qint64 spid = 0; // the Space an entry fault strikes
    };
    struct Request
    {
        QString command;
        QString folder;
        QByteArrayList pieces;
        QMap<QByteArray, QByteArrayList> args;
        qint64 bodySize = 0;
        int status = 0;
        QByteArray query; // the URL's query, e.g. where a redirection led
    };

    explicit QmV3Server(QmLogPageServer& store);
    ~QmV3Server();
    QmV3Server(const QmV3Server&) = delete;
    QmV3Server& operator=(const QmV3Server&) = delete;

    bool start();
    quint16 port() const { return m_Http.port(); }
    QString baseUrl() const { return m_Http.baseUrl(); }

    // A Space at a folder of the store; its server ID is a number.
    void addSpace(qint64 spid, const QByteArray& password, const QString& folder);
    // "http://<spid>:<password>@127.0.0.1:<port><folder>".
    QString spaceUrl(qint64 spid) const;

    // Blocks above this many bytes are refused with 413 (upload bodies and download lengths).
    void setMaxBlock(qint64 bytes);
    // getblob answers with a location in the plain store.
    void setLocations(bool on);
    // lenblob answers this length instead of the stored one (unset: none).
    void setLengthOverride(const QByteArray& flen);
    // getblob answers this location instead of the plain store's.
    void setLocationOverride(const QByteArray& loc);
    // The server clock is this many seconds ahead.
    void setClockShift(qint64 seconds);
    // In front of its store, as a hosting server is: requests without a
    // signature go to the store (the log-page protocol and the creation of
    // Spaces), those below "/zorp/" to the hosting service, and a Space the
    // store made ("/spaces/<n>", its password the store's) is served by
    // number; the Space's log is then the store's log pages, which devices of
    // either protocol share.
    using Handler = std::function<void(QHttpRequest*, QHttpResponse*)>;
    void setStoreFront(const Handler& hostingService);
    // The first server version whose statistics move a Space to the command
    // protocol; the store's statistics name it.
    static constexpr const char* kHostingVersion = "3.5";
    // The snapshot threshold the store's statistics give, as text (empty: none).
    void setSnapshotThreshold(const QByteArray& text);
    void addFault(const Fault& fault);
    void clearFaults();

    QList<Request> requests() const;
    QList<Request> requests(const QString& command) const;
    void clearRequests();

private:
    struct Space
    {
        qint64 spid = 0;
        QByteArray password;
        QString folder;
        // Where the store keeps the Space's files when not below the folder
        // itself: a log-page Space's are below "<folder>/<user>".
        QString store;
        QString files() const { return store.isEmpty() ? folder : store; }
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QString contentType = QStringLiteral("application/json");
        QList<QPair<QString, QString>> headers;
        bool signedAlready = false;
    };
    void handle(QHttpRequest* request, QHttpResponse* response);
    bool takeFault(const QString& command, Fault* fault);
    Answer serve(const Space& space, const Request& request, const QByteArray& auth, const QByteArray& body);
    Answer serveGetLog(const Request& request, const QByteArray& signedPart, const QByteArray& auth,
        const Fault* fault);
    const Space* findSpace(qint64 spid) const;
    // Under the mutex: takes on a Space the store made, when in front of it.
    void adoptStoreSpace(qint64 spid);
    // The log bytes from a position "<page>_<offset>" and the position after them.
    QByteArray readLog(const Space& space, qint64* page, qint64* offset) const;
    QByteArray json(const Space& space, const QByteArray& auth, int errorCode, const QByteArray& extra) const;
    static QByteArray sign(const QByteArray& json, const QByteArray& key);

    QmLogPageServer& m_Store;
    QmTestHttpServer m_Http;
    mutable QMutex m_Mutex; // guards the members below
    QList<Space> m_Spaces;
    QList<Fault> m_Faults;
    QList<Request> m_Requests;
    qint64 m_MaxBlock = 64 * 1024 * 1024;
    bool m_Locations = false;
    QByteArray m_LengthOverride;
    QByteArray m_LocationOverride;
    qint64 m_ClockShift = 0;
    bool m_StoreFront = false;
    Handler m_HostingService;
};
