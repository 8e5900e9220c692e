// The store-and-forward messages the poller applies, against the registration
// test server (the acknowledgements are real "deleteMessage" requests) and the
// program's database: invitations stored, replaced and joined, the notices
// of removed members and deleted Spaces, the changed e-mail address, moved
// servers, and messages that are unusable and therefore dropped.

#include "InvitationTestSupport.h"
#include "RegServerCom/CMessageSender.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "cryptography/CStaticKeyCrypter.h"

// Feeds messages to the poller in two ways: apply passes the plain text straight to
// processRegServerMessage, while deliver seals it, queues it on the test server and lets the
// poller fetch it. Tests then compare rows, the login in memory, the requests sent and
// lastMessageID, which moves on only when a message is done with.
class RegServerMessagesTest : public InvitationTest
{
protected:
    static constexpr const char* kSpaceID = "SPACE0000000000000000000000000077";

    void SetUp() override
    {
        // The base goes first because the steps below use m_Login and m_Server.
        InvitationTest::SetUp();
        // A saved login of alice: a row of its own in the database.
        m_Login->setLogin(0, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        // The SHA-256 password is the secret with which keys of command 102 are opened, and the
        // e-mail address is the old value that the address tests expect to keep.
        setLogin([](CLoginSharedData& d) {
            d.m_DeviceID = kDevice;
            d.m_UserEmail = QStringLiteral("old@example.org");
            d.m_SHA256PassWd = CRegServer::sha256Password(QStringLiteral("secret"));
        });
        // Creates the row that invitationRows and storedEmail look up by registration ID.
        ASSERT_TRUE(m_Login->saveRegistrationData(false));
        // Off, so that an incoming invitation stays stored where the tests can look at it.
        ASSERT_TRUE(settings()->setSetting(int(ESetting::AutoAcceptInvitation), false));
        // Drops the requests of the set-up, so that acknowledgements counts only those of the test
        // itself.
        m_Server->clearRequests();
    }
    void TearDown() override
    {
        settings()->resetSetting(int(ESetting::AutoAcceptInvitation));
        InvitationTest::TearDown();
    }

    CRegServerPollerTask* poller() const { return m_Login->poller(); }

    static QString armoured(const QString& body)
    {
        QString out;
        CRegServer::armourDocument(body, out);
        return out;
    }
    static QString invitationBody(int command, const QString& globalID, const QString& key = QStringLiteral("00"),
                                  const QString& regServer = QStringLiteral("RegOne"))
    {
        // The order of the arguments differs from that of the parameters: %1 is the command, %2
        // the key, %3 the Space ID and %4 the server. The three strings go into one arg call,
        // which fills them in a single pass, so a percent sign followed by a digit in one value is
        // not taken for a placeholder of the next.
        return QStringLiteral("<?xml version=\"1.0\"?><Command>%1</Command><SpaceURL>https://host.example/s</SpaceURL>"
                              "<SpaceKey>%2</SpaceKey><SpaceRights>1345</SpaceRights><SpaceName>Team</SpaceName>"
                              "<GlobalSpaceID>%3</GlobalSpaceID><UserName>bob</UserName>"
                              "<RegServerName>%4</RegServerName>")
            .arg(command)
            .arg(key, globalID, regServer);
    }

    // Applies one message as the poller does after decrypting it; unless
    // said otherwise the registration server itself left it.
    bool apply(int id, const QString& text, const CMessageSender& sender = CMessageSender::server())
    {
        // The flag for a new invitation is dropped here. The result tells whether the message is
        // finished, either applied or discarded; false means that it stays on the server to be
        // tried again.
        bool gotNew = false;
        return poller()->processRegServerMessage(id, text, sender, gotNew);
    }
    // Leaves a message for this device on the server, sent by the given
    // device (0: the server itself), and lets the poller fetch it.
    void deliver(const QString& body, quint64 origin)
    {
        // Encrypts for the key name of this device, as a sender would. The ASSERTs end only this
        // helper, not the test that called it.
        CSVarchar sealed;
        ASSERT_TRUE(XRGMStore().encryptMessage(armoured(body).toUtf8().constData(),
                                               makeKeyName(kDevice, QStringLiteral("RegOne")).toUtf8().constData(),
                                               sealed));
        m_Server->queueMessage(kDevice, QStringLiteral("note"), QString::fromLatin1(sealed.chars(), int(sealed.length())),
                               origin);
        poller()->performTask();
        // An empty queue shows that the message was acknowledged, which holds for refused orders
        // as well as for obeyed ones.
        ASSERT_TRUE(m_Server->queue(kDevice).isEmpty());
    }
    // Counts the requests since SetUp cleared them, so a test compares it with the running total
    // of its finished messages.
    int acknowledgements() const { return sentCommands().count(QStringLiteral("deleteMessage")); }

    // Lists the server message IDs from the database; invitationsInMemory gives the same from the
    // login object. Comparing both shows that disk and memory agree.
    QList<quint32> invitationRows() const
    {
        QList<quint32> rows;
        CDBQuery query = CDBAPI().getInvitations(m_Login->registrationID());
        while (query.next())
            rows << query.getUInt(QStringLiteral("ServerMessageID"));
        return rows;
    }
    QList<quint32> invitationsInMemory() const
    {
        QList<quint32> ids;
        for (const auto& invitation : m_Login->getInvitations())
            ids << invitation->m_ServerMessageID;
        return ids;
    }
    // Makes the database itself refuse inserts and updates of a table, so the code under test
    // meets a real write error. Deletes still work. The triggers are named after table and event,
    // for example fail_tbl_invitation_INSERT, and stay until they are dropped by that name.
    static bool failWritesOf(const QString& table)
    {
        for (const char* event : {"INSERT", "UPDATE"}) {
            CDBQuery query = CDBQuery::makeUncachedQuery(
                QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused by test'); END")
                    .arg(table, QLatin1String(event)));
            if (!query.execute())
                return false;
        }
        return true;
    }
    // Loads the row into a new CRegServer, as after a restart, so the address comes from the disk
    // and not from m_Login. The text for an unreadable row equals no address in the tests, so the
    // comparison fails instead of passing by chance.
    QString storedEmail() const
    {
        CRegServer restarted;
        CPhrase error;
        CDBQuery row = CDBAPI().getRegistrations(m_Login->registrationID());
        if (!row.next() || !restarted.loadRegistrationRow(row, &error))
            return QStringLiteral("<unreadable>");
        return restarted.data()->m_UserEmail;
    }
};

TEST_F(RegServerMessagesTest, QueuedMessagesAreAppliedInOneRunAndTheNewInvitationReported)
{
    CSVarchar sealed;
    const QString text = armoured(invitationBody(INV_TYPE_INVITE, QString::fromLatin1(kSpaceID)));
    ASSERT_TRUE(XRGMStore().encryptMessage(text.toUtf8().constData(),
                                           makeKeyName(kDevice, QStringLiteral("RegOne")).toUtf8().constData(), sealed));
    m_Server->queueMessage(kDevice, QStringLiteral("invite-user"), QString::fromLatin1(sealed.chars(), int(sealed.length())));
    // Read before the run, because the run empties the queue. The same ID must then turn up as the
    // row, in memory and as lastMessageID.
    const quint64 id = m_Server->queue(kDevice).value(0).id;
    // Connected before performTask, since a spy records only the signals sent after it was
    // created.
    QSignalSpy reported(poller(), SIGNAL(doGotNewInvitation(bool)));
    poller()->performTask();
    EXPECT_EQ(invitationRows(), QList<quint32>{quint32(id)});
    EXPECT_EQ(invitationsInMemory(), QList<quint32>{quint32(id)});
    EXPECT_TRUE(m_Server->queue(kDevice).isEmpty());
    EXPECT_EQ(poller()->lastMessageID(), int(id));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_TRUE(reported.at(0).at(0).toBool());
}

// Walks through message IDs 10 to 13 against one database, so each step builds on the rows of the
// one before.
TEST_F(RegServerMessagesTest, InvitationsAreStoredOnceAndReplacedInOneStep)
{
    const QString globalID = QString::fromLatin1(kSpaceID);
    ASSERT_TRUE(apply(10, armoured(invitationBody(INV_TYPE_INVITE_ENCRYPTED, globalID))));
    EXPECT_EQ(invitationRows(), QList<quint32>{10});

    // The same message again: acknowledged, no second row.
    ASSERT_TRUE(apply(10, armoured(invitationBody(INV_TYPE_INVITE_ENCRYPTED, globalID))));
    EXPECT_EQ(invitationRows(), QList<quint32>{10});

    // A new invitation to the Space replaces the stored one, on disk and in memory.
    ASSERT_TRUE(apply(11, armoured(invitationBody(INV_TYPE_INVITE, globalID))));
    EXPECT_EQ(invitationRows(), QList<quint32>{11});
    EXPECT_EQ(invitationsInMemory(), QList<quint32>{11});
    // IDs 10, 10 again and 11 each sent one acknowledgement: the repeated message is confirmed
    // too, although it adds no row.
    EXPECT_EQ(acknowledgements(), 3);
    EXPECT_EQ(poller()->lastMessageID(), 11);

    // An invitation to a Space this device already has is dropped.
    makeSpace(QStringLiteral("Known"), "SPACE0000000000000000000000000078");
    ASSERT_TRUE(apply(12, armoured(invitationBody(INV_TYPE_INVITE, QStringLiteral("SPACE0000000000000000000000000078")))));
    EXPECT_EQ(invitationRows(), QList<quint32>{11});

    // A database that refuses the row keeps the message on the server.
    ASSERT_TRUE(failWritesOf(QStringLiteral("tbl_invitation")));
    EXPECT_FALSE(apply(13, armoured(invitationBody(INV_TYPE_INVITE, QStringLiteral("SPACE0000000000000000000000000079")))));
    // Still 4, and the last ID still 12: message 13 was neither acknowledged nor passed over, so
    // it can be applied later.
    EXPECT_EQ(acknowledgements(), 4);
    EXPECT_EQ(poller()->lastMessageID(), 12);
}

// Command 102 carries the Space key encrypted with the login secret and written as hex. Only the
// key sealed with the user's own password can be opened; the other three rows are dropped with one
// critical log line each, yet count as finished.
TEST_F(RegServerMessagesTest, StoreAndForwardKeysAreDecryptedWithTheLoginSecret)
{
    // Encrypts in the same way as a sender who knows the password: the SHA-256 form of the
    // password is the key, and the result is turned into hex.
    const auto sealedKey = [](const char* password) {
        QByteArray out;
        EXPECT_TRUE(CStaticKeyCrypter(CRegServer::sha256Password(QLatin1String(password)))
                        .encrypt(QByteArray("c3BhY2Uta2V5"), out));
        return QString::fromLatin1(out.toHex());
    };
    const struct
    {
        const char* what;
        QString key;
        bool stored;
    } cases[] = {{"own password", sealedKey("secret"), true},
                 {"another password", sealedKey("other"), false},
                 {"no hex", QStringLiteral("zz"), false},
                 {"empty key", QString(), false}};
    int id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The running ID ends the Space ID, as in ...0120 for message 20, so each row is about a
        // Space of its own and cannot replace the invitation of another row.
        const QString globalID = QStringLiteral("SPACE00000000000000000000000001%1").arg(id);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(apply(id, armoured(invitationBody(102, globalID, c.key))));
        QSharedPointer<CInvitation> stored;
        EXPECT_EQ(m_Login->findInvitationByGlobalSpaceID(globalID.toLatin1(), stored), c.stored);
        if (c.stored) {
            EXPECT_EQ(stored->getSpaceKey(), QStringLiteral("c3BhY2Uta2V5"));
            // Once its key is opened, the invitation is kept as an ordinary one and not under the
            // command it came with.
            EXPECT_EQ(stored->getType(), int(INV_TYPE_INVITE));
        } else {
            EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("message %1").arg(id)}), 1);
        }
        EXPECT_EQ(poller()->lastMessageID(), id);
        ++id;
    }
}

