#include "CShellGlobalWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "CGlobal.h"

namespace {

const int kShellGlobalCsidl[CShellGlobalWindows::SSF_Count]
    = {48, 29, 26, 10, 59, 47, 30, 35, 25, 46, 31, 53, 58, 54, 23, 22, 24, 45, 55, 61, 49, 3, 33, 0, 16, 17, 6, 20, 34,
        1, 32, 28, 5, 13, 39, 14, 19, 18, 5, 4, 27, 40, 38, 42, 43, 44, 2, 8, 56, 57, 9, 11, 7, 37, 41, 21, 36};

QString shellGlobalLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString shellGlobalConfigHome()
{
    return shellGlobalLocation(QStandardPaths::GenericConfigLocation);
}

// The Linux folder of a CSIDL value. `mayBeMissing` is set for the folders
// the program uses whether or not they exist yet (it creates the ones it
// writes into; the common one is read only when present).
QString shellGlobalFolderForCsidl(int csidl, bool* mayBeMissing)
{
    *mayBeMissing = false;
    switch (csidl) {
    case 0: // CSIDL_DESKTOP
    case 16: // CSIDL_DESKTOPDIRECTORY
        return shellGlobalLocation(QStandardPaths::DesktopLocation);
    case 26: // CSIDL_APPDATA
    case 28: // CSIDL_LOCAL_APPDATA
        *mayBeMissing = true;
        return shellGlobalLocation(QStandardPaths::GenericDataLocation);
    case 35: // CSIDL_COMMON_APPDATA: read-only, absence is normal
        *mayBeMissing = true;
        return QStringLiteral("/etc/xdg");
    case 5: // CSIDL_PERSONAL, CSIDL_MYDOCUMENTS
        *mayBeMissing = true;
        return shellGlobalLocation(QStandardPaths::DocumentsLocation);
    case 7: // CSIDL_STARTUP
        *mayBeMissing = true;
        return shellGlobalConfigHome() + QLatin1String("/autostart");
    case 24: // CSIDL_COMMON_STARTUP
        return QStringLiteral("/etc/xdg/autostart");
    case 13: // CSIDL_MYMUSIC
        return shellGlobalLocation(QStandardPaths::MusicLocation);
    case 39: // CSIDL_MYPICTURES
        return shellGlobalLocation(QStandardPaths::PicturesLocation);
    case 14: // CSIDL_MYVIDEO
        return shellGlobalLocation(QStandardPaths::MoviesLocation);
    case 40: // CSIDL_PROFILE
        return QDir::homePath();
    case 32: // CSIDL_INTERNET_CACHE
        return shellGlobalLocation(QStandardPaths::GenericCacheLocation);
    case 20: // CSIDL_FONTS
        return shellGlobalLocation(QStandardPaths::FontsLocation);
    case 2: // CSIDL_PROGRAMS
    case 11: // CSIDL_STARTMENU
        return shellGlobalLocation(QStandardPaths::ApplicationsLocation);
    case 10: // CSIDL_BITBUCKET
        return shellGlobalLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Trash");
    case 21: // CSIDL_TEMPLATES
        return QDir::homePath() + QLatin1String("/Templates");
    default: return QString();
    }
}

} // namespace

int CShellGlobalWindows::getCSIDL(int type)
{
    if (type < 0 || type >= SSF_Count) {
        LOG_CRITICAL << "unknown shell special folder type" << type;
        return 0;
    }
    return kShellGlobalCsidl[type];
}

CPath CShellGlobalWindows::getShellSpecialFolderPath(int type)
{
    const int csidl = getCSIDL(type);
    bool mayBeMissing = false;
    const QString folder = shellGlobalFolderForCsidl(csidl, &mayBeMissing);
    if (folder.isEmpty() || (!mayBeMissing && !QFileInfo(folder).isDir())) {
        LOG_CRITICAL << "unable to retrieve shell special folder path for csidl:" << csidl;
        return CPath();
    }
    return CPath(folder);
}

CPath CShellGlobalWindows::getLinksFolderPath()
{
    const QString config = shellGlobalConfigHome();
    if (config.isEmpty())
        return CPath();
    return CPath(config + QLatin1String("/gtk-3.0"));
}

CPath CShellGlobalWindows::getBookmarksFilePath()
{
    const CPath links = getLinksFolderPath();
    if (links.isEmpty())
        return CPath();
    return CPath(links).append(QStringLiteral("bookmarks"));
}
