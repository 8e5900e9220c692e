#include "cryptography/CAESMd5Crypter.h"

#include <cstring>

#include <QThreadPool>
#include <QtConcurrent>

#include "CHelperPools.h"
#include "cryptography/CHash.h"

namespace {

// Two threads: one digest runs per crypter at a time, beside its encryption.
QThreadPool* aesMd5Pool()
{
    return CHelperPools::pool("aes-md5", 2);
}

} // namespace

CAESMd5Crypter::CAESMd5Crypter() = default;

CAESMd5Crypter::~CAESMd5Crypter()
{
    finishHashing();
}

void CAESMd5Crypter::finishHashing()
{
    if (m_Job.isStarted())
        m_Job.waitForFinished();
}

bool CAESMd5Crypter::encryptWithMd5(const QByteArray& key, QIODevice* input, QIODevice* output, QByteArray& md5)
{
    const bool ok = encrypt(key, input, output);
    finishHashing();
    if (!ok)
        return false;
    md5 = CHash::md5Final(m_Md5);
    return true;
}

bool CAESMd5Crypter::encryptWithHeaderMd5(
    const QByteArray& key, QIODevice* input, QIODevice* output, QByteArray& md5, const char* header, int headerLength)
{
    if (header && headerLength > 0) {
        finishHashing();
        m_Md5.update(header, std::size_t(headerLength));
    }
    return encryptWithMd5(key, input, output, md5);
}

bool CAESMd5Crypter::writeDevice(QIODevice* device, const char* buffer, qint64 length)
{
    const bool ok = CAESCrypter::writeDevice(device, buffer, length);
    if (!ok)
        return false;
    // The engine reuses its buffer: the job hashes a copy, kept in the same
    // allocation from piece to piece (a fresh one each piece costs page faults).
    finishHashing();
    m_Piece.resize(int(length));
    std::memcpy(m_Piece.data(), buffer, std::size_t(length));
    m_Job = QtConcurrent::run(aesMd5Pool(), [this] { m_Md5.update(m_Piece.constData(), std::size_t(m_Piece.size())); });
    return true;
}
