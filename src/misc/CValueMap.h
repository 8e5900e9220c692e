#pragma once

#include <QDebug>
#include <QMap>
#include <QMetaType>
#include <QVariant>

// Values by attribute key, ascending by key: the storage of events and
// snapshot records.
class CValueMap : public QMap<int, QVariant>
{
public:
    CValueMap() = default;
    CValueMap(const QMap<int, QVariant>& other)
        : QMap<int, QVariant>(other)
    { }

    QString toString() const;
};

Q_DECLARE_METATYPE(CValueMap)

QDebug operator<<(QDebug debug, const CValueMap& map);
