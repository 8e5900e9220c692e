/*
 * Collects restored files with their folders, then syncs the folders together and hands out only
 * the entries whose folder was synced.
 */
#include "sync/CRestoredFiles.h"

#include "CGlobal.h"

void CRestoredFiles::add(const CDBFile& file, quint32 versionID, const CPath& folder, qint64 size)
{
    const QString name = folder.toString();
    m_Entries.push_back(Entry{file, versionID});
    // Both vectors grow together: the same index names a file and its folder.
    m_EntryFolders.push_back(name);
    m_Folders.add(name);
    // A negative size counts as zero.
    m_Bytes += qMax<qint64>(size, 0);
}

std::vector<CRestoredFiles::Entry> CRestoredFiles::syncAndTake(bool* allSynced)
{
    const QSet<QString> failed = m_Folders.syncAll();
    std::vector<Entry> entries;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        // One failed folder drops all its entries, while those of other folders are still
        // returned.
        if (failed.contains(m_EntryFolders[i])) {
            LOG_WARNING << "CRestoredFiles" << "restored file not recorded" << m_Entries[i].file.getID();
            continue;
        }
        entries.push_back(m_Entries[i]);
    }
    *allSynced = failed.isEmpty();
    m_Entries.clear();
    m_EntryFolders.clear();
    m_Bytes = 0;
    return entries;
}
