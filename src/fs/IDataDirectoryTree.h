#pragma once

#include <functional>

#include <QStringList>

#include "COverridable.h"
#include "CPath.h"

// Copies, measures and removes the trees of the data directory for its move
// to another folder. Symbolic links inside a tree are copied and removed as
// links, never followed. The real one is CDataDirectoryTree; tests replace it
// for a while to inject faults.
class IDataDirectoryTree : public COverridable<IDataDirectoryTree>
{
public:
    // Entries done so far of all entries of the current tree.
    using Progress = std::function<void(int current, int maximum)>;

    virtual ~IDataDirectoryTree() = default;

    // Bytes of the named entries of folder with everything in them; -1 when
    // they cannot be walked. Missing names count 0.
    virtual qint64 measure(const CPath& folder, const QStringList& names) = 0;
    // Copies a folder tree, or a single file, to target; missing parents of
    // the target are made.
    virtual bool copy(const CPath& source, const CPath& target, const Progress& progress) = 0;
    // Removes the named entries of folder with everything in them.
    virtual bool removeEntries(const CPath& folder, const QStringList& names, const Progress& progress) = 0;

    enum ERename { eRenamed, eNotRenamed, eRenameFailed };
    // Moves a folder tree or a file to target by renaming it, never replacing
    // an existing target: eNotRenamed when the two lie on different file
    // systems (or the file system cannot rename so), with nothing changed,
    // for the caller to copy instead. One without its own renames nothing.
    virtual ERename rename(const CPath& source, const CPath& target)
    {
        Q_UNUSED(source)
        Q_UNUSED(target)
        return eNotRenamed;
    }

    static IDataDirectoryTree& standard();
};
