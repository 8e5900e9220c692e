#include "ShellExtCache.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include <dirent.h>
#include <sys/stat.h>

#include "CShellExtLog.h"

namespace {
// Deeper folders are not walked when the cache goes on- or offline.
constexpr size_t kWalkDepth = 256;

bool isRealFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

// A path without "." or ".." components: nothing cached or requested may
// stand for a folder outside its Space.
bool isPlainPath(const std::string& path)
{
    for (const char* dots : {"/./", "/../"})
        if (path.find(dots) != std::string::npos)
            return false;
    for (const char* end : {"/.", "/.."})
        if (path.size() >= std::strlen(end) && path.compare(path.size() - std::strlen(end), std::string::npos, end) == 0)
            return false;
    return true;
}

std::string withoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

// Holds the cache lock; the outermost holder tells the file manager about
// the collected paths once the lock is given up.
class ShellExtCache::CLocked
{
public:
    explicit CLocked(const ShellExtCache& cache)
        : m_Cache(const_cast<ShellExtCache&>(cache))
    {
        m_Cache.m_Lock.lock();
        ++m_Cache.m_LockDepth;
    }
    ~CLocked()
    {
        CNoticeList notices;
        if (--m_Cache.m_LockDepth == 0)
            notices.swap(m_Cache.m_Notices);
        m_Cache.m_Lock.unlock();
        if (m_Cache.m_Notifier)
            for (const std::string& path : notices)
                m_Cache.m_Notifier->pathChanged(path);
    }
    CLocked(const CLocked&) = delete;
    CLocked& operator=(const CLocked&) = delete;

private:
    ShellExtCache& m_Cache;
};

ShellExtCache::ShellExtCache(IShellExtNotifier* notifier, IShellExtRequests* requests)
    : m_Notifier(notifier), m_Requests(requests)
{
}

ShellExtCache::~ShellExtCache() = default;

int64_t ShellExtCache::now() const
{
    const auto clock = m_Clock.load();
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

void ShellExtCache::notify(const std::string& path)
{
    m_Notices.push_back(withoutSlash(path));
}

SpaceObject* ShellExtCache::findSpace(const std::string& path)
{
    if (m_LastSpace && m_LastSpace->containsPath(path))
        return m_LastSpace;
    m_LastSpace = nullptr;
    for (const auto& space : m_Spaces)
        if (space->containsPath(path))
            return m_LastSpace = space.get();
    return nullptr;
}

SpaceObject* ShellExtCache::findSpace(int id)
{
    for (const auto& space : m_Spaces)
        if (space->id() == id)
            return space.get();
    return nullptr;
}

void ShellExtCache::addSpace(const std::string& root, int id)
{
    if (SpaceObject* space = findSpace(id)) {
        space->setRoot(withoutSlash(root));
        return;
    }
    m_Spaces.push_back(std::make_unique<SpaceObject>(id, withoutSlash(root)));
}

// Every file of the Space changed its state at once (the Space stopped or
// goes on): each folder the file manager has seen is asked for again, and
// its listing tells the file manager what changed.
void ShellExtCache::refreshSpace(SpaceObject& space)
{
    if (!space.rootFolder() || !m_Requests)
        return;
    std::vector<std::string> folders;
    space.rootFolder()->collectFolders(space.root(), folders);
    for (const std::string& path : folders) {
        const std::string folder = withSlash(path);
        if (FolderObject* node = space.findFolder(folder); node && node->m_Loaded)
            m_Requests->requestFolder(folder);
    }
}

void ShellExtCache::leaveSpace(SpaceObject* space)
{
    space->clearOverlays(m_Notices);
    if (m_LastSpace == space)
        m_LastSpace = nullptr;
    m_Spaces.erase(std::remove_if(m_Spaces.begin(), m_Spaces.end(),
                                  [space](const std::unique_ptr<SpaceObject>& held) { return held.get() == space; }),
                   m_Spaces.end());
}

int ShellExtCache::getFileOverlay(const std::string& askedPath, bool isDir)
{
    CLocked locked(*this);
    if (!m_SpacesLoaded)
        return eOverlayNone;
    const std::string path = withoutSlash(askedPath);
    if (!isPlainPath(path))
        return eOverlayPending;
    SpaceObject* space = findSpace(path);
    if (!space)
        return eOverlayPending;
    // The Space root itself, asked as a folder or not.
    if (path.size() == space->root().size())
        return space->rootFolder() ? space->rootFolder()->overlay() : int(eOverlaySynced);
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    const std::string parent = path.substr(0, slash + 1);
    FolderObject* node = space->findFolder(path);
    if (!node)
        node = space->addFolderPath(parent);
    return answerFromNode(*space, *node, name, parent, isDir);
}

int ShellExtCache::answerFromNode(SpaceObject& space, FolderObject& node, const std::string& name,
                                  const std::string& parent, bool isDir)
{
    int code = eOverlayPending;
    FileObject* entry = node.findFile(name, 0);
    if (entry) {
        code = entry->overlay();
        if (entry->m_FileId != 0 && !entry->m_Asked)
            space.m_AskedIds.insert(entry->m_FileId);
    } else {
        entry = node.addEntry(name, isDir, eOverlayPending, 0);
    }
    entry->m_Asked = true;
    if ((!node.m_Loaded || now() > node.m_Expiry) && m_Requests)
        m_Requests->requestFolder(parent);
    return code;
}

std::vector<std::string> ShellExtCache::applySpaceList(const std::vector<SpaceEntry>& spaces)
{
    std::vector<std::string> added;
    CLocked locked(*this);
    for (const auto& space : m_Spaces)
        space->m_Stale = true;
    for (const SpaceEntry& entry : spaces) {
        if (SpaceObject* space = findSpace(entry.id)) {
            space->m_Stale = false;
            if (space->root() != withoutSlash(entry.root))
                space->setRoot(withoutSlash(entry.root));
        } else {
            addSpace(entry.root, entry.id);
            added.push_back(withoutSlash(entry.root));
        }
    }
    for (size_t index = 0; index < m_Spaces.size();) {
        if (m_Spaces[index]->m_Stale)
            leaveSpace(m_Spaces[index].get());
        else
            ++index;
    }
    m_SpacesLoaded = true;
    return added;
}

void ShellExtCache::applyFolderListing(const std::string& listedPath, const std::vector<FolderEntry>& entries)
{
    CLocked locked(*this);
    const std::string folderPath = withSlash(listedPath);
    SpaceObject* space = isPlainPath(folderPath) ? findSpace(withoutSlash(folderPath)) : nullptr;
    if (!space)
        return;
    FolderObject* node = space->findFolder(folderPath);
    if (!node)
        node = space->addFolderPath(folderPath);
    const bool wasLoaded = node->m_Loaded;
    if (wasLoaded)
        node->prepRefresh();
    bool changed = false;
    for (const FolderEntry& entry : entries)
        applyListingEntry(*space, *node, folderPath, wasLoaded, entry, changed);
    if (wasLoaded) {
        const int notSyncedLost = node->completeRefresh(space->m_AskedIds, folderPath);
        for (int lost = 0; lost < notSyncedLost; ++lost)
            space->setSyncingForPath(folderPath, false, m_Notices);
        if (notSyncedLost >= 0 || changed) {
            CShellExtLog::message(CShellExtLog::eInfo, "Refresh of %s found out of sync cache", folderPath.c_str());
            // Removed folders took their counts with them.
            space->checkOverlays([](const std::string&) { return true; }, m_Notices);
        }
    }
    // The parent's listing said something below this folder was not synced;
    // its own listing now shows each such file or folder, or none is left.
    if (node->m_Overlay == eOverlayNotSynced && node->m_NotSynced == 0 && !node->holdsNotSyncedFolder())
        node->m_Overlay = eOverlaySynced;
    notify(folderPath);
    node->m_Loaded = true;
    node->m_Expiry = now() + kListingSeconds;
}

void ShellExtCache::applyListingEntry(SpaceObject& space, FolderObject& node, const std::string& folderPath,
                                      bool wasLoaded, const FolderEntry& item, bool& changed)
{
    const int code = overlayFromState(item.synced, item.hasConflict);
    int before = eOverlayNone;
    FileObject* entry = node.findFile(item.name, 0);
    if (entry) {
        entry->m_Seen = true;
        before = entry->m_Overlay;
        if (entry->m_Overlay != code || entry->m_FileId != item.fileId) {
            if (wasLoaded) {
                CShellExtLog::message(CShellExtLog::eInfo,
                                      "Refresh of %s found an out of date file: %s , Overlay(%d, %d) FileID(%d, %d)",
                                      folderPath.c_str(), item.name.c_str(), entry->m_Overlay, code, entry->m_FileId,
                                      item.fileId);
                changed = true;
            }
            entry->m_Overlay = code;
            entry->m_FileId = item.fileId;
        }
        if (entry->m_Asked) {
            notify(folderPath + item.name);
            if (item.fileId != 0)
                space.m_AskedIds.insert(item.fileId);
        }
    } else {
        if (wasLoaded) {
            CShellExtLog::message(CShellExtLog::eInfo, "Refresh of %s found a new file: %s ", folderPath.c_str(),
                                  item.name.c_str());
            changed = true;
        }
        entry = node.addEntry(item.name, item.isDir, code, item.fileId);
    }
    // A folder whose contents are not all synced is listed too, before the
    // file manager opens it: the counters then follow its files, and the
    // folder turns synced with the last of them.
    if (item.isDir && code == eOverlayNotSynced && m_Requests)
        m_Requests->requestFolder(folderPath + item.name + '/');
    // The counters follow files entering and leaving the not-synced state,
    // so a listing applied again counts nothing twice.
    if (entry->isFile() && (before == eOverlayNotSynced) != (code == eOverlayNotSynced))
        space.setSyncingForPath(folderPath, code == eOverlayNotSynced, m_Notices);
}

void ShellExtCache::applyEvent(const ServerEvent& event)
{
    CLocked locked(*this);
    switch (event.kind) {
    case ServerEvent::eFileEntryChanged:
        applyFileEvent(event);
        break;
    case ServerEvent::eSpaceAdded:
        addSpace(event.path, event.spaceId);
        break;
    case ServerEvent::eSpaceDeleted:
        if (SpaceObject* space = findSpace(event.spaceId))
            leaveSpace(space);
        break;
    case ServerEvent::eSpaceStateChanged:
        if (SpaceObject* space = findSpace(event.spaceId))
            refreshSpace(*space);
        break;
    case ServerEvent::eIgnored:
        break;
    }
}

void ShellExtCache::applyFileEvent(const ServerEvent& event)
{
    SpaceObject* space = findSpace(event.spaceId);
    const std::string folderPath = withSlash(event.path);
    if (!space || !space->containsPath(withoutSlash(folderPath)) || !isPlainPath(folderPath))
        return;
    const int code = overlayFromState(event.synced, event.hasConflict);
    int before = eOverlayNone;
    int after = code;
    bool counted = true; // a file entry, or none: the counters follow it
    bool tell = false;
    if (FolderObject* node = space->findFolder(folderPath)) {
        after = event.isTrashed ? int(eOverlayNone) : code;
        FileObject* entry = node->findFile(event.name, event.fileId);
        if (entry) {
            counted = entry->isFile();
            before = entry->overlay();
            if (after != before) {
                entry->m_Overlay = after;
                tell = entry->m_Asked;
            }
            if (event.fileId != entry->m_FileId) {
                entry->m_FileId = event.fileId;
                if (entry->m_Asked) {
                    tell = true;
                    space->m_AskedIds.insert(event.fileId);
                }
            }
            // Names are exact: a case-only difference is a rename.
            if (entry->name() != event.name) {
                if (entry->m_Asked) {
                    tell = true;
                    notify(folderPath + entry->name());
                }
                entry = node->renameFile(entry, event.name);
            }
        }
        if (event.isTrashed) {
            node->removeFile(event.name);
            space->m_AskedIds.erase(event.fileId);
        } else if (!entry) {
            entry = node->addEntry(event.name, event.isDir, after, event.fileId);
            entry->m_Asked = true;
            counted = entry->isFile();
            tell = true;
        }
    } else if (!event.isTrashed) {
        if (code == eOverlayNotSynced)
            space->addFolderPath(folderPath)->addFile(event.name, code, event.fileId);
        tell = space->m_AskedIds.count(event.fileId) > 0;
    }
    if (counted && after != before && (after == eOverlayNotSynced || before == eOverlayNotSynced))
        space->setSyncingForPath(folderPath, after == eOverlayNotSynced, m_Notices);
    if (tell)
        notify(folderPath + event.name);
}

bool ShellExtCache::setOnline()
{
    std::vector<std::string> roots;
    {
        CLocked locked(*this);
        if (m_Online)
            return false;
        m_Online = true;
        for (const auto& space : m_Spaces)
            roots.push_back(space->root());
    }
    showAllFolders(roots);
    return true;
}

void ShellExtCache::setOffline()
{
    std::vector<std::string> roots;
    {
        CLocked locked(*this);
        // Even before setOnline ran, a loaded list must not outlive the
        // program that sent it.
        for (const auto& space : m_Spaces)
            space->m_Stale = true;
        m_SpacesLoaded = false;
        if (m_Requests)
            m_Requests->dropConnections();
        if (!m_Online)
            return;
        m_Online = false;
        for (const auto& space : m_Spaces)
            roots.push_back(space->root());
    }
    showAllFolders(roots);
}

void ShellExtCache::showAllFolders(const std::vector<std::string>& roots)
{
    struct CPending
    {
        std::string path;
        size_t depth;
    };
    for (const std::string& root : roots) {
        if (!isRealFolder(root)) {
            CShellExtLog::message(CShellExtLog::eError, "Space root \"%s\" is missing; not shown again.", root.c_str());
            continue;
        }
        std::vector<CPending> pending {{root, 0}};
        while (!pending.empty()) {
            const CPending folder = std::move(pending.back());
            pending.pop_back();
            if (m_Notifier)
                m_Notifier->pathChanged(folder.path);
            if (folder.depth >= kWalkDepth)
                continue;
            DIR* dir = ::opendir(folder.path.c_str());
            if (!dir)
                continue;
            while (const dirent* item = ::readdir(dir)) {
                const std::string name = item->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder.path + '/' + name;
                // Links are never followed: a link to a folder is not walked.
                const bool isDir = item->d_type == DT_DIR || (item->d_type == DT_UNKNOWN && isRealFolder(path));
                if (isDir)
                    pending.push_back({path, folder.depth + 1});
            }
            ::closedir(dir);
        }
    }
}

void ShellExtCache::recount(const CFolderExists& exists)
{
    CLocked locked(*this);
    for (const auto& space : m_Spaces)
        space->checkOverlays(exists, m_Notices);
}

void ShellExtCache::checkOverlays()
{
    std::vector<std::string> folders;
    {
        CLocked locked(*this);
        for (const auto& space : m_Spaces)
            if (space->rootFolder())
                space->rootFolder()->collectFolders(space->root(), folders);
    }
    // The disk is looked at without the lock; folders cached meanwhile count
    // as present.
    std::unordered_set<std::string> missing;
    for (const std::string& folder : folders)
        if (!isRealFolder(folder))
            missing.insert(folder);
    recount([&missing](const std::string& path) { return missing.count(path) == 0; });
}

void ShellExtCache::purgeStaleData()
{
    CLocked locked(*this);
    const int64_t time = now();
    for (const auto& space : m_Spaces)
        if (space->rootFolder())
            space->rootFolder()->canPurgeStaleData(time);
}

bool ShellExtCache::locateFolder(const std::string& folderPath, int& spaceId, std::string& relativePath)
{
    CLocked locked(*this);
    const std::string path = withoutSlash(folderPath);
    SpaceObject* space = isPlainPath(path) ? findSpace(path) : nullptr;
    if (!space)
        return false;
    spaceId = space->id();
    relativePath = withSlash(path.substr(space->root().size()));
    if (relativePath[0] != '/')
        relativePath.insert(relativePath.begin(), '/');
    return true;
}

bool ShellExtCache::spacesLoaded() const
{
    CLocked locked(*this);
    return m_SpacesLoaded;
}

bool ShellExtCache::online() const
{
    CLocked locked(*this);
    return m_Online;
}

size_t ShellExtCache::spaceCount() const
{
    CLocked locked(*this);
    return m_Spaces.size();
}

bool ShellExtCache::asked(int spaceId, int fileId) const
{
    CLocked locked(*this);
    for (const auto& space : m_Spaces)
        if (space->id() == spaceId)
            return space->m_AskedIds.count(fileId) > 0;
    return false;
}

int ShellExtCache::notSyncedOf(const std::string& folderPath) const
{
    CLocked locked(*this);
    auto* self = const_cast<ShellExtCache*>(this);
    SpaceObject* space = self->findSpace(withoutSlash(folderPath));
    FolderObject* node = space ? space->findFolder(withSlash(folderPath)) : nullptr;
    return node ? node->m_NotSynced : -1;
}
