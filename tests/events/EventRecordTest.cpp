/*
 * Exercises an event record that keeps its attributes in one map keyed by attribute and is read
 * and written through typed accessors, a header and one view per event type. The header and the
 * views hold no data of their own, so a value set through them can be read back from the event by
 * key. The tests go from type ranges and copying, through typed setters and getters, to
 * fingerprint and serialized bytes. Cases that provoke an assertion capture the log and count its
 * messages, because the code logs the assertion and carries on.
 */
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "QmLogCapture.h"
#include "events/CEvent.h"
#include "events/CEventAttributes.h"

TEST(EventRecordTest, ValidTypesAreTheGlobalAndLocalRanges)
{
    struct Case
    {
        quint32 type;
        bool valid;
    };
    // Both edges of the two valid ranges are covered: 1 to 21 and 10001 to 10006 pass, while 0,
    // 22, 10000 and 10007 just outside them fail.
    const Case cases[] = {{0, false}, {1, true}, {6, true}, {21, true}, {22, false}, {10000, false}, {10001, true},
        {10006, true}, {10007, false}, {64535, false}, {64536, false}, {64537, false}, {64538, false}, {64539, false},
        {64540, false}};
    for (const Case& c : cases) {
        // Puts the type number into a failure message; without it all the cases would report the
        // same line.
        SCOPED_TRACE(c.type);
        CEvent event;
        event.setEventType(c.type);
        EXPECT_EQ(event.isValid(), c.valid);
        // The static check must give the same answer as the event's own, so both are held against
        // one expected value.
        EXPECT_EQ(CEventType::isValidEventType(c.type), c.valid);
    }
}

TEST(EventRecordTest, NewEventIsEmpty)
{
    const CEvent event(CEventType::ET_MoveFile);
    EXPECT_EQ(event.getEventType(), quint32(CEventType::ET_MoveFile));
    EXPECT_TRUE(event.valueMap().isEmpty());
    EXPECT_FALSE(event.hasStreamError());
    EXPECT_EQ(event.getTimeStampDouble(), 0.0);
    EXPECT_TRUE(event.getUserGlobalID().isEmpty());
    EXPECT_TRUE(event.getUserName().isEmpty());
    // Every view tested here points back to its event through c, whatever the event's type:
    // moveFile matches ET_MoveFile, fsFileDeleted does not, and both are bound.
    EXPECT_EQ(event.moveFile.c, &event);
    EXPECT_EQ(event.fsFileDeleted.c, &event);
}

TEST(EventRecordTest, CopiesAndAssignmentsKeepTheirViewsOnThemselves)
{
    CEvent source = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    source.createFileVersion.setFileName(QStringLiteral("source"));

    CEvent copy(source);
    // A pointer copied member by member would still lead to source, and a setter called through
    // the copy's view would then change source.
    EXPECT_EQ(copy.createFileVersion.c, &copy);
    EXPECT_EQ(copy.joinSpace.c, &copy);
    EXPECT_EQ(copy.createFileVersion.getFileName(), QStringLiteral("source"));
    EXPECT_EQ(copy.getUserName(), source.getUserName());
    EXPECT_EQ(copy.getTimeStampDouble(), source.getTimeStampDouble());

    // The target starts with another type, so the assignment has to replace the type as well as
    // the values, yet leave the views bound to target.
    CEvent target(CEventType::ET_LeaveSpace);
    target = source;
    EXPECT_EQ(target.getEventType(), quint32(CEventType::ET_CreateFileVersion));
    EXPECT_EQ(target.createFileVersion.c, &target);
    EXPECT_EQ(source.createFileVersion.c, &source);
    // Writing after the assignment shows that the three events share no values: target changes to
    // "target" while source and copy keep "source".
    target.createFileVersion.setFileName(QStringLiteral("target"));
    EXPECT_EQ(target.createFileVersion.getFileName(), QStringLiteral("target"));
    EXPECT_EQ(source.createFileVersion.getFileName(), QStringLiteral("source"));
    EXPECT_EQ(copy.createFileVersion.getFileName(), QStringLiteral("source"));

    // The header follows the event as well.
    target.header.setEventID(9);
    // The ID set through target's header lands in target only; source never had one, and an absent
    // number reads as 0.
    EXPECT_EQ(target.getUInt(CEventAttributeBase::AK_EventID), 9u);
    EXPECT_EQ(source.getUInt(CEventAttributeBase::AK_EventID), 0u);
}

