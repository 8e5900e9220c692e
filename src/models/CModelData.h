#pragma once

#include <initializer_list>
#include <utility>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QVariant>
#include <QVector>

class QDebug;

// One row of a list model: role number to value, in ascending role order.
// The role CAbstractListModel::ID always holds the row's identity; an empty
// row means no row.
//
// The pairs lie in one implicitly shared array sorted by role: a row of sixty
// roles is one allocation instead of one tree node per role, a copy shares the
// array until one side writes, and a lookup is a binary search. The interface
// is the part of a map the models use, with a map's meaning: insert replaces,
// iteration runs in ascending role order, operator[] adds a missing role.
class CModelData
{
public:
    struct Entry
    {
        int role;
        QVariant value;
    };

    class const_iterator;
    class iterator
    {
    public:
        iterator() = default;
        explicit iterator(Entry* entry)
            : m_Entry(entry)
        { }
        int key() const { return m_Entry->role; }
        QVariant& value() const { return m_Entry->value; }
        QVariant& operator*() const { return m_Entry->value; }
        QVariant* operator->() const { return &m_Entry->value; }
        iterator& operator++()
        {
            ++m_Entry;
            return *this;
        }
        iterator operator++(int) { return iterator(m_Entry++); }
        iterator& operator--()
        {
            --m_Entry;
            return *this;
        }
        iterator operator--(int) { return iterator(m_Entry--); }
        bool operator==(const iterator& other) const { return m_Entry == other.m_Entry; }
        bool operator!=(const iterator& other) const { return m_Entry != other.m_Entry; }

    private:
        friend class CModelData;
        friend class const_iterator;
        Entry* m_Entry = nullptr;
    };

    class const_iterator
    {
    public:
        const_iterator() = default;
        explicit const_iterator(const Entry* entry)
            : m_Entry(entry)
        { }
        const_iterator(const iterator& other)
            : m_Entry(other.m_Entry)
        { }
        int key() const { return m_Entry->role; }
        const QVariant& value() const { return m_Entry->value; }
        const QVariant& operator*() const { return m_Entry->value; }
        const QVariant* operator->() const { return &m_Entry->value; }
        const_iterator& operator++()
        {
            ++m_Entry;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_Entry++); }
        const_iterator& operator--()
        {
            --m_Entry;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(m_Entry--); }
        bool operator==(const const_iterator& other) const { return m_Entry == other.m_Entry; }
        bool operator!=(const const_iterator& other) const { return m_Entry != other.m_Entry; }

    private:
        friend class CModelData;
        const Entry* m_Entry = nullptr;
    };
    using ConstIterator = const_iterator;
    using Iterator = iterator;
    using key_type = int;
    using mapped_type = QVariant;
    using size_type = int;

    CModelData() = default;
    CModelData(const QMap<int, QVariant>& other);
    // A role given twice keeps its last value, as a map's would.
    CModelData(std::initializer_list<std::pair<int, QVariant>> list);

    bool isEmpty() const { return m_Entries.isEmpty(); }
    bool empty() const { return m_Entries.isEmpty(); }
    int size() const { return m_Entries.size(); }
    int count() const { return m_Entries.size(); }
    void clear() { m_Entries.clear(); }
    // Room for `roles` roles, so that a row built role by role grows once.
    void reserve(int roles) { m_Entries.reserve(roles); }
    void swap(CModelData& other) noexcept { m_Entries.swap(other.m_Entries); }
    // Whether both share one array (a copy not written since).
    bool isSharedWith(const CModelData& other) const { return m_Entries.isSharedWith(other.m_Entries); }

    bool contains(int role) const { return indexOf(role) >= 0; }
    QVariant value(int role, const QVariant& fallback = QVariant()) const;
    // The value of `role`, a null one added first when the role is missing.
    QVariant& operator[](int role);
    const QVariant operator[](int role) const { return value(role); }
    iterator insert(int role, const QVariant& value);
    iterator insert(int role, QVariant&& value);
    // How many roles went: 0 or 1.
    int remove(int role);
    QVariant take(int role);
    QList<int> keys() const;
    QList<QVariant> values() const;
    QMap<int, QVariant> toMap() const;

    iterator begin() { return iterator(m_Entries.data()); }
    iterator end() { return iterator(m_Entries.data() + m_Entries.size()); }
    const_iterator begin() const { return const_iterator(m_Entries.constData()); }
    const_iterator end() const { return const_iterator(m_Entries.constData() + m_Entries.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    iterator find(int role);
    const_iterator find(int role) const { return constFind(role); }
    const_iterator constFind(int role) const;
    // The role after the erased one.
    iterator erase(iterator it);

    bool operator==(const CModelData& other) const;
    bool operator!=(const CModelData& other) const { return !(*this == other); }

private:
    // The index of `role`, or -1.
    int indexOf(int role) const;
    // The index where `role` is or would go.
    int lowerBound(int role) const;
    template <typename Value> iterator insertValue(int role, Value&& value);

    QVector<Entry> m_Entries;
};

Q_DECLARE_TYPEINFO(CModelData::Entry, Q_MOVABLE_TYPE);
Q_DECLARE_SHARED(CModelData)

QDebug operator<<(QDebug debug, const CModelData& row);

using CModelDataList = QList<CModelData>;

Q_DECLARE_METATYPE(CModelData)
Q_DECLARE_METATYPE(CModelDataList)
