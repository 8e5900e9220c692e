#include "core/CSpaceRecord.h"

#include "core/CSpaceUser.h"

CSpaceRecord::CSpaceRecord(quint32 id, CSpace* space)
    : ID(id)
    , TrashExpiry(space)
{
}

CSpaceRecord::~CSpaceRecord()
{
    qDeleteAll(Members);
    Members.clear();
}
