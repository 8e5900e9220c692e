// The hosting servers the client knows: their IDs, one server, and adding a
// WebDAV or personal hosting server.
#include "CJsonApi.h"

#include "CGlobal.h"
#include "core/CSpaceManager.h"
#include "misc/CTransferUrl.h"

QVariant CJsonApi::getServerIds()
{
    QVariantList ids;
    for (const quint32 id : spaceManager()->getServerIDs(false))
        ids << id;
    return ids;
}

QVariant CJsonApi::getServer()
{
    return serverToJson(uintParam(QStringLiteral("id")).value_or(0));
}

QVariant CJsonApi::addServer()
{
    // Spaces on a new server page their logs by this many entries; a server
    // added here has no other source for it, and a Space of page size 0
    // could never be joined.
    constexpr quint32 kAddedServerLogPageSize = 2000;
    CTransferUrl url(stringParamOr(QStringLiteral("url")));
    const QString name = stringParamOr(QStringLiteral("name"));
    const QString type = stringParamOr(QStringLiteral("type"));
    int urlType = CTransferUrl::eNone;
    if (type == QLatin1String("WebDAV"))
        urlType = CTransferUrl::eDAV;
    else if (type == QLatin1String("KXPS"))
        urlType = CTransferUrl::eKXP;
    else
        return makeError(Error_Invalid_Parameter, QStringLiteral("unknown type"));
    // The type says the protocol: a plain http or https address (a local
    // WebDAV server, say) is that server's address, not another protocol's.
    url.setType(urlType);
    url.setUserName(stringParamOr(QStringLiteral("username")));
    url.setPassword(stringParamOr(QStringLiteral("password")));
    quint32 serverID = 0;
    const bool created = spaceManager()->createServer(serverID, name, url, kAddedServerLogPageSize);
    QVariantMap map = makeResult(created);
    if (serverID != 0)
        map.insert(QStringLiteral("id"), serverID);
    if (!created)
        map.insert(QStringLiteral("error_message"),
                   url.isEmpty() ? tr("The server address is missing or not supported.")
                                 : tr("The server could not be added."));
    return map;
}
