#pragma once

#include <QHash>
#include <QString>

#include "CPath.h"

class CDBFile;

// Tells whether entries' paths in the local folder stay inside a Space root,
// for many entries of the same Space in a row. Each folder of the entries is
// checked once (its names, and the symbolic links on its way); an entry then
// costs one lstat of its own name, and only a name that is itself a symbolic
// link is resolved again. The verdicts are those of checking each entry's
// whole path on its own.
class CLocalPathGuard
{
public:
    explicit CLocalPathGuard(const CPath& spaceRoot);

    // The entry's path in the local folder when it stays inside the root: no
    // ".", ".." or separator among its names, no symbolic link leading out,
    // not marked as invalid here. Empty otherwise.
    QString localPath(const CDBFile& file);

    // Whether a path that starts with the root leads somewhere inside it once
    // the symbolic links on its way are followed; a path that does not exist
    // (and is no dangling link) is inside when it starts with the root.
    static bool isBelowRoot(const CPath& spaceRoot, const QString& localPath);

private:
    struct Folder
    {
        CPath path;
        bool safe = false;
    };

    const Folder& folderOf(const QString& entryPath);

    CPath m_Root;
    QHash<QString, Folder> m_Folders;
};
