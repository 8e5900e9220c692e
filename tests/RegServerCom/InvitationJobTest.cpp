// Invitation documents of real Spaces, the job queue and its sender against
// the registration test server, rejections and the received invitations.
#include <QThread>
#include <QXmlStreamReader>

#include <atomic>
#include <functional>

#include "InvitationTestSupport.h"
#include "RegServerCom/CChangeServerMessage.h"
#include "RegServerCom/CInvitationHooks.h"
#include "cryptography/CEncryptedXMLWriter.h"

namespace {

// Two different global IDs, so that a test can tell which Space a document, a message or a
// placeholder row belongs to.
const QByteArray kSpaceID("SPACE000000000000000000000000001");
const QByteArray kOtherSpaceID("SPACE000000000000000000000000002");

// The element names of a document body, in order.
QStringList elementNames(const QString& body)
{
    // Fields are recognised by depth alone. The wrapper element is depth 1, so in
    // "<Command>100</Command><UserName>x</UserName>" both fields start at depth 2 and are listed,
    // while anything nested inside a field would reach depth 3 and be passed over. The end tag
    // brings the depth back to 1 before the next field. Malformed XML also ends the loop, because
    // atEnd() turns true on a parse error, and the names read so far are returned.
    QStringList names;
    QXmlStreamReader reader(CInvitation::wrapBody(body));
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && ++depth == 2)
            names << reader.name().toString();
        else if (reader.isEndElement())
            --depth;
    }
    return names;
}

} // namespace

// Builds the document straight from a seeded Space, with neither job queue nor task threads. The
// body is checked twice, first for the names and order of its elements, then through the getters
// of CInvitation. The same Space then gives a document protected by a password, and last an
// unknown Space ID has to fail.
TEST_F(InvitationTest, SeededSpaceDocumentCarriesTheTwentyFiveElements)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    // A fixed time in UTC, so that InviteTime can be compared below as an exact millisecond
    // string.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    QString armoured;
    // The ampersand in the comment must survive being written to XML and parsed again. The rights
    // go in as a hexadecimal literal and come out as decimal text: 0x541 = 5*256 + 4*16 + 1 =
    // 1345.
    ASSERT_TRUE(m_Login->prepareInvitationMessages(spaceID, time, QString(), QStringLiteral("Hi & welcome"), 0x541,
                                                   false, armoured));
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(armoured, &body));
    // Comparing whole lists makes an added, missing or moved element fail the test, not just a
    // wrong value.
    EXPECT_EQ(elementNames(body),
              (QStringList{"Command", "UserName", "UserDisplayName", "RegServerName", "GlobalSpaceID", "SpaceName",
                           "OriginalName", "Comment", "FileCount", "FileSystemSize", "TotalFileCount", "TotalSize",
                           "InviteTime", "SpaceURL", "SpaceKey", "SpaceRights", "VersionCount", "OwnerRegUserName",
                           "OwnerRegServerName", "LogPageSize", "CreationTime", "GlobalServerID", "CreatorUserName",
                           "CreatorRegServer", "ServerFlags"}));
    CInvitation invitation;
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(body)));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE);
    EXPECT_EQ(invitation.getUserName(), QStringLiteral("alice"));
    EXPECT_EQ(invitation.getRegServerName(), QStringLiteral("RegOne"));
    EXPECT_EQ(invitation.getGlobalSpaceID(), kSpaceID);
    EXPECT_EQ(invitation.getOriginalName(), QStringLiteral("Plans"));
    EXPECT_EQ(invitation.getComment(), QStringLiteral("Hi & welcome"));
    EXPECT_EQ(invitation.value(QStringLiteral("InviteTime")), QStringLiteral("1700000000000"));
    // The row holds this URL encrypted with alice's key, see makeSpace, so getting it in clear
    // shows that it was decrypted on the way.
    EXPECT_EQ(invitation.getSpaceURL(), QStringLiteral("https://42@host.example:8443/spaces/abc"));
    EXPECT_EQ(invitation.getSpaceRights(), QStringLiteral("1345"));
    // From here on the expected numbers, times and the server ID repeat what makeSpace passes to
    // insertSpace; a change there has to be made here too.
    EXPECT_EQ(invitation.getVersionCount(), 17u);
    // Owner and creator are the same member because makeSpace writes one user ID into both the
    // SpaceOwner and SpaceCreator columns.
    EXPECT_EQ(invitation.getOwnerRegUserName(), QStringLiteral("alice"));
    EXPECT_EQ(invitation.getLogPageSize(), 2000u);
    EXPECT_EQ(invitation.getCreationTime(), QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    EXPECT_EQ(invitation.getGlobalServerID(), QByteArray("DEPOT000000000000000000000000001"));
    EXPECT_EQ(invitation.getCreatorUserName(), QStringLiteral("alice"));
    EXPECT_EQ(invitation.getCreatorRegServer(), QStringLiteral("RegOne"));
    EXPECT_EQ(invitation.getServerFlags(), 3u);
    EXPECT_EQ(invitation.getTotalFileCount(), 0);

    // With a password the three Space values are hex and the command is 101.
    ASSERT_TRUE(m_Login->prepareInvitationMessages(spaceID, time, QStringLiteral("pw"), QString(), 0x541, true,
                                                   armoured));
    CInvitation protectedInvitation;
    ASSERT_TRUE(parseArmoured(armoured, &protectedInvitation));
    EXPECT_EQ(protectedInvitation.getType(), INV_TYPE_INVITE_ENCRYPTED);
    // Checked before any password is tried: the getter returns what the document holds, which must
    // not be the plain 1345.
    EXPECT_NE(protectedInvitation.getSpaceRights(), QStringLiteral("1345"));
    // A wrong password must not only be refused but also leave the values as they were, because
    // the next line decrypts the same object with the right one.
    EXPECT_FALSE(protectedInvitation.decryptWithPassword(QStringLiteral("wrong")));
    ASSERT_TRUE(protectedInvitation.decryptWithPassword(QStringLiteral("pw")));
    EXPECT_EQ(protectedInvitation.getSpaceRights(), QStringLiteral("1345"));

    QmLogCapture log;
    // No Space with ID 9999 was made. The log capture has to exist before this call to see its
    // message.
    EXPECT_FALSE(m_Login->prepareInvitationMessages(9999, time, QString(), QString(), 1, false, armoured));
    EXPECT_TRUE(log.contains(QStringLiteral("unable to get SpaceEntry for space")));
}

