#pragma once

#include <vector>

#include "CPath.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"

// Files a restore has written and checked outside the Space folder, waiting
// to go into it together. Each file's writeback starts when it is added, and
// the whole group's data is synced in one pass before any of them is renamed
// into place: a file is never in the folder before its content is on the
// disk, and the group waits for its disk writes once instead of once a file.
// Staged files still held on destruction are removed.
class CStagedRestores
{
public:
    struct Entry
    {
        CDBFile file;
        CDBVersion version;
        CPath target; // the file's place in the Space folder
        CPath staged; // the checked content, outside the folder
    };

    // The steps of a group on its way in, and of a purged file on its way
    // out, for tests that stop the process at one of them.
    enum Step {
        eStaged = 1, // a file checked and added to the group
        eDataSynced = 2, // the group's data on the disk, nothing renamed yet
        ePlaced = 3, // a file renamed into place with its times and state
        eRecording = 4, // the folders synced, the rows not yet committed
        eLeavingMarked = 5 // a purged file's row marked as leaving, the file still in its place
    };
    using StepHook = void (*)(int step);
    static void setStepHook(StepHook hook);
    static void reachStep(int step);

    static constexpr int kMaxFiles = 64;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    CStagedRestores() = default;
    ~CStagedRestores();
    CStagedRestores(const CStagedRestores&) = delete;
    CStagedRestores& operator=(const CStagedRestores&) = delete;

    // Takes the staged file over and starts writing it back.
    void add(Entry entry);
    bool isEmpty() const { return m_Entries.empty(); }
    bool isFull() const { return int(m_Entries.size()) >= kMaxFiles || m_Bytes >= kMaxBytes; }
    // Whether a file of the group goes to place or to a name that differs
    // from it only in letter case.
    bool holdsPlaceLike(const CPath& place) const;
    // Syncs the data of every staged file and hands over those synced; the
    // others are removed. The caller owns the staged files handed over.
    // allSynced tells whether none was removed.
    std::vector<Entry> syncAndTake(bool* allSynced);

private:
    std::vector<Entry> m_Entries;
    qint64 m_Bytes = 0;
};
