#pragma once

#include "sync/CSynchronizerTask.h"

// The per-Space task that replays the parked events of tbl_eventdelayed,
// delay group by delay group, in ID order within a group.
class CDelayedSynchronizerTask : public CSynchronizerTask
{
public:
    explicit CDelayedSynchronizerTask(quint32 spaceID);

    void performTask() override;
    bool checkEvent(const CEvent& event) const override;

    // The delay after a run in which a group could not be replayed.
    static constexpr qint64 kProblemRetryMs = 60000;
};
