#include "CModelData.h"

#include <algorithm>

#include <QDebug>

CModelData::CModelData(const QMap<int, QVariant>& other)
{
    m_Entries.reserve(other.size());
    for (auto it = other.cbegin(); it != other.cend(); ++it)
        m_Entries.append(Entry{it.key(), it.value()});
}

CModelData::CModelData(std::initializer_list<std::pair<int, QVariant>> list)
{
    m_Entries.reserve(int(list.size()));
    for (const auto& pair : list)
        insert(pair.first, pair.second);
}

int CModelData::lowerBound(int role) const
{
    const int size = m_Entries.size();
    const Entry* first = m_Entries.constData();
    if (size == 0 || role <= first->role)
        return 0;
    // Roles are distinct and ascending, so `role` lies at most `role - first`
    // places on; rows mostly number their roles without gaps, and then it
    // lies exactly there.
    const qint64 reach = qint64(role) - first->role;
    if (reach < size && first[reach].role == role)
        return int(reach);
    const int end = int(qMin<qint64>(size, reach + 1));
    const Entry* found = std::lower_bound(first, first + end, role,
                                          [](const Entry& entry, int wanted) { return entry.role < wanted; });
    return int(found - first);
}

int CModelData::indexOf(int role) const
{
    const int at = lowerBound(role);
    return at < m_Entries.size() && m_Entries.at(at).role == role ? at : -1;
}

QVariant CModelData::value(int role, const QVariant& fallback) const
{
    const int at = indexOf(role);
    return at >= 0 ? m_Entries.at(at).value : fallback;
}

QVariant& CModelData::operator[](int role)
{
    const int at = indexOf(role);
    if (at >= 0)
        return m_Entries[at].value;
    return insertValue(role, QVariant()).value();
}

template <typename Value> CModelData::iterator CModelData::insertValue(int role, Value&& value)
{
    // Rows are mostly built in ascending role order: appending is the common case.
    const int at = m_Entries.isEmpty() || m_Entries.constLast().role < role ? m_Entries.size() : lowerBound(role);
    if (at < m_Entries.size() && m_Entries.at(at).role == role) {
        m_Entries[at].value = std::forward<Value>(value);
    } else if (at == m_Entries.size()) {
        m_Entries.append(Entry{role, std::forward<Value>(value)});
    } else {
        m_Entries.insert(at, Entry{role, std::forward<Value>(value)});
    }
    return iterator(m_Entries.data() + at);
}

CModelData::iterator CModelData::insert(int role, const QVariant& value)
{
    return insertValue(role, value);
}

CModelData::iterator CModelData::insert(int role, QVariant&& value)
{
    return insertValue(role, std::move(value));
}

int CModelData::remove(int role)
{
    const int at = indexOf(role);
    if (at < 0)
        return 0;
    m_Entries.remove(at);
    return 1;
}

QVariant CModelData::take(int role)
{
    const int at = indexOf(role);
    if (at < 0)
        return QVariant();
    QVariant taken = std::move(m_Entries[at].value);
    m_Entries.remove(at);
    return taken;
}

QList<int> CModelData::keys() const
{
    QList<int> roles;
    roles.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
        roles.append(entry.role);
    return roles;
}

QList<QVariant> CModelData::values() const
{
    QList<QVariant> values;
    values.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
        values.append(entry.value);
    return values;
}

QMap<int, QVariant> CModelData::toMap() const
{
    QMap<int, QVariant> map;
    for (const Entry& entry : m_Entries)
        map.insert(map.cend(), entry.role, entry.value);
    return map;
}

CModelData::iterator CModelData::find(int role)
{
    const int at = indexOf(role);
    return at >= 0 ? iterator(m_Entries.data() + at) : end();
}

CModelData::const_iterator CModelData::constFind(int role) const
{
    const int at = indexOf(role);
    return at >= 0 ? const_iterator(m_Entries.constData() + at) : constEnd();
}

CModelData::iterator CModelData::erase(iterator it)
{
    // The iterator came from a detached array: data() does not move it.
    const int at = int(it.m_Entry - m_Entries.data());
    m_Entries.remove(at);
    return iterator(m_Entries.data() + at);
}

bool CModelData::operator==(const CModelData& other) const
{
    if (m_Entries.size() != other.m_Entries.size())
        return false;
    if (m_Entries.constData() == other.m_Entries.constData())
        return true;
    for (int i = 0; i < m_Entries.size(); ++i) {
        const Entry& a = m_Entries.at(i);
        const Entry& b = other.m_Entries.at(i);
        if (a.role != b.role || !(a.value == b.value))
            return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const CModelData& row)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "CModelData(";
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        debug << '(' << it.key() << ", " << it.value() << ')';
    debug << ')';
    return debug;
}
