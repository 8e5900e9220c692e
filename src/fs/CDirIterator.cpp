#include "CDirIterator.h"

#include <QThread>

#include "CBasicThread.h"

CDirIterator::CDirIterator(const CPath& path, IteratorFlags flags)
    : QDirIterator(path.toString(), flags)
{ }

CDirIterator::CDirIterator(const CPath& path, QDir::Filters filters, IteratorFlags flags)
    : QDirIterator(path.toString(), filters, flags)
{ }

CDirIterator::CDirIterator(
    const CPath& path, const QStringList& nameFilters, QDir::Filters filters, IteratorFlags flags)
    : QDirIterator(path.toString(), nameFilters, filters, flags)
{ }

CDirIterator::~CDirIterator() = default;

CFileInfo CDirIterator::fileInfo() const
{
    return CFileInfo(QDirIterator::fileInfo());
}

bool CDirIterator::collect(QList<CFileInfo>& folders, QList<CFileInfo>& files, qint64& totalSize)
{
    totalSize = 0;
    while (hasNext()) {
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
