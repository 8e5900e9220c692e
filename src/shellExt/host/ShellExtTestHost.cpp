// A small host of the extension for tests: one handler of each type, asked
// by commands on standard input, one answer line each on standard output;
// notices of changed paths and copied texts come as lines of their own.
//
//   overlay <path> | folder-overlay <path>  -> "overlay <type>" or "overlay none"
//   code <path> | folder-code <path>        -> "code <n>": the cache's code
//   menu <path> | background <folder>       -> the menu's lines, then "end";
//                                              "menu none" without items
//   invoke <offset>                         -> "invoked yes" or "invoked no"
//   objects                                 -> "objects <count>"
//   release | create                        -> "released" | "created"
//   quit
#include <array>
#include <iostream>
#include <mutex>
#include <string>

#include "FileContextMenuExt.h"
#include "IShellExtHooks.h"
#include "ShellExtHost.h"
#include "ShellExtNoticeQueue.h"

namespace {
constexpr std::array<int, 4> kTypes = {FileContextMenuExt::eSyncOverlay, FileContextMenuExt::eWarningOverlay,
                                       FileContextMenuExt::eFolderOverlay, FileContextMenuExt::eContextMenu};
} // namespace

class CShellExtTestHost : public IShellExtClipboard
{
public:
    CShellExtTestHost()
        : m_Notices([this](const std::vector<std::string>& paths) {
            for (const std::string& path : paths)
                say("notice " + path);
        })
    {
        ShellExtHost::setNotifier(&m_Notices);
        create();
    }
    ~CShellExtTestHost() override
    {
        release();
        ShellExtHost::setNotifier(nullptr);
    }
    CShellExtTestHost(const CShellExtTestHost&) = delete;
    CShellExtTestHost& operator=(const CShellExtTestHost&) = delete;

    void copyText(const std::string& text) override { say("clipboard " + text); }

    // False once the host is to end.
    bool command(const std::string& line)
    {
        const size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (verb == "quit")
            return false;
        if (verb == "overlay" || verb == "folder-overlay")
            overlay(argument, verb == "folder-overlay");
        else if (verb == "code" || verb == "folder-code")
            say("code " + std::to_string(m_Handlers[0] ? m_Handlers[0]->overlayCode(argument, verb == "folder-code") : 4));
        else if (verb == "menu" || verb == "background")
            menu(argument, verb == "menu");
        else if (verb == "invoke")
            say(std::string("invoked ") + (m_Handlers[3] && m_Handlers[3]->invokeCommand(std::stoi(argument)) ? "yes" : "no"));
        else if (verb == "objects")
            say("objects " + std::to_string(ShellExtHost::objectCount()));
        else if (verb == "release")
            release(), say("released");
        else if (verb == "create")
            create(), say("created");
        else
            say("unknown " + verb);
        return true;
    }

private:
    void say(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_Output);
        std::cout << line << std::endl;
    }
    void create()
    {
        for (size_t index = 0; index < kTypes.size(); ++index)
            if (!m_Handlers[index])
                m_Handlers[index] = ShellExtHost::createHandler(kTypes[index], this);
    }
    void release()
    {
        for (FileContextMenuExt*& handler : m_Handlers) {
            ShellExtHost::releaseHandler(handler);
            handler = nullptr;
        }
    }
    void overlay(const std::string& path, bool isDir)
    {
        // Asked in priority order, as a file manager shows one overlay.
        for (size_t index = 0; index < 3; ++index) {
            if (m_Handlers[index] && m_Handlers[index]->isMemberOf(path, isDir)) {
                say("overlay " + std::to_string(kTypes[index]));
                return;
            }
        }
        say("overlay none");
    }
    void menu(const std::string& path, bool selected)
    {
        FileContextMenuExt* handler = m_Handlers[3];
        const bool ready = handler && (selected ? handler->initialize({path}) : handler->initializeBackground(path));
        if (!ready) {
            say("menu none");
            return;
        }
        for (const ShellExtMenuEntry& entry : handler->queryContextMenu())
            sayEntry(entry, "");
        say("end");
    }
    void sayEntry(const ShellExtMenuEntry& entry, const std::string& indent)
    {
        static const char* const kKinds[] = {"separator", "item", "submenu"};
        say(indent + kKinds[entry.kind] + " " + std::to_string(entry.offset)
            + (entry.title.empty() ? std::string() : " " + entry.title));
        for (const ShellExtMenuEntry& child : entry.children)
            sayEntry(child, indent + "  ");
    }

    std::mutex m_Output;
    ShellExtNoticeQueue m_Notices;
    std::array<FileContextMenuExt*, 4> m_Handlers {};
};

int main()
{
    CShellExtTestHost host;
    std::string line;
    while (std::getline(std::cin, line) && host.command(line)) {
    }
    return 0;
}
