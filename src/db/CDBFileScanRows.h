#pragma once

#include <QString>

#include "db/CDBQuery.h"

// The file rows of a Space present in its folder, joined with the version
// there, ordered by Path and Name: the rows a scan compares with the folder.
class CDBFileScanRows
{
public:
    // The rows at path (or at and below it) with only the columns a scan
    // compares: Path, Name, FSID, Size, Attributes, Permissions, Fingerprint,
    // FileCreateTime and VersionCreateTime.
    static CDBQuery rows(quint32 spaceID, const QString& path, bool subtree);
    // The same rows with the given select list.
    static CDBQuery select(const QString& columns, quint32 spaceID, const QString& path, bool subtree);
};
