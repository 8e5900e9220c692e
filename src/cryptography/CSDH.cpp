#include "CSDH.h"

#include <cstring>

#include <openssl/bn.h>

#include "cryptography/CHash.h"

namespace {

struct CSDHMessage
{
    int code;
    const char* text;
};

const CSDHMessage s_CSDHMessages[] = {
    { -6, "Diffie/Hellmen: out of memory" },
    { -7, "Diffie/Hellmen: DH_new call failed" },
    { -8, "Diffie/Hellmen: BN_new call failed" },
    { -9, "Diffie/Hellmen: BN_set_word call failed" },
    { -10, "Diffie/Hellmen: input out of range" },
    { -11, "Diffie/Hellmen: DH_generate_parameters call failed" },
    { -12, "Diffie/Hellmen: BN_bn2bin call failed" },
    { -13, "Diffie/Hellmen: not correctly initialized" },
    { -14, "Diffie/Hellmen: DH_generate_key call failed" },
    { -15, "Diffie/Hellmen: BN_bin2bn call failed" },
    { -16, "Diffie/Hellmen: DH_compute_key call failed" },
};

struct CSDHBnCtx
{
    BN_CTX* ctx = BN_CTX_new();
    ~CSDHBnCtx() { BN_CTX_free(ctx); }
};

struct CSDHBn
{
    BIGNUM* bn = BN_new();
    ~CSDHBn() { BN_clear_free(bn); }
};

} // namespace

CSDH::CSDH() = default;

CSDH::~CSDH()
{
    BN_free(m_Prime);
    BN_free(m_Generator);
    BN_clear_free(m_Private);
    BN_free(m_Public);
    seedRandom(0);
}

bool CSDH::fail(int code)
{
    for (const CSDHMessage& message : s_CSDHMessages) {
        if (message.code == code) {
            m_Error.set(code, message.text);
            return false;
        }
    }
    m_Error.set(code, "Diffie/Hellmen: error");
    return false;
}

int CSDH::primeBits() const
{
    return m_Prime ? BN_num_bits(m_Prime) : 0;
}

unsigned long CSDH::generator() const
{
    return m_Generator ? BN_get_word(m_Generator) : 0;
}

bool CSDH::setGenerator(unsigned long generator)
{
    m_HasState = true;
    if (!m_Generator && !(m_Generator = BN_new()))
        return fail(-8);
    if (!BN_set_word(m_Generator, generator))
        return fail(-9);
    return true;
}

bool CSDH::generateParameters(int bytes)
{
    m_Error.clear();
    if (bytes < 2 || bytes > 50000)
        return fail(-10);
    unsigned long g = generator();
    if (g != 2 && g != 5)
        g = (randomUInt32() & 1) ? 5 : 2;
    BIGNUM* prime = BN_new();
    CSDHBn add;
    CSDHBn rem;
    if (!prime || !add.bn || !rem.bn) {
        BN_free(prime);
        return fail(-8);
    }
    // Safe prime p = 2q + 1 whose residue makes g a generator of the
    // subgroup of order q (as OpenSSL's own parameter generation does).
    const bool residues = g == 2 ? (BN_set_word(add.bn, 24) && BN_set_word(rem.bn, 23))
                                 : (BN_set_word(add.bn, 60) && BN_set_word(rem.bn, 59));
    if (!residues || !BN_generate_prime_ex(prime, bytes * 8, 1, add.bn, rem.bn, nullptr)) {
        BN_free(prime);
        return fail(-11);
    }
    BN_free(m_Prime);
    m_Prime = prime;
    BN_clear_free(m_Private);
    m_Private = nullptr;
    BN_free(m_Public);
    m_Public = nullptr;
    return setGenerator(g);
}

bool CSDH::inOpenRange(const BIGNUM* value) const
{
    // 1 < value < p - 1
    if (!m_Prime || !value || BN_is_negative(value) || BN_is_zero(value) || BN_is_one(value))
        return false;
    CSDHBn limit;
    if (!limit.bn || !BN_copy(limit.bn, m_Prime) || !BN_sub_word(limit.bn, 1))
        return false;
    return BN_cmp(value, limit.bn) < 0;
}

bool CSDH::generateKey()
{
    m_Error.clear();
    if (!m_Prime || !m_Generator || BN_num_bits(m_Prime) < 16)
        return fail(-13);
    CSDHBnCtx ctx;
    CSDHBn range;
    BIGNUM* privateValue = BN_secure_new();
    BIGNUM* publicValue = BN_new();
    bool ok = ctx.ctx && range.bn && privateValue && publicValue;
    // Private value in [2, p - 2].
    ok = ok && BN_copy(range.bn, m_Prime) && BN_sub_word(range.bn, 3);
    for (int attempt = 0; ok && attempt < 16; ++attempt) {
        ok = BN_priv_rand_range(privateValue, range.bn) && BN_add_word(privateValue, 2)
            && BN_mod_exp(publicValue, m_Generator, privateValue, m_Prime, ctx.ctx);
        if (ok && inOpenRange(publicValue))
            break;
    }
    if (!ok || !inOpenRange(publicValue)) {
        BN_clear_free(privateValue);
        BN_free(publicValue);
        return fail(-14);
    }
    BN_clear_free(m_Private);
    BN_free(m_Public);
    m_Private = privateValue;
    m_Public = publicValue;
    return true;
}

