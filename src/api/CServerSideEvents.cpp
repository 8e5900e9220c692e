#include "CServerSideEvents.h"

#include <QUrl>
#include <QUrlQuery>

#include "CGlobal.h"
#include "CJson.h"
#include "CSwitchBoard.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CJsonApi.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "db/CPublishMeta.h"

CServerSideEvents::CServerSideEvents(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
    : CHttpResponse(request, response, api)
{
    if (!request || !response)
        return;
    const bool pipe = api && api->isPipe();
    if (!pipe
        && !(CApiLogin::instance()->hasLoggedInAccount() && (validateSession() || checkBasicAuthorization()))) {
        LOG_WARNING << "event stream refused: no session";
        m_Dropped = true;
        writeErrorPage(401, "Unauthorized");
        response->end();
        return;
    }
    const QUrlQuery query(request->url().query(QUrl::FullyEncoded));
    const QString events = formUrlDecode(query.queryItemValue(QStringLiteral("events"), QUrl::FullyEncoded));
    // Connected before the client sees the head: a notice that follows its
    // arrival reaches the stream.
    connectHub(events == QLatin1String("overlay"));
    response->setHeader(QStringLiteral("Content-Type"), QStringLiteral("text/event-stream; charset=utf-8"));
    response->setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    response->writeHead(200);
}

CServerSideEvents::~CServerSideEvents()
{
    // Removed here rather than by the QObject teardown: the hub emits on
    // another thread (see CScopedConnection).
    if (m_HubConnected)
        disconnect(CSwitchBoard::instance(), nullptr, this, nullptr);
}

void CServerSideEvents::connectHub(bool overlay)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    m_HubConnected = true;
    using T = CServerSideEvents;
    bool connect_result = bool(connect(hub, &CSwitchBoard::fileEntryChanged, this, &T::onFileEntryChanged));
    if (overlay) {
        connect_result &= bool(connect(hub, &CSwitchBoard::doSpaceAdded, this, &T::onSpaceAdded));
        connect_result &= bool(connect(hub, &CSwitchBoard::doSpaceDeleted, this, &T::onSpaceDeleted));
        connect_result &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &T::onSpaceModifiedFiltered));
    } else {
        connect_result &= bool(connect(hub, &CSwitchBoard::versionEntryChanged, this, &T::onVersionEntryChanged));
        connect_result &= bool(connect(hub, &CSwitchBoard::fileVersionPublished, this, &T::onFileVersionPublished));
        connect_result &= bool(connect(hub, &CSwitchBoard::fileVersionUnpublished, this, &T::onFileVersionUnpublished));
        connect_result &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &T::onSpaceModified));
    }
    KX_ASSERT(connect_result);
}

void CServerSideEvents::onEnd()
{
}

void CServerSideEvents::dropReader()
{
    m_Dropped = true;
    disconnect(CSwitchBoard::instance(), nullptr, this, nullptr);
    LOG_WARNING << "event stream dropped: the reader left more than" << kMaxUnsentBytes << "bytes unread";
    if (response())
        response()->abortConnection();
}

void CServerSideEvents::sendEvent(const QString& name, QVariantMap map)
{
    QHttpResponse* out = response();
    if (m_Dropped || !out)
        return;
    // A burst of notices is written out before the event loop would: only
    // a reader that takes nothing keeps the bytes waiting.
    if (out->bytesToWrite() > kFlushBytes)
        out->flush();
    if (out->bytesToWrite() > kMaxUnsentBytes) {
        dropReader();
        return;
    }
    map.insert(QStringLiteral("event"), name);
    out->write("data: " + jsonSerialize(map) + "\n\n");
}

void CServerSideEvents::setPathAndSpaceID(quint32 spaceID, const QString& relativePath, QVariantMap& map)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space) {
        LOG_CRITICAL << "Failed to get space with SpaceID" << spaceID;
        return;
    }
    map.insert(QStringLiteral("spaceId"), spaceID);
    const CPath root = space->getSpaceRoot();
    const CPath path = relativePath.isEmpty() ? root : CPath(relativePath).rebased(root);
    map.insert(QStringLiteral("path"), path.toString());
}

void CServerSideEvents::setPathAndFileID(quint32 fileID, QVariantMap& map)
{
    const CDBFile file = CGuiItemCache::instance()->getFileByID(fileID, true);
    if (!file.isValid(true)) {
        LOG_CRITICAL << "invalid file" << fileID;
        return;
    }
    map.insert(QStringLiteral("fileId"), file.getID());
    setPathAndSpaceID(file.getSpaceID(), file.getPath(), map);
}

void CServerSideEvents::onFileEntryChanged(const CDBFile& fileEntry)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(fileEntry.getSpaceID());
    if (!space || !CSpace::isActivePhase(space->getPhase()) || !fileEntry.isValid(true))
        return;
    QVariantMap map = CJsonApi::fileStateToJson(fileEntry);
    setPathAndSpaceID(fileEntry.getSpaceID(), fileEntry.getPath(), map);
    sendEvent(QStringLiteral("FileEntryChanged"), map);
}

void CServerSideEvents::onVersionEntryChanged(const CDBVersion& versionEntry)
{
    QVariantMap map;
    map.insert(QStringLiteral("versionId"), versionEntry.getID());
    setPathAndFileID(versionEntry.getFileID(), map);
    sendEvent(QStringLiteral("VersionEntryChanged"), map);
}

void CServerSideEvents::onFileVersionPublished(uint, uint fileID, uint versionID, const CPublishNameMeta&)
{
    QVariantMap map;
    map.insert(QStringLiteral("versionId"), versionID);
    setPathAndFileID(fileID, map);
    sendEvent(QStringLiteral("FileVersionPublished"), map);
}

void CServerSideEvents::onFileVersionUnpublished(uint, uint fileID, uint versionID)
{
    QVariantMap map;
    map.insert(QStringLiteral("versionId"), versionID);
    setPathAndFileID(fileID, map);
    sendEvent(QStringLiteral("FileVersionUnpublished"), map);
}

void CServerSideEvents::onSpaceModified(uint spaceID)
{
    QVariantMap map;
    map.insert(QStringLiteral("spaceId"), spaceID);
    sendEvent(QStringLiteral("SpaceModified"), map);
}

void CServerSideEvents::onSpaceModifiedFiltered(uint spaceID)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space || !space->isTransferEnabled()) {
        m_Stopped.remove(spaceID);
        onSpaceDeleted(spaceID);
        return;
    }
    if (!CSpace::isActivePhase(space->getPhase()))
        return;
    onSpaceAdded(spaceID);
    // Stopped or going on again: every file's state changed at once, and
    // the extension asks again for the folders it shows.
    const bool stopped = CJsonApi::isSpaceStopped(spaceID);
    if (stopped == m_Stopped.contains(spaceID))
        return;
    if (stopped)
        m_Stopped.insert(spaceID);
    else
        m_Stopped.remove(spaceID);
    QVariantMap map;
    setPathAndSpaceID(spaceID, QString(), map);
    map.insert(QStringLiteral("stopped"), stopped);
    sendEvent(QStringLiteral("SpaceStateChanged"), map);
}

void CServerSideEvents::onSpaceAdded(uint spaceID)
{
    QVariantMap map;
    setPathAndSpaceID(spaceID, QString(), map);
    sendEvent(QStringLiteral("SpaceAdded"), map);
}

void CServerSideEvents::onSpaceDeleted(uint spaceID)
{
    QVariantMap map;
    map.insert(QStringLiteral("spaceId"), spaceID);
    sendEvent(QStringLiteral("SpaceDeleted"), map);
}
