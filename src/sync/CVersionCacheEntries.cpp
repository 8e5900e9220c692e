// The entries of a Space's packages: adding a file to the current package,
// reading one entry back, and the presence and removal of packages.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include "CGlobal.h"
#include "CHelperPools.h"
#include "core/CCompressionFilter.h"
#include "core/CDatabaseWriteLocker.h"
#include "cryptography/CHash.h"
#include "cryptography/CHashMd5Beside.h"
#include "cryptography/CHashMd5Context.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "fs/CFSFileStamp.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CCompressibilityProbe.h"
#include "sync/CDeflateAhead.h"
#include "sync/CPackageReadDevice.h"
#include "sync/CStoredEntryReader.h"
#include "sync/CTempTargetFile.h"
#include "sync/CVersionCache.h"
#include "sync/CVersionCacheLocks.h"

namespace {

// The piece that one read, digest and write take at a time.
constexpr qint64 kCopyPiece = qint64(1) << 20;

struct SourceStamp : CFSFileStamp
{
    bool ok = false;
};

SourceStamp entriesSourceStamp(int fd)
{
    SourceStamp stamp;
    stamp.size = 0;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return stamp;
    static_cast<CFSFileStamp&>(stamp) = CFSFileStamp::of(st);
    stamp.ok = true;
    return stamp;
}

void entriesSetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// A descriptor of the file beneath a device, for starting its writeback: the
// file itself, or the package file of a zip entry (opened by name, as the
// zip keeps its own file to itself); -1 for anything else.
class CEntriesWriteback
{
public:
    explicit CEntriesWriteback(QIODevice* device)
    {
        if (auto* entry = qobject_cast<QuaZipFile*>(device)) {
            const QString name = entry->getZip() ? entry->getZip()->getZipName() : QString();
            if (!name.isEmpty()) {
                m_Fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
                m_Owned = m_Fd >= 0;
            }
        } else if (auto* file = qobject_cast<QFileDevice*>(device)) {
            m_Fd = file->handle();
        }
    }
    ~CEntriesWriteback()
    {
        if (m_Owned)
            ::close(m_Fd);
    }
    CEntriesWriteback(const CEntriesWriteback&) = delete;
    CEntriesWriteback& operator=(const CEntriesWriteback&) = delete;

