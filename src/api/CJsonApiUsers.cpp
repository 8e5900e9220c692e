// The address book of the login and the user search.
#include "CJsonApi.h"

#include "CGlobal.h"
#include "api/CFindOrSearchUser.h"
#include "core/CUserManager.h"

// The search answers later, through the continuation; only the check for a blank query ends the
// request at once.
Cont<void, QVariant> CJsonApi::findUser()
{
    const QString query = stringParamOr(QStringLiteral("query"));
    // A blank text could never be searched and would never be answered.
    if (query.trimmed().isEmpty())
        return fail(Error_Invalid_Parameter, QStringLiteral("required parameter 'query' empty."));
    // The result may arrive after this object is gone. QPointer then reads as null, and the
    // callback ends without touching the members it would need to write the answer.
    const QPointer<CJsonApi> self(this);
    return searchUserCont(query, this).bind([self](const CFindOrSearchUser::Result& found) {
        if (!self)
            return JsonHandler::terminal();
        // An id other than 0 in the first half of the result means the search failed. Its own text
        // is preferred, and the general phrase for that id fills in when the text is empty.
        if (found.first.id != 0) {
            const QString text = found.first.text();
            return JsonHandler::pure(self->makeError(
                Error_Internal_Error, text.isEmpty() ? CPhrase::toString(found.first.id) : text));
        }
        QVariantList addresses;
        for (const CUserAddress& address : found.second)
            addresses << self->addressToJson(address);
        return JsonHandler::pure(addresses);
    });
}

QVariant CJsonApi::getAddressbookIds()
{
    QVariantList ids;
    for (const CUserAddress& address : userManager()->getAddresses()) {
        // The same filter stands in getFullAddressbook and getAddressbook; the three have to
        // agree, or a client could be given an id that it cannot look up.
        if (!(address.getAddressFlags() & CUserAddress::A_Invisible))
            ids << address.getID();
    }
    return ids;
}

QVariant CJsonApi::getAddressbook()
{
    const uint id = uintParam(QStringLiteral("id")).value_or(0);
    if (id == 0)
        return makeError(Error_Missing_Parameter, QStringLiteral("missing parameter id"));
    // An unknown id shows as an address whose own id is 0. An invisible address gets the same
    // error, so the answer does not reveal that it exists.
    const CUserAddress address = userManager()->getAddress(id);
    if (address.getID() == 0 || (address.getAddressFlags() & CUserAddress::A_Invisible))
        return makeError(Error_Unknown_AddressId, QStringLiteral("unknwon id=%1").arg(id));
    return addressToJson(address);
}

QVariant CJsonApi::getFullAddressbook()
{
    QVariantList addresses;
    for (const CUserAddress& address : userManager()->getAddresses()) {
        if (!(address.getAddressFlags() & CUserAddress::A_Invisible))
            addresses << addressToJson(address);
    }
    return addresses;
}

QVariant CJsonApi::addAddressbook()
{
    const QString name = stringParamOr(QStringLiteral("name"));
    if (name.isEmpty())
        return makeError(Error_Invalid_Parameter, QStringLiteral("required parameter 'name' empty."));
    quint32 addressID = 0;
    // The id is added whenever the lookup set one, independently of the success value beside it.
    QVariantMap map = makeResult(userManager()->lookUpUser(name, &addressID));
    if (addressID != 0)
        map.insert(QStringLiteral("id"), addressID);
    return map;
}
