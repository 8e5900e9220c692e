#pragma once

#include <cstddef>

// AES decryption of chained blocks that cannot be decrypted side by side:
// the running-XOR chaining of the blob format's first version, where each
// block's input depends on the plain text of the one before. Where the
// processor has AES instructions the round keys are expanded once and the
// whole chain runs in registers, without a library call per block; elsewhere
// (or for a key length it does not cover) usable() is false and the caller
// keeps its cipher context.
class CAESBlockDecoder
{
public:
    CAESBlockDecoder() = default;
    ~CAESBlockDecoder();
    CAESBlockDecoder(const CAESBlockDecoder&) = delete;
    CAESBlockDecoder& operator=(const CAESBlockDecoder&) = delete;

    // False when this key length or processor is not covered.
    bool init(const unsigned char* key, int keyLength);
    bool usable() const { return m_Rounds != 0; }

    // Each 16-byte block of in is decrypted from (block XOR chain) into out,
    // and the chain takes in its plain text; t holds the chain before and
    // after. length is a multiple of 16; in and out may be the same.
    void decryptChained(unsigned char* t, const unsigned char* in, unsigned char* out, std::size_t length) const;

private:
    // Decryption round keys, first to last, 16 bytes each.
    alignas(16) unsigned char m_Keys[15][16] = {};
    int m_Rounds = 0;
};
