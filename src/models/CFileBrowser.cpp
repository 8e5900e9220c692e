/*
 * Checks a path, optionally takes away its write permission, and hands it to CDesktopLauncher. A
 * return of true means the request was handed over, not that something opened: the launcher may
 * queue it, ask the user first or fail later, and reports that in the log alone.
 */
#include "models/CFileBrowser.h"

#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "models/CDesktopLauncher.h"
#include "system/CMimeApplications.h"

namespace {
constexpr QFile::Permissions kFileBrowserWriteBits
    = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
} // namespace

CFileBrowser::CFileBrowser(QObject* parent)
    : QObject(parent)
{ }

// Read-only copies (old versions, others' files) must not be edited by
// mistake; failing to mark one is no reason not to open it.
bool CFileBrowser::makeReadOnly(const CPath& pathAndName)
{
    QFile file(pathAndName.toString());
    // Folders keep their write bits, since without them no entry could be created or removed
    // inside.
    if (QFileInfo(file).isDir())
        return true;
    // The mask clears just the write bits and leaves the others: rw-r--r-- becomes r--r--r--.
    if (file.setPermissions(file.permissions() & ~kFileBrowserWriteBits))
        return true;
    LOG_CRITICAL << "failed to set file readonly:" << pathAndName;
    return false;
}

bool CFileBrowser::openFile(const CPath& pathAndName, bool readOnly, int showMode)
{
    Q_UNUSED(showMode)
    if (pathAndName.isEmpty()) {
        LOG_CRITICAL << "empty pathAndName";
        return false;
    }
    if (!QFileInfo::exists(pathAndName.toString())) {
        LOG_CRITICAL << pathAndName << "does not exist";
        return false;
    }
    // Done before the launch, so that the application finds the file already read-only. The result
    // is deliberately not checked.
    if (readOnly)
        makeReadOnly(pathAndName);
    CDesktopLauncher::instance()->open(pathAndName);
    return true;
}

bool CFileBrowser::openFileWithApplication(
    const CPath& pathAndName, const QString& application, bool readOnly, int showMode)
{
    if (pathAndName.isEmpty() || !QFileInfo::exists(pathAndName.toString())) {
        LOG_CRITICAL << pathAndName << "does not exist";
        return false;
    }
    // Folders have no "Open with" choice, and a given application name serves only to skip that
    // choice; it is not passed on.
    if (QFileInfo(pathAndName.toString()).isDir() || !application.isEmpty())
        return openFile(pathAndName, readOnly, showMode);
    if (readOnly)
        makeReadOnly(pathAndName);
    CDesktopLauncher::instance()->openWith(pathAndName);
    return true;
}

bool CFileBrowser::showInFileSystem(const CPath& pathAndName, int displayMode, int showMode)
{
    Q_UNUSED(showMode)
    if (pathAndName.isEmpty()) {
        LOG_CRITICAL << "empty pathAndName";
        return false;
    }
    const QFileInfo info(pathAndName.toString());
    // openFolder() would pass a file straight to the desktop, which would open it without the
    // launcher's warning for programs. Selecting it in the file manager keeps to what was asked:
    // openInFileSystem("/a/b.txt") ends in showItem().
    if (displayMode == OpenDir && info.exists() && !info.isDir()) {
        LOG_WARNING << "DisplayMode set to 'OpenDir' but target is a file:" << pathAndName;
        displayMode = SelectItem;
    }
    if (!info.exists()) {
        LOG_CRITICAL << pathAndName << "does not exist";
        return false;
    }
    if (displayMode == OpenDir)
        CDesktopLauncher::instance()->openFolder(pathAndName);
    else
        CDesktopLauncher::instance()->showItem(pathAndName);
    return true;
}

bool CFileBrowser::showInFileSystem(const QString& pathAndName)
{
    // Three arguments pick the CPath overload, so this does not call itself.
    return showInFileSystem(CPath(pathAndName), SelectItem, ShowNormal);
}

bool CFileBrowser::openInFileSystem(const QString& pathAndName)
{
    return showInFileSystem(CPath(pathAndName), OpenDir, ShowNormal);
}

// Looks the answer up directly on the calling thread; the launcher is not involved and nothing is
// opened.
QString CFileBrowser::getAssociatedApplication(const CPath& pathAndName)
{
    if (!QFileInfo::exists(pathAndName.toString())) {
        LOG_CRITICAL << "file does not exist:" << pathAndName;
        return QString();
    }
    const QString mimeType = CMimeApplications::mimeTypeOf(pathAndName);
    CMimeApplication application;
    if (!CMimeApplications::findApplication(CMimeApplications::defaultApplicationId(mimeType), &application)) {
        LOG_CRITICAL << "no application is associated with" << mimeType << "of" << pathAndName;
        return QString();
    }
    return application.entry.execProgram();
}

bool CFileBrowser::openFileElevated(const CPath& pathAndName, int showMode)
{
    Q_UNUSED(showMode)
    LOG_CRITICAL << "opening with raised rights is not offered:" << pathAndName;
    return false;
}
