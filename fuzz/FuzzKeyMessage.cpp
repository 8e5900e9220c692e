// Fuzz target of the key-message reader of the key library: any armoured text
// decrypts for the key's owner or fails with an error, without a crash or a
// leak; a message encrypted for the owner decrypts to its data, and a
// message changed on the way never decrypts to other data.
//
// Input: a mode byte (EKeyMessageMode), a key byte (even: RSA, odd:
// Diffie-Hellman), then
//   armoured:   the whole armoured message;
//   body:       the message inside the armour, which the target armours;
//   round trip: the data to encrypt;
//   tampered:   two bytes of position and one of change, then the data: the
//               armoured message of the data has the character at that
//               position changed before decryption.
// The two owner keys are made at start-up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzKeyBlock.h"
#include "FuzzSupport.h"
#include "cryptography/CSAsymKey.h"

namespace {

struct KeyPair
{
    CSAsymKey owner;
    CSAsymKey sender;
};

KeyPair s_Keys[2];

void makeKeys(KeyPair& pair, int kind, int bits, const char* keyCode)
{
    QM_FUZZ_CHECK(pair.owner.generate(kind, bits, keyCode, "fuzz-device"));
    CSVarchar block;
    QM_FUZZ_CHECK(pair.owner.publicBlock(CSBaseKey::keyStorePassPhrase(), block));
    QM_FUZZ_CHECK(pair.sender.load(CSBaseKey::keyStorePassPhrase(), block.text(), true, nullptr));
}

bool armourBody(const QByteArray& body, CSVarchar& out)
{
    CSBase64 base64;
    CSVarchar encoded;
    out.clear();
    return base64.encode(body.constData(), size_t(body.size()), 76, encoded)
        && out.appendLine("-----BEGIN XRGM MESSAGE-----") && out.appendLine("Version: 1.0")
        && out.appendLine("Key-Code: fuzz") && out.appendText("\r\n")
        && out.appendWithLineEnd(encoded.data(), encoded.length()) && out.appendLine("-----END XRGM MESSAGE-----");
}

// Decrypts; a failure always comes with an error and no data.
bool decrypt(CSAsymKey& owner, const char* armoured, CSVarbin& out)
{
    if (owner.decryptMessage(armoured, out))
        return true;
    QM_FUZZ_CHECK(owner.error().code() != 0);
    QM_FUZZ_CHECK(out.isEmpty());
    return false;
}

bool equals(const CSVarbin& out, const QByteArray& data)
{
    return out.length() == size_t(data.size()) && (data.isEmpty() || std::memcmp(out.data(), data.constData(), out.length()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    makeKeys(s_Keys[0], CSAsymKey::KindRSA, 1024, "fuzz-rsa");
    makeKeys(s_Keys[1], CSAsymKey::KindDH, 256, "fuzz-dh");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] % qmfuzz::eKeyMessageModeCount;
    KeyPair& keys = s_Keys[data[1] & 1];
    QByteArray payload = qmfuzz::bytesOf(data + 2, size - 2);
    CSVarbin out;

    switch (mode) {
    case qmfuzz::eKeyMessageArmoured:
        (void)decrypt(keys.owner, payload.constData(), out);
        break;
    case qmfuzz::eKeyMessageBody: {
        CSVarchar armoured;
        QM_FUZZ_CHECK(armourBody(payload, armoured));
        (void)decrypt(keys.owner, armoured.text(), out);
        break;
    }
    case qmfuzz::eKeyMessageRoundTrip: {
        CSVarchar armoured;
        QM_FUZZ_CHECK(keys.sender.encryptMessage(
            reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size()), armoured));
        QM_FUZZ_CHECK(decrypt(keys.owner, armoured.text(), out));
        QM_FUZZ_CHECK(equals(out, payload));
        break;
    }
    case qmfuzz::eKeyMessageTampered: {
        if (payload.size() < 3)
            return 0;
        const size_t position = size_t(uint8_t(payload[0])) | (size_t(uint8_t(payload[1])) << 8);
        const char change = payload[2] ? payload[2] : 1;
        payload.remove(0, 3);
        CSVarchar armoured;
        QM_FUZZ_CHECK(keys.sender.encryptMessage(
            reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size()), armoured));
        QByteArray text(armoured.text(), int(armoured.length()));
        text[int(position % size_t(text.size()))] = char(text[int(position % size_t(text.size()))] ^ change);
        if (decrypt(keys.owner, text.constData(), out))
            QM_FUZZ_CHECK(equals(out, payload));
        break;
    }
    default: break;
    }
    return 0;
}
