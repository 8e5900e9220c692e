#pragma once

#include <functional>
#include <list>
#include <utility>

#include <QHash>
#include <QList>
#include <QRecursiveMutex>

// A least-recently-used table of records by ID, each entry costing 1, with
// its own recursive mutex. Records are implicitly shared, so an entry and the
// copies handed out share data. Callers hold mutex() around every access.
template <typename Record> class CGuiRecordTable
{
public:
    explicit CGuiRecordTable(int capacity)
        : m_Capacity(capacity)
    { }

    QRecursiveMutex& mutex() const { return m_Mutex; }

    int capacity() const { return m_Capacity; }
    // Never lowers the capacity.
    void growTo(int capacity)
    {
        if (capacity > m_Capacity)
            m_Capacity = capacity;
    }

    // A hit becomes the most recently used entry.
    bool find(quint32 id, Record* record)
    {
        const auto found = m_Index.constFind(id);
        if (found == m_Index.constEnd())
            return false;
        m_Order.splice(m_Order.begin(), m_Order, found.value());
        *record = found.value()->second;
        return true;
    }

    bool contains(quint32 id) const { return m_Index.contains(id); }

    // Replaces an entry of the same ID, evicts the least recently used ones
    // until the new one fits and keeps it as the most recently used.
    void store(const Record& record)
    {
        const quint32 id = record.getID();
        remove(id);
        if (m_Capacity < 1)
            return;
        while (m_Index.size() >= m_Capacity)
            remove(m_Order.back().first);
        m_Order.emplace_front(id, record);
        m_Index.insert(id, m_Order.begin());
    }

    void replaceIfPresent(const Record& record)
    {
        const auto found = m_Index.constFind(record.getID());
        if (found != m_Index.constEnd())
            found.value()->second = record;
    }

    void remove(quint32 id)
    {
        const auto found = m_Index.find(id);
        if (found == m_Index.end())
            return;
        m_Order.erase(found.value());
        m_Index.erase(found);
    }

    void removeIf(const std::function<bool(const Record&)>& test)
    {
        for (auto it = m_Order.begin(); it != m_Order.end();) {
            if (test(it->second)) {
                m_Index.remove(it->first);
                it = m_Order.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear()
    {
        m_Index.clear();
        m_Order.clear();
    }

    QList<Record> records() const
    {
        QList<Record> list;
        list.reserve(int(m_Index.size()));
        for (const auto& entry : m_Order)
            list.append(entry.second);
        return list;
    }

private:
    using Entry = std::pair<quint32, Record>;
    mutable QRecursiveMutex m_Mutex;
    std::list<Entry> m_Order; // most recently used first
    QHash<quint32, typename std::list<Entry>::iterator> m_Index;
    int m_Capacity;
};
