// Comments, published versions and the events about the Space itself.

#include <QSignalSpy>

#include "SyncHandlerTestUtil.h"
#include "db/CDBVersionFlag.h"
#include "db/CPublishMeta.h"
#include "events/CEventWrapper.h"

// Adds builders for comment and publish events to the handler fixture, and readers that copy the
// resulting rows into plain maps. Tests that watch signals of the synchronizer create one and call
// process() themselves, since a spy needs the object; the others go through apply() and look at
// the status it returns.
class SynchronizerCommentsTest : public SyncHandlerTest
{
public:
    // The address ID that SyncTest::SetUp() logs in with. Notifications are looked up under it, so
    // the two have to stay equal.
    static constexpr quint32 kRegistration = 4711;

    CEvent comment(const QByteArray& versionGlobalID, const QByteArray& commentGlobalID, bool add,
                   CEventType::EventOrigin origin = CEventType::EO_Log, const QStringList& receivers = {})
    {
        CEvent e = event(CEvent::ET_SetCommentData, origin);
        // The view writes through the pointer into e, so what its setters store is part of the
        // event returned below.
        CSetCommentDataEvent view(&e);
        // An empty ID leaves the attribute out, which makes this a comment on the Space itself and
        // not on a file version.
        if (!versionGlobalID.isEmpty())
            view.setVersionGlobalID(versionGlobalID);
        view.setCommentGlobalID(commentGlobalID);
        view.setComment(QStringLiteral("looks good"));
        view.setCommentTime(QDateTime::fromMSecsSinceEpoch(1700000003000LL, Qt::UTC));
        view.setCommenterID(QByteArray(kLocalDevice));
        if (add)
            view.setCommented();
        else
            view.setUnCommented();
        if (!receivers.isEmpty())
            view.setEmailUsers(receivers);
        return e;
    }
    CEvent publish(const CDBVersion& version, CEventType::EventOrigin origin, const char* author = kPeer,
                   bool withdraw = false)
    {
        CEvent e = event(CEvent::ET_SetPublishData, origin, author);
        CSetPublishDataEvent view(&e);
        view.setVersionGlobalID(version.getGlobalID());
        view.setPublishName(QStringLiteral("report"));
        view.setPublishTime(QDateTime::fromMSecsSinceEpoch(1700000004000LL, Qt::UTC));
        // The publisher is this device whatever the author is. Author and publisher are separate,
        // so a test can vary who wrote the event without touching the publication's data.
        view.setPublisherID(QByteArray(kLocalDevice));
        // A withdrawal differs from a publication in this flag alone; name and time are still
        // sent.
        if (withdraw)
            view.setUnPublished();
        else
            view.setPublished();
        return e;
    }
    QList<QVariantMap> notifications() const
    {
        QList<QVariantMap> rows;
        CDBQuery q = CDBAPI().getNotificationMessages(kRegistration);
        while (q.next()) {
            QVariantMap row;
            row.insert(QStringLiteral("Subject"), q.value(QStringLiteral("Subject")));
            row.insert(QStringLiteral("MessageText"), q.value(QStringLiteral("MessageText")));
            rows << row;
        }
        return rows;
    }
    static QVariantMap publication(const CDBVersion& version)
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_publishedversion WHERE VersionID = ?"));
        q.bind(0, version.getID());
        q.execute();
        // Without a row the map stays empty, and value() then yields an empty string or 0. A check
        // for a name or for a non-zero DeleterID therefore also fails when the row is missing.
        QVariantMap row;
        if (q.next()) {
            for (const char* column : {"PublishName", "DeleterID", "ExpiryTime", "PublishFlags"})
                row.insert(QLatin1String(column), q.value(QLatin1String(column)));
        }
        return row;
    }
};

