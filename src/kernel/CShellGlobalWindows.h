#pragma once

#include "CPath.h"

// The shell's special folders. The program names them by its own folder
// types (the Windows CSIDL constants in alphabetical order of their names);
// on Linux they are answered from the XDG folders.
class CShellGlobalWindows
{
public:
    enum ShellSpecialFolder {
        SSF_ADMINTOOLS = 0,
        SSF_ALTSTARTUP,
        SSF_APPDATA,
        SSF_BITBUCKET,
        SSF_CDBURN_AREA,
        SSF_COMMON_ADMINTOOLS,
        SSF_COMMON_ALTSTARTUP,
        SSF_COMMON_APPDATA,
        SSF_COMMON_DESKTOPDIRECTORY,
        SSF_COMMON_DOCUMENTS,
        SSF_COMMON_FAVORITES,
        SSF_COMMON_MUSIC,
        SSF_COMMON_OEM_LINKS,
        SSF_COMMON_PICTURES,
        SSF_COMMON_PROGRAMS,
        SSF_COMMON_STARTMENU,
        SSF_COMMON_STARTUP,
        SSF_COMMON_TEMPLATES,
        SSF_COMMON_VIDEO,
        SSF_COMPUTERSNEARME,
        SSF_CONNECTIONS,
        SSF_CONTROLS,
        SSF_COOKIES,
        SSF_DESKTOP,
        SSF_DESKTOPDIRECTORY,
        SSF_DRIVES,
        SSF_FAVORITES,
        SSF_FONTS,
        SSF_HISTORY,
        SSF_INTERNET,
        SSF_INTERNET_CACHE,
        SSF_LOCAL_APPDATA,
        SSF_MYDOCUMENTS,
        SSF_MYMUSIC,
        SSF_MYPICTURES,
        SSF_MYVIDEO,
        SSF_NETHOOD,
        SSF_NETWORK,
        SSF_PERSONAL,
        SSF_PRINTERS,
        SSF_PRINTHOOD,
        SSF_PROFILE,
        SSF_PROGRAM_FILES,
        SSF_PROGRAM_FILESX86,
        SSF_PROGRAM_FILES_COMMON,
        SSF_PROGRAM_FILES_COMMONX86,
        SSF_PROGRAMS,
        SSF_RECENT,
        SSF_RESOURCES,
        SSF_RESOURCES_LOCALIZED,
        SSF_SENDTO,
        SSF_STARTMENU,
        SSF_STARTUP,
        SSF_SYSTEM,
        SSF_SYSTEMX86,
        SSF_TEMPLATES,
        SSF_WINDOWS,
        SSF_Count
    };

    // The CSIDL value of a folder type; an unknown type is logged and gives 0.
    static int getCSIDL(int type);
    // The folder's path, or an empty path (logged) when the system has none.
    // Nothing is created.
    static CPath getShellSpecialFolderPath(int type);
    // The folder whose bookmarks the file managers show (the GTK bookmarks
    // file lives there); a shortcut written into it becomes a bookmark line.
    static CPath getLinksFolderPath();
    // The GTK bookmarks file inside the Links folder.
    static CPath getBookmarksFilePath();
};
