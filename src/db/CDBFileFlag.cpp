/*
 * Decides which flag words are valid and which belong to a kind, and makes the matching value
 * lists for SQL. Each selection exists in two forms, a list for a statement and a test on one
 * word, and both must accept the same words. The lists are cached, since they depend only on fixed
 * tables and the filter.
 */
#include "CDBFileFlag.h"

#include <algorithm>

#include <QHash>
#include <QMetaEnum>
#include <QStringList>

#include "CGlobal.h"

bool CDBFileFlag::isValid(unsigned word) const
{
    return isValidWord(word);
}

// Bits outside the known flags are not looked at; callers that care test mask() as well. The word
// 0 fails the first check.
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
    static const unsigned s_Mask = maskOf(QMetaEnum::fromType<Flag>());
    return s_Mask;
}

QString CDBFileFlag::getSqlValueList(unsigned required, unsigned excluded)
{
    // Made once per pair and thread: the lists go into statements run for
    // every file archived or applied.
    thread_local QHash<quint64, QString> t_Lists;
    // Both words share one key, required in the upper half: 0x4 and 0x3 give 0x400000003.
    const quint64 key = (quint64(required) << 32) | excluded;
    auto it = t_Lists.constFind(key);
    if (it == t_Lists.constEnd())
        it = t_Lists.insert(key, CDBFileFlag().valueList({{required, excluded}}, mask()));
    return *it;
}

// The counterpart of getSqlValueList for a word already read, without building any text.
bool CDBFileFlag::isInValueList(unsigned word, unsigned required, unsigned excluded)
{
    return (word & ~mask()) == 0 && isValidWord(word) && matches(word, {required, excluded});
}

namespace {

using KindFilters = QList<CDBFlags::Filter>;

// A kind is its position in this list, so new kinds may only go at the end. Several filters in one
// kind are alternatives: kind 25 takes words that match {0x10, 0} or {0x8, 0}.
const QList<KindFilters>& fileFlagKinds()
{
    static const QList<KindFilters> s_Kinds = {
        {{0x1, 0}},    {{0, 0x1}},    {{0, 0}},      {{0x1, 0x2}},  {{0, 0x3}},    {{0, 0x2}},
        {{0x5, 0x2}},  {{0x4, 0x3}},  {{0x4, 0x2}},  {{0x5, 0x22}}, {{0x4, 0x23}}, {{0x4, 0x22}},
        {{0x25, 0x2}}, {{0x24, 0x3}}, {{0x24, 0x2}}, {{0x3, 0}},    {{0x2, 0x1}},  {{0x2, 0}},
        {{0x7, 0}},    {{0x6, 0x1}},  {{0x6, 0}},    {{0x4, 0}},    {{0x8, 0x1}},  {{0x10, 0x1}},
        {{0x10, 0}},   {{0x10, 0}, {0x8, 0}},        {{0xE, 0}},
        {{0x14, 0x2}, {0xC, 0x2}, {0x44, 0x2}},      {{0x80, 0x1}}, {{0, 0x81}}};
    return s_Kinds;
}

} // namespace

QString CDBFileFlag::getSqlValues(int kind)
{
    static const QStringList s_Lists = CDBFileFlag().valueLists(fileFlagKinds(), mask());
    return listOfKind(s_Lists, kind);
}

bool CDBFileFlag::isOfKind(unsigned word, int kind)
{
    // Checked first because at() must not be given an index outside the list.
    if (kind < 0 || kind >= fileFlagKinds().size()) {
        KX_ASSERT(false);
        return false;
    }
    // The lists hold the valid words of the known bits only.
    if ((word & ~mask()) != 0 || !isValidWord(word))
        return false;
    const KindFilters& filters = fileFlagKinds().at(kind);
    return std::any_of(filters.cbegin(), filters.cend(), [word](const Filter& f) { return matches(word, f); });
}
