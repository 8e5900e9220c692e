#pragma once

#include "CPath.h"

// Gives Space folders and the Spaces folder the program's folder icons. On
// Linux the icon is named in the folder's ".directory" file (read by file
// managers that honour it, ignored by the scanner); the folder is marked
// read-only in its attribute word as on Windows. The folder's own time stamps
// are put back afterwards, so that decorating never looks like a change.
class CFolderDecorationWin
{
public:
    // Decoration types: 1 Space folder, 2 read-only Space folder, 5 the Spaces folder.
    enum DecorationType { SpaceFolder = 1, ReadOnlySpaceFolder = 2, SpacesFolder = 5 };

    CFolderDecorationWin() = default;
    virtual ~CFolderDecorationWin();

    bool setDecoration(const CPath& folderPath, int type);
    bool resetDecoration(const CPath& folderPath);
    bool refreshFolderIcon(const CPath& folderPath);

    // The icon file of a decoration type; empty for a type without icon.
    static CPath iconPathForType(int type);
    static QString decorationFileName();

    // Lets the Spaces decorate their folders through this class.
    static void registerHook();
};
