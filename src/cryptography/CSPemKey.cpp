#include "CSPemKey.h"

#include <cstring>
#include <initializer_list>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "cryptography/CHash.h"

namespace {

const char s_CSPemKeyCheckText[] = "Incorrect version number";
constexpr size_t s_CSPemKeyDigestSize = 32;
constexpr size_t s_CSPemKeyOaepOverhead = 42;
constexpr size_t s_CSPemKeyMaxData = 1024;
constexpr int s_CSPemKeyMinBits = 1024;
// The largest key generate() makes; a larger modulus from outside is refused.
constexpr int s_CSPemKeyMaxBits = 16384;

// The key is read from the first of these anywhere in the key text.
const char s_CSPemKeyPublicMarker[] = "-----BEGIN PUBLIC KEY-----";
const char s_CSPemKeyRsaPublicMarker[] = "-----BEGIN RSA PUBLIC KEY-----";
const char s_CSPemKeyPrivateMarker[] = "-----BEGIN PRIVATE KEY-----";
const char s_CSPemKeyEncryptedMarker[] = "-----BEGIN ENCRYPTED PRIVATE KEY-----";

int csPemKeyPassCallback(char* buffer, int size, int, void* user)
{
    if (!user)
        return 0;
    const char* pass = static_cast<const char*>(user);
    const int length = int(strlen(pass));
    if (length > size)
        return 0;
    memcpy(buffer, pass, size_t(length));
    return length;
}

bool csPemKeyBioText(BIO* bio, CSVarchar& out)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return length > 0 && out.append(data, size_t(length));
}

QByteArray csPemKeyDigest(const unsigned char* data, size_t length)
{
    QByteArray input(reinterpret_cast<const char*>(data), int(length));
    input.append(s_CSPemKeyCheckText, int(sizeof(s_CSPemKeyCheckText) - 1));
    return CHash::sha256(input);
}

// Holds the message's context in the key for the duration of a message.
struct CSPemKeyContextScope
{
    void*& slot;
    CSPemKeyContextScope(void*& target, EVP_PKEY_CTX* ctx)
        : slot(target)
    {
        slot = ctx;
    }
    ~CSPemKeyContextScope()
    {
        EVP_PKEY_CTX_free(static_cast<EVP_PKEY_CTX*>(slot));
        slot = nullptr;
    }
};

// One OAEP context for all blocks of a message: the provider lookup of a
// new context costs as much as a small block.
EVP_PKEY_CTX* csPemKeyOaepContext(EVP_PKEY* key, bool encrypt)
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    const bool ok = ctx && (encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) > 0
        && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0;
    if (!ok) {
        EVP_PKEY_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

CSPemKey::CSPemKey() = default;

CSPemKey::~CSPemKey()
{
    freePemKey();
}

void CSPemKey::freePemKey()
{
    EVP_PKEY_free(m_Key);
    m_Key = nullptr;
    m_HasPrivate = false;
}

int CSPemKey::modulusSize() const
{
    return m_Key ? EVP_PKEY_get_size(m_Key) : 0;
}

bool CSPemKey::generate(int bits)
{
    m_Error.clear();
    freePemKey();
    if (bits < s_CSPemKeyMinBits || bits > s_CSPemKeyMaxBits) {
        m_Error.set(ErrorVersion, "Unsupported RSA key length");
        return false;
    }
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* key = nullptr;
    const bool ok = ctx && EVP_PKEY_keygen_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) > 0
        && EVP_PKEY_generate(ctx, &key) > 0;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) {
        EVP_PKEY_free(key);
        setOpenSSLError("PEM");
        return false;
    }
    m_Key = key;
    m_HasPrivate = true;
    return true;
}

bool CSPemKey::publicText(CSVarchar& out)
{
    if (!m_Key) {
        m_Error.set(ErrorPem, "PEM: Key not initialized");
        return false;
    }
    BIO* bio = BIO_new(BIO_s_mem());
    const bool ok = bio && PEM_write_bio_PUBKEY(bio, m_Key) == 1 && out.appendText("\r\n") && csPemKeyBioText(bio, out);
    if (!ok)
        setOpenSSLError("PEM");
    BIO_free(bio);
    return ok;
}

bool CSPemKey::privateText(CSVarchar& out, const char* passPhrase)
{
    if (!hasPrivatePem()) {
        m_Error.set(ErrorPrivateRequired, "Private key required");
        return false;
    }
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) {
        m_Error.setOutOfMemory("PEM");
        return false;
    }
    bool encrypted = passPhrase && *passPhrase
        && PEM_write_bio_PKCS8PrivateKey(bio, m_Key, EVP_des_ede3_cbc(), const_cast<char*>(passPhrase),
               int(strlen(passPhrase)), nullptr, nullptr)
            == 1;
    if (!encrypted) {
        ERR_clear_error();
        BIO_free(bio);
        bio = BIO_new(BIO_s_mem());
        if (!bio || PEM_write_bio_PKCS8PrivateKey(bio, m_Key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
            setOpenSSLError("PEM");
            BIO_free(bio);
            return false;
        }
    }
    const bool ok = out.appendText(encrypted ? "pkey-enc=true\r\n\r\n" : "pkey-enc=false\r\n\r\n")
        && csPemKeyBioText(bio, out);
    BIO_free(bio);
    if (!ok)
        m_Error.setOutOfMemory("PEM");
    return ok;
}

