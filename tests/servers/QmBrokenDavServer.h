#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

#include "QmTestHttpServer.h"

// Stands in front of a real WebDAV server (Apache) and changes one kind of
// its answers, the way broken servers behave; everything else is passed on
// unchanged (one request per connection, HTTP/1.0 to the server behind).
class QmBrokenDavServer
{
public:
    enum EMode {
        ePassThrough,
        eRangeIgnored, // GET answers the whole file
        eNoHeadLength, // HEAD answers carry no Content-Length
        eRangeIgnoredNoHeadLength, // both of the above
        eMoveOverwrites, // MOVE with Overwrite F replaces the target (204)
        eCreatingPutAnswers200, // a PUT that creates answers 200, not 201
        ePropfindRedirects, // PROPFIND answers 301
        ePropfindSameStatus, // PROPFIND of a missing collection answers 207 as of an existing one
        eDeleteForbidden, // every DELETE answers 403
        eFailOnce // the first request of the failing method whose path holds the failing part answers 500
    };

    QmBrokenDavServer(quint16 davPort, EMode mode, const QString& failingMethod = QString(),
        const QString& failingPart = QString());
    bool start() { return m_Server.start(); }
    // The same path below this server as the WebDAV server's URL.
    QString url(const QString& davUrl) const;
    int failures() const;

private:
    void handle(QHttpRequest* request, QHttpResponse* response);

    QmTestHttpServer m_Server;
    quint16 m_DavPort;
    EMode m_Mode;
    QString m_FailingMethod;
    QString m_FailingPart;
    mutable QMutex m_Mutex;
    int m_Failures = 0;
};
