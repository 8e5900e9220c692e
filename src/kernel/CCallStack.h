#pragma once

#include <QtGlobal>

// The return addresses of the current thread's call stack, captured at
// construction (at most 63 frames).
class CCallStack
{
public:
    enum { MaxFrames = 63 };

    CCallStack();

    int count() const { return m_Count; }
    quintptr address(int index) const;

private:
    void* m_Frames[MaxFrames];
    int m_Count = 0;
};