bool CSPemKey::checkVersion(const char* version)
{
    const char* dot = strchr(version, '.');
    const char* slash = strchr(version, '/');
    const bool major1 = dot && dot - version == 1 && version[0] == '1';
    if (!major1 || !slash || strcmp(slash + 1, "RSA/PEM") != 0) {
        m_Error.setFormat(ErrorVersion, "Incompatible version '%s', upgrade required", version);
        return false;
    }
    return true;
}

bool CSPemKey::holdsKeyMarker(const char* text)
{
    for (const char* marker :
        { s_CSPemKeyPublicMarker, s_CSPemKeyRsaPublicMarker, s_CSPemKeyPrivateMarker, s_CSPemKeyEncryptedMarker }) {
        if (strstr(text, marker))
            return true;
    }
    return false;
}

bool CSPemKey::fromText(const CSVarbin& text, const char* passPhrase)
{
    freePemKey();
    if (!checkVersion(version()))
        return false;
    CSVarchar encryption;
    if (!getField(text, "pkey-enc", false, encryption))
        return false;
    const char* begin = text.chars();
    const size_t length = text.length();
    auto find = [&](const char* marker) -> const char* {
        return static_cast<const char*>(memmem(begin, length, marker, strlen(marker)));
    };
    const char* publicPem = find(s_CSPemKeyPublicMarker);
    if (!publicPem)
        publicPem = find(s_CSPemKeyRsaPublicMarker);
    const char* privatePem = find(s_CSPemKeyPrivateMarker);
    if (!privatePem)
        privatePem = find(s_CSPemKeyEncryptedMarker);
    if (!publicPem && !privatePem) {
        m_Error.set(ErrorPem, "PEM Private/Public key not found");
        return false;
    }
    const char* start = privatePem ? privatePem : publicPem;
    BIO* bio = BIO_new_mem_buf(start, int(length - size_t(start - begin)));
    if (!bio) {
        m_Error.setOutOfMemory("PEM");
        return false;
    }
    EVP_PKEY* key = nullptr;
    if (privatePem) {
        const bool plain = strcmp(encryption.text(), "false") == 0;
        key = PEM_read_bio_PrivateKey(
            bio, nullptr, csPemKeyPassCallback, plain ? nullptr : const_cast<char*>(passPhrase));
    } else {
        key = PEM_read_bio_PUBKEY(bio, nullptr, csPemKeyPassCallback, nullptr);
    }
    BIO_free(bio);
    if (!key) {
        setOpenSSLError("PEM");
        return false;
    }
    // Keys from outside: only RSA, large enough to carry OAEP blocks and no
    // larger than the library makes.
    const int bits = EVP_PKEY_is_a(key, "RSA") ? EVP_PKEY_get_bits(key) : 0;
    if (bits < s_CSPemKeyMinBits || bits > s_CSPemKeyMaxBits) {
        EVP_PKEY_free(key);
        m_Error.set(ErrorPem, "PEM: Unsupported key type or size");
        return false;
    }
    m_Key = key;
    m_HasPrivate = privatePem != nullptr;
    return true;
}

bool CSPemKey::encryptBlock(const unsigned char* data, size_t length, CSVarbin& out)
{
    out.clear();
    if (!m_Key) {
        m_Error.set(ErrorPem, "PEM: Key not initialized");
        return false;
    }
    EVP_PKEY_CTX* ctx = m_Context ? static_cast<EVP_PKEY_CTX*>(m_Context) : csPemKeyOaepContext(m_Key, true);
    size_t produced = size_t(modulusSize());
    bool ok = ctx && out.resize(produced) && EVP_PKEY_encrypt(ctx, out.data(), &produced, data, length) > 0;
    if (ctx != m_Context)
        EVP_PKEY_CTX_free(ctx);
    if (!ok || produced != size_t(modulusSize())) {
        out.clear();
        setOpenSSLError("PEM");
        return false;
    }
    return true;
}

