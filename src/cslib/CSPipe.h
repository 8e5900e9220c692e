#pragma once

#include <cstdint>

#include "CSSocketIO.h"

// The client end of the program's local socket (a Unix stream socket).
// Waits watch the socket and the calling thread's wake-up descriptor, so a
// signal posted to the thread (stop) ends them at once with that signal's
// error. A time-out of 0 means no limit; a wait that runs out raises
// -14020. The peer's close is an error (ECONNRESET), and writing to a closed
// peer gives EPIPE, never a process-ending signal.
class CSPipe : public CSSocketIO
{
public:
    static CSPipe* newPipe();

    void setTimeout(unsigned milliseconds) override { m_Timeout = milliseconds; }
    unsigned getTimeout() const { return m_Timeout; }
    // Connects to the socket of that path; a missing or refusing socket
    // fails at once, a full backlog is retried within the time-out (1 s
    // when it is 0). Leaves the pipe closed after any failure.
    void connect(const char* name);
    // Takes over a socket that is already connected (one end of a pair).
    void attach(int descriptor, const char* name);
    bool isOpen() const { return m_Socket >= 0; }
    // The user id of the process on the far end (SO_PEERCRED); false when
    // the pipe is closed or the system does not say.
    bool peerUser(unsigned* uid) const;

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void write(int byte) override;
    void write(const char* buffer, size_t size) override;
    void flush() override {}
    const char* identify() override;

    // Waits until the socket is ready for the events (poll bits) or the
    // time runs out (0: no limit); a posted signal is raised. Whether it
    // became ready.
    bool waitForCompletion(short events, unsigned milliseconds);

private:
    CSPipe() = default;
    ~CSPipe() override;
    void connectSocket();

    int m_Socket = -1;
    char* m_Name = nullptr;
    unsigned m_Timeout = 0;
};
