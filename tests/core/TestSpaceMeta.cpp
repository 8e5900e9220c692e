/*
 * Checks how a Space's metadata is stored in tbl_spacemeta and which changes are signalled. Rows
 * come from two sides: setSpaceMetaData writes for a member with Type 1, and setHostQuotaInfo
 * writes values reported by the host with Type 0. Most tests act through CSpace, then read the
 * table directly, so that a value held just in the object cannot pass. Signal spies on
 * CSwitchBoard count the notifications, and their counts add up over a test unless the spy is
 * cleared. Some tests also load a second CSpace from the same row to show that the stored values
 * survive.
 */
#include "SpaceStateTestUtil.h"

#include "QmLogCapture.h"

namespace {

class SpaceMetaTest : public SpaceStateTest
{
protected:
    // Returns false both when the query fails and when there is no such row, and then leaves value
    // and type as they were. The name goes into the SQL text as it stands, so it must not contain
    // a single quote.
    static bool metaRow(quint32 id, const QString& name, QString* value, int* type)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT SpaceMetaValue, Type FROM tbl_spacemeta WHERE SpaceID = %1 AND SpaceMetaName = '%2'")
                .arg(id)
                .arg(name));
        if (!query.execute() || !query.next())
            return false;
        *value = query.value(0).toString();
        *type = query.value(1).toInt();
        return true;
    }

    // A failed query gives -1 rather than 0, so it cannot pass for a Space without metadata.
    static int metaRowCount(quint32 id)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_spacemeta WHERE SpaceID = %1").arg(id));
        return query.execute() && query.next() ? query.value(0).toInt() : -1;
    }
};

TEST_F(SpaceMetaTest, MembersMetaDataIsStoredWithItsTypeAndSignalledOnChange)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    // The spy is never cleared in this test, so the expected counts below are running totals: 1,
    // 1, 2, 3, 4, 5.
    QSignalSpy changed(CSwitchBoard::instance(), &CSwitchBoard::spaceMetaDataChanged);
    const QString name = QStringLiteral("com.example.colour");

    EXPECT_TRUE(space->setSpaceMetaData(name, QStringLiteral("blue")));
    QString value;
    // Starts at a value that no test expects in a row, so a type left unfilled would fail the
    // comparison.
    int type = -1;
    ASSERT_TRUE(metaRow(id, name, &value, &type));
    EXPECT_EQ(value, QStringLiteral("blue"));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(hubCount(changed, id), 1);

    // The same value under the same type: nothing happens.
    EXPECT_TRUE(space->setSpaceMetaData(name, QStringLiteral("blue")));
    EXPECT_EQ(hubCount(changed, id), 1);

    EXPECT_TRUE(space->setSpaceMetaData(name, QStringLiteral("green")));
    ASSERT_TRUE(metaRow(id, name, &value, &type));
    EXPECT_EQ(value, QStringLiteral("green"));
    EXPECT_EQ(hubCount(changed, id), 2);

    // The same value stored under another type is written again as a member's.
    CDBAPI api;
    const QString other = QStringLiteral("com.example.shape");
    // Writes the row with Type 0 through the database API, bypassing CSpace. The total then rises
    // from 2 to 3 over this call and the next, so the pair gives one signal.
    ASSERT_TRUE(api.setSpaceMeta(id, other, QStringLiteral("round"), 0));
    EXPECT_TRUE(space->setSpaceMetaData(other, QStringLiteral("round")));
    ASSERT_TRUE(metaRow(id, other, &value, &type));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(hubCount(changed, id), 3);
    // Two names, two rows: the change of type replaced the row for the shape and did not add a
    // second one.
    EXPECT_EQ(metaRowCount(id), 2);

    EXPECT_TRUE(space->deleteSpaceMetaData(name));
    EXPECT_FALSE(metaRow(id, name, &value, &type));
    EXPECT_EQ(hubCount(changed, id), 4);
    // Deleting a name without a row succeeds and still signals.
    EXPECT_TRUE(space->deleteSpaceMetaData(QStringLiteral("com.example.none")));
    EXPECT_EQ(hubCount(changed, id), 5);
}

TEST_F(SpaceMetaTest, EmptyNamesAndValuesAreRefused)
{
    QSharedPointer<CSpace> space = makeSpace();
    QmLogCapture log;
    EXPECT_FALSE(space->setSpaceMetaData(QString(), QStringLiteral("x")));
    // The refusal is logged as an assertion that quotes the failed condition, so this text must
    // follow the condition if that is reworded.
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!metaName.isEmpty()")));
    EXPECT_FALSE(space->setSpaceMetaData(QStringLiteral("com.example.a"), QString()));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!metaValue.isEmpty()")));
    EXPECT_FALSE(space->deleteSpaceMetaData(QString()));
    // An empty name or value must be turned away before the database is reached, so no row may
    // exist at the end.
    EXPECT_EQ(metaRowCount(space->getSpaceID()), 0);
}

