#include "CSRefObject.h"

#include "CSException.h"

CSRefObject::~CSRefObject() = default;

CSObject* CSRefObject::retain()
{
    int count = m_RefCount.load(std::memory_order_relaxed);
    do {
        if (count == 0)
            CSException::throwAssertion(CS_CONTEXT("CSRefObject::retain"), "Freed object being retained.");
    } while (!m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed));
    return this;
}

void CSRefObject::release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
