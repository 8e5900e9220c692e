#pragma once

#include <QVariant>

#include "models/CModelData.h"

// The order of list rows: text by the natural, digit-aware comparison, any
// other value by QVariant ordering. Rows whose sort values compare equal are
// ordered by their identity, so that two rows of one name keep their places
// and a merge never takes one for the other.
namespace CModelRowOrder {
bool variantLessThan(const QVariant& a, const QVariant& b);
bool variantGreaterThan(const QVariant& a, const QVariant& b);
// The ordering of QVariant itself (its type first, then its value).
bool plainLessThan(const QVariant& a, const QVariant& b);
// Whether row a comes before row b by the sort role (0: no sort value) in
// the given direction; equal sort values compare by the identity role.
bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending);
// Whether a and b are one row with one sort value, told without ordering
// them: shared data, or an equal identity and an equal sort value. False
// does not mean they differ: rowPrecedes then decides.
bool isSameRow(const CModelData& a, const CModelData& b, int sortRole);
} // namespace CModelRowOrder

// QVariant keys of QMap: the same ordering as CModelRowOrder::plainLessThan.
inline bool qMapLessThanKey(const QVariant& a, const QVariant& b)
{
    return CModelRowOrder::plainLessThan(a, b);
}
