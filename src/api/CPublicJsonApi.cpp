#include "CPublicJsonApi.h"

CPublicJsonApi::CPublicJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot,
                               CHttpApi* api)
    : CJsonApi(request, response, api, apiRoot)
{
    execute(commands(this));
}

QMap<QString, int> CPublicJsonApi::commandFlags()
{
    return CJsonApi::commandFlags(commands(nullptr));
}

CJsonApi::CommandTable CPublicJsonApi::commands(CPublicJsonApi* self)
{
    using T = CPublicJsonApi;
    CommandTable table;
    addSharedCommands(table, self);
    addCommand<T>(table, self, QStringLiteral("getSpaceList"), eLoggedIn, &T::getSpaceList);
    addCommand<T>(table, self, QStringLiteral("createSpace"), ePostOnly | eLoggedIn, &T::createSpace);
    addCommand<T>(table, self, QStringLiteral("deleteSpace"), ePostOnly | eLoggedIn, &T::deleteSpace);
    addCommand<T>(table, self, QStringLiteral("joinSpace"), ePostOnly | eLoggedIn, &T::joinSpace);
    addCommand<T>(table, self, QStringLiteral("setSpaceSetting"), ePostOnly | eLoggedIn, &T::setSpaceSetting);
    addCommand<T>(table, self, QStringLiteral("resolveSpaceRoot"), ePostOnly | eLoggedIn, &T::resolveSpaceRoot);
    addCommand<T>(table, self, QStringLiteral("addServer"), ePostOnly | eLoggedIn, &T::addServer);
    addCommand<T>(table, self, QStringLiteral("removeLocallyFile"), ePostOnly | eLoggedIn, &T::removeLocallyFile);
    addCommand<T>(table, self, QStringLiteral("restoreLocallyFile"), ePostOnly | eLoggedIn, &T::restoreLocallyFile);
    addCommand<T>(table, self, QStringLiteral("getFolderContentState"), eLoggedIn, &T::getFolderContentState);
    addCommand<T>(table, self, QStringLiteral("getSettings"), eLoggedIn, &T::getSettings);
    addCommand<T>(table, self, QStringLiteral("getOverlayHoverText"), eLoggedIn, &T::getOverlayHoverText);
    addCommand<T>(table, self, QStringLiteral("getServerInfo"), eLoggedIn, &T::getServerInfo);
    addCommand<T>(table, self, QStringLiteral("contextMenuItems"), eLoggedIn, &T::contextMenuItems);
    addCommand<T>(table, self, QStringLiteral("contextMenuAction"), ePostOnly | eLoggedIn, &T::contextMenuAction);
    addCommand<T>(table, self, QStringLiteral("qrc"), 0, &T::qrc);
    // Over TCP the handler itself asks for a login; the pipe needs none.
    addCommand<T>(table, self, QStringLiteral("quitApplication"), ePostOnly, &T::quitApplication);
    addCommand<T>(table, self, QStringLiteral("addAddressbook"), ePostOnly | eLoggedIn, &T::addAddressbook);
    return table;
}
