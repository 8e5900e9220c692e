/*
 * Compares a scan's files with the database rows folder by folder. The calls have an order: append
 * for each row, finishReading, matchFolder for the folders on disk, and takeUnmatched last. m_Rows
 * and m_Taken run in parallel by index and m_Folders holds ranges into them, so rows must not move
 * once finishReading is done.
 */
#include "sync/CFolderRows.h"

#include <algorithm>

void CFolderRows::append(const CFileRecord& row)
{
    m_Rows.push_back(row);
}

void CFolderRows::finishReading()
{
    m_Taken.assign(m_Rows.size(), false);
    indexFolders();
    // Two rows of one key: the last one counts, as in a table by key.
    m_RowCount = qint64(m_Rows.size());
    // For the names a, b, a at 0 to 2, the second a marks row 0 as taken and lowers the count from
    // 3 to 2. A folder with a single row needs no entry in the table.
    for (auto it = m_Folders.cbegin(); it != m_Folders.cend(); ++it) {
        QHash<QString, int> seen;
        for (int i = it->first; i < it->first + it->count; ++i) {
            const auto previous = seen.find(m_Rows[size_t(i)].getName());
            if (previous != seen.end()) {
                m_Taken[size_t(previous.value())] = true;
                --m_RowCount;
                previous.value() = i;
            } else if (it->count > 1) {
                seen.insert(m_Rows[size_t(i)].getName(), i);
            }
        }
    }
}

// Rows in the folders A, A, B give A the range 0 with 2 rows and B the range 2 with 1. Another A
// after that breaks the run, so the rows are sorted and indexed once more, now with each folder in
// one piece. The sort must be stable, because the last duplicate read is the one that counts.
void CFolderRows::indexFolders()
{
    m_Folders.clear();
    bool together = true;
    QString last;
    for (int i = 0; i < int(m_Rows.size()); ++i) {
        const QString folder = m_Rows[size_t(i)].getPath();
        if (i > 0 && folder == last) {
            ++m_Folders[folder].count;
            continue;
        }
        if (m_Folders.contains(folder)) {
            together = false;
            break;
        }
        m_Folders.insert(folder, Range{i, 1});
        last = folder;
    }
    if (together)
        return;
    // The statement orders by folder; should an order of the database ever
    // split a folder, its rows are brought together here.
    std::stable_sort(m_Rows.begin(), m_Rows.end(),
                     [](const CFileRecord& a, const CFileRecord& b) { return a.getPath() < b.getPath(); });
    indexFolders();
}

bool CFolderRows::matchFolder(const QString& folderKey, const QList<CFileRecord>& onDisk, bool withContent,
                              CCompareResult& result)
{
    const auto range = m_Folders.constFind(folderKey);
    if (range == m_Folders.cend()) {
        result.singlesLeft.append(onDisk);
        return true;
    }
    const int first = range->first;
    const int end = first + range->count;
    QHash<QString, int> byName;
    byName.reserve(range->count);
    for (int i = first; i < end; ++i) {
        // Leaves out earlier duplicates, so a name leads to its last row.
        if (!m_Taken[size_t(i)])
            byName.insert(m_Rows[size_t(i)].getName(), i);
    }
    for (const CFileRecord& file : onDisk) {
        const auto found = byName.constFind(file.getName());
        if (found == byName.cend()) {
            result.singlesLeft.append(file);
            continue;
        }
        const int index = found.value();
        m_Taken[size_t(index)] = true;
        const CFileRecord& row = m_Rows[size_t(index)];
        bool ok = false;
        const bool equal = CFileRecord::isEqual(file, row, withContent, &ok);
        // What was matched before this pair stays in the result, which is then incomplete.
        if (!ok)
            return false;
        if (equal)
            ++result.equals;
        else
            result.diffs.append({file, row});
    }
    return true;
}

void CFolderRows::takeUnmatched(CCompareResult& result)
{
    // Folders that were not matched at all add their rows here, except for dropped duplicates.
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        if (!m_Taken[i])
            result.singlesRight.append(m_Rows[i]);
    }
    m_Rows.clear();
    m_Taken.clear();
    m_Folders.clear();
}
