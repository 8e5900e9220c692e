#pragma once

#include <QVariant>

#include <KAbstractFileItemActionPlugin>

#include "IShellExtHooks.h"

class FileContextMenuExt;
class QMenu;
struct ShellExtMenuEntry;

// The program's menu items for one local item in the file manager's
// context menu. A click on a folder's background hands the plugin the
// folder the view shows, as one item like a selected folder: the item is
// that background when it is the location of the window's active URL
// navigator (a selected item lies inside the location, never is it).
class CShellExtActionPlugin : public KAbstractFileItemActionPlugin, public IShellExtClipboard
{
    Q_OBJECT

public:
    explicit CShellExtActionPlugin(QObject* parent = nullptr, const QVariantList& arguments = QVariantList());
    ~CShellExtActionPlugin() override;

    QList<QAction*> actions(const KFileItemListProperties& items, QWidget* parentWidget) override;
    void copyText(const std::string& text) override;

private:
    static bool isViewBackground(const QUrl& url, QWidget* parentWidget);
    QAction* makeAction(const ShellExtMenuEntry& entry, QWidget* parentWidget);

    FileContextMenuExt* m_Handler;
};
