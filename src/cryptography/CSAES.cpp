#include "cryptography/CSAES.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "cryptography/CAESBlockDecoder.h"
#include "cryptography/CCrc32.h"
#include "cryptography/CHash.h"

namespace {

// Leaves new bytes uninitialised: every byte a resize adds is read or
// encrypted into before it is used, and zeroing a chunk first costs as much
// as copying it.
template <typename T>
struct SaesUninitialised : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = SaesUninitialised<U>;
    };
    SaesUninitialised() = default;
    template <typename U>
    SaesUninitialised(const SaesUninitialised<U>&) noexcept
    { }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using SaesBytes = std::vector<unsigned char, SaesUninitialised<unsigned char>>;

// One AES context without padding, in ECB or CBC mode.
class SaesCipher
{
public:
    SaesCipher() = default;
    ~SaesCipher() { EVP_CIPHER_CTX_free(m_Context); }
    SaesCipher(const SaesCipher&) = delete;
    SaesCipher& operator=(const SaesCipher&) = delete;

    bool init(bool cbc, bool encrypt, const unsigned char* key, int keyLength, const unsigned char* iv)
    {
        const EVP_CIPHER* cipher = nullptr;
        switch (keyLength) {
        case 16: cipher = cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(); break;
        case 24: cipher = cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb(); break;
        case 32: cipher = cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb(); break;
        default: return false;
        }
        if (!key)
            return false;
        if (!m_Context)
            m_Context = EVP_CIPHER_CTX_new();
        if (!m_Context || EVP_CipherInit_ex(m_Context, cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
            return false;
        EVP_CIPHER_CTX_set_padding(m_Context, 0);
        return true;
    }

    // Whole blocks only; the output has the input's length. Without padding
    // nothing is held back, so the cipher runs directly, without the
    // buffering of EVP_CipherUpdate: version 1 decrypts one block per call.
    void update(const unsigned char* in, unsigned char* out, int length)
    {
        if (length > 0)
            EVP_Cipher(m_Context, out, in, static_cast<unsigned int>(length));
    }

    void block(const unsigned char* in, unsigned char* out) { update(in, out, 16); }

private:
    EVP_CIPHER_CTX* m_Context = nullptr;
};

void saesXor(unsigned char* target, const unsigned char* other, int length)
{
    for (int i = 0; i < length; ++i)
        target[i] ^= other[i];
}

// One 16-byte block as two words, so that the chaining of version 1 runs in
// registers instead of byte by byte through memory.
struct SaesBlock
{
    quint64 lo = 0;
    quint64 hi = 0;

    static SaesBlock load(const unsigned char* bytes)
    {
        SaesBlock b;
        std::memcpy(&b.lo, bytes, 8);
        std::memcpy(&b.hi, bytes + 8, 8);
        return b;
    }
    void store(unsigned char* bytes) const
    {
        std::memcpy(bytes, &lo, 8);
        std::memcpy(bytes + 8, &hi, 8);
    }
    SaesBlock& operator^=(const SaesBlock& other)
    {
        lo ^= other.lo;
        hi ^= other.hi;
        return *this;
    }
};

const char* saesErrorText(int code)
{
    switch (code) {
    case CSAES::UnknownVersion: return "unknown encryption version";
    case CSAES::TooShort: return "minimum encrypted message length is 18 bytes";
    case CSAES::ShortWrite: return "too few bytes written on output";
    case CSAES::Corruption: return "curruption detected";
    case CSAES::InvalidKey: return "invalid key";
    case CSAES::OutOfMemory: return "insufficient memory";
    default: return nullptr;
    }
}

// The common state of one encode or decode run.
class SaesRun
{
public:
    explicit SaesRun(CSAES& engine)
        : m_Engine(engine)
    { }

    bool fail(int code)
    {
        m_Code = code;
        return false;
    }
    int code() const { return m_Code; }

    // Appends up to `length` input bytes to `pending`; false on a read error.
    // The buffer grows with the input that is there: reads start small and
    // double while the input goes on, up to a chunk, so that a short blob
    // never costs a chunk of memory.
    bool readInto(SaesBytes& pending, qint64 length, bool& ended)
    {
        ended = false;
        qint64 done = 0;
        while (done < length) {
            const qint64 step = qMin(length - done, m_ReadStep);
            const std::size_t at = pending.size();
            pending.resize(at + std::size_t(step));
            int error = 0;
            const qint64 got = m_Engine.read(reinterpret_cast<char*>(pending.data() + at), step, error);
            if (got < 0) {
                pending.resize(at);
                return fail(error);
            }
            pending.resize(at + std::size_t(got));
            done += got;
            if (got < step) {
                ended = true;
                return true;
            }
            m_ReadStep = qMin<qint64>(m_ReadStep * 2, CSAES::ChunkSize);
        }
        return true;
    }

    bool writeAll(const unsigned char* data, std::size_t length)
    {
        if (length == 0)
            return true;
        int error = 0;
        const qint64 written = m_Engine.write(reinterpret_cast<const char*>(data), qint64(length), error);
        if (written < 0)
            return fail(error);
        if (written < qint64(length))
            return fail(CSAES::ShortWrite);
        return true;
    }

private:
    CSAES& m_Engine;
    int m_Code = 0;
    qint64 m_ReadStep = 1024;
};

// Collects the decoded bytes and writes them in slices of up to kSlice, one
// write each; the last 4 bytes decoded so far (the check bytes, once the body
// ends) stay in the buffer and are carried to the front of the next slice
// instead of being written on their own. The CRC-32 covers exactly what was
// written, when the version checks it. The buffer grows with the blob up to a
// slice, so that a short blob never costs a slice of memory.
class SaesPlainOut
{
public:
    static constexpr std::size_t kSlice = 256 * 1024;

    SaesPlainOut(SaesRun& run, bool withCrc)
        : m_Run(run)
        , m_WithCrc(withCrc)
    { }

    // Room at the end of the buffer for `wanted` (at most kSlice) more bytes,
    // and at least `minimum` of them: the buffer grows first, and only when
    // less than `minimum` is left is all it holds but the last 4 written out.
    bool reserve(std::size_t wanted, std::size_t minimum, unsigned char*& at, std::size_t& room)
    {
        if (m_Buffer.size() - m_Length < wanted && m_Buffer.size() < kCapacity) {
            const std::size_t grown = qMax(m_Buffer.size() * 2, m_Length + wanted);
            m_Buffer.resize(qMin(grown, kCapacity));
        }
        if (m_Buffer.size() - m_Length < minimum && !writeOut())
            return false;
        at = m_Buffer.data() + m_Length;
        room = m_Buffer.size() - m_Length;
        return true;
    }
    // `length` bytes were decoded into the room reserve() gave.
    void commit(std::size_t length) { m_Length += length; }

    bool append(const unsigned char* data, std::size_t length)
    {
        if (length == 0)
            return true;
        unsigned char* at = nullptr;
        std::size_t room = 0;
        if (!reserve(length, length, at, room))
            return false;
        std::memcpy(at, data, length);
        commit(length);
        return true;
    }

    // Writes out all but the last 4 bytes and gives those: false when fewer
    // than 4 were decoded in all (a damaged blob) or the write failed.
    bool finish(unsigned char* check)
    {
        if (!writeOut() || m_Length != 4)
            return false;
        std::memcpy(check, m_Buffer.data(), 4);
        return true;
    }

    int failure() const { return m_Run.code(); }
    std::uint32_t crc() const { return m_Crc; }

private:
    static constexpr std::size_t kCapacity = kSlice + 4;

    bool writeOut()
    {
        if (m_Length <= 4)
            return true;
        const std::size_t out = m_Length - 4;
        if (m_WithCrc)
            m_Crc = CCrc32::update(m_Crc, m_Buffer.data(), out);
        if (!m_Run.writeAll(m_Buffer.data(), out))
            return false;
        std::memmove(m_Buffer.data(), m_Buffer.data() + out, 4);
        m_Length = 4;
        return true;
    }

    SaesRun& m_Run;
    const bool m_WithCrc;
    SaesBytes m_Buffer;
    std::size_t m_Length = 0;
    std::uint32_t m_Crc = 0;
};

void saesCrcBytes(std::uint32_t crc, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(crc & 0xff);
    out[1] = static_cast<unsigned char>((crc >> 8) & 0xff);
    out[2] = static_cast<unsigned char>((crc >> 16) & 0xff);
    out[3] = static_cast<unsigned char>((crc >> 24) & 0xff);
}

// Turns `length` bytes of whole blocks at the front of `pending` into `out`
// and drops them from `pending`: version 2 through the CBC cipher, version 1
// through chainBlocks, which walks its own chaining one block at a time.
template <typename ChainBlocks>
void saesTransformFront(int version, SaesCipher& cbc, SaesBytes& pending, SaesBytes& out, std::size_t length,
    ChainBlocks chainBlocks)
{
    if (out.size() < length)
        out.resize(length);
    if (version == 2)
        cbc.update(pending.data(), out.data(), int(length));
    else
        chainBlocks(length);
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(length));
}

// Version 1 encryption of whole blocks: each block is E(P) XOR the running
// chain, which starts as t and takes in every plain block. in and out differ.
void saesEncryptChained(
    SaesCipher& ecb, unsigned char* t, const unsigned char* in, unsigned char* out, std::size_t length)
{
    ecb.update(in, out, int(length));
    SaesBlock chain = SaesBlock::load(t);
    for (std::size_t i = 0; i < length; i += 16) {
        SaesBlock cipher = SaesBlock::load(out + i);
        cipher ^= chain;
        cipher.store(out + i);
        chain ^= SaesBlock::load(in + i);
    }
    chain.store(t);
}

// Version 1 decryption of whole blocks: each block depends on the plain text
// before it, so the blocks go one at a time, through the processor's AES
// instructions where `fast` is usable.
void saesDecryptChained(SaesCipher& ecb, const CAESBlockDecoder& fast, unsigned char* t, const unsigned char* in,
    unsigned char* out, std::size_t length)
{
    if (fast.usable()) {
        fast.decryptChained(t, in, out, length);
        return;
    }
    unsigned char x[16];
    SaesBlock chain = SaesBlock::load(t);
    for (std::size_t i = 0; i < length; i += 16) {
        SaesBlock block = SaesBlock::load(in + i);
        block ^= chain;
        block.store(x);
        ecb.block(x, out + i);
        chain ^= SaesBlock::load(out + i);
    }
    chain.store(t);
}

// The end of an encoding whose length is no whole number of blocks: the last
// whole plain block pk and the m bytes of q become 16 + m bytes of tail.
void saesEncodeTail(int version, SaesCipher& ecb, SaesCipher& cbc, const unsigned char* t, const unsigned char* pk,
    const unsigned char* q, std::size_t m, unsigned char* tail)
{
    if (version == 2) {
        unsigned char ck[16];
        cbc.update(pk, ck, 16);
        unsigned char padded[16] = {};
        std::memcpy(padded, q, m);
        cbc.update(padded, tail, 16);
        std::memcpy(tail + 16, ck, m);
    } else {
        unsigned char x[16];
        ecb.block(pk, x);
        unsigned char in[16];
        std::memcpy(in, q, m);
        saesXor(in, pk, int(m));
        saesXor(in, t, int(m));
        std::memcpy(in + m, x + m, 16 - m);
        ecb.block(in, tail);
        std::memcpy(tail + 16, x, m);
        saesXor(tail + 16, t, int(m));
    }
}

// The reverse of saesEncodeTail: the 16 bytes of first and the m of last
// become 16 + m plain bytes.
void saesDecodeTail(int version, SaesCipher& ecb, SaesCipher& cbc, const unsigned char* t, const unsigned char* first,
    const unsigned char* last, std::size_t m, unsigned char* plain)
{
    unsigned char z[16];
    ecb.block(first, z);
    if (version == 2) {
        unsigned char ck[16];
        std::memcpy(ck, last, m);
        std::memcpy(ck + m, z + m, 16 - m);
        cbc.update(ck, plain, 16);
        std::memcpy(plain + 16, z, m);
        saesXor(plain + 16, last, int(m));
    } else {
        unsigned char x[16];
        std::memcpy(x, last, m);
        saesXor(x, t, int(m));
        std::memcpy(x + m, z + m, 16 - m);
        ecb.block(x, plain);
        std::memcpy(plain + 16, z, m);
        saesXor(plain + 16, plain, int(m));
        saesXor(plain + 16, t, int(m));
    }
}

// Whether spans of memory can be worked on in place: both there, the output
// large enough, and the two apart.
bool saesSpansUsable(const char* input, qint64 inputLength, const char* output, qint64 outputCapacity, qint64 needed)
{
    if (!input || !output || inputLength < 0 || outputCapacity < needed)
        return false;
    const auto in = reinterpret_cast<std::uintptr_t>(input);
    const auto out = reinterpret_cast<std::uintptr_t>(output);
    return in + std::uintptr_t(inputLength) <= out || out + std::uintptr_t(outputCapacity) <= in;
}

// Encodes `length` (at least 12) plain bytes from memory straight into `out`,
// which has room for all length + 4 body bytes (the header is written by the
// caller). Each piece is checksummed and encrypted while it is in the cache;
// only the last few bytes and the check bytes pass through a small stage.
int saesEncodeSpan(int version, SaesCipher& ecb, const unsigned char* key, int keyLength, const unsigned char* r,
    const unsigned char* in, std::size_t length, unsigned char* out)
{
    SaesCipher cbc;
    if (version == 2 && !cbc.init(true, true, key, keyLength, r))
        return CSAES::InvalidKey;
    unsigned char t[16];
    std::memcpy(t, r, 16);
    const auto transform = [&](const unsigned char* from, unsigned char* to, std::size_t n) {
        if (n == 0)
            return;
        if (version == 2)
            cbc.update(from, to, int(n));
        else
            saesEncryptChained(ecb, t, from, to, n);
    };
    const std::size_t total = length + 4;
    const std::size_t m = total % 16;
    // Whole blocks before the stolen end, and those of them inside the input.
    const std::size_t whole = m == 0 ? total : total - 16 - m;
    const std::size_t direct = qMin(whole, length / 16 * 16);
    std::uint32_t crc = 0;
    for (std::size_t at = 0; at < direct; at += CSAES::ChunkSize) {
        const std::size_t n = qMin<std::size_t>(CSAES::ChunkSize, direct - at);
        if (version == 2)
            crc = CCrc32::update(crc, in + at, n);
        transform(in + at, out + at, n);
    }
    const std::size_t rest = length - direct;
    if (version == 2)
        crc = CCrc32::update(crc, in + direct, rest);
    // At most 31 bytes: the input's last bytes and the check bytes.
    unsigned char stage[32];
    Q_ASSERT(rest + 4 <= sizeof(stage));
    std::memcpy(stage, in + direct, rest);
    if (version == 2)
        saesCrcBytes(crc, stage + rest);
    else
        std::memcpy(stage + rest, r, 4);
    transform(stage, out + direct, whole - direct);
    if (m != 0) {
        const unsigned char* pk = stage + (whole - direct);
        saesEncodeTail(version, ecb, cbc, t, pk, pk + 16, m, out + whole);
    }
    return 0;
}

// Decodes a body of `length` (at least 16) bytes from memory straight into
// `out`, which has room for its length - 4 plain bytes; t is the decrypted
// header block. Corruption when the check bytes differ, after the plain
// bytes are written, as the piecewise way has written them too.
int saesDecodeSpan(int version, SaesCipher& ecb, const unsigned char* key, int keyLength, unsigned char* t,
    const unsigned char* in, std::size_t length, unsigned char* out)
{
    if (length < 16)
        return CSAES::TooShort;
    SaesCipher cbc;
    if (version == 2 && !cbc.init(true, false, key, keyLength, t))
        return CSAES::InvalidKey;
    CAESBlockDecoder fast;
    if (version == 1)
        fast.init(key, keyLength);
    unsigned char checkT[4];
    std::memcpy(checkT, t, 4);
    const auto transform = [&](const unsigned char* from, unsigned char* to, std::size_t n) {
        if (n == 0)
            return;
        if (version == 2)
            cbc.update(from, to, int(n));
        else
            saesDecryptChained(ecb, fast, t, from, to, n);
    };
    const std::size_t m = length % 16;
    const std::size_t whole = m == 0 ? length : length - 16 - m;
    // Whole blocks whose plain text lies before the check bytes go straight out.
    const std::size_t direct = qMin(whole, (length - 4) / 16 * 16);
    std::uint32_t crc = 0;
    for (std::size_t at = 0; at < direct; at += CSAES::ChunkSize) {
        const std::size_t n = qMin<std::size_t>(CSAES::ChunkSize, direct - at);
        transform(in + at, out + at, n);
        if (version == 2)
            crc = CCrc32::update(crc, out + at, n);
    }
    // At most 31 plain bytes: the last ones and the check bytes (at least
    // those 4 with 16 bytes or more); checked rather than assumed, so that no
    // length reaches outside the stage.
    unsigned char stage[32];
    const std::size_t staged = whole - direct;
    const std::size_t stagedEnd = staged + (m == 0 ? 0 : 16 + m);
    if (stagedEnd < 4 || stagedEnd > sizeof(stage))
        return CSAES::Corruption;
    transform(in + direct, stage, staged);
    if (m != 0)
        saesDecodeTail(version, ecb, cbc, t, in + whole, in + whole + 16, m, stage + staged);
    const std::size_t plainRest = stagedEnd - 4;
    std::memcpy(out + direct, stage, plainRest);
    if (version == 2)
        crc = CCrc32::update(crc, stage, plainRest);
    unsigned char expected[4];
    if (version == 2)
        saesCrcBytes(crc, expected);
    else
        std::memcpy(expected, checkT, 4);
    return std::memcmp(expected, stage + plainRest, 4) == 0 ? 0 : CSAES::Corruption;
}

} // namespace

