/*
 * Passes row and table changes from the database layer to the registered hook, or to a do-nothing
 * one, filtering out other tables.
 */
#include "IRowChangeHook.h"

#include <cstring>

#include <QString>

namespace {

class CUnregisteredRowChangeHook final : public IRowChangeHook
{
public:
    void fileRowChanged(quint32) override {}
    void versionRowChanged(quint32) override {}
    void allRowsChanged() override {}
};

} // namespace

IRowChangeHook& IRowChangeHook::unregistered()
{
    return nullObject<CUnregisteredRowChangeHook>();
}

void IRowChangeHook::tellRowChanged(const char* table, qint64 rowID)
{
    IRowChangeHook* target = hook();
    // SQLite row IDs have 64 bits but the hook takes 32; without the upper bound, 0x100000001
    // would be reported as row 1.
    if (!table || rowID <= 0 || rowID > qint64(0xFFFFFFFFu))
        return;
    if (std::strcmp(table, "tbl_file") == 0)
        target->fileRowChanged(quint32(rowID));
    else if (std::strcmp(table, "tbl_version") == 0)
        target->versionRowChanged(quint32(rowID));
}

void IRowChangeHook::tellTableChanged(const QString& table)
{
    if (table == QLatin1String("tbl_file") || table == QLatin1String("tbl_version"))
        tellAllRowsChanged();
}

void IRowChangeHook::tellAllRowsChanged()
{
    hook()->allRowsChanged();
}
