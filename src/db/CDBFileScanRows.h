#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "db/CDBQuery.h"

// The file rows of a Space present in its folder, joined with the version
// there, ordered by Path and Name: the rows a scan compares with the folder;
// and those with the folder rows in one statement.
class CDBFileScanRows
{
public:
    // The rows at path (or at and below it) with only the columns a scan
    // compares: Path, Name, FSID, Size, Attributes, Permissions, Fingerprint,
    // FileCreateTime and VersionCreateTime.
    static CDBQuery rows(quint32 spaceID, const QString& path, bool subtree);
    // The same rows with the given select list.
    static CDBQuery select(const QString& columns, quint32 spaceID, const QString& path, bool subtree);
    // The folder rows and the file rows above at path (or at and below it),
    // in one statement, ordered by Path and Name: Path, Name, Flags, FSID,
    // Attributes, Permissions and FileCreateTime of each, and for a file
    // Size, Fingerprint and VersionCreateTime of its version (NULL for a
    // folder). A row is a folder when its flags carry CDBFileFlag::Directory.
    static CDBQuery entries(quint32 spaceID, const QString& path, bool subtree);

    // One row of entries().
    struct EntryRow
    {
        bool isDir = false;
        QString path;
        QString name;
        qint64 fsID = 0;
        quint32 attributes = 0;
        quint32 permissions = 0;
        double created = 0;
        qint64 size = 0;          // files only
        QByteArray fingerprint;   // files only
        double modified = 0;      // files only: the version's time
    };
    // The rows of entries(), each handed to take, read straight from SQLite
    // where the driver allows it (rows of one folder share their path's
    // text). Call inside a transaction. False (logged) when the statement
    // failed; the rows taken until then are not all rows.
    static bool readEntries(quint32 spaceID, const QString& path, bool subtree,
                            const std::function<void(const EntryRow&)>& take);

private:
    static QString entriesSql(bool subtree);
    static bool readEntriesThroughDriver(quint32 spaceID, const QString& path, bool subtree,
                                         const std::function<void(const EntryRow&)>& take);
};
