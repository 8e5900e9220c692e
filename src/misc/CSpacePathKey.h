#pragma once

#include "CPath.h"

class CDBFile;

// Names one entry of a Space: the Space, the entry's path inside it (rooted
// at "/") and whether the entry is in the Space's trash. Paths compare
// case-sensitively.
class CSpacePathKey
{
public:
    CSpacePathKey() = default;
    CSpacePathKey(uint spaceID, const CPath& path, bool trashed);
    // The folder with the name appended.
    CSpacePathKey(uint spaceID, const CPath& folder, const CPath& name, bool trashed);
    // The key of a file row: its folder with its name, trashed as the row is.
    // Defined with the file record (db), which sits above this folder.
    static CSpacePathKey fromFile(const CDBFile& file);

    uint getSpaceID() const { return m_SpaceID; }
    const CPath& getPath() const { return m_Path; }
    bool isTrashed() const { return m_Trashed; }

    // The key of the folder above, in the same Space and trash state.
    CSpacePathKey parent() const;

    bool operator==(const CSpacePathKey& other) const;
    bool operator!=(const CSpacePathKey& other) const { return !(*this == other); }

    QString toString() const;

private:
    uint m_SpaceID = 0;
    CPath m_Path;
    bool m_Trashed = false;
};

uint qHash(const CSpacePathKey& key, uint seed = 0);
