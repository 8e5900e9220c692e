#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

// Signed configuration text: the data, a blank line and a Base64 RSA
// PKCS#1 v1.5 signature over the SHA-256 of the data. Results: 1 valid,
// 0 not matching (or no readable key), 2 no usable signature (or not an RSA
// key). Only 1 counts as signed.
class CSignature
{
public:
    enum Result { Invalid = 0, Valid = 1, NoSignature = 2 };

    // The built-in public key (a 2048-bit RSA key in PEM form).
    static QString publicKeyPath();

    // (data, signature); the whole text and an empty signature when there is
    // no usable signature block.
    static QPair<QByteArray, QByteArray> splitDataFromSignature(const QByteArray& text);
    static int verifySignedData(const QByteArray& text, const QString& keyPath);
    static int verifySignedData(const QByteArray& text) { return verifySignedData(text, publicKeyPath()); }
    static int verify(const QByteArray& data, const QByteArray& signature, const QString& keyPath);
    // The public key of a PEM file or resource; null when it cannot be read.
    // The caller frees it with EVP_PKEY_free.
    static EVP_PKEY* publicFromPEM(const QString& keyPath);

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Points the built-in key elsewhere, for tests with a key of their own.
    static void setPublicKeyPath(const QString& path);
};
