/*
 * Runs the blob engine over two memory ranges that the caller owns, keeping a position in each.
 * The Into calls set the ranges and reset both positions before the engine starts, so one object
 * can serve several calls in turn. The engine either takes the ranges whole through memorySpans
 * and reports back through memoryWritten, or moves pieces through read and write. Both ways end in
 * m_OutputPosition, from which the ToNew calls take the length they return.
 */
#include "cryptography/CSAESBuffer.h"

#include <cstring>
#include <limits>
#include <new>

CSAESBuffer::CSAESBuffer() = default;

CSAESBuffer::~CSAESBuffer() = default;

void CSAESBuffer::setBuffers(const char* input, qint64 inputLength, char* output, qint64 outputCapacity)
{
    m_Input = input;
    m_InputLength = qMax<qint64>(0, inputLength);
    m_InputPosition = 0;
    m_Output = output;
    m_OutputCapacity = qMax<qint64>(0, outputCapacity);
    m_OutputPosition = 0;
}

qint64 CSAESBuffer::read(char* buffer, qint64 maxLength, int& error)
{
    // At the end of the input the difference is 0, and the 0 returned tells the engine that the
    // input has ended.
    const qint64 n = qMin(maxLength, m_InputLength - m_InputPosition);
    if (n > 0) {
        std::memcpy(buffer, m_Input + m_InputPosition, std::size_t(n));
        m_InputPosition += n;
    }
    return qMax<qint64>(0, n);
}

qint64 CSAESBuffer::write(const char* buffer, qint64 length, int& error)
{
    // Takes what still fits: with capacity 10, position 8 and length 5, two bytes are copied and 2
    // is returned, which falls short of the request.
    const qint64 n = qMin(length, m_OutputCapacity - m_OutputPosition);
    if (n > 0) {
        std::memcpy(m_Output + m_OutputPosition, buffer, std::size_t(n));
        m_OutputPosition += n;
    }
    return qMax<qint64>(0, n);
}

bool CSAESBuffer::memorySpans(MemorySpans* spans)
{
    spans->input = m_Input;
    spans->inputLength = m_InputLength;
    spans->output = m_Output;
    spans->outputCapacity = m_OutputCapacity;
    return true;
}

void CSAESBuffer::memoryWritten(qint64 length)
{
    m_InputPosition = m_InputLength;
    // The clamp keeps the position within the capacity, because the ToNew calls write their
    // terminating zero at this index.
    m_OutputPosition = qBound<qint64>(0, length, m_OutputCapacity);
}

bool CSAESBuffer::encodeInto(int version, const unsigned char* key, int keyLength, const char* input,
    qint64 inputLength, char* output, qint64 outputCapacity)
{
    setBuffers(input, inputLength, output, outputCapacity);
    return encode(version, key, keyLength);
}

bool CSAESBuffer::decodeInto(
    const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char* output, qint64 outputCapacity)
{
    setBuffers(input, inputLength, output, outputCapacity);
    return decode(key, keyLength);
}

int CSAESBuffer::encodeToNew(
    int version, const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char** output)
{
    *output = nullptr;
    // The blob adds 22 bytes and the terminator one more, and the length returned is an int. The
    // largest input accepted is 2147483624 bytes, which needs a buffer of exactly 2147483647.
    if (inputLength < 0 || inputLength > std::numeric_limits<int>::max() - 23) {
        setError(true, OutOfMemory);
        return -1;
    }
    const qint64 size = inputLength + 22;
    char* buffer = new (std::nothrow) char[std::size_t(size + 1)];
    if (!buffer) {
        setError(true, OutOfMemory);
        return -1;
    }
    if (!encodeInto(version, key, keyLength, input, inputLength, buffer, size)) {
        delete[] buffer;
        return -1;
    }
    buffer[m_OutputPosition] = '\0';
    *output = buffer;
    return int(m_OutputPosition);
}

int CSAESBuffer::decodeToNew(
    const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char** output)
{
    *output = nullptr;
    if (inputLength < 1) {
        setError(false, TooShort);
        return -1;
    }
    if (input[0] != 1 && input[0] != 2) {
        setError(false, UnknownVersion);
        return -1;
    }
    if (inputLength > std::numeric_limits<int>::max()) {
        setError(false, OutOfMemory);
        return -1;
    }
    // An input shorter than 22 bytes gives size 0; the buffer then still has its one byte for the
    // terminator, and judging the input is left to the engine.
    const qint64 size = qMax<qint64>(inputLength - 22, 0);
    char* buffer = new (std::nothrow) char[std::size_t(size + 1)];
    if (!buffer) {
        setError(false, OutOfMemory);
        return -1;
    }
    if (!decodeInto(key, keyLength, input, inputLength, buffer, size)) {
        delete[] buffer;
        return -1;
    }
    buffer[m_OutputPosition] = '\0';
    *output = buffer;
    return int(m_OutputPosition);
}
