#pragma once

#include <QDir>
#include <QDirIterator>
#include <QList>
#include <QStringList>

#include "CFileInfo.h"
#include "CPath.h"

// A directory iterator that returns CFileInfo values and can collect a whole
// tree while honouring the stop of its thread. A path that may not reach the
// system (see CFSHelper::checkPath) is refused when the iterator is made: it
// lists nothing, and errorString() tells why.
class CDirIterator : public QDirIterator
{
public:
    explicit CDirIterator(const CPath& path, IteratorFlags flags = NoIteratorFlags);
    CDirIterator(const CPath& path, QDir::Filters filters, IteratorFlags flags = NoIteratorFlags);
    CDirIterator(const CPath& path, const QStringList& nameFilters, QDir::Filters filters = QDir::NoFilter,
        IteratorFlags flags = NoIteratorFlags);
    virtual ~CDirIterator();

    CFileInfo fileInfo() const;

    // Why the path was refused; empty when it is being listed.
    QString errorString() const { return m_Error; }

    // Walks the rest of the iteration into folders and files and sums the file
    // sizes; false when the path was refused or the calling thread was asked
    // to stop.
    bool collect(QList<CFileInfo>& folders, QList<CFileInfo>& files, qint64& totalSize);

private:
    // The text handed to QDirIterator: empty, which opens and lists nothing,
    // for a refused path.
    static QString listedPath(const CPath& path);
    void refuseIfUnusable(const CPath& path);

    QString m_Error;
};
