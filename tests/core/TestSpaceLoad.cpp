/*
 * Checks what a CSpace holds after it was loaded from its database row: plain columns, the
 * decrypted URL and key, the root folder entry, host values and the values derived from them. The
 * usual path is to insert a seeded row, change single columns, load the Space and ask its getters,
 * so the columns must be written before the load. Loading also writes to the database, which is
 * why some tests read a column back afterwards. Where a value does not come from the row, the
 * tests set it through record() on the loaded Space.
 */
#include "SpaceStateTestUtil.h"

#include <limits>

#include "QmLogCapture.h"

namespace {

class SpaceLoadTest : public SpaceStateTest
{
};

TEST_F(SpaceLoadTest, LoadsTheColumnsOfItsRowWithDecryptedUrlAndKey)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_USER_LEAVING_ARC;
    seed.phaseOptions = CSpace::PF_MoveFilesFromBackupInFS;
    seed.mode = CSpace::M_Archived;
    seed.pollInterval = 45;
    seed.spaceServerFlags = 3;
    const quint32 id = insertSpaceRow(seed);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(setColumn(id, QStringLiteral("Flags"), 1));
    // The four IDs 11, 12, 21 and 22 all differ, so a getter that reads a neighbouring column is
    // caught.
    ASSERT_TRUE(setColumn(id, QStringLiteral("LocalUser"), 11));
    ASSERT_TRUE(setColumn(id, QStringLiteral("LocalDevice"), 12));
    ASSERT_TRUE(setColumn(id, QStringLiteral("SpaceCreator"), 21));
    ASSERT_TRUE(setColumn(id, QStringLiteral("SpaceOwner"), 22));
    ASSERT_TRUE(setColumn(id, QStringLiteral("PreviousSpaceRoot"), QStringLiteral("/old/Reports")));
    ASSERT_TRUE(setColumn(id, QStringLiteral("BackupSpaceRoot"), QStringLiteral("/backup/Reports")));
    ASSERT_TRUE(setColumn(id, QStringLiteral("LogPosition"), QStringLiteral("3_4096:310")));
    ASSERT_TRUE(setColumn(id, QStringLiteral("SnapshotLogPosition"), QStringLiteral("1_0")));
    // 2 is nonzero, so the check below fails if the column is read as a plain boolean instead of
    // by its bit 0.
    ASSERT_TRUE(setColumn(id, QStringLiteral("TransferEnabled"), 2)); // bit 0 clear
    // Above the 32-bit limit of 4294967295, so the ID would be cut if any step on the way narrowed
    // it.
    ASSERT_TRUE(setColumn(id, QStringLiteral("RestoreID"), qulonglong(5000000000ULL)));
    ASSERT_TRUE(setColumn(id, QStringLiteral("ScanInterval"), qulonglong(90000)));
    ASSERT_TRUE(setColumn(id, QStringLiteral("ScanMode"), 1));
    ASSERT_TRUE(setColumn(id, QStringLiteral("ScanOptions"), 0));
    ASSERT_TRUE(setColumn(id, QStringLiteral("PhaseChangeTime"), 0.0));

