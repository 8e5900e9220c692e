#pragma once

#include <atomic>

#include "CSObject.h"

// An object with a reference count, 1 when created; the last release
// destroys it. The count is atomic: a started thread drops its own reference
// on its own thread while its creator may drop another.
class CSRefObject : public CSObject
{
public:
    CSRefObject() = default;
    ~CSRefObject() override;
    CSRefObject(const CSRefObject&) = delete;
    CSRefObject& operator=(const CSRefObject&) = delete;

    CSObject* retain() override;
    void release() override;
    int getRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_RefCount {1};
};
