#pragma once

#include <atomic>

// The slot of an interface that a lower folder declares and a higher one
// implements: the higher folder registers its implementation once at start,
// before the threads that use it run, and the lower folder asks the slot at
// each use. Interface derives from CHook<Interface>. A registered object is
// never destroyed (a static or a leaked singleton), so a reader on any thread
// may use what it read; reading is lock-free.
template <typename Interface> class CHook
{
public:
    // Registers the implementation; nullptr takes it away again.
    static void setHook(Interface* hook) { s_Hook.store(hook, std::memory_order_release); }
    // The registered implementation, or nullptr while none is.
    static Interface* hook() { return s_Hook.load(std::memory_order_acquire); }

protected:
    CHook() = default;
    ~CHook() = default;

private:
    static inline std::atomic<Interface*> s_Hook {nullptr};
};
