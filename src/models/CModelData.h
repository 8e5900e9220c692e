#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QVariant>

// One row of a list model: role number to value, in ascending role order.
// Role 3 always holds the row's identity; an empty map means no row.
class CModelData : public QMap<int, QVariant>
{
public:
    CModelData() = default;
    CModelData(const QMap<int, QVariant>& other)
        : QMap<int, QVariant>(other)
    { }
    CModelData(std::initializer_list<std::pair<int, QVariant>> list)
        : QMap<int, QVariant>(list)
    { }
};

using CModelDataList = QList<CModelData>;

Q_DECLARE_METATYPE(CModelData)
Q_DECLARE_METATYPE(CModelDataList)
