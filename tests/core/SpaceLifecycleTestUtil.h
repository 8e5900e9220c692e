#pragma once

// Helpers of the Space set-up and removal tests: settings that are put back
// at the end of a case.

#include "CSettingData.h"
#include "CSettings.h"

// Restores a setting to its loaded value when the case ends.
class LifecycleSettingGuard
{
public:
    LifecycleSettingGuard(int id, const QString& value) : m_ID(id) { settings()->setSetting(id, value); }
    LifecycleSettingGuard(int id, bool value) : m_ID(id) { settings()->setSetting(id, value); }
    ~LifecycleSettingGuard() { settings()->resetSetting(m_ID); }
    LifecycleSettingGuard(const LifecycleSettingGuard&) = delete;
    LifecycleSettingGuard& operator=(const LifecycleSettingGuard&) = delete;

private:
    int m_ID;
};

#include <QFile>
#include <QList>
#include <QPair>
#include <QUrl>

#include "CShellGlobalWindows.h"
#include "QmTestUtil.h"

// Points the user's XDG folders (bookmarks, configuration) at a temporary
// folder for one test and puts the environment back afterwards.
class LifecycleXdgGuard
{
public:
    explicit LifecycleXdgGuard(const QmTestDir& dir)
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_Saved.append(qMakePair(QByteArray(name), qgetenv(name)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    }
    ~LifecycleXdgGuard()
    {
        for (const auto& saved : m_Saved) {
            if (saved.second.isNull())
                qunsetenv(saved.first.constData());
            else
                qputenv(saved.first.constData(), saved.second);
        }
    }
    LifecycleXdgGuard(const LifecycleXdgGuard&) = delete;
    LifecycleXdgGuard& operator=(const LifecycleXdgGuard&) = delete;

    static QByteArray bookmarks() { return qmReadFile(CShellGlobalWindows::getBookmarksFilePath().toString()); }

private:
    QList<QPair<QByteArray, QByteArray>> m_Saved;
};

// Switches the file-system features off for one case.
class LifecycleFileSystemOff
{
public:
    LifecycleFileSystemOff() : m_State(settings()->scanQueueFlagState()) { settings()->setScanQueueFlagState(0); }
    ~LifecycleFileSystemOff() { settings()->setScanQueueFlagState(m_State); }
    LifecycleFileSystemOff(const LifecycleFileSystemOff&) = delete;
    LifecycleFileSystemOff& operator=(const LifecycleFileSystemOff&) = delete;

private:
    int m_State;
};