// A comment is stored once per global ID; deleting keeps the row with an
// empty text; unknown comments and versions change nothing.
TEST_F(SynchronizerCommentsTest, CommentsAreStoredOnceAndDeletedInPlace)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("c.txt"), "c", false, &version);
    CSynchronizer sync(m_Space.data(), nullptr);
    QSignalSpy commented(&sync, &CFSDBOperations::fileVersionCommented);
    QSignalSpy uncommented(&sync, &CFSDBOperations::fileVersionUncommented);
    QSignalSpy spaceCommented(&sync, &CFSDBOperations::spaceCommented);
    QmLogCapture log;
    // The same global ID twice: the second event is a success too, not a skip, but the spy below
    // has to count one signal.
    for (int i = 0; i < 2; ++i) {
        CEvent add = comment(version.getGlobalID(), "C1", true);
        ASSERT_TRUE(sync.process(add));
        EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    }
    EXPECT_EQ(commented.size(), 1);
    CDBAPI api;
    CDBQuery row = api.getCommentByGlobalID("C1");
    ASSERT_TRUE(row.next());
    // comment() names the version by its global ID and sets no file, so the file ID in the row was
    // found through the version.
    EXPECT_EQ(row.value(QStringLiteral("FileID")).toUInt(), file.getID());
    EXPECT_EQ(row.value(QStringLiteral("Comment")).toString(), QStringLiteral("looks good"));

    // Deleting a comment that was never stored counts as done: the status is Success, and the
    // missing signal shows that nothing happened.
    CEvent removeUnknown = comment(version.getGlobalID(), "C-unknown", false);
    ASSERT_TRUE(sync.process(removeUnknown));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    EXPECT_EQ(uncommented.size(), 0);

    CEvent remove = comment(version.getGlobalID(), "C1", false);
    ASSERT_TRUE(sync.process(remove));
    EXPECT_EQ(uncommented.size(), 1);
    row = api.getCommentByGlobalID("C1");
    ASSERT_TRUE(row.next());
    EXPECT_TRUE(row.value(QStringLiteral("Comment")).toString().isEmpty());
    // The non-zero delete time tells a deleted comment from one whose text is merely empty.
    EXPECT_NE(row.value(QStringLiteral("DeleteTime")).toDouble(), 0.0);

    // An unknown version gives Skip, unlike the unknown comment above. process() still returns
    // true, so the event is finished with and does not hold up those behind it.
    CEvent onUnknown = comment("V-unknown", "C2", true);
    ASSERT_TRUE(sync.process(onUnknown));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);

    CEvent onSpace = comment(QByteArray(), "C3", true);
    ASSERT_TRUE(sync.process(onSpace));
    ASSERT_EQ(spaceCommented.size(), 1);
    row = api.getCommentByGlobalID("C3");
    ASSERT_TRUE(row.next());
    // Zero in both columns marks a comment that belongs to the Space and to no file.
    EXPECT_EQ(row.value(QStringLiteral("FileID")).toUInt(), 0u);
    EXPECT_EQ(row.value(QStringLiteral("VersionID")).toUInt(), 0u);

    CEvent tooLong = comment(version.getGlobalID(), "C4", true);
    // One character over the limit is the shortest text that must be refused. The temporary view
    // overwrites the text that comment() had put in.
    CSetCommentDataEvent(&tooLong).setComment(QString(CSynchronizer::kMaxCommentLength + 1, QLatin1Char('x')));
    ASSERT_TRUE(sync.process(tooLong));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    CDBQuery none = api.getCommentByGlobalID("C4");
    EXPECT_FALSE(none.next());
    // All events of this test came from the log, and applying those must not send anything back.
    EXPECT_TRUE(outgoing().isEmpty());
}

// A comment written here is sent and, with receivers, one notification is
// stored; the same comment read back from the log stores none.
TEST_F(SynchronizerCommentsTest, OnlyOwnCommentsStoreANotification)
{
    CDBVersion version;
    makeFile(QStringLiteral("/"), QStringLiteral("top.txt"), "t", false, &version);
    const QStringList receivers{QStringLiteral("bob@example.org")};
    QmLogCapture log;
    // Origin EO_Gui makes this a comment written here; receivers are given in both halves of the
    // test, so the origin is what differs.
    CEvent own = comment(version.getGlobalID(), "CN1", true, CEventType::EO_Gui, receivers);
    EXPECT_EQ(apply(own), CFSDBOperations::Success);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetCommentData), 1);
    QList<QVariantMap> stored = notifications();
    ASSERT_EQ(stored.size(), 1);
    const QString spaceName = m_Space->getSpaceName();
    // The file appears by its bare name, "top.txt" and not "/top.txt", in the subject as well as
    // in the text.
    EXPECT_EQ(stored.first().value(QStringLiteral("Subject")).toString(),
              QStringLiteral("Quillmere notification for file top.txt in Space %1").arg(spaceName));
    EXPECT_EQ(stored.first().value(QStringLiteral("MessageText")).toString(),
              QStringLiteral("Space:\t%1\nFile:\ttop.txt\n\nlooks good").arg(spaceName));

    // A new global ID on purpose: with CN1 again, the check for stored comments could hide a
    // second notification. With CN2 the missing notification is due to the origin.
    CEvent readBack = comment(version.getGlobalID(), "CN2", true, CEventType::EO_Log, receivers);
    EXPECT_EQ(apply(readBack), CFSDBOperations::Success);
    EXPECT_EQ(notifications().size(), 1);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetCommentData), 1);
}

