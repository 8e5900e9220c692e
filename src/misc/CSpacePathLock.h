#pragma once

#include "CSpacePathKey.h"

// A request for a path lock: the entry and the lock type.
class CSpacePathLock
{
public:
    enum EType { eShared = 0, eExclusive = 1 };

    CSpacePathLock() = default;
    CSpacePathLock(const CSpacePathKey& key, int type)
        : m_Key(key)
        , m_Type(type)
    {
    }

    const CSpacePathKey& getKey() const { return m_Key; }
    int getType() const { return m_Type; }
    // A request without a path locks nothing; callers skip it.
    bool isEmpty() const { return m_Key.getPath().isEmpty(); }

private:
    CSpacePathKey m_Key;
    int m_Type = eShared;
};
