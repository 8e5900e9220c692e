#include "CWebApi.h"

#include "CStringHelper.h"
#include "api/CApiLogin.h"
#include "core/CUserAddress.h"

namespace {
quint64 webQuota(const QString& text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}
} // namespace

CWebApi::CWebApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api)
    : CJsonApi(request, response, api, apiRoot)
{
    using T = CWebApi;
    CommandTable table;
    addCommand<T>(table, this, QStringLiteral("getSpace"), eLoggedIn, &T::getSpace);
    addCommand<T>(table, this, QStringLiteral("getSpaceIds"), eLoggedIn, &T::getSpaceIds);
    addCommand<T>(table, this, QStringLiteral("getSpaces"), eLoggedIn, &T::getSpaces);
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
    addCommand<T>(table, this, QStringLiteral("deleteSpace"), ePostOnly | eLoggedIn, &T::deleteSpaceWeb);
    addCommand<T>(table, this, QStringLiteral("joinSpace"), ePostOnly | eLoggedIn, &T::joinSpaceWeb);
    addCommand<T>(table, this, QStringLiteral("createSpace"), ePostOnly | eLoggedIn, &T::createSpaceWeb);
    addCommand<T>(table, this, QStringLiteral("setSetting"), ePostOnly | eLoggedIn, &T::setSetting);
    addCommand<T>(table, this, QStringLiteral("about"), eLoggedIn, &T::about);
    addCommand<T>(table, this, QStringLiteral("getLoginInformation"), 0, &T::getLoginInformation);
    addCommand<T>(table, this, QStringLiteral("login"), 0, &T::login);
    addCommand<T>(table, this, QStringLiteral("logout"), ePostOnly | eLoggedIn, &T::logout);
    addCommand<T>(table, this, QStringLiteral("performExternalAuthentication"), ePostOnly,
                  &T::performExternalAuthentication);
    addCommand<T>(table, this, QStringLiteral("findUser"), eLoggedIn, &T::findUser);
    addCommand<T>(table, this, QStringLiteral("getAddressbookIds"), eLoggedIn, &T::getAddressbookIds);
    addCommand<T>(table, this, QStringLiteral("getAddressbook"), eLoggedIn, &T::getAddressbook);
    addCommand<T>(table, this, QStringLiteral("getFullAddressbook"), eLoggedIn, &T::getFullAddressbook);
    addCommand<T>(table, this, QStringLiteral("inviteMember"), ePostOnly | eLoggedIn, &T::inviteMember);
    addCommand<T>(table, this, QStringLiteral("kickMember"), ePostOnly | eLoggedIn, &T::kickMember);
    addCommand<T>(table, this, QStringLiteral("getSpaceMemberIds"), eLoggedIn, &T::getSpaceMemberIds);
    addCommand<T>(table, this, QStringLiteral("getMember"), eLoggedIn, &T::getMember);
    execute(table);
}

QVariantMap CWebApi::loginInformationToJson(int loginStatus, bool loginRequired)
{
    QVariantMap map = CJsonApi::loginInformationToJson(loginStatus, loginRequired);
    if (!loginRequired) {
        CApiLogin* login = CApiLogin::instance();
        map.insert(QStringLiteral("initials"), CStringHelper::getInitials(login->displayName()));
        map.insert(QStringLiteral("DepotUsed"), webQuota(login->depotUsed()));
        map.insert(QStringLiteral("DepotLimit"), webQuota(login->depotLimit()));
    }
    return map;
}

QVariant CWebApi::spaceToJson(quint32 id)
{
    if (id & kInvitationIdBit)
        return invitationToJson(id, true);
    // The lookup completes at once, so the value is there when run returns.
    return getSpaceNoLockByIDCont(id)
        .map([this](const SpaceRef& space) { return QVariant(spaceMembersToJson(space, true)); })
        .run([](const QVariant& value) { return value; });
}

QVariantMap CWebApi::fileToJson(const CDBFile& file)
{
    return fileMembersToJson(file, true);
}

QVariantMap CWebApi::addressToJson(const CUserAddress& address)
{
    QVariantMap map = CJsonApi::addressToJson(address);
    map.insert(QStringLiteral("initials"), CStringHelper::getInitials(address.getDisplayName()));
    return map;
}
