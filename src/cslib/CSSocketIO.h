#pragma once

#include <cstddef>

#include "CSRefObject.h"

class CSInputStream;
class CSOutputStream;

// A two-way byte channel.
class CSSocketIO : public CSRefObject
{
public:
    virtual void setTimeout(unsigned milliseconds) = 0;
    // Streams over this channel (each takes one more reference).
    virtual CSOutputStream* getOutputStream();
    virtual CSInputStream* getInputStream();
    virtual void close() = 0;
    // One byte, or -1 when none came.
    virtual int read() = 0;
    // At least one byte, at most size.
    virtual size_t read(char* buffer, size_t size) = 0;
    virtual int peek() = 0;
    virtual void write(int byte) = 0;
    virtual void write(const char* buffer, size_t size) = 0;
    virtual void flush() = 0;
    virtual const char* identify() = 0;
};
