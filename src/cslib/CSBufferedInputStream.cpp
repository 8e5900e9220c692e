/*
 * Serves single bytes and peeks from a block that refill reads from the source. The unread bytes
 * lie from m_Position up to m_Count; reads use these up before they go to the source, which keeps
 * the bytes in order.
 */
#include "CSBufferedInputStream.h"

#include <cstring>

#include "CSMemory.h"
#include "CSReleaser.h"
#include "CSStream.h"

CSBufferedInputStream* CSBufferedInputStream::newStream(CSInputStream* stream)
{
    CSBufferedInputStream* made = CSStream::wrap<CSBufferedInputStream>(stream, "CSBufferedInputStream::newStream");
    // Gives the new object up again if the allocation throws.
    CSReleaser guard(CSReleaser::eRelease, made);
    made->m_Buffer = static_cast<char*>(cs_malloc(kBufferSize));
    guard.handOver();
    return made;
}

CSBufferedInputStream::~CSBufferedInputStream()
{
    cs_free(m_Buffer);
    m_Stream->release();
}

bool CSBufferedInputStream::refill()
{
    if (m_Position < m_Count)
        return true;
    m_Position = 0;
    m_Count = m_Stream->read(m_Buffer, kBufferSize);
    return m_Count > 0;
}

void CSBufferedInputStream::close()
{
    m_Stream->close();
}

int CSBufferedInputStream::read()
{
    if (!refill())
        return -1;
    return static_cast<unsigned char>(m_Buffer[m_Position++]);
}

// May return less than asked for: with 10 bytes left in the buffer, a read of 100 returns 10.
size_t CSBufferedInputStream::read(char* buffer, size_t size)
{
    if (m_Position < m_Count) {
        const size_t count = size < m_Count - m_Position ? size : m_Count - m_Position;
        std::memcpy(buffer, m_Buffer + m_Position, count);
        m_Position += count;
        return count;
    }
    return m_Stream->read(buffer, size);
}

int CSBufferedInputStream::peek()
{
    if (!refill())
        return -1;
    return static_cast<unsigned char>(m_Buffer[m_Position]);
}

void CSBufferedInputStream::reset()
{
    // Bytes read ahead belong to the old position.
    m_Position = 0;
    m_Count = 0;
    m_Stream->reset();
}

const char* CSBufferedInputStream::identify()
{
    return m_Stream->identify();
}