// The task threads are not started here, so a stored row stays in the table and the row count
// tells exactly what addInvitationJob stored.
TEST_F(InvitationTest, AddInvitationJobTellsWhetherTheJobWasStored)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    // Two accounts share one e-mail address, so the address alone does not settle which user is
    // meant.
    m_Server->addAccount(QStringLiteral("twin1"), QStringLiteral("twins@example.org"));
    m_Server->addAccount(QStringLiteral("twin2"), QStringLiteral("twins@example.org"));

    auto byTwinEmail = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
    byTwinEmail->invUserEMail = QStringLiteral("twins@example.org");
    struct Case
    {
        const char* what;
        QSharedPointer<CRegServerMessage> job;
        bool stored;
    };
    // The cases run in this order on one table, so the expected row count grows from 0, 0, 0 to 1
    // and then 2.
    const Case cases[] = {
        {"null job", {}, false},
        {"invitation without Space", inviteJob(0, QStringLiteral("bob")), false},
        {"e-mail of two users", byTwinEmail, false},
        {"invitation of bob", inviteJob(spaceID, QStringLiteral("bob")), true},
        {"rejection", QSharedPointer<CRejectMessage>::create(0, 0), true},
    };
    int rows = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(m_Login->addInvitationJob(c.job), c.stored) << c.what;
        // Counting along means a refused job is also checked for not leaving a row behind.
        rows += c.stored ? 1 : 0;
        EXPECT_EQ(jobRows().size(), rows) << c.what;
    }
    // With registration ID 0 the same kind of job that was stored above is refused, although the
    // state still says logged in.
    m_Login->setLogin(0, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    EXPECT_FALSE(m_Login->addInvitationJob(inviteJob(spaceID, QStringLiteral("bob"))));
    EXPECT_EQ(jobRows().size(), rows);

    // The queue behind the Space layer's hook reports the same.
    CInvitationHooks hooks(m_Login.get());
    // The login has to be put back first, or the hook would refuse the request because of the
    // registration and not because of its contents.
    m_Login->setLogin(kRegistration, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    CInvitationRequest request;
    request.spaceID = spaceID;
    request.inviteeUserName = QStringLiteral("carol");
    request.rights = 0x541;
    EXPECT_TRUE(hooks.addInvitationJob(request));
    // Only the Space ID changes between the two requests, so the refusal can come from nothing
    // else.
    request.spaceID = 0;
    EXPECT_FALSE(hooks.addInvitationJob(request));
    // Two rows from the table above plus the one for carol make three; the request without a Space
    // added none.
    EXPECT_EQ(jobRows().size(), rows + 1);
}

// Follows two jobs the whole way: stored while offline, sent once online, read on the recipient's
// device, and the traces they leave in the database.
TEST_F(InvitationTest, JobsQueuedOfflineGoOutInRowOrderOnceOnline)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    // Goes offline before the threads start, so that no job can leave before the check that both
    // rows wait.
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
    startThreads();
    ASSERT_TRUE(m_Login->addInvitationJob(inviteJob(spaceID, QStringLiteral("bob"))));
    auto reject = QSharedPointer<CRejectMessage>::create(0, 0);
    reject->rejectUserName = QStringLiteral("carol");
    reject->rejectRegServerName = QStringLiteral("RegOne");
    reject->rejectSpaceName = QStringLiteral("Her Space");
    reject->rejectGlobalSpaceID = kOtherSpaceID;
    ASSERT_TRUE(m_Login->addInvitationJob(reject));
    // Offline the sender does not run a send stage: both rows wait.
    CInvitationSenderTask* sender = m_Login->invitationSender();
    // The sender must have come to rest before the rows are counted. Otherwise the check could
    // pass merely because it had not looked at the jobs yet.
    ASSERT_TRUE(qmWaitFor([sender] { return !sender->isQueued() && !sender->isRunning(); }));
    EXPECT_EQ(jobRows().size(), 2);
    EXPECT_TRUE(m_Server->queue(kBobDevice).isEmpty());

    // The state has to change before the sender is woken, because a run that still sees the
    // offline state would send nothing.
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    m_Login->onNetworkOnline();
    // A row disappears only after its job was handled, so an empty table is the signal that the
    // server queues can be read.
    ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); }));
    const auto toBob = m_Server->queue(kBobDevice);
    const auto toCarol = m_Server->queue(kCarolDevice);
    ASSERT_EQ(toBob.size(), 1);
    ASSERT_EQ(toCarol.size(), 1);
    // The messages lie in two different queues, so their order is taken from the server's message
    // IDs. The job for bob was stored first and must have the lower one.
    EXPECT_LT(toBob[0].id, toCarol[0].id);
    EXPECT_EQ(toBob[0].mtype, QStringLiteral("invite-user"));
    QString hash;
    // The hash is made from the Space's global ID and the recipient's name, here bob and not the
    // sender alice.
    CRegServer::makeRecipientHash(QString::fromLatin1(kSpaceID), QStringLiteral("bob"), hash);
    EXPECT_EQ(toBob[0].spaceHash, hash);
    EXPECT_EQ(hash.size(), 32);
    CInvitation invitation;
    // The queued text is encrypted for the device. readDeviceMessage undoes that with the key
    // addPeer made, and only then can the armoured document be parsed.
    ASSERT_TRUE(parseArmoured(readDeviceMessage(toBob[0]), &invitation));
    EXPECT_EQ(invitation.getGlobalSpaceID(), kSpaceID);
    EXPECT_EQ(invitation.getSpaceRights(), QStringLiteral("1345"));
    // The invitation e-mail went out, and bob is an invited member now.
    ASSERT_EQ(m_Server->emails().size(), 1);
    // Two messages were sent but there is a single e-mail, so the rejection to carol caused none.
    EXPECT_EQ(m_Server->emails()[0].userName, QStringLiteral("bob"));
    EXPECT_EQ(m_Server->emails()[0].invitationType, INV_TYPE_INVITE);

    EXPECT_EQ(toCarol[0].mtype, QStringLiteral("reject-invitation"));
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(toCarol[0]), &body));
    // The user named in a rejection is the one who turns the Space down, alice, and not its
    // recipient carol.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<Command>103</Command><UserName>alice</UserName>")));
    // The turned-down Space is remembered by a placeholder row.
    CDBQuery row = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT GlobalID FROM tbl_space WHERE Phase = 100"));
    ASSERT_TRUE(row.execute());
    ASSERT_TRUE(row.next());
    // This is the global ID carried by the rejection job; the Space that alice herself owns is not
    // touched.
    EXPECT_EQ(row.getByteArray(QStringLiteral("GlobalID")), kOtherSpaceID);
}

