/*
 * Expands an AES key once into decryption round keys and runs the block chain with the processor's
 * AES instructions. init() builds the encryption keys, turns them into decryption keys in m_Keys
 * and accepts them only when a probe block decrypts as OpenSSL does it. Only then is m_Rounds set,
 * which usable() and decryptChained() go by. Callers must test usable() first, because
 * decryptChained() writes nothing while m_Rounds is 0.
 */
#include "cryptography/CAESBlockDecoder.h"

#include <cstring>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QM_AES_INSTRUCTIONS 1
#include <immintrin.h>
#endif

namespace {

#ifdef QM_AES_INSTRUCTIONS

// Lets single functions use these instructions while the rest is built without them; they may run
// only after aesInstructionsPresent() returned true.
#define QM_AES_TARGET __attribute__((target("aes,sse2")))

// Makes the running XOR of the key schedule: the words a, b, c, d, lowest first, become a, a^b,
// a^b^c, a^b^c^d.
QM_AES_TARGET __m128i aesShiftXor(__m128i key)
{
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, _mm_slli_si128(key, 4));
}

// The next AES-128 round key from the one before and its key-generation assist.
QM_AES_TARGET __m128i aesNext128(__m128i key, __m128i assist)
{
    // 0xff spreads the assist's top word over all four: the last key word, substituted, rotated
    // and mixed with the round constant.
    return _mm_xor_si128(aesShiftXor(key), _mm_shuffle_epi32(assist, 0xff));
}

// Encryption round keys of AES-128 (11) or AES-256 (15); the constants of
// the key-generation instruction must be immediate, hence the unrolling.
QM_AES_TARGET void aesExpand128(const unsigned char* key, __m128i* k)
{
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = aesNext128(k[0], _mm_aeskeygenassist_si128(k[0], 0x01));
    k[2] = aesNext128(k[1], _mm_aeskeygenassist_si128(k[1], 0x02));
    k[3] = aesNext128(k[2], _mm_aeskeygenassist_si128(k[2], 0x04));
    k[4] = aesNext128(k[3], _mm_aeskeygenassist_si128(k[3], 0x08));
    k[5] = aesNext128(k[4], _mm_aeskeygenassist_si128(k[4], 0x10));
    k[6] = aesNext128(k[5], _mm_aeskeygenassist_si128(k[5], 0x20));
    k[7] = aesNext128(k[6], _mm_aeskeygenassist_si128(k[6], 0x40));
    k[8] = aesNext128(k[7], _mm_aeskeygenassist_si128(k[7], 0x80));
    // The round constant doubles in the AES field, so 0x80 wraps to 0x1b and then goes on to 0x36.
    k[9] = aesNext128(k[8], _mm_aeskeygenassist_si128(k[8], 0x1b));
    k[10] = aesNext128(k[9], _mm_aeskeygenassist_si128(k[9], 0x36));
}

// The odd round keys of AES-256 take the substituted word without rotation.
QM_AES_TARGET __m128i aesNext256Odd(__m128i odd, __m128i even)
{
    // 0xaa picks word 2 of the assist, the substituted top word of even; word 3 would be the
    // rotated one.
    return _mm_xor_si128(aesShiftXor(odd), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(even, 0x00), 0xaa));
}

// The 32 key bytes fill k[0] and k[1]. Each later key comes from the one two places back and the
// one just before it: k[4] from k[2] and k[3]. The order of the lines therefore matters.
QM_AES_TARGET void aesExpand256(const unsigned char* key, __m128i* k)
{
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
    k[2] = aesNext128(k[0], _mm_aeskeygenassist_si128(k[1], 0x01));
    k[3] = aesNext256Odd(k[1], k[2]);
    k[4] = aesNext128(k[2], _mm_aeskeygenassist_si128(k[3], 0x02));
    k[5] = aesNext256Odd(k[3], k[4]);
    k[6] = aesNext128(k[4], _mm_aeskeygenassist_si128(k[5], 0x04));
    k[7] = aesNext256Odd(k[5], k[6]);
    k[8] = aesNext128(k[6], _mm_aeskeygenassist_si128(k[7], 0x08));
    k[9] = aesNext256Odd(k[7], k[8]);
    k[10] = aesNext128(k[8], _mm_aeskeygenassist_si128(k[9], 0x10));
    k[11] = aesNext256Odd(k[9], k[10]);
    k[12] = aesNext128(k[10], _mm_aeskeygenassist_si128(k[11], 0x20));
    k[13] = aesNext256Odd(k[11], k[12]);
    k[14] = aesNext128(k[12], _mm_aeskeygenassist_si128(k[13], 0x40));
}

// Decryption keys in the order they are used: the last encryption key, the
// inner ones through InvMixColumns backwards, then the first.
QM_AES_TARGET void aesDecryptionKeys(const __m128i* encryption, int rounds, unsigned char (*out)[16])
{
    // With 10 rounds, out[0] takes encryption[10], out[1] the transformed encryption[9] and
    // out[10] encryption[0]. The aligned stores need out on a 16-byte boundary, which m_Keys
    // keeps.
    _mm_store_si128(reinterpret_cast<__m128i*>(out[0]), encryption[rounds]);
    for (int i = 1; i < rounds; ++i)
        _mm_store_si128(reinterpret_cast<__m128i*>(out[i]), _mm_aesimc_si128(encryption[rounds - i]));
    _mm_store_si128(reinterpret_cast<__m128i*>(out[rounds]), encryption[0]);
}

