#pragma once

// The synchronizer's handlers against a real Space folder, database and
// version cache (LocalOpsTest), with a folder outside the Space that holds a
// canary, and events written as another device or this device's user makes
// them.

#include <QDateTime>

#include "LocalOpsTestUtil.h"
#include "QmLogCapture.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CSynchronizer.h"

class SyncHandlerTest : public LocalOpsTest
{
public:
    using Key = CEvent::Key;
    // Another member's device and this device, by their global IDs.
    static constexpr const char* kPeer = "U0000000000000000000000000000002";
    static constexpr const char* kLocalDevice = "A0000000000000000000000000000001";

    void SetUp() override
    {
        LocalOpsTest::SetUp();
        ASSERT_TRUE(qmWriteFile(canaryPath(), QByteArray("canary")));
    }
    void TearDown() override
    {
        EXPECT_EQ(qmReadFile(canaryPath()), QByteArray("canary"));
        LocalOpsTest::TearDown();
    }

    QString outside(const QString& name) const { return m_Outside.filePath(name); }
    QString canaryPath() const { return outside(QStringLiteral("canary")); }

    // An event of the given origin; from the log it is another device's
    // unless author says otherwise.
    static CEvent event(CEvent::EventType type, CEventType::EventOrigin origin = CEventType::EO_Log,
                        const char* author = kPeer)
    {
        CEvent e(type);
        e.setUserGlobalID(QByteArray(author));
        e.setUserName(QStringLiteral("alice"));
        e.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        e.header.setEventOrigin(origin);
        e.header.setEventID(7);
        return e;
    }

    // Applies the event with a synchronizer of its own; the status.
    CFSDBOperations::Status apply(CEvent& e, bool* result = nullptr)
    {
        CSynchronizer sync(m_Space.data(), nullptr);
        const bool done = sync.process(e);
        EXPECT_EQ(done, sync.status() == CFSDBOperations::Success || sync.status() == CFSDBOperations::Skip);
        if (result)
            *result = done;
        m_LastOffline = sync.scheduleOfflineTask();
        return sync.status();
    }

    QList<CEvent> outgoing() const
    {
        QList<CEvent> events;
        CDBQuery rows = CDBAPI().getEventsOut(spaceID(), 0);
        while (rows.next()) {
            CEvent e;
            e.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            events << e;
        }
        return events;
    }
    int outgoingOfType(CEvent::EventType type) const
    {
        int n = 0;
        for (const CEvent& e : outgoing())
            n += e.getEventType() == quint32(type) ? 1 : 0;
        return n;
    }
    int transferDeleteRows(int type) const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_transferdelete WHERE SpaceID = ? AND Type = ?"));
        q.bind(0, spaceID());
        q.bind(1, type);
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A further version of the file (not in the folder), numbered n.
    CDBVersion addVersion(const CDBFile& file, quint32 n, const QByteArray& data)
    {
        const QByteArray gid = QStringLiteral("W%1").arg(spaceID() * 1000 + ++m_Imports, 31, 10, QLatin1Char('0')).toLatin1();
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID(), file.getID(), 0, 0, 1, 0, 1600000000000.0 + n, 0.0, 0.0, 0.0,
                                           data.size(), n, 0, localops::md5(data), gid, "R" + gid, &id));
        return CDBVersion::getVersionByID(id);
    }

    QmTestDir m_Outside;
    bool m_LastOffline = false;
};
