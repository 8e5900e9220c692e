#pragma once

class CSpace;
class CSpaceTask;

// The per-Space tasks of this folder that read from the server: the log
// poller, the downloader and the statistics poller.
class CTransferPollTasks
{
public:
    // The task of the slot (CSpace::TaskSlot), or nullptr for a slot this
    // maker does not make.
    static CSpaceTask* createSpaceTask(int slot, CSpace& space);
};
