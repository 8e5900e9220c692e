#pragma once

#include "db/ISpaceTaskScheduler.h"

// Hands the tasks that committed queue rows ask for to their Space.
class CSpaceTaskScheduler final : public ISpaceTaskScheduler
{
public:
    void scheduleSpaceTask(quint32 spaceID, int taskKind, int mode, qint64 delay) override;

    // Makes the database's commit triggers schedule through this class.
    static void registerHook();
};
