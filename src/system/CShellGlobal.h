#pragma once

#include "CPath.h"

// The shell's special folders, answered from the XDG base directories.
class CShellGlobal
{
public:
    enum EShellFolder {
        eAppData = 26,       // per-user application data: $XDG_DATA_HOME or ~/.local/share
        eCommonAppData = 35, // application data of all users: /etc/xdg (read-only)
        ePersonal = 5        // the user's documents folder
    };

    // The folder, or an empty path (logged) when the system reports none.
    static CPath getShellSpecialFolderPath(EShellFolder folder);
};
