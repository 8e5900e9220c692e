#include "core/CCreateNewSpace.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/IFolderDecorationHook.h"
#include "core/IFolderShortcutHook.h"

namespace {

bool createNewSpaceFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

CPath createNewSpaceOrSpacesFolder(const CPath& folder)
{
    return folder.isEmpty() ? settings()->getSpacesPath() : folder;
}

} // namespace

bool CCreateNewSpace::makeFolderPath(const CPath& folder, QString* errorText)
{
    if (folder.isEmpty() || folder.isRelative()) {
        *errorText = QString::fromLocal8Bit(std::strerror(ENOENT));
        return false;
    }
    CPath partial(folder.rootToString());
    for (const QString& component : folder.components(true)) {
        partial.append(CPath(component));
        const QByteArray native = QFile::encodeName(partial.toString());
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            *errorText = QString::fromLocal8Bit(std::strerror(ENOTDIR));
            return false;
        }
        if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST) {
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    return true;
}

namespace {

bool createNewSpaceDecorate(const CPath& folder, int kind)
{
    IFolderDecorationHook* hook = IFolderDecorationHook::hook();
    return hook ? hook->decorate(folder, kind) : true;
}

} // namespace

CCreateNewSpace::CCreateNewSpace()
{
    const bool connect_result = connect(this, &CCreateNewSpace::doSpaceAdded, CSwitchBoard::instance(),
                                        &CSwitchBoard::doSpaceAdded, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CCreateNewSpace::~CCreateNewSpace() = default;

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
    if (!makeFolderPath(target, &errorText)) {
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
    const CPath target = createNewSpaceOrSpacesFolder(folder);
    IFolderShortcutHook* hook = IFolderShortcutHook::hook();
    if (!hook)
        return;
    const CPath links = hook->linksFolder();
    if (links.isEmpty())
        return;
    const CPath shortcut = CPath(links).append(favoritesShortcutName() + QStringLiteral(".lnk"));
    if (!hook->createShortcut(shortcut, target, settings()->getDefaultSpacesFolderIcon()))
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
