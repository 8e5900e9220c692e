/*
 * Keeps a tree of folders and files with the overlay each one shows. A folder owns its children
 * through two maps by name, and counts the unsynced files below it in m_NotSynced, so its own look
 * can be told without a walk. Changes to the counters append paths to a notice list for the caller
 * to pass on, and only when a folder's look flips. Pointers handed out stay good only until the
 * entry is replaced, renamed, removed or purged.
 */
#include "FolderObject.h"

#include "CShellExtLog.h"

namespace {
std::string joined(const std::string& path, const std::string& name)
{
    return path + '/' + name;
}
} // namespace

int overlayFromState(bool synced, bool hasConflict)
{
    // Not being synced wins over a conflict: an unsynced file with a conflict still gets the
    // unsynced overlay.
    if (!synced)
        return eOverlayNotSynced;
    return hasConflict ? eOverlayConflict : eOverlaySynced;
}

FileObject::FileObject(std::string name, int overlay, int fileId)
    : m_Overlay(overlay), m_FileId(fileId), m_Name(std::move(name))
{
}

FolderObject::FolderObject(std::string name, int overlay, int fileId)
    : FileObject(std::move(name), overlay, fileId)
{
}

FileObject* FolderObject::findFile(const std::string& name, int fileId)
{
    if (const auto file = m_Files.find(name); file != m_Files.end())
        return file->second.get();
    if (const auto folder = m_Folders.find(name); folder != m_Folders.end())
        return folder->second.get();
    // An id of 0 stands for no id, as in the folders addFolderPath makes; searching for it would
    // return an unrelated entry. The search by id is linear and runs only when the name is
    // unknown, for instance after a rename.
    if (fileId == 0)
        return nullptr;
    for (const auto& file : m_Files)
        if (file.second->m_FileId == fileId)
            return file.second.get();
    for (const auto& folder : m_Folders)
        if (folder.second->m_FileId == fileId)
            return folder.second.get();
    return nullptr;
}

FileObject* FolderObject::addFile(const std::string& name, int overlay, int fileId)
{
    auto& slot = m_Files[name];
    // An existing file of this name is replaced by a new object, so older pointers to it dangle
    // and its other marks are lost.
    slot = std::make_unique<FileObject>(name, overlay, fileId);
    return slot.get();
}

FolderObject* FolderObject::addFolder(const std::string& name, int overlay, int fileId)
{
    auto& slot = m_Folders[name];
    // Unlike a file, an existing folder is kept, since a new object would drop its children,
    // counter and listing state. Only its overlay and id are brought up to date.
    if (!slot)
        slot = std::make_unique<FolderObject>(name, overlay, fileId);
    slot->m_Overlay = overlay;
    slot->m_FileId = fileId;
    return slot.get();
}

FileObject* FolderObject::addEntry(const std::string& name, bool isDir, int overlay, int fileId)
{
    if (isDir)
        return addFolder(name, overlay, fileId);
    return addFile(name, overlay, fileId);
}

bool FolderObject::removeFile(const std::string& name)
{
    return m_Files.erase(name) > 0;
}

void FolderObject::removeFolder(const std::string& name)
{
    m_Folders.erase(name);
}

// The entry must be a direct child of this folder. Unless the name stays the same, the object
// behind the pointer is destroyed, so callers go on with the returned one.
FileObject* FolderObject::renameFile(FileObject* entry, const std::string& newName)
{
    // The name is copied because the entry that holds it is gone before the last use.
    const std::string oldName = entry->name();
    if (oldName == newName)
        return entry;
    if (entry->isFile()) {
        FileObject* renamed = addFile(newName, entry->m_Overlay, entry->m_FileId);
        renamed->m_Asked = entry->m_Asked;
        // Erased only after the copy, as entry still points into the map until then.
        m_Files.erase(oldName);
        return renamed;
    }
    // The folder is taken out of its slot first, so that it outlives the erase and its contents
    // can be moved over.
    auto old = std::move(m_Folders[oldName]);
    m_Folders.erase(oldName);
    FolderObject* renamed = addFolder(newName, old->m_Overlay, old->m_FileId);
    renamed->m_Asked = old->m_Asked;
    renamed->m_Files = std::move(old->m_Files);
    renamed->m_Folders = std::move(old->m_Folders);
    // The counters and listing state belong to the children that moved.
    renamed->m_NotSynced = old->m_NotSynced;
    renamed->m_Loaded = old->m_Loaded;
    renamed->m_Expiry = old->m_Expiry;
    return renamed;
}

