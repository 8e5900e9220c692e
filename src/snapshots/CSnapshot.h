#pragma once

#include <QObject>

// The snapshot of a Space's database state; only its phases so far, published
// through the meta-object so that they print by name.
class CSnapshot : public QObject
{
    Q_OBJECT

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

    explicit CSnapshot(QObject* parent = nullptr);
    ~CSnapshot() override;
};
