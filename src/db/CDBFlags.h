#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QMetaEnum;

// Base of the flag classes of file and version rows: names the bits, decides
// which words are valid and turns a filter kind into the list of every valid
// word that matches, for "Flags IN (%1)".
class CDBFlags
{
public:
    virtual ~CDBFlags();
    virtual bool isValid(unsigned word) const = 0;

    using Filter = QPair<unsigned, unsigned>; // required bits, excluded bits
    // Whether the word has all required and none of the excluded bits.
    static bool matches(unsigned word, const Filter& filter)
    {
        return (word & filter.first) == filter.first && (word & filter.second) == 0;
    }

protected:
    // The words of the union of the filters (each word once), joined by ",".
    QString valueList(const QList<Filter>& filters, unsigned mask) const;
    // The value list of each kind (a union of filters), in the kinds' order.
    QStringList valueLists(const QList<QList<Filter>>& kinds, unsigned mask) const;
    // The list of a kind; a kind out of range asserts and gives "".
    static QString listOfKind(const QStringList& lists, int kind);
    static unsigned maskOf(const QMetaEnum& flags);
};
