#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "cryptography/CSignature.h"

// An RSA key pair made for the test; the signature check is pointed at its
// public half while the object lives.
class IniTestSigningKey
{
public:
    explicit IniTestSigningKey(const QString& folder)
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_CTX_set_rsa_keygen_bits(context, 2048);
        EVP_PKEY_keygen(context, &m_Key);
        EVP_PKEY_CTX_free(context);

        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_Key);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        const QByteArray pem(data, static_cast<int>(size));
        BIO_free(bio);

        m_PublicKeyPath = folder + QStringLiteral("/test-public.pem");
        qmWriteFile(m_PublicKeyPath, pem);
        m_PreviousKeyPath = CSignature::publicKeyPath();
        CTestSeam::setPublicKeyPath(m_PublicKeyPath);
    }
    ~IniTestSigningKey()
    {
        CTestSeam::setPublicKeyPath(m_PreviousKeyPath);
        EVP_PKEY_free(m_Key);
    }

    // The signed form: data, an empty line, the Base64 signature.
    QByteArray sign(const QByteArray& data, const QByteArray& separator = QByteArrayLiteral("\r\n\r\n")) const
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t length = 0;
        EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_Key);
        EVP_DigestSignUpdate(context, data.constData(), static_cast<size_t>(data.size()));
        EVP_DigestSignFinal(context, nullptr, &length);
        QByteArray signature(static_cast<int>(length), '\0');
        EVP_DigestSignFinal(context, reinterpret_cast<unsigned char*>(signature.data()), &length);
        signature.resize(static_cast<int>(length));
        EVP_MD_CTX_free(context);
        return data + separator + signature.toBase64() + "\r\n";
    }

    QString publicKeyPath() const { return m_PublicKeyPath; }

private:
    EVP_PKEY* m_Key = nullptr;
    QString m_PublicKeyPath;
    QString m_PreviousKeyPath;
};