    QSharedPointer<CSpace> space = loadSpace(id);
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_USER_LEAVING_ARC));
    EXPECT_EQ(space->getPhaseOptions(), CSpace::PhaseOptions(CSpace::PF_MoveFilesFromBackupInFS));
    EXPECT_EQ(space->getMode(), int(CSpace::M_Archived));
    EXPECT_EQ(space->getFlags(), 1);
    EXPECT_EQ(space->getOriginalName(), QStringLiteral("Reports"));
    EXPECT_EQ(space->getGlobalID(), QByteArray("space-1"));
    EXPECT_EQ(space->getDepotGlobalID(), QByteArray("depot-1"));
    EXPECT_EQ(space->getLocalUser(), 11u);
    EXPECT_EQ(space->getLocalDevice(), 12u);
    EXPECT_EQ(space->getSpaceCreator(), 21u);
    EXPECT_EQ(space->getSpaceOwner(), 22u);
    EXPECT_EQ(space->getSpaceRoot(), CPath(QStringLiteral("/home/user/Spaces/Reports")));
    EXPECT_EQ(space->getPreviousSpaceRoot(), CPath(QStringLiteral("/old/Reports")));
    EXPECT_EQ(space->getBackupSpaceRoot(), CPath(QStringLiteral("/backup/Reports")));
    EXPECT_EQ(space->getSpaceName(), QStringLiteral("Reports"));
    EXPECT_EQ(space->getLogPositionText(), QByteArray("3_4096:310"));
    EXPECT_EQ(space->getSnapshotLogPositionText(), QByteArray("1_0"));
    // The poll interval is stored in seconds and returned in milliseconds, 45 becoming 45000.
    // ScanInterval is returned as stored, 90000 for 90000.
    EXPECT_EQ(space->getPollInterval(), 45000);
    EXPECT_FALSE(space->isTransferEnabled());
    EXPECT_EQ(int(space->getSpaceServerFlags()), 3);
    EXPECT_EQ(space->getRestoreID(), 5000000000ULL);
    EXPECT_EQ(space->getServerVersionCount(), -1);
    EXPECT_EQ(space->getLogPageSize(), 8388608u);
    EXPECT_EQ(space->getCreationTime(), QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    // A stored 0 is read as the start of 1970 here. This differs from CreationTime in the XML
    // form, where 0 means no time.
    EXPECT_EQ(space->getPhaseChangeTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(space->getScanInterval(), 90000);
    EXPECT_EQ(space->getScanMode(), int(CSpace::SM_Periodic));
    EXPECT_FALSE(space->isScanOptionEnabled());

    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_SpaceKeyUnreadable, 0u);
    const CTransferUrl url(QByteArray("https://42@host.example:8443/spaces/abc"));
    EXPECT_EQ(space->getSpaceURLString(), url.asString(CTransferUrl::eDisplay));
    // The display form drops the user ID, while the log form below keeps it. Code that shows a URL
    // to users has to pick the first one.
    EXPECT_FALSE(space->getSpaceURLString().contains(QStringLiteral("42@")));
    EXPECT_EQ(space->getSpaceURLLogString(), QStringLiteral("https://42@host.example:8443/spaces/abc"));
    EXPECT_EQ(space->getURLUserID(), 42u);
    // Only the hosting protocols carry the restore ID in the URL.
    EXPECT_EQ(space->getSpaceURL().asString(), QStringLiteral("https://42@host.example:8443/spaces/abc"));
    EXPECT_EQ(space->getSpaceKeyText(), QString::fromLatin1(seed.key));
    // getSpaceKeyText gives the decrypted text as it was seeded; getSpaceKey gives the 32 bytes
    // behind it.
    EXPECT_EQ(space->getSpaceKey(), QByteArray("0123456789abcdef0123456789abcdef"));
}

TEST_F(SpaceLoadTest, FindsTheRootEntryByEmptyPathAndSlashName)
{
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    ASSERT_NE(id, 0u);
    CDBAPI api;
    quint32 decoyID = 0;
    quint32 rootID = 0;
    // An entry named "" in the folder "/" is no root entry.
    ASSERT_TRUE(api.insertFile(
        id, 1, 0, 0, 0, QStringLiteral("/"), QString(""), QByteArray("g-decoy"), 1.0, 0.0, 0, 1, 0, 0, &decoyID));
    // The real root entry has the two texts the other way round: an empty path and the name "/".
    // It is inserted after the decoy, so a lookup that takes the first near match returns the
    // wrong ID.
    ASSERT_TRUE(
        api.insertFile(id, 1, 0, 0, 0, QString(""), QStringLiteral("/"), QByteArray(), 1.0, 0.0, 0, 1, 0, 0, &rootID));
    ASSERT_NE(rootID, 0u);

    QSharedPointer<CSpace> space = loadSpace(id);
    EXPECT_EQ(space->getRootFolderID(), rootID);

    const quint32 bare = insertSpaceRow(SpaceStateSeed());
    // No entries were added for this Space, so its root ID is 0. The first Space's root entry is
    // still in the database, which shows that the lookup keeps to its own Space.
    EXPECT_EQ(loadSpace(bare)->getRootFolderID(), 0u);
}

