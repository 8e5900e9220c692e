/*
 * Admits many readers or one writer by polling: the state sits behind a mutex held only to test
 * and change it, and a caller that cannot enter sleeps with the mutex released before it tries
 * again.
 */
#include "CSRWLock.h"

#include <chrono>
#include <thread>

CSRWLock::~CSRWLock() = default;

void CSRWLock::lockRead()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_Guard);
            if (!m_Writer) {
                ++m_Readers;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CSRWLock::lockWrite()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_Guard);
            if (!m_Writer && m_Readers == 0) {
                m_Writer = true;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CSRWLock::unlock()
{
    std::lock_guard<std::mutex> guard(m_Guard);
    // One unlock() serves both modes, since a writer excludes readers.
    if (m_Writer)
        m_Writer = false;
    else if (m_Readers > 0)
        --m_Readers;
}
