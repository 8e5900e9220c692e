/*
 * Manages the per-thread objects, the key that finds them and the life of started threads.
 * Start-up creates the key on first use and the last shut-down deletes it. A started thread makes
 * its object current, registers it, runs and then reports its end; start and join follow this
 * through two flags under one mutex and condition. Signals are only posted: the target raises them
 * itself when it reaches a check, with an eventfd to wake it from waiting.
 */
#include "CSThread.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/eventfd.h>
#include <unistd.h>

#include "CSCallFrame.h"
#include "CSFrame.h"
#include "CSLockGuard.h"
#include "CSLog.h"
#include "CSMemory.h"
#include "CSReleaser.h"
#include "CSString.h"
#include "CSThreadList.h"

namespace {

// Tells whether g_SelfKey is valid; the self functions test it before they touch the key.
std::atomic<bool> g_ThreadingReady {false};
pthread_key_t g_SelfKey;
int g_UseCount = 0;
void (*g_ShutdownHook)() = nullptr;

} // namespace

CSMutex& CSStartupMutex()
{
    // Made on first use and not deleted, so it remains usable while static objects are destroyed
    // at exit. The rename lock works the same way.
    static CSMutex* mutex = new CSMutex();
    return *mutex;
}

CSLock& CSRenameLock()
{
    static CSLock* lock = new CSLock();
    return *lock;
}

void CSSetShutdownHook(void (*hook)())
{
    CSLockGuard guard(CSStartupMutex());
    g_ShutdownHook = hook;
}

const char* CSStartup()
{
    CSLockGuard guard(CSStartupMutex());
    if (g_UseCount == 0) {
        g_ThreadingReady.store(false);
        const int error = pthread_key_create(&g_SelfKey, nullptr);
        if (error) {
            CSException failure;
            failure.initOSError(CS_CONTEXT("CSThread::startUp"), error, nullptr);
            failure.log(nullptr);
            // The use count is still 0 here, so a later call tries again.
            return "Error in CSLib startup, failed to initialize threading";
        }
        g_ThreadingReady.store(true);
    }
    ++g_UseCount;
    return nullptr;
}

void CSShutdown()
{
    CSLockGuard guard(CSStartupMutex());
    // After two start-ups the first shut-down takes the count from 2 to 1 and returns; a surplus
    // call at 0 does nothing.
    if (g_UseCount == 0 || --g_UseCount > 0)
        return;
    if (g_ShutdownHook) {
        // The hook needs a current thread object, so a caller without one gets a temporary one.
        // The hook runs with the start-up mutex held.
        CSThread* borrowed = CSThread::getSelf() ? nullptr : CSThread::newCSThread();
        if (borrowed)
            borrowed->setSelf();
        try {
            CSFrame frame;
            g_ShutdownHook();
        } catch (const CSException& error) {
            error.log(CSThread::getSelf());
        }
        if (borrowed)
            borrowed->release();
    }
    pthread_setspecific(g_SelfKey, nullptr);
    // Cleared before the key is deleted, so a later getSelf returns null instead of reading a
    // deleted key.
    g_ThreadingReady.store(false);
    pthread_key_delete(g_SelfKey);
}

CSThread::CSThread()
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_LifeChanged, &attributes);
    pthread_condattr_destroy(&attributes);
    // This and the eventfd can fail; newCSThread checks both, since the constructor doesn't report
    // it.
    m_JumpFrames = static_cast<JumpFrame*>(std::calloc(CSFrame::kMaxDepth, sizeof(JumpFrame)));
    m_Wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CSThread::~CSThread()
{
    if (m_Wakeup >= 0)
        ::close(m_Wakeup);
    if (m_Name)
        m_Name->release();
    std::free(m_JumpFrames);
    pthread_cond_destroy(&m_LifeChanged);
    pthread_mutex_destroy(&m_LifeMutex);
}

CSThread* CSThread::newCSThread()
{
    CSThread* made = new (std::nothrow) CSThread();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSThread::newCSThread"), ENOMEM);
    if (!made->m_JumpFrames || made->m_Wakeup < 0) {
        // errno is read before release, whose clean-up calls could change it.
        const int error = made->m_JumpFrames ? errno : ENOMEM;
        made->release();
        CSException::throwOSError(CS_CONTEXT("CSThread::newCSThread"), error);
    }
    return made;
}

CSThread* CSThread::getSelf()
{
    if (!g_ThreadingReady.load())
        return nullptr;
    return static_cast<CSThread*>(pthread_getspecific(g_SelfKey));
}

bool CSThread::setSelf()
{
    int error = g_ThreadingReady.load() ? 0 : EINVAL;
    if (!error)
        error = pthread_setspecific(g_SelfKey, this);
    if (error) {
        m_Exception.initOSError(CS_CONTEXT("CSThread::setSelf"), error, nullptr);
        m_Exception.initStackTrace(this);
        return false;
    }
    // A started thread has its handle from pthread_create; a thread that adopts an object records
    // its own here.
    if (!m_Started)
        m_Handle = pthread_self();
    return true;
}

void CSThread::clearSelf()
{
    if (g_ThreadingReady.load())
        pthread_setspecific(g_SelfKey, nullptr);
}

void CSThread::setName(CSString* name)
{
    if (m_Name)
        m_Name->release();
    // Takes over the caller's reference; none is added.
    m_Name = name;
}