bool CSPemKey::decryptBlock(const unsigned char* block, size_t length, CSVarbin& out)
{
    out.clear();
    if (!hasPrivatePem()) {
        m_Error.set(-1, "PEM: Key not initialized");
        return false;
    }
    EVP_PKEY_CTX* ctx = m_Context ? static_cast<EVP_PKEY_CTX*>(m_Context) : csPemKeyOaepContext(m_Key, false);
    const size_t capacity = size_t(modulusSize());
    size_t produced = capacity;
    bool ok = ctx && out.resize(capacity) && EVP_PKEY_decrypt(ctx, out.data(), &produced, block, length) > 0;
    if (ctx != m_Context)
        EVP_PKEY_CTX_free(ctx);
    if (!ok) {
        out.clear();
        setOpenSSLError("PEM");
        return false;
    }
    if (produced > capacity) {
        out.clear();
        m_Error.set(ErrorPem, "PEM: Decrypted size overflowed available space");
        return false;
    }
    out.resize(produced);
    return true;
}

bool CSPemKey::encryptMessage(const unsigned char* data, size_t length, CSVarchar& body)
{
    if (!m_Key) {
        m_Error.set(ErrorPem, "PEM: Key not initialized");
        return false;
    }
    const QByteArray digest = csPemKeyDigest(data, length);
    const size_t blockLength = size_t(modulusSize());
    const size_t maxPiece = blockLength - s_CSPemKeyOaepOverhead;
    if (!body.appendText("\r\n")) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    size_t dataPosition = 0;
    size_t digestPosition = 0;
    unsigned char piece[1024 + s_CSPemKeyDigestSize];
    CSPemKeyContextScope scope(m_Context, csPemKeyOaepContext(m_Key, true));
    while (dataPosition < length || digestPosition < s_CSPemKeyDigestSize) {
        size_t dataTake = length - dataPosition;
        if (dataTake > s_CSPemKeyMaxData)
            dataTake = s_CSPemKeyMaxData;
        if (dataTake > maxPiece)
            dataTake = maxPiece;
        size_t digestTake = s_CSPemKeyDigestSize - digestPosition;
        if (dataTake + digestTake > maxPiece)
            digestTake = maxPiece - dataTake;
        // The last pieces carry only the digest; data may then be null.
        if (dataTake > 0)
            memcpy(piece, data + dataPosition, dataTake);
        memcpy(piece + dataTake, digest.constData() + digestPosition, digestTake);
        CSVarbin block;
        if (!encryptBlock(piece, dataTake + digestTake, block))
            return false;
        const unsigned char prefix[2] = { static_cast<unsigned char>(blockLength & 0xff),
            static_cast<unsigned char>(blockLength >> 8) };
        if (!body.appendPieces(prefix, 2, block.data(), block.length(), nullptr, 0)) {
            m_Error.setOutOfMemory("ASYM");
            return false;
        }
        dataPosition += dataTake;
        digestPosition += digestTake;
    }
    memset(piece, 0, sizeof(piece));
    return true;
}

bool CSPemKey::decryptMessage(const CSVarbin& message, CSVarbin& out)
{
    out.clear();
    if (!hasPrivatePem()) {
        m_Error.set(-1, "PEM: Key not initialized");
        return false;
    }
    CSVarchar body;
    if (!message.copyText(body)) {
        m_Error.setOutOfMemory("ASYM");
        return false;
    }
    body.dropThroughBlankLine();
    const unsigned char* position = body.data();
    size_t rest = body.length();
    CSVarbin plain;
    CSPemKeyContextScope scope(m_Context, csPemKeyOaepContext(m_Key, false));
    while (rest > 0) {
        if (rest < 2) {
            m_Error.set(ErrorPem, "PEM: Decryption message too short, block size missing");
            return false;
        }
        const size_t blockLength = size_t(position[0]) | (size_t(position[1]) << 8);
        if (rest < blockLength + 2) {
            m_Error.set(ErrorPem, "PEM: Decryption message too short, block length exceeds message length");
            return false;
        }
        // Every block is exactly one RSA ciphertext of the modulus size.
        if (blockLength != size_t(modulusSize())) {
            m_Error.set(ErrorPem, "PEM: Decryption failure, block length differs from key size");
            return false;
        }
        CSVarbin piece;
        if (!decryptBlock(position + 2, blockLength, piece))
            return false;
        if (!plain.appendBytes(piece.data(), piece.length())) {
            m_Error.setOutOfMemory("ASYM");
            return false;
        }
        position += blockLength + 2;
        rest -= blockLength + 2;
    }
    if (plain.length() < s_CSPemKeyDigestSize) {
        m_Error.set(ErrorPem, "PEM: Decryption message too short, no space for SHA256 digest");
        return false;
    }
    const size_t dataLength = plain.length() - s_CSPemKeyDigestSize;
    const QByteArray digest = csPemKeyDigest(plain.data(), dataLength);
    if (memcmp(digest.constData(), plain.data() + dataLength, s_CSPemKeyDigestSize) != 0) {
        m_Error.set(ErrorPem, "PEM: Decryption integrity failure, SHA256 check failed");
        return false;
    }
    plain.resize(dataLength);
    out.assign(plain);
    return true;
}
