#include "core/CSpaceTrashExpiry.h"

// stub: replaced by the implementation

CSpaceTrashExpiry::CSpaceTrashExpiry(CSpace* space)
    : m_Space(space)
{
}

void CSpaceTrashExpiry::setDays(int days)
{
    if (days == m_Days)
        return;
    if (m_Days < days || days == 0)
        cancel();
    m_Days = days;
    m_CheckTime = QDateTime();
}

bool CSpaceTrashExpiry::cancel()
{
    if (m_GroupID.isEmpty() && m_Items.isEmpty())
        return false;
    m_GroupID.clear();
    m_Items.clear();
    m_CheckTime = QDateTime();
    return true;
}
