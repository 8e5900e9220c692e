#pragma once

#include <string>

// The wake-up of the extension's fetcher: an eventfd for wake-ups inside the
// process (so overlay questions never touch the disk) and a watch on the
// program's wake-up flag file, which the program sets once it listens.
class CShellExtWakeUp
{
public:
    // Watches the flag of the current runtime folder (none when there is no
    // overlay folder: only in-process wake-ups then).
    CShellExtWakeUp();
    // Watches a given flag file (tests).
    explicit CShellExtWakeUp(const std::string& flagPath);
    ~CShellExtWakeUp();
    CShellExtWakeUp(const CShellExtWakeUp&) = delete;
    CShellExtWakeUp& operator=(const CShellExtWakeUp&) = delete;

    // Wakes the waiter; false when the event cannot be written.
    bool set();
    // Waits until set() or the flag is set, at most `milliseconds`; true when
    // woken. Each wake-up is consumed by the wait that sees it.
    bool wait(int milliseconds);
    // Drops a wake-up not yet seen.
    void reset();
    // Whether a wait since the last call saw the program's flag being set
    // (the waiting thread only): the program announced itself anew.
    bool takeFlagSeen();
    bool watchesFlag() const { return m_Watch >= 0; }

private:
    // True when the watch reported the flag file being set.
    bool readFlagEvents();

    int m_Event = -1;
    int m_Notify = -1;
    int m_Watch = -1;
    std::string m_FlagName;
    bool m_FlagSeen = false;
};
