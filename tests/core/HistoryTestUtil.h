/*
 * Gives history tests a fixture that swaps process-wide state in and out around each test. SetUp()
 * saves the transfer and login hooks, installs the fakes and restarts the history; TearDown()
 * closes the history, forgets the Spaces that addSpace() recorded and puts the saved hooks back.
 * Tests write rows with seedRow() and read them back with readRow() through CDBAPI, beside the
 * history object. The fakes outlive each test, so what one test sets in them has to be cleared for
 * the next.
 */
#pragma once

// A history test: a database with the full schema in a temp folder, the
// history initialised for it, Spaces registered with the Space manager, the
// login of a user "Ann" and a fake transfer state per resource.

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSharedPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/ILoginDataHook.h"
#include "core/IResourceTransferState.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/EventLevels.h"
#include "events/CEvent.h"

// Transfer states of resources as the test sets them.
class HistoryTestTransfers : public IResourceTransferState
{
public:
    // A resource the test never set answers state 0, and time 0.0 below. The two getters lock
    // separately, so a set() between them can pair an old state with a new time.
    int getResourceTransferState(const QByteArray& resourceID) const override
    {
        QMutexLocker locker(&m_Mutex);
        return m_States.value(resourceID, 0);
    }
    double getResourceLastActivityTime(const QByteArray& resourceID) const override
    {
        QMutexLocker locker(&m_Mutex);
        return m_Times.value(resourceID, 0.0);
    }
    void set(const QByteArray& resourceID, int state, double time = 0.0)
    {
        // One lock covers both inserts, so clear() or another set() cannot come between them.
        QMutexLocker locker(&m_Mutex);
        m_States.insert(resourceID, state);
        m_Times.insert(resourceID, time);
    }
    void clear()
    {
        QMutexLocker locker(&m_Mutex);
        m_States.clear();
        m_Times.clear();
    }

private:
    // Mutable because the const getters lock it too; it guards both tables.
    mutable QMutex m_Mutex;
    QHash<QByteArray, int> m_States;
    QHash<QByteArray, double> m_Times;
};

// Answers with constants only, so the one shared object needs neither a lock nor a reset between
// tests.
class HistoryTestLogin : public ILoginDataHook
{
public:
    quint32 registrationID() const override { return 1; }
    QString userName() const override { return QStringLiteral("Ann"); }
    QString regServerName() const override { return QStringLiteral("reg.example"); }
    int loginStatus() const override { return eLoggedIn; }
};

// One row of tbl_history as a test reads it back.
struct HistoryTestRow
{
    // Stays false when no row has the id; the other fields then hold their defaults, so check this
    // one first.
    bool exists = false;
    int status = 0;
    int event = 0;
    QString subject;
    QString details;
    QString userName;
    QString spaceName;
    QByteArray resourceID;
    quint32 fileID = 0;
    quint32 versionID = 0;
    qint64 size = 0;
    double startTime = 0;
    double lastActiveTime = 0;
};

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Database.isCreated());
        // The old hooks must be read before the fakes replace them, or TearDown() would have
        // nothing to restore.
        m_PreviousTransfers = IResourceTransferState::hook();
        m_PreviousLogin = ILoginDataHook::hook();
        // The fakes go in before initHistory(), so a hook lookup made while the history starts
        // already finds them.
        IResourceTransferState::setHook(&transfers());
        ILoginDataHook::setHook(&login());
        transfers().clear();
        // The history is one per process: every test starts it afresh.
        history()->closeHistory();
        history()->initHistory();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The history closes first, while the Spaces, the fake hooks and the database are still
        // there.
        history()->closeHistory();
        for (quint32 id : qAsConst(m_SpaceIDs)) {
            spaceManager()->forgetSpace(id);
            EventLevels::instance()->removeSpace(id);
        }
        transfers().clear();
        IResourceTransferState::setHook(m_PreviousTransfers);
        ILoginDataHook::setHook(m_PreviousLogin);
        QCoreApplication::processEvents();
    }

