#include "CModelRowOrder.h"

#include "kernel/CStringHelper.h"
#include "models/CAbstractListModel.h"

namespace {
constexpr int kIdentityRole = CAbstractListModel::ID;

bool bothText(const QVariant& a, const QVariant& b)
{
    return a.userType() == QMetaType::QString && b.userType() == QMetaType::QString;
}
} // namespace

namespace CModelRowOrder {

bool plainLessThan(const QVariant& a, const QVariant& b)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return a < b;
    QT_WARNING_POP
}

bool variantLessThan(const QVariant& a, const QVariant& b)
{
    if (bothText(a, b))
        return CStringHelper::naturalCompare(a.toString(), b.toString()) < 0;
    return plainLessThan(a, b);
}

bool variantGreaterThan(const QVariant& a, const QVariant& b)
{
    if (bothText(a, b))
        return CStringHelper::naturalCompare(a.toString(), b.toString()) > 0;
    return plainLessThan(b, a);
}

bool rowPrecedes(const CModelData& a, const CModelData& b, int sortRole, bool descending)
{
    if (sortRole != 0) {
        const QVariant va = a.value(sortRole);
        const QVariant vb = b.value(sortRole);
        if (variantLessThan(va, vb))
            return !descending;
        if (variantGreaterThan(va, vb))
            return descending;
    }
    const QVariant ia = a.value(kIdentityRole);
    const QVariant ib = b.value(kIdentityRole);
    return descending ? variantGreaterThan(ia, ib) : variantLessThan(ia, ib);
}

bool isSameRow(const CModelData& a, const CModelData& b, int sortRole)
{
    if (a.isSharedWith(b))
        return true;
    const QVariant ia = a.value(kIdentityRole);
    if (!ia.isValid() || ia != b.value(kIdentityRole))
        return false;
    return sortRole == 0 || a.value(sortRole) == b.value(sortRole);
}

} // namespace CModelRowOrder
