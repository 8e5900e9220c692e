#pragma once

#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "ISettingsStore.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"

// Points the home, the XDG folders and every file of the settings at a
// temporary folder, so that no test reads or writes the user's own files.
class SettingsTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = std::make_unique<QmTestDir>();
        m_SavedArguments = settings()->arguments();
        m_SavedEnv.clear();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_SavedEnv.append(qMakePair(QByteArray(name), qgetenv(name)));
        qputenv("HOME", m_Dir->filePath(QStringLiteral("userhome")).toUtf8());
        qputenv("XDG_DATA_HOME", m_Dir->filePath(QStringLiteral("userhome/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_Dir->filePath(QStringLiteral("userhome/.config")).toUtf8());
        settings()->setDistributorSource(nullptr);
        deliverPendingNotices();
    }

    void TearDown() override
    {
        settings()->setDistributorSource(nullptr);
        for (const auto& entry : qAsConst(m_SavedEnv)) {
            if (entry.second.isNull())
                qunsetenv(entry.first.constData());
            else
                qputenv(entry.first.constData(), entry.second);
        }
        // The settings go back to the arguments this test found, read in the
        // environment they were read in: a later test of the process finds
        // its own settings, never a store in the folder that goes away. A
        // process without arguments of its own reads the default places
        // (the test process's own folders) and keeps no store open, as
        // before its first load.
        settings()->setArguments(m_SavedArguments);
        if (m_SavedArguments.isEmpty()) {
            settings()->withSettingsStore([](ISettingsStore* store) {
                if (store)
                    store->close();
            });
        }
        m_Dir.reset();
        deliverPendingNotices();
    }

    // Hands on the change notices still queued for the hub, so none of them
    // reaches a listener of a later test.
    static void deliverPendingNotices() { QCoreApplication::sendPostedEvents(); }

    QString iniPath() const { return m_Dir->filePath(QStringLiteral("shared/quillmere.ini")); }
    QString settingsPath() const { return m_Dir->filePath(QStringLiteral("home/quillmere.settings")); }
    QString homePath() const { return m_Dir->filePath(QStringLiteral("home")); }

    // Loads the settings with the test's files and the given arguments.
    void load(const QStringList& arguments)
    {
        QStringList all {QStringLiteral("--ini-file=") + iniPath(), QStringLiteral("--settings-file=") + settingsPath(),
            QStringLiteral("--quillmere-home=") + homePath()};
        all += arguments;
        settings()->setArguments(all);
    }

    std::unique_ptr<QmTestDir> m_Dir;
    QStringList m_SavedArguments;
    QList<QPair<QByteArray, QByteArray>> m_SavedEnv;
};
