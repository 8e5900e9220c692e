#pragma once

#include "CPath.h"

// What the watcher watches for one Space: its ID and absolute root folder.
class CWatchDescriptor
{
public:
    CWatchDescriptor() = default;
    CWatchDescriptor(quint32 spaceID, const CPath& root, bool watchSubtree = true)
        : m_SpaceID(spaceID)
        , m_Root(root)
        , m_WatchSubtree(watchSubtree)
    {
    }

    bool isValid() const { return !m_Root.isEmpty(); }
    quint32 getSpaceID() const { return m_SpaceID; }
    const CPath& getRoot() const { return m_Root; }
    bool watchSubtree() const { return m_WatchSubtree; }

private:
    quint32 m_SpaceID = 0;
    CPath m_Root;
    bool m_WatchSubtree = true;
};