// Uses rounds + 1 keys: for AES-128 one for the first XOR, nine for the full rounds and one for
// the last round, which has no InvMixColumns.
QM_AES_TARGET __m128i aesDecryptBlock(__m128i block, const __m128i* keys, int rounds)
{
    block = _mm_xor_si128(block, keys[0]);
    for (int i = 1; i < rounds; ++i)
        block = _mm_aesdec_si128(block, keys[i]);
    return _mm_aesdeclast_si128(block, keys[rounds]);
}

// The chain with the round keys in registers; the loop over the rounds is
// unrolled by the compiler for each of the two key lengths.
template <int Rounds>
QM_AES_TARGET void aesDecryptChain(
    const unsigned char (*roundKeys)[16], unsigned char* t, const unsigned char* in, unsigned char* out, std::size_t length)
{
    __m128i keys[Rounds + 1];
    for (int i = 0; i <= Rounds; ++i)
        keys[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(roundKeys[i]));
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    for (std::size_t i = 0; i < length; i += 16) {
        // The block is loaded before anything is stored, which is what allows in and out to be the
        // same buffer.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i plain = aesDecryptBlock(_mm_xor_si128(block, chain), keys, Rounds);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), plain);
        // After plain blocks p0 and p1 the chain is t ^ p0 ^ p1.
        chain = _mm_xor_si128(chain, plain);
    }
    // Handing the chain back lets the next call go on from here: two calls of 32 bytes give the
    // same as one of 64.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), chain);
    // A plain memset just before the return could be optimized away and leave the keys on the
    // stack.
    OPENSSL_cleanse(keys, sizeof(keys));
}

bool aesInstructionsPresent()
{
    static const bool present = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    return present;
}

// The expanded keys decrypt a fixed block as the library does with the same
// key; a mismatch would leave the library's way in use.
bool aesAgreesWithLibrary(const unsigned char* key, int keyLength, const unsigned char (*roundKeys)[16], int rounds)
{
    static const unsigned char probe[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
        0xcc, 0xdd, 0xee, 0xff};
    const EVP_CIPHER* cipher = keyLength == 16 ? EVP_aes_128_ecb() : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    unsigned char expected[16] = {};
    int produced = 0;
    // Padding must be off: with it on, OpenSSL holds back the last block and produced would be 0
    // instead of 16.
    const bool done = context && EVP_DecryptInit_ex(context, cipher, nullptr, key, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(context, 0) == 1
        && EVP_DecryptUpdate(context, expected, &produced, probe, 16) == 1 && produced == 16;
    // Takes null as well, so a failed allocation needs no branch of its own.
    EVP_CIPHER_CTX_free(context);
    if (!done)
        return false;
    // With a zero chain the first XOR changes nothing, so one chained block must equal the
    // library's ECB result.
    unsigned char zero[16] = {};
    unsigned char plain[16];
    if (rounds == 10)
        aesDecryptChain<10>(roundKeys, zero, probe, plain, 16);
    else
        aesDecryptChain<14>(roundKeys, zero, probe, plain, 16);
    const bool same = std::memcmp(plain, expected, 16) == 0;
    OPENSSL_cleanse(expected, sizeof(expected));
    OPENSSL_cleanse(plain, sizeof(plain));
    return same;
}

#endif

} // namespace

CAESBlockDecoder::~CAESBlockDecoder()
{
    OPENSSL_cleanse(m_Keys, sizeof(m_Keys));
}

bool CAESBlockDecoder::init(const unsigned char* key, int keyLength)
{
    // The old key goes first, so an init() that fails leaves the object unusable instead of still
    // decrypting with the key before.
    OPENSSL_cleanse(m_Keys, sizeof(m_Keys));
    m_Rounds = 0;
#ifdef QM_AES_INSTRUCTIONS
    if (!key || (keyLength != 16 && keyLength != 32) || !aesInstructionsPresent())
        return false;
    const int rounds = keyLength == 16 ? 10 : 14;
    // Sized for the 15 keys of AES-256; AES-128 fills 11 of them.
    __m128i encryption[15];
    if (rounds == 10)
        aesExpand128(key, encryption);
    else
        aesExpand256(key, encryption);
    aesDecryptionKeys(encryption, rounds, m_Keys);
    OPENSSL_cleanse(encryption, sizeof(encryption));
    if (!aesAgreesWithLibrary(key, keyLength, m_Keys, rounds)) {
        OPENSSL_cleanse(m_Keys, sizeof(m_Keys));
        return false;
    }
    m_Rounds = rounds;
    return true;
#else
    (void)key;
    (void)keyLength;
    return false;
#endif
}

void CAESBlockDecoder::decryptChained(
    unsigned char* t, const unsigned char* in, unsigned char* out, std::size_t length) const
{
#ifdef QM_AES_INSTRUCTIONS
    if (m_Rounds == 10)
        aesDecryptChain<10>(m_Keys, t, in, out, length);
    else if (m_Rounds == 14)
        aesDecryptChain<14>(m_Keys, t, in, out, length);
#else
    (void)t;
    (void)in;
    (void)out;
    (void)length;
#endif
}
