#pragma once

#include <QByteArray>
#include <QString>

// Encryption of byte arrays: the AES blob format, and the EVP form
// (AES-256-CBC with PKCS#7 padding, stored as the serialised pair of IV and
// ciphertext, which always begins 00 00 00 10).
class CSAESWrapper
{
public:
    // The first 4 bytes of every EVP form: the big-endian length of its IV.
    static const QByteArray& evpMarker();

    static bool encryptWithKey(int version, const QByteArray& plain, const QByteArray& key, QByteArray& out);
    // Reads the EVP form or the blob format, told apart by the marker.
    static bool decryptWithKey(const QByteArray& data, const QByteArray& key, QByteArray& out);
    // decryptWithKey under the MD5 of the password's UTF-8 bytes.
    static bool decryptWithPassword(const QByteArray& data, const QString& password, QByteArray& out);

    // The EVP form of plain data under a 32-byte key and a fresh random IV.
    static bool encryptEvp(const QByteArray& plain, const QByteArray& key, QByteArray& out);
};
