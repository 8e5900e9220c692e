#include "cryptography/CHashMd5Beside.h"

#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "cryptography/CHash.h"

namespace {

// Digests of several copies may run at once, one per copy.
QThreadPool* md5BesidePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

} // namespace

CHashMd5Beside::CHashMd5Beside(std::size_t depth)
    : m_Depth(qMax<std::size_t>(depth, 1))
{
}

CHashMd5Beside::~CHashMd5Beside()
{
    wait();
}

void CHashMd5Beside::waitForPendingAtMost(std::size_t pending)
{
    while (m_Pieces.size() > pending)
        m_Taken.wait(&m_Mutex);
}

void CHashMd5Beside::add(const char* data, std::size_t length)
{
    QMutexLocker locker(&m_Mutex);
    waitForPendingAtMost(m_Depth - 1);
    m_Pieces.push_back(Piece {data, length});
    if (m_Draining)
        return;
    m_Draining = true;
    locker.unlock();
    // The previous helper run has left the queue: its end is only waited for.
    if (m_Job.isStarted())
        m_Job.waitForFinished();
    m_Job = QtConcurrent::run(md5BesidePool(), [this] { drain(); });
}

// One helper run takes the pieces in order until none is left.
void CHashMd5Beside::drain()
{
    QMutexLocker locker(&m_Mutex);
    while (!m_Pieces.empty()) {
        const Piece piece = m_Pieces.front();
        locker.unlock();
        m_Md5.update(piece.data, piece.length);
        locker.relock();
        m_Pieces.pop_front();
        m_Taken.wakeAll();
    }
    m_Draining = false;
    m_Taken.wakeAll();
}

void CHashMd5Beside::addHere(const char* data, std::size_t length)
{
    wait();
    m_Md5.update(data, length);
}

void CHashMd5Beside::wait()
{
    {
        QMutexLocker locker(&m_Mutex);
        waitForPendingAtMost(0);
        while (m_Draining)
            m_Taken.wait(&m_Mutex);
    }
    if (m_Job.isStarted())
        m_Job.waitForFinished();
    m_Job = QFuture<void>();
}

QByteArray CHashMd5Beside::result()
{
    wait();
    const QByteArray digest = CHash::md5Final(m_Md5);
    m_Md5.reset();
    return digest;
}
