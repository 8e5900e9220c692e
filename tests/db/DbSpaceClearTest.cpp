/*
 * Fills two Spaces with rows in the tables that belong to a Space, runs one of the clearing
 * functions of CDBAPI on the first, and checks what is gone, what is kept and that the second is
 * untouched. The seeding uses plain SQL, so it does not depend on the functions under test. Most
 * tables are counted by SpaceID; devices and user metadata hang on a user and are counted through
 * tbl_user. clearSpace also reports a change to CRegRepository, a shared singleton that the
 * fixture empties after seeding.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "RegServerCom/CRegRepository.h"
#include "db/CDBAPI.h"
#include "db/EventLevels.h"

namespace {
// Members of a seeded Space: creator (user 1 of the Space), local user (2)
// with the local device, and another member (3).
struct SeededSpaceOfSpaceClearTest
{
    quint32 space = 0;
    quint32 creator = 0;
    quint32 localUser = 0;
    quint32 other = 0;
    // The second device of the local user; the first one is there to be deleted when just the
    // local device is kept.
    quint32 localDevice = 0;
};

// Lists the tables with a SpaceID column that a full clear must empty. tbl_user, tbl_device and
// tbl_usermeta are missing because they are reached in another way. A table added here needs a row
// in the seeding function as well, or the check for an untouched Space fails with 0 instead of 1.
const QStringList& spaceTablesOfSpaceClearTest()
{
    static const QStringList s_Tables = {
        QStringLiteral("tbl_eventin"), QStringLiteral("tbl_eventout"), QStringLiteral("tbl_eventfs"),
        QStringLiteral("tbl_eventfsdelayed"), QStringLiteral("tbl_eventdelayed"), QStringLiteral("tbl_transferin"),
        QStringLiteral("tbl_transferout"), QStringLiteral("tbl_transferoutdelayed"), QStringLiteral("tbl_transferdelete"),
        QStringLiteral("tbl_transferload"), QStringLiteral("tbl_notificationmessage"),
        QStringLiteral("tbl_regservermessage"), QStringLiteral("tbl_package"), QStringLiteral("tbl_snapshot"),
        QStringLiteral("tbl_file"), QStringLiteral("tbl_version"), QStringLiteral("tbl_comment"),
        QStringLiteral("tbl_publishedversion"), QStringLiteral("tbl_history"), QStringLiteral("tbl_spacemeta")};
    return s_Tables;
}

// Returns the new row's ID, or 0 if the statement fails. Nothing is asserted here, so a broken
// seed statement shows up later as a wrong count.
quint32 insertOfSpaceClearTest(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    if (!query.execute())
        return 0;
    quint32 id = 0;
    query.getLastInsertRowID(&id);
    return id;
}

// Creates a Space with three users, two devices and one metadata entry per user, and a row in each
// listed table. The order matters: the users need the ID of the Space, and the Space can name its
// creator, local user and local device only after those rows exist.
SeededSpaceOfSpaceClearTest seedSpaceOfSpaceClearTest(const QString& globalId, quint32 registration = 1)
{
    SeededSpaceOfSpaceClearTest s;
    // Phase 65541 and the URL 'url' are compared again later, to tell a row that was left alone
    // from one that was overwritten.
    s.space = insertOfSpaceClearTest(
        QStringLiteral("INSERT INTO tbl_space (RegistrationID, Phase, Mode, GlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime, LogPosition, DepotGlobalID, LogPageSize, LastViewTime) VALUES "
                       "(%1, 65541, 4, '%2', 'url', 'name', 'key', 5.0, 5.0, 'pos', 'depot', 20, 9.0)")
            .arg(registration)
            .arg(globalId));
    const QString sp = QString::number(s.space);
    auto user = [&](int address) {
        return insertOfSpaceClearTest(
            QStringLiteral("INSERT INTO tbl_user (UserSpaceID, AddressID, UserStatus) VALUES (%1, %2, 0)").arg(sp).arg(address));
    };
    s.creator = user(1);
    s.localUser = user(2);
    s.other = user(3);
    for (quint32 u : {s.creator, s.localUser, s.other}) {
        for (int d = 0; d < 2; ++d) {
            const quint32 device = insertOfSpaceClearTest(
                QStringLiteral("INSERT INTO tbl_device (DeviceUserID, DeviceGlobalID) VALUES (%1, 'dev%2')").arg(u).arg(d));
            // Picks the second device of user 2, so keeping the local device cannot be confused
            // with keeping the first device found.
            if (u == s.localUser && d == 1)
                s.localDevice = device;
        }
        insertOfSpaceClearTest(
            QStringLiteral("INSERT INTO tbl_usermeta (MetaUserID, UserMetaName, UserMetaValue) VALUES (%1, 'n', 'v')").arg(u));
    }
    // QString::arg replaces both uses of %1 at once, so the creator is also entered as the owner.
    dbExec(QStringLiteral("UPDATE tbl_space SET SpaceCreator = %1, LocalUser = %2, LocalDevice = %3, SpaceOwner = %1 "
                          "WHERE ID = %4")
               .arg(s.creator)
               .arg(s.localUser)
               .arg(s.localDevice)
               .arg(s.space));
    // %1 is the ID of the Space. Where it also stands inside a value, as in 'pkg%1' or 'v%1', the
    // two seeded Spaces get different values. tbl_file gets two rows, the root '/' and the file
    // a.txt, and is the one table that does.
    const QStringList rows = {
        QStringLiteral("INSERT INTO tbl_eventin (SpaceID, Event) VALUES (%1, 'e')"),
        QStringLiteral("INSERT INTO tbl_eventout (SpaceID, Event) VALUES (%1, 'e')"),
        QStringLiteral("INSERT INTO tbl_eventfs (SpaceID, EventMD5, Event) VALUES (%1, 'm', 'e')"),
        QStringLiteral("INSERT INTO tbl_eventfsdelayed (SpaceID, EventMD5, Event) VALUES (%1, 'm', 'e')"),
        QStringLiteral("INSERT INTO tbl_eventdelayed (SpaceID, OriginalEventID, DelayGroupID, Event) VALUES (%1, 1, 1, 'e')"),
        QStringLiteral("INSERT INTO tbl_transferin (SpaceID, GlobalID, LogPosition) VALUES (%1, 'g', 'p')"),
        QStringLiteral("INSERT INTO tbl_transferout (SpaceID, Type, CreateTime, BlobMD5, GlobalID) VALUES (%1, 1, 0, '', 'g')"),
        QStringLiteral("INSERT INTO tbl_transferoutdelayed (OriginalID, SpaceID, Type, CreateTime, BlobMD5, GlobalID) "
                       "VALUES (1, %1, 1, 0, '', 'g')"),
        QStringLiteral("INSERT INTO tbl_transferdelete (SpaceID, CreateTime, ResourceID) VALUES (%1, 0, 'r')"),
        QStringLiteral("INSERT INTO tbl_transferload (SpaceID, CreateTime, ResourceID) VALUES (%1, 0, 'r')"),
        QStringLiteral("INSERT INTO tbl_notificationmessage (SpaceID, Type, Created, Subject, Receivers) VALUES (%1, 1, 0, "
                       "'s', 'r')"),
        QStringLiteral("INSERT INTO tbl_regservermessage (SpaceID, MessageType, MessageText) VALUES (%1, 1, 't')"),
        QStringLiteral("INSERT INTO tbl_package (SpaceID, ResourceID) VALUES (%1, 'pkg%1')"),
        QStringLiteral("INSERT INTO tbl_snapshot (SpaceID, DatabaseVersion, SnapshotPhase, CreateTime, GlobalID, "
                       "CreatorGlobalID, KernelVersion, SpaceLogPosition) VALUES (%1, 1, 0, 0, 'snap', 'c', 'k', 'p')"),
        QStringLiteral("INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name) VALUES (%1, 1, 0, 1, '', '/')"),
        QStringLiteral("INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name) VALUES (%1, 1, 0, 0, '/', 'a.txt')"),
        QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID) VALUES (%1, 1, 1, "
                       "0, 0, 'v%1')"),
        QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, GlobalID) VALUES (%1, "
                       "1, 1, 1, 0, 'c%1')"),
        QStringLiteral("INSERT INTO tbl_publishedversion (SpaceID, FileID, VersionID, PublisherID, PublishTime, "
                       "PublishName) VALUES (%1, 1, 1, 1, 0, 'p')"),
        QStringLiteral("INSERT INTO tbl_history (SpaceID, Origin, Event, Status, SpaceName, Subject) VALUES (%1, 1, 1, "
                       "100, 'n', 's')"),
        QStringLiteral("INSERT INTO tbl_spacemeta (SpaceID, SpaceMetaName, SpaceMetaValue) VALUES (%1, 'n', 'v')")};
    for (const QString& row : rows)
        dbExec(row.arg(sp));
    return s;
}

// Works just for tables with a SpaceID column, since the name is put into the statement as it is.
int rowsOfSpaceClearTest(const QString& table, quint32 space)
{
    return dbCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SpaceID = %2").arg(table).arg(space));
}

// Ordered by ID, which here means creator, local user, other member, so tests can compare with a
// fixed list.
QList<quint32> usersOfSpaceClearTest(quint32 space)
{
    return dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_user WHERE UserSpaceID = %1 ORDER BY ID").arg(space));
}

// Counts through the owning user. A device whose user row is already gone is not seen here, so a
// test for leftovers has to count tbl_device directly.
int devicesOfSpaceClearTest(quint32 space)
{
    return dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_device d, tbl_user u WHERE d.DeviceUserID = u.ID AND "
                                  "u.UserSpaceID = %1")
                       .arg(space));
}

// The same join as for devices, with the same limit: entries of a deleted user are not counted.
int metaOfSpaceClearTest(quint32 space)
{
    return dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_usermeta m, tbl_user u WHERE m.MetaUserID = u.ID AND "
                                  "u.UserSpaceID = %1")
                       .arg(space));
}

// Every table of the other Space keeps its row.
void expectUntouchedOfSpaceClearTest(const SeededSpaceOfSpaceClearTest& s)
{
    // One row per table is expected, and two in tbl_file because of the root and a.txt.
    for (const QString& table : spaceTablesOfSpaceClearTest())
        EXPECT_EQ(rowsOfSpaceClearTest(table, s.space), table == QLatin1String("tbl_file") ? 2 : 1) << qPrintable(table);
    EXPECT_EQ(usersOfSpaceClearTest(s.space).size(), 3);
    EXPECT_EQ(devicesOfSpaceClearTest(s.space), 6);
    EXPECT_EQ(metaOfSpaceClearTest(s.space), 3);
}

// Seeds the Space to be cleared and a second one as a control, both under registration 1.
// GoogleTest builds a new fixture for each test, so a clearing in one does not reach the next.
class DbSpaceClear : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its schema.
        ASSERT_TRUE(m_Env.isCreated());
        m_Space = seedSpaceOfSpaceClearTest(QStringLiteral("gs"));
        m_Other = seedSpaceOfSpaceClearTest(QStringLiteral("go"));
        CRegRepository::instance()->clearChanges();
    }

    // Declared first, so the environment is built before the other members and destroyed after
    // them.
    DbSchemaEnvironment m_Env;
    SeededSpaceOfSpaceClearTest m_Space;
    SeededSpaceOfSpaceClearTest m_Other;
};
} // namespace

TEST_F(DbSpaceClear, DeleteSpaceUsersKeepingCreatorLocalUserAndDevice)
{
    CDBAPI api;
    // The three flags keep the creator, the local user and the local device. The other member
    // goes, and so do the creator's two devices and the local user's first one.
    ASSERT_TRUE(api.deleteSpaceUsers(m_Space.space, true, true, true));
    EXPECT_EQ(usersOfSpaceClearTest(m_Space.space), (QList<quint32>{m_Space.creator, m_Space.localUser}));
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT d.ID FROM tbl_device d, tbl_user u WHERE d.DeviceUserID = u.ID AND "
                                        "u.UserSpaceID = %1")
                             .arg(m_Space.space)),
              QList<quint32>{m_Space.localDevice});
    // Metadata is deleted for the kept users as well; no flag protects it.
    EXPECT_EQ(metaOfSpaceClearTest(m_Space.space), 0);
    expectUntouchedOfSpaceClearTest(m_Other);
    // A Space without rows is a success, not a failure.
    ASSERT_TRUE(api.deleteSpaceUsers(4242, false, false, false));
}

TEST_F(DbSpaceClear, ClearSpaceDeletesEverythingAndMarksTheRowDeleted)
{
    CDBAPI api;
    // Raises the level beforehand, so that the 0 at the end shows that clearing resets it and not
    // that it was 0 from the start.
    EventLevels::instance()->increment(m_Space.space, 1);
    ASSERT_TRUE(api.clearSpace(m_Space.space, false, true, false, "gs", false));
    for (const QString& table : spaceTablesOfSpaceClearTest())
        EXPECT_EQ(rowsOfSpaceClearTest(table, m_Space.space), 0) << qPrintable(table);
    EXPECT_TRUE(usersOfSpaceClearTest(m_Space.space).isEmpty());
    // Counted over the whole table, because the join over users would miss devices left behind by
    // deleted users. The 6 devices and 3 metadata entries are those of the other Space.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_device")), 6);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_usermeta")), 3);
    CDBQuery row = api.getSpace(m_Space.space);
    ASSERT_TRUE(row.next());
    // The row of the Space itself stays as a marker: phase 100, dashes for the URL and the key,
    // and 0 in the references to users and devices.
    EXPECT_EQ(row.getUInt(QStringLiteral("Phase")), 100u);
    EXPECT_EQ(row.getString(QStringLiteral("URL")), QStringLiteral("-"));
    EXPECT_EQ(row.getString(QStringLiteral("SpaceKey")), QStringLiteral("-"));
    for (const char* column : {"LocalUser", "LocalDevice", "SpaceCreator", "SpaceOwner", "LastViewTime"})
        EXPECT_EQ(row.getInt(QString::fromLatin1(column)), 0) << column;
    expectUntouchedOfSpaceClearTest(m_Other);
    const QList<CRegRepository::Change> changes = CRegRepository::instance()->changes();
    // A single change is reported for the Space, with status 3. The archived case below reports
    // status 2.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].m_GlobalID, QStringLiteral("gs"));
    EXPECT_EQ(changes[0].m_Kind, 1);
    EXPECT_EQ(changes[0].m_Status, 3);
    EXPECT_EQ(EventLevels::instance()->sumCounters(m_Space.space, {1}), 0);
}

TEST_F(DbSpaceClear, ClearSpaceArchivedKeepsPackagesCreatorAndLocalUser)
{
    CDBAPI api;
    // With the second argument true and the third false, packages, the creator and the local user
    // stay.
    ASSERT_TRUE(api.clearSpace(m_Space.space, true, false, false, "gs", false));
    EXPECT_EQ(rowsOfSpaceClearTest(QStringLiteral("tbl_package"), m_Space.space), 1);
    EXPECT_EQ(rowsOfSpaceClearTest(QStringLiteral("tbl_file"), m_Space.space), 0);
    EXPECT_EQ(usersOfSpaceClearTest(m_Space.space), (QList<quint32>{m_Space.creator, m_Space.localUser}));
    // The local device is deleted here although its user stays, unlike in deleteSpaceUsers with
    // its third flag set. LocalDevice in the row is 0 to match, while LocalUser still names the
    // kept user.
    EXPECT_EQ(devicesOfSpaceClearTest(m_Space.space), 0);
    EXPECT_EQ(metaOfSpaceClearTest(m_Space.space), 0);
    CDBQuery row = api.getSpace(m_Space.space);
    ASSERT_TRUE(row.next());
    // Phase and URL keep their seeded values, so this path does not turn the row into a deletion
    // marker.
    EXPECT_EQ(row.getUInt(QStringLiteral("Phase")), 65541u);
    EXPECT_EQ(row.getString(QStringLiteral("URL")), QStringLiteral("url"));
    EXPECT_EQ(row.getUInt(QStringLiteral("LocalDevice")), 0u);
    EXPECT_EQ(row.getUInt(QStringLiteral("SpaceOwner")), 0u);
    EXPECT_EQ(row.getUInt(QStringLiteral("LocalUser")), m_Space.localUser);
    const QList<CRegRepository::Change> changes = CRegRepository::instance()->changes();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].m_Status, 2);
    expectUntouchedOfSpaceClearTest(m_Other);
}

// Renaming SpaceOwner breaks the update that clears this column, which comes after the deletes.
// Since the rows are expected back in full, the deletes and the update have to share one
// transaction, and the change may be reported to CRegRepository only once that has succeeded.
TEST_F(DbSpaceClear, FailedClearSpaceLeavesEveryRow)
{
    CDBAPI api;
    // The final update of the Space row cannot run.
    ASSERT_TRUE(dbExec(QStringLiteral("ALTER TABLE tbl_space RENAME COLUMN SpaceOwner TO SpaceOwnerGone")));
    DbLogCapture log;
    EXPECT_FALSE(api.clearSpace(m_Space.space, false, true, true, "gs", true));
    // The check made for the control Space is used on the cleared one too: 3 users, 6 devices and
    // the rows of each table must be there again.
    expectUntouchedOfSpaceClearTest(m_Space);
    expectUntouchedOfSpaceClearTest(m_Other);
    EXPECT_TRUE(CRegRepository::instance()->changes().isEmpty());
}

TEST_F(DbSpaceClear, ResetSpaceKeepsTheRowWithDefaults)
{
    CDBAPI api;
    ASSERT_TRUE(api.resetSpace(m_Space.space));
    for (const QString& table : spaceTablesOfSpaceClearTest())
        EXPECT_EQ(rowsOfSpaceClearTest(table, m_Space.space), 0) << qPrintable(table);
    EXPECT_TRUE(usersOfSpaceClearTest(m_Space.space).isEmpty());
    EXPECT_EQ(devicesOfSpaceClearTest(m_Space.space), 0);
    CDBQuery row = api.getSpace(m_Space.space);
    ASSERT_TRUE(row.next());
    // Unlike clearSpace, which leaves phase 100 and dashes, a reset puts the row back to starting
    // values: phase 200, a poll interval of 3600 and restore ID 1.
    EXPECT_EQ(row.getUInt(QStringLiteral("Phase")), 200u);
    EXPECT_EQ(row.getUInt(QStringLiteral("PollInterval")), 3600u);
    EXPECT_EQ(row.getUInt(QStringLiteral("RestoreID")), 1u);
    EXPECT_EQ(row.getUInt(QStringLiteral("Mode")), 0u);
    // These three columns must be NULL, not 0 or an empty text, so the raw value is tested.
    EXPECT_TRUE(row.value(QStringLiteral("DepotGlobalID")).isNull());
    EXPECT_TRUE(row.value(QStringLiteral("LogPosition")).isNull());
    EXPECT_TRUE(row.value(QStringLiteral("LogPageSize")).isNull());
    // In Qt a null QString equals an empty one, so these comparisons hold for both.
    EXPECT_EQ(row.getString(QStringLiteral("URL")), QString(""));
    EXPECT_EQ(row.getString(QStringLiteral("OriginalName")), QString(""));
    EXPECT_EQ(row.getString(QStringLiteral("SpaceKey")), QString(""));
    EXPECT_EQ(row.getDouble(QStringLiteral("CreationTime")), 0.0);
    // The global ID is kept, so the reset Space can still be matched by it.
    EXPECT_EQ(row.getString(QStringLiteral("GlobalID")), QStringLiteral("gs"));
    expectUntouchedOfSpaceClearTest(m_Other);
}

TEST_F(DbSpaceClear, ResetSpaceLeavesAWipedOutRowButDeletesItsRows)
{
    CDBAPI api;
    // Phase 201 is the exception of resetSpace. The row keeps its phase and its URL, where the
    // ordinary reset writes 200 and an empty text, but the content is deleted all the same.
    ASSERT_TRUE(api.setSpacePhase(m_Space.space, 201, 0));
    ASSERT_TRUE(api.resetSpace(m_Space.space));
    CDBQuery row = api.getSpace(m_Space.space);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getUInt(QStringLiteral("Phase")), 201u);
    EXPECT_EQ(row.getString(QStringLiteral("URL")), QStringLiteral("url"));
    EXPECT_EQ(rowsOfSpaceClearTest(QStringLiteral("tbl_file"), m_Space.space), 0);
}

TEST_F(DbSpaceClear, DeleteSpaceContentRowsKeepsRootQueuesAndMembers)
{
    CDBAPI api;
    ASSERT_TRUE(api.deleteSpaceContentRows(m_Space.space));
    // The statement selects a count, so the helper returns it as a list with one number: {1} means
    // one root row and is not a row ID.
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = %1 AND Name = '/'").arg(m_Space.space)),
              QList<quint32>{1});
    // Two rows were seeded; a.txt is gone and the root stays.
    EXPECT_EQ(rowsOfSpaceClearTest(QStringLiteral("tbl_file"), m_Space.space), 1);
    for (const char* table : {"tbl_version", "tbl_comment", "tbl_publishedversion", "tbl_history"})
        EXPECT_EQ(rowsOfSpaceClearTest(QString::fromLatin1(table), m_Space.space), 0) << table;
    // Samples of what survives: incoming events, outgoing transfers, packages, snapshots and the
    // Space's metadata.
    for (const char* table : {"tbl_eventin", "tbl_transferout", "tbl_package", "tbl_snapshot", "tbl_spacemeta"})
        EXPECT_EQ(rowsOfSpaceClearTest(QString::fromLatin1(table), m_Space.space), 1) << table;
    EXPECT_EQ(usersOfSpaceClearTest(m_Space.space), (QList<quint32>{m_Space.creator, m_Space.localUser}));
    // Of six devices the local one is left, the same outcome as deleteSpaceUsers with its three
    // flags set.
    EXPECT_EQ(devicesOfSpaceClearTest(m_Space.space), 1);
}

TEST_F(DbSpaceClear, DeleteRegistrationMarkThenPurge)
{
    CDBAPI api;
    // The two Spaces of the fixture already refer to registration 1, which gets its row here.
    // Registration 2 is the control and receives a Space of its own below.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_registration (ID, Current, LoginData, RegServerList) VALUES (1, 3, "
                                      "'', '')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_registration (ID, Current, LoginData, RegServerList) VALUES (2, 1, "
                                      "'', '')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_addressbook (RegistrationID, UserRegName) VALUES (1, 'a')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_addressbook (RegistrationID, UserRegName) VALUES (2, 'a')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_invitation (RegistrationID, ServerMessageID, MessageText) VALUES "
                                      "(1, 1, 't')")));
    const quint32 secondLogin = seedSpaceOfSpaceClearTest(QStringLiteral("g2"), 2).space;

    // With true the registration is just marked: Current changes from 3 to 6, its address book
    // entry and invitation go, and its two Spaces stay.
    ASSERT_TRUE(api.deleteRegistration(1, true));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Current FROM tbl_registration WHERE ID = 1")).toInt(), 6);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_addressbook")), 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_invitation")), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_space WHERE RegistrationID = 1")), 2);

    // With false the call works on the registration that is already marked and removes the row
    // together with its Spaces. Registration 2 and its Space must be what is left.
    ASSERT_TRUE(api.deleteRegistration(1, false));
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_space")), QList<quint32>{secondLogin});
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_registration")), QList<quint32>{2});
}
