// Fuzz target of the key-block reader of the key library: any text loads as an
// RSA or Diffie-Hellman key or fails with an error, without a crash or a leak;
// a loaded key writes a block that loads again as the same key.
//
// Input: a mode byte (EKeyBlockMode), a flags byte (bit 0: public part only),
// then either a whole armoured block or the inner key text ("version=...",
// "dh-prime-number=..." or a PEM key), which the target encrypts and armours
// as the key store does, so that the fuzzer reaches the field readers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzKeyBlock.h"
#include "FuzzSupport.h"
#include "cryptography/CSAsymKey.h"

namespace {


void checkReloads(CSAsymKey& key, bool publicOnly)
{
    // A block without a private part loads as a public key whatever was asked.
    if (key.kind() == CSAsymKey::KindRSA ? !key.hasPrivatePem() : key.isOtherSide())
        publicOnly = true;
    CSVarchar block;
    const bool written = publicOnly ? key.publicBlock(CSBaseKey::keyStorePassPhrase(), block)
                                    : key.privateBlock(CSBaseKey::keyStorePassPhrase(), block);
    QM_FUZZ_CHECK(written);
    CSAsymKey again;
    QM_FUZZ_CHECK(again.load(CSBaseKey::keyStorePassPhrase(), block.text(), publicOnly, CSBaseKey::defaultPassPhrase()));
    QM_FUZZ_CHECK(again.kind() == key.kind());
    QM_FUZZ_CHECK(std::strcmp(again.keyCode(), key.keyCode()) == 0);
    QM_FUZZ_CHECK(std::strcmp(again.version(), key.version()) == 0);
    // A value with a line end of its own ends at it when read again.
    const char* const fields[][2] = { { key.name(), again.name() }, { key.comment(), again.comment() },
        { key.deviceName(), again.deviceName() }, { key.keyCode(), again.keyCode() } };
    bool lineSafe = true;
    for (const auto& field : fields)
        lineSafe = lineSafe && !std::strpbrk(field[0], "\r\n");
    if (lineSafe) {
        for (const auto& field : fields)
            QM_FUZZ_CHECK(std::strcmp(field[0], field[1]) == 0);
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
    const int mode = data[0] % qmfuzz::eKeyBlockModeCount;
    const bool publicOnly = (data[1] & 1) != 0;
    const QByteArray payload = qmfuzz::bytesOf(data + 2, size - 2);

    CSVarchar armoured;
    if (mode == qmfuzz::eKeyBlockInner) {
        CSVarbin inner;
        QM_FUZZ_CHECK(inner.setBytes(payload.constData(), size_t(payload.size())));
        QM_FUZZ_CHECK(qmfuzz::armourKeyText(inner, !publicOnly, armoured));
    } else {
        QM_FUZZ_CHECK(armoured.setText(payload.constData()));
    }

    CSAsymKey key;
    if (!key.load(CSBaseKey::keyStorePassPhrase(), armoured.text(), publicOnly, CSBaseKey::defaultPassPhrase())) {
        QM_FUZZ_CHECK(key.error().code() != 0);
        return 0;
    }
    checkReloads(key, publicOnly);
    return 0;
}
