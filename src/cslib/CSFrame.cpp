#include "CSFrame.h"

#include "CSException.h"
#include "CSThread.h"

CSFrame::CSFrame()
    : m_Uncaught(std::uncaught_exceptions())
{
    CSThread* thread = CSThread::getSelf();
    if (!thread)
        return;
    if (thread->m_JumpDepth < 0 || thread->m_JumpDepth >= kMaxDepth)
        CSException::throwCoreError(CS_CONTEXT("CSFrame::CSFrame"), CS_ERR_JUMP_OVERFLOW);
    CSThread::JumpFrame& frame = thread->m_JumpFrames[thread->m_JumpDepth++];
    frame.releaseTop = thread->m_ReleaseTop;
    frame.callDepth = thread->m_CallDepth;
    m_Thread = thread;
}

CSFrame::~CSFrame()
{
    if (!m_Thread)
        return;
    const CSThread::JumpFrame frame = m_Thread->m_JumpFrames[--m_Thread->m_JumpDepth];
    // Normally nothing is left above the frame's level; after an error, the
    // entries its scope left are acted on now, before the handler runs.
    m_Thread->unwindReleaseStack(frame.releaseTop);
    m_Thread->m_CallDepth = frame.callDepth;
}
