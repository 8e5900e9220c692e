/*
 * Declares the hook through which core code reaches the snapshot files; registerHook must run
 * before ISnapshotFiles can hand calls to this implementation.
 */
#pragma once

#include "core/ISnapshotFiles.h"

// The snapshot files for the snapshot task, made with CSnapshot.
class CSnapshotFiles : public ISnapshotFiles
{
public:
    static void registerHook();

    bool store(CSpace* space, CSpaceTask* task, QByteArray* snapshotID, CPath* filePath) override;
    CPath snapshotFilePath(CSpace* space, CSpaceTask* task, const QByteArray& globalID) override;
    bool load(CSpace* space, CSpaceTask* task, const QByteArray& globalID) override;
    bool cleanupSnapshotDir(const QByteArray& spaceGlobalID, bool removeDirectory) override;
};
