#include "CDBFileFlag.h"

#include <QMetaEnum>

#include "CGlobal.h"

bool CDBFileFlag::isValid(unsigned word) const
{
    return isValidWord(word);
}

bool CDBFileFlag::isValidWord(unsigned word)
{
    if ((word & (Directory | Visible)) == 0)
        return false;
    if ((word & Trashed) && (word & (NameConflict | Virtual | InvalidPathName)))
        return false;
    if ((word & Directory) && (word & VersionConflict))
        return false;
    return true;
}

unsigned CDBFileFlag::mask()
{
    return maskOf(QMetaEnum::fromType<Flag>());
}

QString CDBFileFlag::getSqlValueList(unsigned required, unsigned excluded)
{
    return CDBFileFlag().valueList({{required, excluded}}, mask());
}

QString CDBFileFlag::getSqlValues(int kind)
{
    static const QList<QList<QPair<unsigned, unsigned>>> s_Kinds = {
        {{0x1, 0}},    {{0, 0x1}},    {{0, 0}},      {{0x1, 0x2}},  {{0, 0x3}},    {{0, 0x2}},
        {{0x5, 0x2}},  {{0x4, 0x3}},  {{0x4, 0x2}},  {{0x5, 0x22}}, {{0x4, 0x23}}, {{0x4, 0x22}},
        {{0x25, 0x2}}, {{0x24, 0x3}}, {{0x24, 0x2}}, {{0x3, 0}},    {{0x2, 0x1}},  {{0x2, 0}},
        {{0x7, 0}},    {{0x6, 0x1}},  {{0x6, 0}},    {{0x4, 0}},    {{0x8, 0x1}},  {{0x10, 0x1}},
        {{0x10, 0}},   {{0x10, 0}, {0x8, 0}},        {{0xE, 0}},
        {{0x14, 0x2}, {0xC, 0x2}, {0x44, 0x2}},      {{0x80, 0x1}}, {{0, 0x81}}};
    if (kind < 0 || kind >= s_Kinds.size()) {
        KX_ASSERT(false);
        return QString();
    }
    return CDBFileFlag().valueList(s_Kinds.at(kind), mask());
}
