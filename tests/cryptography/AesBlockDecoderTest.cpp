#include <vector>

#include <QByteArray>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "cryptography/CAESBlockDecoder.h"

namespace {

std::vector<unsigned char> chainBytes(std::size_t length, unsigned seed)
{
    std::vector<unsigned char> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17) ^ (i >> 7));
    return bytes;
}

// The chained decryption done one block at a time through the library.
std::vector<unsigned char> libraryChain(const std::vector<unsigned char>& key, unsigned char* t,
    const std::vector<unsigned char>& in)
{
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_ecb()
        : key.size() == 24                      ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EXPECT_EQ(EVP_DecryptInit_ex(context, cipher, nullptr, key.data(), nullptr), 1);
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::vector<unsigned char> out(in.size());
    for (std::size_t i = 0; i < in.size(); i += 16) {
        unsigned char x[16];
        for (int j = 0; j < 16; ++j)
            x[j] = in[i + std::size_t(j)] ^ t[j];
        int produced = 0;
        EXPECT_EQ(EVP_DecryptUpdate(context, out.data() + i, &produced, x, 16), 1);
        for (int j = 0; j < 16; ++j)
            t[j] ^= out[i + std::size_t(j)];
    }
    EVP_CIPHER_CTX_free(context);
    return out;
}

} // namespace

// Where it is usable, the decoder gives what the library gives block by block,
// chain included, apart or in place and across calls; key lengths it does not
// cover leave it unusable, so that the library's way stays in use.
TEST(AesBlockDecoderTest, AgreesWithTheLibraryBlockByBlock)
{
    for (const std::size_t keyLength : {16u, 24u, 32u, 20u}) {
        SCOPED_TRACE(keyLength);
        const std::vector<unsigned char> key = chainBytes(keyLength, 3);
        CAESBlockDecoder decoder;
        const bool usable = decoder.init(key.data(), int(keyLength));
        EXPECT_EQ(usable, decoder.usable());
        if (keyLength == 24 || keyLength == 20) {
            EXPECT_FALSE(usable);
            continue;
        }
        if (!usable) {
            // No AES instructions on this processor: nothing more to compare.
            continue;
        }
        for (const std::size_t length : {16u, 32u, 4096u, 65536u + 48u}) {
            SCOPED_TRACE(length);
            const std::vector<unsigned char> cipher = chainBytes(length, unsigned(length));
            const std::vector<unsigned char> start = chainBytes(16, 99);
            std::vector<unsigned char> expectedT = start;
            const std::vector<unsigned char> expected = libraryChain(key, expectedT.data(), cipher);

            std::vector<unsigned char> t = start;
            std::vector<unsigned char> apart(length);
            decoder.decryptChained(t.data(), cipher.data(), apart.data(), length);
            EXPECT_EQ(apart, expected);
            EXPECT_EQ(t, expectedT);

            // In place, in two calls that carry the chain.
            std::vector<unsigned char> inPlace = cipher;
            t = start;
            const std::size_t first = length / 32 * 16;
            decoder.decryptChained(t.data(), inPlace.data(), inPlace.data(), first);
            decoder.decryptChained(t.data(), inPlace.data() + first, inPlace.data() + first, length - first);
            EXPECT_EQ(inPlace, expected);
            EXPECT_EQ(t, expectedT);
        }
    }
}
