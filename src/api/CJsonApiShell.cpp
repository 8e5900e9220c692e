// The commands of the file-manager extension and other local programs: the
// overlay hover texts, the liveness probe, the context menu and its actions,
// and the raw resource command.
#include "CJsonApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include "CGlobal.h"
#include "CSettings.h"
#include "api/CApiVersionPrefetch.h"
#include "api/CHttpApiSignals.h"
#include "api/QHttpResponse.h"
#include "services/CCreateNewSpace.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "core/IAccountStateHook.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "sync/CGenerateEvent.h"
#include "transfer/CHostTransfer.h"

namespace {
// Builds the context menu for a path, carries out the item that was picked, and serves small data
// to local programs. An item's number goes out as "id" from menuItemsFor and comes back in a
// separate request to contextMenuAction, so the numbers are a contract with the extension, and the
// rights to create, invite and publish are checked again when the action runs. Both sides send the
// path through shellRedirectLink, so menu and action mean the same folder. Actions on a file end
// in menuFileAction, which stores an event through CGenerateEvent, emits a signal or returns a
// URL.
enum EMenuItem {
    eCreateSpace = 0,
    eConvertToSpace = 1,
    eInviteMember = 2,
    eShowInfo = 3,
    eShowVersions = 4,
    eShowComments = 5,
    ePublishStandard = 6,
    ePublishPassword = 7,
    eUnpublishCurrent = 8,
    eUnpublishAll = 9,
    eCopyUrl = 10,
    eShowActivities = 11,
    eShowInvitations = 12,
    // contextMenuActionByPath refuses an id above this one, so a new item has to be added at the
    // end and named here. Inserting one in the middle would shift numbers that the extension sends
    // back.
    eLastMenuItem = eShowInvitations
};

// The title of a menu item and the title of its submenu (empty for none).
QPair<QString, QString> shellMenuTexts(int id)
{
    const QString show = CJsonApi::tr("Show");
    const QString publish = CJsonApi::tr("Publish");
    const QString unpublish = CJsonApi::tr("Unpublish");
    switch (id) {
    case eCreateSpace: return {CJsonApi::tr("Create Space...", "SPACEFOLDER"), QString()};
    case eConvertToSpace: return {CJsonApi::tr("Convert to Space...", "SPACEFOLDER"), QString()};
    case eInviteMember: return {CJsonApi::tr("Invite Member..."), QString()};
    case eShowInfo: return {CJsonApi::tr("Info"), show};
    case eShowVersions: return {CJsonApi::tr("File Versions"), show};
    case eShowComments: return {CJsonApi::tr("Comments"), show};
    case ePublishStandard: return {CJsonApi::tr("Standard"), publish};
    case ePublishPassword: return {CJsonApi::tr("Password Protected..."), publish};
    case eUnpublishCurrent: return {CJsonApi::tr("Current Version"), unpublish};
    case eUnpublishAll: return {CJsonApi::tr("All Versions"), unpublish};
    case eCopyUrl: return {CJsonApi::tr("Copy URL"), QString()};
    case eShowActivities: return {CJsonApi::tr("Activities"), show};
    // Serves eShowInvitations, but also catches an item without a case of its own, which would
    // then appear under this title.
    default: return {CJsonApi::tr("Invitations"), show};
    }
}

QVariantMap shellMenuItem(int id)
{
    const QPair<QString, QString> texts = shellMenuTexts(id);
    QVariantMap item;
    item.insert(QStringLiteral("id"), id);
    item.insert(QStringLiteral("text"), texts.first);
    if (!texts.second.isEmpty())
        item.insert(QStringLiteral("submenu"), texts.second);
    return item;
}

bool shellAccountBlocked()
{
    const IAccountStateHook* hook = IAccountStateHook::hook();
    return hook->isAccountDisabled() || hook->isDeviceWipedOut();
}

// A Space whose screens show it as not working: archived or left, or with
// its transfer switched off.
bool shellSpaceInactive(const CSpace& space)
{
    const quint32 phase = space.getPhase();
    return phase == CSpace::P_USER_LEFT_ARCHIVE || phase == CSpace::P_USER_LEFT_ARCHIVE_DELINFS
        || phase == CSpace::P_ARCHIVED || phase == CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS
        || !space.isTransferEnabled();
}

// The path below the Space root with a leading '/'; empty for the root itself.
CPath shellPathInSpace(const CPath& path, const CPath& root)
{
    // Compares the number of components, not their names, so the path must already be known to lie
    // in this Space; the callers get the Space from the path itself. For root /s/Team and path
    // /s/Team/docs/a.txt, the components beyond the root's give /docs/a.txt.
    const QStringList all = path.components();
    const QStringList rootNames = root.components();
    if (all.size() <= rootNames.size())
        return CPath();
    QString text;
    for (int i = rootNames.size(); i < all.size(); ++i)
        text += QLatin1Char('/') + all.at(i);
    CPath relative;
    relative.setPath(text);
    return relative;
}

QVariantList shellPathComponents(const CDBFile& file, quint32 rootID)
{
    QList<QVariantMap> chain;
    // An entry whose path is "/" gets its chain from the root folder's ID and its own name; for a
    // deeper one the chain follows its path, and the trash flag goes along with it.
    if (file.getPath() == QLatin1String("/"))
        chain = CDBFile::getRootParentChain(file.getSpaceID(), rootID, file.getID(), file.getName());
    else
        chain = CDBFile::getParentChain(file.getSpaceID(), file.getID(), file.getPath(),
                                        (file.getFlags() & CDBFileFlag::Trashed) != 0);
    QVariantList list;
    for (const QVariantMap& map : chain)
        list << map;
    return list;
}

bool shellUnderSpacesFolder(const CPath& path)
{
    const CPath spaces = settings()->getSpacesPath();
    return !spaces.isEmpty() && path.startsWith(spaces, Qt::CaseInsensitive);
}

// A path below the Spaces folder that is a link to a folder outside it: the
// menu and its actions go to the folder the link names.
CPath shellRedirectLink(const CPath& path)
{
    if (!shellUnderSpacesFolder(path))
        return path;
    // canonicalFilePath resolves links in any part of the path and gives an empty string when the
    // target does not exist, so a dead link keeps its own path. A link that ends below the Spaces
    // folder is left as it is too.
    const QString canonical = QFileInfo(path.toString()).canonicalFilePath();
    if (canonical.isEmpty())
        return path;
    const CPath target(canonical);
    return shellUnderSpacesFolder(target) ? path : target;
}

// Why a folder named in a menu may not become a Space folder; empty when it may.
QString shellRefusedConversion(const CPath& path)
{
    // A root has no parent and no name to hand to the check below, so it is refused first. The
    // callers test the returned text just for being empty.
    if (path.isRoot() || path.parent().isEmpty() || path.lastComponent().isEmpty())
        return QStringLiteral("root");
    return CJsonApi::refusedSpaceFolderText(path.parent(), path.lastComponent());
}

bool shellGeneratedStored(CGenerateEvent& generator)
{
    // Without items there is nothing to commit, and the caller reports failure instead of a
    // success that changed nothing.
    if (generator.items().isEmpty())
        return false;
    return !generator.commit().isEmpty();
}
} // namespace

