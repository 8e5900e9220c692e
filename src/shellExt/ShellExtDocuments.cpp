/*
 * Turns JSON replies and event texts into plain structs, checking the types of the members it
 * takes. The small readers handle one member each, parse reads a whole text, and readArray walks a
 * list document with a lambda that fills one element. The readers of single objects fill local
 * values and hand them over only after the checks have passed, so a failure gives no half-read
 * result. Exceptions derived from std::exception are caught and come back as the error text, so an
 * empty return is the sign of success.
 */
#include "ShellExtDocuments.h"

#include <memory>

#include <json/json.h>

#include "CShellExtLog.h"

namespace {
const char kBadStructure[] = "Bad reply structure.";

// Member readers: a missing member gives the default, a member of another
// type fails the element.
bool readInt(const Json::Value& object, const char* key, int& value)
{
    // Reading a const value by a missing key yields null and adds nothing. An explicit null
    // therefore counts as missing too, and `value` keeps what the caller put there.
    const Json::Value& member = object[key];
    if (member.isNull())
        return true;
    // isInt looks at the value and its range: 5.0 passes, while 5.5 and 3000000000 fail.
    if (!member.isInt())
        return false;
    value = member.asInt();
    return true;
}

// The program also writes some flags as 0 and 1.
bool readBool(const Json::Value& object, const char* key, bool& value)
{
    const Json::Value& member = object[key];
    if (member.isNull())
        return true;
    if (member.isBool()) {
        value = member.asBool();
        return true;
    }
    // Only these two numbers stand for a flag; a 2 falls through and fails.
    if (member.isInt() && (member.asInt() == 0 || member.asInt() == 1)) {
        value = member.asInt() == 1;
        return true;
    }
    return false;
}

bool readString(const Json::Value& object, const char* key, std::string& value)
{
    const Json::Value& member = object[key];
    if (member.isNull())
        return true;
    // Strict on purpose of type: a number is not turned into text here, as readText would do.
    if (!member.isString())
        return false;
    value = member.asString();
    return true;
}

// Parses a whole body; the reader's messages on failure.
std::string parse(const std::string& body, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The fixed prefix keeps the result non-empty even if the reader gave no message, and callers
    // tell failure by just that.
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors))
        return "Bad JSON reply: " + errors;
    return std::string();
}

// Reads every element of an array body with `readElement`; wrong elements
// are skipped and counted into one log line. `scalarIsEmpty`: a document
// that is a single value (not an object) is an empty list.
template<typename T, typename Reader>
std::string readArray(const std::string& body, const char* what, std::vector<T>& out, Reader readElement,
                      bool scalarIsEmpty = false)
{
    // Cleared before anything can fail, so an error or an empty body never leaves elements of an
    // earlier call behind.
    out.clear();
    if (body.empty())
        return std::string();
    Json::Value root;
    if (std::string error = parse(body, root); !error.empty())
        return error;
    // With the flag set, a body of null or 0 succeeds with no elements; an object still fails the
    // array check below.
    if (scalarIsEmpty && !root.isArray() && !root.isObject())
        return std::string();
    if (!root.isArray())
        return kBadStructure;
    out.reserve(root.size());
    int skipped = 0;
    for (const Json::Value& element : root) {
        // A fresh item each time keeps members of a half-read, skipped element out of the next
        // one.
        T item;
        // Of three elements where the second is a number, two are kept, one is counted, and the
        // call still succeeds.
        if (element.isObject() && readElement(element, item))
            out.push_back(std::move(item));
        else
            ++skipped;
    }
    if (skipped > 0)
        CShellExtLog::message(CShellExtLog::eError, "Skipped %d malformed element(s) of a %s.", skipped, what);
    return std::string();
}

// A member as text: strings as they are, numbers and booleans written out,
// a missing member empty; false for arrays and objects.
bool readText(const Json::Value& object, const char* key, std::string& value)
{
    // Unlike readString, a missing member empties `value` instead of leaving it. A 42 becomes "42"
    // and a true becomes "true".
    const Json::Value& member = object[key];
    if (member.isNull())
        value.clear();
    else if (member.isString() || member.isNumeric() || member.isBool())
        value = member.asString();
    else
        return false;
    return true;
}
} // namespace

std::string ShellExtDocuments::readMenuItems(const std::string& body, std::vector<ShellExtMenuItem>& items)
{
    try {
        return readArray(
            body, "menu", items,
            [](const Json::Value& element, ShellExtMenuItem& item) {
                // Missing members are no error here, so an empty object gives an item with three
                // empty texts. The tag stays at -1.
                return readText(element, "id", item.id) && readText(element, "text", item.title)
                    && readText(element, "submenu", item.submenu);
            },
            true);
    } catch (const std::exception& error) {
        // An exception halfway could leave the elements read so far; clearing them keeps an error
        // from coming with part of a list.
        items.clear();
        return error.what();
    }
}

