#pragma once

#include <QList>
#include <QString>

// One entry of an INI text: its group (empty for keys outside any group), its
// key and its value.
class CIniEntry
{
public:
    CIniEntry() = default;
    CIniEntry(const QString& group, const QString& key, const QString& value)
        : m_Group(group)
        , m_Key(key)
        , m_Value(value)
    {
    }

    const QString& group() const { return m_Group; }
    const QString& key() const { return m_Key; }
    const QString& value() const { return m_Value; }

    bool operator==(const CIniEntry& other) const
    {
        return m_Group == other.m_Group && m_Key == other.m_Key && m_Value == other.m_Value;
    }

private:
    QString m_Group;
    QString m_Key;
    QString m_Value;
};
using CIniEntryList = QList<CIniEntry>;
