#pragma once

#include <QString>

#include <cstddef>
#include <memory>

// The AES blob format: a 2-byte version, a 16-byte header block and the
// encryption of the plain data followed by 4 check bytes, L + 22 bytes in all.
// Version 1 chains blocks by a running XOR; version 2 is AES-CBC with
// ciphertext stealing and a CRC-32 trailer. Encoders write either version,
// decoders read both. The engine pulls its input through read() and pushes
// its output through write() in large pieces, so that memory stays constant
// whatever the data size. Where input and output lie whole in memory (see
// memorySpans) it works from the one straight into the other instead.
class CSAES
{
public:
    enum ErrorCode {
        UnknownVersion = -1,
        TooShort = -2,
        ShortWrite = -3,
        Corruption = -4,
        InvalidKey = -5,
        OutOfMemory = -6
    };

    CSAES();
    virtual ~CSAES();
    CSAES(const CSAES&) = delete;
    CSAES& operator=(const CSAES&) = delete;

    // The input: fills up to maxLength bytes; fewer means the input ended;
    // -1 with a code in error on failure.
    virtual qint64 read(char* buffer, qint64 maxLength, int& error);
    // The output: the number of bytes taken, or -1 with a code in error.
    virtual qint64 write(const char* buffer, qint64 length, int& error);

    bool encode(int version, const unsigned char* key, int keyLength);
    bool decode(const unsigned char* key, int keyLength);

    // decode() with the input pushed in as it arrives, in pieces of any size:
    // decodeBegin(), decodePush() for each piece, then decodeEnd(), which
    // checks the end of the blob. The plain data goes out through write()
    // while the pieces come in; read() is not called. After a failure every
    // later call fails with the same code.
    void decodeBegin(const unsigned char* key, int keyLength);
    bool decodePush(const char* data, qint64 length);
    bool decodeEnd();

    int errorCode() const { return m_ErrorCode; }
    QString errorMessage() const { return m_ErrorMessage; }

    // Size of one read of the input.
    static constexpr int ChunkSize = 256 * 1024;

protected:
    bool setError(bool encoding, int code);

    // Input and output that lie whole in memory, not overlapping.
    struct MemorySpans
    {
        const char* input = nullptr;
        qint64 inputLength = 0;
        char* output = nullptr;
        qint64 outputCapacity = 0;
    };
    // A subclass that names its spans here is read and written through them:
    // the engine then transforms each piece of the input straight into the
    // output, without copies of its own, and read() and write() are not
    // called. Too small an output still goes the piecewise way, so that it
    // fails as a short write after what fits.
    virtual bool memorySpans(MemorySpans* spans);
    // The number of output bytes the engine wrote into the output span.
    virtual void memoryWritten(qint64 length);

public:
    // The state of a pushed decode (defined with the engine).
    class PushDecodeBase
    {
    public:
        virtual ~PushDecodeBase() = default;
        virtual bool push(const unsigned char* data, std::size_t length) = 0;
        virtual bool end() = 0;
        virtual int code() const = 0;
    };

private:
    int m_ErrorCode = 0;
    QString m_ErrorMessage;
    std::unique_ptr<PushDecodeBase> m_Push;
};
