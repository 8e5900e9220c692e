#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include "CPath.h"

class CDBFile;

// Tells whether entries' paths in the local folder stay inside a Space root,
// for many entries of the same Space in a row. Each folder of the entries is
// checked once (its names, and the symbolic links on its way); an entry then
// costs one lstat of its own name, and only a name that is itself a symbolic
// link is resolved again. A folder asked for many entries is read once
// instead, and only its links and entries of unknown kind are looked at on
// their own. The verdicts are those of checking each entry's whole path on
// its own.
class CLocalPathGuard
{
public:
    explicit CLocalPathGuard(const CPath& spaceRoot);

    // The entry's path in the local folder when it stays inside the root: no
    // ".", ".." or separator among its names, no leading byte order mark
    // (a path would drop it), no symbolic link leading out, not marked as
    // invalid here. Empty otherwise.
    QString localPath(const CDBFile& file);

    // Whether a path that starts with the root leads somewhere inside it once
    // the symbolic links on its way are followed; a path that does not exist
    // (and is no dangling link) is inside when it starts with the root.
    static bool isBelowRoot(const CPath& spaceRoot, const QString& localPath);

private:
    struct Folder
    {
        CPath path;
        // The folder's text with a trailing separator, to put a name after.
        QString prefix;
        bool safe = false;
        int asked = 0;
        bool triedReading = false;
        bool listed = false;
        // The folder was not there when it was to be read.
        bool missing = false;
        // After the folder was read: the names that are links or of a kind
        // the listing did not tell.
        QSet<QByteArray> maybeLinks;
    };

    Folder& folderOf(const QString& entryPath);
    static bool isSymLink(Folder& folder, const QString& name, const QString& path);
    static void listMaybeLinks(Folder& folder);

    CPath m_Root;
    QHash<QString, Folder> m_Folders;
};
