/*
 * Offers the program's menu entries for a single local item and sends clicks back to the handler
 * that supplied them. The item is first given to the handler, either as a folder background or as
 * a one-path selection. Only if the handler accepts it are its entries queried and turned,
 * recursively, into actions and submenus. An action keeps just the entry's offset, which is what
 * the handler gets on a click.
 */
#include "CShellExtActionPlugin.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include <KFileItemListProperties>
#include <KPluginFactory>
#include <KUrlNavigator>

#include "FileContextMenuExt.h"
#include "ShellExtHost.h"

K_PLUGIN_CLASS_WITH_JSON(CShellExtActionPlugin, "fileitemaction.json")

CShellExtActionPlugin::CShellExtActionPlugin(QObject* parent, const QVariantList&)
    : KAbstractFileItemActionPlugin(parent)
    , m_Handler(ShellExtHost::createHandler(FileContextMenuExt::eContextMenu, this))
{
}

CShellExtActionPlugin::~CShellExtActionPlugin()
{
    // The handler was given this object when it was created, so it is released while the object
    // still exists.
    ShellExtHost::releaseHandler(m_Handler);
}

QList<QAction*> CShellExtActionPlugin::actions(const KFileItemListProperties& items, QWidget* parentWidget)
{
    QList<QAction*> actions;
    const QList<QUrl> urls = items.urlList();
    // The size test comes first, so front() is never called on an empty list; several items or a
    // remote URL add nothing to the menu.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return actions;
    const std::string path = QFile::encodeName(urls.front().toLocalFile()).toStdString();
    // A file skips the navigator search, and a folder that is not the background goes to
    // initialize like a file.
    const bool ready = items.isDirectory() && isViewBackground(urls.front(), parentWidget)
        ? m_Handler->initializeBackground(path)
        : m_Handler->initialize({path});
    if (!ready)
        return actions;
    for (const ShellExtMenuEntry& entry : m_Handler->queryContextMenu())
        if (entry.kind != ShellExtMenuEntry::eSeparator)
            actions << makeAction(entry, parentWidget);
    return actions;
}

bool CShellExtActionPlugin::isViewBackground(const QUrl& url, QWidget* parentWidget)
{
    if (!parentWidget)
        return false;
    // In a split window only the active view's navigator is active; one
    // that is not active names the other view's folder.
    const QList<KUrlNavigator*> navigators = parentWidget->window()->findChildren<KUrlNavigator*>();
    // Without the trailing slash, "/home/u/Docs/" and "/home/u/Docs" count as the same folder.
    const QUrl location = url.adjusted(QUrl::StripTrailingSlash);
    for (const KUrlNavigator* navigator : navigators)
        if (navigator->isActive() && navigator->locationUrl().adjusted(QUrl::StripTrailingSlash) == location)
            return true;
    return false;
}

QAction* CShellExtActionPlugin::makeAction(const ShellExtMenuEntry& entry, QWidget* parentWidget)
{
    // Titles are the program's text: shown as plain text, no mnemonics.
    QString title = QString::fromStdString(entry.title);
    // "R&D" becomes "R&&D", which Qt draws as "R&D"; a single "&" would vanish and underline the
    // D.
    title.replace(QLatin1Char('&'), QLatin1String("&&"));
    auto* action = new QAction(title, parentWidget);
    if (entry.kind == ShellExtMenuEntry::eSubmenu) {
        auto* menu = new QMenu(parentWidget);
        for (const ShellExtMenuEntry& child : entry.children)
            menu->addAction(makeAction(child, menu));
        action->setMenu(menu);
        return action;
    }
    // The action belongs to the widget and may outlive the plugin; the guarded pointer then turns
    // null and a click does nothing. The offset is copied because the entry is gone by the time of
    // the click.
    const QPointer<CShellExtActionPlugin> self(this);
    const int offset = entry.offset;
    connect(action, &QAction::triggered, action, [self, offset] {
        if (self)
            self->m_Handler->invokeCommand(offset);
    });
    return action;
}

void CShellExtActionPlugin::copyText(const std::string& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}

#include "CShellExtActionPlugin.moc"