TEST_F(SpaceMetaTest, ReservedNamesAreNeverWrittenByMembers)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    CHostQuotaInfo host;
    host.hostUseHttps = 1;
    host.depotStatus = QStringLiteral("active");
    // Stores two rows, one for each field set above; the fields left at their defaults add none.
    space->setHostQuotaInfo(host);
    ASSERT_EQ(metaRowCount(id), 2);
    // Created after the host values are in place, so whatever it counts comes from the member
    // calls below.
    QSignalSpy changed(CSwitchBoard::instance(), &CSwitchBoard::spaceMetaDataChanged);

    // "host-anything" shows that the whole host- prefix is reserved and not just the known names.
    // The last two entries show that upper and lower case make no difference.
    const char* names[] = {
        "com.quillmere.host-use-https",
        "com.quillmere.host-anything",
        "com.quillmere.depot-status",
        "com.quillmere.depot-disk-limit",
        "com.quillmere.space-file-system",
        "com.quillmere.space-disk",
        "COM.QUILLMERE.HOST-USE-HTTPS",
        "Com.Quillmere.Depot-Status",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A new capture for each name keeps the count at 2, one message for the set and one for
        // the delete.
        QmLogCapture log;
        // Unlike an empty name, a reserved one is reported as success although nothing is written.
        // Callers cannot tell from the result that the value was ignored.
        EXPECT_TRUE(space->setSpaceMetaData(QString::fromLatin1(name), QStringLiteral("0")));
        EXPECT_TRUE(space->deleteSpaceMetaData(QString::fromLatin1(name)));
        EXPECT_EQ(log.count(QStringLiteral("reserved name")), 2);
    }
    EXPECT_EQ(metaRowCount(id), 2);
    QString value;
    int type = -1;
    ASSERT_TRUE(metaRow(id, QStringLiteral("com.quillmere.host-use-https"), &value, &type));
    // Still the host's "1": neither the "0" offered in the loop nor the delete reached the row.
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_EQ(type, 0);
    ASSERT_TRUE(metaRow(id, QStringLiteral("com.quillmere.depot-status"), &value, &type));
    EXPECT_EQ(value, QStringLiteral("active"));
    EXPECT_EQ(hubCount(changed, id), 0);
    EXPECT_EQ(space->getHostQuotaInfo().hostUseHttps, 1);

    // Names that merely resemble them are a member's to set.
    EXPECT_TRUE(space->setSpaceMetaData(QStringLiteral("com.quillmere.hosting"), QStringLiteral("1")));
    // "hosting" lacks the hyphen after "host", and this name starts with org instead of com, so
    // both are ordinary names. They bring the rows from 2 to 4.
    EXPECT_TRUE(space->setSpaceMetaData(QStringLiteral("org.quillmere.host-use-https"), QStringLiteral("1")));
    EXPECT_EQ(metaRowCount(id), 4);
}

TEST_F(SpaceMetaTest, HostQuotaStoresOnlyReportedChanges)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    // Drops whatever was signalled while the Space was set up, so the counts below start from
    // zero.
    modified.clear();

    // Nothing reported: nothing written, only the report time moves.
    space->record().HostQuotaTime = 0;
    EXPECT_TRUE(space->isHostQuotaStale());
    CHostQuotaInfo none;
    // A threshold of 0 counts as not reported, whereas for the https fields 0 is a real value and
    // -1 means not reported.
    none.hostSnapshotThreshold = 0;
    space->setHostQuotaInfo(none);
    EXPECT_FALSE(space->isHostQuotaStale());
    EXPECT_EQ(metaRowCount(id), 0);
    EXPECT_EQ(hubCount(modified, id), 0);

    CHostQuotaInfo info;
    info.spaceTraffic = QStringLiteral("1200");
    info.depotDiskLimit = QStringLiteral("50000");
    info.hostUseHttpsPublish = 0;
    info.hostSnapshotThreshold = 5;
    space->setHostQuotaInfo(info);
    // Four values were stored in one report, yet the Space is signalled as modified just once.
    EXPECT_EQ(hubCount(modified, id), 1);
    QString value;
    int type = -1;
    ASSERT_TRUE(metaRow(id, QStringLiteral("com.quillmere.host-snapshot-threshold"), &value, &type));
    EXPECT_EQ(value, QStringLiteral("5"));
    EXPECT_EQ(type, 0);
    ASSERT_TRUE(metaRow(id, QStringLiteral("com.quillmere.host-use-https-publish"), &value, &type));
    // The reported 0 has its own row, which is why the count below is 4: traffic, disk limit,
    // publish flag and threshold.
    EXPECT_EQ(value, QStringLiteral("0"));
    EXPECT_EQ(metaRowCount(id), 4);

    // Unreported fields keep what was stored; a threshold of 0 is never stored.
    CHostQuotaInfo partial;
    partial.spaceTraffic = QStringLiteral("1300");
    partial.hostSnapshotThreshold = 0;
    space->setHostQuotaInfo(partial);
    const CHostQuotaInfo now = space->getHostQuotaInfo();
    EXPECT_EQ(now.spaceTraffic, QStringLiteral("1300"));
    EXPECT_EQ(now.depotDiskLimit, QStringLiteral("50000"));
    EXPECT_EQ(now.hostUseHttpsPublish, 0);
    // The 0 in the partial report must not overwrite the 5 stored before.
    EXPECT_EQ(now.hostSnapshotThreshold, 5);
    EXPECT_EQ(hubCount(modified, id), 2);

    // What was stored comes back with the next load.
    QSharedPointer<CSpace> reloaded = QSharedPointer<CSpace>::create(id);
    CDBQuery row = spaceRow(id);
    ASSERT_TRUE(reloaded->loadFromDB(row));
    // Compares the whole structure, so a field that is stored but not read back would show up
    // here.
    EXPECT_EQ(reloaded->getHostQuotaInfo(), now);
}

