#pragma once

#include "core/CSpaceTask.h"

class CSpace;

// Removes the folders of one Space of a wiped-out login once the Space was
// reset (phase 200), then marks it wiped out (phase 201); retries every ten
// seconds while a folder stays.
class CWipeOutSpaceTask : public CSpaceTask
{
public:
    static constexpr int kTypeCode = 29;
    static constexpr qint64 kRetryMs = 10000;

    explicit CWipeOutSpaceTask(quint32 spaceID);

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    // The task of the wipe-out slot of a Space (nullptr for any other slot).
    static CSpaceTask* createSpaceTask(int slot, CSpace& space);
};
