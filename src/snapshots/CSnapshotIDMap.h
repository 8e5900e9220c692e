#pragma once

#include <QHash>

// While a snapshot loads, the row IDs of the device that stored it map to the
// IDs of the rows made here, so that later records can refer to earlier ones.
// 0 always maps to 0; an ID never mapped fails its lookup.
class CSnapshotIDMap
{
public:
    using Map = QHash<quint32, quint32>;

    Map m_Addresses;
    Map m_Members;
    Map m_Devices; // creators, trashers, deleters and publishers are devices
    Map m_Files;
    Map m_Versions;

    static quint32 lookupMappedID(const Map& map, quint32 key, bool& ok);
    static void insertMappedID(Map& map, quint32 key, quint32 value);

    quint32 getSpaceID() const;
    void setSpaceID(quint32 spaceID) { m_SpaceID = spaceID; }
    void clear();

private:
    quint32 m_SpaceID = 0;
};
