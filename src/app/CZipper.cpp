/*
 * Builds an archive source by source: it collects the folders and files, writes the folder entries
 * and then copies the files. A failure after the first check leaves zip() through fail(), which
 * closes the archive and sees to a single error signal. The abort flag is shared with other
 * threads and polled between steps and chunks. processZipJobs() drains the queued jobs through the
 * same zip(), one after the other.
 */
#include "CZipper.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <quazip/unzip.h>
#include <zlib.h>

#include "CBasicThread.h"
#include "CGlobal.h"
#include "fs/CFilePermissions.h"

CZipper::CZipper() = default;

CZipper::~CZipper() = default;

bool CZipper::isAborted() const
{
    // checkAborted() calls this with the mutex already held, which is why the mutex is recursive.
    QMutexLocker locker(&m_StateMutex);
    if (m_Aborted)
        return true;
    // A zip on a program thread also stops when that thread is being stopped.
    if (auto* thread = qobject_cast<CBasicThread*>(QThread::currentThread())) {
        const int state = thread->threadState();
        return state == CBasicThread::eExiting || state == CBasicThread::eFinished;
    }
    return false;
}

bool CZipper::checkAborted()
{
    // Test and reset happen under one lock, so an abort() from another thread cannot fall between
    // them and be lost.
    QMutexLocker locker(&m_StateMutex);
    if (!isAborted())
        return true;
    LOG_CRITICAL << "aborting ...";
    m_Aborted = false;
    // Tells fail() that the error signal has already gone out.
    m_ErrorEmitted = true;
    emit error(0);
    return false;
}

void CZipper::abort()
{
    QMutexLocker locker(&m_StateMutex);
    m_Aborted = true;
}

void CZipper::addZipJob(const CPath& source, const CPath& target)
{
    // The map holds one target per source: queuing a source again replaces its target. Jobs run in
    // the order of their source paths, not in the order they were added.
    m_Jobs.insert(source.toString(), target.toString());
}

// Returns false in every case so that callers can return its result directly; the archive is null
// when the failure comes before a successful open.
bool CZipper::fail(QuaZip* archive)
{
    // One error(0) per failed zip, also when an abort already sent it.
    if (!m_ErrorEmitted)
        emit error(0);
    m_ErrorEmitted = true;
    if (archive && archive->isOpen())
        archive->close();
    return false;
}

bool CZipper::zip(const CPath& source, const CPath& target, bool append, const QString& password)
{
    return zip(QList<CPath> {source}, target, append, password);
}

bool CZipper::zip(const QList<CPath>& sources, const CPath& target, bool append, const QString& password)
{
    // An empty list is refused without any signal.
    if (sources.isEmpty())
        return false;
    m_ErrorEmitted = false;
    const QFileInfo targetFile(target.toString());
    if (targetFile.isDir()) {
        LOG_WARNING << "targetFile.isDir()" << targetFile.absoluteFilePath();
        return fail(nullptr);
    }
    // Appending needs an existing target and creating needs a free name: append with no file gives
    // true != false and fails, and so does creating over an existing file.
    if (append != targetFile.exists()) {
        LOG_WARNING << "targetFile.exists()" << targetFile.absoluteFilePath();
        return fail(nullptr);
    }
    emit zipStarted();

    QuaZip archive(target.toString());
    // Zip64 lifts the 4 GiB limits of the plain zip format.
    archive.setZip64Enabled(true);
    if (!archive.open(append ? QuaZip::mdAdd : QuaZip::mdCreate)) {
        LOG_CRITICAL << QStringLiteral("failed to %1 zip target:").arg(append ? QStringLiteral("open") : QStringLiteral("create"))
                     << target.toString() << archive.getZipError();
        return fail(nullptr);
    }
    for (const CPath& source : sources) {
        const QString sourceText = source.toString();
        const QFileInfo sourceInfo(sourceText);
        // A root has no parent folder against which its entries could be named, and an empty path
        // would mean the current folder.
        const bool bareRoot = QDir(sourceText).isRoot() || sourceText.isEmpty();
        const bool exists = sourceInfo.exists();
        if (bareRoot || !exists || !checkAborted()) {
            LOG_WARNING << "cannot zip" << sourceText << "aborted or missing or root:" << !exists << bareRoot;
            return fail(&archive);
        }
        // Entry names start with the source's own name: for the folder /data/a the base is /data,
        // giving "a/" and "a/x.txt".
        const QDir base = sourceInfo.absoluteDir();
        QStringList folders;
        QStringList files;
        if (sourceInfo.isDir()) {
            folders << sourceInfo.absoluteFilePath();
            // Links are neither listed nor followed, so a link back to a parent folder cannot make
            // the walk endless.
            QDirIterator it(sourceInfo.absoluteFilePath(),
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info = it.fileInfo();
                if (info.isSymLink())
                    continue;
                (info.isDir() ? folders : files) << path;
            }
        } else {
            files << sourceInfo.absoluteFilePath();
        }
        if (!checkAborted())
            return fail(&archive);
        // Counted per source: a folder holding two files reports 1 to 3 of 3, and the next source
        // starts again at 1.
        const uint total = uint(folders.size() + files.size());
        uint actual = 0;
        for (const QString& folder : qAsConst(folders)) {
            // The trailing slash is what marks a zip entry as a folder.
            if (!writeDir(archive, base.relativeFilePath(folder) + QLatin1Char('/')))
                return fail(&archive);
            emit zipProgress(total, ++actual, 0, QFileInfo(folder).fileName());
        }
        for (const QString& file : qAsConst(files)) {
            if (!writeFile(archive, base.relativeFilePath(file), file, password))
                return fail(&archive);
            emit zipProgress(total, ++actual, QFileInfo(file).size(), file);
        }
    }
    emit zipFinished();
    archive.close();
    // Closing writes the central directory, so the final result is known only after it.
    return archive.getZipError() == UNZ_OK;
}