// Puts two unusable rows in front of a good job. The sender has to get past both, deliver the good
// one and leave the others in the table.
TEST_F(InvitationTest, SenderSkipsRowsItCannotReadAndKeepsThem)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    // A row of another user's key, and a readable row of an unknown kind.
    ASSERT_TRUE(CDBAPI().insertRegServerMessage(kRegistration, spaceID, 0, QByteArray("not encrypted at all")));
    QByteArray otherKind;
    {
        // Encrypted with the key of alice, the user logged in, so that this row can be decrypted
        // and fails only later, on its kind.
        CUserDataCrypter crypter(QStringLiteral("alice"));
        CEncryptedXMLWriter writer(&crypter);
        writer.writeStartDocument();
        writer.writeTextElement(QStringLiteral("RegServerMessage"), QString());
        writer.writeEndDocument();
        ASSERT_TRUE(writer.writeEncrypted(&otherKind));
    }
    ASSERT_TRUE(CDBAPI().insertRegServerMessage(kRegistration, spaceID, 9, otherKind));
    // A snapshot of IDs and kinds. Comparing with it later also catches a row that was deleted and
    // written anew, which a mere count would miss.
    const auto before = jobRows();
    QmLogCapture log;
    startThreads();
    // This row is inserted last and so has the highest ID, which places both unusable rows before
    // it.
    ASSERT_TRUE(m_Login->addInvitationJob(inviteJob(spaceID, QStringLiteral("bob"))));
    // The table goes from 2 rows to 3 as soon as the job is added, and back to 2 when it was sent,
    // so this wait cannot be met too early.
    ASSERT_TRUE(qmWaitFor([] { return jobRows().size() == 2; }));
    EXPECT_EQ(jobRows(), before);
    EXPECT_EQ(m_Server->queue(kBobDevice).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to read encrypted RegServerMessage")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown kind of RegServerMessage")));
}

