#pragma once

#include <string>
#include <vector>

// The program's documents as the cache applies them, read from JSON with
// every member's type checked first: a wrongly typed element is skipped
// (logged once per document), a wrongly shaped document is refused whole.
struct SpaceEntry
{
    int id = 0;
    std::string root;
};

struct FolderEntry
{
    std::string name;
    int fileId = 0;
    bool isDir = false;
    bool synced = false;
    bool hasConflict = false;
};

struct ServerEvent
{
    enum Kind { eIgnored, eFileEntryChanged, eSpaceAdded, eSpaceDeleted, eSpaceStateChanged };
    Kind kind = eIgnored;
    int spaceId = 0;
    std::string path;
    std::string name;
    bool synced = false;
    bool hasConflict = false;
    bool isDir = false;
    bool isTrashed = false;
    int fileId = 0;
};

// One context-menu entry as the program sent it; the tag is the entry's
// offset among the command ids of a built menu.
struct ShellExtMenuItem
{
    std::string submenu;
    std::string title;
    std::string id;
    int tag = -1;
};

// The program's answer to a menu action.
struct ShellExtActionReply
{
    bool result = false;
    std::string action;
    std::string publicUrl;
    std::string text;
};

class ShellExtDocuments
{
public:
    // Each returns an empty text on success, else the phrase for the log.
    // An empty body is a success that yields nothing.
    static std::string readServerInfo(const std::string& body, int& pid);
    static std::string readSpaceList(const std::string& body, std::vector<SpaceEntry>& spaces);
    static std::string readFolderListing(const std::string& body, std::vector<FolderEntry>& entries);
    static std::string readEvent(const std::string& text, ServerEvent& event);

    // Menu items: "id", "text" and "submenu" read as text (numbers and
    // booleans as their text, a missing member empty); a document that is
    // no array gives no items.
    static std::string readMenuItems(const std::string& body, std::vector<ShellExtMenuItem>& items);
    // An action reply: "result" (a boolean, or 0/1), "action", "publicUrl"
    // and "text" when they are strings; "copyUrl" needs a "publicUrl".
    static std::string readActionReply(const std::string& body, ShellExtActionReply& reply);

    // A name the program may give an entry: one path component.
    static bool isEntryName(const std::string& name);
};
