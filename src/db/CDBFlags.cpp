/*
 * Lists the valid flag words that satisfy a filter kind by testing each word from 0 to a mask, so
 * that a statement can compare the flag column with plain numbers.
 */
#include "CDBFlags.h"

#include <QMetaEnum>
#include <QStringList>

#include "CGlobal.h"

CDBFlags::~CDBFlags() = default;

QString CDBFlags::valueList(const QList<Filter>& filters, unsigned mask) const
{
    QStringList words;
    // The mask itself is tested too, so it must stay below the largest unsigned value: w would
    // otherwise wrap to 0 and the loop never end.
    for (unsigned w = 0; w <= mask; ++w) {
        if (!isValid(w))
            continue;
        for (const Filter& f : filters) {
            if (matches(w, f)) {
                words << QString::number(w);
                // One matching filter is enough; going on could list the word twice.
                break;
            }
        }
    }
    return words.join(QLatin1Char(','));
}

QStringList CDBFlags::valueLists(const QList<QList<Filter>>& kinds, unsigned mask) const
{
    QStringList lists;
    for (const QList<Filter>& filters : kinds)
        lists << valueList(filters, mask);
    return lists;
}

QString CDBFlags::listOfKind(const QStringList& lists, int kind)
{
    if (kind < 0 || kind >= lists.size()) {
        KX_ASSERT(false);
        return QString();
    }
    return lists.at(kind);
}

unsigned CDBFlags::maskOf(const QMetaEnum& flags)
{
    unsigned mask = 0;
    for (int i = 0; i < flags.keyCount(); ++i)
        mask |= static_cast<unsigned>(flags.value(i));
    return mask;
}