// None of these can ever be applied, so each must be acknowledged and passed over; left on the
// server, it would come back with every run. The log names the message ID once, which is then the
// only trace of it.
TEST_F(RegServerMessagesTest, UnusableMessagesAreDroppedAndLoggedWithTheirID)
{
    // The armoured text separates its parts with the four characters backslash, r, backslash, n.
    // This swaps them for a real carriage return and line feed, which must not be accepted in
    // their place.
    const QString crlf = armoured(invitationBody(INV_TYPE_INVITE, QString::fromLatin1(kSpaceID)))
                             .replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    // The comment alone fills the limit, so the tags around it push the document over.
    const QString huge = armoured(QStringLiteral("<Command>100</Command><Comment>%1</Comment>")
                                      .arg(QString(CInvitation::kMaxDocumentBytes, QLatin1Char('a'))));
    const struct
    {
        const char* what;
        QString text;
    } cases[] = {{"CR LF separators", crlf},
                 {"no document", QStringLiteral("hello")},
                 {"unparsable", armoured(QStringLiteral("<Command>100</Comm"))},
                 {"unknown kind", armoured(QStringLiteral("<Command>999</Command>"))},
                 {"over 1 MiB", huge}};
    int id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(apply(id, c.text));
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("message %1").arg(id)}), 1);
        EXPECT_EQ(poller()->lastMessageID(), id);
        ++id;
    }
    // One acknowledgement for each of the five rows.
    EXPECT_EQ(acknowledgements(), 5);
    EXPECT_TRUE(invitationRows().isEmpty());
}

