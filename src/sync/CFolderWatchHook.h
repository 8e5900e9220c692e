#pragma once

#include <memory>

#include <QMutex>

#include "core/IFolderWatchHook.h"

class CFileSystemWatcher;

// Gives the Space manager the directory watcher of this folder.
class CFolderWatchHook : public IFolderWatchHook
{
public:
    void createWatcher() override;
    bool startWatcher() override;
    bool stopWatcher(bool wait) override;
    bool isWatcherRunning() const override;
    bool isWatcherStopped() const override;
    bool spaceRunnabilityChanged(quint32 spaceID) override;

    // The watcher while one exists (tests look at its engine).
    CFileSystemWatcher* watcher() const;

    static CFolderWatchHook* instance();
    static void registerHook();

private:
    mutable QMutex m_Mutex; // guards m_Watcher; never held while stopping
    std::shared_ptr<CFileSystemWatcher> m_Watcher;
};