namespace {

// The state of one decode whose input is pushed in: the 18 header bytes, then
// the body, of which the last whole block and the partial one after it are
// held back (the tail decodes differently), and everything before them goes
// through the cipher straight from the caller's piece.
class SaesPushDecode : public CSAES::PushDecodeBase
{
public:
    SaesPushDecode(CSAES& engine, const unsigned char* key, int keyLength)
        : m_Run(engine)
        , m_Key(key, key + keyLength)
    { }
    ~SaesPushDecode() override { OPENSSL_cleanse(m_Key.data(), m_Key.size()); }
    SaesPushDecode(const SaesPushDecode&) = delete;
    SaesPushDecode& operator=(const SaesPushDecode&) = delete;

    bool push(const unsigned char* data, std::size_t length) override
    {
        if (m_Code != 0)
            return false;
        if (m_HeaderLength < 18) {
            const std::size_t take = qMin<std::size_t>(length, std::size_t(18 - m_HeaderLength));
            std::memcpy(m_Header + m_HeaderLength, data, take);
            m_HeaderLength += int(take);
            data += take;
            length -= take;
            if (m_HeaderLength == 18 && !startBody())
                return false;
        }
        if (length == 0)
            return true;
        if (!m_Pending.empty() && !topUpPending(data, length))
            return false;
        if (length == 0)
            return true;
        // The piece's own whole blocks, all but the last and a partial one.
        const std::size_t keep = length < 16 ? length : 16 + length % 16;
        if (!process(data, length - keep))
            return false;
        m_Pending.assign(data + length - keep, data + length);
        return true;
    }

