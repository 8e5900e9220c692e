#pragma once

#include <QSharedPointer>
#include <QtGlobal>

#include "CHook.h"

class CSpace;

// What the Spaces ask of the version caches, which live above them: starting
// the working cache once the Spaces are loaded, opening a Space's cache when
// the Space is loaded, closing its open package journal at stop and
// wipe-out, recounting the cache's use when a Space's offline flag changes,
// removing a Space's caches when it goes, and the room the working cache may
// still fill on the data volume. Without a hook there is no cache to start,
// open, close or recount, and no room.
class IVersionCacheHook : public CHook<IVersionCacheHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IVersionCacheHook& unregistered();

    virtual ~IVersionCacheHook() = default;

    virtual void startWorkingCache() = 0;
    virtual void openVersionCache(const QSharedPointer<CSpace>& space) = 0;
    virtual void closeOpenPackage(quint32 spaceID) = 0;
    virtual void recalculateCacheUsage(bool urgent) = 0;
    // Removes what the caches hold of a Space that goes: its file cache
    // always, its version cache and its offline copies (the plain text of
    // its versions) when asked. False when something resisted (the caller
    // tries again later).
    virtual bool removeSpaceCaches(const QSharedPointer<CSpace>& space, bool versionCache) = 0;
    // Bytes the working cache may still fill (its configuration read again);
    // never negative.
    virtual qint64 workingCacheRoom() = 0;
};
