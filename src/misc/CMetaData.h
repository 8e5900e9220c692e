#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QVariant>

// A named value: one meta datum of a user, a file, a version or a Space.
// Empty (and never written to a stream) while its key is empty.
class CMetaData
{
public:
    CMetaData() = default;
    CMetaData(const QString& key, const QVariant& value);
    CMetaData(const CMetaData&) = default;
    CMetaData& operator=(const CMetaData&) = default;
    virtual ~CMetaData();

    // A copy when the variant holds a meta datum, else its conversion; an
    // empty meta datum when there is none.
    static CMetaData fromVariant(const QVariant& variant);

    QString getKey() const { return m_Key; }
    QVariant getValue() const { return m_Value; }
    void setKey(const QString& key) { m_Key = key; }
    void setValue(const QVariant& value) { m_Value = value; }

    bool isEmpty() const { return m_Key.isEmpty(); }
    // Key not empty and value holding a type.
    bool isValid() const { return !m_Key.isEmpty() && m_Value.isValid(); }

    bool operator==(const CMetaData& other) const { return m_Key == other.m_Key && m_Value == other.m_Value; }
    bool operator!=(const CMetaData& other) const { return !(*this == other); }

    QString toString() const;

private:
    QString m_Key;
    QVariant m_Value;
};

Q_DECLARE_METATYPE(CMetaData)

QDebug operator<<(QDebug debug, const CMetaData& metaData);
