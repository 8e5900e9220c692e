#pragma once

#include <QDir>
#include <QDirIterator>
#include <QList>
#include <QStringList>

#include "CFileInfo.h"
#include "CPath.h"

// A directory iterator that returns CFileInfo values and can collect a whole
// tree while honouring the stop of its thread.
class CDirIterator : public QDirIterator
{
public:
    explicit CDirIterator(const CPath& path, IteratorFlags flags = NoIteratorFlags);
    CDirIterator(const CPath& path, QDir::Filters filters, IteratorFlags flags = NoIteratorFlags);
    CDirIterator(const CPath& path, const QStringList& nameFilters, QDir::Filters filters = QDir::NoFilter,
        IteratorFlags flags = NoIteratorFlags);
    virtual ~CDirIterator();

    CFileInfo fileInfo() const;

    // Walks the rest of the iteration into folders and files and sums the file
    // sizes; false when the calling thread was asked to stop.
    bool collect(QList<CFileInfo>& folders, QList<CFileInfo>& files, qint64& totalSize);
};
