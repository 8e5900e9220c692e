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
    addCommand<T>(table, this, QStringLiteral("createFolder"), ePostOnly | eLoggedIn, &T::createFolder);
    addCommand<T>(table, this, QStringLiteral("publishFile"), ePostOnly | eLoggedIn, &T::publishFile);
    addCommand<T>(table, this, QStringLiteral("unpublishFile"), ePostOnly | eLoggedIn, &T::unpublishFile);
    addCommand<T>(table, this, QStringLiteral("setTrashed"), ePostOnly | eLoggedIn, &T::setTrashed);
    addCommand<T>(table, this, QStringLiteral("deleteFileFromTrash"), ePostOnly | eLoggedIn, &T::deleteFileFromTrash);
    addCommand<T>(table, this, QStringLiteral("moveFile"), ePostOnly | eLoggedIn, &T::moveFile);
    addCommand<T>(table, this, QStringLiteral("getVersion"), eLoggedIn, &T::getVersion);
    addCommand<T>(table, this, QStringLiteral("getServerIds"), eLoggedIn, &T::getServerIds);
    addCommand<T>(table, this, QStringLiteral("getServer"), eLoggedIn, &T::getServer);
    addCommand<T>(table, this, QStringLiteral("deleteSpace"), ePostOnly | eLoggedIn, &T::deleteSpace);
    addCommand<T>(table, this, QStringLiteral("joinSpace"), ePostOnly | eLoggedIn, &T::joinSpace);
    addCommand<T>(table, this, QStringLiteral("setSpaceSetting"), ePostOnly | eLoggedIn, &T::setSpaceSetting);
    addCommand<T>(table, this, QStringLiteral("addServer"), ePostOnly | eLoggedIn, &T::addServer);
    addCommand<T>(table, this, QStringLiteral("removeLocallyFile"), ePostOnly | eLoggedIn, &T::removeLocallyFile);
    addCommand<T>(table, this, QStringLiteral("restoreLocallyFile"), ePostOnly | eLoggedIn, &T::restoreLocallyFile);
    addCommand<T>(table, this, QStringLiteral("getFolderContentState"), eLoggedIn, &T::getFolderContentState);
    addCommand<T>(table, this, QStringLiteral("getSettings"), eLoggedIn, &T::getSettings);
    addCommand<T>(table, this, QStringLiteral("setSetting"), ePostOnly | eLoggedIn, &T::setSetting);
    addCommand<T>(table, this, QStringLiteral("about"), eLoggedIn, &T::about);
    addCommand<T>(table, this, QStringLiteral("getLoginInformation"), 0, &T::getLoginInformation);
    addCommand<T>(table, this, QStringLiteral("login"), 0, &T::login);
    addCommand<T>(table, this, QStringLiteral("logout"), ePostOnly | eLoggedIn, &T::logout);
    addCommand<T>(table, this, QStringLiteral("performExternalAuthentication"), ePostOnly,
                  &T::performExternalAuthentication);
    addCommand<T>(table, this, QStringLiteral("getOverlayHoverText"), eLoggedIn, &T::getOverlayHoverText);
    addCommand<T>(table, this, QStringLiteral("getServerInfo"), eLoggedIn, &T::getServerInfo);
    addCommand<T>(table, this, QStringLiteral("contextMenuItems"), eLoggedIn, &T::contextMenuItems);
    addCommand<T>(table, this, QStringLiteral("contextMenuAction"), eLoggedIn, &T::contextMenuAction);
    addCommand<T>(table, this, QStringLiteral("qrc"), 0, &T::qrc);
    // Over TCP the handler itself asks for a login; the pipe needs none.
    addCommand<T>(table, this, QStringLiteral("quitApplication"), ePostOnly, &T::quitApplication);
    addCommand<T>(table, this, QStringLiteral("findUser"), eLoggedIn, &T::findUser);
    addCommand<T>(table, this, QStringLiteral("getAddressbookIds"), eLoggedIn, &T::getAddressbookIds);
    addCommand<T>(table, this, QStringLiteral("getAddressbook"), eLoggedIn, &T::getAddressbook);
    addCommand<T>(table, this, QStringLiteral("getFullAddressbook"), eLoggedIn, &T::getFullAddressbook);
    addCommand<T>(table, this, QStringLiteral("addAddressbook"), ePostOnly | eLoggedIn, &T::addAddressbook);
    addCommand<T>(table, this, QStringLiteral("inviteMember"), ePostOnly | eLoggedIn, &T::inviteMember);
    addCommand<T>(table, this, QStringLiteral("kickMember"), ePostOnly | eLoggedIn, &T::kickMember);
    addCommand<T>(table, this, QStringLiteral("getSpaceMemberIds"), eLoggedIn, &T::getSpaceMemberIds);
    addCommand<T>(table, this, QStringLiteral("getMember"), eLoggedIn, &T::getMember);
    execute(table);
}
