#include "core/CSpaceTrashExpiry.h"

// stub: replaced by the implementation

CSpaceTrashExpiry::CSpaceTrashExpiry(CSpace* space)
    : m_Space(space)
{
}
