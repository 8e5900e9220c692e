#pragma once

#include <QString>

// The AES blob format: a 2-byte version, a 16-byte header block and the
// encryption of the plain data followed by 4 check bytes, L + 22 bytes in all.
// Version 1 chains blocks by a running XOR; version 2 is AES-CBC with
// ciphertext stealing and a CRC-32 trailer. Encoders write either version,
// decoders read both. The engine pulls its input through read() and pushes
// its output through write() in large pieces, so that memory stays constant
// whatever the data size.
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

    int errorCode() const { return m_ErrorCode; }
    QString errorMessage() const { return m_ErrorMessage; }

    // Size of one read of the input.
    static constexpr int ChunkSize = 256 * 1024;

protected:
    bool setError(bool encoding, int code);

private:
    int m_ErrorCode = 0;
    QString m_ErrorMessage;
};
