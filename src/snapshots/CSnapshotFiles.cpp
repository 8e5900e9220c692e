/*
 * Forwards each snapshot file request to a CSnapshot built for that call alone, so the single hook
 * object keeps no state between calls.
 */
#include "snapshots/CSnapshotFiles.h"

#include "snapshots/CSnapshot.h"

void CSnapshotFiles::registerHook()
{
    // Registered hooks are never destroyed.
    static CSnapshotFiles* const s_Hook = new CSnapshotFiles;
    // The static is created on the first call only, so a repeated call registers the same object
    // again.
    ISnapshotFiles::setHook(s_Hook);
}

bool CSnapshotFiles::store(CSpace* space, CSpaceTask* task, QByteArray* snapshotID, CPath* filePath)
{
    CSnapshot snapshot(space, task);
    const bool ok = snapshot.store();
    // Both outputs are optional, and they are filled even when storing failed; go by the return
    // value.
    if (snapshotID)
        *snapshotID = snapshot.getSnapshotID();
    if (filePath)
        *filePath = snapshot.getFilePath();
    return ok;
}

CPath CSnapshotFiles::snapshotFilePath(CSpace* space, CSpaceTask* task, const QByteArray& globalID)
{
    CSnapshot snapshot(space, task);
    return snapshot.snapshotFilePath(true, globalID);
}

bool CSnapshotFiles::load(CSpace* space, CSpaceTask* task, const QByteArray& globalID)
{
    CSnapshot snapshot(space, task);
    return snapshot.load(globalID);
}

bool CSnapshotFiles::cleanupSnapshotDir(const QByteArray& spaceGlobalID, bool removeDirectory)
{
    return CSnapshot::cleanupSnapshotDir(spaceGlobalID, removeDirectory);
}
