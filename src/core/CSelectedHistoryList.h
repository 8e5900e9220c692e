#pragma once

#include <QList>
#include <QSet>
#include <vector>

#include "core/CHistoryEvent.h"

// The history records most recently published as new, newest first, at most
// 250. Sorted lazily; a new first entry goes to the front without sorting.
class CSelectedHistoryList
{
public:
    enum { eMaximum = 250 };

    void insert(const CHistoryEvent& record);
    // False when the record was not selected.
    bool remove(const CHistoryEvent& record);
    void clear();

    bool contains(quint32 historyID) const { return m_SelectedList.contains(historyID); }
    int size() const { return m_SelectedList.size(); }
    // The selected records in order.
    QList<CHistoryEvent> records();

    // Order: a higher sequence number first; on equal numbers the smaller ID.
    static bool comesBefore(const CHistoryEvent& a, const CHistoryEvent& b);

private:
    void sortIfNeeded();

    std::vector<CHistoryEvent> m_List;
    QSet<quint32> m_SelectedList;
    bool m_NeedsSort = false;
};
