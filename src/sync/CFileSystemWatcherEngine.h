#pragma once

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include "CBasicThread.h"
#include "fs/CFSFilter.h"
#include "CPath.h"
#include "sync/CWatchDescriptor.h"

// The thread "FileSystemWatcher" and what it does for the Spaces: waits while
// no Space can be watched, brings the watches of every Space in line with its
// state, hands changed folders to the Spaces and marks Spaces whose folder
// cannot be watched. The platform engine below it holds the watches.
class CFileSystemWatcherEngine : public CBasicThread
{
    Q_OBJECT

public:
    CFileSystemWatcherEngine();
    ~CFileSystemWatcherEngine() override;

    virtual bool keepWatching() = 0;
    // From any thread: re-evaluate which Spaces are watched.
    virtual bool spaceRunnabilityChanged(quint32 spaceID) = 0;
    virtual bool initialize() = 0;
    virtual bool finalize() = 0;
    virtual bool process() = 0;
    virtual bool addWatcher(const CWatchDescriptor& wd) = 0;
    virtual bool removeWatcher(const CWatchDescriptor& wd) = 0;
    // A Space whose folder is missing or another one: only its root is
    // looked at until that ends. Without a way to, the Space is not watched.
    virtual bool watchRootOnly(const CWatchDescriptor& wd) { return removeWatcher(wd); }

    // Wakes the thread while it waits for a watchable Space.
    void wakeUp();
    bool updateWatchers();
    bool anySpaceWatchable() const;
    bool notifySpace(const CWatchDescriptor& wd, const QList<CPath>& folders);
    void setWatchError(quint32 spaceID);
    void clearWatchError(quint32 spaceID);
    void setWatchErrorForAllSpaces();
    // Asks the Space for a full scan of the given type.
    void requestScan(quint32 spaceID, int scanType);
    // Asks the Space to look at its root folder now (missing, or another one).
    void checkSpaceRoot(quint32 spaceID);

    // How long the thread waits at most for a watchable Space.
    static constexpr unsigned long kIdleWaitMs = 50000;

protected:
    void runMethod() override;
    const CFSFilter& filter() const { return m_Filter; }

private:
    CFSFilter m_Filter; // the built-in expressions only
    QMutex m_WaitMutex;
    QWaitCondition m_WaitCondition;
};
