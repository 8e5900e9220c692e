/*
 * Measures the matching entries of a folder and then reports progress as they are processed.
 * size() fills the set of pending paths and fixes the total, so it has to run before the work
 * starts; entryProcessed() takes paths out of the set and emits the signal.
 */
#include "CProgressEnabledDir.h"

#include <QRegExp>

#include "CDirIterator.h"
#include "CGlobal.h"

CProgressEnabledDir::CProgressEnabledDir(const CPath& path, QObject* parent)
    : QObject(parent)
    , CDir(path)
{ }

CProgressEnabledDir::~CProgressEnabledDir() = default;

qint64 CProgressEnabledDir::size(const QStringList& patterns, Filters filters, bool recursive)
{
    if (!usableFolder("CProgressEnabledDir::size")) {
        m_PendingPaths.clear();
        m_Total = 0;
        return -1;
    }
    CDirIterator it(
        CPath(absolutePath()), filters, recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QList<CFileInfo> folders;
    QList<CFileInfo> files;
    qint64 size = 0;
    if (!it.collect(folders, files, size)) {
        m_PendingPaths.clear();
        m_Total = 0;
        return -1;
    }
    const QStringList wanted = patterns.isEmpty() ? QStringList(QStringLiteral("*")) : patterns;
    QList<QRegExp> expressions;
    for (const QString& pattern : wanted)
        expressions.append(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard));
    auto matches = [&expressions](const QString& path) {
        for (const QRegExp& rx : expressions) {
            // indexIn() searches anywhere in the absolute path, ignoring case, so the pattern
            // "docs" also matches /data/Docs/a.txt.
            if (rx.indexIn(path) != -1)
                return true;
        }
        return false;
    };
    m_PendingPaths.clear();
    // The walk's byte count covers all files, so the others are taken off: with files of 100 and
    // 40 bytes and only the first matching, 140 becomes 100.
    for (const CFileInfo& file : files) {
        if (matches(file.absoluteFilePath()))
            m_PendingPaths.insert(file.absoluteFilePath());
        else
            size -= file.size();
    }
    for (const CFileInfo& folder : folders) {
        if (matches(folder.absoluteFilePath()))
            m_PendingPaths.insert(folder.absoluteFilePath());
    }
    KX_ASSERT(size >= 0);
    m_Total = m_PendingPaths.size();
    return size;
}

void CProgressEnabledDir::entryProcessed(const QString& path)
{
    // The path must be spelled as absoluteFilePath() gave it. An unknown or repeated path removes
    // nothing and emits the same count again.
    m_PendingPaths.remove(path);
    emit progress(m_Total - m_PendingPaths.size(), m_Total, path);
}
