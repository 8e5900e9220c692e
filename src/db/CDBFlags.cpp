#include "CDBFlags.h"

#include <QMetaEnum>
#include <QStringList>

CDBFlags::~CDBFlags() = default;

QString CDBFlags::valueList(const QList<Filter>& filters, unsigned mask) const
{
    QStringList words;
    for (unsigned w = 0; w <= mask; ++w) {
        if (!isValid(w))
            continue;
        for (const Filter& f : filters) {
            if (matches(w, f)) {
                words << QString::number(w);
                break;
            }
        }
    }
    return words.join(QLatin1Char(','));
}

unsigned CDBFlags::maskOf(const QMetaEnum& flags)
{
    unsigned mask = 0;
    for (int i = 0; i < flags.keyCount(); ++i)
        mask |= static_cast<unsigned>(flags.value(i));
    return mask;
}
