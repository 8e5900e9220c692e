#include "CPublicJsonApi.h"

CPublicJsonApi::CPublicJsonApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot,
                               CHttpApi* api)
    : CJsonApi(request, response, api, apiRoot)
{
    using T = CPublicJsonApi;
    CommandTable table;
    addCommand<T>(table, this, QStringLiteral("getSpace"), eLoggedIn, &T::getSpace);
    addCommand<T>(table, this, QStringLiteral("getSpaceIds"), eLoggedIn, &T::getSpaceIds);
    addCommand<T>(table, this, QStringLiteral("getSpaceList"), eLoggedIn, &T::getSpaceList);
    addCommand<T>(table, this, QStringLiteral("getSpaces"), eLoggedIn, &T::getSpaces);
    addCommand<T>(table, this, QStringLiteral("createSpace"), ePostOnly | eLoggedIn, &T::createSpace);
    addCommand<T>(table, this, QStringLiteral("getFile"), eLoggedIn, &T::getFile);
    addCommand<T>(table, this, QStringLiteral("getFiles"), eLoggedIn, &T::getFiles);
    addCommand<T>(table, this, QStringLiteral("getFullFolderContent"), eLoggedIn, &T::getFullFolderContent);
    addCommand<T>(table, this, QStringLiteral("getFolderContent"), eLoggedIn, &T::getFolderContent);
    addCommand<T>(table, this, QStringLiteral("getFolderContentState"), eLoggedIn, &T::getFolderContentState);
    addCommand<T>(table, this, QStringLiteral("getSettings"), eLoggedIn, &T::getSettings);
    addCommand<T>(table, this, QStringLiteral("setSetting"), ePostOnly | eLoggedIn, &T::setSetting);
    addCommand<T>(table, this, QStringLiteral("about"), eLoggedIn, &T::about);
    addCommand<T>(table, this, QStringLiteral("getLoginInformation"), 0, &T::getLoginInformation);
    addCommand<T>(table, this, QStringLiteral("login"), 0, &T::login);
    addCommand<T>(table, this, QStringLiteral("logout"), ePostOnly | eLoggedIn, &T::logout);
    addCommand<T>(table, this, QStringLiteral("performExternalAuthentication"), ePostOnly,
                  &T::performExternalAuthentication);
    // Over TCP the handler itself asks for a login; the pipe needs none.
    addCommand<T>(table, this, QStringLiteral("quitApplication"), ePostOnly, &T::quitApplication);
    execute(table);
}
