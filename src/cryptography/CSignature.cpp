/*
 * Checks signed text against an RSA public key read from a file or Qt resource. verifySignedData()
 * splits the text at its last blank line, stops with NoSignature when no block of an allowed size
 * follows, and otherwise hands data, signature and key path to verify(). That loads the key,
 * hashes the data and lets OpenSSL compare the two. The built-in key path is shared state behind a
 * mutex.
 */
#include "cryptography/CSignature.h"

#include <QFile>
#include <QMutex>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "CGlobal.h"
#include "cryptography/CHash.h"

namespace {

QMutex s_SignatureKeyPathMutex;
QString s_SignatureKeyPath = QStringLiteral(":/blobs/blobs/QuillmereSystems.pub.pem");

bool signatureLengthAllowed(int length)
{
    // Sizes are decoded bytes and equal the RSA modulus size: 256 bytes belong to a 2048-bit key.
    switch (length) {
    case 128:
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 4096: return true;
    default: return false;
    }
}

} // namespace

static void signatureInitResources()
{
    // The kernel is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(cryptography);
}

QString CSignature::publicKeyPath()
{
    // The static initialiser registers the resources once, before a caller can open the built-in
    // path.
    static const bool s_ResourcesReady = (signatureInitResources(), true);
    Q_UNUSED(s_ResourcesReady);
    QMutexLocker locker(&s_SignatureKeyPathMutex);
    return s_SignatureKeyPath;
}

void CSignature::setPublicKeyPath(const QString& path)
{
    QMutexLocker locker(&s_SignatureKeyPathMutex);
    s_SignatureKeyPath = path;
}

QPair<QByteArray, QByteArray> CSignature::splitDataFromSignature(const QByteArray& text)
{
    // The later of the two blank-line forms counts, so earlier blank lines stay data: in
    // "a\n\nb\n\nSIG" p is 4 and the data is "a\n\nb", without the separator.
    const int p = qMax(text.lastIndexOf("\r\n\r\n"), text.lastIndexOf("\n\n"));
    if (p < 0)
        return qMakePair(text, QByteArray());
    const QByteArray data = text.left(p);
    const QByteArray signature = QByteArray::fromBase64(text.mid(p).trimmed());
    // fromBase64() skips characters outside its alphabet, so an ordinary last paragraph decodes to
    // something too; its size is what rules it out.
    if (!signatureLengthAllowed(signature.size())) {
        LOG_WARNING << "invalid signature found" << signature.size();
        return qMakePair(text, QByteArray());
    }
    return qMakePair(data, signature);
}

int CSignature::verifySignedData(const QByteArray& text, const QString& keyPath)
{
    const QPair<QByteArray, QByteArray> parts = splitDataFromSignature(text);
    if (parts.second.isEmpty())
        return NoSignature;
    return verify(parts.first, parts.second, keyPath);
}

int CSignature::verify(const QByteArray& data, const QByteArray& signature, const QString& keyPath)
{
    EVP_PKEY* key = publicFromPEM(keyPath);
    if (!key) {
        LOG_CRITICAL << "publicFromPEM failed";
        return Invalid;
    }
    // EVP_PKEY_verify() takes a digest, not the data, so this hash must agree with the
    // EVP_sha256() set below.
    const QByteArray digest = CHash::sha256(data);
    if (EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        LOG_CRITICAL << "unable to open" << keyPath;
        EVP_PKEY_free(key);
        return NoSignature;
    }
    // Stays -1 when a setup step fails, which ends in Invalid just as a mismatch does.
    int result = -1;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    if (context && EVP_PKEY_verify_init(context) == 1 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_CTX_set_signature_md(context, EVP_sha256()) == 1) {
        result = EVP_PKEY_verify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
            std::size_t(signature.size()), reinterpret_cast<const unsigned char*>(digest.constData()),
            std::size_t(digest.size()));
    }
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    if (result == 1)
        return Valid;
    char error[512] = {};
    ERR_error_string_n(ERR_get_error(), error, sizeof(error));
    ERR_clear_error();
    LOG_CRITICAL << "EVP_PKEY_verify failed" << result << digest.toHex() << error << signature.toBase64();
    return Invalid;
}

EVP_PKEY* CSignature::publicFromPEM(const QString& keyPath)
{
    QFile file(keyPath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "unable to open" << keyPath;
        return nullptr;
    }
    const QByteArray pem = file.readAll();
    // The BIO reads pem in place without copying it, so pem must outlive the BIO.
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    if (!bio)
        return nullptr;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        ERR_clear_error();
    return key;
}
