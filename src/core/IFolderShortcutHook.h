#pragma once

#include "CHook.h"
#include "CPath.h"

// Writes a shortcut to a folder, done by the desktop layer (on Linux a
// shortcut into the Links folder is a line of the GTK bookmarks file).
// Without a hook no shortcut is written.
class IFolderShortcutHook : public CHook<IFolderShortcutHook>
{
public:
    virtual ~IFolderShortcutHook() = default;

    // The folder that holds the user's folder shortcuts; empty when there is none.
    virtual CPath linksFolder() const = 0;
    virtual bool createShortcut(const CPath& shortcutFile, const CPath& target, const CPath& iconPath) = 0;
};
