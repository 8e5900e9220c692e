#include "CValueList.h"

#include "CValueText.h"

QString CValueList::toString() const
{
    QString text;
    {
        QDebug debug(&text);
        debug << "CValueList"
              << "[ Entries:" << size();
        for (const QVariant& value : *this)
            debugVariant(debug, value);
        debug << "]";
    }
    return text;
}

QDebug operator<<(QDebug debug, const CValueList& list)
{
    return writeValueText(debug, list.toString());
}
