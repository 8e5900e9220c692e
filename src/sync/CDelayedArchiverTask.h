#pragma once

#include "sync/CArchiverTask.h"

// Retries the parked file-system events of tbl_eventfsdelayed: created or
// modified files that were still written or held open. A row that still
// cannot be archived is rewritten in place with what the file looks like
// now and tried again later.
class CDelayedArchiverTask : public CArchiverTask
{
public:
    explicit CDelayedArchiverTask(quint32 spaceID);
    ~CDelayedArchiverTask() override;

    bool checkEvent(const CEvent& event) const override;

protected:
    bool delayedQueue() const override { return true; }
};
