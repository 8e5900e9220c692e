#pragma once

#include <QObject>

// The phases of a Space snapshot, stored in the snapshot rows; published
// through the meta-object so that they print by name.
class CSnapshotPhase
{
    Q_GADGET

public:
    enum Phase {
        New = 0,
        Uploading = 1,
        Uploaded = 2,
        Synced = 3,
        Uploaded_And_Synced = 4,
        DownloadFailed = 5,
        LoadFailed = 6,
        Deleting = 7,
        Deleted = 8
    };
    Q_ENUM(Phase)
};
