#pragma once

#include <atomic>

// The slot of a service that its own folder implements for real, and that a
// test may replace for a while. current() is the replacement while one is in
// place, else the real implementation (Interface::standard(), made once and
// never destroyed), so a caller never checks for null. Reading is lock-free;
// a test puts its replacement in place before the threads that use it run
// and the previous one back afterwards.
template <typename Interface> class COverridable
{
public:
    static Interface* current()
    {
        Interface* replacement = s_Override.load(std::memory_order_acquire);
        return replacement ? replacement : &Interface::standard();
    }
    // Puts a replacement in place; nullptr brings the real one back.
    static void setOverride(Interface* replacement) { s_Override.store(replacement, std::memory_order_release); }

protected:
    COverridable() = default;
    ~COverridable() = default;

private:
    static inline std::atomic<Interface*> s_Override {nullptr};
};
