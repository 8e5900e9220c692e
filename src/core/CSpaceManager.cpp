#include "CSpaceManager.h"

#include <QMutexLocker>

#include "CSingleton.h"
#include "core/CSpace.h"

QM_DEFINE_SINGLETON(CSpaceManager, spaceManager)

CSpaceManager::CSpaceManager() = default;

CSpaceManager::~CSpaceManager() = default;

QSharedPointer<CSpace> CSpaceManager::getSpace(int spaceNumber) const
{
    QMutexLocker locker(&m_Mutex);
    return m_Spaces.value(spaceNumber);
}

QList<int> CSpaceManager::getSpaceIDs() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Spaces.keys();
}

void CSpaceManager::addSpace(const QSharedPointer<CSpace>& space)
{
    if (!space)
        return;
    QMutexLocker locker(&m_Mutex);
    m_Spaces.insert(space->spaceNumber(), space);
}

void CSpaceManager::removeSpace(int spaceNumber)
{
    QSharedPointer<CSpace> removed;
    QMutexLocker locker(&m_Mutex);
    removed = m_Spaces.take(spaceNumber);
    locker.unlock();
    // The Space may go away here, outside the manager's mutex.
}
