#pragma once

#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "CPath.h"

class CAESCrypter;
class CTempTargetFile;

// A package arriving as its encrypted blob. What is written here is
// decrypted as it comes in and goes straight into the package's unnamed
// temporary file, so that the blob itself never lies on the disk and is never
// read back. The download writes it like a file: sequential, size() is what
// has arrived, and opened again with Truncate it starts over (a retried
// answer). A blob that turns out unusable is still taken in to its end and
// dropped; finish() then says why. CVersionCache::storeIntake checks the
// package and puts it under its name.
class CPackageIntake : public QIODevice
{
public:
    enum class State {
        eReceiving,
        eDiscard,     // not a blob of this package: never stored
        eUpgrade,     // a blob of a newer format
        eWriteFailed  // the package could not be written (a full disk)
    };

    CPackageIntake(const QByteArray& packageID, const QByteArray& key, const CPath& target);
    ~CPackageIntake() override;
    CPackageIntake(const CPackageIntake&) = delete;
    CPackageIntake& operator=(const CPackageIntake&) = delete;

    // Write-only; every open starts the package over.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_Received; }

    // Ends the blob: checks its end and flushes the package. False when the
    // blob or the package failed; state() and why() say how.
    bool finish();
    State state() const { return m_State; }
    QString why() const { return m_Why; }
    QByteArray packageID() const { return m_PackageID; }
    // The package's content file, valid until the intake opens again.
    CTempTargetFile& output() { return *m_Output; }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    // Takes the version word (and a check word after a newer version's)
    // from the front of the blob; false once the blob is judged unusable.
    bool takeHeader(const char*& data, qint64& length);
    bool failWith(State state, const QString& why);
    // A failed decryption: a write of the package or the blob itself.
    bool decryptFailed();

    QByteArray m_PackageID;
    QByteArray m_Key;
    CPath m_Target;
    std::unique_ptr<CTempTargetFile> m_Output;
    std::unique_ptr<CAESCrypter> m_Crypter;
    unsigned char m_Header[8] = {};
    int m_HeaderLength = 0;
    bool m_Decrypting = false;
    qint64 m_Received = 0;
    State m_State = State::eReceiving;
    QString m_Why;
};