// ---- Shell-integration commands

QVariant CJsonApi::getOverlayHoverText()
{
    QVariantMap map;
    map.insert(QStringLiteral("synced"), tr("All Synced"));
    map.insert(QStringLiteral("unsynced"), tr("Syncing File(s)"));
    map.insert(QStringLiteral("warning"), tr("User Action Required"));
    return map;
}

QVariant CJsonApi::getServerInfo()
{
    QVariantMap map;
    map.insert(QStringLiteral("pid"), qint64(QCoreApplication::applicationPid()));
    return map;
}

std::optional<CPath> CJsonApi::menuPathParam() const
{
    const QString text = stringParamOr(QStringLiteral("path"));
    if (!isAcceptablePathText(text))
        return std::nullopt;
    const CPath path = CPath::fromNativePath(text);
    // Menus are asked for absolute folders only.
    if (path.isEmpty() || path.isRelative() || path.hasDriveLetter() || path.isUNC())
        return std::nullopt;
    return path;
}

QVariant CJsonApi::contextMenuItems()
{
    // With the account disabled or the device wiped, the answer is a null value, neither an empty
    // menu nor an error object.
    if (shellAccountBlocked())
        return QVariant();
    const std::optional<CPath> path = menuPathParam();
    if (!path)
        return makeError(Error_Invalid_Parameter, QStringLiteral("invalid path"));
    return menuItemsFor(*path, boolParam(QStringLiteral("selected")).value_or(false));
}

