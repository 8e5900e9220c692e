#pragma once

#include <exception>

class CSThread;

// A guarded scope: the place where an error raised inside it is caught.
// Opening one beyond 20 nested scopes raises "Jump stack overflow". When an
// error leaves the scope, the release stack is unwound to the level it had
// at the opening (after the scope's own locals were destroyed) and the
// recorded call depth is restored. Use it as the first local of a try block:
//     try { CSFrame frame; ... } catch (const CSException& e) { ... }
class CSFrame
{
public:
    static constexpr int kMaxDepth = 20;

    CSFrame();
    ~CSFrame();
    CSFrame(const CSFrame&) = delete;
    CSFrame& operator=(const CSFrame&) = delete;

private:
    CSThread* m_Thread = nullptr;
    int m_Uncaught = 0;
};
