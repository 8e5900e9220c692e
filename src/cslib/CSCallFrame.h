#pragma once

class CSThread;

// Records an operation on the calling thread's call stack for the length of
// a scope (the stack trace of an error lists them).
class CSCallFrame
{
public:
    CSCallFrame(const char* function, const char* file, int line);
    ~CSCallFrame();
    CSCallFrame(const CSCallFrame&) = delete;
    CSCallFrame& operator=(const CSCallFrame&) = delete;

private:
    CSThread* m_Thread = nullptr;
    int m_Depth = 0;
};

#define CS_ENTER(name) CSCallFrame csCallFrame_(name, __FILE__, __LINE__)
