#pragma once

#include <cstddef>

#include "CSObject.h"

// A growable byte buffer. The bytes are not terminated until getCString.
class CSStringBuffer : public CSObject
{
public:
    explicit CSStringBuffer(int growth = 20);
    ~CSStringBuffer() override;
    CSStringBuffer(const CSStringBuffer& other);
    CSStringBuffer& operator=(const CSStringBuffer& other);

    void setGrowth(int growth) { m_Growth = growth > 0 ? growth : 1; }
    void append(const char* bytes, size_t count);
    void append(const char* text);
    void append(char byte);
    void appendInt(long long number);
    // Makes the block at least size bytes long (keeps the length).
    void reserve(size_t size);
    // A zero byte after the last byte (not counted); the bytes.
    char* getCString();
    char* getBuffer() { return m_Buffer; }
    const char* getBuffer() const { return m_Buffer; }
    size_t length() const { return m_Length; }
    size_t size() const { return m_Size; }
    void setLength(size_t length);
    void clear() { m_Length = 0; }

private:
    void grow(size_t by);

    char* m_Buffer = nullptr;
    int m_Growth;
    size_t m_Size = 0;
    size_t m_Length = 0;
};
