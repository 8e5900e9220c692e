/*
 * Runs one browser GUI command per request: the constructor builds the command table and executes
 * it at once. The table joins the shared commands with a few of its own, and the overridden
 * conversion methods take the base class's JSON and add fields or ask for the web form. The same
 * table, built without an object, also yields the command flags.
 */
#include "CWebApi.h"

#include "CStringHelper.h"
#include "api/CApiLogin.h"
#include "core/CUserAddress.h"

namespace {
quint64 webQuota(const QString& text)
{
    // Text that is not wholly a decimal number gives 0: "2048" becomes 2048, "2 GB" becomes 0.
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}
} // namespace

CWebApi::CWebApi(QHttpRequest* request, QHttpResponse* response, const QString& apiRoot, CHttpApi* api)
    : CJsonApi(request, response, api, apiRoot)
{
    // Called here and not in the base constructor, since only now do virtual calls reach the
    // overrides of this class.
    execute(commands(this));
}

QMap<QString, int> CWebApi::commandFlags()
{
    // Built with a null self, so this table is good for its flags and its handlers must not be
    // run.
    return CJsonApi::commandFlags(commands(nullptr));
}

CJsonApi::CommandTable CWebApi::commands(CWebApi* self)
{
    using T = CWebApi;
    CommandTable table;
    addSharedCommands(table, self);
    addCommand<T>(table, self, QStringLiteral("deleteSpace"), ePostOnly | eLoggedIn, &T::deleteSpaceWeb);
    addCommand<T>(table, self, QStringLiteral("joinSpace"), ePostOnly | eLoggedIn, &T::joinSpaceWeb);
    addCommand<T>(table, self, QStringLiteral("createSpace"), ePostOnly | eLoggedIn, &T::createSpaceWeb);
    addCommand<T>(table, self, QStringLiteral("qrc"), 0, &T::qrc);
    return table;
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
    // Invitations share the id space with Spaces and are told apart by this bit.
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