std::string ShellExtDocuments::readActionReply(const std::string& body, ShellExtActionReply& reply)
{
    reply = ShellExtActionReply();
    // An empty body is an error here, unlike in readServerInfo and the list readers.
    if (body.empty())
        return kBadStructure;
    try {
        Json::Value root;
        if (std::string error = parse(body, root); !error.empty())
            return error;
        ShellExtActionReply read;
        if (!root.isObject() || !readBool(root, "result", read.result) || !readString(root, "action", read.action)
            || !readString(root, "publicUrl", read.publicUrl) || !readString(root, "text", read.text))
            return kBadStructure;
        // readString lets a missing "publicUrl" pass, so a successful "copyUrl" needs this second
        // look. With a false result the address may be absent.
        if (read.result && read.action == "copyUrl" && !root["publicUrl"].isString())
            return kBadStructure;
        reply = std::move(read);
        return std::string();
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Rejects what would not name an entry directly inside its folder: "", ".", ".." and "a/b" fail,
// while "..a" passes. A null byte would end the name early in C calls.
bool ShellExtDocuments::isEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

std::string ShellExtDocuments::readServerInfo(const std::string& body, int& pid)
{
    if (body.empty())
        return std::string();
    try {
        Json::Value root;
        if (std::string error = parse(body, root); !error.empty())
            return error;
        // Read into a local, so `pid` stays unchanged on failure. An object without "pid" succeeds
        // and sets it to 0, whereas an empty body leaves it as it was.
        int value = 0;
        if (!root.isObject() || !readInt(root, "pid", value) || value < 0)
            return kBadStructure;
        pid = value;
        return std::string();
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string ShellExtDocuments::readSpaceList(const std::string& body, std::vector<SpaceEntry>& spaces)
{
    try {
        return readArray(body, "Space list", spaces, [](const Json::Value& element, SpaceEntry& space) {
            // A missing "spaceRoot" stays empty and fails the size check, and "/" alone fails it
            // too. A missing "id" is accepted as 0.
            return readInt(element, "id", space.id) && readString(element, "spaceRoot", space.root)
                && space.root.size() > 1 && space.root[0] == '/';
        });
    } catch (const std::exception& error) {
        spaces.clear();
        return error.what();
    }
}

std::string ShellExtDocuments::readFolderListing(const std::string& body, std::vector<FolderEntry>& entries)
{
    try {
        return readArray(body, "folder listing", entries, [](const Json::Value& element, FolderEntry& entry) {
            // A missing name stays empty and is turned down by isEntryName, so the entry is
            // skipped. Missing flags and ids keep their defaults.
            return readString(element, "name", entry.name) && isEntryName(entry.name)
                && readInt(element, "fileId", entry.fileId) && readBool(element, "isDir", entry.isDir)
                && readBool(element, "synced", entry.synced) && readBool(element, "hasConflict", entry.hasConflict);
        });
    } catch (const std::exception& error) {
        entries.clear();
        return error.what();
    }
}

std::string ShellExtDocuments::readEvent(const std::string& text, ServerEvent& event)
{
    event = ServerEvent();
    try {
        Json::Value root;
        if (std::string error = parse(text, root); !error.empty())
            return error;
        std::string name;
        if (!root.isObject() || !readString(root, "event", name))
            return kBadStructure;
        ServerEvent read;
        // The outcome is held back until the kind is known: an unknown event returns below before
        // `ok` counts, even with a wrongly typed "spaceId".
        bool ok = readInt(root, "spaceId", read.spaceId);
        if (name == "FileEntryChanged") {
            read.kind = ServerEvent::eFileEntryChanged;
            // The path must be absolute and longer than "/", the name a single component; a
            // missing one is empty and fails.
            ok = ok && readString(root, "path", read.path) && readString(root, "name", read.name)
                && isEntryName(read.name) && read.path.size() > 1 && read.path[0] == '/'
                && readBool(root, "synced", read.synced) && readBool(root, "hasConflict", read.hasConflict)
                && readBool(root, "isDir", read.isDir) && readBool(root, "isTrashed", read.isTrashed)
                && readInt(root, "fileId", read.fileId);
        } else if (name == "SpaceAdded") {
            read.kind = ServerEvent::eSpaceAdded;
            ok = ok && readString(root, "path", read.path) && read.path.size() > 1 && read.path[0] == '/';
        } else if (name == "SpaceDeleted") {
            read.kind = ServerEvent::eSpaceDeleted;
        } else if (name == "SpaceStateChanged") {
            // Stopped or going on: "synced" is whether the files may be in step.
            read.kind = ServerEvent::eSpaceStateChanged;
            bool stopped = false;
            ok = ok && readBool(root, "stopped", stopped);
            // Without a "stopped" member the space counts as going on, so this becomes true.
            read.synced = !stopped;
        } else {
            // `event` was reset at the top and stays eIgnored, so kinds not listed here, or a
            // missing "event", are no error.
            return std::string();
        }
        if (!ok)
            return kBadStructure;
        event = std::move(read);
        return std::string();
    } catch (const std::exception& error) {
        return error.what();
    }
}
