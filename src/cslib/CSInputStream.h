#pragma once

#include <cstddef>

#include "CSRefObject.h"

class CSStringBuffer;

// A source of bytes. Each stream holds one reference to what it reads from.
class CSInputStream : public CSRefObject
{
public:
    virtual void close() = 0;
    // One byte (0..255), or -1 at the end.
    virtual int read() = 0;
    // Up to size bytes; 0 at the end.
    virtual size_t read(char* buffer, size_t size) = 0;
    virtual int peek() = 0;
    virtual void reset() = 0;
    virtual const char* identify() = 0;

    // The next line without its end (line feed, carriage return, or both);
    // none when the stream ends before its first byte. With a limit, a
    // longer line stops there and sets tooLong.
    CSStringBuffer* readLine(size_t limit = 0, bool* tooLong = nullptr);
};
