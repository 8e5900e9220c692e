/*
 * Finds the certificate and key for the TLS server, or makes them. forServer tries the configured
 * files first and falls back to loadOrCreate, which reuses the stored pair if it matches and has
 * not expired, and otherwise generates, stores and returns a new one. Qt's classes carry the pair,
 * while OpenSSL generates it and checks that the halves belong together. A static mutex guards the
 * test folder and makes loadOrCreate run one call at a time within the process.
 */
#include "CTlsIdentity.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include "CGlobal.h"
#include "CPrivateFile.h"
#include "CSettings.h"

namespace {
QMutex s_TlsIdentityMutex;
QString s_TlsIdentityTestFolder; // guarded by s_TlsIdentityMutex

// One deleter with an overload for each OpenSSL type used here, so a TlsPtr frees its object on
// every return path.
struct TlsFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* cert) const { X509_free(cert); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
};
template <typename T> using TlsPtr = std::unique_ptr<T, TlsFree>;

QByteArray tlsBioText(BIO* bio)
{
    // The pointer leads into the BIO's own memory, so the bytes are copied out before the BIO is
    // freed.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}

bool tlsAddExtension(X509* cert, int nid, const char* value)
{
    // The certificate is both issuer and subject, as it signs itself. The value "hash" is computed
    // from the subject's public key, so that key must already be set in the certificate.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    TlsPtr<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so ext still frees its own object; -1 appends after the
    // extensions already there.
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// A new key and a self-signed certificate for it, as PEM texts.
bool tlsMakePair(QByteArray& certificatePem, QByteArray& keyPem)
{
    TlsPtr<EVP_PKEY> key(EVP_EC_gen("P-256"));
    TlsPtr<X509> cert(X509_new());
    if (!key || !cert)
        return false;
    quint64 serial = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof(serial)) != 1)
        return false;
    // Clears the top bit so the serial stays below 2^63: 0xFFFFFFFFFFFFFFFF becomes
    // 0x7FFFFFFFFFFFFFFF.
    serial &= 0x7fffffffffffffffULL;
    X509_NAME* name = X509_get_subject_name(cert.get());
    // The chain stops at the first failure, and its order matters. Version 2 is the encoding of
    // X.509 v3, which extensions need. Validity starts an hour back, which tolerates a client
    // clock that lags, and ends after 3660 days (316224000 seconds, which still fits a 32-bit
    // long). The issuer is copied from the name once both entries are in it, and signing comes
    // last because the signature covers everything before it.
    const bool built = X509_set_version(cert.get(), 2) == 1
        && ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), serial) == 1
        && X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 366 * 24 * 3600) != nullptr
        && X509_set_pubkey(cert.get(), key.get()) == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quillmere"),
               -1, -1, 0) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
               -1, -1, 0) == 1
        && X509_set_issuer_name(cert.get(), name) == 1
        && tlsAddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE")
        && tlsAddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign")
        && tlsAddExtension(cert.get(), NID_ext_key_usage, "serverAuth")
        && tlsAddExtension(cert.get(), NID_subject_key_identifier, "hash")
        && tlsAddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1")
        && X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
    if (!built)
        return false;
    TlsPtr<BIO> certBio(BIO_new(BIO_s_mem()));
    TlsPtr<BIO> keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return false;
    certificatePem = tlsBioText(certBio.get());
    keyPem = tlsBioText(keyBio.get());
    return !certificatePem.isEmpty() && !keyPem.isEmpty();
}

bool tlsWritePrivate(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Done before the first byte is written, so the key is not put into the file ahead of the
    // restriction. QSaveFile leaves an existing file at the path untouched until commit succeeds.
    CPrivateFile::restrict(file);
    return file.write(data) == data.size() && file.commit();
}

QSslKey tlsReadKey(const QByteArray& pem)
{
    // QSslKey has to be told the algorithm, so RSA is tried first and EC second; a key that is
    // neither comes back null.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    return key;
}
} // namespace

QString CTlsIdentity::certificateFileName()
{
    return QStringLiteral("api-tls-certificate.pem");
}

QString CTlsIdentity::keyFileName()
{
    return QStringLiteral("api-tls-key.pem");
}

void CTlsIdentity::setFolderForTests(const QString& folder)
{
    QMutexLocker lock(&s_TlsIdentityMutex);
    s_TlsIdentityTestFolder = folder;
}