TEST_F(SpaceMetaTest, OverlongHostTextsAreNotStored)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    CHostQuotaInfo info;
    // One character over the limit is rejected, while spaceDisk below has exactly the limit and is
    // kept. The limit is therefore inclusive, and one bad field does not stop the others in the
    // same report.
    info.depotStatus = QString(CSpace::kMaxHostQuotaTextLength + 1, QLatin1Char('x'));
    info.spaceDisk = QString(CSpace::kMaxHostQuotaTextLength, QLatin1Char('7'));
    QmLogCapture log;
    space->setHostQuotaInfo(info);
    EXPECT_TRUE(log.contains(QStringLiteral("overlong host value")));
    EXPECT_TRUE(space->getHostQuotaInfo().depotStatus.isEmpty());
    EXPECT_EQ(space->getHostQuotaInfo().spaceDisk.size(), CSpace::kMaxHostQuotaTextLength);
    EXPECT_EQ(metaRowCount(id), 1);
}

TEST_F(SpaceMetaTest, HostValueReplacesAMembersRowOfTheSameName)
{
    // Inserts just the row and loads the Space later, because the member's metadata must already
    // be there when loadSpace reads it.
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    CDBAPI api;
    // Left by an older version that let members write any name.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.host-use-https"), QStringLiteral("1"), 1));
    QSharedPointer<CSpace> space = loadSpace(id);
    // The row says "1" but has the member's type, so it is not taken as a host value and the field
    // stays at -1, not reported.
    EXPECT_EQ(space->getHostQuotaInfo().hostUseHttps, -1);

    CHostQuotaInfo info;
    info.hostUseHttps = 0;
    space->setHostQuotaInfo(info);
    QString value;
    int type = -1;
    ASSERT_TRUE(metaRow(id, QStringLiteral("com.quillmere.host-use-https"), &value, &type));
    EXPECT_EQ(value, QStringLiteral("0"));
    // The type must change along with the value. With Type 1 left in place, the next load would
    // ignore the row again.
    EXPECT_EQ(type, 0);

    QSharedPointer<CSpace> reloaded = QSharedPointer<CSpace>::create(id);
    CDBQuery row = spaceRow(id);
    ASSERT_TRUE(reloaded->loadFromDB(row));
    EXPECT_EQ(reloaded->getHostQuotaInfo().hostUseHttps, 0);
}

TEST_F(SpaceMetaTest, HostHttpsValuesOverrideTheServerFlags)
{
    // The column holds the server flags as stored with the Space; publish and https are the host's
    // values, with -1 for not reported.
    struct Case
    {
        quint32 column;
        int publish;
        int https;
        int expected;
    };
    // The publish value decides the bit worth 1 and the https value the bit worth 2; an unreported
    // value leaves its bit as the column has it. Column 3 with https 0 loses the 2 and gives 1.
    // Column 0 with publish 5 gives 1, because a non-zero value just sets the bit.
    const Case cases[] = {
        {3, -1, -1, 3},
        {3, -1, 0, 1},
        {3, 0, -1, 2},
        {0, 1, 1, 3},
        {0, 5, -1, 1},
        {2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message, adding 1 so that -1 becomes the
        // digit 0. For example, column 3, publish -1 and https 0 give 301.
        SCOPED_TRACE(c.column * 100 + (c.publish + 1) * 10 + c.https + 1);
        SpaceStateSeed seed;
        seed.spaceServerFlags = c.column;
        QSharedPointer<CSpace> space = makeSpace(seed);
        CHostQuotaInfo info;
        info.hostUseHttpsPublish = c.publish;
        info.hostUseHttps = c.https;
        space->setHostQuotaInfo(info);
        EXPECT_EQ(int(space->getSpaceServerFlags()), c.expected);
    }
}

} // namespace