bool CZipper::writeDir(QuaZip& archive, const QString& entry)
{
    QuaZipNewInfo info(entry);
    info.dateTime = QDateTime::currentDateTime();
    info.setPermissions(CFilePermissions::defaultDirPermissions());
    // Opening and closing without a write leaves an entry that has no data, which is all a folder
    // needs.
    QuaZipFile file(&archive);
    if (!file.open(QIODevice::WriteOnly, info)) {
        LOG_CRITICAL << "failed to open zip" << archive.getZipError();
        return false;
    }
    file.close();
    if (file.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "error writing dir info:" << file.getZipError();
        return false;
    }
    return true;
}

bool CZipper::writeFile(QuaZip& archive, const QString& entry, const QString& sourceFile, const QString& password)
{
    if (entry.isEmpty() || sourceFile.isEmpty() || !checkAborted())
        return false;
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "failed to open file:" << sourceFile << source.errorString();
        return false;
    }
    QuaZipNewInfo info(entry);
    info.dateTime = QDateTime::currentDateTime();
    info.setPermissions(CFilePermissions::defaultFilePermissions());
    QuaZipFile file(&archive);
    // Kept in a local variable because open() gets a raw pointer into it. Without a password the
    // pointer is null and the entry is not encrypted. The negative window bits select raw deflate,
    // the form used inside zip files.
    const QByteArray latin1 = password.toLatin1();
    if (!file.open(QIODevice::WriteOnly, info, password.isEmpty() ? nullptr : latin1.constData(), 0, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)) {
        LOG_CRITICAL << "failed to open zip" << archive.getZipError();
        return false;
    }
    // Bounded memory whatever the size; an abort lands between chunks.
    const qint64 chunk = qBound<qint64>(1, source.size(), kChunkSize);
    // The chunk is the file size held between 1 byte and 4 MiB: a 10-byte file uses 10, a 10 MiB
    // file is read as 4, 4 and 2 MiB.
    QByteArray buffer;
    while (!source.atEnd()) {
        if (!checkAborted())
            return false;
        buffer.resize(int(chunk));
        const qint64 read = source.read(buffer.data(), chunk);
        if (read < 0) {
            LOG_CRITICAL << "failed to read:" << sourceFile;
            return false;
        }
        // Ends the loop when nothing more arrives although atEnd() is still false, for instance
        // when the file shrank meanwhile.
        if (read == 0)
            break;
        if (file.write(buffer.constData(), read) != read) {
            LOG_CRITICAL << "failed to write:" << file.errorString();
            return false;
        }
    }
    if (archive.getZipError() != UNZ_OK) {
        LOG_CRITICAL << "error zipping file:" << archive.getZipError();
        return false;
    }
    file.close();
    // Closing finishes the compressed data of the entry, so its error shows only now.
    return file.getZipError() == UNZ_OK;
}

void CZipper::processZipJobs()
{
    // Held through jobsFinished() and not recursive: a directly connected slot must not call
    // processZipJobs().
    QMutexLocker jobs(&m_JobMutex);
    emit jobsStarted();
    if (m_Jobs.isEmpty()) {
        LOG_WARNING << "nothing to do ..";
        emit jobsFinished();
        return;
    }
    while (!m_Jobs.isEmpty()) {
        // Jobs not yet started stay queued. An abort() during a zip is consumed there and ends
        // only that job.
        if (isAborted()) {
            LOG_CRITICAL << "aborting ...";
            break;
        }
        const auto job = m_Jobs.begin();
        const QString source = job.key();
        const QString target = job.value();
        // Key and value are copied first, since erasing invalidates the iterator. The job is gone
        // before it runs, so a failed one is not retried.
        m_Jobs.erase(job);
        if (QFileInfo::exists(source) && !zip(CPath(source), CPath(target), false, QString()))
            LOG_CRITICAL << "failed to zip:" << source << target;
    }
    emit jobsFinished();
}
