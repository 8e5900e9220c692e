/*
 * Turns a Diffie-Hellman key into text fields and back, and encrypts or decrypts message bodies
 * with it. Two byte fields hold the state: a filled m_OtherPublic marks the other side's key, a
 * filled m_EncryptedPrivate an own key that is still locked. generate and fromText set that state,
 * and unlock turns a locked key into a usable one. encryptMessage needs the other side's key,
 * decryptMessage an unlocked own key. Failures return false with m_Error set, and errors from m_DH
 * and m_Base64 are copied into it.
 */
#include "XRGMKey.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Upper bound in bits on the DH length; fromText applies it before it hands the prime to m_DH.
constexpr int s_XRGMKeyMaxBits = 5120;

// Reads a decimal number without sign; returns the position after it.
const char* xrgmKeyNumber(const char* text, int* value)
{
    if (!isdigit(static_cast<unsigned char>(*text)))
        return nullptr;
    long result = 0;
    while (isdigit(static_cast<unsigned char>(*text))) {
        result = result * 10 + (*text - '0');
        // Tested after each digit, so result never gets past 10000009 and cannot overflow even a
        // 32-bit long.
        if (result > 1000000)
            return nullptr;
        ++text;
    }
    *value = int(result);
    return text;
}

// Matches word at the start of text without regard to case and returns the position after it, or
// null. A text that ends early fails at its terminating zero, so nothing behind that is read.
const char* xrgmKeyWord(const char* text, const char* word)
{
    const size_t length = strlen(word);
    for (size_t i = 0; i < length; ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(word[i])))
            return nullptr;
    }
    return text + length;
}

} // namespace

XRGMKey::XRGMKey() = default;

XRGMKey::~XRGMKey() = default;

void XRGMKey::copyDHError()
{
    m_Error.copyFrom(m_DH.error());
}

bool XRGMKey::checkParameters(int encryptionVersion, int dhBits, int aesBits)
{
    if (encryptionVersion != 1 && encryptionVersion != 2) {
        m_Error.set(ErrorVersion, "Unknown encryption version");
        return false;
    }
    if (aesBits != 128 && aesBits != 256) {
        m_Error.set(ErrorVersion, "AES key length must be 128 or 256 bits");
        return false;
    }
    // The DH length may not be below the AES length: AES-256 takes 256 to 5120 bits, AES-128 takes
    // 128 to 5120.
    if (dhBits < aesBits || dhBits > s_XRGMKeyMaxBits) {
        m_Error.set(ErrorVersion, "Unsupported DH key length");
        return false;
    }
    if (dhBits % 8 != 0) {
        m_Error.set(ErrorVersion, "Key length must be divisible by 8");
        return false;
    }
    return true;
}

// Reads for example "1.0/DH-2048/AES-256" into version 1, 2048 DH bits and 256 AES bits. The
// number after the dot has to be there, but its value is not tested. dhBits and aesBits may
// already be written when the result is false; encryptionVersion is written on success alone.
bool XRGMKey::checkVersion(const char* version, int* encryptionVersion, int* dhBits, int* aesBits)
{
    int v = 0;
    int x = 0;
    const char* p = xrgmKeyNumber(version, &v);
    // From here on a failed step leaves p null and the later ones pass that on, so one test at the
    // end covers them all.
    p = p && *p == '.' ? xrgmKeyNumber(p + 1, &x) : nullptr;
    p = p && *p == '/' ? xrgmKeyWord(p + 1, "DH-") : nullptr;
    p = p ? xrgmKeyNumber(p, dhBits) : nullptr;
    p = p && *p == '/' ? xrgmKeyWord(p + 1, "AES-") : nullptr;
    p = p ? xrgmKeyNumber(p, aesBits) : nullptr;
    // The text must be used up completely; trailing characters make it incompatible.
    if (!p || *p != '\0' || (v != 1 && v != 2)) {
        m_Error.setFormat(ErrorVersion, "Incompatible version '%s', upgrade required", version);
        return false;
    }
    *encryptionVersion = v;
    return true;
}

// Writes the form that checkVersion reads. m_AesKeyLength counts bytes, so 32 comes out as
// AES-256.
bool XRGMKey::versionString(CSVarchar& out)
{
    char text[96];
    snprintf(text, sizeof(text), "%d.0/DH-%d/AES-%d", m_AesVersion, m_DH.primeBits(), m_AesKeyLength * 8);
    if (!out.setText(text)) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    return true;
}