TEST_F(SpaceLoadTest, UnreadableUrlOrKeySetsTheKeyFlag)
{
    struct Case
    {
        const char* name;
        // url and key are the column values as stored, already encrypted where they are meant to
        // be readable.
        QByteArray url;
        QByteArray key;
    };
    const QByteArray goodUrl = encryptFor(userName(), "https://host.example/s");
    const QByteArray goodKey = encryptFor(userName(), "a2V5");
    // The same plain text as in goodUrl, so the user name is the only difference between a
    // readable and an unreadable value.
    const QByteArray otherUsersUrl = encryptFor(QStringLiteral("mallory"), "https://host.example/s");
    const Case cases[] = {
        {"dash URL", "-", goodKey},
        {"empty URL", "", goodKey},
        {"URL of another user", otherUsersUrl, goodKey},
        {"garbage URL", "not encrypted at all", goodKey},
        {"dash key", goodUrl, "-"},
        {"key of another user", goodUrl, encryptFor(QStringLiteral("mallory"), "a2V5")},
        {"empty plain text", encryptFor(userName(), ""), goodKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpaceStateSeed seed;
        seed.url = c.url;
        seed.key = c.key;
        // Both columns are stored as given. The good values are encrypted already and would become
        // unreadable if the seed encrypted them a second time.
        seed.rawUrl = seed.rawKey = true;
        QSharedPointer<CSpace> space = makeSpace(seed);
        EXPECT_NE(space->getErrorFlags() & CSpace::EF_SpaceKeyUnreadable, 0u);
        // The outputs start at -1, so the checks show that getSpaceStatus fills both. A bad URL
        // and a bad key lead to the same text, code and icon, even when the URL decrypts to an
        // empty text.
        int icon = -1;
        int code = -1;
        EXPECT_EQ(space->getSpaceStatus(&icon, &code), QStringLiteral("Cannot read Space key, wrong user?"));
        EXPECT_EQ(code, int(CSpace::SC_SpaceKeyUnreadable));
        EXPECT_EQ(icon, int(CSpace::I_ERROR));
    }
}

TEST_F(SpaceLoadTest, ReadableUrlAndKeyClearTheKeyFlagWithOneSignal)
{
    SpaceStateSeed seed;
    // Only the URL is unreadable; the key keeps its seeded value. Repairing the URL column alone
    // is therefore enough to clear the flag.
    seed.url = "-";
    seed.rawUrl = true;
    QSharedPointer<CSpace> space = makeSpace(seed);
    const quint32 id = space->getSpaceID();
    ASSERT_NE(space->getErrorFlags() & CSpace::EF_SpaceKeyUnreadable, 0u);
    EXPECT_TRUE(space->getSpaceURLLogString().isEmpty());

    // This changes the row but not the loaded Space, which keeps its error flag until
    // loadURLAndKey reads the row again.
    ASSERT_TRUE(setColumn(id, QStringLiteral("URL"), encryptFor(userName(), "https://host.example/fixed")));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    hubCount(modified, id);
    // Signals from the setup are dropped here, so the count below covers loadURLAndKey alone.
    modified.clear();
    // The row has to be fetched after the column was changed; an earlier result would still hold
    // the dash.
    CDBQuery row = spaceRow(id);
    space->loadURLAndKey(row);
    EXPECT_EQ(space->getErrorFlags() & CSpace::EF_SpaceKeyUnreadable, 0u);
    EXPECT_EQ(space->getSpaceURLLogString(), QStringLiteral("https://host.example/fixed"));
    EXPECT_EQ(hubCount(modified, id), 1);

    // Nothing changes on a second read.
    row = spaceRow(id);
    space->loadURLAndKey(row);
    // The spy was not cleared in between, so a count that is still 1 means that the second read
    // sent no signal.
    EXPECT_EQ(hubCount(modified, id), 1);
}

TEST_F(SpaceLoadTest, PollIntervalsFollowTheirBounds)
{
    struct Case
    {
        quint32 seconds;
        qint64 pollMs;
        qint64 factor;
        qint64 statisticsMs;
    };
    // The poll interval is 60 s for 0 and at least 20 s otherwise: 10 gives 20000 ms. The
    // statistics interval multiplies that bounded value by the factor, so 10 with factor 3 gives 3
    // * 20000 = 60000. A factor of 0 or below counts as 5: 30 with 0 gives 5 * 30000 = 150000. In
    // the last case the product is too large for qint64, and the result is capped at its maximum
    // instead of wrapping to a negative interval.
    const Case cases[] = {
        {0, 60000, 5, 300000},
        {10, 20000, 3, 60000},
        {30, 30000, 0, 150000},
        {20, 20000, 1, 20000},
        {60, 60000, -4, 300000},
        {60, 60000, std::numeric_limits<qint64>::max() / 1000, std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SpaceStateSeed seed;
        seed.pollInterval = c.seconds;
        QSharedPointer<CSpace> space = makeSpace(seed);
        // Set after loading; the getter works the interval out from the record when it is called.
        space->record().StatisticsFactor = c.factor;
        EXPECT_EQ(space->getPollInterval(), c.pollMs);
        EXPECT_EQ(space->getStatisticsPollInterval(), c.statisticsMs);
    }
}

TEST_F(SpaceLoadTest, NameFallsBackToTheOriginalNameWithoutRoot)
{
    SpaceStateSeed seed;
    // With a root, the name is its last folder. An empty root leaves nothing to take it from, so
    // the original name is used.
    seed.spaceRoot = QString();
    seed.originalName = QStringLiteral("Plans 2027");
    EXPECT_EQ(makeSpace(seed)->getSpaceName(), QStringLiteral("Plans 2027"));
}

TEST_F(SpaceLoadTest, OwnerBecomesCreatorWhileLoading)
{
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    ASSERT_TRUE(setColumn(id, QStringLiteral("SpaceOwner"), 9));
    QSharedPointer<CSpace> space = loadSpace(id);
    EXPECT_EQ(space->getSpaceCreator(), 9u);
    // The creator must reach the database as well as the object. This happens when the row has no
    // creator: in the first test creator 21 stays beside owner 22.
    EXPECT_EQ(column(id, QStringLiteral("SpaceCreator")).toUInt(), 9u);
}

TEST_F(SpaceLoadTest, UnsetViewTimesBecomeTheLoadTime)
{
    // Taken before the load, so a view time filled in while loading cannot be earlier.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    EXPECT_GE(space->getLastViewTime(), before);
    EXPECT_GE(space->getRecentActivityTime(), before);
    // The filled-in time is also written to the row, so a later load finds a set value and keeps
    // it.
    EXPECT_EQ(column(id, QStringLiteral("LastViewTime")).toDouble(), dateTimeToMSecsDouble(space->getLastViewTime()));

    const QDateTime stored = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    ASSERT_TRUE(setColumn(id, QStringLiteral("LastViewTime"), dateTimeToMSecsDouble(stored)));
    // A new object for the same row, so the time can only come from the database. The stored time
    // lies in the past, and replacing it with the load time would show.
    QSharedPointer<CSpace> again = QSharedPointer<CSpace>::create(id);
    CDBQuery row = spaceRow(id);
    ASSERT_TRUE(again->loadFromDB(row));
    EXPECT_EQ(again->getLastViewTime(), stored);
}

TEST_F(SpaceLoadTest, HostValuesComeOnlyFromTheHostsOwnRows)
{
    const quint32 id = insertSpaceRow(SpaceStateSeed());
    CDBAPI api;
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.depot-status"), QStringLiteral("active"), 0));
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.space-disk"), QStringLiteral("120"), 0));
    // "0" has to arrive as the number 0, which is a host's answer and differs from -1, the value
    // for not known.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.host-use-https"), QStringLiteral("0"), 0));
    ASSERT_TRUE(
        api.setSpaceMeta(id, QStringLiteral("com.quillmere.host-snapshot-threshold"), QStringLiteral("6000000000"), 0));
    // Written by a member's event: never a host value.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.host-use-https-publish"), QStringLiteral("1"), 1));
    // Neither of these two keys has a row of the host's own, so a member's value that slipped
    // through would show in the result.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.depot-disk-limit"), QStringLiteral("1"), 1));
    // Not a host value, and an overlong text.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.example.colour"), QStringLiteral("blue"), 0));
    // One character over the limit. The text is dropped as a whole and not shortened, so the field
    // stays empty.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.depot-traffic-used"),
        QString(CSpace::kMaxHostQuotaTextLength + 1, QLatin1Char('9')), 0));
    // Not a number, so the field stays at -1 instead of becoming 0 or 1.
    ASSERT_TRUE(api.setSpaceMeta(id, QStringLiteral("com.quillmere.host-enforce-tr-limit"), QStringLiteral("yes"), 0));

    QSharedPointer<CSpace> space = loadSpace(id);
    const CHostQuotaInfo quota = space->getHostQuotaInfo();
    EXPECT_EQ(quota.depotStatus, QStringLiteral("active"));
    EXPECT_EQ(quota.spaceDisk, QStringLiteral("120"));
    EXPECT_EQ(quota.hostUseHttps, 0);
    // Above the 32-bit range, so the threshold has to be parsed and kept as a 64-bit value.
    EXPECT_EQ(quota.hostSnapshotThreshold, 6000000000LL);
    EXPECT_EQ(quota.hostUseHttpsPublish, -1);
    EXPECT_TRUE(quota.depotDiskLimit.isEmpty());
    EXPECT_TRUE(quota.depotTrafficUsed.isEmpty());
    EXPECT_EQ(quota.hostEnforceTrafficLimit, -1);
    // No row was written for this one, which shows what an unset text looks like: empty, where an
    // unset number is -1.
    EXPECT_TRUE(quota.spaceTraffic.isEmpty());
}

TEST_F(SpaceLoadTest, ResetTransientStateDropsTrashExpiryAndNotifications)
{
    QSharedPointer<CSpace> space = makeSpace();
    // Both fields get a value first, so that the reset has something to remove.
    space->record().Notifications.add({CPath(QStringLiteral("/a"))});
    space->record().TrashExpiryDays = 7;
    space->resetTransientState();
    EXPECT_TRUE(space->record().Notifications.isEmpty());
    EXPECT_EQ(space->getTrashExpiry(), 0);
}

TEST_F(SpaceLoadTest, FileStatisticsComeFromTheDatabase)
{
    QSharedPointer<CSpace> space = makeSpace();
    // Having no files counts as a success with zero totals; false would mean that the update
    // itself failed.
    EXPECT_TRUE(space->updateFileStatistics());
    EXPECT_TRUE(space->updateLocalFileStatistics());
    EXPECT_TRUE(space->updateAllVersionsStatistics());
    EXPECT_EQ(space->record().FileCount, 0);
    EXPECT_EQ(space->record().VersionSize, 0);
}

} // namespace
