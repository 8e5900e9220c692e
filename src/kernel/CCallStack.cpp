/*
 * Records return addresses with backtrace() at construction and hands them out by index, 0 for an
 * index out of range.
 */
#include "CCallStack.h"

#include <execinfo.h>

CCallStack::CCallStack()
{
    m_Count = ::backtrace(m_Frames, MaxFrames);
    if (m_Count < 0)
        m_Count = 0;
}

quintptr CCallStack::address(int index) const
{
    if (index < 0 || index >= m_Count)
        return 0;
    return reinterpret_cast<quintptr>(m_Frames[index]);
}
