#pragma once

// A real database with the program's schema, a login and an empty Space
// registry for each test of the Space manager; Space rows are inserted through
// the database layer. The registry and the login are emptied again at the end.

#include <atomic>

#include <QCoreApplication>
#include <QDateTime>
#include <QSharedPointer>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "TaskTestUtil.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CDBAPI.h"
#include "db/ISpaceTaskScheduler.h"

class SpaceManagerTestBase : public TaskTestBase
{
protected:
    static constexpr quint32 kRegistration = 7;
    static constexpr quint32 kOtherRegistration = 8;

    void SetUp() override
    {
        TaskTestBase::SetUp();
        ASSERT_TRUE(m_Database.isCreated());
        m_ScanFlag = settings()->scanQueueFlagState();
        regServer()->setLogin(kRegistration, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        spaceManager()->loadSpaces();
        ASSERT_TRUE(spaceManager()->getSpaceIDs().isEmpty());
        // Signals queued by earlier tests do not reach this test's spies.
        QCoreApplication::sendPostedEvents();
    }

    void TearDown() override
    {
        // Without a login the registry loads nothing: both maps end empty.
        regServer()->setLogin(0, QString(), QString(), 0);
        spaceManager()->loadSpaces();
        settings()->setScanQueueFlagState(m_ScanFlag);
        QCoreApplication::sendPostedEvents();
        TaskTestBase::TearDown();
    }

    // A tbl_space row; its ID, or 0 when the insert failed.
    static quint32 insertSpaceRow(quint32 registration, quint32 phase, const QString& name,
                                  const QByteArray& globalID, const QString& root = QString())
    {
        quint32 id = 0;
        bool duplicate = false;
        const bool ok = CDBAPI().insertSpace(&id, &duplicate, registration, phase, 0, 0, 0, name,
                                             QByteArray("-"), globalID, root, QString(), 3600,
                                             QByteArray("-"), 10, QByteArray(), 100,
                                             QDateTime::currentDateTimeUtc(), 0);
        return ok && !duplicate ? id : 0;
    }

    // A Space registered without a row, with the record fields the registry's
    // queries read.
    static QSharedPointer<CSpace> addTestSpace(quint32 id, const QString& root, const QByteArray& globalID = {},
                                               quint32 phase = CSpace::P_ACTIVE)
    {
        auto space = QSharedPointer<CSpace>::create(id);
        space->record().SpaceRoot = CPath(root);
        space->record().GlobalID = globalID;
        space->record().Phase = phase;
        spaceManager()->addSpace(space);
        return space;
    }

    static void spinEvents() { QCoreApplication::processEvents(); }

    QmTestDatabase m_Database{QmTestDatabase::eFullSchema};

private:
    int m_ScanFlag = -1;
};

// Counts the task requests of the database's commit triggers on their way to
// the Spaces, so that a test sees when a trigger ran whatever the Space's
// gates then decide. Installed for one scope.
class CountingSpaceTaskScheduler : public ISpaceTaskScheduler
{
public:
    CountingSpaceTaskScheduler()
        : m_Next(ISpaceTaskScheduler::hook())
    {
        ISpaceTaskScheduler::setHook(this);
    }
    ~CountingSpaceTaskScheduler() override { ISpaceTaskScheduler::setHook(m_Next); }
    CountingSpaceTaskScheduler(const CountingSpaceTaskScheduler&) = delete;
    CountingSpaceTaskScheduler& operator=(const CountingSpaceTaskScheduler&) = delete;

    void scheduleSpaceTask(quint32 spaceID, int taskKind, int mode, qint64 delay) override
    {
        if (taskKind == 14)
            ++messageBuilderRequests;
        lastSpaceID = spaceID;
        if (m_Next)
            m_Next->scheduleSpaceTask(spaceID, taskKind, mode, delay);
    }

    std::atomic<int> messageBuilderRequests{0};
    std::atomic<quint32> lastSpaceID{0};

private:
    ISpaceTaskScheduler* m_Next;
};
