#include "cryptography/CAESMd5Crypter.h"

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

// Pieces that may wait for the digest: the encryption runs ahead of it by at
// most this many pieces (a few MiB), then waits.
constexpr int kMaxWaitingPieces = 16;

} // namespace

CAESMd5Crypter::CAESMd5Crypter(Digest digest)
    : m_Digest(digest)
{
}

CAESMd5Crypter::~CAESMd5Crypter()
{
    finishHashing();
}

void CAESMd5Crypter::finishHashing()
{
    {
        QMutexLocker locker(&m_Mutex);
        while (m_Hashing)
            m_Changed.wait(&m_Mutex);
    }
    if (m_Job.isStarted())
        m_Job.waitForFinished();
}

void CAESMd5Crypter::drainPieces()
{
    QMutexLocker locker(&m_Mutex);
    while (!m_Pieces.isEmpty()) {
        const QByteArray piece = m_Pieces.dequeue();
        m_Changed.wakeAll();
        locker.unlock();
        m_Md5.update(piece.constData(), std::size_t(piece.size()));
        locker.relock();
    }
    m_Hashing = false;
    m_Changed.wakeAll();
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
    if (m_Digest == Digest::Inline) {
        m_Md5.update(buffer, std::size_t(length));
        return true;
    }
    // The engine reuses its buffer: the helper hashes a copy.
    QByteArray piece(buffer, int(length));
    QMutexLocker locker(&m_Mutex);
    while (m_Pieces.size() >= kMaxWaitingPieces)
        m_Changed.wait(&m_Mutex);
    m_Pieces.enqueue(piece);
    if (!m_Hashing) {
        m_Hashing = true;
        locker.unlock();
        // The job before has cleared m_Hashing and ends without touching
        // this object again.
        if (m_Job.isStarted())
            m_Job.waitForFinished();
        m_Job = QtConcurrent::run(aesMd5Pool(), CHelperPools::releasing([this] { drainPieces(); }));
    }
    return true;
}
