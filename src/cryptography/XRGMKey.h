#pragma once

#include "cryptography/CSDH.h"
#include "cryptography/CSPemKey.h"

// Diffie-Hellman key with AES: messages for the owner are encrypted under a
// key folded from the shared secret of a fresh key pair and the owner's
// public value. Loaded without its private part, the key is "the other
// side's key": it holds the owner's public value and a fresh own key pair.
class XRGMKey : public CSPemKey
{
public:
    XRGMKey();
    ~XRGMKey() override;

    bool generate(int bits);
    bool keyText(const char* passPhrase, CSVarchar& out);
    bool fromText(const CSVarbin& text, bool publicOnly);
    bool unlock(const char* passPhrase);
    bool checkVersion(const char* version, int* encryptionVersion, int* dhBits, int* aesBits);
    bool checkParameters(int encryptionVersion, int dhBits, int aesBits);
    bool versionString(CSVarchar& out);

    bool encryptMessage(const unsigned char* data, size_t length, CSVarchar& body);
    bool decryptMessage(const CSVarbin& message, CSVarbin& out);

    bool isOtherSide() const { return !m_OtherPublic.isEmpty(); }
    bool isLocked() const { return !m_EncryptedPrivate.isEmpty(); }

protected:
    void copyDHError();

    CSDH m_DH;
    int m_AesVersion = 1;
    int m_AesKeyLength = 32;
    CSVarbin m_EncryptedPrivate;
    CSVarbin m_OtherPublic;
};