TEST(EventRecordTest, SettersRefuseValuesOfTheWrongType)
{
    CEvent event(CEventType::ET_CreateFileVersion);
    // A value of the wrong type is dropped without creating an entry, so hasValue stays false.
    event.setUInt(CEventAttributeBase::AK_FileName, 5);
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_FileName));
    event.setString(CEventAttributeBase::AK_FileName, QStringLiteral("x"));
    EXPECT_EQ(event.getString(CEventAttributeBase::AK_FileName), QStringLiteral("x"));
    // The same refusal once a value is present: the stored "x" must survive, neither overwritten
    // nor removed.
    event.setUInt(CEventAttributeBase::AK_FileName, 5);
    EXPECT_EQ(event.getString(CEventAttributeBase::AK_FileName), QStringLiteral("x"));

    // Types must match exactly, with no widening: 5 as a 32-bit number is refused for the file
    // size, and 5 as a 64-bit number is taken.
    event.setUInt(CEventAttributeBase::AK_FileSize, 5);
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_FileSize));
    event.setULongLong(CEventAttributeBase::AK_FileSize, 5);
    EXPECT_TRUE(event.hasValue(CEventAttributeBase::AK_FileSize));

    // A single number is not accepted as a list of one; the key takes only the list setter.
    event.setUInt(CEventAttributeBase::AK_ConflictedVersionIDs, 1);
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_ConflictedVersionIDs));
    event.setUIntList(CEventAttributeBase::AK_ConflictedVersionIDs, {1, 2});
    EXPECT_EQ(event.getUIntList(CEventAttributeBase::AK_ConflictedVersionIDs), (QList<uint> {1, 2}));

    event.setByteArray(CEventAttributeBase::AK_VersionGlobalIDs, "x");
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_VersionGlobalIDs));
    event.setByteArrayList(CEventAttributeBase::AK_VersionGlobalIDs, {QByteArray("a")});
    EXPECT_EQ(event.getByteArrayList(CEventAttributeBase::AK_VersionGlobalIDs), (QList<QByteArray> {"a"}));
}

TEST(EventRecordTest, UnknownKeyStoresNothingAndAsserts)
{
    CEvent event;
    // The capture has to exist before the setter runs, or the assertion message it counts would be
    // missed.
    QmLogCapture log;
    event.setUInt(static_cast<CEventAttributeBase::EventAttributeKey>(80), 5);
    EXPECT_TRUE(event.valueMap().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"false\"")), 1) << log.text().toStdString();
}

TEST(EventRecordTest, GettersOfAbsentKeysGiveEmptyValues)
{
    const CEvent event;
    // An absent key reads as 0, just like a stored 0, so a caller who must tell them apart needs
    // hasValue or getValue.
    EXPECT_EQ(event.getUInt(CEventAttributeBase::AK_UserRights), 0u);
    EXPECT_FALSE(event.getBool(CEventAttributeBase::AK_FileCompressed));
    EXPECT_TRUE(event.getString(CEventAttributeBase::AK_FileName).isEmpty());
    EXPECT_TRUE(event.getByteArray(CEventAttributeBase::AK_FileGlobalID).isEmpty());
    EXPECT_TRUE(event.getPath(CEventAttributeBase::AK_FilePath).isEmpty());
    EXPECT_TRUE(event.getDateTime(CEventAttributeBase::AK_FileCreateTime).isNull());
    EXPECT_TRUE(event.getMetaData(CEventAttributeBase::AK_FileMetaData).isEmpty());
    EXPECT_TRUE(event.getValueList(CEventAttributeBase::AK_VersionIDs).isEmpty());
    EXPECT_TRUE(event.getStringList(CEventAttributeBase::AK_EmailUsers).isEmpty());
    EXPECT_TRUE(event.getUIntList(CEventAttributeBase::AK_VersionIDs).isEmpty());
    // The untyped getter does show absence, by returning an invalid QVariant instead of a default.
    EXPECT_FALSE(event.getValue(CEventAttributeBase::AK_FileSize).isValid());
}