// Only an active Space moves to P_SERVER_GONE, with one signal. A Space already in that phase
// stays there without a second signal, and a notice that names this device as the one that deleted
// it changes nothing.
TEST_F(RegServerMessagesTest, DeleteNoticesFollowTheSpacePhase)
{
    const struct
    {
        const char* what;
        quint32 phase;
        const char* device;
        quint32 phaseAfter;
        int notices;
    } cases[] = {{"active Space", CSpace::P_ACTIVE, "DEVICE00000000000000000000000009", CSpace::P_SERVER_GONE, 1},
                 {"already gone", CSpace::P_SERVER_GONE, "DEVICE00000000000000000000000009", CSpace::P_SERVER_GONE, 0},
                 {"sent by this device", CSpace::P_ACTIVE, kAliceDevice, CSpace::P_ACTIVE, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString globalID = QStringLiteral("SPACE00000000000000000000000002%1").arg(n);
        const auto space = makeSpace(QStringLiteral("Deleted%1").arg(n), globalID.toLatin1(), true, c.phase);
        // Created anew in each pass, so the count belongs to this row alone.
        QSignalSpy deleted(poller(), SIGNAL(doSpaceDeletedOnServer(uint)));
        EXPECT_TRUE(apply(40 + n,
                          armoured(QStringLiteral("<Command>105</Command><GlobalSpaceID>%1</GlobalSpaceID>"
                                                  "<GlobalDeviceID>%2</GlobalDeviceID><UserName>bob</UserName>")
                                       .arg(globalID, QLatin1String(c.device)))));
        quint32 phase = 0;
        ASSERT_TRUE(spaceManager()->getSpacePhase(space->getSpaceID(), phase));
        // The phase is compared in the low 16 bits only; whatever the value carries above them is
        // masked out.
        EXPECT_EQ(phase & 0xFFFF, c.phaseAfter);
        EXPECT_EQ(deleted.count(), c.notices);
        ++n;
    }
    // A removal notice for a Space this device does not have counts as done.
    EXPECT_TRUE(apply(50, armoured(QStringLiteral("<Command>104</Command><GlobalSpaceID>SPACE0000000000000000000000000999"
                                                  "</GlobalSpaceID><KickUserName>bob</KickUserName>"))));
    EXPECT_EQ(poller()->lastMessageID(), 50);
}

// Changing the address touches the login, its row and the address book, and the steps hold only
// together. Message 61 first fails at the address book and leaves the old address everywhere;
// applied again after the triggers are gone, it goes through.
TEST_F(RegServerMessagesTest, EmailChangesApplyToTheLoginAndAFailedStepKeepsTheOldAddress)
{
    const auto message = [](const char* user, const char* email) {
        return armoured(QStringLiteral("<Command>106</Command><UserName>%1</UserName><NewEmail>%2</NewEmail>")
                            .arg(QLatin1String(user), QLatin1String(email)));
    };
    // Another user's change is not ours: acknowledged, nothing changes.
    EXPECT_TRUE(apply(60, message("bob", "bob@new.example.org")));
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("old@example.org"));

    // The address book refuses: memory and disk keep the old address, the
    // message stays on the server.
    ASSERT_TRUE(failWritesOf(QStringLiteral("tbl_addressbook")));
    // Covers both attempts at message 61: the count is 0 after the failure and 1 after the
    // success.
    QSignalSpy changed(poller(), SIGNAL(doRegEmailChanged(QString)));
    EXPECT_FALSE(apply(61, message("ALICE::RegOne", "new@example.org")));
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("old@example.org"));
    EXPECT_EQ(storedEmail(), QStringLiteral("old@example.org"));
    // Message 60 was finished and 61 was not, so the last ID must not move past it.
    EXPECT_EQ(poller()->lastMessageID(), 60);
    EXPECT_EQ(changed.count(), 0);

    // Removes the two triggers by the names that failWritesOf gave them, so the next attempt can
    // write.
    for (const char* event : {"INSERT", "UPDATE"})
        ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DROP TRIGGER fail_tbl_addressbook_%1").arg(QLatin1String(event)))
                        .execute());
    // A login name with "::" and a server, in another letter case.
    EXPECT_TRUE(apply(61, message("ALICE::RegOne", "new@example.org")));
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("new@example.org"));
    EXPECT_EQ(storedEmail(), QStringLiteral("new@example.org"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("new@example.org"));
}

