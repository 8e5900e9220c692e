#pragma once

// One entry of the calling thread's release stack for the length of a
// scope: at the scope's end the entry is popped and its action performed
// (released, unlocked, freed), unless it was handed over. When an error
// passes, the entries are acted on from the top down, this one included;
// an entry a guarded scope already unwound is not acted on twice. Without
// a thread object the guard keeps the entry itself.
class CSReleaser
{
public:
    enum Kind {
        eRelease = 1,         // a CSObject: release
        eUnlock = 2,          // a CSMutex (or CSLock): unlock
        eFinalize = 3,        // a CSObject: its clean-up hook
        eFree = 4,            // a heap block: free
        eReleaseVariable = 5, // a CSObject* variable: release what it holds then
    };

    // Raises "Release stack overflow" when the stack is full.
    CSReleaser(Kind kind, void* object);
    ~CSReleaser();
    CSReleaser(const CSReleaser&) = delete;
    CSReleaser& operator=(const CSReleaser&) = delete;

    // The object was handed over: the entry goes without action.
    void handOver();

    // Performs the action of one entry.
    static void perform(int kind, void* object);

private:
    class CSThread* m_Thread = nullptr;
    int m_Index = -1;
    int m_Kind;
    void* m_Object;
    bool m_Done = false;
};
