#pragma once

#include <cstddef>
#include <cstdint>

#include "CSRefObject.h"

class CSString;

// A sink of bytes. Each stream holds one reference to what it writes to.
class CSOutputStream : public CSRefObject
{
public:
    virtual void close() = 0;
    virtual void write(int byte) = 0;
    virtual void write(const char* buffer, size_t size) = 0;
    virtual const char* getEOL() { return "\n"; }
    virtual void flush() = 0;
    virtual void reset() = 0;
    virtual const char* identify() = 0;
    virtual void print(uint64_t number);
    virtual void print(int number);
    virtual void print(const CSString* text);
    virtual void print(const char* text);
};
