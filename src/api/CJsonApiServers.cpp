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
    CTransferUrl url(stringParamOr(QStringLiteral("url")));
    const QString name = stringParamOr(QStringLiteral("name"));
    const QString type = stringParamOr(QStringLiteral("type"));
    quint32 logPageSize = 0;
    if (type == QLatin1String("WebDAV"))
        logPageSize = 2000;
    else if (type == QLatin1String("KXPS"))
        logPageSize = 0;
    else
        return makeError(Error_Invalid_Parameter, QStringLiteral("unknown type"));
    url.setUserName(stringParamOr(QStringLiteral("username")));
    url.setPassword(stringParamOr(QStringLiteral("password")));
    quint32 serverID = 0;
    const bool created = spaceManager()->createServer(serverID, name, url, logPageSize);
    QVariantMap map = makeResult(created);
    if (serverID != 0)
        map.insert(QStringLiteral("id"), serverID);
    return map;
}
