/*
 * Runs the watch thread as a cycle: wait until some Space can be watched, initialize, set the
 * watches, process until that returns, finalize, and begin again. The derived engine supplies
 * those steps, while this class decides what is watched for each Space and carries results back
 * through the Space manager. Spaces are looked up by ID at each use, so one that is gone by then
 * is skipped. Failures show as the flag EF_FolderWatchError on the Spaces.
 */
#include "sync/CFileSystemWatcherEngine.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CScanJob.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

CFileSystemWatcherEngine::CFileSystemWatcherEngine()
    : CBasicThread(QStringLiteral("FileSystemWatcher"))
{
}

CFileSystemWatcherEngine::~CFileSystemWatcherEngine() = default;

void CFileSystemWatcherEngine::wakeUp()
{
    // The waiting thread holds this mutex from its test to its wait, so a wake cannot fall in
    // between and get lost.
    QMutexLocker locker(&m_WaitMutex);
    m_WaitCondition.wakeAll();
}

void CFileSystemWatcherEngine::runMethod()
{
    while (CBasicThread::currentThreadIsRunning()) {
        {
            QMutexLocker locker(&m_WaitMutex);
            // The loop tests again after each wake, since a wake says only that something may have
            // changed. The timeout brings a new test after 50 seconds even without one.
            while (CBasicThread::currentThreadIsRunning() && !anySpaceWatchable())
                m_WaitCondition.wait(&m_WaitMutex, kIdleWaitMs);
        }
        if (!CBasicThread::currentThreadIsRunning())
            return;
        // A failed initialize ends the thread, whereas errors of process and finalize mark the
        // Spaces and let the cycle begin again.
        if (!initialize()) {
            LOG_CRITICAL << "CFileSystemWatcherEngine::runMethod" << "failed to initialize ...";
            setWatchErrorForAllSpaces();
            return;
        }
        updateWatchers();
        // False from process is an error only while watching is still wanted; otherwise it is the
        // way out after a stop.
        if (!process() && keepWatching()) {
            LOG_CRITICAL << "CFileSystemWatcherEngine::runMethod" << "error while watching ...";
            setWatchErrorForAllSpaces();
        }
        if (!finalize()) {
            LOG_CRITICAL << "CFileSystemWatcherEngine::runMethod" << "failed to finalize ...";
            setWatchErrorForAllSpaces();
        }
    }
}

bool CFileSystemWatcherEngine::updateWatchers()
{
    const QList<quint32> ids = spaceManager()->getSpaceIDs();
    for (quint32 id : ids) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (!space)
            continue;
        const CWatchDescriptor wd(id, space->getSpaceRoot(), true);
        // A watchable Space gets the full watch, one that waits for its root only the root watch,
        // and the others lose theirs. A successful removal therefore clears the error flag too.
        const bool ok = space->canWatchFolder() ? addWatcher(wd)
            : space->waitsForRoot()             ? watchRootOnly(wd)
                                                : removeWatcher(wd);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            setWatchError(id);
        } else {
            clearWatchError(id);
        }
    }
    return true;
}

bool CFileSystemWatcherEngine::anySpaceWatchable() const
{
    // At application shutdown the answer is no before the Space manager is asked for anything.
    if (QCoreApplication::closingDown())
        return false;
    const QList<quint32> ids = spaceManager()->getSpaceIDs();
    for (quint32 id : ids) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (space && (space->canWatchFolder() || space->waitsForRoot()))
            return true;
    }
    return false;
}

bool CFileSystemWatcherEngine::notifySpace(const CWatchDescriptor& wd, const QList<CPath>& folders)
{
    if (!wd.isValid()) {
        kxPrintAssert("wd.isValid()", __FILE__, __LINE__);
        return false;
    }
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(wd.getSpaceID());
    // The Space may have gone since the change was seen; its folders are then dropped.
    if (!space)
        return false;
    space->addNotifications(folders);
    return true;
}

void CFileSystemWatcherEngine::setWatchError(quint32 spaceID)
{
    if (spaceID == 0) {
        kxPrintAssert("spaceID", __FILE__, __LINE__);
        return;
    }
    if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID))
        space->setErrorFlag(CSpace::EF_FolderWatchError);
}

void CFileSystemWatcherEngine::clearWatchError(quint32 spaceID)
{
    if (spaceID == 0) {
        kxPrintAssert("spaceID", __FILE__, __LINE__);
        return;
    }
    if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID))
        space->clearErrorFlag(CSpace::EF_FolderWatchError);
}

void CFileSystemWatcherEngine::setWatchErrorForAllSpaces()
{
    const QList<quint32> ids = spaceManager()->getSpaceIDs();
    for (quint32 id : ids)
        setWatchError(id);
}

void CFileSystemWatcherEngine::requestScan(quint32 spaceID, int scanType)
{
    if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID))
        space->addScanJob(CScanJob(scanType), 0);
}

void CFileSystemWatcherEngine::checkSpaceRoot(quint32 spaceID)
{
    if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID))
        space->checkSpaceRoot(false, false);
}
