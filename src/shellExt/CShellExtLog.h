#pragma once

#include <cstdint>
#include <string>

// The log that the program and every extension process append to, one line
// per message with the writer's process id. At most 100 lines a minute per
// process, so that a loop of errors cannot fill the disk.
class CShellExtLog
{
public:
    enum Level { eInfo, eError };

    // printf-style; the line is lost when the file cannot be opened.
    static void message(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The line prefix for a time, e.g. "4711(26-12-10 09:05:03 INFO):".
    static std::string prefix(int pid, int64_t time, Level level);

    // Tests only: the clock (seconds since 1970) and the file written to
    // (empty: the usual ones); forgets the current window.
    static void setClockForTests(int64_t (*clock)());
    static void setPathForTests(const std::string& path);
};
