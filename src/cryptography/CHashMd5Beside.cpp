#include "cryptography/CHashMd5Beside.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "CHelperPools.h"
#include "cryptography/CHash.h"

namespace {

// Digests of several copies may run at once, one per copy.
QThreadPool* md5BesidePool()
{
    return CHelperPools::pool("md5-beside", qMax(2, QThread::idealThreadCount()));
}

} // namespace

CHashMd5Beside::CHashMd5Beside() = default;

CHashMd5Beside::~CHashMd5Beside()
{
    wait();
}

void CHashMd5Beside::add(const char* data, std::size_t length)
{
    wait();
    m_Job = QtConcurrent::run(md5BesidePool(), CHelperPools::releasing([this, data, length] { m_Md5.update(data, length); }));
}

void CHashMd5Beside::addHere(const char* data, std::size_t length)
{
    wait();
    m_Md5.update(data, length);
}

void CHashMd5Beside::wait()
{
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
