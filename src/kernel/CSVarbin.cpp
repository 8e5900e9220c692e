#include "CSVarbin.h"

#include <cstdlib>
#include <cstring>

#include "CSVarchar.h"

CSVarbin::~CSVarbin()
{
    clear();
}

bool CSVarbin::resize(size_t length)
{
    if (length == 0) {
        clear();
        return true;
    }
    if (length + 1 < length)
        return false;
    auto* block = static_cast<unsigned char*>(realloc(m_Data, length + 1));
    if (!block)
        return false;
    if (length > m_Length)
        memset(block + m_Length, 0, length - m_Length);
    block[length] = 0;
    m_Data = block;
    m_Length = length;
    return true;
}

void CSVarbin::clear()
{
    if (m_Data) {
        // Key material passes through these buffers.
        memset(m_Data, 0, m_Length);
        free(m_Data);
    }
    m_Data = nullptr;
    m_Length = 0;
}

void CSVarbin::assign(CSVarbin& other)
{
    if (&other == this)
        return;
    clear();
    m_Data = other.m_Data;
    m_Length = other.m_Length;
    other.m_Data = nullptr;
    other.m_Length = 0;
}

bool CSVarbin::take(CSVarbin& target)
{
    target.assign(*this);
    return true;
}

bool CSVarbin::copy(CSVarbin& target) const
{
    return target.setBytes(m_Data, m_Length);
}

bool CSVarbin::copyText(CSVarchar& target) const
{
    return target.setBytes(m_Data, m_Length);
}

bool CSVarbin::setBytes(const void* bytes, size_t length)
{
    if (length == 0) {
        clear();
        return true;
    }
    auto* block = static_cast<unsigned char*>(malloc(length + 1));
    if (!block)
        return false;
    memcpy(block, bytes, length);
    block[length] = 0;
    clear();
    m_Data = block;
    m_Length = length;
    return true;
}

bool CSVarbin::appendBytes(const void* bytes, size_t length)
{
    if (length == 0)
        return true;
    const size_t old = m_Length;
    if (old + length < old)
        return false;
    // resize() may move the block; bytes may point into it.
    if (bytes >= static_cast<const void*>(m_Data) && bytes < static_cast<const void*>(m_Data + old)) {
        const size_t offset = size_t(static_cast<const unsigned char*>(bytes) - m_Data);
        if (!resize(old + length))
            return false;
        memmove(m_Data + old, m_Data + offset, length);
        return true;
    }
    if (!resize(old + length))
        return false;
    memcpy(m_Data + old, bytes, length);
    return true;
}