TEST(EventRecordTest, EventTimeIsRebuiltFromTheMilliseconds)
{
    CEvent event;
    // ASSERT ends the test if loading fails, since the checks below would otherwise run on an
    // event that was not filled.
    ASSERT_EQ(eventsLoad(EventsBytes().head(CEventType::ET_LeaveSpace).end().bytes(), &event),
        quint32(CEventType::ET_LeaveSpace));
    // The expected date is 1500000000000 milliseconds after the epoch.
    EXPECT_EQ(event.getEventTime(), QDateTime(QDate(2017, 7, 14), QTime(2, 40), Qt::UTC));
    // QDateTime equality compares instants only, so a local time could pass the check above; the
    // time spec needs its own.
    EXPECT_EQ(event.getEventTime().timeSpec(), Qt::UTC);

    // Without a stamp the time is 0 milliseconds, which gives the epoch itself and not a null
    // date.
    CEvent unstamped;
    EXPECT_EQ(unstamped.getEventTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(EventRecordTest, FingerprintIgnoresLocalCountersTimesAndGroups)
{
    CEvent a = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    a.createFileVersion.setFileName(QStringLiteral("same"));
    // The copy is taken before the two diverge, so they differ only in the attributes set below.
    // Some, such as the history ID on a or the FSID on b, are on one side only: presence must not
    // count either.
    CEvent b(a);
    a.header.setEventID(1);
    b.header.setEventID(2);
    a.header.setHistoryID(3);
    a.header.setEventOrigin(CEventType::EO_Log);
    b.header.setEventOrigin(CEventType::EO_Gui);
    b.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    a.header.setEventGroupGlobalID("G1");
    b.setDateTime(CEventAttributeBase::AK_EventTime, QDateTime::currentDateTimeUtc());
    b.setULongLong(CEventAttributeBase::AK_FS_FSID, 5);
    b.setBool(CEventAttributeBase::AK_FS_Force, true);
    EXPECT_EQ(a.getFingerprint(), b.getFingerprint());
    // The serialized bytes still differ, so the fingerprint cannot be taken over the plain
    // serialized form.
    EXPECT_NE(a.serialize(), b.serialize());

    // Creator, user name and local keys that are not excluded count.
    CEvent c(a);
    // Since c is a copy of a as it now stands, the file ID is the single difference and must alone
    // change the fingerprint.
    c.header.setFileID(4);
    EXPECT_NE(a.getFingerprint(), c.getFingerprint());
    CEvent d(a);
    d.setUserName(QStringLiteral("bob"));
    EXPECT_NE(a.getFingerprint(), d.getFingerprint());
}

TEST(EventRecordTest, HeaderAccessorsAndOrigins)
{
    CEvent event(CEventType::ET_MoveFile);
    EXPECT_TRUE(event.header.getEventGroupGlobalID().isEmpty());
    EXPECT_TRUE(event.header.getLogPosition().isEmpty());
    // With no origin set, both origin tests are false; neither is the negation of the other.
    EXPECT_FALSE(event.header.isLogOrigin());
    EXPECT_FALSE(event.header.isGuiOrApiOrigin());
    event.header.setEventGroupGlobalID("GROUP");
    event.header.setLogPosition("POS");
    event.header.setFileID(3);
    event.header.setVersionID(4);
    event.header.setHistoryID(5);
    EXPECT_EQ(event.header.getEventGroupGlobalID(), QByteArray("GROUP"));
    EXPECT_EQ(event.header.getLogPosition(), QByteArray("POS"));
    EXPECT_EQ(event.getUInt(CEventAttributeBase::AK_FileID), 3u);
    EXPECT_EQ(event.getUInt(CEventAttributeBase::AK_VersionID), 4u);
    EXPECT_EQ(event.getUInt(CEventAttributeBase::AK_HistoryID), 5u);
    for (auto origin : {CEventType::EO_Gui, CEventType::EO_Api}) {
        event.header.setEventOrigin(origin);
        EXPECT_TRUE(event.header.isGuiOrApiOrigin());
        EXPECT_FALSE(event.header.isLogOrigin());
    }
    event.header.setEventOrigin(CEventType::EO_Log);
    EXPECT_TRUE(event.header.isLogOrigin());
    // An internal origin belongs to neither group, so code that branches on these tests must allow
    // for both being false.
    event.header.setEventOrigin(CEventType::EO_Internal);
    EXPECT_FALSE(event.header.isLogOrigin());
    EXPECT_FALSE(event.header.isGuiOrApiOrigin());
    EXPECT_FALSE(event.header.isOwnReadBackEvent(1));
}

TEST(EventRecordTest, InitializeWithoutLocalDeviceStampsTimeAndAsserts)
{
    CEvent event(CEventType::ET_CreateDirectory);
    QmLogCapture log;
    // Times taken on either side of initialize bracket the stamp, so the check needs no fixed
    // clock.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    event.header.initialize(1);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"ok\"")), 1) << log.text().toStdString();
    EXPECT_TRUE(event.header.getUserGlobalID().isEmpty());
    EXPECT_TRUE(event.header.getUserName().isEmpty());
    EXPECT_GE(event.header.getEventTime(), before);
    EXPECT_LE(event.header.getEventTime(), after);
    // The double holds whole milliseconds exactly, as present-day values lie far below 2^53; exact
    // comparison is therefore sound.
    EXPECT_EQ(event.getTimeStampDouble(), double(event.getEventTime().toMSecsSinceEpoch()));
    // Without a creator the event cannot be stored.
    EXPECT_TRUE(event.serialize().isEmpty());
}

TEST(EventRecordTest, AttributeKeyTypesAndTheTypeTest)
{
    struct Case
    {
        int key;
        int type;
    };
    const Case known[] = {{1, 9}, {2, 8}, {9, 18}, {18, 6}, {38, 17}, {47, 14}, {55, 5}, {70, 3}, {10001, 5},
        {10008, 15}, {10017, 6}, {10028, 16}, {10031, 9}, {10012, 1}};
    for (const Case& c : known) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CEventAttributes::typeOfKey(c.key), c.type);
    }
    // Includes the neighbours of the known keys: 0 and 71 around the first range, 10000 and 10032
    // around the second. Each yields type 0.
    for (int key : {71, 0, 10000, 10032, 64536, -1}) {
        SCOPED_TRACE(key);
        // A new capture for each key keeps the expected count at one; a shared one would add up
        // over the loop.
        QmLogCapture log;
        EXPECT_EQ(CEventAttributes::typeOfKey(key), 0);
        EXPECT_EQ(log.count(QStringLiteral("ASSERT: \"false\"")), 1);
        EXPECT_EQ(CEventAttributes::declaredTypeOfKey(key), 0);
    }
    EXPECT_TRUE(isValidAttributeValueType(CEventAttributeBase::AK_FileName, QMetaType::QString));
    EXPECT_FALSE(isValidAttributeValueType(CEventAttributeBase::AK_FileName, QMetaType::QByteArray));
    EXPECT_TRUE(isValidAttributeValueType(CEventAttributeBase::AK_VersionPublishFlags, QMetaType::UInt));
    EXPECT_TRUE(isValidAttributeValueType(CEventAttributeBase::AK_EmailUsers, QMetaType::QStringList));
    // CMetaData is not a built-in Qt type, so its ID comes from the meta-type registration and not
    // from a QMetaType constant.
    EXPECT_TRUE(isValidAttributeValueType(CEventAttributeBase::AK_SpaceMetaData, qMetaTypeId<CMetaData>()));
    EXPECT_FALSE(isValidAttributeValueType(CEventAttributeBase::AK_SpaceMetaData, QMetaType::QString));
    EXPECT_FALSE(isValidAttributeValueType(CEventAttributeBase::AK_ConflictedVersionIDs, QMetaType::UInt));
    // A list type is the element type combined with the ListOf flag. Both parts count: a bare UInt
    // fails for lack of the flag, a byte array list for its element type.
    EXPECT_TRUE(
        isValidAttributeValueType(CEventAttributeBase::AK_ConflictedVersionIDs, CEvent::ListOf | QMetaType::UInt));
    EXPECT_FALSE(isValidAttributeValueType(
        CEventAttributeBase::AK_ConflictedVersionIDs, CEvent::ListOf | QMetaType::QByteArray));
    EXPECT_TRUE(
        isValidAttributeValueType(CEventAttributeBase::AK_VersionGlobalIDs, CEvent::ListOf | QMetaType::QByteArray));
}

