/*
 * Groups packages with the folders they lie in, so that one round of folder syncs decides which of
 * them may be recorded; an entry whose folder failed to sync is left out of the result.
 */
#include "sync/CStoredPackages.h"

#include "CGlobal.h"

void CStoredPackages::add(const QByteArray& packageID, qint64 size, const CPath& file)
{
    const QString folder = file.parentToString(false, false);
    m_Entries.push_back(Entry{packageID, size});
    // Both lists grow together, because syncAndTake() pairs an entry with its folder by index.
    m_EntryFolders.push_back(folder);
    m_Folders.add(folder);
}

std::vector<CStoredPackages::Entry> CStoredPackages::syncAndTake(bool* allSynced)
{
    const QSet<QString> failed = m_Folders.syncAll();
    std::vector<Entry> entries;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (failed.contains(m_EntryFolders[i])) {
            LOG_WARNING << "CStoredPackages" << "package not recorded" << m_Entries[i].packageID;
            continue;
        }
        entries.push_back(m_Entries[i]);
    }
    *allSynced = failed.isEmpty();
    m_Entries.clear();
    m_EntryFolders.clear();
    return entries;
}
