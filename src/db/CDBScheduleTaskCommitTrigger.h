#pragma once

#include <QtGlobal>

#include "db/CDBCommitTrigger.h"

// After the outermost commit: schedules a task of a Space (or hands the Space
// a scan request), so that the task reads the queue rows just written.
class CDBScheduleTaskCommitTrigger : public CDBCommitTrigger
{
public:
    // Task kinds: the type codes of the Space tasks.
    enum TaskKind {
        eArchiver = 2,
        eDelayedArchiver = 5,
        eDelayedSynchronizer = 6,
        eDownloader = 8,
        eMessageBuilder = 14,
        eScanner = 18,
        eStatisticsPoller = 22,
        eSynchronizer = 23,
        eTransferOut = 24,
        eTransferDelete = 25
    };
    enum Mode { eInvalid = -1, eAfterDelay = 0, eAtOnce = 1 };

    CDBScheduleTaskCommitTrigger(int taskKind, quint32 spaceId);

    void run() override;
    bool isValid() const override;
    bool equals(const CDBCommitTrigger& other) const override;

    int taskKind() const { return m_TaskKind; }
    int mode() const { return m_Mode; }
    quint32 spaceId() const { return m_SpaceID; }
    qint64 delay() const { return m_Delay; }

private:
    int m_TaskKind = 0;
    int m_Mode = eAtOnce;
    quint32 m_SpaceID = 0;
    qint64 m_Delay = 0;
};
