#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Overlay codes shared by the cache, the handlers and the program's replies.
enum EOverlay { eOverlayPending = 0, eOverlayNotSynced = 1, eOverlaySynced = 2, eOverlayConflict = 3, eOverlayNone = 4 };

// The code of an entry as the program reports it.
int overlayFromState(bool synced, bool hasConflict);

// A cached entry of a folder, keyed by its exact name.
class FileObject
{
public:
    FileObject(std::string name, int overlay, int fileId);
    virtual ~FileObject() = default;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    const std::string& name() const { return m_Name; }
    virtual int overlay() const { return m_Overlay; }
    virtual bool isFile() const { return true; }

    int m_Overlay;
    bool m_Asked = false;
    int m_FileId;
    bool m_Seen = true;

private:
    std::string m_Name;
};

// Paths the cache asks the file manager to look at again.
using CNoticeList = std::vector<std::string>;
// Whether a folder still exists (the recount's only view of the disk).
using CFolderExists = std::function<bool(const std::string&)>;

// A cached folder: its file entries and subfolder nodes, the number of
// not-synced files below it and when its listing expires.
class FolderObject : public FileObject
{
public:
    FolderObject(std::string name, int overlay, int fileId);

    int overlay() const override { return m_NotSynced > 0 ? int(eOverlayNotSynced) : m_Overlay; }
    bool isFile() const override { return false; }

    // By name among the files, then the folders; else by a file id not 0.
    FileObject* findFile(const std::string& name, int fileId);
    FileObject* addFile(const std::string& name, int overlay, int fileId);
    FolderObject* addFolder(const std::string& name, int overlay, int fileId);
    FileObject* addEntry(const std::string& name, bool isDir, int overlay, int fileId);
    // Removes a file entry of that name; true when there was one.
    bool removeFile(const std::string& name);
    void removeFolder(const std::string& name);
    // The entry takes the new name with its state (and, for a folder, its
    // children); returns the renamed entry.
    FileObject* renameFile(FileObject* entry, const std::string& newName);

    // Relative folder paths: names each followed by '/', possibly empty.
    FolderObject* findFolder(const std::string& relative);
    FolderObject* addFolderPath(const std::string& relative);

    void prepRefresh();
    // Removes the entries not seen since prepRefresh; their file ids leave
    // `askedIds`. Returns the number of removed not-synced files, or -1
    // when nothing was removed.
    int completeRefresh(std::set<int>& askedIds, const std::string& folderPath);

    // One not-synced file more or less in `relative` below this node (at
    // `path`): every node on the way is adjusted.
    void setSyncingForPath(const std::string& path, const std::string& relative, bool add, CNoticeList& notices);
    // Recounts the entries of `code` below this node (at `path`).
    int checkOverlayCount(const std::string& path, int code, const CFolderExists& exists, CNoticeList& notices);
    // Empties expired, synced listings bottom up; true when this node may go.
    bool canPurgeStaleData(int64_t now);
    // Every cached entry below, depth first.
    void clearOverlays(const std::string& path, CNoticeList& notices) const;
    // The paths of this node and every cached folder below it.
    void collectFolders(const std::string& path, std::vector<std::string>& folders) const;
    size_t fileCount() const { return m_Files.size(); }
    // Whether a subfolder shows as not synced.
    bool holdsNotSyncedFolder() const;

    int m_NotSynced = 0;
    int64_t m_Expiry = 0;
    bool m_Loaded = false;

private:
    void adjustNotSynced(bool add, const std::string& path, CNoticeList& notices);

    std::unordered_map<std::string, std::unique_ptr<FileObject>> m_Files;
    std::unordered_map<std::string, std::unique_ptr<FolderObject>> m_Folders;
};
