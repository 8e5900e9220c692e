/*
 * Keeps object pointers packed in one block that add enlarges by a fixed step, while remove and
 * clear give back the references the array owns.
 */
#include "CSVector.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "CSException.h"
#include "CSMemory.h"
#include "CSReleaser.h"

CSVector::CSVector(int growth)
    : m_Growth(growth > 0 ? growth : 1)
{
}

CSVector::~CSVector()
{
    clear();
}

void CSVector::add(CSObject* item)
{
    if (m_Count == m_Capacity) {
        // Growing can end in an exception, so the guard holds item until handOver passes it to the
        // array.
        CSReleaser guard(CSReleaser::eRelease, item);
        if (m_Capacity > INT_MAX - m_Growth)
            CSException::throwOSError(CS_CONTEXT("CSVector::add"), ENOMEM);
        const int grown = m_Capacity + m_Growth;
        m_Items = static_cast<CSObject**>(cs_realloc(m_Items, static_cast<size_t>(grown) * sizeof(CSObject*)));
        m_Capacity = grown;
        guard.handOver();
    }
    m_Items[m_Count++] = item;
}

void CSVector::remove(CSObject* item)
{
    for (int i = 0; i < m_Count; ++i) {
        if (m_Items[i] != item)
            continue;
        // With four items and i at 1, two pointers move down; for the last item the count is 0.
        std::memmove(m_Items + i, m_Items + i + 1, static_cast<size_t>(m_Count - i - 1) * sizeof(CSObject*));
        --m_Count;
        item->release();
        return;
    }
}

void CSVector::clear()
{
    while (m_Count > 0)
        m_Items[--m_Count]->release();
    m_Capacity = 0;
    cs_free(m_Items);
    m_Items = nullptr;
}
