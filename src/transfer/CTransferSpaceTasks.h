#pragma once

class CSpace;
class CSpaceTask;

// The per-Space tasks whose classes live in this folder.
class CTransferSpaceTasks
{
public:
    // The task of the slot (CSpace::TaskSlot), or nullptr for a slot this
    // folder does not make.
    static CSpaceTask* createSpaceTask(int slot, CSpace& space);
};
