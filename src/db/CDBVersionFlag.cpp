/*
 * Turns the flag word of a version row into SQL value lists, working over the mask of declared
 * flags.
 */
#include "CDBVersionFlag.h"

#include <QMetaEnum>
#include <QStringList>

#include "CGlobal.h"

bool CDBVersionFlag::isValid(unsigned) const
{
    return true;
}

unsigned CDBVersionFlag::mask()
{
    return maskOf(QMetaEnum::fromType<Flag>());
}

QString CDBVersionFlag::getSqlValueList(unsigned required, unsigned excluded)
{
    return CDBVersionFlag().valueList({{required, excluded}}, mask());
}

// The kind is the position in this list of required and excluded bits: kind 9, {0x40, 0x1}, takes
// OfflineArchived without Deleted.
QString CDBVersionFlag::getSqlValues(int kind)
{
    // Made once: the lists go into statements run for every version.
    static const QStringList s_Lists = CDBVersionFlag().valueLists(
        {{{0, 0}}, {{0, 0x1}}, {{0x1, 0}}, {{0x4, 0}}, {{0, 0x4}}, {{0x8, 0}}, {{0x8, 0x1}}, {{0x10, 0}}, {{0x20, 0}},
         {{0x40, 0x1}}, {{0x50, 0x1}}, {{0, 0x41}}, {{0x10, 0x41}}},
        mask());
    return listOfKind(s_Lists, kind);
}
