#include "CShellGlobal.h"

#include <QDir>
#include <QStandardPaths>

#include "CGlobal.h"

CPath CShellGlobal::getShellSpecialFolderPath(EShellFolder folder)
{
    QString path;
    switch (folder) {
    case eAppData:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case eCommonAppData:
        path = QStringLiteral("/etc/xdg");
        break;
    case ePersonal:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    default:
        LOG_CRITICAL << "unknown shell special folder type" << int(folder);
        break;
    }
    if (path.isEmpty()) {
        LOG_CRITICAL << "unable to retrieve shell special folder path for csidl:" << int(folder);
        return CPath();
    }
    return CPath(path);
}
