#pragma once

// The key store's list of entries and its file. One process-wide instance
// guarded by one KeyFileLock; changes also take an exclusive lock on a lock
// file beside the key file and re-read the file first, so that processes
// sharing the store keep one numbering.

#include "CSErrorRecord.h"
#include <vector>

#include "cryptography/DumpFile.h"
#include "cryptography/KeyFileLock.h"
#include "cryptography/XRGMCacheEntry.h"

// Version of a key block from its "Version:" line: 1.0 (or none) gives 1000,
// 2.0 gives 2000.
int keyBlockVersion(const char* blockText);

class XRGMCache
{
public:
    XRGMCache();
    ~XRGMCache();
    XRGMCache(const XRGMCache&) = delete;
    XRGMCache& operator=(const XRGMCache&) = delete;

    static XRGMCache& instance();

    void setFilePath(const CPath& path);
    CPath filePath() const { return m_File.path(); }

    // Returned with the read lock held: the caller calls release() after use.
    XRGMCacheEntry* findKey(const char* name, int versionSelector);
    XRGMCacheEntry* findNewest(const char* name);
    XRGMCacheEntry* findNumber(int number);
    void release() { m_Lock.unlock(); }

    bool addEntry(int number, const char* name, const char* blockText);
    void removeEntry(int number);
    void clear();
    bool load(CSErrorRecord& error);
    bool save(CSErrorRecord& error);

    // A change: write lock, cross-process file lock, the file re-read.
    bool beginChange(CSErrorRecord& error);
    void endChange();

    int highestNumber() const { return m_Highest; }
    int takeNextNumber() { return ++m_Highest; }
    KeyFileLock& lock() { return m_Lock; }

    bool isInitialized() const { return m_Initialized; }
    void setInitialized(const char* storePassPhrase);
    const char* storePassPhrase() const { return m_StorePassPhrase.text(); }

private:
    // Puts the changes whose save failed back on top of a fresh reading of
    // the file, so that re-reading never drops a key held only in memory.
    void mergeUnsaved(XRGMCacheEntry* previous, const std::vector<int>& removed);
    void markSaved();

    XRGMCacheEntry* m_Head = nullptr;
    int m_Highest = 0;
    KeyFileLock m_Lock;
    DumpFile m_File;
    int m_LockFd = -1;
    bool m_Initialized = false;
    CSVarchar m_StorePassPhrase;
    // Numbers of saved entries removed in memory while the file still has them.
    std::vector<int> m_UnsavedRemovals;
};
