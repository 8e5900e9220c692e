#pragma once

#include <string>

// The names the extension shares with the program: the local socket, the
// wake-up flag the program sets, the pid file it writes and the common log.
// They are built exactly as the program builds them (same user rule, same
// runtime folder), so both sides find each other.
class CShellExtFiles
{
public:
    // "quillmere-<user>-shell-extension": USER, else USERNAME, else
    // "anonymous"; bytes above '{', control bytes and '/' are written as
    // their upper-case hexadecimal value without leading zero.
    static std::string pipeName();
    // The socket path in the runtime folder; empty when there is no usable
    // folder or the path does not fit a local socket address.
    static std::string pipePath();
    // "quillmere-Overlays" in the runtime folder, made for the user alone;
    // empty when it cannot be made or is not a private folder of the user.
    static std::string overlayFolder();
    static std::string pidFilePath();
    static std::string wakeUpFlagPath();
    static std::string logPath();

    // The program's process id from the pid file, read strictly: a regular
    // file of this user holding decimal digits only, 1 to 2^31-1; else 0.
    static int readPid();
    // Removes the pid file when it still names `pid` (a program that ended).
    static void removePidFile(int pid);
    // Removes the program's wake-up flag; a missing flag is no error.
    static void resetWakeUpFlag();

    // The runtime folder: $XDG_RUNTIME_DIR when it names a folder, else the
    // first of /tmp/quillmere-<uid>, -1 … -7 that is a private folder of
    // this user (the order the program tries them in); empty without one.
    static std::string runtimeFolder();
    // True when the path fits a local socket address with its terminator.
    static bool fitsSocketAddress(const std::string& path);
};