namespace {
// Walks a relative folder path ending in '/', one name at a time: step turns
// a folder and a name into the next folder, or null, which ends the walk. A
// path without its closing '/' is logged and ends at the folder reached.
template <typename Step>
FolderObject* walkFolderPath(FolderObject* node, const std::string& relative, const char* caller, Step step)
{
    size_t start = 0;
    // For "a/b/" the steps get "a" and then "b", and start reaches 4, the length, which ends the
    // walk. An empty path gives the starting folder itself. For "a/b" the walk stops at "a", as
    // the last name has no slash.
    while (node && start < relative.size()) {
        const size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            CShellExtLog::message(CShellExtLog::eError, "Bad path name in FolderObject::%s(\"%s\") missing dir char.",
                                  caller, relative.c_str());
            return node;
        }
        node = step(node, relative.substr(start, end - start));
        start = end + 1;
    }
    return node;
}
} // namespace

FolderObject* FolderObject::findFolder(const std::string& relative)
{
    return walkFolderPath(this, relative, "findFolder", [](FolderObject* node, const std::string& name) {
        const auto next = node->m_Folders.find(name);
        return next == node->m_Folders.end() ? nullptr : next->second.get();
    });
}

FolderObject* FolderObject::addFolderPath(const std::string& relative)
{
    return walkFolderPath(this, relative, "addPath", [](FolderObject* node, const std::string& name) {
        // "a//b/" names the same folder as "a/b/".
        if (name.empty())
            return node;
        auto& slot = node->m_Folders[name];
        // Folders made on the way start as synced with id 0; a later addFolder fills in the real
        // values without losing what hangs below.
        if (!slot)
            slot = std::make_unique<FolderObject>(name, eOverlaySynced, 0);
        return slot.get();
    });
}

// First half of a refresh: all direct children are marked unseen. The caller then marks those it
// meets in the new listing, and completeRefresh removes the rest, so leaving out the marking would
// empty the folder.
void FolderObject::prepRefresh()
{
    for (auto& file : m_Files)
        file.second->m_Seen = false;
    for (auto& folder : m_Folders)
        folder.second->m_Seen = false;
}

// Returns -1 when nothing was removed, else the number of unsynced files among the removed. Losing
// one synced file gives 0, so callers can tell that from an unchanged folder. The ids of lost
// entries also leave askedIds.
int FolderObject::completeRefresh(std::set<int>& askedIds, const std::string& folderPath)
{
    bool removed = false;
    int notSyncedRemoved = 0;
    auto lost = [&](const FileObject& entry) {
        CShellExtLog::message(CShellExtLog::eInfo, "Refresh of %s found a lost file: %s ", folderPath.c_str(),
                              entry.name().c_str());
        askedIds.erase(entry.m_FileId);
        removed = true;
    };
    for (auto file = m_Files.begin(); file != m_Files.end();) {
        if (file->second->m_Seen) {
            ++file;
            continue;
        }
        // Called before the erase, since it reads the name and id of the entry.
        lost(*file->second);
        if (file->second->m_Overlay == eOverlayNotSynced)
            ++notSyncedRemoved;
        file = m_Files.erase(file);
    }
    for (auto folder = m_Folders.begin(); folder != m_Folders.end();) {
        if (folder->second->m_Seen) {
            ++folder;
            continue;
        }
        lost(*folder->second);
        folder = m_Folders.erase(folder);
    }
    return removed ? notSyncedRemoved : -1;
}

void FolderObject::adjustNotSynced(bool add, const std::string& path, CNoticeList& notices)
{
    if (add) {
        // Only the step from 0 to 1 changes how the folder looks; going from 1 to 2 adds no
        // notice.
        if (m_NotSynced == 0)
            notices.push_back(path);
        ++m_NotSynced;
    } else if (m_NotSynced > 0 && --m_NotSynced == 0) {
        // The folder's own state said its contents were not synced when its
        // parent was listed; its counter has spoken for them since.
        if (m_Overlay == eOverlayNotSynced)
            m_Overlay = eOverlaySynced;
        notices.push_back(path);
    }
}

