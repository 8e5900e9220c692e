#include "CValueHash.h"

#include "CValueText.h"

QString CValueHash::toString() const
{
    return keyedValuesToString(*this);
}

QDebug operator<<(QDebug debug, const CValueHash& hash)
{
    return writeValueText(debug, hash.toString());
}
