#pragma once

#include <QByteArray>

#include "CHook.h"
#include "CPath.h"

class CSpace;
class CSpaceTask;

// The snapshot files of a Space, written and loaded above the transfer tasks
// that publish and fetch them: the snapshot task reaches them through this
// hook. Without a hook every operation fails (no snapshot is made or loaded).
class ISnapshotFiles : public CHook<ISnapshotFiles>
{
public:
    // What answers while nothing is registered (as said above).
    static ISnapshotFiles& unregistered();

    virtual ~ISnapshotFiles() = default;

    // Writes the Space's snapshot file; its global ID and path on success.
    virtual bool store(CSpace* space, CSpaceTask* task, QByteArray* snapshotID, CPath* filePath) = 0;
    // The path of the snapshot file of a global ID, making its folder.
    virtual CPath snapshotFilePath(CSpace* space, CSpaceTask* task, const QByteArray& globalID) = 0;
    // Replaces the Space's content rows by those of the snapshot file.
    virtual bool load(CSpace* space, CSpaceTask* task, const QByteArray& globalID) = 0;
    // Empties (or removes) the Space's snapshot folder.
    virtual bool cleanupSnapshotDir(const QByteArray& spaceGlobalID, bool removeDirectory) = 0;
};
