#pragma once

// Diffie-Hellman of the key library. The key format uses 256-bit groups,
// which OpenSSL's DH interface refuses, so the arithmetic is done on BIGNUMs:
// safe primes, modular exponentiation and range checks of every value that
// comes from outside. Numbers cross the interface as big-endian bytes of
// minimal length.

#include "CSErrorRecord.h"
#include "CSVarbin.h"

typedef struct bignum_st BIGNUM;

class CSDH
{
public:
    // The largest prime a key may carry. The key store makes 256-bit groups
    // and the library at most this size; a larger prime only costs time: its
    // primality test grows with the cube of its length (seconds for 4096
    // bits), paid on every load of a block from outside.
    static constexpr int MaxPrimeBits = 1024;
    static constexpr int MaxPrimeBytes = MaxPrimeBits / 8;

    CSDH();
    virtual ~CSDH();
    CSDH(const CSDH&) = delete;
    CSDH& operator=(const CSDH&) = delete;

    bool setGenerator(unsigned long generator);
    bool generateParameters(int bytes);
    bool generateKey();

    bool getPrime(CSVarbin& out);
    bool getPrivateKey(CSVarbin& out);
    bool getPublicKey(CSVarbin& out);
    bool setPrime(const unsigned char* bytes, size_t length);
    bool setPrivateKey(const unsigned char* bytes, size_t length);
    bool setPublicKey(const unsigned char* bytes, size_t length);

    // Shared secret of exactly primeBytes() bytes; a short result is padded
    // with zero bytes at the end, as every peer does.
    bool computeKey(const unsigned char* otherPublic, size_t length, CSVarbin& out);

    // Checks of values that come from outside: the prime's size (at most
    // MaxPrimeBits) and primality, generator 2 or 5, and own key values in
    // range. Numbers longer than MaxPrimeBytes are refused when they are set.
    bool checkParameters(int expectedBits);
    bool checkKeyPair();
    bool checkPeerValue(const unsigned char* bytes, size_t length);

    int primeBits() const;
    int primeBytes() const { return (primeBits() + 7) / 8; }
    unsigned long generator() const;

    const CSErrorRecord& error() const { return m_Error; }

private:
    bool fail(int code);
    bool inOpenRange(const BIGNUM* value) const;
    bool exportNumber(const BIGNUM* number, CSVarbin& out);
    bool importNumber(BIGNUM** number, const unsigned char* bytes, size_t length);

    bool m_HasState = false;
    BIGNUM* m_Prime = nullptr;
    BIGNUM* m_Generator = nullptr;
    BIGNUM* m_Private = nullptr;
    BIGNUM* m_Public = nullptr;
    CSErrorRecord m_Error;
};
