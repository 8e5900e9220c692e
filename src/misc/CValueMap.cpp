#include "CValueMap.h"

#include "CValueText.h"

QString CValueMap::toString() const
{
    return keyedValuesToString(*this);
}

QDebug operator<<(QDebug debug, const CValueMap& map)
{
    return writeValueText(debug, map.toString());
}
