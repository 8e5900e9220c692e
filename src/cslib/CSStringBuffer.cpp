/*
 * Gathers bytes in one heap block that is enlarged on demand and freed with the object. The used
 * length and the block size are kept apart, so shortening or clearing keeps the block for reuse.
 * Growing goes through one private step, and a pointer to the bytes taken earlier may be stale
 * after it.
 */
#include "CSStringBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CSMemory.h"

CSStringBuffer::CSStringBuffer(int growth)
    : m_Growth(growth > 0 ? growth : 20)
{
}

CSStringBuffer::~CSStringBuffer()
{
    cs_free(m_Buffer);
}

CSStringBuffer::CSStringBuffer(const CSStringBuffer& other)
    : CSObject(other)
    , m_Growth(other.m_Growth)
{
    // The new object starts with no block and length 0, so this gives it a block of its own.
    append(other.m_Buffer, other.m_Length);
}

CSStringBuffer& CSStringBuffer::operator=(const CSStringBuffer& other)
{
    if (this != &other) {
        m_Length = 0;
        m_Growth = other.m_Growth;
        append(other.m_Buffer, other.m_Length);
    }
    return *this;
}

void CSStringBuffer::grow(size_t by)
{
    m_Buffer = static_cast<char*>(cs_realloc(m_Buffer, m_Size + by));
    m_Size += by;
}

void CSStringBuffer::append(const char* bytes, size_t count)
{
    if (count == 0)
        return;
    // With growth 20, length 15 and size 20, adding 30 bytes grows the block by 30 to 50, enough
    // for the 45 needed.
    if (m_Length + count > m_Size)
        grow(std::max(static_cast<size_t>(m_Growth), count));
    std::memcpy(m_Buffer + m_Length, bytes, count);
    m_Length += count;
}

void CSStringBuffer::append(const char* text)
{
    if (text)
        append(text, std::strlen(text));
}

void CSStringBuffer::append(char byte)
{
    if (m_Length == m_Size)
        grow(static_cast<size_t>(m_Growth));
    m_Buffer[m_Length++] = byte;
}

void CSStringBuffer::appendInt(long long number)
{
    char digits[32];
    const int count = std::snprintf(digits, sizeof(digits), "%lld", number);
    append(digits, static_cast<size_t>(count));
}

void CSStringBuffer::reserve(size_t size)
{
    if (size > m_Size)
        grow(size - m_Size);
}

char* CSStringBuffer::getCString()
{
    // A full block gets one more byte for the terminator. As the length stays the same, the next
    // append overwrites the zero.
    if (m_Length == m_Size)
        grow(1);
    m_Buffer[m_Length] = 0;
    return m_Buffer;
}

void CSStringBuffer::setLength(size_t length)
{
    reserve(length);
    m_Length = length;
}
