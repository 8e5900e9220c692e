#pragma once

#include <QObject>

#include "RegServerCom/CInvitationSenderTask.h"

// Keeps the key repository in step: a synchronisation run whenever the
// client is online and logged in, again soon while work remains.
class CRegRepoTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 30;
    static constexpr qint64 kIdleMs = 600000;
    static constexpr qint64 kWorkMs = 10000;
    static constexpr qint64 kFailedMs = 120000;

    explicit CRegRepoTask(CRegServer* regServer);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    // The wait before the next run after a synchronisation's result.
    static qint64 nextRunDelay(bool succeeded, bool worked);
};