    bool end() override
    {
        if (m_Code != 0)
            return false;
        if (m_HeaderLength < 18)
            return fail(CSAES::TooShort);
        if (m_Pending.size() < 16)
            return endShort();
        const std::size_t m = m_Pending.size() % 16;
        const std::size_t blocks = m_Pending.size() / 16;
        if (m == 0)
            return process(m_Pending.data(), m_Pending.size()) && checkEnd();
        if (blocks > 1 && !process(m_Pending.data(), (blocks - 1) * 16))
            return false;
        const unsigned char* first = m_Pending.data() + (blocks - 1) * 16;
        unsigned char plain[32];
        saesDecodeTail(m_Version, m_Ecb, m_Cbc, m_T, first, first + 16, m, plain);
        return hold(plain, 16 + m) && checkEnd();
    }

    int code() const override { return m_Code; }

private:
    bool fail(int code)
    {
        m_Code = code;
        return false;
    }

    bool startBody()
    {
        m_Version = m_Header[0];
        if (m_Version != 1 && m_Version != 2)
            return fail(CSAES::UnknownVersion);
        const int keyLength = int(m_Key.size());
        if (!m_Ecb.init(false, false, m_Key.data(), keyLength, nullptr))
            return fail(CSAES::InvalidKey);
        m_Ecb.block(m_Header + 2, m_T);
        std::memcpy(m_CheckT, m_T, 4);
        if (m_Version == 2 && !m_Cbc.init(true, false, m_Key.data(), keyLength, m_T))
            return fail(CSAES::InvalidKey);
        if (m_Version == 1)
            m_Fast.init(m_Key.data(), keyLength);
        m_Out = std::make_unique<SaesPlainOut>(m_Run, m_Version == 2);
        return true;
    }

