#pragma once

#include "CHook.h"
#include "CPath.h"

// Gives a Space folder or the Spaces folder its icon, done by the desktop
// layer. Without a hook folders stay as they are.
class IFolderDecorationHook : public CHook<IFolderDecorationHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IFolderDecorationHook& unregistered();

    // Kinds: 1 Space folder, 2 read-only Space folder, 5 the Spaces folder.
    enum Kind { eSpaceFolder = 1, eReadOnlySpaceFolder = 2, eSpacesFolder = 5 };

    virtual ~IFolderDecorationHook() = default;

    virtual bool decorate(const CPath& folder, int kind) = 0;
    // Takes the icon away again; a folder without one counts as done.
    virtual bool resetDecoration(const CPath& folder) = 0;
};