QVariant CJsonApi::menuItemsFor(const CPath& path, bool selected)
{
    QVariantList items;
    uint spaceID = 0;
    // Kind 0 gives an empty menu, kind 1 is a place where a Space might be made, and other kinds
    // are taken to lie in the Space whose ID was written to spaceID.
    const int kind = CPathValidator::classifyPath(path, &spaceID);
    if (kind == 0)
        return items;
    if (kind == 1) {
        // The link's target is classified afresh, since it may be of another kind than the link.
        // The recursion ends after one step: the target lies outside the Spaces folder, and
        // shellRedirectLink returns such a path unchanged.
        const CPath redirected = shellRedirectLink(path);
        if (redirected != path)
            return menuItemsFor(redirected, selected);
        if (!CSpaceActionValidator::canCreateSpace())
            return items;
        // Whether the folder may become a Space, or hold a new one; no
        // temporary file is made while a menu is built.
        CPathValidator convert(path);
        convert.setWriteProbe(false);
        CPathValidator parent(path);
        parent.setWriteProbe(false);
        // At most one of the two items is offered. Converting needs the folder to be selected and
        // acceptable as a Space folder itself; otherwise it is tried as the parent of a new Space,
        // with "New Space" as the sample name.
        if (selected && convert.validateNewSpacePath(1, 0) && shellRefusedConversion(path).isEmpty()) {
            items << shellMenuItem(eConvertToSpace);
        } else if (parent.validateSpaceParentPath({ESetting::SpacesPath}, true)
                   && refusedSpaceFolder(path, QStringLiteral("New Space")).isEmpty()) {
            items << shellMenuItem(eCreateSpace);
        }
        if (pathTextEquals(path, settings()->getSpacesPath()))
            items << shellMenuItem(eShowInvitations) << shellMenuItem(eShowActivities);
        return items;
    }
    if (spaceID == 0) {
        KX_ASSERT(spaceID);
        return makeError(Error_Internal_Error, QString());
    }
    const SpaceRef space = spaceManager()->getSpace(spaceID);
    if (!space)
        return makeError(Error_Unknown_Space, QStringLiteral("unknown Space"));
    const CSpaceActionValidator validator(spaceID);
    const CPath inSpace = shellPathInSpace(path, space->getSpaceRoot());
    if (inSpace.isEmpty()) {
        if (validator.canInviteMember())
            items << shellMenuItem(eInviteMember);
        items << shellMenuItem(eShowInfo) << shellMenuItem(eShowActivities);
        return items;
    }
    // Decided by the disk, not by the database. A path that does not exist is no folder either and
    // goes on to the file items.
    if (QFileInfo(path.toString()).isDir()) {
        items << shellMenuItem(eShowInfo);
        return items;
    }
    items << shellMenuItem(eShowInfo) << shellMenuItem(eShowVersions) << shellMenuItem(eShowComments);
    if (!validator.canPublish())
        return items;
    const QVariant state = withFileAtPath(CSpacePathKey(spaceID, inSpace, false), [](const CDBFile& file) {
        const CDBVersion current = CApiVersionPrefetch::currentVersionOf(file);
        QVariantMap map = makeResult(true);
        map.insert(QStringLiteral("publishCount"),
            int(CGuiVersionStatusCache::instance()->getPublishedVersionCount(file.getSpaceID(), file.getID())));
        map.insert(QStringLiteral("currentVersionPublished"),
            current.getID() != 0
                && CGuiVersionStatusCache::instance()->isPublished(file.getSpaceID(), file.getID(), current.getID()));
        return QVariant(map);
    });
    // A file the database does not know yet keeps the plain menu; the error
    // object the lookup made is not the answer.
    const QVariantMap answer = state.toMap();
    // The lambda above sets this key, so its absence tells a failed lookup from an answer.
    // clearError takes back the error the lookup recorded, which would otherwise remain beside a
    // valid menu.
    if (!answer.contains(QStringLiteral("currentVersionPublished"))) {
        clearError();
        return items;
    }
    // The count is for the whole file. With the current version published, a count of 1 gives Copy
    // URL and Current Version, and a count of 3 adds All Versions. With the current version not
    // published, a count of 1 gives both publish items and All Versions, since another version is
    // still public.
    const int count = answer.value(QStringLiteral("publishCount")).toInt();
    if (answer.value(QStringLiteral("currentVersionPublished")).toBool()) {
        items << shellMenuItem(eCopyUrl) << shellMenuItem(eUnpublishCurrent);
        if (count > 1)
            items << shellMenuItem(eUnpublishAll);
    } else {
        items << shellMenuItem(ePublishStandard) << shellMenuItem(ePublishPassword);
        if (count > 0)
            items << shellMenuItem(eUnpublishAll);
    }
    return items;
}

