#pragma once

#include <QList>

#include "CGlobal.h"
#include "db/CDBQuery.h"

// Turns the rows of an executed SELECT into records of a row class (CDBFile,
// CDBVersion, CDBSnapshot). The row class gives readFromQuery(query),
// isValid(requireID) and a static initEmpty().
template <typename TRecord>
class CDBRecordRows
{
public:
    // All rows; an unreadable or invalid row ends the list empty with *ok false.
    static QList<TRecord> listFromQuery(CDBQuery& query, bool* ok)
    {
        bool localOk = false;
        if (!ok)
            ok = &localOk;
        *ok = query.isActive() && query.isSelect();
        if (!*ok) {
            KX_ASSERT((*ok));
            return {};
        }
        QList<TRecord> list;
        // A query read straight from its statement has no row count.
        if (!query.isForwardOnly())
            list.reserve(qMax(0, query.numRows()));
        // A row that cannot be read fails the whole list.
        *ok = false;
        TRecord entry;
        if (query.first()) {
            do {
                // Writing through a setter copies the data the previous element
                // still shares.
                if (!entry.readFromQuery(query))
                    return {};
                if (!entry.isValid(true)) {
                    kxPrintAssert("entry.isValid()", __FILE__, __LINE__);
                    return {};
                }
                list.append(entry);
            } while (query.next());
        }
        *ok = true;
        return list;
    }

    // The one row of a query that finds none or one; none gives an empty record.
    static TRecord fromSingleRowQuery(CDBQuery& query, bool* ok)
    {
        bool localOk = false;
        if (!ok)
            ok = &localOk;
        *ok = query.isActive() && query.isSelect();
        if (!*ok) {
            KX_ASSERT((*ok));
            return TRecord::initEmpty();
        }
        *ok = query.checkRows(CDBQuery::NoneOrSingle);
        if (!*ok) {
            KX_ASSERT((*ok));
            return TRecord::initEmpty();
        }
        TRecord record;
        if (query.first())
            *ok = record.readFromQuery(query);
        return record;
    }
};