// Three jobs are stored in the order gone Space, ownerless Space, rejection, and each must end
// differently: dropped, kept and sent.
TEST_F(InvitationTest, GoneSpaceIsDroppedAndOwnerlessSpaceWaits)
{
    makeSpace(QStringLiteral("Gone"), kSpaceID);
    const quint32 goneID = m_Spaces.last();
    // The last argument leaves out the owner, so this Space has no members and its owner and local
    // user columns are not filled.
    makeSpace(QStringLiteral("Young"), kOtherSpaceID, false);
    const quint32 youngID = m_Spaces.last();
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
    ASSERT_TRUE(m_Login->addInvitationJob(inviteJob(goneID, QStringLiteral("bob"))));
    ASSERT_TRUE(m_Login->addInvitationJob(inviteJob(youngID, QStringLiteral("bob"))));
    auto reject = QSharedPointer<CRejectMessage>::create(0, 0);
    reject->rejectUserName = QStringLiteral("carol");
    reject->rejectRegServerName = QStringLiteral("RegOne");
    reject->rejectSpaceName = QStringLiteral("Hers");
    reject->rejectGlobalSpaceID = QByteArray("SPACE000000000000000000000000003");
    ASSERT_TRUE(m_Login->addInvitationJob(reject));
    // Rows come sorted by ID, so index 0 is the job of the gone Space, 1 that of the ownerless one
    // and 2 the rejection.
    const quint32 youngRow = jobRows()[1].first;

    // The Space has to vanish after its job was stored, and both from memory and from the table,
    // so that it can be found in neither place. TearDown will call forgetSpace for this ID a
    // second time.
    spaceManager()->forgetSpace(goneID);
    ASSERT_TRUE(CDBAPI().deleteRows(QStringLiteral("tbl_space"), QStringLiteral("ID"), goneID));
    QmLogCapture log;
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    startThreads();
    m_Login->onNetworkOnline();
    // From three rows to one: the job without a Space is removed and the rejection is delivered.
    ASSERT_TRUE(qmWaitFor([] { return jobRows().size() == 1; }));
    EXPECT_EQ(jobRows()[0].first, youngRow);
    EXPECT_TRUE(m_Server->queue(kBobDevice).isEmpty());
    // The rejection stood behind the waiting row, so its arrival shows that a waiting job does not
    // hold up the ones after it.
    EXPECT_EQ(m_Server->queue(kCarolDevice).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to get space with SpaceID")));
    // The waiting invitation is looked at again later.
    EXPECT_TRUE(qmWaitFor([this] { return m_Login->invitationSender()->isQueued(); }));
}

// Failed jobs leave the table in every case here; what differs is whether doInvitationFailed is
// raised and with which text.
TEST_F(InvitationTest, FailedInvitationTellsTheUserExceptForOwnDevices)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    // Connected before the first job, so that a signal wrongly raised for the own device would be
    // counted.
    QSignalSpy failed(CSwitchBoard::instance(), &CSwitchBoard::doInvitationFailed);
    startThreads();

    // One's own device first: its failure reaches nobody.
    auto own = inviteJob(spaceID, QStringLiteral("carol"));
    own->invOwnInvitation = true;
    // This answer stays in force after the own-device job: the "unknown user" case below relies on
    // it, which is why its arrange step is empty.
    deviceIdAnswers(-2);
    ASSERT_TRUE(m_Login->addInvitationJob(own));
    ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); }));

    struct Case
    {
        const char* what;
        // A function rather than a finished job, so that each job is built only after the arrange
        // step of its own case has run.
        std::function<QSharedPointer<CInvitationMessage>()> job;
        std::function<void()> arrange;
        QString text;
    };
    const Case cases[] = {
        {"unknown user", [&] { return inviteJob(spaceID, QStringLiteral("bob")); },
         [] {}, QStringLiteral("User is unknown.")},
        {"e-mail without store-and-forward",
         [&] {
             // Only the e-mail address is set. Neither this test nor InvitationTest::SetUp makes
             // an account for dora.
             auto job = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
             job->invUserEMail = QStringLiteral("dora@example.org");
             return job;
         },
         [this] {
             // Only the distributor, the INI file or the server may turn it off.
             useDistributor("allow-store-forward-invitations=false\r\n");
             // Makes sure the setting really took effect. A failing ASSERT inside a lambda leaves
             // only the lambda, so the test would go on. Nothing here turns the setting on again,
             // so a case added after this one would run with it off.
             ASSERT_FALSE(settings()->getBool(int(ESetting::AllowStoreForwardInvitations)));
         },
         QStringLiteral("User has not installed Quillmere.")},
    };
    for (const Case& c : cases) {
        c.arrange();
        ASSERT_TRUE(m_Login->addInvitationJob(c.job())) << c.what;
        ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); })) << c.what;
        // The row and the signal are waited for separately, because an empty table does not yet
        // say that the signal has arrived.
        ASSERT_TRUE(qmWaitFor([&failed] { return failed.count() >= 1; })) << c.what;
        // Signals keep their order: a signal of the own-device job would be first.
        ASSERT_EQ(failed.count(), 1) << c.what;
        // Argument 0 of the signal is the Space ID and argument 2 the text for the user.
        EXPECT_EQ(failed[0][0].toUInt(), spaceID);
        EXPECT_EQ(failed[0][2].toString(), c.text) << c.what;
        // Each case expects a count of exactly one, so the signals of the case before must go.
        failed.clear();
    }
    // A failed invitation must leave nothing at the server, neither a stored document nor an
    // e-mail.
    EXPECT_TRUE(m_Server->storeAndForward().isEmpty());
    EXPECT_TRUE(m_Server->emails().isEmpty());
}

