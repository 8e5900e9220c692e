#pragma once

#include "CSInputStream.h"

class CSSocketIO;

// Reads a socket; it cannot be reset.
class CSSocketInputStream : public CSInputStream
{
public:
    // Takes over the socket.
    static CSSocketInputStream* newStream(CSSocketIO* socket);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSSocketInputStream(CSSocketIO* socket) : m_Socket(socket) {}

private:
    ~CSSocketInputStream() override;

    CSSocketIO* m_Socket;
};
