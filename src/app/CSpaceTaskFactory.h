#pragma once

#include <QList>

#include "core/ISpaceTaskFactory.h"

// The one registered maker of Space tasks: asks the maker of each higher
// folder in turn; the first that makes the slot's task wins. Slots no folder
// makes get the stand-in task of the Space.
class CSpaceTaskFactory : public ISpaceTaskFactory
{
public:
    using Maker = CSpaceTask* (*)(int slot, CSpace& space);

    CSpaceTask* createSpaceTask(int slot, CSpace& space) override;
    CTask* createMultiLogTask(CSpaceManager* manager) override;

    static void registerHook();

private:
    QList<Maker> m_Makers;
};
