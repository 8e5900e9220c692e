// Fuzz target of the AES blob decoder and of the EVP form reader: any bytes
// decrypt or fail with an error, without a crash or an allocation beyond the
// input; whatever the encoder makes decodes back to the same bytes.
//
// Input: a mode byte (EAesMode), a key-length byte (16, 24 or 32 bytes by its
// value modulo 3), then the data.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "cryptography/CBasicCrypter.h"
#include "cryptography/CSAESBuffer.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

int keyLengthOf(uint8_t selector)
{
    static const int s_Lengths[] = { 16, 24, 32 };
    return s_Lengths[selector % 3];
}

void decryptWithKey(const QByteArray& data, const QByteArray& key)
{
    QByteArray out;
    if (!CSAESWrapper::decryptWithKey(data, key, out))
        QM_FUZZ_CHECK(out.isEmpty());
    // The built-in crypter reads both forms under its own keys.
    QByteArray viaCrypter;
    (void)CStaticMasterCrypter().decrypt(data, viaCrypter);
}

void decodeBlob(const QByteArray& data, const QByteArray& key)
{
    CSAESBuffer engine;
    char* plain = nullptr;
    const int length = engine.decodeToNew(reinterpret_cast<const unsigned char*>(key.constData()), key.size(),
        data.constData(), data.size(), &plain);
    if (length < 0) {
        QM_FUZZ_CHECK(plain == nullptr);
        QM_FUZZ_CHECK(engine.errorCode() < 0);
        return;
    }
    QM_FUZZ_CHECK(length == data.size() - 22);
    delete[] plain;
}

void roundTrip(const QByteArray& data, const QByteArray& key)
{
    for (int version = 1; version <= 2; ++version) {
        QByteArray blob;
        QM_FUZZ_CHECK(CSAESWrapper::encryptWithKey(version, data, key, blob));
        QM_FUZZ_CHECK(blob.size() == data.size() + 22);
        QByteArray plain;
        QM_FUZZ_CHECK(CSAESWrapper::decryptWithKey(blob, key, plain));
        QM_FUZZ_CHECK(plain == data);
    }
    if (key.size() == 32) {
        QByteArray evp;
        QM_FUZZ_CHECK(CSAESWrapper::encryptEvp(data, key, evp));
        QByteArray plain;
        QM_FUZZ_CHECK(CSAESWrapper::decryptWithKey(evp, key, plain));
        QM_FUZZ_CHECK(plain == data);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] % qmfuzz::eAesModeCount;
    const QByteArray key = qmfuzz::aesKey(keyLengthOf(data[1]));
    const QByteArray payload = qmfuzz::bytesOf(data + 2, size - 2);
    switch (mode) {
    case qmfuzz::eAesDecryptWithKey: decryptWithKey(payload, key); break;
    case qmfuzz::eAesDecodeBlob: decodeBlob(payload, key); break;
    case qmfuzz::eAesRoundTrip: roundTrip(payload, key); break;
    default: break;
    }
    return 0;
}
