#pragma once

#include <QString>

#include "db/CDBQuery.h"

// The entries below a folder with the size of each file's version, in one
// statement: what summing a folder's size reads.
class CDBFolderSizeRows
{
public:
    // The entries of a Space whose folder path begins with `folder` and whose
    // flags are in the list (a text of CDBFileFlag values): ID, Path, Name,
    // Flags, CurrentVersionID, CurrentVersionIDInFS and Size, the size of the
    // version in the local folder, else of the current one (NULL when that
    // version row does not exist). Not ordered.
    static CDBQuery rows(quint32 spaceID, const QString& folder, const QString& flags);
};
