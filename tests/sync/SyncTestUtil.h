/*
 * Gives each test a Space of its own, signed in as a local member with one device, and the means
 * to set up both sides that a scan compares. SetUp() inserts the member rows before it loads the
 * members and registers the Space. From there a test puts real entries under the temporary root
 * with writeFile() and makeDir(), or rows straight into the database with seedDir() and
 * seedFile(), and createdOf() supplies creation times that match the disk. queuedEvents() and
 * queuedSummary() read back what was queued. TearDown() stops tasks first, then checks the item
 * cache while the Space still exists, and dismantles the rest afterwards.
 */
#pragma once

// A Space whose every gate is open, with a real root folder in a temporary
// directory and a real database with the program's schema. The task queues
// exist; no task thread runs unless the test starts them.

#include <atomic>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QSharedPointer>

#include <gtest/gtest.h>

#include "../core/TaskTestUtil.h"
#include "fs/CFSHelper.h"
#include "CTimeUtil.h"
#include "QmItemCacheCheck.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"

// A version event of a 5-byte file as a device writes it into the log: its
// author, and the file and version both created by creatorDevice.
inline CEvent qmLogVersionEvent(CEvent::EventType type, const char* author, const char* creatorDevice,
                                const QString& path, const QString& name, const QByteArray& file,
                                const QByteArray& version, const QByteArray& parent = QByteArray())
{
    using Key = CEvent::Key;
    CEvent event(type);
    event.setUserGlobalID(QByteArray(author));
    event.setUserName(QStringLiteral("alice"));
    // All times are constants in UTC, so results do not depend on the clock or time zone. They are
    // in a plausible order: file created at 1600000000000 ms, version at 1650000000000, event at
    // 1700000000000.
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    event.setString(Key::AK_FilePath, path);
    event.setString(Key::AK_FileName, name);
    event.setByteArray(Key::AK_FileGlobalID, file);
    event.setByteArray(Key::AK_VersionGlobalID, version);
    // A version without a parent leaves the attribute out altogether instead of carrying an empty
    // one.
    if (!parent.isEmpty())
        event.setByteArray(Key::AK_ParentVersionGlobalID, parent);
    // The resource ID follows from the version ID, so version "V7" has resource "RV7". seedFile()
    // builds its IDs by the same rule.
    event.setByteArray(Key::AK_ResourceGlobalID, QByteArray("R") + version);
    event.setULongLong(Key::AK_FileSize, quint64(5));
    event.setByteArray(Key::AK_FileFingerPrint, QByteArray("0123456789abcdef0123456789abcdef"));
    event.setUInt(Key::AK_FilePermissions, 0x6040);
    event.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    event.setDateTime(Key::AK_VersionCreateTime, QDateTime::fromMSecsSinceEpoch(1650000000000LL, Qt::UTC));
    event.setByteArray(Key::AK_FileCreatorID, QByteArray(creatorDevice));
    event.setByteArray(Key::AK_VersionCreatorID, QByteArray(creatorDevice));
    return event;
}

