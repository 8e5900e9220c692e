#include "CPublicJsonApi.h"

CPublicJsonApi::CPublicJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot,
                               CHttpApi* api)
    : CJsonApi(request, response, api, apiRoot)
{
    using T = CPublicJsonApi;
    CommandTable table;
    addSharedCommands(table);
    addCommand<T>(table, this, QStringLiteral("getSpaceList"), eLoggedIn, &T::getSpaceList);
    addCommand<T>(table, this, QStringLiteral("createSpace"), ePostOnly | eLoggedIn, &T::createSpace);
    addCommand<T>(table, this, QStringLiteral("deleteSpace"), ePostOnly | eLoggedIn, &T::deleteSpace);
    addCommand<T>(table, this, QStringLiteral("joinSpace"), ePostOnly | eLoggedIn, &T::joinSpace);
    addCommand<T>(table, this, QStringLiteral("setSpaceSetting"), ePostOnly | eLoggedIn, &T::setSpaceSetting);
    addCommand<T>(table, this, QStringLiteral("addServer"), ePostOnly | eLoggedIn, &T::addServer);
    addCommand<T>(table, this, QStringLiteral("removeLocallyFile"), ePostOnly | eLoggedIn, &T::removeLocallyFile);
    addCommand<T>(table, this, QStringLiteral("restoreLocallyFile"), ePostOnly | eLoggedIn, &T::restoreLocallyFile);
    addCommand<T>(table, this, QStringLiteral("getFolderContentState"), eLoggedIn, &T::getFolderContentState);
    addCommand<T>(table, this, QStringLiteral("getSettings"), eLoggedIn, &T::getSettings);
    addCommand<T>(table, this, QStringLiteral("getOverlayHoverText"), eLoggedIn, &T::getOverlayHoverText);
    addCommand<T>(table, this, QStringLiteral("getServerInfo"), eLoggedIn, &T::getServerInfo);
    addCommand<T>(table, this, QStringLiteral("contextMenuItems"), eLoggedIn, &T::contextMenuItems);
    addCommand<T>(table, this, QStringLiteral("contextMenuAction"), ePostOnly | eLoggedIn, &T::contextMenuAction);
    addCommand<T>(table, this, QStringLiteral("qrc"), 0, &T::qrc);
    // Over TCP the handler itself asks for a login; the pipe needs none.
    addCommand<T>(table, this, QStringLiteral("quitApplication"), ePostOnly, &T::quitApplication);
    addCommand<T>(table, this, QStringLiteral("addAddressbook"), ePostOnly | eLoggedIn, &T::addAddressbook);
    execute(table);
}
