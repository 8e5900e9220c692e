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
        // Those an earlier test of this kind left behind name its folder,
        // which is gone: the process had none of its own.
        if (m_SavedArguments == leftBehindArguments())
            m_SavedArguments.clear();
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
        // Settings that were never loaded from arguments stay on this test's
        // files (their default places may be the user's own), and without a
        // store, as before the first load: the store's file goes away with
        // the folder, and a later test would read and write into nothing.
        if (m_SavedArguments.isEmpty()) {
            load({});
            leftBehindArguments() = settings()->arguments();
            settings()->withSettingsStore([](ISettingsStore* store) {
                if (store)
                    store->close();
            });
        }
        for (const auto& entry : qAsConst(m_SavedEnv)) {
            if (entry.second.isNull())
                qunsetenv(entry.first.constData());
            else
                qputenv(entry.first.constData(), entry.second);
        }
        // Otherwise the files the process had before, read in the environment
        // they were read in: a later test of the process finds its own
        // settings, not a store in the folder that goes away.
        if (!m_SavedArguments.isEmpty())
            settings()->setArguments(m_SavedArguments);
        m_Dir.reset();
        deliverPendingNotices();
    }

    // The arguments the last test of this kind left loaded where the process
    // had none of its own.
    static QStringList& leftBehindArguments()
    {
        static QStringList s_Arguments;
        return s_Arguments;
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
