#pragma once

#include <QtGlobal>

#include "CPath.h"

class CFSLockPrivate;

// Keeps other programs (and other wrappers of this one) away from an entry
// while the engine works on it. Linux locks are advisory, so a lock here means:
// the entry was not open elsewhere in a conflicting way when it was taken (a
// lease test where the user owns the file), and it is held as a lock on the
// open file description, which every other wrapper of the program respects.
class CFSLock
{
public:
    CFSLock();
    explicit CFSLock(const CPath& fileName);
    virtual ~CFSLock();

    // No other opener at all may hold the entry; a second request while a lock
    // is held is refused.
    bool lockExclusive();
    // Others may read but not write the entry.
    bool lockForWrite();
    // Releases a held lock; false (and no log) when none is held.
    bool unlock();
    // An exclusive lock could be taken and released right now.
    bool isLockable();
    bool isLocked() const;

protected:
    void setLockFileName(const CPath& fileName);
    CPath lockFileName() const;

private:
    Q_DISABLE_COPY(CFSLock)
    CFSLockPrivate* const d_Lock;
};
