#pragma once

#include <cstddef>

#include "CSInputStream.h"

// Reads its source in blocks, so that reading a byte at a time does not
// cost a read of the source each; large block reads bypass the buffer.
class CSBufferedInputStream : public CSInputStream
{
public:
    static constexpr size_t kBufferSize = 32768;

    // Takes over the stream.
    static CSBufferedInputStream* newStream(CSInputStream* stream);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSBufferedInputStream(CSInputStream* stream) : m_Stream(stream) {}

private:
    ~CSBufferedInputStream() override;
    bool refill();

    CSInputStream* m_Stream;
    char* m_Buffer = nullptr;
    size_t m_Count = 0;
    size_t m_Position = 0;
};
