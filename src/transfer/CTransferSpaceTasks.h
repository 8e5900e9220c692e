#pragma once

class CSpace;
class CSpaceManager;
class CSpaceTask;
class CTask;

// The per-Space tasks whose classes live in this folder.
class CTransferSpaceTasks
{
public:
    // The task of the slot (CSpace::TaskSlot), or nullptr for a slot this
    // folder does not make.
    static CSpaceTask* createSpaceTask(int slot, CSpace& space);
    // The manager's poller of the Spaces on servers of the command protocol.
    static CTask* createMultiLogTask(CSpaceManager* manager);
};
