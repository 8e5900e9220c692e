// Fuzz target of the signed INI reader: any bytes parse with a signature
// status and without a crash; text signed with the checking key is valid and
// reads as the same entries as the text without its signature.
//
// Input: a mode byte (EIniSignedMode), then the text, which the signing modes
// sign with a key made at start-up (the signature check is pointed at its
// public half).
#include <cstddef>
#include <cstdint>

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "FuzzIni.h"
#include "FuzzSupport.h"
#include "IniFile/CIniFile.h"
#include "cryptography/CSignature.h"

namespace {

EVP_PKEY* s_SigningKey = nullptr;

void makeSigningKey()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    QM_FUZZ_CHECK(context && EVP_PKEY_keygen_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_keygen_bits(context, 2048) == 1 && EVP_PKEY_keygen(context, &s_SigningKey) == 1);
    EVP_PKEY_CTX_free(context);

    BIO* bio = BIO_new(BIO_s_mem());
    QM_FUZZ_CHECK(bio && PEM_write_bio_PUBKEY(bio, s_SigningKey) == 1);
    char* pem = nullptr;
    const long length = BIO_get_mem_data(bio, &pem);
    const QString path = qmfuzz::scratchFolder() + QStringLiteral("/signing.pub.pem");
    QFile file(path);
    QM_FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(pem, length) == length);
    file.close();
    BIO_free(bio);
    CSignature::setPublicKeyPath(path);
}

QByteArray sign(const QByteArray& data, const QByteArray& separator)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = 0;
    QM_FUZZ_CHECK(context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, s_SigningKey) == 1
        && EVP_DigestSignUpdate(context, data.constData(), size_t(data.size())) == 1
        && EVP_DigestSignFinal(context, nullptr, &length) == 1);
    QByteArray signature(int(length), '\0');
    QM_FUZZ_CHECK(
        EVP_DigestSignFinal(context, reinterpret_cast<unsigned char*>(signature.data()), &length) == 1);
    signature.resize(int(length));
    EVP_MD_CTX_free(context);
    return data + separator + signature.toBase64() + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    makeSigningKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % qmfuzz::eIniSignedModeCount;
    const QByteArray payload = qmfuzz::bytesOf(data + 1, size - 1);
    if (mode == qmfuzz::eIniUnsigned) {
        const CIniFile ini(payload, CPath("fuzz-signed.ini"), false, true);
        QM_FUZZ_CHECK(ini.getSignatureStatus() == CSignature::Invalid
            || ini.getSignatureStatus() == CSignature::Valid || ini.getSignatureStatus() == CSignature::NoSignature);
        qmfuzz::checkIniRoundTrip(ini);
        return 0;
    }

    const QByteArray separator = mode == qmfuzz::eIniSignedCrLf ? QByteArray("\r\n\r\n") : QByteArray("\n\n");
    const CIniFile ini(sign(payload, separator), CPath("fuzz-signed.ini"), false, true);
    QM_FUZZ_CHECK(ini.getSignatureStatus() == CSignature::Valid);
    const CIniFile unsignedText(payload, CPath("fuzz-signed.ini"), false, false);
    QM_FUZZ_CHECK(qmfuzz::sameEntries(ini, unsignedText));
    qmfuzz::checkIniRoundTrip(ini);
    return 0;
}
