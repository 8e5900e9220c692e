/*
 * Answers the file manager's questions about overlays and builds and runs the context menu, with
 * ShellExtAPI doing the talking to the program. The constructor decides whether the host is one of
 * the program's own processes; if so, m_Api is never initialised and the public calls return
 * early. For a menu the order is initialize or initializeBackground, then queryContextMenu, then
 * invokeCommand. The offsets given out while building are stored as tags in m_Api, and that is how
 * a chosen command finds its item again.
 */
#include "FileContextMenuExt.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>
#include <unistd.h>

#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "ShellExtAPI.h"

namespace {
struct CTypeInfo
{
    int type;
    const char* icon;
    int priority;
};

constexpr CTypeInfo kTypes[] = {
    {FileContextMenuExt::eSyncOverlay, "emblem-quillmere-syncing", 0},
    {FileContextMenuExt::eWarningOverlay, "emblem-quillmere-conflict", 5},
    {FileContextMenuExt::eFolderOverlay, "emblem-quillmere-synced", 10},
    {FileContextMenuExt::eContextMenu, "", 10000},
};

const CTypeInfo* typeInfo(int type)
{
    for (const CTypeInfo& info : kTypes)
        if (info.type == type)
            return &info;
    return nullptr;
}

std::string executablePath()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// At most `count` characters of UTF-8 text, never cutting one in two.
std::string firstCharacters(const std::string& text, size_t count)
{
    // Bytes of the form 10xxxxxx continue a character and are taken along with its first byte. For
    // "añb" and a count of 2, end goes to 1 after "a" and to 3 after the two bytes of "ñ".
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}
} // namespace

FileContextMenuExt::FileContextMenuExt(int type, const std::string& libraryFolder, IShellExtClipboard* clipboard)
    : m_Type(type), m_Api(std::make_unique<ShellExtAPI>())
{
    const std::string host = executablePath();
    // This must be settled before init below, as a passive handler may not connect.
    m_Passive = isProductHost(host, libraryFolder);
    CShellExtLog::message(CShellExtLog::eInfo, "Host Process: (%d) %s is KX: %s", static_cast<int>(::getpid()),
                          host.c_str(), m_Passive ? "YES" : "NO");
    if (m_Passive)
        return;
    const std::string pipePath = CShellExtFiles::pipePath();
    CShellExtLog::message(CShellExtLog::eInfo, "Pipe pipe_name: %s", pipePath.c_str());
    m_Api->init(pipePath, clipboard);
}

FileContextMenuExt::~FileContextMenuExt() = default;

bool FileContextMenuExt::isProductHost(const std::string& executable, const std::string& libraryFolder)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    const std::string name = executable.substr(executable.rfind('/') + 1);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("quillmere") != std::string::npos)
        return true;
    struct stat info {};
    // The two parts are simply joined, which is why the folder needs its trailing slash. The name
    // must not be empty, or the folder itself would be found and every unreadable host would count
    // as the program's own.
    return !name.empty() && !libraryFolder.empty() && ::lstat((libraryFolder + name).c_str(), &info) == 0;
}

bool FileContextMenuExt::isMemberOf(const std::string& path, bool isDir)
{
    // The menu handler has to be kept out: its type is 4, the same number overlayCode returns for
    // a passive handler, so the comparison below could match it by accident.
    if (m_Passive || m_Type == eContextMenu)
        return false;
    // The overlay types 1 to 3 double as the codes the cache returns, so changing the numbers on
    // one side breaks the match.
    return overlayCode(path, isDir) == m_Type;
}

int FileContextMenuExt::overlayCode(const std::string& path, bool isDir)
{
    return m_Passive ? 4 : m_Api->getFileOverlay(path, isDir);
}

std::string FileContextMenuExt::iconName() const
{
    const CTypeInfo* info = typeInfo(m_Type);
    return info ? info->icon : "";
}

int FileContextMenuExt::priority() const
{
    const CTypeInfo* info = typeInfo(m_Type);
    return info ? info->priority : 10000;
}

bool FileContextMenuExt::initialize(const std::vector<std::string>& selection)
{
    if (m_Passive || selection.size() != 1)
        return false;
    return menuIsReady(m_Api->setMenuItems(selection.front(), true));
}

bool FileContextMenuExt::initializeBackground(const std::string& folder)
{
    if (m_Passive)
        return false;
    return menuIsReady(m_Api->setMenuItems(folder, false));
}

bool FileContextMenuExt::menuIsReady(bool requested)
{
    // The count is asked only after a successful request, so items left from an earlier one cannot
    // make a failed request look ready.
    return requested && m_Api->menuItemCount() > 0;
}

std::vector<ShellExtMenuEntry> FileContextMenuExt::queryContextMenu()
{
    std::vector<ShellExtMenuEntry> menu;
    const int count = m_Passive ? 0 : m_Api->menuItemCount();
    if (count == 0)
        return menu;
    menu.push_back({ShellExtMenuEntry::eSeparator, std::string(), 0, {}});
    // Offset 0 belongs to the separator. Submenus use up offsets as well: with two items in one
    // submenu, the submenu gets 1 and the items 2 and 3.
    int offset = 1;
    // The submenus made so far, by their whole names: a long name still
    // gathers its items in one submenu.
    std::vector<std::pair<std::string, size_t>> submenus;
    for (int index = 0; index < count; ++index) {
        const std::string submenu = m_Api->getMenuItemSubmenu(index);
        // This pointer is found anew for each item, because a push_back on menu may move its
        // entries; submenus therefore keeps indexes and not pointers.
        std::vector<ShellExtMenuEntry>* into = &menu;
        if (!submenu.empty()) {
            const auto found = std::find_if(submenus.begin(), submenus.end(),
                                            [&](const auto& made) { return made.first == submenu; });
            if (found != submenus.end()) {
                into = &menu[found->second].children;
            } else if (static_cast<int>(submenus.size()) < kMaxSubmenus) {
                submenus.emplace_back(submenu, menu.size());
                menu.push_back({ShellExtMenuEntry::eSubmenu, firstCharacters(submenu, kTitleCharacters), offset++, {}});
                into = &menu.back().children;
            }
        }
        // The tag must equal the offset in the entry below, so it is set before offset++ there.
        m_Api->setMenuItemTag(index, offset);
        into->push_back(
            {ShellExtMenuEntry::eItem, firstCharacters(m_Api->getMenuItemTitle(index), kTitleCharacters), offset++, {}});
    }
    return menu;
}

bool FileContextMenuExt::invokeCommand(int offset)
{
    if (m_Passive)
        return false;
    const int index = m_Api->menuItemTagToId(offset);
    if (index >= m_Api->menuItemCount())
        return false;
    if (!m_Api->performMenuItemAction(index))
        CShellExtLog::message(CShellExtLog::eError, "Perform menu action\"%s\" failed.",
                              m_Api->getMenuItemTitle(index).c_str());
    // True says that the offset belonged to an item, even when its action failed; the failure is
    // only logged.
    return true;
}