// The counterpart of the failing e-mail case above: with the setting left alone, the server stores
// the document for the address and an e-mail goes out.
TEST_F(InvitationTest, StoreAndForwardReachesUsersWithoutDevices)
{
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    startThreads();
    auto byEmail = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
    byEmail->invUserEMail = QStringLiteral("dora@example.org");
    // The password turns the invitation into the encrypted type, which both the stored document
    // and the e-mail must report.
    byEmail->invPassword = QStringLiteral("pw");
    ASSERT_TRUE(m_Login->addInvitationJob(byEmail));
    ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); }));
    const auto stored = m_Server->storeAndForward();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].email, QStringLiteral("dora@example.org"));
    CInvitation invitation;
    // Parsed directly, without readDeviceMessage, since there is no device key involved; the
    // armoured document is all there is to unpack.
    ASSERT_TRUE(parseArmoured(stored[0].plain, &invitation));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE_ENCRYPTED);
    ASSERT_TRUE(invitation.decryptWithPassword(QStringLiteral("pw")));
    ASSERT_EQ(m_Server->emails().size(), 1);
    EXPECT_EQ(m_Server->emails()[0].email, QStringLiteral("dora@example.org"));
    EXPECT_EQ(m_Server->emails()[0].invitationType, INV_TYPE_INVITE_ENCRYPTED);
}

