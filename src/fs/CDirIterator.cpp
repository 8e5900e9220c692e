/*
 * Lists a folder through QDirIterator, after testing the path. Each constructor passes the path
 * through listedPath, so a refused path reaches the base class as empty text; refuseIfUnusable
 * then keeps the reason in m_Error, which collect checks before it walks.
 */
#include "CDirIterator.h"

#include <cerrno>

#include <QThread>

#include "CBasicThread.h"
#include "CFSHelper.h"

CDirIterator::CDirIterator(const CPath& path, IteratorFlags flags)
    : QDirIterator(listedPath(path), flags)
{
    refuseIfUnusable(path);
}

CDirIterator::CDirIterator(const CPath& path, QDir::Filters filters, IteratorFlags flags)
    : QDirIterator(listedPath(path), filters, flags)
{
    refuseIfUnusable(path);
}

CDirIterator::CDirIterator(
    const CPath& path, const QStringList& nameFilters, QDir::Filters filters, IteratorFlags flags)
    : QDirIterator(listedPath(path), nameFilters, filters, flags)
{
    refuseIfUnusable(path);
}

CDirIterator::~CDirIterator() = default;

// Members are built after the base class, so the reason found by listedPath could not be kept
// then; it is worked out again here, without a second log entry.
void CDirIterator::refuseIfUnusable(const CPath& path)
{
    m_Error = CFSHelper::pathProblem(path);
    if (!m_Error.isEmpty())
        errno = EINVAL; // as the check left it, before QDirIterator ran
}

QString CDirIterator::listedPath(const CPath& path)
{
    return CFSHelper::checkPath(path, "CDirIterator") ? path.toString() : QString();
}

CFileInfo CDirIterator::fileInfo() const
{
    return CFileInfo(QDirIterator::fileInfo());
}

bool CDirIterator::collect(QList<CFileInfo>& folders, QList<CFileInfo>& files, qint64& totalSize)
{
    totalSize = 0;
    if (!m_Error.isEmpty())
        return false;
    while (hasNext()) {
        // Asked before each entry, so a stopped thread leaves with the entries and sizes gathered
        // so far.
        if (!CBasicThread::currentThreadIsRunning())
            return false;
        next();
        const QFileInfo info = QDirIterator::fileInfo();
        if (info.isDir()) {
            folders.append(CFileInfo(info));
        } else {
            files.append(CFileInfo(info));
            totalSize += info.size();
        }
    }
    return true;
}
