#pragma once

class CSpace;
class CSpaceTask;

// The per-Space task of this folder that carries out server deletions.
class CTransferDeleteTasks
{
public:
    // The task of the slot (CSpace::TaskSlot), or nullptr for another slot.
    static CSpaceTask* createSpaceTask(int slot, CSpace& space);
};
