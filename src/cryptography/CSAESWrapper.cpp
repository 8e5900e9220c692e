/*
 * Encrypts and decrypts whole byte arrays in two stored forms, the AES blob through CSAESBuffer
 * and the EVP form through OpenSSL. Decryption looks at the first 4 bytes to choose between them,
 * so callers need not know which form they hold. Each call builds its own engine or EVP context
 * and keeps no state for the next. On failure the output array is left empty and false is
 * returned.
 */
#include "cryptography/CSAESWrapper.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include <QDataStream>

#include <openssl/evp.h>

#include "CGlobal.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESBuffer.h"

namespace {

// AES-256-CBC with PKCS#7 padding through one EVP context.
bool saesWrapperEvp(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in, QByteArray& out)
{
    out.clear();
    // OpenSSL takes the key and IV as bare pointers and reads 32 and 16 bytes from them, so other
    // sizes must be refused before the call.
    if (key.size() != 32 || iv.size() != 16)
        return false;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context)
        return false;
    bool ok = EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr,
                  reinterpret_cast<const unsigned char*>(key.constData()),
                  reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0)
        == 1;
    QByteArray result;
    int length = 0;
    if (ok && !in.isEmpty()) {
        // An update may write up to one block more than it was given, hence the extra 16 bytes.
        // Encrypting 20 bytes yields 16 here and 16 from the final call, 32 in all.
        result.resize(in.size() + 16);
        ok = EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(result.data()), &length,
                 reinterpret_cast<const unsigned char*>(in.constData()), in.size())
            == 1;
        result.resize(ok ? length : 0);
    }
    if (ok) {
        unsigned char last[32];
        int lastLength = 0;
        // Encrypting, this writes the padded last block, a full 16 bytes even for empty input.
        // Decrypting, it checks the padding, so damaged data or a wrong key usually fails here.
        ok = EVP_CipherFinal_ex(context, last, &lastLength) == 1;
        if (ok)
            result.append(reinterpret_cast<const char*>(last), lastLength);
    }
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        return false;
    out = result;
    return true;
}

// A large output is written once from its start to its end. Faulting its
// pages in one by one costs more than the encryption itself; they are made
// present in one call instead, as huge pages where the system offers them.
// Where it cannot, the pages simply fault in as they are written.
void saesWrapperPrepareOutput(QByteArray& out)
{
    constexpr int kPrepareFrom = 4 << 20;
    if (out.size() < kPrepareFrom)
        return;
    const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // A failed sysconf gives -1, which has all bits set when unsigned and so fails this
    // power-of-two test.
    if (pageSize == 0 || (pageSize & (pageSize - 1)) != 0)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(out.data());
    // madvise needs a page-aligned start, and the range must stay inside the array. The start is
    // therefore rounded up and the end down: with 4096-byte pages, a start of 5000 becomes 8192.
    const std::uintptr_t begin = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + std::uintptr_t(out.size())) & ~(pageSize - 1);
    if (end <= begin)
        return;
    void* const range = reinterpret_cast<void*>(begin);
    ::madvise(range, end - begin, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(range, end - begin, MADV_POPULATE_WRITE);
#endif
}

} // namespace

const QByteArray& CSAESWrapper::evpMarker()
{
    // The length 4 must be given, since the marker starts with a zero byte and would otherwise end
    // there.
    static const QByteArray marker("\x00\x00\x00\x10", 4);
    return marker;
}

bool CSAESWrapper::encryptWithKey(int version, const QByteArray& plain, const QByteArray& key, QByteArray& out)
{
    CSAESBuffer engine;
    out.resize(plain.size() + 22);
    saesWrapperPrepareOutput(out);
    if (!engine.encodeInto(version, reinterpret_cast<const unsigned char*>(key.constData()), key.size(),
            plain.constData(), plain.size(), out.data(), out.size())) {
        LOG_CRITICAL << "AES encryption failed:" << engine.errorCode() << engine.errorMessage();
        out.clear();
        return false;
    }
    return true;
}

bool CSAESWrapper::decryptWithKey(const QByteArray& data, const QByteArray& key, QByteArray& out)
{
    // A blob starts with its version, 1 or 2, and the marker with 0, so the two forms cannot be
    // mistaken for each other.
    if (data.startsWith(evpMarker())) {
        QDataStream stream(data);
        QByteArray iv;
        QByteArray cipherText;
        stream >> iv >> cipherText;
        // Even empty plain data encrypts to 16 bytes, so an empty ciphertext is refused along with
        // a truncated stream.
        if (stream.status() != QDataStream::Ok || cipherText.isEmpty()
            || !saesWrapperEvp(false, key, iv, cipherText, out)) {
            out.clear();
            return false;
        }
        return true;
    }
    CSAESBuffer engine;
    out.resize(qMax(data.size() - 22, 0));
    saesWrapperPrepareOutput(out);
    if (!engine.decodeInto(reinterpret_cast<const unsigned char*>(key.constData()), key.size(), data.constData(),
            data.size(), out.data(), out.size())) {
        LOG_CRITICAL << "AES decryption failed:" << engine.errorCode() << engine.errorMessage();
        out.clear();
        return false;
    }
    return true;
}

bool CSAESWrapper::decryptWithPassword(const QByteArray& data, const QString& password, QByteArray& out)
{
    return decryptWithKey(data, CHash::md5(password), out);
}

bool CSAESWrapper::encryptEvp(const QByteArray& plain, const QByteArray& key, QByteArray& out)
{
    // A new IV for each call makes equal plain data encrypt differently under the same key. It is
    // stored beside the ciphertext because decryption needs it.
    const QByteArray iv = CHash::randomBytes(16);
    QByteArray cipherText;
    if (!saesWrapperEvp(true, key, iv, plain, cipherText)) {
        out.clear();
        return false;
    }
    out.clear();
    QDataStream stream(&out, QIODevice::WriteOnly);
    // The IV must go first: decryptWithKey reads the pair in this order, and the IV's length
    // prefix forms the marker.
    stream << iv << cipherText;
    return true;
}