    // Joins held bytes with the front of a new piece. Afterwards either the
    // piece is used up (all held) or nothing is held any more.
    bool topUpPending(const unsigned char*& data, std::size_t& length)
    {
        const std::size_t fill = qMin(length, (16 - m_Pending.size() % 16) % 16);
        m_Pending.insert(m_Pending.end(), data, data + fill);
        data += fill;
        length -= fill;
        if (length >= 16) {
            // The piece holds the last whole block: all held blocks can go.
            if (!process(m_Pending.data(), m_Pending.size()))
                return false;
            m_Pending.clear();
            return true;
        }
        if (m_Pending.size() >= 32) {
            const std::size_t go = m_Pending.size() - 16;
            if (!process(m_Pending.data(), go))
                return false;
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + std::ptrdiff_t(go));
        }
        m_Pending.insert(m_Pending.end(), data, data + length);
        length = 0;
        return true;
    }

    // Whole blocks of the body, neither the last whole block nor after it,
    // decoded straight into the output's slice.
    bool process(const unsigned char* in, std::size_t length)
    {
        while (length > 0) {
            unsigned char* at = nullptr;
            std::size_t room = 0;
            if (!m_Out->reserve(qMin(length, SaesPlainOut::kSlice), 16, at, room))
                return fail(m_Out->failure());
            const std::size_t slice = qMin(length, room / 16 * 16);
            if (m_Version == 2)
                m_Cbc.update(in, at, int(slice));
            else
                saesDecryptChained(m_Ecb, m_Fast, m_T, in, at, slice);
            m_Out->commit(slice);
            in += slice;
            length -= slice;
        }
        return true;
    }

