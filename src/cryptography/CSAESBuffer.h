#pragma once

#include "cryptography/CSAES.h"

// The blob engine over memory: input from a buffer, output into a buffer of
// fixed capacity. An output that is too small shows as a short write (-3),
// never as an overrun. The engine works straight from the input buffer into
// the output one; read() and write() serve only outputs too small for that.
class CSAESBuffer : public CSAES
{
public:
    CSAESBuffer();
    ~CSAESBuffer() override;

    qint64 read(char* buffer, qint64 maxLength, int& error) override;
    qint64 write(const char* buffer, qint64 length, int& error) override;

    bool encodeInto(int version, const unsigned char* key, int keyLength, const char* input, qint64 inputLength,
        char* output, qint64 outputCapacity);
    // Allocates inputLength + 22 bytes and a terminating zero (free with
    // delete[]); the blob length, or -1 (nothing allocated then).
    int encodeToNew(
        int version, const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char** output);
    // Allocates max(inputLength - 22, 0) bytes and a terminating zero; the
    // plain length, or -1.
    int decodeToNew(const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char** output);
    // Decodes into a caller buffer of at least inputLength - 22 bytes.
    bool decodeInto(const unsigned char* key, int keyLength, const char* input, qint64 inputLength, char* output,
        qint64 outputCapacity);

    qint64 written() const { return m_OutputPosition; }

protected:
    bool memorySpans(MemorySpans* spans) override;
    void memoryWritten(qint64 length) override;

private:
    void setBuffers(const char* input, qint64 inputLength, char* output, qint64 outputCapacity);

    const char* m_Input = nullptr;
    qint64 m_InputLength = 0;
    qint64 m_InputPosition = 0;
    char* m_Output = nullptr;
    qint64 m_OutputCapacity = 0;
    qint64 m_OutputPosition = 0;
};