bool FolderObject::holdsNotSyncedFolder() const
{
    // Looks at the direct subfolders only, not further down.
    for (const auto& folder : m_Folders)
        if (folder.second->overlay() == eOverlayNotSynced)
            return true;
    return false;
}

void FolderObject::setSyncingForPath(const std::string& path, const std::string& relative, bool add,
                                     CNoticeList& notices)
{
    FolderObject* node = this;
    std::string nodePath = path;
    size_t start = 0;
    while (node) {
        // The starting folder is adjusted as well. With path "/s" and relative "a/b/" the counters
        // of "/s", "/s/a" and "/s/a/b" change in this order. When a folder on the way is unknown
        // the walk ends, and those above it keep their change.
        node->adjustNotSynced(add, nodePath, notices);
        if (start >= relative.size())
            return;
        const size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            CShellExtLog::message(CShellExtLog::eError,
                                  "Bad path name in FolderObject::setSnyingForPath(\"%s\") missing dir char.",
                                  relative.c_str());
            return;
        }
        const std::string name = relative.substr(start, end - start);
        const auto next = node->m_Folders.find(name);
        node = next == node->m_Folders.end() ? nullptr : next->second.get();
        nodePath = joined(nodePath, name);
        start = end + 1;
    }
}

// Counts the files with the given code in the whole subtree. For the unsynced code it also sets
// the counters right, where adjustNotSynced only moves them by one; for other codes the counters
// of existing folders stay as they are.
int FolderObject::checkOverlayCount(const std::string& path, int code, const CFolderExists& exists,
                                    CNoticeList& notices)
{
    if (!exists(path)) {
        // Nothing below a vanished folder can be shown any more, and its
        // own counter must not keep it looking unsynced.
        m_Files.clear();
        m_Folders.clear();
        m_Loaded = false;
        if (code == eOverlayNotSynced && m_NotSynced > 0) {
            m_NotSynced = 0;
            notices.push_back(path);
        }
        return 0;
    }
    int count = 0;
    for (const auto& file : m_Files)
        if (file.second->overlay() == code)
            ++count;
    // Children come first, so their counters are right, and their notices in the list, before this
    // folder's own.
    for (auto& folder : m_Folders)
        count += folder.second->checkOverlayCount(joined(path, folder.first), code, exists, notices);
    if (code == eOverlayNotSynced) {
        // A notice is due only when the counter crosses zero: 3 to 0 or 0 to 2 gives one, 3 to 1
        // does not.
        if (count != m_NotSynced && (count == 0 || m_NotSynced == 0))
            notices.push_back(path);
        m_NotSynced = count;
    }
    return count;
}

// True tells the parent to erase this folder. That takes a loaded listing past its expiry, no
// unsynced files and no subfolder left. All subfolders are visited even after one has refused, so
// stale branches go wherever they are.
bool FolderObject::canPurgeStaleData(int64_t now)
{
    bool answer = true;
    for (auto folder = m_Folders.begin(); folder != m_Folders.end();) {
        if (folder->second->canPurgeStaleData(now)) {
            folder = m_Folders.erase(folder);
            // The listing is no longer complete without the purged child, so this folder fails the
            // test below and stays for this pass.
            m_Loaded = false;
        } else {
            answer = false;
            ++folder;
        }
    }
    if (m_Loaded && now > m_Expiry && m_NotSynced == 0) {
        m_Files.clear();
        m_Loaded = false;
        // With subfolders left, the files are dropped but the answer is false, as erasing this
        // folder would take those subfolders along.
        return answer;
    }
    return false;
}

// Changes nothing in the tree: it lists the path of everything below, so that each can be drawn
// anew. The starting path itself is not in the list.
void FolderObject::clearOverlays(const std::string& path, CNoticeList& notices) const
{
    for (const auto& file : m_Files)
        notices.push_back(joined(path, file.first));
    for (const auto& folder : m_Folders) {
        const std::string folderPath = joined(path, folder.first);
        notices.push_back(folderPath);
        folder.second->clearOverlays(folderPath, notices);
    }
}

void FolderObject::collectFolders(const std::string& path, std::vector<std::string>& folders) const
{
    // Here the starting path is included, and each folder comes before its subfolders.
    folders.push_back(path);
    for (const auto& folder : m_Folders)
        folder.second->collectFolders(joined(path, folder.first), folders);
}