// Publishing here waits for content that is on no local store; the row is
// kept and the download asked for, and nothing is sent yet.
TEST_F(SynchronizerCommentsTest, AnOwnPublicationWaitsForItsContent)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("pub.txt"), "pub", false, &version);
    QmLogCapture log;
    CEvent first = publish(version, CEventType::EO_Api);
    EXPECT_EQ(apply(first), CFSDBOperations::WaitForDownload);
    EXPECT_EQ(publication(version).value(QStringLiteral("PublishName")).toString(), QStringLiteral("report"));
    // The list belongs to the shared transfer manager, so this and the check at the end count
    // everything asked for since the test began.
    EXPECT_EQ(CTransferManager::instance()->downloads().size(), 1);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetPublishData), 0);

    ASSERT_TRUE(archive(file, version, "pub"));
    // The row from the first attempt is already there, so this also shows that publishing succeeds
    // over an existing publication and sends its event exactly once.
    CEvent second = publish(version, CEventType::EO_Api);
    EXPECT_EQ(apply(second), CFSDBOperations::Success);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetPublishData), 1);

    // From the log: applied without any content check.
    CDBVersion remote;
    // This file has no archived content either, yet the download count stays at 1: content matters
    // only to publications made here.
    makeFile(QStringLiteral("/"), QStringLiteral("remote.txt"), "remote", false, &remote);
    CEvent fromLog = publish(remote, CEventType::EO_Log);
    EXPECT_EQ(apply(fromLog), CFSDBOperations::Success);
    EXPECT_EQ(CTransferManager::instance()->downloads().size(), 1);
}

