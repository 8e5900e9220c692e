/*
 * Answers which emblem a local path gets and tells the file manager when that answer changes.
 * Three handlers are asked in a fixed order and the first that claims the path supplies the icon
 * name. Change notices take the other direction: they are queued to the object's thread, where the
 * overlays are worked out anew and announced.
 */
#include "CShellExtOverlayPlugin.h"

#include <sys/stat.h>

#include <QFile>
#include <QUrl>

#include "FileContextMenuExt.h"
#include "ShellExtHost.h"

CShellExtOverlayPlugin::CShellExtOverlayPlugin(QObject* parent)
    : KOverlayIconPlugin(parent)
    , m_Notices([this](const std::vector<std::string>& paths) {
        QStringList changed;
        for (const std::string& path : paths)
            changed << QFile::decodeName(QByteArray::fromStdString(path));
        // The slot is called by name and runs later from the event loop, so the notifying code
        // does not wait for the handlers to be asked.
        QMetaObject::invokeMethod(this, "onPathsChanged", Qt::QueuedConnection, Q_ARG(QStringList, changed));
    })
{
    // In priority order: not synced, conflict, synced.
    const int types[] = {FileContextMenuExt::eSyncOverlay, FileContextMenuExt::eWarningOverlay,
                         FileContextMenuExt::eFolderOverlay};
    for (size_t index = 0; index < m_Handlers.size(); ++index)
        m_Handlers[index] = ShellExtHost::createHandler(types[index], nullptr);
    ShellExtHost::setNotifier(&m_Notices);
}

CShellExtOverlayPlugin::~CShellExtOverlayPlugin()
{
    // Notices are cut off first, since the queue they go to and the handlers that answer them are
    // about to disappear.
    ShellExtHost::setNotifier(nullptr);
    for (FileContextMenuExt* handler : m_Handlers)
        ShellExtHost::releaseHandler(handler);
}

QStringList CShellExtOverlayPlugin::getOverlays(const QUrl& item)
{
    if (!item.isLocalFile())
        return QStringList();
    const QByteArray path = QFile::encodeName(item.toLocalFile());
    struct stat info {};
    // lstat does not follow links, so a link to a folder is passed as a non-folder, as is a path
    // that cannot be examined.
    const bool isDir = ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    for (FileContextMenuExt* handler : m_Handlers)
        if (handler->isMemberOf(path.toStdString(), isDir))
            return {QString::fromStdString(handler->iconName())};
    return QStringList();
}

void CShellExtOverlayPlugin::onPathsChanged(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QUrl url = QUrl::fromLocalFile(path);
        emit overlaysChanged(url, getOverlays(url));
    }
}

