#pragma once

#include <QString>

#include "cryptography/CAESCrypter.h"

// Checks a stored blob file against a key by decrypting it without writing
// anything.
class CAESVerify : public CAESCrypter
{
public:
    CAESVerify();
    ~CAESVerify() override;

    qint64 write(const char* buffer, qint64 length, int& error) override;

    // The file: a header word 197954989 + 954991 * v (little-endian), for
    // v >= 2 a check word (the header word XOR 0x8D6A2B5F), then one blob.
    bool verifyBlob(const QByteArray& key, const QString& path);

    static constexpr quint32 HeaderBase = 197954989u;
    static constexpr quint32 HeaderStep = 954991u;
    static constexpr quint32 CheckMask = 0x8D6A2B5Fu;
    static quint32 headerWord(quint32 version) { return HeaderBase + HeaderStep * version; }
};