    // Starts writing what is written so far, without waiting for it.
    void start()
    {
        if (m_Fd >= 0)
            ::sync_file_range(m_Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

private:
    int m_Fd = -1;
    bool m_Owned = false;
};

// A central directory record without its name (no extra field, no comment).
constexpr qint64 kCentralRecordBytes = 46;

bool entriesSyncFile(const CPath& path)
{
    const int fd = ::open(QFile::encodeName(path.toString()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

namespace {

// The copy loop with its digest: two buffers in turn, the digest of one runs
// on a helper thread while it is written and the next piece is read into the
// other. Pieces of a megabyte stay in the cache between the read, the digest
// and the write. The digest of the last piece may still run when copy()
// returns: the caller closes and syncs the target meanwhile and asks for the
// digest afterwards. The buffers outlive the digest that reads them.
class CEntriesCopier
{
public:
    // Without a digest the pieces are only copied.
    explicit CEntriesCopier(bool digest = true)
        : m_WithDigest(digest)
    { }
    bool copy(QIODevice* source, QIODevice* target, qint64 size, qint64* copied, qint64 limit);
    // The same for a plain file as the source: the helper thread also reads
    // the next piece while this one is written, so that the writing thread
    // only writes. The digest is complete when it returns.
    bool copyFromFile(QIODevice* source, QIODevice* target, qint64 size, qint64* copied);
    QByteArray digest() { return m_ReadBeside ? CHash::md5Final(m_Md5) : m_Digest.result(); }

private:
    QByteArray m_Buffers[2];
    CHashMd5Beside m_Digest;
    CHashMd5Context m_Md5;
    bool m_ReadBeside = false;
    bool m_WithDigest = true;
};

// The helper threads of the copies that read beside their writes.
QThreadPool* entriesReadPool()
{
    return CHelperPools::pool("entries-read", qMax(2, QThread::idealThreadCount()));
}

bool CEntriesCopier::copyFromFile(QIODevice* source, QIODevice* target, qint64 size, qint64* copied)
{
    m_ReadBeside = true;
    const qint64 piece = qMin<qint64>(qMin<qint64>(CVersionCache::kCopyBuffer, kCopyPiece), qMax<qint64>(size, 1));
    m_Buffers[0] = QByteArray(static_cast<int>(piece), Qt::Uninitialized);
    if (size > piece)
        m_Buffers[1] = QByteArray(static_cast<int>(piece), Qt::Uninitialized);
    CEntriesWriteback writeback(size <= piece ? nullptr : target);
    qint64 total = 0;
    int current = 0;
    qint64 got = size > 0 && !source->atEnd() ? source->read(m_Buffers[0].data(), qMin(piece, size)) : 0;
    while (got > 0) {
        const qint64 nextWant = qMin(piece, size - total - got);
        qint64 nextGot = 0;
        const char* data = m_Buffers[current].constData();
        char* next = m_Buffers[current ^ 1].data();
        bool written = false;
        if (nextWant <= 0) {
            // The last piece (often the only one): no hand-over.
            m_Md5.update(data, static_cast<std::size_t>(got));
            written = target->write(data, got) == got;
        } else {
            // While this piece is written: its digest, then the next read.
            QFuture<void> helper = QtConcurrent::run(entriesReadPool(), CHelperPools::releasing([&, data, next, got, nextWant] {
                m_Md5.update(data, static_cast<std::size_t>(got));
                if (!source->atEnd())
                    nextGot = source->read(next, nextWant);
            }));
            written = target->write(data, got) == got;
            helper.waitForFinished();
        }
        if (!written) {
            LOG_CRITICAL << "Unable to write to zip file" << target->errorString();
            return false;
        }
        total += got;
        writeback.start();
        if (nextGot < 0) {
            LOG_CRITICAL << "Unexpected EOF" << source->errorString();
            return false;
        }
        got = nextGot;
        current ^= 1;
    }
    if (got < 0) {
        LOG_CRITICAL << "Unexpected EOF" << source->errorString();
        return false;
    }
    if (copied)
        *copied = total;
    return true;
}

bool CEntriesCopier::copy(QIODevice* source, QIODevice* target, qint64 size, qint64* copied, qint64 limit)
{
    const qint64 piece =
        qMin<qint64>(qMin<qint64>(CVersionCache::kCopyBuffer, kCopyPiece), qMax<qint64>(size, 1));
    const bool onePiece = size <= piece;
    int current = 0;
    // The target is synced when complete: its pages start on their way to
    // the disk while the copy goes on, so that the sync waits for little.
    CEntriesWriteback writeback(onePiece ? nullptr : target);
    qint64 total = 0;
    if (!source->atEnd()) {
        while (total < size) {
            QByteArray& buffer = m_Buffers[current];
            if (buffer.isEmpty())
                buffer = QByteArray(static_cast<int>(piece), Qt::Uninitialized);
            const qint64 want = qMin<qint64>(buffer.size(), size - total);
            const qint64 got = source->read(buffer.data(), want);
            if (got <= 0) {
                LOG_CRITICAL << "Unexpected EOF" << source->errorString();
                return false;
            }
            if (limit >= 0 && total + got > limit) {
                LOG_CRITICAL << "Entry larger than its version" << limit;
                return false;
            }
            if (m_WithDigest && onePiece)
                m_Digest.addHere(buffer.constData(), static_cast<std::size_t>(got));
            else if (m_WithDigest)
                m_Digest.add(buffer.constData(), static_cast<std::size_t>(got));
            if (target->write(buffer.constData(), got) != got) {
                LOG_CRITICAL << "Unable to write to zip file" << target->errorString();
                return false;
            }
            total += got;
            current ^= 1;
            writeback.start();
            if (source->atEnd())
                break;
        }
    }
    if (total != size)
        KX_ASSERT(total == size);
    if (copied)
        *copied = total;
    return true;
}

} // namespace

namespace {

// Copies the current entry through the zip library, digested unless digest
// is null; the phrase for the user on failure, else empty.
QString entriesCopyThroughZip(QuaZip* zip, QIODevice* output, QByteArray* digest, qint64 declared, qint64 limit)
{
    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::ReadOnly) || entry.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "Failed to open component" << entry.errorString() << entry.getZipError();
        return QStringLiteral("The version is not in its package");
    }
    qint64 copied = 0;
    if (!CVersionCache::copyData(&entry, output, digest, declared, &copied, limit))
        return QStringLiteral("The version cannot be copied out of its package");
    if (copied != declared || !entry.atEnd()) {
        LOG_CRITICAL << "Entry size differs from its declared size" << declared << copied;
        return QStringLiteral("The package is damaged");
    }
    if (entry.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "Error reading zip file" << entry.getZipError();
        return QStringLiteral("The package is damaged");
    }
    // Closing checks the CRC-32 of what was read.
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "Error closing zip file" << entry.getZipError();
        return QStringLiteral("The package is damaged");
    }
    return {};
}

// Copies the current entry straight from the package when it keeps its
// content as it is, else through the zip library; as above.
QString entriesCopyKeptOrThroughZip(CStoredEntryReader* kept, QuaZip* zip, QIODevice* output, QByteArray* digest,
                                    qint64 declared, qint64 limit)
{
    CHashMd5Context md5;
    const CStoredEntryReader::Result result = kept->read([&](const char* data, qint64 n) {
        if (digest)
            md5.update(data, std::size_t(n));
        return output->write(data, n) == n;
    });
    switch (result) {
    case CStoredEntryReader::Result::eRead:
        if (kept->size() != declared)
            return QStringLiteral("The package is damaged");
        if (digest)
            *digest = CHash::md5Final(md5);
        return {};
    case CStoredEntryReader::Result::eNotStored:
        return entriesCopyThroughZip(zip, output, digest, declared, limit);
    case CStoredEntryReader::Result::eDamaged:
        return QStringLiteral("The package is damaged");
    case CStoredEntryReader::Result::eReadFailed:
    case CStoredEntryReader::Result::eRefused:
        break;
    }
    return QStringLiteral("The version cannot be copied out of its package");
}

} // namespace

bool CVersionCache::copyData(QIODevice* source, QIODevice* target, QByteArray* md5, qint64 size, qint64* copied,
                             qint64 limit)
{
    CEntriesCopier copier(md5 != nullptr);
    if (!copier.copy(source, target, size, copied, limit))
        return false;
    if (md5)
        *md5 = copier.digest();
    return true;
}

void CVersionCache::rememberCheckedPackage(const QByteArray& packageID, const QHash<QByteArray, QByteArray>& digests)
{
    const CPath path = packagePath(packageID, false);
    struct stat st {};
    const bool known = !path.isEmpty() && ::stat(QFile::encodeName(path.toString()).constData(), &st) == 0;
    QMutexLocker locker(&m_Mutex);
    m_CheckedPackages.remove(packageID);
    if (!known || digests.isEmpty())
        return;
    // Any one goes when full: a package left out is only digested again.
    if (m_CheckedPackages.size() >= kMaxCheckedPackages)
        m_CheckedPackages.erase(m_CheckedPackages.begin());
    CheckedPackage checked;
    checked.device = quint64(st.st_dev);
    checked.inode = quint64(st.st_ino);
    checked.stamp = CFSFileStamp::of(st);
    checked.digests = digests;
    m_CheckedPackages.insert(packageID, checked);
}

QByteArray CVersionCache::checkedDigest(const QByteArray& packageID, int fd, const QByteArray& entryName) const
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    QMutexLocker locker(&m_Mutex);
    const auto it = m_CheckedPackages.constFind(packageID);
    if (it == m_CheckedPackages.constEnd() || it->device != quint64(st.st_dev) || it->inode != quint64(st.st_ino)
        || it->stamp != CFSFileStamp::of(st))
        return {};
    return it->digests.value(entryName);
}

bool CVersionCache::selectIndexedEntry(QuaZip* zip, const QByteArray& packageID, int fd, const QByteArray& entryName)
{
    struct stat st {};
    const bool stamped = fd >= 0 && ::fstat(fd, &st) == 0;
    CPackageEntryIndex index;
    bool known = false;
    if (stamped) {
        QMutexLocker locker(&m_Mutex);
        const auto it = m_EntryIndexes.constFind(packageID);
        if (it != m_EntryIndexes.constEnd() && it->device == quint64(st.st_dev) && it->inode == quint64(st.st_ino)
            && it->stamp == CFSFileStamp::of(st)) {
            index = it->index;
            known = true;
        }
    }
    if (!known) {
        if (!index.build(zip))
            return selectLatestEntry(zip, entryName);
        if (stamped) {
            QMutexLocker locker(&m_Mutex);
            if (m_EntryIndexes.size() >= kMaxIndexedPackages && !m_EntryIndexes.contains(packageID))
                m_EntryIndexes.erase(m_EntryIndexes.begin());
            IndexedPackage indexed;
            indexed.device = quint64(st.st_dev);
            indexed.inode = quint64(st.st_ino);
            indexed.stamp = CFSFileStamp::of(st);
            indexed.index = index;
            m_EntryIndexes.insert(packageID, indexed);
        }
    }
    // The walk as before where the index does not lead to the entry.
    return index.select(zip, entryName) || selectLatestEntry(zip, entryName);
}

QSharedPointer<QuaZip> CVersionCache::openPackage(bool* corrupt)
{
    const CPath path = packagePath(m_CurrentPackageID, true);
    *corrupt = false;
    if (path.isEmpty())
        return {};
    const QString name = path.toString();
    QFileInfo info(name);
    const qint64 size = info.exists() ? info.size() : 0;
    bool failed = false;
    if (m_EntryCount == -1) {
        if (size > 0) {
            QuaZip counter(name);
            counter.setZip64Enabled(true);
            if (counter.open(QuaZip::mdUnzip)) {
                int count = 0;
                for (bool more = counter.goToFirstFile(); more; more = counter.goToNextFile())
                    ++count;
                m_EntryCount = count;
                counter.close();
            } else {
                LOG_CRITICAL << "Failed to open zip file" << path << counter.getZipError();
                failed = true;
            }
        } else {
            m_EntryCount = 0;
        }
    }
    if (!failed) {
        // The zip works on a file of ours, whose position after the open is
        // where the additions will write (the backup starts there).
        auto* device = new QFile(name);
        QSharedPointer<QuaZip> zip(new QuaZip(device), [device](QuaZip* open) {
            delete open;
            delete device;
        });
        zip->setZip64Enabled(true);
        if (zip->open(size <= 0 ? QuaZip::mdCreate : QuaZip::mdAdd)) {
            // A new package holds Space data: private.
            if (size <= 0)
                ::chmod(QFile::encodeName(name).constData(), 0600);
            return zip;
        }
        LOG_CRITICAL << "Failed to open zip file" << path << zip->getZipError();
    }
    if (QFileInfo::exists(name)) {
        CFile file(path);
        if (!file.open(QIODevice::ReadWrite)) {
            LOG_CRITICAL << "Failed to open zip file for read/write" << path << file.QIODevice::errorString();
        } else {
            const qint64 want = qMin<qint64>(size, 200);
            if (file.read(want).size() == want) {
                *corrupt = true;
                LOG_CRITICAL << "Package is corrupted" << path;
            } else {
                LOG_CRITICAL << "Failed to read zip file" << path << file.QIODevice::errorString();
            }
        }
    }
    return {};
}

void CVersionCache::startPackageWriteback(QuaZip* zip)
{
    auto* file = qobject_cast<QFileDevice*>(zip ? zip->getIoDevice() : nullptr);
    if (file && file->isOpen() && file->flush())
        CEntriesWriteback(file).start();
}

bool CVersionCache::closePackage(QSharedPointer<QuaZip>& zip)
{
    if (!zip) {
        KX_ASSERT(zip);
        return false;
    }
    zip->close();
    const int error = zip->getZipError();
    zip.reset();
    if (error != UNZ_OK) {
        LOG_CRITICAL << "Error when closing zip file" << m_CurrentPackageID << error;
        return false;
    }
    return true;
}

bool CVersionCache::packageMustEnd(qint64 size, qint64 estimate, bool singleEntry) const
{
    const bool full = (singleEntry && size > 0) || (!singleEntry && size > kMaxPackageSize)
                      || m_EntryCount > kMaxEntriesBefore;
    const bool wouldOverflow = size > 0 && size + estimate > kMaxPackageSize;
    return full || wouldOverflow;
}

qint64 CVersionCache::sizeEstimate(CArchiveManager* manager, const CPath& source, qint64 size)
{
    // Stored entries take their whole size; others are taken to halve.
    CFilterItem rule;
    const bool ruled = manager && manager->compressionFilter().lookup(source, rule);
    return ruled && rule.level == 0 ? size : size / 2;
}

// ---- Batches

bool CVersionCache::beginBatch()
{
    QMutexLocker locker(&m_Mutex);
    if (m_BatchThread != nullptr)
        return m_BatchThread == QThread::currentThread();
    m_BatchThread = QThread::currentThread();
    m_BatchBroken = false;
    m_BatchEnd = eNoEnd;
    return true;
}

bool CVersionCache::batchHasRoomFor(CArchiveManager* manager, const CPath& source, qint64 size)
{
    const qint64 estimate = sizeEstimate(manager, source, qMax<qint64>(size, 0));
    QMutexLocker locker(&m_Mutex);
    if (!inBatchLocked() || m_CurrentPackageID.isEmpty())
        return true;
    if (!packageMustEnd(packageSizeLocked(m_CurrentPackageID), estimate, false))
        return true;
    m_BatchEnd = qMax(m_BatchEnd, eEnd);
    return false;
}

bool CVersionCache::finishAdditionLocked()
{
    if (!m_AdditionOpen)
        return true;
    if (!closeHeldZipLocked())
        return false;
    m_AdditionOpen = false;
    // The same steps as a single addition ends with: the entries on the
    // disk, then the backup no longer claimed.
    const CPath file = packagePath(m_CurrentPackageID, false);
    bool ok = !file.isEmpty() && entriesSyncFile(file);
    if (ok) {
        versionCacheReachedStep(ePackageWritten);
        m_PackageLog.containsBackup = false;
        ok = m_PackageLog.writeHeader();
        if (!ok)
            m_PackageLog.containsBackup = true;
    }
    if (!ok) {
        LOG_CRITICAL << "Failed to complete the batch's additions" << file;
        if (m_PackageLog.containsBackup && !recoverPackageLocked())
            LOG_CRITICAL << "Failed to restore package after a failed batch" << file;
        m_BatchBroken = true;
        return false;
    }
    versionCacheReachedStep(eBackupCleared);
    return true;
}

bool CVersionCache::closeHeldZipLocked()
{
    if (!m_HeldZip)
        return true;
    QSharedPointer<QuaZip> zip = m_HeldZip;
    m_HeldZip.reset();
    m_HeldPackage.clear();
    m_HeldTail = 0;
    if (closePackage(zip))
        return true;
    const CPath file = packagePath(m_CurrentPackageID, false);
    LOG_CRITICAL << "Failed to close the batch's package" << file;
    if (m_PackageLog.containsBackup && !recoverPackageLocked())
        LOG_CRITICAL << "Failed to restore package after a failed batch" << file;
    m_AdditionOpen = false;
    m_BatchBroken = true;
    return false;
}

qint64 CVersionCache::packageSizeLocked(const QByteArray& packageID) const
{
    if (m_HeldZip && packageID == m_HeldPackage) {
        const QIODevice* device = m_HeldZip->getIoDevice();
        if (device && device->isOpen())
            return device->pos() + m_HeldTail;
    }
    return packageSize(packageID);
}

bool CVersionCache::flushBatch()
{
    QMutexLocker locker(&m_Mutex);
    if (m_AdditionOpen) {
        // No other addition may have the zip open meanwhile.
        while (m_PackageBusy)
            m_PackageFree.wait(&m_Mutex);
        m_PackageBusy = true;
        finishAdditionLocked();
        releasePackageLocked();
    }
    return !m_BatchBroken;
}

bool CVersionCache::endBatch(bool* packageEnded)
{
    if (packageEnded)
        *packageEnded = false;
    // Not flushed (a rollback): the entries stay as unnamed ones, which the
    // clean-up collects with their package.
    flushBatch();
    BatchEnd wanted = eNoEnd;
    QByteArray pkg;
    {
        QMutexLocker locker(&m_Mutex);
        if (!inBatchLocked())
            return true;
        m_BatchThread = nullptr;
        m_BatchBroken = false;
        wanted = m_BatchEnd;
        m_BatchEnd = eNoEnd;
        pkg = m_CurrentPackageID;
    }
    if (wanted == eNoEnd || pkg.isEmpty())
        return true;
    if (!endPackage(pkg, wanted == eEndCorrupt))
        return false;
    if (wanted == eEndCorrupt) {
        QMutexLocker locker(&m_Mutex);
        m_CorruptCounts.remove(pkg);
    }
    if (packageEnded)
        *packageEnded = true;
    return true;
}

// One addition to the current package: the source and how it is deflated,
// the package it goes to, and how far the addition has changed that package.
struct CVersionCache::Addition
{
    Addition(const CPath& path, bool single, QString* whyText)
        : source(path)
        , input(path)
        , singleEntry(single)
        , why(whyText)
    { }