QVariant CJsonApi::contextMenuAction()
{
    const std::optional<CPath> path = menuPathParam();
    if (!path)
        return makeError(Error_Invalid_Parameter, QStringLiteral("invalid path"));
    return contextMenuActionByPath(shellRedirectLink(*path), uintParam(QStringLiteral("id")).value_or(0));
}

QVariant CJsonApi::contextMenuActionByPath(const CPath& path, uint id)
{
    // The id is unsigned and the items start at 0, so one upper bound is enough.
    if (id > uint(eLastMenuItem))
        return makeError(Error_Internal_Error, QString());
    CHttpApiSignals* signalHub = httpApiSignals();
    switch (id) {
    case eCreateSpace: {
        if (!CSpaceActionValidator::canCreateSpace())
            return makeError(Error_Unknown_Error, QStringLiteral("create Space disabled"));
        // The menu's checks are repeated because the folder may have changed since the menu was
        // built. Unlike there, the write probe is not switched off.
        CPathValidator validator(path);
        if (!validator.validateSpaceParentPath({ESetting::SpacesPath}, true)
            || !refusedSpaceFolder(path, QStringLiteral("New Space")).isEmpty())
            return makeError(Error_Invalid_Parameter, QStringLiteral("invalid Spaces path"));
        LOG_INFO << "ImportNewSpace" << path.toString();
        // The answer reports that the signal was emitted; whether a Space comes of it is not known
        // here.
        emit signalHub->createSpace(path.toString());
        return makeResult(true);
    }
    case eConvertToSpace: {
        if (!CSpaceActionValidator::canCreateSpace())
            return makeError(Error_Unknown_Error, QStringLiteral("create Space disabled"));
        CPathValidator validator(path);
        if (!validator.validateNewSpacePath(1, 0) || !shellRefusedConversion(path).isEmpty())
            return makeError(Error_Invalid_Parameter, QStringLiteral("invalid Space path"));
        LOG_INFO << "ConvertToSpace" << path.toString();
        CCreateNewSpace creator;
        quint32 newSpaceID = 0;
        // Name and parent are passed separately, so that the Space takes the place of the folder
        // itself: for /home/u/Team the name is Team and the location is /home/u. Unlike
        // eCreateSpace, this creates the Space within the call and reports the outcome.
        const bool created = creator.createSynchronous(path.lastComponent(), true, true, false, true, -1, 0,
                                                       path.parent(), &newSpaceID);
        return createSpaceResult(created, creator.lastError());
    }
    case eInviteMember: {
        const quint32 spaceID = spaceManager()->getSpaceIDForPath(path);
        if (spaceID == 0 || !CSpaceActionValidator(spaceID).canInviteMember())
            return makeError(Error_Insufficient_Rights, QString());
        LOG_INFO << "InviteMember" << spaceID;
        emit signalHub->inviteMember(spaceID);
        return makeResult(true);
    }
    case eShowActivities: emit signalHub->showActivities(); return makeResult(true);
    case eShowInvitations: emit signalHub->showInvitations(); return makeResult(true);
    default: break;
    }

    const quint32 spaceID = spaceManager()->getSpaceIDForPath(path);
    if (spaceID == 0)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unknown Space"));
    const SpaceRef space = spaceManager()->getSpace(spaceID);
    if (!space)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unknown Space"));
    // Handed to the signals as a flag; an inactive Space does not stop the action here.
    const bool inactive = shellSpaceInactive(*space);
    const CPath inSpace = shellPathInSpace(path, space->getSpaceRoot());
    // For the root, Info means the Space and not a file, so it is answered before the file lookup.
    if (id == eShowInfo && inSpace.isEmpty()) {
        emit signalHub->showSpaceInfo(spaceID, inactive, false);
        return makeResult(true);
    }
    // The lambda holds references to locals and to the Space that the SpaceRef above keeps, so it
    // must run before this method returns.
    return withFileAtPath(CSpacePathKey(spaceID, inSpace, false), [&](const CDBFile& file) {
        return menuFileAction(*space, file, id, inactive, path, inSpace);
    });
}