class SyncTest : public TaskTestBase
{
public:
    void SetUp() override
    {
        TaskTestBase::SetUp();
        ASSERT_TRUE(m_Database.isCreated());
        regServer()->setLogin(4711, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        // Static, so it counts on across the tests of one process: the first Space gets 93001, the
        // next 93002, and no two tests share an ID.
        static std::atomic<quint32> s_NextID{93000};
        m_Space = qmMakeSpace(++s_NextID, QStringLiteral("Scans"));
        CSpaceRecord& r = m_Space->record();
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ScanMode = CSpace::SM_Automatic;
        r.ScanOptions = 1;
        r.ErrorFlags = 0;
        r.ReadOnly = false;
        r.SpaceRoot = CPath(m_Root.path());
        // The local member with its device: events are stamped with them.
        quint32 user = 0;
        quint32 device = 0;
        insertMemberDevice(4711, QStringLiteral("alice"), QStringLiteral("A0000000000000000000000000000001"), 1,
                           QStringLiteral("laptop"), &user, &device);
        // These are the row IDs that insertMemberDevice() returned, not the address ID 4711 or the
        // device's long ID string.
        r.LocalUser = user;
        r.LocalDevice = device;
        ASSERT_TRUE(m_Space->loadMembers());
        spaceManager()->addSpace(m_Space);
        m_ItemCacheWatch = std::make_unique<QmItemCacheWatch>();
    }

    // A member of the Space (address, active user row) with one device.
    void insertMemberDevice(quint32 addressID, const QString& name, const QString& deviceID, int deviceNumber,
                            const QString& deviceName, quint32* user, quint32* device)
    {
        // The rows hang together through their IDs: the address ID goes into the user row, the
        // user ID into the device row. A failing ASSERT leaves this helper at once, so later rows
        // are not attempted.
        CDBAPI api;
        quint32 address = 0;
        ASSERT_TRUE(api.insertAddress(addressID, name, QString(), name + QStringLiteral("@example.org"), 0, QString(),
                                      &address));
        ASSERT_TRUE(api.insertUser(spaceID(), address, CSpaceUser::U_ACTIVE, QDateTime::currentDateTimeUtc(), 0x541,
                                   user));
        ASSERT_TRUE(api.insertDevice(*user, deviceID, 0, deviceNumber, QDateTime::currentDateTimeUtc(), 1, deviceName,
                                     QStringLiteral("linux"), device));
    }

    void TearDown() override
    {
        // Cancelling comes before the thread check, so a task thread the test started is already
        // told to stop when shutdownTasks() is called.
        CTask::cancelAll();
        if (taskManager()->hasRunningThreads() != 0)
            taskManager()->shutdownTasks(true);
        // What the user interface would show equals the rows at the end.
        if (m_ItemCacheWatch)
            m_ItemCacheWatch->check();
        // The watch goes before the Space is detached and removed, so it does not see the
        // dismantling as changes.
        m_ItemCacheWatch.reset();
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            m_Space->task(slot)->detach();
        spaceManager()->removeSpace(m_Space->getSpaceID());
        m_Space.reset();
        regServer()->setLogin(0, QString(), QString(), 0);
        // Names that are not valid UTF-8 cannot be removed through Qt.
        std::error_code ignored;
        // The overload with an error code does not throw when an entry cannot be removed; a
        // leftover directory does not fail the test.
        std::filesystem::remove_all(QFile::encodeName(m_Root.path()).toStdString(), ignored);
        TaskTestBase::TearDown();
    }

    quint32 spaceID() const { return m_Space->getSpaceID(); }
    // Plain concatenation: relative has to begin with a slash, as in "/m.txt", or the name would
    // fuse with the last part of the root path.
    QString abs(const QString& relative) const { return m_Root.path() + relative; }

    // A file with content and a modification time (ms since 1970).
    void writeFile(const QString& relative, const QByteArray& data, qint64 mtimeMs = 1600000000000LL)
    {
        ASSERT_TRUE(qmWriteFile(abs(relative), data));
        // Has to follow the write, which itself sets the modification time to now.
        setMTime(relative, mtimeMs);
    }
    void setMTime(const QString& relative, qint64 mtimeMs)
    {
        struct timeval times[2];
        // Splits milliseconds into seconds and microseconds: 1600000000123 becomes 1600000000 s
        // and 123000 us. Times before 1970 do not fit, as the remainder would be negative.
        times[0].tv_sec = mtimeMs / 1000;
        times[0].tv_usec = (mtimeMs % 1000) * 1000;
        times[1] = times[0];
        ASSERT_EQ(::utimes(QFile::encodeName(abs(relative)).constData(), times), 0);
    }
    void makeDir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(abs(relative))); }

    // The creation time the scanner reads for an entry.
    double createdOf(const QString& relative) const;

    // Database rows as the scanner's listing expects them.
    quint32 seedDir(const QString& path, const QString& name, double created)
    {
        quint32 id = 0;
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. The same holds
        // for seedFile().
        EXPECT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, 1, 0, path, name, QByteArray(), created, 0.0, 0,
                                        CDBFileFlag::Directory | CDBFileFlag::Visible, 0, 0755, &id));
        return id;
    }
    quint32 seedFile(const QString& path, const QString& name, double created, double modified, qint64 size,
                     const QByteArray& fingerprint = QByteArray())
    {
        CDBAPI api;
        quint32 fileID = 0;
        // File and version draw on one counter: the first seeded file gets F1 and V2, the second
        // F3 and V4.
        const QByteArray gid = QByteArray("F") + QByteArray::number(++m_Counter);
        EXPECT_TRUE(api.insertFile(spaceID(), 1, 0, 0, 1, path, name, gid, created, 0.0, 0, CDBFileFlag::Visible, 0,
                                   0644, &fileID));
        quint32 versionID = 0;
        const QByteArray vid = QByteArray("V") + QByteArray::number(++m_Counter);
        EXPECT_TRUE(api.insertVersion(spaceID(), fileID, 0, 0, 1, 0, modified, 0.0, 0.0, 0.0, size, 1, 0,
                                      fingerprint, vid, QByteArray("R") + vid, &versionID));
        // File and version refer to each other, so the file row is inserted first, then the
        // version with the file's ID, and the link back is set last.
        EXPECT_TRUE(api.setFileCurrentVersionIDInFS(fileID, versionID));
        return fileID;
    }

    // The queued events of the Space in ID order.
    QList<CEvent> queuedEvents(bool parked = false) const
    {
        QList<CEvent> events;
        CDBQuery rows = parked ? CDBAPI().getEventsFSDelayed(spaceID(), 100000) : CDBAPI().getEventsFS(spaceID(), 100000);
        while (rows.next()) {
            CEvent event;
            event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            // Set after deserialize(), so the header carries the row's ID whatever the stored
            // bytes held.
            event.header.setEventID(rows.value(QStringLiteral("ID")).toUInt());
            events << event;
        }
        return events;
    }

    // "type path name [-> newPath newName]" of each queued event, sorted.
    QStringList queuedSummary() const
    {
        QStringList lines;
        for (const CEvent& e : queuedEvents()) {
            // Path and name are joined without a separator, so "/" and "a.txt" give "/a.txt". Both
            // are filled in by one arg() call, which keeps a "%3" inside a path from being taken
            // for a placeholder.
            QString line = QStringLiteral("%1 %2%3")
                               .arg(e.getEventType())
                               .arg(e.getString(CEventAttributeBase::AK_FS_FilePath),
                                    e.getString(CEventAttributeBase::AK_FS_FileName));
            if (e.getEventType() == CEvent::ET_FS_FileMoved)
                line += QStringLiteral(" -> %1%2").arg(e.getString(CEventAttributeBase::AK_FS_FileNewPath),
                                                       e.getString(CEventAttributeBase::AK_FS_FileNewName));
            lines << line;
        }
        // Sorting makes comparisons independent of the queueing order; a test that cares about
        // order uses queuedEvents().
        lines.sort();
        return lines;
    }

    // Declared first and therefore destroyed last, after the members below that may still use it.
    QmTestDatabase m_Database{QmTestDatabase::eFullSchema};
    QmTestDir m_Root;
    QSharedPointer<CSpace> m_Space;
    std::unique_ptr<QmItemCacheWatch> m_ItemCacheWatch;
    int m_Counter = 0;
};

inline double SyncTest::createdOf(const QString& relative) const
{
    return double(CFSHelper::creationTime(CPath(abs(relative))).toMSecsSinceEpoch());
}
