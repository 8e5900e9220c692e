#include "CDataDirectoryTree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

// A folder that counts the entries a copy has passed and reports them
// against the number a quick walk found first.
class CDataTreeCopier : public CDir
{
public:
    CDataTreeCopier(const CPath& path, const IDataDirectoryTree::Progress& progress)
        : CDir(path)
        , m_Progress(progress)
    {
        if (m_Progress)
            m_Total = CDir::countTree(path);
    }

protected:
    void entryProcessed(const QString&) override
    {
        if (m_Progress)
            m_Progress(qMin(++m_Done, m_Total), qMax(m_Total, 1));
    }

private:
    IDataDirectoryTree::Progress m_Progress;
    int m_Total = 0;
    int m_Done = 0;
};

} // namespace

IDataDirectoryTree& IDataDirectoryTree::standard()
{
    static CDataDirectoryTree* const s_Tree = new CDataDirectoryTree();
    return *s_Tree;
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
        CDataTreeCopier dir(source, progress);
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
    // Removal is quick beside the copy: its progress is one step per entry
    // name, without a walk to count the trees first.
    CDir dir(folder);
    int done = 0;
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
        if (progress)
            progress(++done, names.size());
    }
    return true;
}

IDataDirectoryTree::ERename CDataDirectoryTree::rename(const CPath& source, const CPath& target)
{
    if (dataTreeEntry(source) == EDataEntry::eMissing)
        return eRenameFailed;
    const QByteArray from = QFile::encodeName(source.toString());
    const QByteArray to = QFile::encodeName(target.toString());
    // Never replaces: an empty folder or a file at the target would vanish
    // under a plain rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return eRenamed;
    const int error = errno;
    // Another file system, or one that cannot rename without replacing.
    if (error == EXDEV || error == EINVAL || error == ENOSYS)
        return eNotRenamed;
    LOG_WARNING << "could not rename" << source << "to" << target << ::strerror(error);
    return eRenameFailed;
}
