#pragma once

#include <vector>

#include <QString>

#include "CPath.h"
#include "db/CDBFile.h"
#include "sync/CFolderSyncs.h"

// Files a restore has put into the Space folder and the database does not
// record yet. Each file's content was synced before its rename; the names
// reach the disk with one sync of each folder they went into, and only then
// may the rows say the files are there. A group ends when it is full, so
// that a crash costs at most one group's records (the files stay and are
// found in place on the next run).
class CRestoredFiles
{
public:
    struct Entry
    {
        CDBFile file; // as it is to be recorded
        quint32 versionID = 0;
    };

    static constexpr int kMaxFiles = 64;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    void add(const CDBFile& file, quint32 versionID, const CPath& folder, qint64 size);
    bool isEmpty() const { return m_Entries.empty(); }
    bool isFull() const { return int(m_Entries.size()) >= kMaxFiles || m_Bytes >= kMaxBytes; }
    // Syncs the folders of the group and hands over the entries whose folder
    // was synced (the others are dropped: their rows stay as they are), then
    // starts an empty group. allSynced tells whether none was dropped.
    std::vector<Entry> syncAndTake(bool* allSynced);

private:
    std::vector<Entry> m_Entries;
    std::vector<QString> m_EntryFolders; // beside m_Entries
    CFolderSyncs m_Folders;
    qint64 m_Bytes = 0;
};
