#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::checkSpaceRoot(bool relocate, bool decorate)
{
    Q_UNUSED(relocate);
    Q_UNUSED(decorate);
    return false;
}

void CSpace::decorateSpaceFolder()
{
}
