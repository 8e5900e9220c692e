#pragma once

#include "CHook.h"

class CSpace;
class CSpaceManager;
class CSpaceTask;
class CTask;

// Makes the tasks of a Space whose classes live in higher folders (transfer,
// synchronizer, snapshots, registration client). Asked once per task slot when
// a Space is built; a slot it does not make (nullptr), or no factory at all,
// gets a stand-in task with the slot's name and type code.
class ISpaceTaskFactory : public CHook<ISpaceTaskFactory>
{
public:
    // What answers while nothing is registered (as said above).
    static ISpaceTaskFactory& unregistered();

    virtual ~ISpaceTaskFactory() = default;

    // slot is a CSpace::TaskSlot; the Space owns the task.
    virtual CSpaceTask* createSpaceTask(int slot, CSpace& space) = 0;
    // The manager's task that polls the logs of all Spaces on servers of the
    // command protocol; nullptr leaves the manager its stand-in.
    virtual CTask* createMultiLogTask(CSpaceManager* manager)
    {
        (void)manager;
        return nullptr;
    }
};
