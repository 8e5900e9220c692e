#pragma once

// Common part of the key library's keys: the version text, the error record
// and the Base64 codec, with field reading and pass-phrase encryption over
// the AES blob format.

#include <cstddef>

#include "CSBase64.h"
#include "CSErrorRecord.h"
#include "CSVarchar.h"

// MD5 of a text's bytes (without the terminating zero): the 16-byte AES key
// of a pass phrase.
bool md5OfText(const char* text, CSVarbin& out);

class CSBaseKey
{
public:
    static constexpr int ErrorKeyInfo = -29730;
    static constexpr int ErrorPublicRequired = -29731;
    static constexpr int ErrorPrivateRequired = -29732;
    static constexpr int ErrorVersion = -29736;
    static constexpr int ErrorPem = -29000;

    // Built-in secrets: the key store's pass phrase (every key block is
    // encrypted under its MD5) and the default pass phrase that protects the
    // private part inside private key blocks.
    static const char* keyStorePassPhrase();
    static const char* defaultPassPhrase();

    CSBaseKey();
    virtual ~CSBaseKey();
    CSBaseKey(const CSBaseKey&) = delete;
    CSBaseKey& operator=(const CSBaseKey&) = delete;

    const CSErrorRecord& error() const { return m_Error; }
    const char* version() const { return m_Version.text(); }

    // A field counts only where its name starts a line and is followed by
    // "="; the value runs to the next CR LF or the end of the text.
    bool getField(const CSVarbin& text, const char* name, bool required, CSVarchar& value);
    bool getFieldBase64(const CSVarbin& text, const char* name, bool required, CSVarbin& value);

    bool encryptWithPassPhrase(int blobVersion, const unsigned char* secret, size_t secretLength, int keyLength,
        const void* data, size_t length, CSVarbin& out);
    bool decryptWithPassPhrase(const unsigned char* secret, size_t secretLength, int keyLength, const void* data,
        size_t length, CSVarbin& out);
    static void foldKey(const unsigned char* secret, size_t secretLength, int keyLength, unsigned char* key);

protected:
    void setOpenSSLError(const char* context);

    CSVarchar m_Version;
    CSErrorRecord m_Error;
    CSBase64 m_Base64;
};
