// Blobs and key blocks from outside with sizes the library never makes: an
// AES blob without a body, Diffie-Hellman primes larger than any key of the
// library, numbers padded with zero bytes and oversized RSA moduli.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include "cryptography/CAESCrypter.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESBuffer.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CSAsymKey.h"

namespace {

struct HostileBn
{
    BIGNUM* bn = BN_new();
    ~HostileBn() { BN_free(bn); }
};

QByteArray hostileBytes(const BIGNUM* number)
{
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

const unsigned char* hostileData(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// A key block armoured as the key store writes it, around an inner text of
// the test's making.
std::string hostileBlock(const char* kind, const QByteArray& inner)
{
    CSBaseKey helper;
    CSVarbin storeKey;
    CSVarbin blob;
    md5OfText(CSBaseKey::keyStorePassPhrase(), storeKey);
    if (!helper.encryptWithPassPhrase(
            1, storeKey.data(), storeKey.length(), 16, inner.constData(), size_t(inner.size()), blob))
        return std::string();
    const QByteArray base64 = QByteArray(blob.chars(), int(blob.length())).toBase64();
    return std::string("-----BEGIN XRGM ") + kind + " KEY BLOCK-----\r\nVersion: 2.0\r\n\r\n" + base64.toStdString()
        + "\r\n-----END XRGM " + kind + " KEY BLOCK-----";
}

QByteArray hostileFields(const QByteArray& version)
{
    return "version=" + version + "\r\nkey-code=7#\r\nname=n\r\ncomment=c\r\ndevicename=d\r\n";
}

// The public lines of a DH key with generator 2 and public value 4.
QByteArray hostileDhLines(const QByteArray& prime)
{
    return "dh-prime-number=" + prime.toBase64() + "\r\ndh-generator=2\r\ndh-public-key="
        + QByteArray("\x04", 1).toBase64() + "\r\n";
}

} // namespace

TEST(HostileBlob, BlobWithoutBodyIsRefusedByEveryReader)
{
    seedRandom(0);
    const QByteArray key(16, '\x5a');
    // 18 bytes: the version, its spare byte and the header block, nothing after.
    QByteArray real;
    ASSERT_TRUE(CSAESWrapper::encryptWithKey(2, QByteArray("x"), key, real));
    struct Case
    {
        const char* name;
        QByteArray blob;
    };
    const Case cases[] = {
        {"version 1, random header", QByteArray("\x01\x00", 2) + CHash::randomBytes(16)},
        {"version 2, random header", QByteArray("\x02\x00", 2) + CHash::randomBytes(16)},
        {"version 2, header of a real blob", real.left(18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.blob.size(), 18);

        CSAESBuffer engine;
        EXPECT_FALSE(engine.decodeInto(hostileData(key), key.size(), c.blob.constData(), c.blob.size(), nullptr, 0));
        EXPECT_EQ(engine.errorCode(), CSAES::Corruption);

        char* plain = reinterpret_cast<char*>(1);
        EXPECT_EQ(engine.decodeToNew(hostileData(key), key.size(), c.blob.constData(), c.blob.size(), &plain), -1);
        EXPECT_EQ(plain, nullptr);
        EXPECT_EQ(engine.errorCode(), CSAES::Corruption);

        QByteArray out("left over");
        EXPECT_FALSE(CSAESWrapper::decryptWithKey(c.blob, key, out));
        EXPECT_TRUE(out.isEmpty());

        QBuffer input;
        input.setData(c.blob);
        QBuffer output;
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        CAESCrypter stream;
        EXPECT_FALSE(stream.decrypt(key, &input, &output));
        EXPECT_EQ(stream.errorCode(), CSAES::Corruption);
        EXPECT_TRUE(output.data().isEmpty());

        CSBaseKey keyLibrary;
        CSVarbin decoded;
        EXPECT_FALSE(keyLibrary.decryptWithPassPhrase(
            hostileData(key), size_t(key.size()), 16, c.blob.constData(), size_t(c.blob.size()), decoded));
        EXPECT_EQ(keyLibrary.error().code(), CSAES::Corruption);
        EXPECT_TRUE(decoded.isEmpty());
    }

    // The same inside a key block: the armour holds an 18-byte blob.
    CSVarbin storeKey;
    md5OfText(CSBaseKey::keyStorePassPhrase(), storeKey);
    QByteArray empty;
    ASSERT_TRUE(CSAESWrapper::encryptWithKey(1, QByteArray(), QByteArray(storeKey.chars(), 16), empty));
    ASSERT_EQ(empty.size(), 22);
    const std::string block = "-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\nVersion: 2.0\r\n\r\n"
        + empty.left(18).toBase64().toStdString() + "\r\n-----END XRGM PUBLIC KEY BLOCK-----";
    CSAsymKey loaded;
    EXPECT_FALSE(loaded.load(CSBaseKey::keyStorePassPhrase(), block.c_str(), true, nullptr));
    EXPECT_EQ(loaded.error().code(), CSAES::Corruption);
}

TEST(HostileBlob, DhPrimesLargerThanTheLibraryMakesAreRefused)
{
    using PrimeSource = BIGNUM* (*)(BIGNUM*);
    struct Case
    {
        int bits;
        PrimeSource source;
        bool loads;
    };
    // Published safe primes with generator 2, so that only the size decides.
    const Case cases[] = {
        {768, BN_get_rfc2409_prime_768, true},
        {1024, BN_get_rfc2409_prime_1024, true},
        {1536, BN_get_rfc3526_prime_1536, false},
        {2048, BN_get_rfc3526_prime_2048, false},
        {4096, BN_get_rfc3526_prime_4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        HostileBn prime;
        ASSERT_NE(c.source(prime.bn), nullptr);
        ASSERT_EQ(BN_num_bits(prime.bn), c.bits);
        const QByteArray version = "1.0/DH-" + QByteArray::number(c.bits) + "/AES-256";
        const QByteArray inner = hostileFields(version) + hostileDhLines(hostileBytes(prime.bn));
        for (bool publicOnly : {true, false}) {
            CSAsymKey key;
            const bool loaded = key.load(CSBaseKey::keyStorePassPhrase(),
                hostileBlock(publicOnly ? "PUBLIC" : "PRIVATE", inner).c_str(), publicOnly, nullptr);
            EXPECT_EQ(loaded, c.loads) << publicOnly << " " << key.error().message();
            if (!c.loads) {
                EXPECT_EQ(key.error().code(), -10) << publicOnly;
            }
        }
    }

    // Nothing larger is made either.
    CSAsymKey big;
    EXPECT_FALSE(big.generate(CSAsymKey::KindDH, 1032, "1#", "dev"));
    EXPECT_STREQ(big.error().message(), "Unsupported DH key length");
}

TEST(HostileBlob, FieldsWithZeroBytesLoadAsTheyAreWrittenBack)
{
    struct Case
    {
        const char* name;
        QByteArray keyCode;
        QByteArray keyName;
        bool loads;
        const char* readCode;
        const char* readName;
    };
    const Case cases[] = {
        {"code starts with zero", QByteArray("\0" "7#", 3), "n", false, "", ""},
        {"code with zero inside", QByteArray("7#\0" "9", 4), "n", true, "7#", "n"},
        {"name with zero inside", "7#", QByteArray("ab\0" "c", 4), true, "7#", "ab"},
    };
    HostileBn prime;
    ASSERT_NE(BN_get_rfc2409_prime_768(prime.bn), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray inner = "version=1.0/DH-768/AES-256\r\nkey-code=" + c.keyCode + "\r\nname=" + c.keyName
            + "\r\ncomment=c\r\ndevicename=d\r\n" + hostileDhLines(hostileBytes(prime.bn));
        CSAsymKey key;
        ASSERT_EQ(key.load(CSBaseKey::keyStorePassPhrase(), hostileBlock("PUBLIC", inner).c_str(), true, nullptr),
            c.loads)
            << key.error().message();
        if (!c.loads)
            continue;
        EXPECT_STREQ(key.keyCode(), c.readCode);
        EXPECT_STREQ(key.name(), c.readName);
        // What was read is written back and reads the same.
        CSVarchar block;
        ASSERT_TRUE(key.publicBlock(CSBaseKey::keyStorePassPhrase(), block)) << key.error().message();
        CSAsymKey again;
        ASSERT_TRUE(again.load(CSBaseKey::keyStorePassPhrase(), block.text(), true, nullptr))
            << again.error().message();
        EXPECT_STREQ(again.keyCode(), key.keyCode());
        EXPECT_STREQ(again.name(), key.name());
    }
}

TEST(HostileBlob, KeyNumbersPaddedBeyondThePrimeAreRefused)
{
    HostileBn prime;
    ASSERT_EQ(BN_generate_prime_ex(prime.bn, 256, 0, nullptr, nullptr, nullptr), 1);
    const QByteArray bytes = hostileBytes(prime.bn);
    ASSERT_EQ(bytes.size(), 32);
    const QByteArray version("1.0/DH-256/AES-256");

    // The unpadded block loads: only the padding is refused below.
    CSAsymKey plain;
    ASSERT_TRUE(plain.load(CSBaseKey::keyStorePassPhrase(),
        hostileBlock("PUBLIC", hostileFields(version) + hostileDhLines(bytes)).c_str(), true, nullptr))
        << plain.error().message();

    for (int padding : {CSDH::MaxPrimeBytes, 64 * 1024}) {
        SCOPED_TRACE(padding);
        const QByteArray padded = QByteArray(padding, '\0') + bytes;
        CSAsymKey key;
        EXPECT_FALSE(key.load(CSBaseKey::keyStorePassPhrase(),
            hostileBlock("PUBLIC", hostileFields(version) + hostileDhLines(padded)).c_str(), true, nullptr));
        EXPECT_EQ(key.error().code(), -10);

        CSDH dh;
        EXPECT_FALSE(dh.setPrime(hostileData(padded), size_t(padded.size())));
        EXPECT_EQ(dh.error().code(), -10);
        EXPECT_FALSE(dh.setPrivateKey(hostileData(padded), size_t(padded.size())));
        EXPECT_FALSE(dh.setPublicKey(hostileData(padded), size_t(padded.size())));
    }
}

TEST(HostileBlob, RsaModulusLargerThanTheLibraryMakesIsRefused)
{
    // An RSA public key whose modulus exceeds the largest key the library
    // generates; a made-up odd number serves, as nothing factors it.
    HostileBn modulus;
    HostileBn exponent;
    ASSERT_EQ(BN_set_bit(modulus.bn, 16384 + 63), 1);
    ASSERT_EQ(BN_set_bit(modulus.bn, 0), 1);
    ASSERT_EQ(BN_set_word(exponent.bn, 65537), 1);
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    ASSERT_NE(builder, nullptr);
    OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, modulus.bn);
    OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, exponent.bn);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    OSSL_PARAM_BLD_free(builder);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* rsa = nullptr;
    const bool made = context && EVP_PKEY_fromdata_init(context) > 0
        && EVP_PKEY_fromdata(context, &rsa, EVP_PKEY_PUBLIC_KEY, params) > 0;
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    ASSERT_TRUE(made);
    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PUBKEY(bio, rsa), 1);
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pem);
    const QByteArray pemText(pem, int(pemLength));
    BIO_free(bio);
    EVP_PKEY_free(rsa);

    CSAsymKey key;
    EXPECT_FALSE(key.load(CSBaseKey::keyStorePassPhrase(),
        hostileBlock("PUBLIC", hostileFields("1.0/RSA/PEM") + "\r\n" + pemText).c_str(), true, nullptr));
    EXPECT_EQ(key.error().code(), CSBaseKey::ErrorPem);
    EXPECT_STREQ(key.error().message(), "PEM: Unsupported key type or size");
}

TEST(HostileBlob, EmptyRsaMessageRoundTrips)
{
    // The message is only the digest: no data pointer is ever read.
    CSAsymKey owner;
    ASSERT_TRUE(owner.generate(CSAsymKey::KindRSA, 1024, "1#", "dev")) << owner.error().message();
    CSVarchar armoured;
    ASSERT_TRUE(owner.encryptMessage(nullptr, 0, armoured)) << owner.error().message();
    CSVarbin plain;
    ASSERT_TRUE(owner.decryptMessage(armoured.text(), plain)) << owner.error().message();
    EXPECT_TRUE(plain.isEmpty());
}
