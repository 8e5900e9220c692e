#include "CSBaseKey.h"

#include <cstring>

#include <openssl/err.h>

#include "cryptography/CHash.h"
#include "cryptography/CSAESBuffer.h"

bool md5OfText(const char* text, CSVarbin& out)
{
    const QByteArray digest = CHash::md5(QByteArray(text ? text : "", text ? int(strlen(text)) : 0));
    return out.setBytes(digest.constData(), size_t(digest.size()));
}

const char* CSBaseKey::keyStorePassPhrase()
{
    return "Kp3$Xw7;Nb1?Ty5>Gd9<Rf2|Lc";
}

const char* CSBaseKey::defaultPassPhrase()
{
    return "T8m}Lr%2Qz=Fn6!Hd+Ke";
}

CSBaseKey::CSBaseKey() = default;

CSBaseKey::~CSBaseKey() = default;

bool CSBaseKey::getField(const CSVarbin& text, const char* name, bool required, CSVarchar& value)
{
    value.clear();
    const char* begin = text.chars();
    const size_t length = text.length();
    const size_t nameLength = strlen(name);
    size_t position = 0;
    const char* found = nullptr;
    while (position + nameLength < length) {
        if ((position == 0 || begin[position - 1] == '\n') && memcmp(begin + position, name, nameLength) == 0
            && begin[position + nameLength] == '=') {
            found = begin + position + nameLength + 1;
            break;
        }
        const void* next = memchr(begin + position, '\n', length - position);
        if (!next)
            break;
        position = size_t(static_cast<const char*>(next) - begin) + 1;
    }
    if (found) {
        const size_t rest = length - size_t(found - begin);
        const void* end = memmem(found, rest, "\r\n", 2);
        size_t valueLength = end ? size_t(static_cast<const char*>(end) - found) : rest;
        // Fields are read and written as C strings: a zero byte ends the value
        // here too, so that what was read is what gets written back.
        const void* zero = memchr(found, '\0', valueLength);
        if (zero)
            valueLength = size_t(static_cast<const char*>(zero) - found);
        if (!value.set(found, valueLength)) {
            m_Error.setOutOfMemory("ASYM");
            return false;
        }
    }
    if (value.isEmpty() && required) {
        m_Error.set(ErrorKeyInfo, "Cannot extract key information, check password");
        return false;
    }
    return true;
}

bool CSBaseKey::getFieldBase64(const CSVarbin& text, const char* name, bool required, CSVarbin& value)
{
    value.clear();
    CSVarchar encoded;
    if (!getField(text, name, required, encoded))
        return false;
    if (!m_Base64.decode(encoded.chars(), encoded.length(), value)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    if (value.isEmpty() && required) {
        m_Error.set(ErrorKeyInfo, "Cannot extract key information, check password");
        return false;
    }
    return true;
}

void CSBaseKey::foldKey(const unsigned char* secret, size_t secretLength, int keyLength, unsigned char* key)
{
    memset(key, 0, size_t(keyLength));
    for (size_t i = 0; i < secretLength; ++i) {
        if (i < size_t(keyLength))
            key[i] = secret[i];
        else
            key[i % size_t(keyLength)] ^= secret[i];
    }
}

bool CSBaseKey::encryptWithPassPhrase(int blobVersion, const unsigned char* secret, size_t secretLength,
    int keyLength, const void* data, size_t length, CSVarbin& out)
{
    out.clear();
    unsigned char key[64];
    if (keyLength <= 0 || keyLength > int(sizeof(key))) {
        m_Error.set(ErrorVersion, "AES key length must be 128 or 256 bits");
        return false;
    }
    foldKey(secret, secretLength, keyLength, key);
    CSAESBuffer aes;
    char* output = nullptr;
    const int produced
        = aes.encodeToNew(blobVersion, key, keyLength, static_cast<const char*>(data), qint64(length), &output);
    memset(key, 0, sizeof(key));
    if (produced < 0) {
        m_Error.set(aes.errorCode(), aes.errorMessage().toUtf8().constData());
        return false;
    }
    const bool ok = out.setBytes(output, size_t(produced));
    delete[] output;
    if (!ok) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    return true;
}

bool CSBaseKey::decryptWithPassPhrase(const unsigned char* secret, size_t secretLength, int keyLength,
    const void* data, size_t length, CSVarbin& out)
{
    out.clear();
    unsigned char key[64];
    if (keyLength <= 0 || keyLength > int(sizeof(key))) {
        m_Error.set(ErrorVersion, "AES key length must be 128 or 256 bits");
        return false;
    }
    foldKey(secret, secretLength, keyLength, key);
    CSAESBuffer aes;
    char* output = nullptr;
    const int produced = aes.decodeToNew(key, keyLength, static_cast<const char*>(data), qint64(length), &output);
    memset(key, 0, sizeof(key));
    if (produced < 0) {
        m_Error.set(aes.errorCode(), aes.errorMessage().toUtf8().constData());
        return false;
    }
    const bool ok = out.setBytes(output, size_t(produced));
    memset(output, 0, size_t(produced));
    delete[] output;
    if (!ok) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    return true;
}

void CSBaseKey::setOpenSSLError(const char* context)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        m_Error.setFormat(ErrorPem, "%s: OpenSSL operation failed", context);
        return;
    }
    char text[CSErrorRecord::MessageSize] = {};
    ERR_error_string_n(code, text, sizeof(text));
    m_Error.set(int(code & 0x7fffffff), text);
}