TEST_F(InvitationTest, RejectingWithAndWithoutServerMessage)
{
    // Stores a received invitation both as a database row and in the client's memory, and returns
    // the row ID by which the client is asked for it later.
    const auto stored = [this](quint32 serverMessageID, const QByteArray& globalID) {
        QString armoured;
        CRegServer::armourDocument(QStringLiteral("<Command>100</Command><UserName>carol</UserName>"
                                                  "<RegServerName>RegOne</RegServerName><SpaceName>Hers</SpaceName>"
                                                  "<GlobalSpaceID>%1</GlobalSpaceID><SpaceURL>u</SpaceURL>"
                                                  "<SpaceKey>k</SpaceKey><SpaceRights>1</SpaceRights>")
                                       .arg(QString::fromLatin1(globalID)),
                                   armoured);
        quint32 rowID = 0;
        EXPECT_TRUE(CDBAPI().insertInvitation(kRegistration, serverMessageID, armoured, 0, &rowID));
        auto invitation = QSharedPointer<CInvitation>::create();
        EXPECT_TRUE(parseArmoured(armoured, invitation.get()));
        // The object in memory must carry the ID of its row, or the two would not stand for the
        // same invitation.
        invitation->m_ID = rowID;
        invitation->m_ServerMessageID = serverMessageID;
        m_Login->addInvitation(invitation);
        return rowID;
    };
    // The two differ in the server message ID, 0 meaning that there is none, and that decides
    // which way a rejection takes.
    const quint32 local = stored(0, kSpaceID);
    const quint32 remote = stored(55, kOtherSpaceID);
    const auto placeholders = [] {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT GlobalID FROM tbl_space WHERE Phase = 100"));
        q.execute();
        QList<QByteArray> ids;
        while (q.next())
            ids << q.getByteArray(QStringLiteral("GlobalID"));
        return ids;
    };
    QSharedPointer<CInvitation> found;
    EXPECT_TRUE(m_Login->findInvitationByGlobalSpaceID(kOtherSpaceID, found));
    EXPECT_EQ(found->m_ID, remote);

    // Without a server message: the placeholder at once, nothing queued.
    ASSERT_TRUE(m_Login->rejectInvitation(local));
    EXPECT_EQ(placeholders(), QList<QByteArray>{kSpaceID});
    EXPECT_TRUE(jobRows().isEmpty());
    EXPECT_TRUE(m_Login->getInvitation(local).isNull());

    // With one: a rejection job; the placeholder comes when it is sent.
    ASSERT_TRUE(m_Login->rejectInvitation(remote));
    EXPECT_EQ(jobRows().size(), 1);
    // Still only the placeholder of the first Space. The threads do not run yet, so the job cannot
    // have been sent and the count is certain.
    EXPECT_EQ(placeholders().size(), 1);
    startThreads();
    m_Login->onNetworkOnline();
    ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); }));
    // The placeholder for the second Space was written while the job was sent, so the count is
    // final once the table is empty.
    EXPECT_EQ(placeholders().size(), 2);
    ASSERT_EQ(m_Server->queue(kCarolDevice).size(), 1);
    EXPECT_EQ(m_Server->queue(kCarolDevice)[0].mtype, QStringLiteral("reject-invitation"));
    // The invitation is gone after the first rejection, so a second one finds nothing and queues
    // no further message.
    EXPECT_FALSE(m_Login->rejectInvitation(remote));
    EXPECT_TRUE(m_Login->getInvitations().isEmpty());
}

