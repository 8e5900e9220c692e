/*
 * Registers the fetch key and its equality with Qt, so that QVariants holding keys compare by
 * value.
 */
#include "CActivityFetchKey.h"

void CActivityFetchKey::registerType()
{
    static const bool registered = [] {
        qRegisterMetaType<CActivityFetchKey>("CActivityFetchKey");
        QMetaType::registerEqualsComparator<CActivityFetchKey>();
        return true;
    }();
    Q_UNUSED(registered)
}
