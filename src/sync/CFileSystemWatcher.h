#pragma once

#include <memory>

#include <QMutex>

class CFileSystemWatcherEngine;

// The directory watch of all Spaces that scan automatically: a facade over
// the engine that runs on the thread "FileSystemWatcher". Owned by the hook
// through which the Space manager reaches it; started once, stopped once.
class CFileSystemWatcher
{
public:
    CFileSystemWatcher();
    virtual ~CFileSystemWatcher();
    CFileSystemWatcher(const CFileSystemWatcher&) = delete;
    CFileSystemWatcher& operator=(const CFileSystemWatcher&) = delete;

    bool spaceRunnabilityChanged(quint32 spaceID);
    bool start();
    // Asks the thread to end; with wait, waits for it a bounded time.
    void stop(bool wait);
    bool isRunning() const;
    bool isFinished() const;
    CFileSystemWatcherEngine* engine() const { return m_Engine.get(); }

    // Waits of stop(true): this many, each this long.
    static constexpr int kStopWaits = 5;
    static constexpr unsigned long kStopWaitMs = 2000;

private:
    mutable QMutex m_Mutex; // serialises the facade calls (never held while waiting)
    std::unique_ptr<CFileSystemWatcherEngine> m_Engine;
};
