/*
 * Translates row IDs between devices, with 0 standing for "no row".
 */
#include "snapshots/CSnapshotIDMap.h"

#include "CGlobal.h"

quint32 CSnapshotIDMap::lookupMappedID(const Map& map, quint32 key, bool& ok)
{
    const quint32 value = map.value(key, 0);
    // Key 0 gives 0 and succeeds; an unmapped key 7 also gives 0, but with ok false.
    ok = key == 0 || value != 0;
    return value;
}

void CSnapshotIDMap::insertMappedID(Map& map, quint32 key, quint32 value)
{
    KX_ASSERT(!map.contains(key));
    map.insert(key, value);
}

quint32 CSnapshotIDMap::getSpaceID() const
{
    KX_ASSERT(m_SpaceID);
    return m_SpaceID;
}

void CSnapshotIDMap::clear()
{
    m_Addresses.clear();
    m_Members.clear();
    m_Devices.clear();
    m_Files.clear();
    m_Versions.clear();
    m_SpaceID = 0;
}