// Leaves an unlocked own key, since both state fields are emptied. The size comes in bits and goes
// to m_DH divided by 8: 2048 is passed on as 256.
bool XRGMKey::generate(int bits)
{
    m_Error.clear();
    m_AesVersion = 1;
    m_AesKeyLength = 32;
    m_EncryptedPrivate.clear();
    m_OtherPublic.clear();
    if (!m_DH.generateParameters(bits / 8) || !m_DH.generateKey()) {
        copyDHError();
        return false;
    }
    return true;
}

// Appends to out without clearing it. A null passPhrase asks for the public fields alone; any
// other, even an empty one, also asks for the private field. When the private part fails, the
// public fields are already in out.
bool XRGMKey::keyText(const char* passPhrase, CSVarchar& out)
{
    CSVarbin prime;
    CSVarbin publicValue;
    if (!m_DH.getPrime(prime) || !m_DH.getPublicKey(publicValue)) {
        copyDHError();
        return false;
    }
    CSVarchar primeText;
    CSVarchar publicText;
    if (!m_Base64.encode(prime.data(), prime.length(), 0, primeText)
        || !m_Base64.encode(publicValue.data(), publicValue.length(), 0, publicText)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    char generator[24];
    snprintf(generator, sizeof(generator), "%lu", m_DH.generator());
    bool ok = out.appendTexts("dh-prime-number=", primeText.text(), "\r\n")
        && out.appendTexts("dh-generator=", generator, "\r\n")
        && out.appendTexts("dh-public-key=", publicText.text(), "\r\n");
    if (!ok) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    if (!passPhrase)
        return true;
    if (isOtherSide()) {
        m_Error.set(ErrorPrivateRequired, "Private key required");
        return false;
    }
    CSVarbin blob;
    // A locked key has no plain private value to encrypt, so its stored blob is written again
    // unchanged. passPhrase is not applied here, and the blob still opens with the pass phrase it
    // was made with.
    if (isLocked()) {
        if (!m_EncryptedPrivate.copy(blob)) {
            m_Error.setOutOfMemory("XRGM");
            return false;
        }
    } else {
        CSVarbin privateValue;
        CSVarbin key;
        if (!m_DH.getPrivateKey(privateValue)) {
            copyDHError();
            return false;
        }
        // The MD5 digest has 16 bytes, which matches the key length of 16 given to the encryption.
        // unlock derives its key the same way, so the two have to change together.
        if (!md5OfText(passPhrase, key)) {
            m_Error.setOutOfMemory("XRGM");
            return false;
        }
        if (!encryptWithPassPhrase(1, key.data(), key.length(), 16, privateValue.data(), privateValue.length(), blob))
            return false;
    }
    CSVarchar blobText;
    if (!m_Base64.encode(blob.data(), blob.length(), 0, blobText)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    if (!out.appendTexts("dh-private-key=", blobText.text(), "\r\n")) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    return true;
}

// Rebuilds the key from its fields, checking the version and sizes before any of the key material
// reaches m_DH. A false result can leave m_DH with the new prime and generator already set.
bool XRGMKey::fromText(const CSVarbin& text, bool publicOnly)
{
    m_EncryptedPrivate.clear();
    m_OtherPublic.clear();
    CSVarbin prime;
    CSVarchar generatorText;
    if (!getFieldBase64(text, "dh-prime-number", true, prime) || !getField(text, "dh-generator", true, generatorText))
        return false;
    int encryptionVersion = 0;
    int dhBits = 0;
    int aesBits = 0;
    if (!checkVersion(version(), &encryptionVersion, &dhBits, &aesBits)
        || !checkParameters(encryptionVersion, dhBits, aesBits))
        return false;
    // The generator is a plain decimal 2 or 5; the prime must be a prime of
    // the size the version names.
    const bool generatorOk = strcmp(generatorText.text(), "2") == 0 || strcmp(generatorText.text(), "5") == 0;
    if (!generatorOk) {
        m_Error.set(-10, "Diffie/Hellmen: input out of range");
        return false;
    }
    if (!m_DH.setPrime(prime.data(), prime.length()) || !m_DH.setGenerator(strtoul(generatorText.text(), nullptr, 10))
        || !m_DH.checkParameters(dhBits)) {
        copyDHError();
        return false;
    }
    m_AesVersion = encryptionVersion;
    m_AesKeyLength = aesBits / 8;

    CSVarbin encryptedPrivate;
    // This field is optional: without it encryptedPrivate stays empty and the key becomes the
    // other side's key below.
    if (!getFieldBase64(text, "dh-private-key", false, encryptedPrivate))
        return false;
    CSVarbin publicValue;
    if (!getFieldBase64(text, "dh-public-key", true, publicValue))
        return false;
    if (!m_DH.checkPeerValue(publicValue.data(), publicValue.length())) {
        copyDHError();
        return false;
    }
    // The new own pair uses the prime and generator just loaded, so the owner can compute the same
    // secret from its public half. publicOnly takes this path even if the block has a private
    // part.
    if (encryptedPrivate.isEmpty() || publicOnly) {
        if (!m_DH.generateKey()) {
            copyDHError();
            return false;
        }
        m_OtherPublic.assign(publicValue);
        return true;
    }
    if (!m_DH.setPublicKey(publicValue.data(), publicValue.length())) {
        copyDHError();
        return false;
    }
    m_EncryptedPrivate.assign(encryptedPrivate);
    return true;
}

// Has nothing to do for the other side's key or an own key already unlocked, and then returns true
// without looking at passPhrase, even a null one.
bool XRGMKey::unlock(const char* passPhrase)
{
    if (isOtherSide() || !isLocked())
        return true;
    if (!passPhrase) {
        m_Error.set(ErrorPrivateRequired, "Pass phrase required");
        return false;
    }
    CSVarbin key;
    CSVarbin privateValue;
    if (!md5OfText(passPhrase, key)) {
        m_Error.setOutOfMemory("XRGM");
        return false;
    }
    if (!decryptWithPassPhrase(
            key.data(), key.length(), 16, m_EncryptedPrivate.data(), m_EncryptedPrivate.length(), privateValue))
        return false;
    // The decrypted value must also fit the public value from the block. The blob is cleared after
    // that test, so a failed attempt leaves the key locked and another pass phrase can be tried.
    if (!m_DH.setPrivateKey(privateValue.data(), privateValue.length()) || !m_DH.checkKeyPair()) {
        copyDHError();
        return false;
    }
    m_EncryptedPrivate.clear();
    return true;
}

bool XRGMKey::encryptMessage(const unsigned char* data, size_t length, CSVarchar& body)
{
    if (!isOtherSide()) {
        m_Error.set(ErrorPublicRequired, "Public key required");
        return false;
    }
    CSVarbin secret;
    CSVarbin ownPublic;
    // The secret comes from the own private value and the owner's public value. The own public
    // value travels with the message, and the owner needs it to reach the same secret.
    if (!m_DH.computeKey(m_OtherPublic.data(), m_OtherPublic.length(), secret) || !m_DH.getPublicKey(ownPublic)) {
        copyDHError();
        return false;
    }
    CSVarchar publicText;
    if (!m_Base64.encode(ownPublic.data(), ownPublic.length(), 0, publicText)) {
        m_Error.copyFrom(m_Base64.error());
        return false;
    }
    // Messages are written in the second blob version, whose CRC-32 covers
    // every byte. The first version's check bytes see the chain only through
    // the final partial block: when that is one byte long, a change further
    // up passes unseen once in 256 times. Readers take both versions.
    constexpr int kMessageBlobVersion = 2;
    CSVarbin blob;
    if (!encryptWithPassPhrase(kMessageBlobVersion, secret.data(), secret.length(), m_AesKeyLength, data, length, blob))
        return false;
    // The blank line ends the text part and the blob follows as raw bytes; decryptMessage splits
    // the message at that line.
    if (!body.appendTexts("public-key=", publicText.text(), "\r\n\r\n") || !body.append(blob.data(), blob.length())) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    return true;
}

bool XRGMKey::decryptMessage(const CSVarbin& message, CSVarbin& out)
{
    out.clear();
    if (isOtherSide()) {
        m_Error.set(ErrorPrivateRequired, "Private key required");
        return false;
    }
    if (isLocked()) {
        m_Error.set(ErrorPrivateRequired, "Private key must be decrypted");
        return false;
    }
    CSVarbin senderPublic;
    if (!getFieldBase64(message, "public-key", true, senderPublic))
        return false;
    CSVarchar blob;
    if (!message.copyText(blob)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    // What remains after the blank line is the blob. The cut is made on a copy, so message itself
    // stays as it was.
    blob.dropThroughBlankLine();
    CSVarbin secret;
    if (!m_DH.computeKey(senderPublic.data(), senderPublic.length(), secret)) {
        copyDHError();
        return false;
    }
    // The AES key length is not in the message. Both sides take it from the version of the key,
    // for example 32 bytes for AES-256.
    return decryptWithPassPhrase(secret.data(), secret.length(), m_AesKeyLength, blob.data(), blob.length(), out);
}