    bool hold(const unsigned char* plain, std::size_t length)
    {
        if (m_Out->append(plain, length))
            return true;
        return fail(m_Out->failure());
    }

    // The short construction: the whole body is one partial block.
    bool endShort()
    {
        const int n = int(m_Pending.size());
        unsigned char body[16];
        if (n > 0)
            std::memcpy(body, m_Pending.data(), std::size_t(n));
        unsigned char block[16];
        if (m_Version == 1)
            saesXor(body, m_T, n);
        std::memcpy(block, m_T + n, std::size_t(16 - n));
        std::memcpy(block + 16 - n, body, std::size_t(n));
        unsigned char plain[16];
        m_Ecb.block(block, plain);
        if (m_Version == 2)
            saesXor(plain + 16 - n, m_T, n);
        return hold(plain + 16 - n, std::size_t(n)) && checkEnd();
    }

    bool checkEnd()
    {
        unsigned char held[4];
        if (!m_Out->finish(held))
            return fail(m_Out->failure() != 0 ? m_Out->failure() : int(CSAES::Corruption));
        unsigned char expected[4];
        if (m_Version == 2)
            saesCrcBytes(m_Out->crc(), expected);
        else
            std::memcpy(expected, m_CheckT, 4);
        if (std::memcmp(expected, held, 4) != 0)
            return fail(CSAES::Corruption);
        return true;
    }