// A withdrawal read back as this device's own queues the removal of the
// published copy on the server; another device's does not.
TEST_F(SynchronizerCommentsTest, AnOwnWithdrawalReadBackQueuesAServerJob)
{
    const struct
    {
        const char* author;
        int jobs;
    } cases[] = {{kPeer, 0}, {kLocalDevice, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        CDBVersion version;
        // The author is part of the name, so each case works on its own file and publication.
        makeFile(QStringLiteral("/"), QStringLiteral("w-%1.txt").arg(QLatin1String(c.author)), "w", false, &version);
        CEvent pub = publish(version, CEventType::EO_Log);
        ASSERT_EQ(apply(pub), CFSDBOperations::Success);
        // Counted after publishing and compared as a difference, so the rows of an earlier case do
        // not count towards this one.
        const int before = transferDeleteRows(2);
        CSynchronizer sync(m_Space.data(), nullptr);
        QSignalSpy unpublished(&sync, &CFSDBOperations::fileVersionUnpublished);
        QmLogCapture log;
        CEvent withdraw = publish(version, CEventType::EO_Log, c.author, true);
        ASSERT_TRUE(sync.process(withdraw));
        EXPECT_EQ(sync.status(), CFSDBOperations::Success);
        EXPECT_EQ(transferDeleteRows(2) - before, c.jobs);
        // The withdrawal itself is recorded for both authors; the server job is the one thing that
        // depends on who wrote the event.
        EXPECT_NE(publication(version).value(QStringLiteral("DeleterID")).toUInt(), 0u);
        EXPECT_EQ(unpublished.size(), 1);
    }
}

// Only the expiry time given: the row keeps its name and gets the time; the
// change is announced with bit 0 of the given-mask. Public names that would
// be server paths are refused.
TEST_F(SynchronizerCommentsTest, MetaOnlyChangesAndHostileNames)
{
    CDBVersion version;
    makeFile(QStringLiteral("/"), QStringLiteral("m.txt"), "m", false, &version);
    CEvent pub = publish(version, CEventType::EO_Log);
    QmLogCapture log;
    ASSERT_EQ(apply(pub), CFSDBOperations::Success);
    CSynchronizer sync(m_Space.data(), nullptr);
    QSignalSpy changed(&sync, &CFSDBOperations::fileVersionPublishMetaChanged);
    // Built by hand because publish() would also set a name, a time and the published flag, and
    // the event would no longer be a change of the expiry time alone.
    CEvent meta = event(CEvent::ET_SetPublishData);
    CSetPublishDataEvent view(&meta);
    view.setVersionGlobalID(version.getGlobalID());
    const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(1800000000000LL, Qt::UTC);
    view.setPublishExpiryTime(expiry);
    ASSERT_TRUE(sync.process(meta));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // ASSERT, since first() below must not be called on an empty list.
    ASSERT_EQ(changed.size(), 1);
    const CPublishMeta announced = changed.first().at(3).value<CPublishMeta>();
    EXPECT_EQ(announced.givenMask(), 1u);
    EXPECT_EQ(announced.expiryTime(), expiry);
    const QVariantMap row = publication(version);
    EXPECT_EQ(row.value(QStringLiteral("PublishName")).toString(), QStringLiteral("report"));
    EXPECT_EQ(row.value(QStringLiteral("ExpiryTime")).toDouble(), 1800000000000.0);

    // Path separators of both kinds, the two dot names, a string of one NUL character, which is
    // not an empty string, and a name one character too long.
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral(".."), QStringLiteral("."), QString(QLatin1Char('\0')),
                                QString(CSynchronizer::kMaxPublishNameLength + 1, QLatin1Char('n'))}) {
        SCOPED_TRACE(name.left(20).toStdString());
        CEvent hostile = publish(version, CEventType::EO_Log);
        CSetPublishDataEvent(&hostile).setPublishName(name);
        EXPECT_EQ(apply(hostile), CFSDBOperations::Skip);
        // Refusing the event must also leave the earlier publication as it was, still under its
        // first name.
        EXPECT_EQ(publication(version).value(QStringLiteral("PublishName")).toString(), QStringLiteral("report"));
    }
}

