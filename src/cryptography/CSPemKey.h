#pragma once

#include "cryptography/CSBaseKey.h"

typedef struct evp_pkey_st EVP_PKEY;

// RSA key in PEM form: public key as SubjectPublicKeyInfo, private key as
// PKCS#8 (DES-EDE3-CBC under a pass phrase). Messages are RSA-OAEP blocks of
// the modulus size carrying the data and its SHA-256 check.
class CSPemKey : public CSBaseKey
{
public:
    CSPemKey();
    ~CSPemKey() override;

    bool generate(int bits);
    bool publicText(CSVarchar& out);
    bool privateText(CSVarchar& out, const char* passPhrase);
    bool fromText(const CSVarbin& text, const char* passPhrase);
    // Whether a text holds a marker that fromText() would read the key from.
    static bool holdsKeyMarker(const char* text);
    bool checkVersion(const char* version);

    bool encryptMessage(const unsigned char* data, size_t length, CSVarchar& body);
    bool decryptMessage(const CSVarbin& message, CSVarbin& out);
    // One OAEP block of the modulus size; the input at most modulusSize() - 42 bytes.
    bool encryptBlock(const unsigned char* data, size_t length, CSVarbin& out);
    bool decryptBlock(const unsigned char* block, size_t length, CSVarbin& out);

    bool hasPrivatePem() const { return m_Key && m_HasPrivate; }
    int modulusSize() const;

protected:
    void freePemKey();

private:
    EVP_PKEY* m_Key = nullptr;
    bool m_HasPrivate = false;
    void* m_Context = nullptr;
};