    SaesRun m_Run;
    std::vector<unsigned char> m_Key;
    unsigned char m_Header[18] = {};
    int m_HeaderLength = 0;
    int m_Version = 0;
    SaesCipher m_Ecb;
    SaesCipher m_Cbc;
    CAESBlockDecoder m_Fast;
    unsigned char m_T[16] = {};
    unsigned char m_CheckT[4] = {};
    // Held body bytes: fewer than 32 between pieces.
    SaesBytes m_Pending;
    std::unique_ptr<SaesPlainOut> m_Out;
    int m_Code = 0;
};

} // namespace

CSAES::CSAES() = default;

CSAES::~CSAES() = default;

qint64 CSAES::read(char* buffer, qint64 maxLength, int& error)
{
    return 0;
}

qint64 CSAES::write(const char* buffer, qint64 length, int& error)
{
    return 0;
}

bool CSAES::memorySpans(MemorySpans* spans)
{
    Q_UNUSED(spans)
    return false;
}

void CSAES::memoryWritten(qint64 length)
{
    Q_UNUSED(length)
}

bool CSAES::setError(bool encoding, int code)
{
    m_ErrorCode = code;
    const char* what = encoding ? "encode" : "decode";
    const char* text = saesErrorText(code);
    m_ErrorMessage = QStringLiteral("AES %1 error- %2")
                         .arg(QLatin1String(what), QString::fromLocal8Bit(text ? text : std::strerror(code)))
                         .left(127);
    return false;
}

