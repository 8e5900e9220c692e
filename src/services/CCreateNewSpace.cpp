/*
 * Prepares the folder that holds Spaces: creates it with its parents, decorates it and puts a
 * shortcut to it among the user's links. An empty path stands for the Spaces folder of the
 * settings. A folder that cannot be created is reported through fail and lastError, while trouble
 * with decoration or the shortcut is only logged. The constructor also passes the signal for a new
 * Space on to CSwitchBoard.
 */
#include "services/CCreateNewSpace.h"

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CShellGlobalWindows.h"
#include "CSwitchBoard.h"
#include "core/IFolderDecorationHook.h"
#include "fs/CDir.h"
#include "system/CShellLinkWindows.h"

namespace {

// When this is false, folder creation and decoration report success without touching the disk.
bool createNewSpaceFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

CPath createNewSpaceOrSpacesFolder(const CPath& folder)
{
    return folder.isEmpty() ? settings()->getSpacesPath() : folder;
}

} // namespace

namespace {

bool createNewSpaceDecorate(const CPath& folder, int kind)
{
    return IFolderDecorationHook::hook()->decorate(folder, kind);
}

} // namespace

CCreateNewSpace::CCreateNewSpace()
{
    // Queued, so that an emit on a worker thread only posts the signal and its receivers run from
    // the switch board's thread.
    const bool connect_result = connect(this, &CCreateNewSpace::doSpaceAdded, CSwitchBoard::instance(),
                                        &CSwitchBoard::doSpaceAdded, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CCreateNewSpace::~CCreateNewSpace() = default;

// Returns false so that callers can store the text and leave in one statement.
bool CCreateNewSpace::fail(const QString& message)
{
    m_LastError = message;
    return false;
}

QString CCreateNewSpace::favoritesShortcutName()
{
    return tr("Spaces", "SPACEFOLDER");
}

// ---- The folders that hold Spaces

bool CCreateNewSpace::createSpaceParentFolder(const CPath& folder)
{
    if (!createNewSpaceFileSystemOn())
        return true;
    const CPath target = createNewSpaceOrSpacesFolder(folder);
    QString errorText;
    if (!CDir::makeFolderPath(target, &errorText)) {
        return fail(tr("An error occurred while creating the folder for Spaces: %1 (%2)", "SPACEFOLDER")
                        .arg(target.toString(), errorText));
    }
    if (settings()->getBool(ESetting::EnableFolderDecoration)
        && !createNewSpaceDecorate(target, IFolderDecorationHook::eSpacesFolder)) {
        LOG_CRITICAL << "failed to decorate space parent" << target;
    }
    updateFavoritesShortcut(target);
    return true;
}

void CCreateNewSpace::updateFavoritesShortcut(const CPath& folder)
{
    if (!settings()->getBool(ESetting::EnableCreateFavoriteLinkToSpaces) || settings()->isPortableInstallation())
        return;
    // Resolved again although createSpaceParentFolder passes a full path, because this public
    // method can also be called with an empty one.
    const CPath target = createNewSpaceOrSpacesFolder(folder);
    const CPath links = CShellGlobalWindows::getLinksFolderPath();
    if (links.isEmpty())
        return;
    const CPath shortcut = CPath(links).append(favoritesShortcutName() + QStringLiteral(".lnk"));
    CShellLinkWindows link;
    link.setTarget(target);
    link.setIconPath(settings()->getDefaultSpacesFolderIcon());
    if (!link.createShortCut(shortcut))
        LOG_CRITICAL << "failed to create shortcut in \"Favorites\":" << shortcut;
}

bool CCreateNewSpace::setFolderDecoration(const CPath& folder, int kind)
{
    if (!createNewSpaceFileSystemOn())
        return true;
    if (settings()->getBool(ESetting::EnableFolderDecoration) && !createNewSpaceDecorate(folder, kind))
        LOG_CRITICAL << "failed to decorate space" << folder;
    return true;
}
