/*
 * Lets one thread sleep until another thread calls set() or the flag file is touched. Both sources
 * are descriptors, an eventfd and an inotify watch, so a single poll in wait() covers them. Either
 * may be missing after a failed set-up, and the other keeps working. All descriptors are
 * non-blocking, because reset() and the draining loop read until nothing is left.
 */
#include "CShellExtWakeUp.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "CShellExtFiles.h"
#include "CShellExtLog.h"

namespace {
// IN_ATTRIB also catches a flag file that already exists and only gets new times.
constexpr uint32_t kFlagSet = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;
} // namespace

CShellExtWakeUp::CShellExtWakeUp()
    : CShellExtWakeUp(CShellExtFiles::wakeUpFlagPath())
{
}

CShellExtWakeUp::CShellExtWakeUp(const std::string& flagPath)
{
    m_Event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_Event < 0)
        CShellExtLog::message(CShellExtLog::eError, "Wake-up event not made: %s", std::strerror(errno));
    const size_t slash = flagPath.rfind('/');
    // An empty path, as wakeUpFlagPath gives without an overlay folder, ends here and leaves only
    // the eventfd.
    if (slash == std::string::npos || slash == 0)
        return;
    m_FlagName = flagPath.substr(slash + 1);
    m_Notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The folder is watched and not the file, since the flag may not exist yet and gets removed by
    // resetWakeUpFlag.
    if (m_Notify >= 0)
        m_Watch = ::inotify_add_watch(m_Notify, flagPath.substr(0, slash).c_str(), kFlagSet | IN_ONLYDIR);
    if (m_Watch < 0)
        CShellExtLog::message(CShellExtLog::eError, "Wake-up flag not watched: %s", std::strerror(errno));
}

CShellExtWakeUp::~CShellExtWakeUp()
{
    if (m_Notify >= 0)
        ::close(m_Notify);
    if (m_Event >= 0)
        ::close(m_Event);
}

bool CShellExtWakeUp::set()
{
    const uint64_t one = 1;
    // The eventfd adds up: three calls before a wait leave a count of 3, which one read takes, so
    // they wake the waiter once.
    return m_Event >= 0 && ::write(m_Event, &one, sizeof one) == sizeof one;
}

void CShellExtWakeUp::reset()
{
    uint64_t count = 0;
    if (m_Event >= 0)
        [[maybe_unused]] const ssize_t drained = ::read(m_Event, &count, sizeof count);
    // Queued flag events are dropped too, but m_FlagSeen keeps what an earlier wait recorded.
    readFlagEvents();
}

bool CShellExtWakeUp::takeFlagSeen()
{
    const bool seen = m_FlagSeen;
    m_FlagSeen = false;
    return seen;
}

bool CShellExtWakeUp::readFlagEvents()
{
    if (m_Watch < 0)
        return false;
    bool flagSet = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_Notify, buffer, sizeof buffer);
        // Reading goes on until the queue is empty, else leftover events would wake the next wait
        // for a change already reported.
        if (length <= 0)
            return flagSet;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && m_FlagName == event->name)
                flagSet = true;
            // Records vary in length, as the name follows the fixed part; len includes its
            // padding.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

bool CShellExtWakeUp::wait(int milliseconds)
{
    // poll ignores a negative descriptor, so a missing source needs no case of its own.
    pollfd watched[2] = {{m_Event, POLLIN, 0}, {m_Watch >= 0 ? m_Notify : -1, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        bool woken = false;
        if (watched[0].revents & POLLIN) {
            uint64_t count = 0;
            woken = ::read(m_Event, &count, sizeof count) == sizeof count;
        }
        // Not an else branch: when both sources are ready, both are consumed in the same pass.
        if ((watched[1].revents & POLLIN) && readFlagEvents()) {
            woken = true;
            m_FlagSeen = true;
        }
        // Other files of the folder changed: the wait goes on (it may last
        // longer than asked; the fetcher's time-out is a bound, not a clock).
        if (woken)
            return true;
    }
}