void* CSThread::dispatch(void* argument)
{
    // The reference start took for this thread is given up on every way out.
    CSThread* self = static_cast<CSThread*>(argument);
    if (!self->setSelf()) {
        self->m_Exception.log(nullptr);
    } else {
        // Exceptions end here, because one leaving a thread's entry function would terminate the
        // program.
        try {
            CSFrame frame;
            self->addToList();
            self->run();
        } catch (const CSException&) {
            self->m_Exception.log(self);
        } catch (const std::exception& error) {
            CSException unexpected;
            unexpected.initException(CS_CONTEXT("CSThread::dispatch"), CS_ERR_ASSERTION, error.what());
            unexpected.log(self);
        } catch (...) {
            CSException unexpected;
            unexpected.initException(CS_CONTEXT("CSThread::dispatch"), CS_ERR_ASSERTION, "unknown error");
            unexpected.log(self);
        }
        try {
            // Also reached when run raised, so a failed thread doesn't stay listed.
            self->removeFromList();
        } catch (const CSException&) {
            self->m_Exception.log(self);
        }
        // The key must let go of the object before the release below, which may destroy it.
        clearSelf();
    }
    // Must precede release, as the object may be gone afterwards.
    self->signalEnded();
    self->release();
    return nullptr;
}

void CSThread::signalEnded()
{
    pthread_mutex_lock(&m_LifeMutex);
    // Set under the mutex, so a waiter can't miss the change between testing the flag and going to
    // sleep.
    m_Ended.store(true);
    pthread_cond_broadcast(&m_LifeChanged);
    pthread_mutex_unlock(&m_LifeMutex);
}

void CSThread::addToList()
{
    if (m_List) {
        CSLockGuard guard(*m_List);
        // The list entry gets a reference of its own before the object is visible there.
        retain();
        m_List->addFront(this);
    }
    pthread_mutex_lock(&m_LifeMutex);
    m_Running.store(true);
    pthread_cond_broadcast(&m_LifeChanged);
    pthread_mutex_unlock(&m_LifeMutex);
}

void CSThread::removeFromList()
{
    // m_Running shows that registration was completed; without it there is no entry to remove.
    if (m_List && m_Running.load()) {
        CSLockGuard guard(*m_List);
        m_List->remove(this);
    }
}

void CSThread::start()
{
    CS_ENTER("CSThread::start");
    // Taken before the thread exists, since it could finish and release before pthread_create
    // returns.
    retain();
    // Set first so that setSelf on the new thread leaves m_Handle to pthread_create.
    m_Started = true;
    const int error = pthread_create(&m_Handle, nullptr, dispatch, this);
    if (error) {
        m_Started = false;
        release();
        CSException::throwOSError(CS_CONTEXT("CSThread::start"), error);
    }
    pthread_mutex_lock(&m_LifeMutex);
    // m_Ended is tested too, because a thread that fails before registering would otherwise leave
    // the caller waiting forever.
    while (!m_Running.load() && !m_Ended.load())
        pthread_cond_wait(&m_LifeChanged, &m_LifeMutex);
    pthread_mutex_unlock(&m_LifeMutex);
    m_Detached = true;
    pthread_detach(m_Handle);
}

int CSThread::run()
{
    return m_RunFunction ? m_RunFunction(this) : 0;
}

void CSThread::stop()
{
    // The wait lasts until run returns or raises; a thread that reaches no check, or ignores
    // signals, isn't cut short.
    signal(15);
    join();
}

int CSThread::join()
{
    CS_ENTER("CSThread::join");
    // A thread that wasn't started has no end to wait for. Started ones are detached, so m_Ended
    // replaces pthread_join, and run's result isn't passed on.
    if (!m_Detached)
        return 0;
    pthread_mutex_lock(&m_LifeMutex);
    while (!m_Ended.load())
        pthread_cond_wait(&m_LifeChanged, &m_LifeMutex);
    pthread_mutex_unlock(&m_LifeMutex);
    return 0;
}

void CSThread::signal(int number)
{
    // Stored before the wake-up, so a woken thread finds the number. There is one slot: posting 18
    // and then 15 leaves only 15.
    m_PendingSignal.store(number);
    const uint64_t one = 1;
    if (m_Wakeup >= 0) {
        const ssize_t written = ::write(m_Wakeup, &one, sizeof(one));
        (void)written;
    }
}

void CSThread::resetWakeup()
{
    uint64_t count = 0;
    if (m_Wakeup >= 0) {
        // One read clears the counter however many posts it holds; being non-blocking, it returns
        // at once when there are none.
        const ssize_t got = ::read(m_Wakeup, &count, sizeof(count));
        (void)got;
    }
}

void CSThread::signalCheck()
{
    CSThread* self = getSelf();
    if (!self || self->m_PendingSignal.load() == 0)
        return;
    // Emptied before the number is taken: in the other order, a signal posted in between would
    // lose its wake-up.
    self->resetWakeup();
    // An ignored signal stays pending and is raised by the first check after ignoring ends.
    if (self->m_SignalsIgnored.load())
        return;
    const int number = self->m_PendingSignal.exchange(0);
    // The slot is already cleared, so an ignored 18 is dropped, not kept for later.
    if (number == 0 || (number == 18 && self->m_IgnoreSignal18.load()))
        return;
    CSException::throwSignal(CS_CONTEXT("CSThread::throwSignal"), number);
}

void CSThread::unwindReleaseStack(int level)
{
    if (level < 0)
        level = 0;
    while (m_ReleaseTop > level) {
        // The top is lowered before acting, so an entry isn't handled twice if its action raises.
        // From top 5 to level 3, entries 4 and 3 are handled in that order.
        const ReleaseEntry entry = m_ReleaseStack[--m_ReleaseTop];
        CSReleaser::perform(entry.kind, entry.object);
    }
}
