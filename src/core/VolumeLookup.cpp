/*
 * Passes questions about volumes to the registered hook and answers them itself when there is
 * none. The free functions test the hook for null, while the IVolumeLookup bodies serve a hook
 * that overrides only the pure virtual methods. Both ways meet in plainEntryExists().
 */
#include "core/IVolumeLookup.h"

#include <QFileInfo>

namespace VolumeLookup {

int fileSystemType(const CPath& path)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->fileSystemType(path) : 0;
}

bool isCaseSensitive(const CPath& path)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->isCaseSensitive(path) : true;
}

} // namespace VolumeLookup

namespace VolumeLookup {

bool folderExists(const CPath& path)
{
    // An empty path is answered here, so the hook is not asked about it.
    if (path.isEmpty())
        return false;
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->folderExists(path) : QFileInfo(path.toString()).isDir();
}

} // namespace VolumeLookup

// Without the file-system layer: no volume is known, entries are tested as
// Qt sees them (case-sensitively on Linux) and nothing is filtered.
VolumeFacts IVolumeLookup::volumeFacts(const CPath&) const
{
    return VolumeFacts();
}

namespace {

// isDirectory may be null and is written only when an entry is found. A dangling link gives true
// with isDirectory false, since isDir() follows the link.
bool plainEntryExists(const CPath& path, bool* isDirectory)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path.toString());
    // A dangling link is an entry too.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (isDirectory)
        *isDirectory = info.isDir();
    return true;
}

} // namespace

// The case flag is ignored here: the file system's own case rule decides.
bool IVolumeLookup::entryExists(const CPath& path, bool, bool* isDirectory) const
{
    return plainEntryExists(path, isDirectory);
}

bool IVolumeLookup::isFiltered(const CPath&) const
{
    return false;
}

namespace VolumeLookup {

VolumeFacts volumeFacts(const CPath& path)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->volumeFacts(path) : VolumeFacts();
}

bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    if (hook)
        return hook->entryExists(path, caseSensitive, isDirectory);
    return plainEntryExists(path, isDirectory);
}

bool isFiltered(const CPath& pathInSpace)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook && hook->isFiltered(pathInSpace);
}

} // namespace VolumeLookup
