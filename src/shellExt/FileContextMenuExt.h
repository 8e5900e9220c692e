#pragma once

#include <memory>
#include <string>
#include <vector>

class IShellExtClipboard;
class ShellExtAPI;

// One entry of a menu the handler built: a separator, an item with its
// command offset, or a submenu with its items.
struct ShellExtMenuEntry
{
    enum Kind { eSeparator, eItem, eSubmenu };
    Kind kind = eItem;
    std::string title;
    // The offset of the entry's command from the first command id.
    int offset = 0;
    std::vector<ShellExtMenuEntry> children;
};

// The handler behind every overlay and the context menu: an overlay
// handler answers whether a path shows its overlay, the menu handler asks
// the program for a path's items, builds the menu and runs the chosen
// item. In the program's own processes it stays passive: it answers as if
// it had nothing to offer and never connects.
class FileContextMenuExt
{
public:
    enum EType { eSyncOverlay = 1, eFolderOverlay = 2, eWarningOverlay = 3, eContextMenu = 4 };
    static constexpr int kMaxSubmenus = 5;
    static constexpr size_t kTitleCharacters = 120;

    // `libraryFolder` holds the extension's library (with its trailing '/');
    // the clipboard (may be none) takes copied texts.
    FileContextMenuExt(int type, const std::string& libraryFolder, IShellExtClipboard* clipboard);
    ~FileContextMenuExt();
    FileContextMenuExt(const FileContextMenuExt&) = delete;
    FileContextMenuExt& operator=(const FileContextMenuExt&) = delete;

    int type() const { return m_Type; }
    bool passive() const { return m_Passive; }

    // Overlay handlers: whether the path shows this handler's overlay.
    bool isMemberOf(const std::string& path, bool isDir);
    // The overlay code the cache gives the path (4 in a passive handler).
    int overlayCode(const std::string& path, bool isDir);
    // The overlay's emblem icon name (empty for the menu handler).
    std::string iconName() const;
    // 0 is the highest.
    int priority() const;

    // The selection the menu is for: exactly one item. False when there is
    // nothing to offer.
    bool initialize(const std::vector<std::string>& selection);
    // A click on a folder's background.
    bool initializeBackground(const std::string& folder);
    // The menu: a separator, then the items (at most five submenus; the
    // items of further ones go into the menu itself). Empty without items.
    std::vector<ShellExtMenuEntry> queryContextMenu();
    // Runs the item with the command offset; false for offsets of no item.
    bool invokeCommand(int offset);

    // The program's own processes: the executable's name holds the product
    // word in any case, or a file of that name lies in the library folder.
    static bool isProductHost(const std::string& executablePath, const std::string& libraryFolder);

private:
    bool menuIsReady(bool requested);

    int m_Type;
    bool m_Passive = false;
    std::unique_ptr<ShellExtAPI> m_Api;
};
