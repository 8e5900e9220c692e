// The commands that list and describe the Spaces and pending invitations,
// and the creation of a Space.
#include "CJsonApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CPath.h"
#include "CSettings.h"
#include "RegServerCom/CInvitationHooks.h"
#include "RegServerCom/CRegServer.h"
#include "services/CCreateNewSpace.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceFolderPolicy.h"
#include "core/CSpaceManager.h"

namespace {
// Without a Space manager this yields an empty list, so callers can loop over the result with no
// check of their own.
QList<quint32> spacesHeld()
{
    return spaceManagerExists() ? spaceManager()->getSpaceIDs() : QList<quint32>();
}

// The invitations the registration client received, in the order they came.
QList<quint32> receivedInvitations()
{
    return regServerExists() ? CInvitationHooks::instance().invitationIDs() : QList<quint32>();
}

// An empty reference stands both for a missing Space manager and for an id that no longer leads to
// a Space. Callers have to test it before use, since the ids they loop over were read earlier.
CJsonApi::SpaceRef spaceIfHeld(quint32 id)
{
    return spaceManagerExists() ? spaceManager()->getSpace(id, 0, __FILE__, __LINE__) : CJsonApi::SpaceRef();
}
} // namespace

QVariant CJsonApi::getSpace()
{
    // When the request gives no id, 0 is passed on, and the lookup behind spaceToJson turns that
    // into the "missing Space id" error.
    return spaceToJson(uintParam(QStringLiteral("id")).value_or(0));
}

QVariant CJsonApi::getSpaceIds()
{
    QVariantList ids;
    for (const quint32 id : spacesHeld())
        ids.append(id);
    // The bit marks an id as an invitation, so one list can hold both kinds. spaceToJson tests the
    // same bit to choose its writer, and invitationToJson strips it before asking the registration
    // client.
    for (const quint32 id : receivedInvitations())
        ids.append(id | kInvitationIdBit);
    return ids;
}

QVariant CJsonApi::getSpaceList()
{
    QVariantList list;
    if (!spaceManagerExists())
        return list;
    // Unlike getSpaceIds and getSpaces, this list starts from the active Space ids and adds no
    // invitations.
    for (const quint32 id : spaceManager()->getActiveSpaceIDs(true)) {
        // A Space removed since the listing is left out.
        const SpaceRef space = spaceIfHeld(id);
        if (!space)
            continue;
        QVariantMap item;
        item.insert(QStringLiteral("id"), id);
        item.insert(QStringLiteral("spaceRoot"), space->getSpaceRoot().toNativeString());
        list.append(item);
    }
    return list;
}

QVariant CJsonApi::getSpaces()
{
    QVariantList list;
    for (const quint32 id : spacesHeld()) {
        // The reference keeps the Space while its object is written; one
        // removed since the listing is left out.
        const SpaceRef space = spaceIfHeld(id);
        if (space)
            list.append(spaceMembersToJson(space, isWebForm()));
    }
    // One answered since the listing is left out.
    for (const quint32 id : receivedInvitations()) {
        // The bit is set before the call because invitationToJson writes the id it was given into
        // the object; without it the client would get a number that reads as a Space id.
        const QVariant invitation = invitationToJson(id | kInvitationIdBit, isWebForm());
        if (!invitation.toMap().contains(QStringLiteral("error")))
            list.append(invitation);
    }
    return list;
}

QString CJsonApi::refusedSpaceFolder(const CPath& parent, const QString& name)
{
    return CSpaceFolderPolicy::refusal(parent, name);
}

// Each way out carries a "spaceId", which is 0 unless the Space was created, so the client can
// read that key without looking at the result first.
QVariant CJsonApi::createSpace()
{
    if (!CSpaceActionValidator::canCreateSpace()) {
        QVariantMap refused = makeError(Error_Unknown_Error, QStringLiteral("create Space disabled"));
        refused.insert(QStringLiteral("spaceId"), 0);
        return refused;
    }
    const QString spaceName = stringParamOr(QStringLiteral("spaceName"));
    const bool inviteOwnDevices = boolParam(QStringLiteral("inviteOwnDevices")).value_or(false);
    const bool importExisting = boolParam(QStringLiteral("importExisting")).value_or(false);
    const bool disableFileSystem = boolParam(QStringLiteral("disableFileSystem")).value_or(false);
    const uint versionCount = uintParam(QStringLiteral("versionCount")).value_or(0);
    const QString pathText = stringParamOr(QStringLiteral("spacePath"));

    QVariantMap reply;
    QString refusal;
    CPath parent;
    // Both texts are checked before either reaches CPath or the folder policy. The policy's own
    // reason is shown in place of the path when it is the one that refuses.
    if (!isAcceptablePathText(pathText) || !isAcceptablePathText(spaceName)) {
        refusal = tr("Invalid Space path: %1").arg(pathText);
    } else {
        parent.setPath(pathText);
        if (parent.hasDriveLetter() || parent.isUNC())
            refusal = tr("Invalid Space path: %1").arg(pathText);
        else if (const QString reason = refusedSpaceFolder(parent, spaceName); !reason.isEmpty())
            refusal = tr("Invalid Space path: %1").arg(reason);
    }
    quint32 spaceID = 0;
    if (!refusal.isEmpty()) {
        reply = createSpaceResult(false, refusal).toMap();
    } else {
        CCreateNewSpace creator;
        const bool created = creator.createSynchronous(spaceName, inviteOwnDevices, importExisting, false,
                                                       !disableFileSystem, versionCount, 0, parent, &spaceID);
        // Whatever a failed creation left in spaceID is dropped, so a number other than 0 goes out
        // only with a success.
        if (!created)
            spaceID = 0;
        reply = createSpaceResult(created, creator.lastError()).toMap();
    }
    reply.insert(QStringLiteral("spaceId"), spaceID);
    return reply;
}

QVariant CJsonApi::createSpaceResult(bool success, const QString& errorText)
{
    // A failure without a text falls through to makeResult(false), so no error object with an
    // empty message is sent.
    if (!success && !errorText.isEmpty())
        return makeError(Error_Unknown_Error, errorText);
    return makeResult(success);
}
