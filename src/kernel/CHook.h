#pragma once

#include <atomic>

// The slot of an interface that a lower folder declares and a higher one
// implements: the higher folder registers its implementation once at start,
// before the threads that use it run, and the lower folder asks the slot at
// each use. Interface derives from CHook<Interface>. A registered object is
// never destroyed (a static or a leaked singleton), so a reader on any thread
// may use what it read; reading is lock-free.
//
// Every interface has a null object, Interface::unregistered(): what answers
// while nothing is registered (it says in its comment what that is). So the
// slot never answers nullptr and callers check nothing.
template <typename Interface> class CHook
{
public:
    // Registers the implementation; nullptr takes it away again.
    static void setHook(Interface* hook) { s_Hook.store(hook, std::memory_order_release); }
    // The registered implementation, else the null object.
    static Interface* hook()
    {
        Interface* registered = s_Hook.load(std::memory_order_acquire);
        return registered ? registered : &Interface::unregistered();
    }

protected:
    CHook() = default;
    ~CHook() = default;

    // For unregistered(): the one null object of type Null, never destroyed
    // (a caller may ask during the process's exit).
    template <typename Null> static Interface& nullObject()
    {
        static Null* const object = new Null();
        return *object;
    }

private:
    static inline std::atomic<Interface*> s_Hook {nullptr};
};
