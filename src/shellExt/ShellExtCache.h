#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FolderObject.h"
#include "IShellExtHooks.h"
#include "ShellExtDocuments.h"
#include "SpaceObject.h"

// The overlay state of the Spaces as far as the file manager has looked:
// answers every overlay question from memory and queues a folder request
// when an answer is missing or older than two minutes. Listings and events
// from the program update it and tell the file manager to ask again.
//
// Every public call takes the cache lock for its own length; the file
// manager is told about changed paths after the lock is given up, and no
// disk walk or socket I/O happens under it.
class ShellExtCache
{
public:
    // A listing is asked for again this long after it was applied.
    static constexpr int64_t kListingSeconds = 120;

    ShellExtCache(IShellExtNotifier* notifier, IShellExtRequests* requests);
    ~ShellExtCache();
    ShellExtCache(const ShellExtCache&) = delete;
    ShellExtCache& operator=(const ShellExtCache&) = delete;

    // The code for a path: 4 until a Space list is loaded, 0 outside every
    // Space and for entries not known yet.
    int getFileOverlay(const std::string& path, bool isDir);

    void applyServerInfo(int pid) { m_MainPid.store(pid); }
    int mainPid() const { return m_MainPid.load(); }
    // Applies a Space list, the whole truth: known Spaces are kept (their
    // roots updated), new ones added, those it lacks removed. The roots of
    // the Spaces added.
    std::vector<std::string> applySpaceList(const std::vector<SpaceEntry>& spaces);
    // Applies the listing of a folder path (ending with '/').
    void applyFolderListing(const std::string& folderPath, const std::vector<FolderEntry>& entries);
    void applyEvent(const ServerEvent& event);

    // The program answers: every folder of every Space is shown again;
    // false when it was online already.
    bool setOnline();
    // Tells the file manager every folder below the roots (no lock held).
    void showAllFolders(const std::vector<std::string>& roots);
    // The program is gone: everything answers 4 until the next Space list.
    void setOffline();
    // Recounts the not-synced files; cached folders gone from disk lose
    // their entries.
    void checkOverlays();
    // Drops the listings that are expired and synced.
    void purgeStaleData();

    // The Space of a folder path (ending with '/') and the path below its
    // root as the program names it ("/" for the root, else "/a/b/").
    bool locateFolder(const std::string& folderPath, int& spaceId, std::string& relativePath);

    bool spacesLoaded() const;
    bool online() const;
    size_t spaceCount() const;
    // Tests and diagnostics: the Space's asked ids and a node's counter.
    bool asked(int spaceId, int fileId) const;
    int notSyncedOf(const std::string& folderPath) const;

    // Seconds since 1970 (the test clock when one is set).
    int64_t now() const;
    // Tests only: the clock (seconds since 1970).
    void setClockForTests(int64_t (*clock)()) { m_Clock.store(clock); }

private:
    class CLocked;

    void notify(const std::string& path);
    void refreshSpace(SpaceObject& space);
    SpaceObject* findSpace(const std::string& path);
    SpaceObject* findSpace(int id);
    void addSpace(const std::string& root, int id);
    void leaveSpace(SpaceObject* space);
    // Answers for a path whose folder node is `node`.
    int answerFromNode(SpaceObject& space, FolderObject& node, const std::string& name, const std::string& parent,
                       bool isDir);
    void applyListingEntry(SpaceObject& space, FolderObject& node, const std::string& folderPath, bool wasLoaded,
                           const FolderEntry& entry, bool& changed);
    void applyFileEvent(const ServerEvent& event);
    // Under the lock: the Space roots; then, without it, each root's folders
    // are walked on disk and shown again.
    void recount(const CFolderExists& exists);

    IShellExtNotifier* m_Notifier;
    IShellExtRequests* m_Requests;
    mutable std::recursive_mutex m_Lock;
    int m_LockDepth = 0;
    CNoticeList m_Notices;
    std::vector<std::unique_ptr<SpaceObject>> m_Spaces;
    SpaceObject* m_LastSpace = nullptr;
    bool m_SpacesLoaded = false;
    bool m_Online = false;
    std::atomic<int> m_MainPid {0};
    std::atomic<int64_t (*)()> m_Clock {nullptr};
};