bool CSDH::exportNumber(const BIGNUM* number, CSVarbin& out)
{
    m_Error.clear();
    out.clear();
    if (!number)
        return fail(-13);
    const int length = BN_num_bytes(number);
    if (length == 0)
        return true;
    if (!out.resize(size_t(length)))
        return fail(-6);
    if (BN_bn2bin(number, out.data()) != length) {
        out.clear();
        return fail(-12);
    }
    return true;
}

bool CSDH::importNumber(BIGNUM** number, const unsigned char* bytes, size_t length)
{
    m_Error.clear();
    m_HasState = true;
    // Every number of a key lies below the prime; a longer one (even if only
    // by leading zero bytes) is not of a key the library makes.
    if (length > size_t(MaxPrimeBytes))
        return fail(-10);
    BIGNUM* value = BN_bin2bn(bytes, int(length), nullptr);
    if (!value)
        return fail(-15);
    BN_clear_free(*number);
    *number = value;
    return true;
}

bool CSDH::getPrime(CSVarbin& out)
{
    return exportNumber(m_Prime, out);
}

bool CSDH::getPrivateKey(CSVarbin& out)
{
    return exportNumber(m_Private, out);
}

bool CSDH::getPublicKey(CSVarbin& out)
{
    return exportNumber(m_Public, out);
}

bool CSDH::setPrime(const unsigned char* bytes, size_t length)
{
    return importNumber(&m_Prime, bytes, length);
}

bool CSDH::setPrivateKey(const unsigned char* bytes, size_t length)
{
    return importNumber(&m_Private, bytes, length);
}

bool CSDH::setPublicKey(const unsigned char* bytes, size_t length)
{
    return importNumber(&m_Public, bytes, length);
}

bool CSDH::checkParameters(int expectedBits)
{
    m_Error.clear();
    if (!m_Prime || !m_Generator)
        return fail(-13);
    const unsigned long g = generator();
    const int bits = BN_num_bits(m_Prime);
    if ((g != 2 && g != 5) || bits < 256 || bits > MaxPrimeBits || (expectedBits > 0 && bits != expectedBits)
        || !BN_is_odd(m_Prime))
        return fail(-10);
    CSDHBnCtx ctx;
    if (!ctx.ctx)
        return fail(-6);
    if (BN_check_prime(m_Prime, ctx.ctx, nullptr) != 1)
        return fail(-10);
    return true;
}

bool CSDH::checkKeyPair()
{
    m_Error.clear();
    if (!m_Prime || !m_Generator || !m_Private || !m_Public)
        return fail(-13);
    if (!inOpenRange(m_Public) || !inOpenRange(m_Private))
        return fail(-10);
    CSDHBnCtx ctx;
    CSDHBn expected;
    if (!ctx.ctx || !expected.bn || !BN_mod_exp(expected.bn, m_Generator, m_Private, m_Prime, ctx.ctx))
        return fail(-6);
    if (BN_cmp(expected.bn, m_Public) != 0)
        return fail(-10);
    return true;
}

bool CSDH::checkPeerValue(const unsigned char* bytes, size_t length)
{
    m_Error.clear();
    if (!m_Prime)
        return fail(-13);
    if (length > size_t(primeBytes()))
        return fail(-10);
    CSDHBn value;
    if (!value.bn)
        return fail(-6);
    if (!BN_bin2bn(bytes, int(length), value.bn))
        return fail(-15);
    if (!inOpenRange(value.bn))
        return fail(-10);
    return true;
}

bool CSDH::computeKey(const unsigned char* otherPublic, size_t length, CSVarbin& out)
{
    m_Error.clear();
    out.clear();
    if (!m_Prime || !m_Generator || !m_Private || !m_Public)
        return fail(-13);
    CSDHBn other;
    CSDHBn secret;
    CSDHBnCtx ctx;
    if (length > size_t(primeBytes()))
        return fail(-10);
    if (!other.bn || !secret.bn || !ctx.ctx)
        return fail(-6);
    if (!BN_bin2bn(otherPublic, int(length), other.bn))
        return fail(-15);
    if (!inOpenRange(other.bn))
        return fail(-10);
    if (!BN_mod_exp(secret.bn, other.bn, m_Private, m_Prime, ctx.ctx) || BN_is_one(secret.bn)
        || BN_is_zero(secret.bn))
        return fail(-16);
    const int size = primeBytes();
    if (!out.resize(size_t(size)))
        return fail(-6);
    const int produced = BN_bn2bin(secret.bn, out.data());
    if (produced <= 0 || produced > size) {
        out.clear();
        return fail(-16);
    }
    memset(out.data() + produced, 0, size_t(size - produced));
    return true;
}
