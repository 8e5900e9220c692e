#pragma once

#include <QByteArray>
#include <QString>

#include "cryptography/CHashMd5Context.h"
#include "cryptography/CHashSha256Context.h"

// Digests and random bytes of the whole system, all from OpenSSL libcrypto.
// Digests are raw bytes; strings are hashed as their UTF-8 bytes.
class CHash
{
public:
    static QByteArray md5(const QByteArray& data);
    static QByteArray md5(const QString& text);
    static QByteArray sha256(const QByteArray& data);
    static QByteArray sha256(const QString& text);

    static void md5Update(CHashMd5Context& context, const QByteArray& data);
    static void md5Update(CHashMd5Context& context, const QString& text);
    // Finishes the digest into the context's room and returns its 16 bytes.
    static QByteArray md5Final(CHashMd5Context& context);

    static void sha256Update(CHashSha256Context& context, const QByteArray& data);
    static void sha256Update(CHashSha256Context& context, const QString& text);
    static QByteArray sha256Final(CHashSha256Context& context);

    // n bytes from the seeded random generator; a failing generator ends the process.
    static QByteArray randomBytes(int n);

    // The MD5 of a whole file, read in 2 MiB pieces. False (digest untouched)
    // when the file is missing or unreadable, or the thread is asked to stop.
    static bool hashFile(const QString& path, QByteArray& digest);

    // Size of one read of hashFile.
    static constexpr qint64 HashFileChunkSize = 2097152;
};

// Four random bytes read most significant first.
quint32 randomUInt32();

// Seeds the random generator once per process; later calls change nothing.
void seedRandom(unsigned int seed);

// Whether seedRandom has run in this process.
bool isRandomSeeded();
