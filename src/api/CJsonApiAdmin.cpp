// Deleting, leaving, joining and restoring Spaces, rejecting invitations,
// three per-Space settings and the web form of Space creation.
#include "CJsonApi.h"

#include <limits>

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "services/CCreateNewSpace.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "misc/CTransferUrl.h"

namespace {
// ANDing with this mask clears the top bit of an id and keeps the other 31, so 0x80000005 becomes
// 5. Rejecting and joining an invitation both pass the id through it, so the calls behind them get
// the bare number.
constexpr quint32 kAdminInvitationMask = 0x7FFFFFFFu;
// One bit of the value from getLocalUserRights(): rights of 0x23 contain it, rights of 0x1F do
// not.
constexpr quint32 kAdminRightDeleteOnServer = 0x20;
} // namespace

// Both delete commands end here and differ only in where deleteInFs comes from. An id that carries
// kInvitationIdBit is rejected as an invitation before the two flags are looked at, so they have
// no effect on it.
QVariant CJsonApi::deleteSpaceWith(quint32 id, bool deleteInFs, bool deleteOnServer)
{
    if (id & kInvitationIdBit)
        return makeResult(regServer()->rejectInvitation(id & kAdminInvitationMask));
    // Rights are looked up only for a deletion on the server. For a local one, an id of 0 or of an
    // unknown Space is left for deleteSynchronous to answer.
    if (deleteOnServer) {
        // Id 0 is not looked up and gives a null reference. The null test must stay in front of
        // the rights test, which dereferences the Space; a Space that is not found is therefore
        // answered as insufficient rights.
        const SpaceRef space = id != 0 ? spaceManager()->getSpace(id) : SpaceRef();
        if (!space || (quint32(space->getLocalUserRights()) & kAdminRightDeleteOnServer) == 0)
            return insufficientRights();
    }
    return makeResult(CCreateNewSpace::deleteSynchronous(id, deleteInFs, deleteOnServer));
}

QVariant CJsonApi::deleteSpace()
{
    // Flags left out of the request count as false, so a client has to ask for each kind of
    // deletion by name.
    return deleteSpaceWith(uintParam(QStringLiteral("id")).value_or(0),
                           boolParam(QStringLiteral("delInFs")).value_or(false),
                           boolParam(QStringLiteral("delOnServer")).value_or(false));
}

QVariant CJsonApi::deleteSpaceWeb()
{
    // The web form does not read delInFs: deleteInFs is fixed to true, and only the deletion on
    // the server remains a choice.
    return deleteSpaceWith(uintParam(QStringLiteral("id")).value_or(0), true,
                           boolParam(QStringLiteral("delOnServer")).value_or(false));
}

// An invitation id goes to joinSpaceFromInvitation, any other id to restoreSpace. The path is not
// checked here, so a caller that takes it from a request must check it first, as joinSpace does.
QVariant CJsonApi::joinSpaceWith(quint32 id, const CPath& path, bool fileSystem)
{
    // The target folder is handed on as two texts, the folder above it and its own name. An empty
    // path gives two empty texts instead of being asked for its parts.
    const QString parentText = path.isEmpty() ? QString() : path.parentToString(true);
    const QString name = path.isEmpty() ? QString() : path.lastComponent();
    QString errorText;
    if (id & kInvitationIdBit) {
        quint32 spaceID = 0;
        const bool joined = CCreateNewSpace::joinSpaceFromInvitation(id & kAdminInvitationMask, fileSystem, parentText,
                                                                     name, QString(), &spaceID, &errorText);
        if (!joined)
            return joinFailure(errorText);
        QVariantMap map = makeResult(joined);
        // An ID still at 0 means that the join reported no Space; the reply then carries the plain
        // result without the two Space entries.
        if (spaceID != 0) {
            map.insert(QStringLiteral("spaceId"), spaceID);
            map.insert(QStringLiteral("space"), spaceToJson(spaceID));
        }
        return map;
    }
    // An active Space is not joined again: that would move and rename it.
    const SpaceRef space = id != 0 ? spaceManager()->getSpace(id) : SpaceRef();
    if (space) {
        // The phase is read once, so that both comparisons judge the same value. A Space in
        // another phase, or one not found, goes on to restoreSpace.
        const quint32 phase = space->getPhase();
        if (phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)
            return makeError(Error_Invalid_Parameter, tr("The Space is already active on this device: it cannot be joined again."));
    }
    if (!CCreateNewSpace::restoreSpace(id, fileSystem, parentText, name, QString(), &errorText))
        return joinFailure(errorText);
    return makeResult(true);
}

