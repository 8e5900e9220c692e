/*
 * Holds the records in a vector and their IDs in a set, which answers membership and catches
 * duplicates. The two change together. Additions may leave the vector unsorted; whatever depends
 * on the order calls sortIfNeeded first.
 */
#include "core/CSelectedHistoryList.h"

#include <algorithm>

#include "CGlobal.h"

bool CSelectedHistoryList::comesBefore(const CHistoryEvent& a, const CHistoryEvent& b)
{
    const quint32 sa = a.getSequence();
    const quint32 sb = b.getSequence();
    if (sa != sb)
        return sa > sb;
    return a.getHistoryID() < b.getHistoryID();
}

void CSelectedHistoryList::sortIfNeeded()
{
    if (!m_NeedsSort)
        return;
    m_NeedsSort = false;
    // Sequence numbers change only under the history mutex, which the caller
    // holds, so the order is stable during the sort.
    std::stable_sort(m_List.begin(), m_List.end(), &CSelectedHistoryList::comesBefore);
}

// A record whose ID is already selected is ignored, and the stored copy stays as it was.
void CSelectedHistoryList::insert(const CHistoryEvent& record)
{
    const quint32 id = record.getHistoryID();
    if (m_SelectedList.contains(id))
        return;
    m_SelectedList.insert(id);
    // Small lists just append and sort later. Larger ones are sorted first, because the front
    // entry is the newest only in a sorted list.
    if (m_SelectedList.size() > 5) {
        sortIfNeeded();
        if (m_List.empty() || comesBefore(record, m_List.front())) {
            m_List.insert(m_List.begin(), record);
        } else {
            m_List.push_back(record);
            m_NeedsSort = true;
        }
    } else {
        m_List.push_back(record);
        m_NeedsSort = true;
    }
    // Drops the last in order, which can be the record just added: with 250 records of sequences
    // 11 to 260, inserting sequence 5 removes it again.
    while (m_SelectedList.size() > eMaximum && !m_List.empty()) {
        sortIfNeeded();
        m_SelectedList.remove(m_List.back().getHistoryID());
        m_List.pop_back();
    }
}

bool CSelectedHistoryList::remove(const CHistoryEvent& record)
{
    const quint32 id = record.getHistoryID();
    if (!m_SelectedList.remove(id))
        return false;
    sortIfNeeded();
    // The binary search needs a sorted list and finds the record only if its sequence number still
    // matches the stored copy's place. Otherwise the walk below compares record by record.
    auto at = std::lower_bound(m_List.begin(), m_List.end(), record, &CSelectedHistoryList::comesBefore);
    if (at != m_List.end() && at->isSameRecord(record)) {
        m_List.erase(at);
        return true;
    }
    LOG_INFO << "History Seq Search" << id << record.getStartTime() << record.getSubject();
    for (auto it = m_List.begin(); it != m_List.end(); ++it) {
        if (it->isSameRecord(record)) {
            m_List.erase(it);
            return true;
        }
    }
    LOG_CRITICAL << "History Event not Found" << id << record.getStartTime() << record.getSubject();
    return false;
}

void CSelectedHistoryList::clear()
{
    m_List.clear();
    m_SelectedList.clear();
    m_NeedsSort = false;
}

QList<CHistoryEvent> CSelectedHistoryList::records()
{
    sortIfNeeded();
    QList<CHistoryEvent> result;
    result.reserve(static_cast<int>(m_List.size()));
    for (const CHistoryEvent& record : m_List)
        result.append(record);
    return result;
}