// Calls sendRefuseInvitation directly, without a job, once for each answer to the device lookup.
// The -2 that makes an invitation fail with "User is unknown." above counts as delivered for a
// rejection.
TEST_F(InvitationTest, RejectionsCountTheUserGoneAsDelivered)
{
    struct Case
    {
        int code;
        bool delivered;
    };
    for (const Case& c : {Case{0, true}, Case{-10, true}, Case{-24950, true}, Case{-2, true}, Case{-12, true},
                          Case{-24900, false}, Case{-1001, false}, Case{-3, false}}) {
        // Each call replaces the answer of the round before; code 0 brings back the server's own
        // answer, so that case is an ordinary delivery.
        deviceIdAnswers(c.code);
        EXPECT_EQ(m_Login->sendRefuseInvitation(QStringLiteral("carol"), QStringLiteral("RegOne"),
                                                QStringLiteral("Hers"), kOtherSpaceID),
                  c.delivered)
            << c.code;
    }
}

TEST_F(InvitationTest, InvitationReadersRaceWithWriters)
{
    // Readers take their copy of the map under the mutex while writers
    // insert and remove: run under ThreadSanitizer this catches an
    // unguarded read.
    std::atomic<bool> stop{false};
    // The thread is created but not yet running, and it belongs to the test. It uses stop by
    // reference, so it must have ended before this function returns.
    QThread* writer = QThread::create([this, &stop] {
        for (uint i = 1; i < 400 && !stop; ++i) {
            auto invitation = QSharedPointer<CInvitation>::create();
            invitation->m_ID = i;
            m_Login->addInvitation(invitation);
            // Every third step removes the entry before it: 3 removes 2, 6 removes 5, up to 399
            // removing 398. Of 399 entries 133 go and 266 stay, so the map both grows and shrinks
            // under the readers.
            if (i % 3 == 0)
                m_Login->removeInvitation(i - 1, false);
        }
    });
    writer->start();
    int seen = 0;
    while (!writer->isFinished()) {
        for (const auto& invitation : m_Login->getInvitations())
            seen += invitation.isNull() ? 0 : 1;
        // Entry 5 exists only between steps 5 and 6 of the writer, so this lookup may or may not
        // find it; both are fine, as only the access matters.
        seen += m_Login->getInvitation(5).isNull() ? 0 : 1;
    }
    stop = true;
    // Waiting comes before the delete, since a QThread must not be destroyed while its thread
    // still runs.
    writer->wait();
    delete writer;
    // The writer may finish before the first read on a loaded machine; the
    // copy taken afterwards still has to hold what it left behind.
    for (const auto& invitation : m_Login->getInvitations())
        seen += invitation.isNull() ? 0 : 1;
    EXPECT_GT(m_Login->getInvitations().size(), 0);
    EXPECT_GT(seen, 0);
}

