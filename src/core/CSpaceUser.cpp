#include "core/CSpaceUser.h"

// stub: replaced by the implementation

CSpaceUser::CSpaceUser() = default;

CSpaceUser::~CSpaceUser() = default;

bool CSpaceUser::setUserRights(CSpace* space, bool sendEvent, CRightMap::ERightFlags rights)
{
    Q_UNUSED(space);
    Q_UNUSED(sendEvent);
    Q_UNUSED(rights);
    return false;
}
