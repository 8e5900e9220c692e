#pragma once

#include <QObject>

#include "db/CSnapshotPhase.h"

// The snapshot of a Space's database state; only its phases so far (Phase and
// its values come from CSnapshotPhase).
class CSnapshot : public QObject, public CSnapshotPhase
{
    Q_OBJECT

public:

    explicit CSnapshot(QObject* parent = nullptr);
    ~CSnapshot() override;
};
