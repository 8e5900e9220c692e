#pragma once

#include <QSet>
#include <QVariantMap>

#include "api/CHttpResponse.h"

class CDBFile;
class CDBVersion;
class CPublishNameMeta;

// A stream of server-sent events on "/sse": change notices of the hub become
// "data: <json>\n\n" records, each object naming its event in "event". The
// query "events=overlay" asks for the file-manager extension's subset (entry
// changes, Spaces appearing or going away, and a Space stopping or going on:
// its files' emblems change then); anything else gives entry,
// version, publication and Space changes. The stream stays open until the
// client leaves; over TCP it needs a logged-in session (the pipe is exempt).
// A reader that stops taking bytes is dropped once more than kMaxUnsentBytes
// wait for it, so that a stalled client cannot grow the program's memory.
class CServerSideEvents : public CHttpResponse
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxUnsentBytes = 4 * 1024 * 1024;
    static constexpr qint64 kFlushBytes = 64 * 1024;

    CServerSideEvents(QHttpRequest* request, QHttpResponse* response, CHttpApi* api);
    ~CServerSideEvents() override;

    void sendEvent(const QString& name, QVariantMap map);
    // "spaceId" and "path" (the Space root joined with the relative path, a
    // '/' path); a Space that is gone leaves the map as it was.
    static void setPathAndSpaceID(quint32 spaceID, const QString& relativePath, QVariantMap& map);
    // "fileId" and the path of the entry's folder; an unknown entry leaves
    // the map as it was.
    static void setPathAndFileID(quint32 fileID, QVariantMap& map);

public slots:
    // The stream outlives its request.
    void onEnd() override;

    void onFileEntryChanged(const CDBFile& fileEntry);
    void onVersionEntryChanged(const CDBVersion& versionEntry);
    void onFileVersionPublished(uint spaceID, uint fileID, uint versionID, const CPublishNameMeta& publishMeta);
    void onFileVersionUnpublished(uint spaceID, uint fileID, uint versionID);
    void onSpaceModified(uint spaceID);
    void onSpaceModifiedFiltered(uint spaceID);
    void onSpaceAdded(uint spaceID);
    void onSpaceDeleted(uint spaceID);

private:
    void connectHub(bool overlay);
    void dropReader();

    bool m_Dropped = false;
    bool m_HubConnected = false;
    // The Spaces this stream last told as stopped.
    QSet<uint> m_Stopped;
};