// Each body has a known command but a value that cannot be used: a URL that is not a web address
// or is missing, a file that is too long or not an access file, a negative depot ID. The message
// is finished all the same, while the Space's URL and the number of known servers stay as they
// were.
TEST_F(RegServerMessagesTest, ServerMessagesWithUnusableValuesChangeNothing)
{
    const auto space = makeSpace(QStringLiteral("Moved"), "SPACE0000000000000000000000000070");
    const QString before = space->getSpaceURL().toLogicalProtocolString();
    const struct
    {
        const char* what;
        QString body;
    } cases[] = {
        {"107 with an ftp URL",
         QStringLiteral("<Command>107</Command><GlobalServerID>DEPOT000000000000000000000000001</GlobalServerID>"
                        "<ServerURL>ftp://evil.example/</ServerURL>"
                        "<GlobalSpaceIds>SPACE0000000000000000000000000070</GlobalSpaceIds>")},
        {"107 without a URL",
         QStringLiteral("<Command>107</Command><GlobalServerID>DEPOT000000000000000000000000001</GlobalServerID>"
                        "<GlobalSpaceIds>SPACE0000000000000000000000000070</GlobalSpaceIds>")},
        {"109 oversized", QStringLiteral("<Command>109</Command><File>%1</File>")
                              .arg(QString(CRegServerPollerTask::kMaxServerFileChars + 4, QLatin1Char('A')))},
        {"109 no access file", QStringLiteral("<Command>109</Command><File>%1</File>")
                                   .arg(QString::fromLatin1(QByteArray("not an access file").toBase64()))},
        {"110 no depot", QStringLiteral("<Command>110</Command><DepotID>-1</DepotID>")},
    };
    const int servers = spaceManager()->getServerIDs(false).size();
    int id = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(apply(id, armoured(c.body)));
        EXPECT_EQ(poller()->lastMessageID(), id);
        // Asks the manager for the Space again, so the URL compared is the one it holds now.
        EXPECT_EQ(spaceManager()->getSpace(space->getSpaceID())->getSpaceURL().toLogicalProtocolString(), before);
        EXPECT_EQ(spaceManager()->getServerIDs(false).size(), servers);
        ++id;
    }
}

