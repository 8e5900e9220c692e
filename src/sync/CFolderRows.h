#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

#include "sync/CCompareResult.h"
#include "sync/CFileRecord.h"

// The database's file rows of a scan, read once in folder order and kept as
// one run of rows per folder, so that a folder on disk is compared with its
// own rows only: no table of the whole tree on either side. Keys (folder key
// and name) are compared exactly, as a comparison by entry key does.
class CFolderRows
{
public:
    // Adds a row; rows of one folder are expected one after the other.
    void append(const CFileRecord& row);
    // Call once after the last row: groups the rows by folder.
    void finishReading();
    // The rows read, less the duplicates of one key (the last one counts).
    qint64 rowCount() const { return m_RowCount; }

    // Compares the folder's files on disk with its rows by name: equal
    // pairs are counted, changed pairs and the files without a row are
    // added to the result. False when a pair cannot be compared.
    bool matchFolder(const QString& folderKey, const QList<CFileRecord>& onDisk, bool withContent,
                     CCompareResult& result);
    // The rows that no file on disk matched go to the database side's singles.
    void takeUnmatched(CCompareResult& result);

private:
    struct Range
    {
        int first = 0;
        int count = 0;
    };
    // Indexes the rows by folder; a folder's rows that came apart are put
    // together first.
    void indexFolders();

    std::vector<CFileRecord> m_Rows;
    // Rows matched by a file on disk, or dropped as an earlier duplicate.
    std::vector<bool> m_Taken;
    QHash<QString, Range> m_Folders;
    qint64 m_RowCount = 0;
};
