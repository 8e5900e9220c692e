#pragma once

#include <QVariant>

#include <KAbstractFileItemActionPlugin>

#include "IShellExtHooks.h"

class FileContextMenuExt;
class QMenu;
struct ShellExtMenuEntry;

// The program's menu items for one local item in the file manager's
// context menu. The plugin cannot tell a click on a folder's background
// from a selected folder: the item is always asked as selected.
class CShellExtActionPlugin : public KAbstractFileItemActionPlugin, public IShellExtClipboard
{
    Q_OBJECT

public:
    explicit CShellExtActionPlugin(QObject* parent = nullptr, const QVariantList& arguments = QVariantList());
    ~CShellExtActionPlugin() override;

    QList<QAction*> actions(const KFileItemListProperties& items, QWidget* parentWidget) override;
    void copyText(const std::string& text) override;

private:
    QAction* makeAction(const ShellExtMenuEntry& entry, QWidget* parentWidget);

    FileContextMenuExt* m_Handler;
};