bool CTlsIdentity::matches() const
{
    if (isNull())
        return false;
    // Both halves travel as PEM text into OpenSSL objects, where X509_check_private_key can
    // compare them. A half that OpenSSL cannot parse gives a null pointer and so counts as no
    // match.
    const QByteArray certPem = certificate.toPem();
    TlsPtr<BIO> bio(BIO_new_mem_buf(certPem.constData(), certPem.size()));
    TlsPtr<X509> cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    const QByteArray keyPem = privateKey.toPem();
    TlsPtr<BIO> keyBio(BIO_new_mem_buf(keyPem.constData(), keyPem.size()));
    TlsPtr<EVP_PKEY> key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr);
    return cert && key && X509_check_private_key(cert.get(), key.get()) == 1;
}

CTlsIdentity CTlsIdentity::fromFiles(const QString& certificatePath, const QString& keyPath)
{
    CTlsIdentity identity;
    QFile certFile(certificatePath);
    if (!certFile.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "unable to read certificate" << certificatePath;
        return identity;
    }
    // Reads at most 1 MiB (1 << 20 is 1048576 bytes). If the certificate does not parse, the key
    // is still read, so problems of both files reach the log; the caller sees the failure through
    // isNull or matches.
    identity.certificate = QSslCertificate(certFile.read(1 << 20), QSsl::Pem);
    if (identity.certificate.isNull())
        LOG_CRITICAL << "unable to load certificate" << certificatePath;
    else if (identity.certificate.subjectInfo(QSslCertificate::CommonName).isEmpty())
        LOG_WARNING << "ssl certificate doesn't have a common name" << certificatePath;
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "unable to read private key" << keyPath;
        return identity;
    }
    identity.privateKey = tlsReadKey(keyFile.read(1 << 20));
    if (identity.privateKey.isNull())
        LOG_CRITICAL << "unable to load private key" << keyPath;
    return identity;
}

CTlsIdentity CTlsIdentity::loadOrCreate(const QString& folder)
{
    // One maker at a time, so two servers starting together agree on one pair.
    QMutexLocker lock(&s_TlsIdentityMutex);
    const QString certPath = folder + QLatin1Char('/') + certificateFileName();
    const QString keyPath = folder + QLatin1Char('/') + keyFileName();
    if (QFile::exists(certPath) && QFile::exists(keyPath)) {
        CTlsIdentity stored;
        QFile certFile(certPath);
        QFile keyFile(keyPath);
        if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
            stored.certificate = QSslCertificate(certFile.read(1 << 20), QSsl::Pem);
            stored.privateKey = tlsReadKey(keyFile.read(1 << 20));
        }
        // An expired pair is replaced just like a damaged or mismatched one, so clients that
        // accepted the old certificate meet a new one.
        if (stored.matches() && stored.certificate.expiryDate() > QDateTime::currentDateTimeUtc())
            return stored;
        LOG_WARNING << "the stored TLS pair is unusable; making a new one in" << folder;
    }
    QByteArray certPem;
    QByteArray keyPem;
    if (!CPrivateFile::makeFolder(folder) || !tlsMakePair(certPem, keyPem)) {
        LOG_CRITICAL << "cannot make a TLS key pair in" << folder;
        return CTlsIdentity();
    }
    // The key first: a certificate without its key is never left behind.
    if (!tlsWritePrivate(keyPath, keyPem) || !tlsWritePrivate(certPath, certPem)) {
        // If the second write fails, the new key may stand beside an old certificate or none. The
        // next call then finds the pair mismatched or incomplete and makes another.
        LOG_CRITICAL << "cannot store the TLS key pair in" << folder;
        return CTlsIdentity();
    }
    CTlsIdentity made;
    made.certificate = QSslCertificate(certPem, QSsl::Pem);
    made.privateKey = tlsReadKey(keyPem);
    return made;
}

CTlsIdentity CTlsIdentity::forServer()
{
    const QString certPath = settings()->getPath(ESetting::HttpApiCertificate).toString();
    const QString keyPath = settings()->getPath(ESetting::HttpApiPrivateKey).toString();
    if (!certPath.isEmpty() || !keyPath.isEmpty()) {
        // Reached even when just one of the two paths is set; the half that cannot be read stays
        // null, matches fails and the installation's own pair is used.
        CTlsIdentity configured = fromFiles(certPath, keyPath);
        if (configured.matches())
            return configured;
        LOG_CRITICAL << "the configured TLS certificate and key are unusable; using the installation's own pair";
    }
    QString folder;
    {
        // The lock ends with this block, because loadOrCreate takes the same non-recursive mutex
        // and would otherwise deadlock.
        QMutexLocker lock(&s_TlsIdentityMutex);
        folder = s_TlsIdentityTestFolder;
    }
    if (folder.isEmpty())
        folder = settings()->getDataPath().toString();
    return loadOrCreate(folder);
}
