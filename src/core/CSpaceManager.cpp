#include "core/CSpaceManager.h"

#include <QMutexLocker>

#include "CGlobal.h"
#include "CSingleton.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceStubTask.h"
#include "db/CDBQuery.h"

QM_DEFINE_SINGLETON(CSpaceManager, spaceManager)

// stub: the registry's look-up only; replaced by the implementation

CSpaceIterator::CSpaceIterator(CSpaceManager* manager, const QList<quint32>& ids)
    : m_Manager(manager)
    , m_IDs(ids)
{
}

CSpaceIterator::~CSpaceIterator() = default;

bool CSpaceIterator::next(QSharedPointer<CSpace>& ref, int lockType, const char* file, int line)
{
    while (++m_Position < m_IDs.size()) {
        ref = m_Manager->getSpace(m_IDs.at(m_Position), lockType, file, line);
        if (ref)
            return true;
    }
    ref.reset();
    return false;
}

CSpaceManager::CSpaceManager()
    : m_PhaseTask(std::make_unique<CStubTask>(21, QStringLiteral("CSpacePhaseTask")))
    , m_MultiLogTask(std::make_unique<CStubTask>(34, QStringLiteral("CMultiGetLogTask")))
{
}

CSpaceManager::~CSpaceManager() = default;

QSharedPointer<CSpace> CSpaceManager::getSpace(quint32 spaceID, int lockType, const char* file, int line)
{
    if (spaceID == 0)
        return {};
    return lookUpOrLoadSpace(spaceID, lockType, nullptr, file, line);
}

QSharedPointer<CSpace> CSpaceManager::lookUpOrLoadSpace(quint32 spaceID, int lockType, CDBQuery* row,
                                                        const char* file, int line)
{
    QSharedPointer<CSpace> space;
    {
        QMutexLocker locker(&m_Mutex);
        space = m_Spaces.value(spaceID);
        if (!space)
            space = m_DeletedSpaces.value(spaceID);
        if (!space && row) {
            space = QSharedPointer<CSpace>::create(spaceID);
            space->loadFromDB(*row);
            m_Spaces.insert(spaceID, space);
        }
    }
    if (space)
        space->lock(lockType, file, line);
    return space;
}

QList<quint32> CSpaceManager::getSpaceIDs() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Spaces.keys();
}

CSpaceIterator CSpaceManager::getSpaceIterator()
{
    return CSpaceIterator(this, getSpaceIDs());
}

void CSpaceManager::addSpace(const QSharedPointer<CSpace>& space)
{
    if (!space)
        return;
    QMutexLocker locker(&m_Mutex);
    m_Spaces.insert(space->getSpaceID(), space);
}

void CSpaceManager::forgetSpace(quint32 spaceID)
{
    QSharedPointer<CSpace> a, b;
    QMutexLocker locker(&m_Mutex);
    a = m_Spaces.take(spaceID);
    b = m_DeletedSpaces.take(spaceID);
    locker.unlock();
}

bool CSpaceManager::insertEventOut(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID,
                                   quint32 versionID, const QString& localPath, const QString& localName,
                                   bool noSchedule)
{
    Q_UNUSED(space);
    Q_UNUSED(event);
    Q_UNUSED(historyID);
    Q_UNUSED(fileID);
    Q_UNUSED(versionID);
    Q_UNUSED(localPath);
    Q_UNUSED(localName);
    Q_UNUSED(noSchedule);
    return false;
}

bool CSpaceManager::updateSpaceWatch(quint32 spaceID)
{
    Q_UNUSED(spaceID);
    return false;
}

bool CSpaceManager::getLocalUserRights(quint32 spaceID, quint32& rights)
{
    Q_UNUSED(spaceID);
    Q_UNUSED(rights);
    return false;
}

void CSpaceManager::autoBackupSpacesAndServers()
{
}
