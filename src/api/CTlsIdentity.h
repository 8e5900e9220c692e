#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// The certificate and private key of the local TLS server. Configured files
// ("http-api-certificate", "http-api-private-key") are used when both load and
// belong together; otherwise a self-signed pair of this installation: an EC
// P-256 key and a SHA-256 certificate for localhost, 127.0.0.1 and ::1, made
// on first use and kept 0600 in the data folder.
class CTlsIdentity
{
public:
    QSslCertificate certificate;
    QSslKey privateKey;

    bool isNull() const { return certificate.isNull() || privateKey.isNull(); }

    // The pair the TLS server uses (see above).
    static CTlsIdentity forServer();
    // The installation's own pair in the folder, made there when missing or
    // unusable. A null identity (and a logged reason) when it cannot be had.
    static CTlsIdentity loadOrCreate(const QString& folder);
    // Reads a PEM certificate and a PEM private key (RSA or EC) from files.
    static CTlsIdentity fromFiles(const QString& certificatePath, const QString& keyPath);
    // Whether the certificate's public key is the private key's.
    bool matches() const;

    // File names of the installation's pair inside its folder.
    static QString certificateFileName();
    static QString keyFileName();

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Tests only: the folder of the installation's pair instead of the data folder.
    static void setFolderForTests(const QString& folder);
};
