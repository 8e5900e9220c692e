/*
 * Holds a reference to one Space for the length of a task run and lets the task step aside for
 * urgent ones. prepare() takes the reference, checkRunnable() and runnableSpace() consult it, and
 * finishRun() drops it. Reference and name are guarded by the task mutex; checkRunnable() copies
 * what it needs under that lock and asks the coordinator only after releasing it.
 */
#include "CSpaceTask.h"

#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CTaskCoordinator.h"

CSpaceTask::CSpaceTask(int typeCode, int spaceNumber, const QString& namePrefix, const QString& description,
                       qint64 timeLimitMs)
    : CTask(typeCode, QStringLiteral("%1-%2").arg(namePrefix).arg(spaceNumber), description, timeLimitMs)
    , m_SpaceNumber(spaceNumber)
{
}

CSpaceTask::~CSpaceTask()
{
    QSharedPointer<CSpace> space;
    {
        QMutexLocker locker(taskMutex());
        space.swap(m_TaskSpace);
    }
    // The last reference may end the Space here, outside the task mutex.
}

void CSpaceTask::prepare()
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceNumber);
    QMutexLocker locker(taskMutex());
    m_TaskSpace = space;
    // A lookup that gives null leaves the former name in place, although the reference is null
    // from here on.
    if (space)
        m_SpaceName = space->getSpaceName();
}

bool CSpaceTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    if (!CTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return false;
    if (!yield)
        return true;
    CTaskQueueInfo current;
    QSharedPointer<CSpace> space;
    {
        QMutexLocker locker(taskMutex());
        current = currentInfo();
        space = m_TaskSpace;
    }
    if (current.getPriority() == CTaskQueueInfo::PriorityHigh)
        return true;
    KX_ASSERT(!space.isNull());
    if (!space)
        return true;
    // Asked without the task mutex: the coordinator's mutex comes first.
    CTaskCoordinator* coordinator = space->taskCoordinator();
    if (coordinator && coordinator->isOwner(this) && coordinator->highPriorityTasksCount() > 0) {
        // The task queues itself again before giving way, so its remaining work gets another run.
        // A negative priority is raised to 0, so -1 becomes 0; an existing queue entry keeps its
        // type and time.
        const int priority = std::max(current.getPriority(), 0);
        if (current.isNull())
            scheduleAsap(priority, true);
        else
            enqueue(CTaskQueueInfo(current.getQueueType(), current.getExecTime(), priority), true);
        return false;
    }
    return true;
}

QStringList CSpaceTask::getNames(int flags) const
{
    QStringList names = CTask::getNames(flags);
    if (flags & SpaceNameFlag)
        names << spaceName();
    return names;
}

void CSpaceTask::finishRun()
{
    CTask::finishRun();
    // Declared outside the locked block, so the reference is released after the mutex, as in the
    // destructor.
    QSharedPointer<CSpace> space;
    {
        QMutexLocker locker(taskMutex());
        space.swap(m_TaskSpace);
    }
}

QString CSpaceTask::spaceName() const
{
    QMutexLocker locker(taskMutex());
    return m_SpaceName;
}

QSharedPointer<CSpace> CSpaceTask::taskSpace() const
{
    QMutexLocker locker(taskMutex());
    return m_TaskSpace;
}

CTaskCoordinator* CSpaceTask::spaceCoordinator() const
{
    const QSharedPointer<CSpace> space = taskSpace();
    return space ? space->taskCoordinator() : nullptr;
}

QSharedPointer<CSpace> CSpaceTask::runnableSpace(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    // The qualified call bypasses virtual dispatch: an override of checkRunnable() can call this
    // method without recursing.
    if (!CSpaceTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return {};
    QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
    return space;
}
