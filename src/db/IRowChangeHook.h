#pragma once

#include <QtGlobal>

#include "CHook.h"

// Told of every row of tbl_file and tbl_version that a statement inserts,
// changes or deletes, on the writing thread while the statement runs (the
// writer holds the database write lock), and of whole tables that may have
// changed at once: a table emptied in one statement, or the database itself
// closed or pointed elsewhere. Read caches of those rows register one; without
// it nothing is told. An implementation must not run statements.
class IRowChangeHook : public CHook<IRowChangeHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IRowChangeHook& unregistered();

    virtual ~IRowChangeHook() = default;

    virtual void fileRowChanged(quint32 fileID) = 0;
    virtual void versionRowChanged(quint32 versionID) = 0;
    virtual void allRowsChanged() = 0;

    // Called by the database layer.
    static void tellRowChanged(const char* table, qint64 rowID);
    static void tellTableChanged(const QString& table);
    static void tellAllRowsChanged();
};