// The error code depends only on whether the failed call filled in its error text, so both
// branches of joinSpaceWith must hand over that text unchanged.
QVariantMap CJsonApi::joinFailure(const QString& reason)
{
    // Without a reason there was nothing to join: the invitation is gone.
    if (reason.isEmpty())
        return makeUserError(Error_Unknown_Space, tr("There is no such invitation or Space to join."));
    return makeUserError(Error_Invalid_Parameter, reason);
}

QVariant CJsonApi::joinSpace()
{
    const quint32 id = uintParam(QStringLiteral("id")).value_or(0);
    const QString text = stringParamOr(QStringLiteral("spacePath"));
    // The parameter is worded negatively: when it is left out, fileSystem is true and a relative
    // path is refused below.
    const bool fileSystem = !boolParam(QStringLiteral("disableFileSystem")).value_or(false);
    CPath path;
    path.setPath(text);
    if (fileSystem && path.isRelative())
        return makeError(Error_Missing_Parameter, QStringLiteral("invalid parameters"));
    // Without the file system an empty path is allowed and skips these checks; a path that was
    // given goes through them in either mode.
    if (!text.isEmpty()) {
        // A folder named by a client: inside the file system's reach of a
        // Space only, never the root, home or the program's own folders.
        if (!isAcceptablePathText(text) || path.hasDriveLetter() || path.isUNC())
            return makeError(Error_Invalid_Parameter, tr("Invalid Space path: %1").arg(text));
        // This comes before refusedSpaceFolder because that check needs both a parent folder and a
        // name.
        if (path.isRoot() || path.lastComponent().isEmpty())
            return makeError(Error_Invalid_Parameter, tr("Invalid Space path: %1").arg(text));
        // An empty reason means that the folder is accepted; otherwise the reason takes the place
        // of the path in the message.
        const QString reason = refusedSpaceFolder(path.parent(), path.lastComponent());
        if (!reason.isEmpty())
            return makeError(Error_Invalid_Parameter, tr("Invalid Space path: %1").arg(reason));
    }
    return joinSpaceWith(id, path, fileSystem);
}

QVariant CJsonApi::joinSpaceWeb()
{
    // No folder is taken from the request, so there is no path to check, and the Space is joined
    // with the file system turned off.
    return joinSpaceWith(uintParam(QStringLiteral("id")).value_or(0), CPath(), false);
}

// The value arrives as text and each key parses it by its own rules, refusing bad input before the
// Space is changed.
QVariant CJsonApi::setSpaceSetting()
{
    const quint32 id = uintParam(QStringLiteral("id")).value_or(0);
    if (id & kInvitationIdBit)
        return makeError(Error_Unknown_Space, QStringLiteral("unsupported Space id"));
    const QString key = stringParamOr(QStringLiteral("key"));
    const QString value = stringParamOr(QStringLiteral("value"));
    // Key and value are captured by reference, so the function may only run during this call and
    // must not be kept for later.
    return getSpaceNoLockByID(id, [this, &key, &value](const SpaceRef& space) -> QVariant {
        bool ok = false;
        if (key == QLatin1String("serverVersionCount")) {
            // The setter takes an int. 3000000000 parses as an unsigned number but is refused,
            // because it lies above 2147483647 and would not survive the cast.
            const uint count = value.toUInt(&ok, 10);
            if (!ok || count > uint(std::numeric_limits<int>::max()))
                return makeError(Error_Invalid_Parameter, QStringLiteral("invalid value '%1'").arg(value));
            return makeResult(space->setServerVersionCount(int(count), true));
        }
        if (key == QLatin1String("scanInterval")) {
            const quint64 seconds = value.toULongLong(&ok, 10);
            // Bounded so that the milliseconds fit.
            if (!ok || seconds > quint64(std::numeric_limits<qint64>::max() / 1000))
                return makeError(Error_Invalid_Parameter, QStringLiteral("invalid value '%1'").arg(value));
            // Zero turns to scan mode 0 and leaves the stored interval as it is.
            if (seconds == 0)
                return makeResult(space->setScanMode(0));
            // Only 1 to 59 get here, since zero has already returned.
            if (seconds < 60) {
                return makeError(Error_Invalid_Parameter,
                                 QStringLiteral("invalid value %1s. Minimum is one minute.").arg(seconds));
            }
            // An interval also switches back from mode 0 to mode 1. It is stored in milliseconds,
            // so 90 seconds become 90000.
            space->setScanMode(1);
            return makeResult(space->setScanInterval(qint64(seconds) * 1000));
        }
        if (key == QLatin1String("spaceUrl")) {
            const CTransferUrl url(value.toUtf8());
            if (!url.isValid())
                return makeError(Error_Invalid_Parameter, QStringLiteral("invalid value %1s. Invalid URL").arg(value));
            // The update is addressed by the depot's global ID from the Space's record, not by the
            // Space id of the request.
            return makeResult(spaceManager()->updateSpaceURLsOfDepot(space->record().DepotGlobalID, url, true, 0));
        }
        return makeError(Error_Invalid_Parameter, QStringLiteral("unknown key '%1'").arg(key));
    });
}

