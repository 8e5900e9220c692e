/*
 * Reads, hashes and deflates small files on a helper pool so that their results are ready when the
 * caller wants them. add() starts a job per path, take() waits for it and removes it from the
 * table, and wait() waits but leaves it there. A job works on its own copies of path and
 * parameters and reports any failure as a result with ok false. CScope sets the store that
 * current() returns on the calling thread.
 */
#include "sync/CDeflateAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <zlib.h>

#include "CHelperPools.h"
#include "cryptography/CCrc32.h"
#include "cryptography/CHash.h"
#include "cryptography/CHashMd5Context.h"
#include "fs/CFSDescriptor.h"
#include "fs/CFSFileStamp.h"
#include "sync/CCompressibilityProbe.h"

namespace {

thread_local CDeflateAhead* t_Current = nullptr;

QThreadPool* deflateAheadPool()
{
    // Half the ideal thread count, kept between 1 and 4: 4 cores give 2 threads, 16 give 4.
    return CHelperPools::pool("deflate-ahead", qBound(1, QThread::idealThreadCount() / 2, 4));
}

bool deflateAheadStamp(int fd, CDeflateAhead::CStamp* stamp)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *stamp = CFSFileStamp::of(st);
    return true;
}

} // namespace

CDeflateAhead::~CDeflateAhead()
{
    QMutexLocker locker(&m_Mutex);
    // Waiting with the mutex held cannot block the jobs, since deflateFile() does not take it.
    for (QFuture<CResult>& job : m_Jobs)
        job.waitForFinished();
}

bool CDeflateAhead::add(const QString& path, const CParams& params)
{
    QMutexLocker locker(&m_Mutex);
    // Finished results count too until take() removes them, so six that are not taken stop further
    // additions.
    if (m_Jobs.size() >= kMaxAhead || m_Jobs.contains(path))
        return false;
    m_Jobs.insert(path, QtConcurrent::run(deflateAheadPool(), [path, params] { return deflateFile(path, params); }));
    return true;
}

bool CDeflateAhead::take(const QString& path, CResult* result)
{
    QFuture<CResult> job;
    {
        QMutexLocker locker(&m_Mutex);
        auto it = m_Jobs.find(path);
        if (it == m_Jobs.end())
            return false;
        // The job leaves the table before the wait, and the wait runs without the mutex, so add()
        // and waiting() are not held up for the length of a deflate.
        job = it.value();
        m_Jobs.erase(it);
    }
    *result = job.result();
    return true;
}

void CDeflateAhead::wait(const QString& path)
{
    QFuture<CResult> job;
    {
        QMutexLocker locker(&m_Mutex);
        // An unknown path yields a default QFuture, which counts as finished, so the wait below
        // returns at once.
        job = m_Jobs.value(path);
    }
    job.waitForFinished();
}

int CDeflateAhead::waiting() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Jobs.size();
}

CDeflateAhead::CResult CDeflateAhead::deflateFile(const QString& path, const CParams& params)
{
    CResult result;
    result.params = params;
    CFSDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    CStamp before;
    if (fd.get() < 0 || !deflateAheadStamp(fd.get(), &before) || before.size > kMaxFileBytes)
        return result;
    // One byte more than the size: a file that grew shows.
    QByteArray input(static_cast<int>(before.size) + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < input.size()) {
        const ssize_t got = ::read(fd.get(), input.data() + total, static_cast<size_t>(input.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return result;
        if (got == 0)
            break;
        total += got;
    }
    CStamp after;
    // The byte count and a second stamp must both match the first stamp; a file that changed while
    // it was read leaves ok false.
    if (total != before.size || !deflateAheadStamp(fd.get(), &after) || !(after == before))
        return result;
    // Closed before the hashing and deflating, so the file is held open for the reading alone.
    fd.reset();
    const auto* bytes = reinterpret_cast<const Bytef*>(input.constData());
    CHashMd5Context md5;
    md5.update(bytes, static_cast<std::size_t>(total));
    result.md5 = CHash::md5Final(md5);
    result.crc = CCrc32::update(0, bytes, static_cast<std::size_t>(total));

    result.level = params.level;
    if (params.probe && CCompressibilityProbe::probes(total)
        && !CCompressibilityProbe::worthDeflating(input.constData(), total, params.windowBits, params.memLevel,
                                                  params.strategy))
        result.level = 0;
    if (result.level == 0) {
        input.truncate(static_cast<int>(total));
        result.plain = input;
        result.stamp = before;
        result.ok = true;
        return result;
    }
    z_stream stream {};
    if (deflateInit2(&stream, result.level, Z_DEFLATED, params.windowBits, params.memLevel, params.strategy) != Z_OK)
        return result;
    // deflateBound() leaves room for the worst case, so a single deflate call with Z_FINISH can
    // end the stream.
    result.deflated = QByteArray(static_cast<int>(deflateBound(&stream, static_cast<uLong>(total))), Qt::Uninitialized);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(total);
    stream.next_out = reinterpret_cast<Bytef*>(result.deflated.data());
    stream.avail_out = static_cast<uInt>(result.deflated.size());
    const int status = deflate(&stream, Z_FINISH);
    const qint64 produced = static_cast<qint64>(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        result.deflated.clear();
        return result;
    }
    result.deflated.truncate(static_cast<int>(produced));
    result.stamp = before;
    result.ok = true;
    return result;
}

CDeflateAhead::CScope::CScope(CDeflateAhead* store)
    : m_Previous(t_Current)
{
    // The previous store is kept, so nested scopes on one thread restore each other in reverse
    // order.
    t_Current = store;
}

CDeflateAhead::CScope::~CScope()
{
    t_Current = m_Previous;
}

CDeflateAhead* CDeflateAhead::current()
{
    return t_Current;
}
