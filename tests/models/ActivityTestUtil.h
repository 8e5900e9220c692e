#pragma once

// The activity feed on a real Space: members with devices, comments, file
// versions and publications stored as the kernel stores them, times chosen
// by the test, and the fetcher's answers read on the test's thread.

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "FileListTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "models/CActivityFetchKey.h"
#include "models/CActivityListModel.h"
#include "models/CActivityModelDataFetcher.h"

class ActivityTest : public FileListTest
{
public:
    using A = CActivityListModel;

    void SetUp() override
    {
        FileListTest::SetUp();
        m_Interval = settings()->getInt(ESetting::ActivityViewInterval);
        m_LastView = settings()->getInt(ESetting::LastActivityViewTime);
        settings()->setSetting(ESetting::ActivityViewInterval, qlonglong(7));
        // The local member's own join is no event of the tests.
        setTimes(local(), QDateTime(), QDateTime());
    }

    void TearDown() override
    {
        settings()->setSetting(ESetting::ActivityViewInterval, m_Interval);
        settings()->setSetting(ESetting::LastActivityViewTime, m_LastView);
        FileListTest::TearDown();
    }

    // Noon UTC, days before today (UTC).
    static QDateTime noon(int daysBack, int minutes = 0)
    {
        return QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-daysBack), QTime(12, minutes), Qt::UTC);
    }

    struct Member
    {
        quint32 user = 0;
        quint32 device = 0;
    };

    // A member of the Space with one device; its times are set by setTimes.
    Member addMember(const QString& name)
    {
        CDBAPI api;
        Member m;
        quint32 address = 0;
        EXPECT_TRUE(api.insertAddress(4711, name, QString(), name + QStringLiteral("@example.org"), 0, QString(),
                                      &address));
        EXPECT_TRUE(api.insertUser(spaceID(), address, CSpaceUser::U_ACTIVE, QDateTime(), 0x541, &m.user, true));
        EXPECT_TRUE(api.insertDevice(m.user, QStringLiteral("D%1").arg(m.user, 31, 10, QLatin1Char('0')), 0, 1,
                                     QDateTime::currentDateTimeUtc(), 1, QStringLiteral("laptop"),
                                     QStringLiteral("linux"), &m.device));
        EXPECT_TRUE(m_Space->loadMembers());
        return m;
    }

    // A second Space whose local member has no events.
    QSharedPointer<CSpace> addQuietSpace(quint32 id)
    {
        QSharedPointer<CSpace> space = addSpace(id);
        setTimes({space->record().LocalUser.load(), space->record().LocalDevice.load()}, QDateTime(), QDateTime());
        return space;
    }

    static void setTimes(const Member& m, const QDateTime& invited, const QDateTime& joined,
                         const QDateTime& left = QDateTime(), const QDateTime& kicked = QDateTime())
    {
        EXPECT_TRUE(CDBAPI().updateUser(m.user, CSpaceUser::U_ACTIVE, joined, left, invited, kicked,
                                        QDateTime::currentDateTimeUtc(), 0x541));
    }

    quint32 comment(const Member& m, quint32 fileID, quint32 versionID, const QDateTime& created, const QString& text)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertComment(spaceID(), fileID, versionID, m.device, created,
                                           QByteArray("CG") + QByteArray::number(++m_EventCounter), text, &id));
        return id;
    }

    // A version added to the Space at a time, by a member's device.
    quint32 addedVersion(const Member& m, quint32 fileID, const QDateTime& added, const QByteArray& resourceID = {})
    {
        quint32 id = 0;
        const QByteArray gid = QByteArray("AV") + QByteArray::number(++m_EventCounter);
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID(), fileID, 0, 0, m.device, 0, dateTimeToMSecsDouble(added), 0.0,
                                           0.0, dateTimeToMSecsDouble(added), 10, 1, 0, QByteArray("fp"), gid,
                                           resourceID.isEmpty() ? QByteArray("R") + gid : resourceID, &id));
        return id;
    }

    void publish(const Member& m, quint32 fileID, quint32 versionID, const QDateTime& published,
                 const QDateTime& expiry, const QString& name)
    {
        EXPECT_TRUE(CDBAPI().setPublishedVersion(spaceID(), fileID, versionID, m.device, published, expiry, 0, 1, 0,
                                                 QDateTime(), name));
    }

    // The rows of one fetch as the model's worker thread builds them.
    static CFetchResult fetchOnce(CActivityModelDataFetcher& fetcher, int mode, uint space = 0)
    {
        CFetchRequest request(CFetchInfo::FullFetch);
        request.setKey(CActivityFetchKey(mode, space).toVariant());
        return fetcher.fetch(request);
    }

    static CModelData rowByID(const CModelDataList& rows, const QString& id)
    {
        for (const CModelData& row : rows)
            if (row.value(A::ActivityID).toString() == id)
                return row;
        return CModelData();
    }

    static QString day(const QDateTime& time) { return QString::number(time.toUTC().date().toJulianDay()); }

    Member local() const { return {m_Space->record().LocalUser.load(), m_Space->record().LocalDevice.load()}; }

    qint64 m_Interval = 7;
    qint64 m_LastView = 0;
    quint32 m_EventCounter = 0;
};
