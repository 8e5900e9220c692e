#pragma once

// Every outgoing TCP connection of the process leaves with TCP_NODELAY set.
//
// The network access manager sends a request's header and a small body in two
// writes and never turns Nagle's algorithm off; the body then waits for the
// server's delayed acknowledgement (about 40 ms a request). The program
// therefore interposes connect() (Linux): a TCP socket gets the option before
// it connects, so also the first request on a new connection, TLS or plain,
// direct or to a proxy, goes out at once. QM_TCP_NODELAY=0 in the environment
// leaves the sockets as they are (for measuring the difference).
class CTcpNoDelay
{
public:
    // True when the process's connect() calls pass the interposer and it is
    // switched on. Calling it also links the interposer into the program.
    static bool isActive();
    // Whether a socket has Nagle's algorithm off; false for a non-TCP socket.
    static bool isSetOn(int fd);
};