public:
    static HistoryTestTransfers& transfers()
    {
        // Never deleted on purpose of lifetime: the hook holds a bare pointer, which stays valid
        // until the process ends.
        static HistoryTestTransfers* const s_Transfers = new HistoryTestTransfers();
        return *s_Transfers;
    }
    static HistoryTestLogin& login()
    {
        static HistoryTestLogin* const s_Login = new HistoryTestLogin();
        return *s_Login;
    }

    QSharedPointer<CSpace> addSpace(quint32 spaceID, const QString& name)
    {
        auto space = QSharedPointer<CSpace>::create(spaceID);
        space->record().OriginalName = name;
        spaceManager()->addSpace(space);
        // Event levels are kept per Space id in a process-wide object; dropping them lets a test
        // reuse an id without the counts of an earlier one.
        EventLevels::instance()->removeSpace(spaceID);
        // TearDown() cleans up by this list, so a Space registered without addSpace() stays behind
        // for later tests.
        m_SpaceIDs.append(spaceID);
        return space;
    }

    // A row written straight into tbl_history, as a previous run left it.
    static quint32 seedRow(quint32 spaceID, int status, const QByteArray& resourceID = QByteArray(),
        const QString& subject = QStringLiteral("/a.txt"), int event = History::H_E_NEW_VERSION,
        const QString& details = QString())
    {
        quint32 id = 0;
        // The user is "Ann" and the Space name "Alpha" in each seeded row, whatever name
        // addSpace() was given. The id stays 0 if the insert does not fill it in.
        CDBAPI().insertHistory(spaceID, History::H_GUI, event, status, 0, resourceID, QStringLiteral("Alpha"),
            QStringLiteral("Ann"), subject, details, 0, 0, &id, 1000.0, 1000.0);
        return id;
    }

    static HistoryTestRow readRow(quint32 id)
    {
        HistoryTestRow row;
        CDBQuery query = CDBAPI().getHistory(id);
        if (!query.next())
            return row;
        row.exists = true;
        row.status = query.getInt(QStringLiteral("Status"));
        row.event = query.getInt(QStringLiteral("Event"));
        row.subject = query.getString(QStringLiteral("Subject"));
        row.details = query.getString(QStringLiteral("Details"));
        row.userName = query.getString(QStringLiteral("UserName"));
        row.spaceName = query.getString(QStringLiteral("SpaceName"));
        row.resourceID = query.getByteArray(QStringLiteral("ResourceID"));
        row.fileID = query.getUInt(QStringLiteral("HistFileID"));
        row.versionID = query.getUInt(QStringLiteral("HistVersionID"));
        row.size = query.getInt64(QStringLiteral("Size"));
        row.startTime = query.getDouble(QStringLiteral("StartTime"));
        row.lastActiveTime = query.getDouble(QStringLiteral("LastActiveTime"));
        return row;
    }

    static int countRows(const QString& table)
    {
        // The table name becomes part of the SQL text, since a bound value cannot name a table;
        // pass a plain table name.
        CDBQuery query = CDBAPI().runSelect(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        // -1 tells a query that gave no row from an empty table, which counts 0.
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Marks every queue of the Space as counted and empty, with the newest
    // history row as the Space's mark.
    static void makeQueuesIdle(quint32 spaceID)
    {
        EventLevels* levels = EventLevels::instance();
        levels->increment(spaceID, 0);
        for (int slot = 0; slot < EventLevels::eSlotCount; ++slot)
            levels->setCount(spaceID, slot, 0);
    }

    // An event with a creator, user name and time, as the header stamps it.
    static CEvent makeEvent(CEventType::EventType type, const QString& userName = QStringLiteral("Ann"),
        const QByteArray& creator = QByteArray("DEV-LOCAL"))
    {
        CEvent event(type);
        event.setUserName(userName);
        event.setUserGlobalID(creator);
        // A fixed moment in UTC keeps events equal from run to run, whatever the clock or time
        // zone.
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        return event;
    }

    // Runs the event loop until the hub got what the history sent.
    static void deliverSignals()
    {
        QCoreApplication::processEvents();
        // The second pass picks up events that were posted during the first and left in the queue.
        QCoreApplication::processEvents();
    }

    // Built with the fixture, so it exists before SetUp() and is destroyed only after TearDown()
    // has closed the history.
    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};

private:
    // Borrowed pointers, kept only to be put back; the fixture does not delete them.
    IResourceTransferState* m_PreviousTransfers = nullptr;
    ILoginDataHook* m_PreviousLogin = nullptr;
    QList<quint32> m_SpaceIDs;
};
