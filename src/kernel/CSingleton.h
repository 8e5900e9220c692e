#pragma once

// Process-wide singletons: each kernel object is reached through a free
// accessor that creates it on first use and returns the same object for the
// rest of the process. All creations share one recursive mutex, so a
// constructor may call another accessor on the same thread. The pointer is
// published with release order after the constructor returned, so the lock-free
// fast path never sees a half-built object. Singletons are never deleted.
//
// Declare the accessor in the class's header and define it in its .cpp:
//   CTaskManager* taskManager();                       // header
//   QM_DEFINE_SINGLETON(CTaskManager, taskManager)     // .cpp

#include <atomic>

class QRecursiveMutex;

namespace QmSingleton {
QRecursiveMutex& mutex();
void lock();
void unlock();

template <typename T, typename Make>
T* createLocked(std::atomic<T*>& slot, Make make)
{
    lock();
    T* p = slot.load(std::memory_order_acquire);
    if (!p) {
        try {
            p = make();
        } catch (...) {
            // The pointer stays null: the next call tries again.
            unlock();
            throw;
        }
        slot.store(p, std::memory_order_release);
    }
    unlock();
    return p;
}

template <typename T, typename Make>
T* instance(std::atomic<T*>& slot, Make make)
{
    T* p = slot.load(std::memory_order_acquire);
    if (p)
        return p;
    return createLocked(slot, make);
}

// Whether the object exists, read under the singleton mutex.
template <typename T>
bool exists(const std::atomic<T*>& slot)
{
    lock();
    const bool result = slot.load(std::memory_order_acquire) != nullptr;
    unlock();
    return result;
}
} // namespace QmSingleton

#define QM_DEFINE_SINGLETON(Type, accessor)                                                                            \
    static std::atomic<Type*> s_##accessor##Instance{nullptr};                                                         \
    Type* accessor()                                                                                                   \
    {                                                                                                                  \
        return QmSingleton::instance(s_##accessor##Instance, [] { return new Type(); });                              \
    }                                                                                                                  \
    [[maybe_unused]] bool accessor##Exists() { return QmSingleton::exists(s_##accessor##Instance); }
