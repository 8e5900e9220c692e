#pragma once

#include <QList>

#include "CSpacePathKey.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"

// The file and version records that the JSON writers and listings read. Until
// the user interface's item cache exists this reads the database on every
// call: the answers are those of the cache, only without the memory.
class CApiItemCache
{
public:
    // The entry with the ID; the empty record when there is none. The load
    // flag is the cache's (read from the database when not cached): here
    // every call reads.
    static CDBFile getFileByID(quint32 fileID, bool load = true);
    static CDBVersion getVersionByID(quint32 versionID, bool load = true);
    // The entry's current version: by its current-version ID, else the
    // newest version; the empty record when there is none.
    static CDBVersion getCurrentVersionOfFile(const CDBFile& file, bool load = true);

    // The entries of the key's Space whose folder and name are those of the
    // key's path, visible and in or out of the trash as the key says, in
    // database order. An invalid key (Space 0 or empty path) gives none.
    static QList<CDBFile> getFilesByPathName(const CSpacePathKey& key, bool* ok = nullptr);
    // Of those the last one present in the local folder, else the first one
    // that is not virtual, else the empty entry.
    static CDBFile getFileByPathName(const CSpacePathKey& key);
    // The visible entries in the folder of the key's path, in or out of the
    // trash as the key says, ordered by name without regard to letter case.
    static QList<CDBFile> getFilesInFolder(const CSpacePathKey& key, bool* ok = nullptr);
};
