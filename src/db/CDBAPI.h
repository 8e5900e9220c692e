#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "db/CDBQuery.h"

// The statement facade: one operation per SQL statement, each on the calling
// thread's own connection. Holds no state; build one on the stack.
class CDBAPI
{
public:
    CDBAPI() = default;
    virtual ~CDBAPI();

    // "Status IN (%1)" lists of tbl_history.
    static QString historyStatusListBelow500();
    static QString historyStatusListFrom500();

    // Generic builders over a table and an identifier column.
    bool deleteRows(const QString& table, const QString& column, quint32 value);
    bool deleteAllRows(const QString& table);
    CDBQuery selectRowsByColumn(const QString& table, const QString& column, const QList<quint32>& values,
                                const QString& condition, int limit, quint32 lastId);
    CDBQuery selectRowsOfSpace(const QString& table, const QString& column, quint32 value, const QString& condition,
                               int limit, quint32 lastId);
    bool hasRows(const QString& table, const QString& column, quint32 value);

    // Sets the column of a row unless it already holds the value.
    bool updateColumnIfChanged(quint32 id, const QString& table, const QString& column, const QVariant& value);
    bool setServerColumn(quint32 id, const QString& column, const QVariant& value);
    bool setSpaceColumn(quint32 id, const QString& column, const QVariant& value);
    bool setUserColumn(quint32 id, const QString& column, const QVariant& value);

    CDBQuery pragma(const QString& text, bool* ok = nullptr);
    // "SELECT MAX(ID) FROM tbl_history"; 0 for an empty table or a failure.
    quint32 getMaxHistoryID();

private:
    bool setColumnOfTable(const QString& sqlTemplate, quint32 id, const QString& column, const QVariant& value);
};
