#include "CSReleaser.h"

#include "CSException.h"
#include "CSMemory.h"
#include "CSMutex.h"
#include "CSThread.h"

void CSReleaser::perform(int kind, void* object)
{
    if (!object)
        return;
    // Clean-up never lets an error escape into the unwinding that runs it.
    try {
        switch (kind) {
        case eRelease:
            static_cast<CSObject*>(object)->release();
            break;
        case eUnlock:
            static_cast<CSMutex*>(object)->unlock();
            break;
        case eFinalize:
            static_cast<CSObject*>(object)->finalize();
            break;
        case eFree:
            cs_free(object);
            break;
        case eReleaseVariable:
            if (CSObject* held = *static_cast<CSObject**>(object))
                held->release();
            break;
        default:
            break;
        }
    } catch (const CSException&) {
    }
}

CSReleaser::CSReleaser(Kind kind, void* object)
    : m_Thread(CSThread::getSelf())
    , m_Kind(kind)
    , m_Object(object)
{
    if (!m_Thread)
        return;
    if (m_Thread->m_ReleaseTop >= CSThread::kReleaseStackSize) {
        // What could not be put on the stack is acted on at once.
        m_Thread = nullptr;
        m_Done = true;
        perform(kind, object);
        CSException::throwCoreError(CS_CONTEXT("CSReleaser::CSReleaser"), CS_ERR_RELEASE_OVERFLOW);
    }
    m_Index = m_Thread->m_ReleaseTop++;
    m_Thread->m_ReleaseStack[m_Index] = {kind, object};
}

CSReleaser::~CSReleaser()
{
    if (m_Done)
        return;
    if (!m_Thread) {
        perform(m_Kind, m_Object);
        return;
    }
    // A guarded scope that unwound the stack already acted on the entry.
    if (m_Thread->m_ReleaseTop > m_Index)
        m_Thread->unwindReleaseStack(m_Index);
}

void CSReleaser::handOver()
{
    if (m_Done)
        return;
    m_Done = true;
    if (m_Thread && m_Thread->m_ReleaseTop > m_Index) {
        if (m_Thread->m_ReleaseTop == m_Index + 1)
            m_Thread->m_ReleaseTop = m_Index;
        else
            m_Thread->m_ReleaseStack[m_Index].kind = 0;
    }
}
