#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "CPath.h"
#include "CMetaData.h"
#include "CValueList.h"
#include "CValueMap.h"

// Typed attribute values by key. Every setter first asks isValidValueType
// whether the key takes a value of the setter's type; a refused value is
// dropped without a message. Getters never fail: an absent key or a value that
// does not convert gives the empty value of the getter's type. The map is
// implicitly shared, so copies are cheap until one side changes.
template <typename Key> class CValueStore : private CValueMap
{
public:
    // Marks the element type id that the list setters ask the type test
    // with, so that a list key never takes a single value its writer cannot
    // write.
    static constexpr int ListOf = 0x20000000;

    CValueStore() = default;
    CValueStore(const CValueStore&) = default;
    CValueStore& operator=(const CValueStore&) = default;
    virtual ~CValueStore() = default;

    // The type test of the setters; the base accepts every pair.
    virtual bool isValidValueType(int key, int typeId) const { return true; }

    void setBool(Key key, bool value) { setChecked(key, QMetaType::Bool, QVariant(value)); }
    void setUInt(Key key, uint value) { setChecked(key, QMetaType::UInt, QVariant(value)); }
    void setULongLong(Key key, quint64 value) { setChecked(key, QMetaType::ULongLong, QVariant(value)); }
    void setDouble(Key key, double value) { setChecked(key, QMetaType::Double, QVariant(value)); }
    void setDateTime(Key key, const QDateTime& value) { setChecked(key, QMetaType::QDateTime, QVariant(value)); }
    void setByteArray(Key key, const QByteArray& value) { setChecked(key, QMetaType::QByteArray, QVariant(value)); }
    void setString(Key key, const QString& value) { setChecked(key, QMetaType::QString, QVariant(value)); }
    void setStringList(Key key, const QStringList& value) { setChecked(key, QMetaType::QStringList, QVariant(value)); }
    void setUIntList(Key key, const QList<uint>& value)
    {
        if (!isValidValueType(int(key), ListOf | QMetaType::UInt))
            return;
        CValueList list;
        list.reserve(value.size());
        for (uint element : value)
            list.append(QVariant(element));
        mutableValueMap().insert(int(key), QVariant::fromValue(list));
    }
    void setByteArrayList(Key key, const QList<QByteArray>& value)
    {
        if (!isValidValueType(int(key), ListOf | QMetaType::QByteArray))
            return;
        CValueList list;
        list.reserve(value.size());
        for (const QByteArray& element : value)
            list.append(QVariant(element));
        mutableValueMap().insert(int(key), QVariant::fromValue(list));
    }
    void setMetaData(Key key, const CMetaData& value)
    {
        setChecked(key, qMetaTypeId<CMetaData>(), QVariant::fromValue(value));
    }

    QVariant getValue(Key key) const { return valueMap().value(int(key)); }
    bool hasValue(Key key) const { return valueMap().contains(int(key)); }
    bool getBool(Key key) const { return getValue(key).toBool(); }
    uint getUInt(Key key) const { return getValue(key).toUInt(); }
    QString getString(Key key) const { return getValue(key).toString(); }
    QByteArray getByteArray(Key key) const { return getValue(key).toByteArray(); }
    QDateTime getDateTime(Key key) const { return getValue(key).toDateTime(); }
    QStringList getStringList(Key key) const { return getValue(key).toStringList(); }
    CMetaData getMetaData(Key key) const
    {
        const auto it = valueMap().constFind(int(key));
        return it == valueMap().constEnd() ? CMetaData() : CMetaData::fromVariant(it.value());
    }
    CValueList getValueList(Key key) const
    {
        const auto it = valueMap().constFind(int(key));
        return it == valueMap().constEnd() ? CValueList() : it.value().template value<CValueList>();
    }
    QList<uint> getUIntList(Key key) const
    {
        QList<uint> result;
        const CValueList list = getValueList(key);
        result.reserve(list.size());
        for (const QVariant& element : list)
            result.append(element.toUInt());
        return result;
    }
    QList<QByteArray> getByteArrayList(Key key) const
    {
        QList<QByteArray> result;
        const CValueList list = getValueList(key);
        result.reserve(list.size());
        for (const QVariant& element : list)
            result.append(element.toByteArray());
        return result;
    }
    CPath getPath(Key key) const
    {
        CPath path;
        const auto it = valueMap().constFind(int(key));
        if (it != valueMap().constEnd())
            path.setPath(it.value().toString());
        return path;
    }

    // The values in ascending key order.
    const CValueMap& valueMap() const { return *this; }
    void removeValue(Key key) { mutableValueMap().remove(int(key)); }
    void clearValues() { mutableValueMap().clear(); }

protected:
    CValueMap& mutableValueMap() { return *this; }
    // Stores a value without the type test, for subclasses that rebuild a
    // record from a trusted source.
    void insertValue(Key key, const QVariant& value) { mutableValueMap().insert(int(key), value); }

private:
    void setChecked(Key key, int typeId, const QVariant& value)
    {
        if (isValidValueType(int(key), typeId))
            mutableValueMap().insert(int(key), value);
    }
};
