#pragma once

#include <QMetaType>
#include <QVariant>

// What an activity fetch reads: all Spaces (asked for by the user, or the
// automatic check that may answer "nothing changed") or one Space. Compared
// by value, so a fetch result finds its model's key.
class CActivityFetchKey
{
public:
    enum FetchMode { AllSpacesFetch = 0, AllSpacesBackgroundFetch = 1, SingleSpaceFetch = 2 };

    CActivityFetchKey() = default;
    CActivityFetchKey(int fetchMode, uint spaceID)
        : m_FetchMode(fetchMode)
        , m_SpaceID(spaceID)
    { }

    int fetchMode() const { return m_FetchMode; }
    uint spaceID() const { return m_SpaceID; }
    bool isGlobal() const { return m_FetchMode == AllSpacesFetch || m_FetchMode == AllSpacesBackgroundFetch; }

    bool operator==(const CActivityFetchKey& other) const
    {
        return m_FetchMode == other.m_FetchMode && m_SpaceID == other.m_SpaceID;
    }
    bool operator!=(const CActivityFetchKey& other) const { return !(*this == other); }

    QVariant toVariant() const { return QVariant::fromValue(*this); }
    // Registers the type and its comparison once.
    static void registerType();

private:
    int m_FetchMode = AllSpacesFetch;
    uint m_SpaceID = 0;
};

Q_DECLARE_METATYPE(CActivityFetchKey)