TEST_F(InvitationTest, JobsWhoseSendNeverReachedTheServerStayQueued)
{
    // A send the server never answered (here a 500 on every try) stored
    // nothing: the row stays for the next run, the user is not told of a
    // failure, and the message goes out once the server answers again.
    makeSpace(QStringLiteral("Plans"), kSpaceID);
    const quint32 spaceID = m_Spaces.last();
    QSignalSpy failed(CSwitchBoard::instance(), &CSwitchBoard::doInvitationFailed);
    CInvitationSenderTask* sender = m_Login->invitationSender();
    startThreads();
    struct Case
    {
        const char* what;
        // Built anew inside the loop, because the server change looks up an address ID in the
        // database while it is being made.
        std::function<QSharedPointer<CRegServerMessage>()> job;
        quint64 device;
        const char* mtype;
    };
    const Case cases[] = {
        {"invitation", [&] { return inviteJob(spaceID, QStringLiteral("bob")); }, kBobDevice, "invite-user"},
        {"rejection",
         [] {
             auto reject = QSharedPointer<CRejectMessage>::create(0, 0);
             reject->rejectUserName = QStringLiteral("carol");
             reject->rejectRegServerName = QStringLiteral("RegOne");
             reject->rejectSpaceName = QStringLiteral("Hers");
             reject->rejectGlobalSpaceID = kOtherSpaceID;
             return reject;
         },
         kCarolDevice, "reject-invitation"},
        {"server change",
         [] {
             // This job names its recipient by the ID of an address book entry and not by user
             // name, so bob's address is added or looked up first.
             auto change = QSharedPointer<CChangeServerMessage>::create(0, 0);
             quint32 bobAddress = 0;
             EXPECT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("bob"), QStringLiteral("RegOne"),
                                                           QStringLiteral("bob@example.org"), 0, &bobAddress));
             change->svrAddressID = int(bobAddress);
             change->svrServerGlobalID = QStringLiteral("DEPOT1");
             change->srvUrl = QStringLiteral("https://h/");
             change->srvPageSize = 100;
             change->globalSpaceIds = QStringList {QStringLiteral("S1")};
             return change;
         },
         kBobDevice, "depot-change"},
    };
    for (const Case& c : cases) {
        // Each round begins offline, so that the job stays in the table until the fault is set.
        CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
        ASSERT_TRUE(m_Login->addInvitationJob(c.job())) << c.what;
        ASSERT_TRUE(qmWaitFor([sender] { return !sender->isQueued() && !sender->isRunning(); })) << c.what;
        ASSERT_EQ(jobRows().size(), 1) << c.what;
        // A device's queue keeps what earlier cases delivered to it.
        const int queuedBefore = m_Server->queue(c.device).size();
        // Forgets the requests of earlier rounds; otherwise the wait for a first request below
        // would be met at once.
        m_Server->clearRequests();
        m_Server->setFault(QmRegTestServer::e500, 1000);
        {
            QmLogCapture quiet;
            CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
            sender->scheduleAsap(0);
            // Waiting for a request comes first: right after scheduleAsap the sender is queued but
            // not running, which is just the state the next wait looks for at the end of the
            // failed run.
            ASSERT_TRUE(qmWaitFor([this] { return m_Server->requestCount() > 0; })) << c.what;
            // The failed run ends with the sender waiting for a later try.
            ASSERT_TRUE(qmWaitFor([sender] { return !sender->isRunning() && sender->isQueued(); })) << c.what;
        }
        EXPECT_EQ(jobRows().size(), 1) << c.what;
        EXPECT_EQ(m_Server->queue(c.device).size(), queuedBefore) << c.what;
        EXPECT_EQ(failed.count(), 0) << c.what;

        // The fault is lifted before the sender is woken, and the explicit scheduling saves
        // waiting for its own later try.
        m_Server->setFault(QmRegTestServer::eNoFault, 0);
        sender->scheduleAsap(0);
        ASSERT_TRUE(qmWaitFor([] { return jobRows().isEmpty(); })) << c.what;
        const auto delivered = m_Server->queue(c.device);
        // Compared with the earlier size because bob's device serves two cases: its queue grows
        // from 0 to 1 with the invitation and from 1 to 2 with the server change.
        ASSERT_EQ(delivered.size(), queuedBefore + 1) << c.what;
        EXPECT_EQ(delivered.last().mtype, QLatin1String(c.mtype)) << c.what;
        EXPECT_EQ(failed.count(), 0) << c.what;
    }
}

// What the local API lists of the received invitations: the store names the
// ones the client keeps, in the order they came, and an answered one no more.
TEST_F(InvitationTest, StoreNamesTheKeptInvitationsInOrder)
{
    // The invitations here exist only in the client's memory, without database rows, so the list
    // checked is that of the client itself.
    CInvitationHooks hooks(m_Login.get());
    EXPECT_EQ(hooks.invitationIDs(), QList<quint32>());
    // Added as 12, 3, 7 but listed as 3, 7, 12: the order comes from the IDs and not from the
    // calls.
    for (const quint32 id : {12u, 3u, 7u}) {
        auto invitation = QSharedPointer<CInvitation>::create();
        invitation->m_ID = id;
        m_Login->addInvitation(invitation);
    }
    EXPECT_EQ(hooks.invitationIDs(), QList<quint32>({3, 7, 12}));
    ASSERT_TRUE(m_Login->removeInvitation(7, false));
    EXPECT_EQ(hooks.invitationIDs(), QList<quint32>({3, 12}));
}