// Another device's version count is only stored; this device's own,
// read back, applies the limit; counts no Space can keep are refused.
TEST_F(SynchronizerCommentsTest, VersionCounts)
{
    CDBVersion v1;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("n.txt"), "n1", false, &v1);
    // The versions need the numbers 1, 2 and 3 with the third as current, so that a limit has a
    // definite oldest version to remove.
    ASSERT_TRUE(CDBAPI().setVersionNo(v1.getID(), 1));
    const CDBVersion v2 = addVersion(file, 2, "n2");
    const CDBVersion v3 = addVersion(file, 3, "n3");
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file.getID(), v3.getID()));
    ASSERT_TRUE(CDBAPI().setFileVersionNo(file.getID(), 3));
    QmLogCapture log;
    const auto count = [&](quint32 value, const char* author) {
        CEvent e = event(CEvent::ET_SetServerVersionCount, CEventType::EO_Log, author);
        CSetServerVersionCountEvent(&e).setServerVersionCount(value);
        return e;
    };
    // Applied as a limit, a count of 1 would remove v1 and v2. That v1 keeps a delete time of 0
    // shows the value was just stored.
    CEvent fromPeer = count(1, kPeer);
    EXPECT_EQ(apply(fromPeer), CFSDBOperations::Success);
    EXPECT_EQ(m_Space->getServerVersionCount(), 1);
    EXPECT_EQ(CDBVersion::getVersionByID(v1.getID()).getDeleteTimeMSecs(), 0.0);
    EXPECT_TRUE(outgoing().isEmpty());

    // With a limit of 2, versions 3 and 2 stay and version 1 goes, which gives one delete event.
    CEvent own = count(2, kLocalDevice);
    EXPECT_EQ(apply(own), CFSDBOperations::Success);
    EXPECT_EQ(m_Space->getServerVersionCount(), 2);
    EXPECT_NE(CDBVersion::getVersionByID(v1.getID()).getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(CDBVersion::getVersionByID(v2.getID()).getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(outgoingOfType(CEvent::ET_DeleteFileVersion), 1);
    // The pass again, before the deletion is read back: no second event.
    CEvent ownAgain = count(2, kLocalDevice);
    EXPECT_EQ(apply(ownAgain), CFSDBOperations::Success);
    EXPECT_EQ(outgoingOfType(CEvent::ET_DeleteFileVersion), 1);

    // The count travels unsigned and is kept signed: 0xFFFFFFFF becomes -1, which stands for no
    // limit.
    CEvent unlimited = count(0xFFFFFFFFu, kPeer);
    EXPECT_EQ(apply(unlimited), CFSDBOperations::Success);
    EXPECT_EQ(m_Space->getServerVersionCount(), -1);
    // Zero would keep no version at all. The other two turn negative as signed numbers,
    // -2147483648 and -2, and -1 is the one negative value with a meaning. They are sent as this
    // device's own, so even those are refused.
    for (const quint32 bad : {0u, 0x80000000u, 0xFFFFFFFEu}) {
        SCOPED_TRACE(bad);
        CEvent refused = count(bad, kLocalDevice);
        EXPECT_EQ(apply(refused), CFSDBOperations::Skip);
        EXPECT_EQ(m_Space->getServerVersionCount(), -1);
    }
}

// Setting the stored value again writes nothing; empty or oversized names
// and values are refused instead of failing for ever.
TEST_F(SynchronizerCommentsTest, SpaceMetaValues)
{
    const auto meta = [&](const QString& name, const QString& value, bool create) {
        CEvent e = event(CEvent::ET_SetSpaceMetaData);
        e.setMetaData(Key::AK_SpaceMetaData, CMetaData(name, value));
        // The flag is true in both cases; which of the two attributes is present tells setting
        // from deleting.
        e.setBool(create ? Key::AK_MetaCreated : Key::AK_MetaDeleted, true);
        return e;
    };
    // This signal comes from the Space and not from the synchronizer, so apply() can be used here.
    QSignalSpy changed(m_Space.data(), &CSpace::spaceMetaDataChanged);
    QmLogCapture log;
    CEvent set = meta(QStringLiteral("colour"), QStringLiteral("blue"), true);
    EXPECT_EQ(apply(set), CFSDBOperations::Success);
    EXPECT_EQ(changed.size(), 1);
    CEvent same = meta(QStringLiteral("colour"), QStringLiteral("blue"), true);
    EXPECT_EQ(apply(same), CFSDBOperations::Success);
    EXPECT_EQ(changed.size(), 1);
    QString stored;
    int type = 0;
    ASSERT_TRUE(CDBAPI().getSpaceMetaValue(spaceID(), QStringLiteral("colour"), &stored, &type));
    EXPECT_EQ(stored, QStringLiteral("blue"));

    const QString longText(CSynchronizer::kMaxMetaValueLength + 1, QLatin1Char('v'));
    // In order: setting an empty value, setting without a name, deleting without a name, and a
    // value one character too long. Each has to leave "blue" in place.
    for (CEvent refused : {meta(QStringLiteral("colour"), QString(), true), meta(QString(), QStringLiteral("x"), true),
                           meta(QString(), QString(), false), meta(QStringLiteral("colour"), longText, true)}) {
        EXPECT_EQ(apply(refused), CFSDBOperations::Skip);
    }
    ASSERT_TRUE(CDBAPI().getSpaceMetaValue(spaceID(), QStringLiteral("colour"), &stored, &type));
    EXPECT_EQ(stored, QStringLiteral("blue"));

    // With neither attribute present there is nothing to do, and the event is done rather than
    // skipped.
    CEvent neither = event(CEvent::ET_SetSpaceMetaData);
    EXPECT_EQ(apply(neither), CFSDBOperations::Success);
    // An empty value is refused when setting but is fine when deleting. The lookup afterwards
    // still succeeds and returns an empty text.
    CEvent removed = meta(QStringLiteral("colour"), QString(), false);
    EXPECT_EQ(apply(removed), CFSDBOperations::Success);
    ASSERT_TRUE(CDBAPI().getSpaceMetaValue(spaceID(), QStringLiteral("colour"), &stored, &type));
    EXPECT_TRUE(stored.isEmpty());
}
