/*
 * Pushes an entry on the calling thread's call stack and restores the earlier depth at scope end.
 */
#include "CSCallFrame.h"

#include "CSThread.h"

CSCallFrame::CSCallFrame(const char* function, const char* file, int line)
    : m_Thread(CSThread::getSelf())
{
    if (!m_Thread)
        return;
    m_Depth = m_Thread->m_CallDepth;
    // Deeper calls are counted but not recorded.
    if (m_Depth >= 0 && m_Depth < CSThread::kCallStackSize)
        m_Thread->m_CallStack[m_Depth] = {function, file, line};
    m_Thread->m_CallDepth = m_Depth + 1;
}

CSCallFrame::~CSCallFrame()
{
    if (m_Thread)
        m_Thread->m_CallDepth = m_Depth;
}