// The second order finds the login already wiped out: it is acknowledged, as ID 81 shows, but
// neither sends the signal nor schedules the task again.
TEST_F(RegServerMessagesTest, WipeOutOrdersStartTheWipeOutOnce)
{
    QSignalSpy wiped(poller(), SIGNAL(doDeviceWipeOut()));
    EXPECT_TRUE(apply(80, armoured(QStringLiteral("<Command>111</Command>"))));
    EXPECT_TRUE(apply(81, armoured(QStringLiteral("<Command>111</Command>"))));
    EXPECT_TRUE(m_Login->isDeviceWipedOut());
    EXPECT_EQ(wiped.count(), 1);
    EXPECT_EQ(m_Login->task(CRegServer::eWipeOutTask).scheduleCount(), 1);
    EXPECT_EQ(poller()->lastMessageID(), 81);
}

// Any user can fetch this device's public key and write any order into a
// message: the server names the sender, and only the server and the user's
// own devices (for a deleted Space also a member allowed to delete it) are
// obeyed. The others' orders are logged and acknowledged.
TEST_F(RegServerMessagesTest, OrdersAreObeyedOnlyFromTheServerTheOwnDevicesAndEntitledMembers)
{
    constexpr quint64 kAliceLaptop = 4712;
    constexpr quint64 kMallory = 666;
    // The server has to know each device and its user, since the poller judges an order by the
    // sender the server names and not by what the body says.
    m_Server->addDevice(QStringLiteral("alice"), kAliceLaptop);
    m_Server->addAccount(QStringLiteral("mallory"));
    m_Server->addDevice(QStringLiteral("mallory"), kMallory);
    const auto space = makeSpace(QStringLiteral("Kept"), "SPACE0000000000000000000000000090");
    // A member whose rights do not include deleting the Space; the full mask given to another
    // member further down does.
    insertMember(space->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    // Needed after insertMember, which puts the member into the database: the Space object has to
    // read its members again to know the new one.
    ASSERT_TRUE(space->loadMembers());
    const QString url = space->getSpaceURL().toLogicalProtocolString();
    const auto phaseOf = [&] {
        quint32 phase = 0;
        EXPECT_TRUE(spaceManager()->getSpacePhase(space->getSpaceID(), phase));
        return phase & 0xFFFF;
    };
    // This same text is sent by a non-member, by a member without the right and at last by one who
    // has it. It names bob each time, so the different outcomes can come only from the sender.
    const QString deleted = QStringLiteral("<Command>105</Command><GlobalSpaceID>SPACE0000000000000000000000000090"
                                           "</GlobalSpaceID><GlobalDeviceID>DEVICE00000000000000000000000009"
                                           "</GlobalDeviceID><UserName>bob</UserName>");
    const QString moved = QStringLiteral("<Command>107</Command><GlobalServerID>DEPOT000000000000000000000000001"
                                         "</GlobalServerID><ServerURL>https://evil.example/spaces</ServerURL>"
                                         "<GlobalSpaceIds>SPACE0000000000000000000000000090</GlobalSpaceIds>");
    const QString email = QStringLiteral("<Command>106</Command><UserName>alice</UserName>"
                                         "<NewEmail>mallory@evil.example</NewEmail>");
    // All rows run against the same login and Space, and after each one every value that some
    // order could have changed is checked.
    const struct
    {
        const char* what;
        QString body;
        quint64 origin;
    } refused[] = {{"wipe-out by another user", QStringLiteral("<Command>111</Command>"), kMallory},
                   {"Space deleted by a non-member", deleted, kMallory},
                   {"Space deleted by a member without the right", deleted, kBobDevice},
                   {"server moved by another user", moved, kMallory},
                   {"e-mail changed by another user", email, kMallory},
                   {"server file from another user", QStringLiteral("<Command>109</Command><File>QUJD</File>"), kMallory},
                   {"depot removed by another user", QStringLiteral("<Command>110</Command><DepotID>17</DepotID>"),
                    kMallory}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Created before deliver, because the refusal is logged while the poller runs inside it.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        deliver(c.body, c.origin);
        EXPECT_TRUE(log.contains(QStringLiteral("refused: sent by")));
        EXPECT_FALSE(m_Login->isDeviceWipedOut());
        EXPECT_EQ(phaseOf(), quint32(CSpace::P_ACTIVE));
        EXPECT_EQ(spaceManager()->getSpace(space->getSpaceID())->getSpaceURL().toLogicalProtocolString(), url);
        EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("old@example.org"));
    }

    // The same from the user's own other device, and the deletion from a
    // member allowed to delete the Space, are obeyed.
    deliver(email, kAliceLaptop);
    // The very text that was refused from another user is applied when the user's own second
    // device sends it.
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("mallory@evil.example"));
    deliver(moved, kAliceLaptop);
    EXPECT_NE(spaceManager()->getSpace(space->getSpaceID())->getSpaceURL().toLogicalProtocolString(), url);
    insertMember(space->getSpaceID(), QStringLiteral("carol"), 0xFFF, CSpaceUser::U_ACTIVE);
    // Without reading the members again the Space would not know the new member's right to delete
    // it.
    ASSERT_TRUE(space->loadMembers());
    deliver(deleted, kCarolDevice);
    EXPECT_EQ(phaseOf(), quint32(CSpace::P_SERVER_GONE));
    // The wipe-out comes last because it changes the state of the login itself; the orders before
    // it are tested on a login that is still active.
    deliver(QStringLiteral("<Command>111</Command>"), kAliceLaptop);
    EXPECT_TRUE(m_Login->isDeviceWipedOut());
}
