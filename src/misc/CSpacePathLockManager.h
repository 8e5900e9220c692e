#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVarLengthArray>

#include "CSpacePathKey.h"
#include "CSpacePathLock.h"

// The process-wide registry of advisory path locks inside Spaces. A user
// action carried out in the background locks the entries it touches under an
// identifier (its event group): the entry with the requested type and every
// folder above it shared. Another identifier then cannot lock an entry held
// exclusively, nor lock exclusively a folder that anyone holds. Everything an
// identifier holds is released at once. The locks only block other lock
// requests, never file-system or database access.
class CSpacePathLockManager
{
public:
    CSpacePathLockManager();
    CSpacePathLockManager(const CSpacePathLockManager&) = delete;
    CSpacePathLockManager& operator=(const CSpacePathLockManager&) = delete;

    // Locks the request's entry and then its folders upwards, stopping at the
    // first refusal; true when all were granted. What was granted before a
    // refusal stays registered until unlock() with the same identifier. An
    // empty identifier is refused.
    bool lock(const CSpacePathLock& request, const QByteArray& identifier);
    // Releases every lock held under the identifier.
    void unlock(const QByteArray& identifier);
    // Releases only the locks the identifier holds in one Space: the part of
    // a group whose Space went away while the rest of the group goes on.
    void unlock(const QByteArray& identifier, uint spaceID);

    // Whether anyone holds the entry.
    bool isLocked(const CSpacePathKey& key) const;

private:
    struct Entry
    {
        int m_Type = CSpacePathLock::eShared;
        // Mostly one holder, a few for shared folders: kept inline.
        QVarLengthArray<QByteArray, 2> m_Holders;
    };

    bool tryLockPath(const CSpacePathKey& key, int type, const QByteArray& identifier);

    mutable QMutex m_Mutex; // guards m_Locks
    QHash<CSpacePathKey, Entry> m_Locks;
};

// The one registry of the process, created on first use and never destroyed.
CSpacePathLockManager* spacePathLockManager();