bool CSAES::encode(int version, const unsigned char* key, int keyLength)
{
    SaesRun run(*this);
    if (version != 1 && version != 2)
        return setError(true, UnknownVersion);
    SaesCipher ecb;
    if (!ecb.init(false, true, key, keyLength, nullptr))
        return setError(true, InvalidKey);
    const QByteArray random = CHash::randomBytes(16);
    unsigned char r[16];
    std::memcpy(r, random.constData(), 16);

    // Inputs under 12 bytes take the short construction below.
    MemorySpans spans;
    const bool inMemory = memorySpans(&spans) && spans.inputLength >= 12
        && saesSpansUsable(spans.input, spans.inputLength, spans.output, spans.outputCapacity, spans.inputLength + 22);

    SaesBytes pending;
    bool ended = false;
    std::uint32_t crc = 0;
    if (!inMemory && !run.readInto(pending, ChunkSize, ended))
        return setError(true, run.code());
    if (version == 2)
        crc = CCrc32::update(crc, pending.data(), pending.size());

    unsigned char check[4];
    if (ended && pending.size() < 12) {
        // The whole of plain data and check bytes fits one partial block.
        if (version == 2)
            saesCrcBytes(crc, check);
        else
            std::memcpy(check, r, 4);
        pending.insert(pending.end(), check, check + 4);
        const int n = int(pending.size());
        unsigned char in[16];
        unsigned char w[16];
        std::memcpy(in, r + n, std::size_t(16 - n));
        std::memcpy(in + 16 - n, pending.data(), std::size_t(n));
        if (version == 2)
            saesXor(in + 16 - n, r, n);
        ecb.block(in, w);
        unsigned char blob[2 + 16 + 15];
        blob[0] = static_cast<unsigned char>(version);
        blob[1] = 0;
        std::memcpy(in, r, std::size_t(n));
        std::memcpy(in + n, w, std::size_t(16 - n));
        ecb.block(in, blob + 2);
        std::memcpy(blob + 18, w + 16 - n, std::size_t(n));
        if (version == 1)
            saesXor(blob + 18, r, n);
        if (!run.writeAll(blob, std::size_t(18 + n)))
            return setError(true, run.code());
        return true;
    }

    // Header block and its self-test.
    unsigned char head[18];
    head[0] = static_cast<unsigned char>(version);
    head[1] = 0;
    ecb.block(r, head + 2);
    SaesCipher ecbDecrypt;
    if (!ecbDecrypt.init(false, false, key, keyLength, nullptr))
        return setError(true, InvalidKey);
    unsigned char selfTest[16];
    ecbDecrypt.block(head + 2, selfTest);
    if (std::memcmp(selfTest, r, 16) != 0)
        return setError(true, Corruption);
    if (inMemory) {
        auto* out = reinterpret_cast<unsigned char*>(spans.output);
        std::memcpy(out, head, 18);
        const int code = saesEncodeSpan(version, ecb, key, keyLength, r,
            reinterpret_cast<const unsigned char*>(spans.input), std::size_t(spans.inputLength), out + 18);
        if (code != 0)
            return setError(true, code);
        memoryWritten(spans.inputLength + 22);
        return true;
    }
    if (!run.writeAll(head, 18))
        return setError(true, run.code());

    SaesCipher cbc;
    if (version == 2 && !cbc.init(true, true, key, keyLength, r))
        return setError(true, InvalidKey);
    unsigned char t[16];
    std::memcpy(t, r, 16);
    // Grows to the largest piece actually transformed.
    SaesBytes out;

    // Encrypts whole blocks from the front of `pending` and writes them.
    const auto process = [&](std::size_t length) -> bool {
        if (length == 0)
            return true;
        saesTransformFront(version, cbc, pending, out, length, [&](std::size_t chained) {
            saesEncryptChained(ecb, t, pending.data(), out.data(), chained);
        });
        return run.writeAll(out.data(), length);
    };

    while (!ended) {
        // Keep the last whole block and any partial one: the end may steal from them.
        const std::size_t blocks = pending.size() / 16;
        if (blocks >= 2 && !process((blocks - 1) * 16))
            return setError(true, run.code());
        const std::size_t before = pending.size();
        if (!run.readInto(pending, ChunkSize, ended))
            return setError(true, run.code());
        if (version == 2)
            crc = CCrc32::update(crc, pending.data() + before, pending.size() - before);
    }

    if (version == 2)
        saesCrcBytes(crc, check);
    else
        std::memcpy(check, r, 4);
    pending.insert(pending.end(), check, check + 4);
    const std::size_t m = pending.size() % 16;
    const std::size_t blocks = pending.size() / 16;
    if (m == 0) {
        if (!process(pending.size()))
            return setError(true, run.code());
        return true;
    }
    if (blocks > 1 && !process((blocks - 1) * 16))
        return setError(true, run.code());
    // pending: the last whole block P'k and the partial block Q of m bytes.
    const unsigned char* pk = pending.data();
    const unsigned char* q = pending.data() + 16;
    unsigned char tail[32];
    saesEncodeTail(version, ecb, cbc, t, pk, q, m, tail);
    if (!run.writeAll(tail, 16 + m))
        return setError(true, run.code());
    return true;
}

