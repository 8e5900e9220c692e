#pragma once

#include "cryptography/XRGMKey.h"

// An asymmetric key of the key library with its descriptive fields, the
// armoured key blocks it is stored and sent as, and the armoured messages
// encrypted for its owner. Kind 1 is RSA in PEM form, kind 0 Diffie-Hellman.
class CSAsymKey : public XRGMKey
{
public:
    static constexpr int KindDH = 0;
    static constexpr int KindRSA = 1;

    CSAsymKey();
    ~CSAsymKey() override;

    bool generate(int kind, int bits, const char* keyCode, const char* deviceName);
    bool publicBlock(const char* storePassPhrase, CSVarchar& out);
    bool privateBlock(const char* storePassPhrase, CSVarchar& out);
    bool load(const char* storePassPhrase, const char* blockText, bool publicOnly, const char* passPhrase);

    bool encryptMessage(const unsigned char* data, size_t length, CSVarchar& out);
    bool decryptMessage(const char* armouredText, CSVarbin& out);

    int kind() const { return m_Kind; }
    const char* keyCode() const { return m_KeyCode.text(); }
    const char* name() const { return m_Name.text(); }
    const char* comment() const { return m_Comment.text(); }
    const char* deviceName() const { return m_DeviceName.text(); }

private:
    bool armourKey(bool privatePart, const char* storePassPhrase, CSVarchar& out);
    // Refuses loaded field values that the written block would not read back.
    bool checkFieldValues(bool pem);
    bool armourMessage(const CSVarchar& message, CSVarchar& out);
    bool unarmourMessage(const char* armouredText, CSVarbin& out);

    int m_Kind = KindRSA;
    CSVarchar m_KeyCode;
    CSVarchar m_Name;
    CSVarchar m_Comment;
    CSVarchar m_DeviceName;
};