QVariant CJsonApi::resolveSpaceRoot()
{
    const quint32 id = uintParam(QStringLiteral("id")).value_or(0);
    if (id & kInvitationIdBit)
        return makeError(Error_Unknown_Space, QStringLiteral("unsupported Space id"));
    const std::optional<QString> choice = stringParam(QStringLiteral("choice"));
    return getSpaceNoLockByID(id, [this, &choice](const SpaceRef& space) -> QVariant {
        if (!choice || choice->isEmpty())
            return makeError(Error_Missing_Parameter, QStringLiteral("missing choice: keepServerFiles or deleteFiles"));
        // Anything but the two exact words is refused, so a misspelt choice is never taken as
        // consent to delete; past the next test, a false value can only mean deleteFiles.
        const bool keep = *choice == QLatin1String("keepServerFiles");
        if (!keep && *choice != QLatin1String("deleteFiles")) {
            return makeError(Error_Invalid_Parameter,
                             QStringLiteral("invalid choice '%1': keepServerFiles or deleteFiles").arg(*choice));
        }
        // Only a stopped Space has a question to answer; a consent given
        // now must not delete anything later. The root is looked at first:
        // a folder replaced a moment ago has its question already.
        space->checkSpaceRoot(false, false);
        if (!(space->getErrorFlags() & CSpace::EF_RootReplaced)) {
            return makeError(Error_Invalid_Parameter,
                             QStringLiteral("the folder of Space %1 was not replaced or emptied").arg(space->getSpaceID()));
        }
        if (!space->resolveReplacedRoot(keep)) {
            return makeError(Error_Unknown_Error,
                             QStringLiteral("the folder of Space %1 cannot be taken as it is now (is it missing?)")
                                 .arg(space->getSpaceID()));
        }
        // The Space is described after the question has been resolved, so the client gets its
        // state from after the choice.
        QVariantMap map = makeResult(true);
        map.insert(QStringLiteral("space"), spaceToJson(space->getSpaceID()));
        return map;
    });
}

QVariant CJsonApi::createSpaceWeb()
{
    if (!CSpaceActionValidator::canCreateSpace())
        return makeError(Error_Unknown_Error, QStringLiteral("create Space disabled"));
    const QString name = stringParamOr(QStringLiteral("spaceName"));
    // The name of one folder in the Spaces folder.
    if (!isAcceptablePathText(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return createSpaceResult(false, tr("Invalid Space path: %1").arg(name));
    // The creator is a named object because its lastError() is read after the call.
    CCreateNewSpace creator;
    quint32 spaceID = 0;
    const bool created = creator.createSynchronous(name, true, false, false, false, 0, 0, CPath(), &spaceID);
    QVariant reply = createSpaceResult(created, creator.lastError());
    if (created && spaceID != 0) {
        // toMap() returns a copy, so the extended map has to be assigned back to the reply.
        QVariantMap map = reply.toMap();
        map.insert(QStringLiteral("spaceId"), spaceID);
        map.insert(QStringLiteral("space"), spaceToJson(spaceID));
        reply = map;
    }
    return reply;
}
