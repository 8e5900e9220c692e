#pragma once

#include <atomic>
#include <pthread.h>

#include "CSException.h"
#include "CSRefObject.h"
#include "CSLock.h"

class CSString;
class CSThreadList;

// Library start-up: makes the thread-local key of the thread objects. nullptr
// when it worked, else the text that says why not. Calls nest; the last
// CSShutdown ends the library's use (the shut-down hook runs first, under a
// temporary thread object).
const char* CSStartup();
void CSShutdown();
void CSSetShutdownHook(void (*hook)());
// Serialises start-up and shut-down (and one-time set-up of the users).
CSMutex& CSStartupMutex();
// Held while a path is given a new name or moved.
CSLock& CSRenameLock();

// The thread object of every thread that calls into the library ("self"):
// its error state (recorded operations, guarded scopes, release stack and
// current exception), a wake-up descriptor (an eventfd) that blocking socket
// waits watch, and a pending signal. Started threads run detached.
class CSThread : public CSRefObject
{
public:
    static constexpr int kCallStackSize = 100;
    static constexpr int kReleaseStackSize = 200;
    using RunFunction = int (*)(CSThread*);

    static CSThread* newCSThread();
    // The calling thread's object (none before start-up or setSelf).
    static CSThread* getSelf();
    // Makes this the calling thread's object; false (with the exception
    // filled) when the key could not be set.
    bool setSelf();
    // Forgets the calling thread's object.
    static void clearSelf();

    // Starts the thread; returns once it registered itself or ended.
    void start();
    virtual int run();
    // Posts signal 15 and waits for the end.
    virtual void stop();
    int join();

    // Posts a signal: it is raised at the thread's next interruption point.
    void signal(int number);
    // The calling thread's interruption point: raises a pending signal.
    static void signalCheck();
    int getPendingSignal() const { return m_PendingSignal.load(); }
    void setSignalsIgnored(bool ignored) { m_SignalsIgnored.store(ignored); }
    void setIgnoreSignal18(bool ignored) { m_IgnoreSignal18.store(ignored); }
    // The descriptor that becomes readable when a signal is posted.
    int wakeupDescriptor() const { return m_Wakeup; }

    bool isRunning() const { return m_Running.load(); }
    bool hasEnded() const { return m_Ended.load(); }
    void setName(CSString* name);
    CSString* getName() const { return m_Name; }
    void setThreadList(CSThreadList* list) { m_List = list; }
    void setRunFunction(RunFunction function) { m_RunFunction = function; }
    CSException& getException() { return m_Exception; }

    CSObject* getNextLink() override { return m_NextLink; }
    CSObject* getPrevLink() override { return m_PrevLink; }
    void setNextLink(CSObject* link) override { m_NextLink = link; }
    void setPrevLink(CSObject* link) override { m_PrevLink = link; }

protected:
    CSThread();
    ~CSThread() override;
    void addToList();
    void removeFromList();

    std::atomic<bool> m_MustQuit {false};

private:
    friend class CSException;
    friend class CSFrame;
    friend class CSCallFrame;
    friend class CSReleaser;

    struct CallEntry
    {
        const char* function;
        const char* file;
        int line;
    };
    struct JumpFrame
    {
        int releaseTop;
        int callDepth;
    };
    struct ReleaseEntry
    {
        int kind;
        void* object;
    };

    static void* dispatch(void* thread);
    void signalEnded();
    void resetWakeup();
    // Acts on release entries from the top down to the level.
    void unwindReleaseStack(int level);

    int m_Wakeup = -1;
    CSString* m_Name = nullptr;
    CSThreadList* m_List = nullptr;
    std::atomic<int> m_PendingSignal {0};
    std::atomic<bool> m_SignalsIgnored {false};
    std::atomic<bool> m_IgnoreSignal18 {false};
    // Set by the new thread: registered, and ended (on every way out).
    std::atomic<bool> m_Running {false};
    std::atomic<bool> m_Ended {false};
    pthread_mutex_t m_LifeMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_LifeChanged;
    CSException m_Exception;
    int m_CallDepth = 0;
    CallEntry m_CallStack[kCallStackSize] = {};
    int m_JumpDepth = 0;
    JumpFrame* m_JumpFrames = nullptr;
    int m_ReleaseTop = 0;
    ReleaseEntry m_ReleaseStack[kReleaseStackSize] = {};
    pthread_t m_Handle {};
    bool m_Started = false;
    bool m_Detached = false;
    RunFunction m_RunFunction = nullptr;
    CSObject* m_NextLink = nullptr;
    CSObject* m_PrevLink = nullptr;
};