bool CSAES::decode(const unsigned char* key, int keyLength)
{
    MemorySpans spans;
    // Bodies under 16 bytes take the short construction below.
    if (memorySpans(&spans) && spans.inputLength >= 18 + 16
        && saesSpansUsable(
            spans.input, spans.inputLength, spans.output, spans.outputCapacity, spans.inputLength - 22)) {
        const auto* in = reinterpret_cast<const unsigned char*>(spans.input);
        const int version = in[0];
        if (version != 1 && version != 2)
            return setError(false, UnknownVersion);
        SaesCipher ecb;
        if (!ecb.init(false, false, key, keyLength, nullptr))
            return setError(false, InvalidKey);
        unsigned char t[16];
        ecb.block(in + 2, t);
        const int code = saesDecodeSpan(version, ecb, key, keyLength, t, in + 18, std::size_t(spans.inputLength - 18),
            reinterpret_cast<unsigned char*>(spans.output));
        if (code != InvalidKey)
            memoryWritten(spans.inputLength - 22);
        return code == 0 || setError(false, code);
    }

    // Read in pieces that grow with the input, pushed through the same steps.
    SaesRun run(*this);
    decodeBegin(key, keyLength);
    SaesBytes piece;
    bool ended = false;
    while (!ended) {
        piece.clear();
        if (!run.readInto(piece, ChunkSize, ended)) {
            m_Push.reset();
            return setError(false, run.code());
        }
        if (!piece.empty() && !decodePush(reinterpret_cast<const char*>(piece.data()), qint64(piece.size())))
            return false;
    }
    return decodeEnd();
}

void CSAES::decodeBegin(const unsigned char* key, int keyLength)
{
    m_Push = std::make_unique<SaesPushDecode>(*this, key, keyLength);
}

bool CSAES::decodePush(const char* data, qint64 length)
{
    if (!m_Push)
        return false;
    if (length <= 0 || m_Push->push(reinterpret_cast<const unsigned char*>(data), std::size_t(length)))
        return true;
    return setError(false, m_Push->code());
}

bool CSAES::decodeEnd()
{
    if (!m_Push)
        return false;
    const bool ok = m_Push->end();
    const int code = m_Push->code();
    m_Push.reset();
    return ok || setError(false, code);
}
