#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "CDirListing.h"
#include "CPath.h"

// Walks a folder tree on open folder descriptors: a sub-folder is opened
// relative to its parent's descriptor (openat, never through a link), its
// entries are read with getdents64 and examined relative to its own
// descriptor (statx), so no path is resolved from the root again. It lists
// what CDirListing::listFacts lists: folders and regular files, no dot
// entries, no name that is not valid UTF-8 or that no path can hold. At most
// one descriptor per level of the tree is held (a few dozen levels; deeper
// folders are opened by path).
class CFSTreeWalker
{
public:
    // A listed folder, as the visitor sees it.
    struct Folder
    {
        QString key;  // the start key and the names below it: "/a/b/"
        CPath path;   // absolute
        int fd = -1;  // open while the visitor runs
    };
    // Takes one listed folder and its entries; false ends the walk.
    using Visitor = std::function<bool(const Folder& folder, const QList<CDirListing::FactEntry>& entries)>;

    enum Result {
        Done,    // every folder that could be opened was visited
        Stopped, // the visitor ended the walk
        Failed   // the process ran out of descriptors or memory: the listing is incomplete
    };

    // Walks the folder at path, whose key is startKey (ending with '/'), and
    // with recursive every folder below it. A folder that is gone, is no
    // longer a folder or cannot be read is left out; errno says why when
    // the result is Failed.
    static Result walk(const CPath& path, const QString& startKey, bool recursive, const Visitor& visit);

    // Levels of the tree that keep their descriptor open.
    static constexpr int kHeldLevels = 64;
};
