#pragma once

#include <QByteArray>
#include <QString>

#include "CPath.h"

class CTask;

// Removes the folders of one Space from the device: its folder in the
// version cache, its two transfer folders and its root, previous root and
// backup root.
//
// The roots come from the database and may name anything: a root that is
// "/", the home folder, the data folder, the Spaces folder, an ancestor of
// one of these, or a folder holding another Space's root is never removed.
// It is logged as critical and counted as done, so the wipe-out can finish.
class CWipeOutFSHelper
{
public:
    CWipeOutFSHelper(CTask* task, quint32 spaceID, const QByteArray& globalSpaceID, const CPath& spaceRoot,
                     const CPath& previousSpaceRoot, const CPath& backupSpaceRoot);

    // True when every folder is gone; a failed step does not stop the others.
    bool wipeOut();

    // Whether the folder may be removed as a root of the Space; reason tells
    // why not.
    static bool isRemovableRoot(quint32 spaceID, const CPath& root, QString* reason);

private:
    // The task's run check between the steps (always true without a task).
    bool mayGoOn() const;
    // Removed and no longer there.
    static bool removeFolder(const CPath& folder);
    bool removeRoot(const CPath& root) const;

    CTask* m_Task;
    quint32 m_SpaceID;
    QByteArray m_GlobalSpaceID;
    CPath m_SpaceRoot;
    CPath m_PreviousSpaceRoot;
    CPath m_BackupSpaceRoot;
};
