/*
 * Formats a message, limits how many are written and appends the result to the log file. message
 * first takes a number from the current window, then builds the text, finds the path and writes.
 * The window lives in atomics, so threads can log without a lock; only the test path needs the
 * mutex. Every failure on the way drops the message silently, as there is nowhere else to report
 * it.
 */
#include "CShellExtLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CShellExtFiles.h"

namespace {
constexpr int64_t kWindowSeconds = 60;
constexpr int kWindowMessages = 100;
constexpr size_t kMessageMax = 4096;
const char kOverflow[] = "Log overflow: detected excesive logging, messages being ignored.\n..\n..\n..\n";

std::atomic<int64_t> s_WindowEnd {0};
std::atomic<int> s_WindowCount {0};
std::atomic<int64_t (*)()> s_Clock {nullptr};
std::mutex s_PathMutex;
std::string s_TestPath; // guarded by s_PathMutex

int64_t now()
{
    const auto clock = s_Clock.load();
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

// The message's number in the current window (1 for the first), or 0 when
// the window is full and the message is dropped.
int countInWindow(int64_t time)
{
    // A window opened at second 1000 ends at 1060 inclusive; a message at 1061 opens the next one.
    int64_t end = s_WindowEnd.load();
    if (time > end) {
        // One thread opens the new window; the others count in it.
        if (s_WindowEnd.compare_exchange_strong(end, time + kWindowSeconds))
            s_WindowCount.store(0);
    }
    const int number = s_WindowCount.fetch_add(1) + 1;
    return number <= kWindowMessages ? number : 0;
}

std::string logFile()
{
    {
        // The inner block releases the mutex before logPath goes to the disk.
        std::lock_guard<std::mutex> guard(s_PathMutex);
        if (!s_TestPath.empty())
            return s_TestPath;
    }
    return CShellExtFiles::logPath();
}
} // namespace

std::string CShellExtLog::prefix(int pid, int64_t time, Level level)
{
    const time_t seconds = static_cast<time_t>(time);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[96];
    // Only the last two digits of the year are shown: tm_year 126 is 2026 and prints 26.
    std::snprintf(text, sizeof text, "%d(%d-%02d-%02d %02d:%02d:%02d %s):", pid, (local.tm_year + 1900) % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  level == eError ? "ERROR" : "INFO");
    return text;
}

void CShellExtLog::message(Level level, const char* format, ...)
{
    const int64_t time = now();
    // Counting comes first, so a dropped message costs no formatting and no file access.
    const int number = countInWindow(time);
    if (number == 0)
        return;
    char text[kMessageMax];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 4095 bytes plus the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const std::string path = logFile();
    if (path.empty())
        return;
    std::string line = prefix(static_cast<int>(::getpid()), time, level) + text + '\n';
    // The hundredth message is still written and carries the notice, so the notice appears once
    // per window, just before the silence.
    if (number == kWindowMessages)
        line += kOverflow;
    // One write per line on an append-only file keeps the processes' lines whole.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void CShellExtLog::setClockForTests(int64_t (*clock)())
{
    s_Clock.store(clock);
    // With the end at 0, the next message with a later time opens a fresh window.
    s_WindowEnd.store(0);
    s_WindowCount.store(0);
}

void CShellExtLog::setPathForTests(const std::string& path)
{
    std::lock_guard<std::mutex> guard(s_PathMutex);
    s_TestPath = path;
}
