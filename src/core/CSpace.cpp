#include "CSpace.h"

#include "core/CTaskCoordinator.h"

CSpace::CSpace(int spaceNumber, const QString& name)
    : m_SpaceNumber(spaceNumber)
    , m_Name(name)
    , m_TaskCoordinator(new CTaskCoordinator())
{
}

CSpace::~CSpace()
{
    delete m_TaskCoordinator;
}