    const CPath source;
    CFile input;
    // The source as it was opened (size and times), ok when it could be read.
    CFSFileStamp before;
    bool beforeOk = false;
    qint64 estimate = 0;
    // A compression rule chose the parameters.
    bool ruled = false;
    int level = -1;
    int windowBits = -15;
    int memLevel = 8;
    int strategy = 0;
    bool singleEntry = false;
    // The package is ended after this entry (it was full and is new).
    bool endAfter = false;
    bool inBatch = false;
    QSharedPointer<QuaZip> zip;
    QByteArray pkg;
    CPath packageFile;
    bool backedUp = false;
    // Whether this addition joins the batch's open sequence (its backup
    // covers this entry too).
    bool joined = false;
    // A stream a helper deflated ahead, taken when it still fits the file.
    CDeflateAhead::CResult ahead;
    bool useAhead = false;
    // The zip is the batch's held one; tail: the bytes after the position
    // the zip opened at (-1: not known, the zip is closed after the entry).
    bool held = false;
    qint64 tail = -1;
    int entryNameBytes = 0;
    QString* const why;

    // Whether the zip stays open after the entry, for the batch's next one.
    bool holdsZip() const { return inBatch && (held || tail >= 0); }
};

bool CVersionCache::copyIn(CArchiveManager* manager, const CPath& source, const QByteArray& entryName,
                           QByteArray* packageID, QByteArray* md5, bool singleEntry, QString* why)
{
    Addition addition(source, singleEntry, why);
    addition.entryNameBytes = entryName.size();
    if (!openAdditionSource(manager, addition))
        return false;
    if (!claimAdditionPackage(addition))
        return false;
    // The claim is held from here on.
    addition.packageFile = packagePath(addition.pkg, false);
    QuaZipFile entry(addition.zip.data());
    if (!backUpForAddition(addition, entry))
        return false;
    chooseAdditionDeflate(addition);
    QByteArray sum;
    if (!writeAdditionEntry(addition, entry, entryName, &sum))
        return false;
    if (md5)
        *md5 = sum;
    return completeAddition(addition, packageID);
}

bool CVersionCache::openAdditionSource(CArchiveManager* manager, Addition& addition)
{
    CFilterItem rule;
    addition.ruled = manager && manager->compressionFilter().lookup(addition.source, rule);
    CFile& input = addition.input;
    if (!input.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Unable to open for reading" << addition.source << input.QIODevice::errorString();
        entriesSetWhy(addition.why,
                      QStringLiteral("The file cannot be read: %1").arg(input.QIODevice::errorString()));
        return false;
    }
    // Read once from start to end: the kernel reads ahead further.
    ::posix_fadvise(input.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const SourceStamp before = entriesSourceStamp(input.handle());
    addition.before = before;
    addition.beforeOk = before.ok;
    addition.estimate = sizeEstimate(manager, addition.source, before.size);
    if (addition.ruled) {
        addition.level = rule.level;
        addition.windowBits = rule.windowbits;
        addition.memLevel = rule.memlevel;
        addition.strategy = rule.strategy;
    }
    return true;
}

bool CVersionCache::claimAdditionPackage(Addition& addition)
{
    QString* const why = addition.why;
    for (;;) {
        QMutexLocker locker(&m_Mutex);
        if (m_CurrentPackageID.isEmpty()) {
            locker.unlock();
            if (!startPackage()) {
                entriesSetWhy(why, QStringLiteral("The version cache cannot start a package"));
                return false;
            }
            continue;
        }
        const QByteArray pkg = m_CurrentPackageID;
        addition.pkg = pkg;
        addition.inBatch = inBatchLocked();
        const qint64 size = packageSizeLocked(pkg);
        const bool full = (addition.singleEntry && size > 0) || (!addition.singleEntry && size > kMaxPackageSize)
                          || m_EntryCount > kMaxEntriesBefore;
        if (packageMustEnd(size, addition.estimate, addition.singleEntry)) {
            if (addition.inBatch) {
                // Ended after the batch's commit, never inside it.
                m_BatchEnd = qMax(m_BatchEnd, eEnd);
                entriesSetWhy(why, QStringLiteral("The package is full and ends after the batch"));
                return false;
            }
            locker.unlock();
            if (!endPackage(pkg, false) || !startPackage()) {
                entriesSetWhy(why, QStringLiteral("The version cache cannot start a package"));
                return false;
            }
            if (full && addition.singleEntry) {
                addition.endAfter = true;
                addition.singleEntry = false;
            }
            continue;
        }
        // The claim comes before the zip is opened: a zip opened while
        // another addition writes would not know of that addition's entry.
        if (m_PackageBusy) {
            m_PackageFree.wait(&m_Mutex);
            continue;
        }
        m_PackageBusy = true;
        // Another thread's batch sequence is completed before this addition
        // starts its own.
        if (m_AdditionOpen && !addition.inBatch && !finishAdditionLocked()) {
            releasePackageLocked();
            entriesSetWhy(why, QStringLiteral("The package cannot be written"));
            return false;
        }
        // The batch's own package, still open from its previous addition.
        if (addition.inBatch && m_AdditionOpen && m_HeldZip && m_HeldPackage == pkg) {
            addition.zip = m_HeldZip;
            addition.held = true;
            return true;
        }
        if (!closeHeldZipLocked()) {
            releasePackageLocked();
            entriesSetWhy(why, QStringLiteral("The package cannot be written"));
            return false;
        }
        bool corrupt = false;
        addition.zip = openPackage(&corrupt);
        if (addition.zip) {
            // What follows the position the zip writes at: its directory and
            // end records, which it writes again when it closes. A new
            // package (nothing yet on the disk) is closed after its first
            // entry, as outside a batch.
            QIODevice* device = addition.zip->getIoDevice();
            if (size > 0 && device && device->isOpen() && device->pos() <= size)
                addition.tail = size - device->pos();
            return true;
        }
        releasePackageLocked();
        if (!corrupt) {
            entriesSetWhy(why, QStringLiteral("The package cannot be opened"));
            return false;
        }
        const int count = ++m_CorruptCounts[pkg];
        if (count >= kCorruptLimit && addition.inBatch) {
            m_BatchEnd = eEndCorrupt;
        } else if (count >= kCorruptLimit) {
            LOG_INFO << "Starting new package";
            locker.unlock();
            if (!endPackage(pkg, true) || !startPackage()) {
                entriesSetWhy(why, QStringLiteral("The version cache cannot start a package"));
                return false;
            }
            locker.relock();
            m_CorruptCounts.remove(pkg);
        }
        entriesSetWhy(why, QStringLiteral("The package is damaged"));
        return false;
    }
}

bool CVersionCache::failAddition(Addition& addition, QuaZipFile& entry, const QString& text)
{
    if (entry.isOpen())
        entry.close();
    addition.input.close();
    if (addition.zip)
        closePackage(addition.zip);
    QMutexLocker locker(&m_Mutex);
    if (addition.held) {
        m_HeldZip.reset();
        m_HeldPackage.clear();
        m_HeldTail = 0;
    }
    // The package goes back to its state before this addition at once;
    // in a batch that takes the batch's earlier entries with it.
    if (addition.backedUp && m_PackageLog.containsBackup && !recoverPackageLocked())
        LOG_CRITICAL << "Failed to restore package after a failed addition" << addition.packageFile;
    if (addition.joined)
        m_BatchBroken = true;
    if (addition.backedUp)
        m_AdditionOpen = false;
    releasePackageLocked();
    entriesSetWhy(addition.why, text);
    return false;
}

bool CVersionCache::backUpForAddition(Addition& addition, QuaZipFile& entry)
{
    {
        QMutexLocker locker(&m_Mutex);
        addition.joined = m_AdditionOpen && addition.inBatch;
    }
    QIODevice* device = addition.zip ? addition.zip->getIoDevice() : nullptr;
    const qint64 writesFrom = device && device->isOpen() ? device->pos() : -1;
    if (addition.joined) {
        addition.backedUp = true;
    } else if (!backupPackage(addition.pkg, writesFrom)) {
        LOG_CRITICAL << "Failed to backup package" << addition.packageFile;
        return failAddition(addition, entry, QStringLiteral("The package cannot be backed up"));
    }
    addition.backedUp = true;
    return true;
}

void CVersionCache::chooseAdditionDeflate(Addition& addition)
{
    // A helper may have deflated the file already, with the same parameters,
    // while the entries before it were written; taken only when the file
    // still has the size and times it had when it was read.
    if (CDeflateAhead* store = CDeflateAhead::current()) {
        CDeflateAhead::CParams params;
        params.level = addition.level;
        params.windowBits = addition.windowBits;
        params.memLevel = addition.memLevel;
        params.strategy = addition.strategy;
        params.probe = !addition.ruled;
        const CDeflateAhead::CResult& ahead = addition.ahead;
        addition.useAhead = store->take(addition.source.toString(), &addition.ahead) && addition.beforeOk && ahead.ok
            && ahead.params == params && ahead.stamp == addition.before;
    }
    // Without a rule, a file whose start barely deflates is stored; the helper
    // has judged the same bytes already when its stream is taken.
    if (addition.useAhead)
        addition.level = addition.ahead.level;
    else if (!addition.ruled && addition.beforeOk && CCompressibilityProbe::probes(addition.before.size)
             && !CCompressibilityProbe::worthDeflatingFile(addition.input.handle(), addition.windowBits,
                                                           addition.memLevel, addition.strategy))
        addition.level = 0;
}

bool CVersionCache::writeAdditionEntry(Addition& addition, QuaZipFile& entry, const QByteArray& entryName,
                                       QByteArray* sum)
{
    const CPath& packageFile = addition.packageFile;
    const CFSFileStamp& before = addition.before;
    const CDeflateAhead::CResult& ahead = addition.ahead;
    const bool useAhead = addition.useAhead;
    CFile& input = addition.input;
    QuaZipNewInfo newInfo(QString::fromLatin1(entryName));
    // A stream deflated ahead goes in as it is (raw), with its checksum and
    // size; bytes read ahead to be stored go through the library's level 0.
    const bool raw = useAhead && ahead.level != 0;
    if (raw)
        newInfo.uncompressedSize = static_cast<ulong>(before.size);
    if (!entry.open(QIODevice::WriteOnly, newInfo, nullptr, raw ? ahead.crc : 0, Z_DEFLATED, addition.level, raw,
                    addition.windowBits, addition.memLevel, addition.strategy)) {
        LOG_CRITICAL << "Failed to open zip archive for writing" << packageFile << entry.getZipError();
        return failAddition(addition, entry, QStringLiteral("The package cannot be written"));
    }
    qint64 copied = 0;
    CEntriesCopier copier;
    if (useAhead) {
        const QByteArray& bytes = raw ? ahead.deflated : ahead.plain;
        if (entry.write(bytes) != bytes.size()) {
            LOG_CRITICAL << "Unable to write to zip file" << entry.errorString() << packageFile;
            return failAddition(addition, entry, QStringLiteral("The file cannot be copied into the version cache"));
        }
        copied = before.size;
    } else if (!copier.copyFromFile(&input, &entry, before.size, &copied)) {
        LOG_CRITICAL << "Failed to copy" << addition.source << packageFile;
        return failAddition(addition, entry, QStringLiteral("The file cannot be copied into the version cache"));
    }
    // A file that another program changes meanwhile is not taken half-way.
    const SourceStamp after = entriesSourceStamp(input.handle());
    if (!after.ok || copied != before.size || after.size != before.size || after.mtimeNs != before.mtimeNs
        || after.ctimeNs != before.ctimeNs || (!useAhead && !input.atEnd())) {
        LOG_WARNING << "File changed while it was copied" << addition.source;
        return failAddition(addition, entry, QStringLiteral("The file changed while it was being copied"));
    }
    if (entry.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "Error writing to zip file" << packageFile << entry.getZipError();
        return failAddition(addition, entry, QStringLiteral("The package cannot be written"));
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "Error writing to zip file" << packageFile << entry.getZipError();
        return failAddition(addition, entry, QStringLiteral("The package cannot be written"));
    }
    input.close();
    // A batch syncs its package once, when its entries go to the disk: the
    // disk starts writing a large entry now, so that the sync waits for less.
    // Small entries are left to that sync: a write each would cost more.
    if (addition.inBatch && before.size >= kEarlyWritebackFrom)
        startPackageWriteback(addition.zip.data());
    // In a batch the zip stays open for the next addition; its directory is
    // written when the batch's entries go to the disk.
    if (addition.holdsZip()) {
        if (addition.zip->getZipError() != UNZ_OK) {
            LOG_CRITICAL << "Error writing to zip file" << packageFile << addition.zip->getZipError();
            return failAddition(addition, entry, QStringLiteral("The package cannot be written"));
        }
    } else if (!closePackage(addition.zip) || (!addition.inBatch && !entriesSyncFile(packageFile))) {
        LOG_CRITICAL << "Failed to close zip file" << packageFile;
        return failAddition(addition, entry, QStringLiteral("The package cannot be written"));
    }
    *sum = useAhead ? ahead.md5 : copier.digest();
    return true;
}

bool CVersionCache::completeAddition(Addition& addition, QByteArray* packageID)
{
    if (addition.inBatch) {
        // The sync and the end of the sequence come with flushBatch().
        QMutexLocker locker(&m_Mutex);
        m_AdditionOpen = true;
        if (addition.holdsZip()) {
            // Each entry adds its record to the directory: a fixed part and
            // its name (no extra field, no comment).
            m_HeldTail = (addition.held ? m_HeldTail : addition.tail) + kCentralRecordBytes + addition.entryNameBytes;
            m_HeldZip = addition.zip;
            m_HeldPackage = addition.pkg;
            addition.zip.reset();
        }
        if (m_EntryCount >= 0)
            ++m_EntryCount;
        releasePackageLocked();
        if (packageID)
            *packageID = addition.pkg;
        locker.unlock();
        if (addition.holdsZip())
            versionCacheReachedStep(eEntryHeld);
        return true;
    }
    versionCacheReachedStep(ePackageWritten);
    {
        QMutexLocker locker(&m_Mutex);
        if (m_EntryCount >= 0)
            ++m_EntryCount;
    }
    if (packageID)
        *packageID = addition.pkg;
    setContainsBackup(false);
    versionCacheReachedStep(eBackupCleared);
    releasePackage();
    if (addition.endAfter && !endPackage(addition.pkg, false)) {
        entriesSetWhy(addition.why, QStringLiteral("The package cannot be registered"));
        return false;
    }
    return true;
}

bool CVersionCache::selectLatestEntry(QuaZip* zip, const QByteArray& entryName)
{
    const QString name = QString::fromLatin1(entryName);
    int latest = -1;
    int index = 0;
    for (bool more = zip->goToFirstFile(); more; more = zip->goToNextFile(), ++index) {
        if (zip->getCurrentFileName() == name)
            latest = index;
    }
    if (latest < 0 || zip->getZipError() != UNZ_OK || !zip->goToFirstFile())
        return false;
    for (int i = 0; i < latest; ++i) {
        if (!zip->goToNextFile())
            return false;
    }
    return true;
}

bool CVersionCache::copyOut(const QByteArray& packageID, const QByteArray& entryName, const CPath& target,
                            QByteArray* md5, qint64* size, bool removeTarget, qint64 expectedSize,
                            const QByteArray& expectedMd5, QString* why, bool durable)
{
    bool claimed = false;
    {
        QMutexLocker locker(&m_Mutex);
        claimed = claimPackage(packageID);
        // The batch's held zip writes its directory, so that the package
        // can be read; a failure puts the package back as before the batch.
        if (claimed)
            closeHeldZipLocked();
    }
    auto release = [&]() {
        if (claimed) {
            releasePackage();
            claimed = false;
        }
    };
    const CPath zipPath = packagePath(packageID, false);
    if (zipPath.isEmpty()) {
        release();
        entriesSetWhy(why, QStringLiteral("The package name is not valid"));
        return false;
    }
    // Opened here, so that the package checked on its way in can be told by
    // the file actually read.
    QFile zipFile(zipPath.toString());
    const bool fileOpen = zipFile.open(QIODevice::ReadOnly);
    // The zip reads headers and entry through one window of the file.
    CPackageReadDevice reader(fileOpen ? zipFile.handle() : -1);
    QuaZip zip(&reader);
    zip.setZip64Enabled(true);
    if (!fileOpen || !reader.open(QIODevice::ReadOnly) || !zip.open(QuaZip::mdUnzip)) {
        CDatabaseWriteLocker dbLock;
        if (QFileInfo::exists(zipPath.toString())) {
            LOG_CRITICAL << "Failed to open zip file" << zipPath << zip.getZipError();
            entriesSetWhy(why, QStringLiteral("The package cannot be opened"));
        } else {
            LOG_WARNING << "Resource does not exist" << zipPath << entryName;
            archiveManager()->removePackageFromDB(packageID, 0, true);
            entriesSetWhy(why, QStringLiteral("The package is not in the version cache"));
        }
        release();
        return false;
    }
    CTempTargetFile output(target);
    auto fail = [&](const QString& text) {
        output.discard();
        zip.close();
        release();
        entriesSetWhy(why, text);
        return false;
    };
    if (!selectIndexedEntry(&zip, packageID, zipFile.handle(), entryName)) {
        LOG_CRITICAL << "Failed to find component" << zipPath << entryName << zip.getZipError();
        return fail(QStringLiteral("The version is not in its package"));
    }
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) {
        LOG_CRITICAL << "Failed to get zip info" << zipPath << entryName;
        return fail(QStringLiteral("The package is damaged"));
    }
    const qint64 declared = static_cast<qint64>(info.uncompressedSize);
    if (declared < 0 || (expectedSize >= 0 && declared > expectedSize)) {
        LOG_CRITICAL << "Entry larger than its version" << zipPath << entryName << declared << expectedSize;
        return fail(QStringLiteral("The stored content is larger than its version"));
    }
    // The complete copy replaces an existing target in one step; until then,
    // and when the copy fails, the target stays as it was.
    Q_UNUSED(removeTarget);
    if (!output.open()) {
        LOG_CRITICAL << "Unable to open file for writing" << zipPath << target << output.errorString();
        return fail(QStringLiteral("The file cannot be written: %1").arg(output.errorString()));
    }
    // A package checked when it came in needs no second MD5 of the entry.
    QByteArray digest = checkedDigest(packageID, zipFile.handle(), entryName);
    const bool checked = !digest.isEmpty();
    // An entry kept as it is (an incompressible file) is copied straight
    // from the package; a compressed one through the zip library.
    CStoredEntryReader kept(&zip, &reader);
    const QString failure = entriesCopyKeptOrThroughZip(&kept, &zip, &output.device(), checked ? nullptr : &digest,
                                                        declared, expectedSize);
    if (!failure.isEmpty()) {
        LOG_CRITICAL << "Failed to copy" << zipPath << target << entryName << failure << kept.why();
        return fail(failure);
    }
    if (!expectedMd5.isEmpty() && digest != expectedMd5) {
        LOG_CRITICAL << "Entry differs from its version's fingerprint" << zipPath << entryName;
        return fail(QStringLiteral("The stored content differs from its version"));
    }
    versionCacheReachedStep(eCopyOutWritten);
    if (!output.commit(durable ? CTempTargetFile::Sync::eContentAndName : CTempTargetFile::Sync::eNothing)) {
        LOG_CRITICAL << "Failed to flush file" << target << output.errorString();
        return fail(QStringLiteral("The file cannot be written: %1").arg(output.errorString()));
    }
    zip.close();
    release();
    if (md5)
        *md5 = digest;
    if (size)
        *size = declared;
    CDBAPI().touchPackage(packageID);
    return true;
}

bool CVersionCache::exists(const QByteArray& packageID)
{
    QMutexLocker locker(&m_Mutex);
    if (!packageID.isEmpty() && packageID == m_CurrentPackageID)
        return true;
    locker.unlock();
    CDBQuery row = CDBAPI().getPackage(packageID);
    if (!row.isActive() || !row.next())
        return false;
    const int status = row.getInt(QStringLiteral("Status"));
    const double access = row.getDouble(QStringLiteral("AccessTime"));
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    if (access < now - 60000.0)
        CDBAPI().touchPackage(packageID);
    if (status == S_REMOTE)
        return false;
    const CPath path = packagePath(packageID, false);
    if (!path.isEmpty() && QFileInfo::exists(path.toString()))
        return true;
    KX_ASSERT(false);
    LOG_CRITICAL << "(!packageExistsInFS && packageExistsInDB):" << packageID;
    archiveManager()->removePackageFromDB(packageID, 0, status == S_NEW);
    return false;
}

bool CVersionCache::remove(const QByteArray& packageID, bool deleteRecord)
{
    CDatabaseWriteLocker dbLock;
    QMutexLocker locker(&m_Mutex);
    if (!packageID.isEmpty() && packageID == m_CurrentPackageID) {
        locker.unlock();
        if (!endPackage(packageID, false))
            return false;
        locker.relock();
    }
    m_CorruptCounts.remove(packageID);
    m_CheckedPackages.remove(packageID);
    const CPath path = packagePath(packageID, false);
    if (path.isEmpty())
        return false;
    QFileInfo info(path.toString());
    const bool present = info.exists();
    const qint64 size = present ? info.size() : 0;
    if (!archiveManager()->removePackageFromDB(packageID, size, deleteRecord))
        return false;
    if (!present)
        return true;
    LOG_INFO << "removing package in fs:" << packageID;
    if (!CFile::remove(path))
        return false;
    LOG_INFO << "package succesfully removed from fs:" << packageID;
    return true;
}
