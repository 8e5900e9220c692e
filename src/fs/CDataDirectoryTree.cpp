#include "CDataDirectoryTree.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "CFile.h"
#include "CGlobal.h"
#include "CProgressEnabledDir.h"

namespace {

// What the data directory's listings see: no hidden entries.
constexpr QDir::Filters kDataTreeFilters = QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot;

enum class EDataEntry { eMissing, eFolder, eFile, eOther };

EDataEntry dataTreeEntry(const CPath& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return EDataEntry::eMissing;
    if (S_ISDIR(st.st_mode))
        return EDataEntry::eFolder;
    return S_ISREG(st.st_mode) ? EDataEntry::eFile : EDataEntry::eOther;
}

// Reports the copier's progress to the caller, on the working thread.
QMetaObject::Connection dataTreeConnect(CProgressEnabledDir& dir, const IDataDirectoryTree::Progress& progress)
{
    if (!progress)
        return {};
    return QObject::connect(&dir, &CProgressEnabledDir::progress, &dir,
        [progress](int current, int maximum, const QString&) { progress(current, maximum); }, Qt::DirectConnection);
}

} // namespace

void CDataDirectoryTree::registerHook()
{
    static CDataDirectoryTree* const s_Hook = new CDataDirectoryTree();
    IDataDirectoryTree::setHook(s_Hook);
}

qint64 CDataDirectoryTree::measure(const CPath& folder, const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names) {
        const CPath path = CPath(folder).append(CPath(name));
        switch (dataTreeEntry(path)) {
        case EDataEntry::eFolder: {
            CProgressEnabledDir dir(path);
            const qint64 size = dir.size(QStringList(), kDataTreeFilters, true);
            if (size < 0)
                return -1;
            total += size;
            break;
        }
        case EDataEntry::eFile:
            total += QFileInfo(path.toString()).size();
            break;
        case EDataEntry::eMissing:
        case EDataEntry::eOther:
            break;
        }
    }
    return total;
}

bool CDataDirectoryTree::copy(const CPath& source, const CPath& target, const Progress& progress)
{
    switch (dataTreeEntry(source)) {
    case EDataEntry::eFolder: {
        CProgressEnabledDir dir(source);
        // Counts the entries, so that the progress knows its end.
        if (progress && dir.size(QStringList(), kDataTreeFilters | QDir::Hidden, true) < 0)
            return false;
        dataTreeConnect(dir, progress);
        // Without force the first entry that cannot be copied ends the copy
        // with false: a partial copy must never count as the data directory.
        return dir.copyTo(target, false);
    }
    case EDataEntry::eFile:
        if (progress)
            progress(0, 1);
        if (!CFile::makePath(CPath(target.parent())) || !CFile::copy(source, target, false))
            return false;
        if (progress)
            progress(1, 1);
        return true;
    case EDataEntry::eMissing:
    case EDataEntry::eOther:
        break;
    }
    LOG_WARNING << "not a folder or file, not copied:" << source;
    return false;
}

bool CDataDirectoryTree::removeEntries(const CPath& folder, const QStringList& names, const Progress& progress)
{
    if (dataTreeEntry(folder) == EDataEntry::eMissing)
        return true;
    CProgressEnabledDir dir(folder);
    if (progress && dir.size(QStringList(), kDataTreeFilters | QDir::Hidden, true) < 0)
        return false;
    dataTreeConnect(dir, progress);
    // Exact names: a data entry's name is never taken as a pattern.
    for (const QString& name : names) {
        const CPath path = CPath(folder).append(CPath(name));
        switch (dataTreeEntry(path)) {
        case EDataEntry::eMissing:
            break;
        case EDataEntry::eFolder:
            if (!dir.rmdir(path, true, false))
                return false;
            break;
        case EDataEntry::eFile:
        case EDataEntry::eOther:
            if (!dir.remove(path))
                return false;
            break;
        }
    }
    return true;
}
