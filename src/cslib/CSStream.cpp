#include "CSStream.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "CSException.h"
#include "CSFrame.h"
#include "CSFile.h"
#include "CSMemory.h"
#include "CSReleaser.h"
#include "CSSocketIO.h"
#include "CSString.h"
#include "CSStringBuffer.h"
#include "CSThread.h"

namespace {

// A new stream over what it wraps; when it cannot be made, what it would
// have wrapped is released.
template <typename Stream, typename Wrapped>
Stream* makeStream(Wrapped* wrapped, const char* context)
{
    Stream* made = new (std::nothrow) Stream(wrapped);
    if (!made) {
        wrapped->release();
        CSException::throwOSError(context, __FILE__, __LINE__, ENOMEM);
    }
    return made;
}

} // namespace

CSStringBuffer* CSInputStream::readLine(size_t limit, bool* tooLong)
{
    int byte = read();
    if (byte == -1)
        return nullptr;
    CSStringBuffer* line = new (std::nothrow) CSStringBuffer(20);
    if (!line)
        CSException::throwOSError(CS_CONTEXT("CSInputStream::readLine"), ENOMEM);
    CSReleaser guard(CSReleaser::eRelease, line);
    while (byte != -1 && byte != '\n') {
        if (byte == '\r') {
            if (peek() == '\n')
                read();
            break;
        }
        if (limit && line->length() >= limit) {
            if (tooLong)
                *tooLong = true;
            break;
        }
        line->append(static_cast<char>(byte));
        byte = read();
    }
    guard.handOver();
    return line;
}

void CSOutputStream::print(uint64_t number)
{
    char digits[32];
    const int count = std::snprintf(digits, sizeof(digits), "%" PRIu64, number);
    write(digits, static_cast<size_t>(count));
}

void CSOutputStream::print(int number)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%d", number);
    write(digits, static_cast<size_t>(count));
}

void CSOutputStream::print(const CSString* text)
{
    if (text)
        write(text->getCString(), static_cast<size_t>(text->length()));
}

void CSOutputStream::print(const char* text)
{
    if (text)
        write(text, std::strlen(text));
}

void CSStream::pipe(CSOutputStream* out, CSInputStream* in)
{
    CS_ENTER("CSStream::pipe");
    constexpr size_t kBlock = 64000;
    CSReleaser holdOut(CSReleaser::eRelease, out);
    CSReleaser holdIn(CSReleaser::eRelease, in);
    char* buffer = static_cast<char*>(cs_malloc(kBlock));
    CSReleaser holdBuffer(CSReleaser::eFree, buffer);
    for (;;) {
        const size_t got = in->read(buffer, kBlock);
        CSThread::signalCheck();
        if (got == 0)
            break;
        out->write(buffer, got);
        CSThread::signalCheck();
    }
    in->close();
    out->close();
}

CSFileInputStream* CSFileInputStream::newStream(CSFile* file)
{
    return makeStream<CSFileInputStream>(file, "CSFileInputStream::newStream");
}

CSFileInputStream::~CSFileInputStream()
{
    m_File->release();
}

void CSFileInputStream::close()
{
    m_File->close();
}

int CSFileInputStream::read()
{
    unsigned char byte = 0;
    return read(reinterpret_cast<char*>(&byte), 1) == 1 ? byte : -1;
}

size_t CSFileInputStream::read(char* buffer, size_t size)
{
    const size_t got = m_File->read(buffer, m_Position, size, 0);
    m_Position += got;
    return got;
}

int CSFileInputStream::peek()
{
    unsigned char byte = 0;
    return m_File->read(&byte, m_Position, 1, 0) == 1 ? byte : -1;
}

const char* CSFileInputStream::identify()
{
    return m_File->identify();
}

CSFileOutputStream* CSFileOutputStream::newStream(CSFile* file)
{
    return makeStream<CSFileOutputStream>(file, "CSFileOutputStream::newStream");
}

CSFileOutputStream::~CSFileOutputStream()
{
    m_File->release();
}

void CSFileOutputStream::close()
{
    m_File->close();
}

void CSFileOutputStream::write(int byte)
{
    const char one = static_cast<char>(byte);
    write(&one, 1);
}

void CSFileOutputStream::write(const char* buffer, size_t size)
{
    m_File->write(buffer, m_Position, size);
    m_Position += size;
}

void CSFileOutputStream::flush()
{
    m_File->sync();
}

const char* CSFileOutputStream::identify()
{
    return m_File->identify();
}

CSSocketInputStream* CSSocketInputStream::newStream(CSSocketIO* socket)
{
    return makeStream<CSSocketInputStream>(socket, "CSSocketInputStream::newStream");
}

CSSocketInputStream::~CSSocketInputStream()
{
    m_Socket->release();
}

void CSSocketInputStream::close()
{
    m_Socket->close();
}

int CSSocketInputStream::read()
{
    return m_Socket->read();
}

size_t CSSocketInputStream::read(char* buffer, size_t size)
{
    return m_Socket->read(buffer, size);
}

int CSSocketInputStream::peek()
{
    return m_Socket->peek();
}

void CSSocketInputStream::reset()
{
    CSException::throwException(CS_CONTEXT("CSSocketInputStream::reset"), CS_ERR_NOT_SUPPORTED,
                                "CSSocketInputStream::reset() not supported");
}

const char* CSSocketInputStream::identify()
{
    return m_Socket->identify();
}

CSSocketOutputStream* CSSocketOutputStream::newStream(CSSocketIO* socket)
{
    return makeStream<CSSocketOutputStream>(socket, "CSSocketOutputStream::newStream");
}

CSSocketOutputStream::~CSSocketOutputStream()
{
    m_Socket->release();
}

void CSSocketOutputStream::close()
{
    m_Socket->close();
}

void CSSocketOutputStream::write(int byte)
{
    m_Socket->write(byte);
}

void CSSocketOutputStream::write(const char* buffer, size_t size)
{
    m_Socket->write(buffer, size);
}

void CSSocketOutputStream::flush()
{
    m_Socket->flush();
}

void CSSocketOutputStream::reset()
{
    CSException::throwException(CS_CONTEXT("CSSocketOutputStream::reset"), CS_ERR_NOT_SUPPORTED,
                                "CSSocketOutputStream::reset() not supported");
}

const char* CSSocketOutputStream::identify()
{
    return m_Socket->identify();
}

CSBufferedInputStream* CSBufferedInputStream::newStream(CSInputStream* stream)
{
    CSBufferedInputStream* made = makeStream<CSBufferedInputStream>(stream, "CSBufferedInputStream::newStream");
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
    m_Position = 0;
    m_Count = 0;
    m_Stream->reset();
}

const char* CSBufferedInputStream::identify()
{
    return m_Stream->identify();
}
