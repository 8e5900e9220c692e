#pragma once

#include "CSOutputStream.h"

class CSSocketIO;

// Writes a socket; it cannot be reset.
class CSSocketOutputStream : public CSOutputStream
{
public:
    // Takes over the socket.
    static CSSocketOutputStream* newStream(CSSocketIO* socket);

    void close() override;
    void write(int byte) override;
    void write(const char* buffer, size_t size) override;
    void flush() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSSocketOutputStream(CSSocketIO* socket) : m_Socket(socket) {}

private:
    ~CSSocketOutputStream() override;

    CSSocketIO* m_Socket;
};
