#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "CPath.h"
#include "sync/CFolderSyncs.h"

// Packages that downloaded blobs were decrypted into and that are not
// recorded yet. Each package's content was synced before its rename; the
// names reach the disk with one sync of each folder they went into, and
// only then are the packages recorded, all in one transaction
// (CArchiveManager::addPackagesToDB).
class CStoredPackages
{
public:
    struct Entry
    {
        QByteArray packageID;
        qint64 size = 0;
    };

    void add(const QByteArray& packageID, qint64 size, const CPath& file);
    bool isEmpty() const { return m_Entries.empty(); }
    // Syncs the folders and hands over the entries whose folder was synced
    // (the others are dropped: unrecorded, they are fetched again), then
    // starts an empty group. allSynced tells whether none was dropped.
    std::vector<Entry> syncAndTake(bool* allSynced);

private:
    std::vector<Entry> m_Entries;
    std::vector<QString> m_EntryFolders; // beside m_Entries
    CFolderSyncs m_Folders;
};