// Works in two steps: the publish actions are tried first, given the right to publish, and ids
// without a case there pass on to the second switch. Without that right a publish id also reaches
// the second switch, where the default answers it with an error.
QVariant CJsonApi::menuFileAction(const CSpace& space, const CDBFile& file, uint id, bool inactive,
                                  const CPath& fullPath, const CPath& inSpace)
{
    CHttpApiSignals* signalHub = httpApiSignals();
    const quint32 spaceID = space.getSpaceID();
    const QVariantList components = shellPathComponents(file, space.getRootFolderID());
    const bool inTrash = (file.getFlags() & CDBFileFlag::Trashed) != 0;
    const CDBVersion current = CApiVersionPrefetch::currentVersionOf(file);
    const bool currentPublished = current.getID() != 0
        && CGuiVersionStatusCache::instance()->isPublished(spaceID, file.getID(), current.getID());
    const int publishCount = int(CGuiVersionStatusCache::instance()->getPublishedVersionCount(spaceID, file.getID()));
    if (CSpaceActionValidator(spaceID).canPublish()) {
        switch (id) {
        case ePublishStandard: {
            // Asking for a state that already holds succeeds without storing another event; the
            // two unpublish cases work the same way.
            if (currentPublished)
                return makeResult(true);
            CGenerateEvent generator;
            generator.publishVersion(current.getID(), false, QDateTime(), false, QString());
            return makeResult(shellGeneratedStored(generator));
        }
        case ePublishPassword:
            emit signalHub->publishRecentFileVersion(spaceID, inactive, inTrash, file.getID(), components);
            return makeResult(true);
        case eUnpublishCurrent: {
            if (!currentPublished)
                return makeResult(true);
            CGenerateEvent generator;
            generator.unpublishVersion(current.getID());
            return makeResult(shellGeneratedStored(generator));
        }
        case eUnpublishAll: {
            if (publishCount == 0)
                return makeResult(true);
            CGenerateEvent generator;
            generator.unpublishFile(file.getID());
            return makeResult(shellGeneratedStored(generator));
        }
        case eCopyUrl: {
            if (publishCount == 0)
                return makeResult(false);
            QVariantMap map = makeResult(true);
            map.insert(QStringLiteral("action"), QStringLiteral("copyUrl"));
            CPublishNameMeta info;
            // Stays empty when there is no publish information for the current version, since the
            // URL is built for that version and not for an older one.
            QString url;
            if (current.getID() != 0
                && CGuiVersionStatusCache::instance()->getPublishInfo(spaceID, file.getID(), current.getID(), info)) {
                CHostTransfer transfer(3);
                url = transfer.getPublicFileUrl(space.getSpaceURL(), QString::fromLatin1(current.getGlobalID()),
                    info.name(), 0, int(space.getSpaceServerFlags()), spaceID);
            }
            map.insert(QStringLiteral("publicUrl"), url);
            return QVariant(map);
        }
        default: break;
        }
    }
    LOG_INFO << "RevealInQuillmere, ShowFileVersions or Comments" << spaceID << file.getID() << inSpace.toString()
             << fullPath.toString();
    switch (id) {
    case eShowInfo:
        emit signalHub->showFileInfo(spaceID, inactive, inTrash, file.getID(), components);
        return makeResult(true);
    case eShowVersions:
        emit signalHub->showFileVersions(spaceID, inactive, inTrash, file.getID(), components);
        return makeResult(true);
    case eShowComments:
        emit signalHub->showFileVersionComment(spaceID, inactive, inTrash, file.getID(), current.getID(), 0,
                                               components);
        return makeResult(true);
    default: return makeError(Error_Internal_Error, QString());
    }
}

// Returns the raw bytes of a resource or a plain text message, not a JSON object. The path is
// taken from the resource root: icons/a.png is opened as :/icons/a.png.
QByteArray CJsonApi::qrc()
{
    const QString text = stringParamOr(QStringLiteral("path"));
    const QString resource = QStringLiteral(":/") + text;
    QByteArray body;
    // Only names inside the program's resources: no "." or ".." segments, no
    // control characters, no second root.
    const bool acceptable = isAcceptablePathText(text) && !text.startsWith(QLatin1Char('/'))
        && !text.startsWith(QLatin1Char('\\')) && !text.contains(QLatin1Char('\\'));
    QFile file(resource);
    // The text test comes first, so a refused name is not opened; constructing the QFile above
    // does not touch the file.
    if (acceptable && file.open(QIODevice::ReadOnly)) {
        if (response())
            response()->setHeader(QStringLiteral("Content-Type"), QStringLiteral("image/png; charset=utf-8"));
        return file.readAll();
    }
    if (response())
        response()->setHeader(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8"));
    if (!acceptable) {
        // Called for the error it records; the object it returns is dropped because the body here
        // is plain text.
        makeError(Error_Invalid_Parameter, QString());
        return "invalid path";
    }
    return resource.toUtf8() + " Not found";
}