TEST(EventRecordTest, EmptyValuesAreLeftOutButFalseIsWritten)
{
    CEvent event = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    const QByteArray bare = event.serialize();
    event.setUInt(CEventAttributeBase::AK_FileAttributes, 0);
    event.setString(CEventAttributeBase::AK_FileName, QString());
    event.setByteArray(CEventAttributeBase::AK_FileGlobalID, QByteArray());
    event.setDateTime(CEventAttributeBase::AK_FileCreateTime, QDateTime());
    event.setULongLong(CEventAttributeBase::AK_FileSize, 0);
    // Metadata with a null string counts as empty even though it carries the value 5.
    event.setMetaData(CEventAttributeBase::AK_FileMetaData, CMetaData(QString(), QVariant(5u)));
    event.setUIntList(CEventAttributeBase::AK_VersionIDs, {});
    event.setStringList(CEventAttributeBase::AK_EmailUsers, {});
    EXPECT_EQ(event.serialize(), bare);
    event.setBool(CEventAttributeBase::AK_FileCompressed, false);
    const QByteArray withFalse = event.serialize();
    // A false flag costs exactly four bytes, the same four searched for below, although an absent
    // flag also reads as false.
    EXPECT_EQ(withFalse.size(), bare.size() + 4);
    EXPECT_TRUE(withFalse.contains(QByteArray::fromHex("20000001")));

    struct Case
    {
        int type;
        QVariant value;
        bool empty;
    };
    // Emptiness depends on the type: 0 and 0.0 are empty, but false is not. NaN is kept, since it
    // does not equal 0.0, and an invalid QVariant is empty.
    const Case cases[] = {
        {1, QVariant(false), false},
        {5, QVariant(0u), true},
        {5, QVariant(1u), false},
        {6, QVariant(quint64(0)), true},
        {7, QVariant(0.0), true},
        {7, QVariant(qQNaN()), false},
        {8, QVariant(QDateTime()), true},
        {9, QVariant(QByteArray()), true},
        {13, QVariant(QString()), true},
        {13, QVariant(QStringLiteral("a")), false},
        {16, QVariant(QStringList()), true},
        {17, QVariant::fromValue(CValueList()), true},
        {18, QVariant::fromValue(CMetaData()), true},
        {5, QVariant(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(isEmptyAttributeValue(c.type, c.value), c.empty);
    }
}

TEST(EventRecordTest, UnknownKeyInTheMapStopsTheWriter)
{
    // A subclass without the type test can hold keys the writer does not know.
    class LooseEvent : public CEvent
    {
    public:
        using CEvent::CEvent;
        // Accepting every pair lets key 80 into the map, where a plain CEvent refuses it.
        bool isValidValueType(int, int) const override { return true; }
    };
    LooseEvent event(CEventType::ET_MoveFile);
    // Creator, name and time are filled in because an event without a creator also serializes to
    // nothing, which would hide the cause under test.
    event.setUserGlobalID("dev");
    event.setUserName(QStringLiteral("ann"));
    event.setEventTime(QDateTime::currentDateTimeUtc());
    event.setUInt(static_cast<CEventAttributeBase::EventAttributeKey>(80), 5);
    QmLogCapture log;
    // One unknown key voids the whole output; the writer does not skip it and return the rest.
    EXPECT_TRUE(event.serialize().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Attribute key is unknown, AttributeKey: 80")), 1) << log.text().toStdString();
}
