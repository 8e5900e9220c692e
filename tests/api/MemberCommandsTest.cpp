// The member, user search and address-book commands over the local socket,
// with the program's registration client talking to the registration test
// server: invitations queued in order, searches that fail or find several
// users, kicks by a member with and without the right to remove.
#include <gtest/gtest.h>

#include <memory>

#include "../RegServerCom/InvitationTestSupport.h"
#include "ApiPipeClient.h"
#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "api/CFindOrSearchUser.h"
#include "api/CJsonApi.h"

namespace membercommandstest {

// The two IDs differ in their last digit, so the Space with full rights and the one alice may only
// read stay apart.
const QByteArray kTeamID("SPACE000000000000000000000000045");
const QByteArray kReadersID("SPACE000000000000000000000000046");
// Given to alice's own member in the Readers Space. The kick test expects these rights to be too
// few to remove somebody.
constexpr quint32 kReadRights = 0x001;
constexpr int kDenied = -30000; // the server exception the transport reads as access denied

// Fixture for the local commands. A test asks through m_Pipe, then checks the reply, the Space's
// member list in this process and what reached m_Server. Because the program and the test share
// one process, a reply can be compared directly with userManager() and m_Team.
class MemberCommands : public InvitationTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use the test server and the
        // managers.
        InvitationTest::SetUp();
        // The program's own registration client talks to the test server as alice.
        ASSERT_TRUE(regServer()->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"),
                                                            QStringLiteral("test")));
        // TearDown() clears these same five fields. A field added here has to be cleared there
        // too, or alice's login would stay in the registration client after the test.
        regServer()->modify([](CLoginSharedData& d) {
            d.m_RegServerName = QStringLiteral("RegOne");
            d.m_UserName = QStringLiteral("alice");
            d.m_DeviceID = kDevice;
            d.m_MD5PassWd = QStringLiteral("md5hash");
            d.m_ShadowKey = QStringLiteral("shadow");
        });
        // The two names share the start "dor" on purpose: a search for "dor" finds both, while
        // "dora" does not occur in "dorian" and finds one user.
        m_Server->addAccount(QStringLiteral("dora"), QStringLiteral("dora@example.org"));
        m_Server->addAccount(QStringLiteral("dorian"), QStringLiteral("dorian@example.org"));
        // carol is in the address book with her e-mail address; dora is not.
        ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("carol"), QStringLiteral("RegOne"),
                                                      QStringLiteral("carol@example.org"), 0));
        m_Team = makeSpace(QStringLiteral("Team"), kTeamID);
        m_Bob = insertMember(m_Team->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
        // insertMember() is given just the Space's ID, so the Space object has to load its members
        // again before bob shows up in getUsers().
        ASSERT_TRUE(m_Team->loadMembers());
        // The threads must run before the pipe is used, since the warm-up search below is answered
        // by a task on one of them.
        startThreads();
        m_Pipe = std::make_unique<ApiPipeClient>();
        ASSERT_TRUE(m_Pipe->isStarted());
        // The client learns the test server's key with one search first:
        // the look-up and invitation tasks would otherwise fetch it at once
        // on two threads.
        m_Pipe->json("/api/findUser?query=warm-up");
        // Drops what the warm-up search sent, so that tests counting requests start from zero.
        m_Server->clearRequests();
    }

    // Takes things down in reverse: the pipe client goes before the login data it relied on, and
    // the base comes last. GoogleTest also calls this after a fatal failure in SetUp(), when
    // m_Pipe may still be empty; reset() does nothing then.
    void TearDown() override
    {
        m_Pipe.reset();
        regServer()->modify([](CLoginSharedData& d) {
            d.m_RegServerName.clear();
            d.m_UserName.clear();
            d.m_DeviceID = 0;
            d.m_MD5PassWd.clear();
            d.m_ShadowKey.clear();
        });
        InvitationTest::TearDown();
    }

    quint32 teamID() const { return m_Team->getSpaceID(); }
    // Gives the ID in the address book, which is what the commands call addressId. It is not the
    // member ID that insertMember() returns and CSpace::getUser() takes.
    static quint32 addressOf(const QString& name) { return userManager()->getAddressByRegName(name).getID(); }

    // The member of the Space with that user name, or nullptr.
    static const CSpaceUser* memberNamed(const QSharedPointer<CSpace>& space, const QString& name)
    {
        // A linear search by user name. The pointer still belongs to the Space, so callers must
        // not delete it.
        for (const CSpaceUser* user : space->getUsers()) {
            if (user->getUserRegName() == name)
                return user;
        }
        return nullptr;
    }

    // Sends the body as it stands and leaves the status to the caller. The batch tests need this
    // because their body is a JSON array, while post() is used with an object and an expected
    // status.
    ApiReply postRaw(const QByteArray& target, const QByteArray& body) { return m_Pipe->ask("POST", target, body); }
    static QVariant jsonOf(const ApiReply& reply) { return jsonParse(QString::fromUtf8(reply.body)); }

    QSharedPointer<CSpace> m_Team;
    // Bob's member ID inside m_Team, not his address-book ID; the kick test uses it to read his
    // status afterwards.
    quint32 m_Bob = 0;
    std::unique_ptr<ApiPipeClient> m_Pipe;
};

} // namespace membercommandstest

using namespace membercommandstest;

// Invisible entries must be absent from both lists, and asking for one by its ID must look like
// asking for an ID that does not exist.
TEST_F(MemberCommands, AddressBookListsVisibleEntriesInOrder)
{
    quint32 hidden = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("ghost"), QStringLiteral("RegOne"),
                                                  QStringLiteral("ghost@example.org"), CUserManager::eMakeInvisible,
                                                  &hidden));
    QVariantList expected;
    // getAddresses() also returns the invisible entry, so it is filtered out here by the ID that
    // addOrUpdateAddress() stored in hidden.
    for (const CUserAddress& address : userManager()->getAddresses()) {
        if (address.getID() != hidden)
            expected << address.getID();
    }
    // With fewer entries the comparison would say little about the order.
    ASSERT_GE(expected.size(), 3);
    const QVariantList ids = m_Pipe->json("/api/getAddressbookIds").toList();
    // The parsed JSON numbers need not have the type quint32; QVariant compares numeric types by
    // value, so the lists can still be equal.
    EXPECT_EQ(ids, expected);
    const QVariantList full = m_Pipe->json("/api/getFullAddressbook").toList();
    // This has to be fatal, since the loop uses the indexes of full to read expected.
    ASSERT_EQ(full.size(), expected.size());
    for (int i = 0; i < full.size(); ++i)
        EXPECT_EQ(full[i].toMap().value("id"), expected[i]);

    struct Row
    {
        QByteArray target;
        int status;
        int error;
        QString message;
    };
    // An ID of 0 is treated like a missing parameter (400, error 20). The hidden entry gets the
    // same 404 and error 42 as 99999. Messages are compared letter by letter, so changing a text
    // in the command breaks these rows.
    const Row rows[] = {
        {"/api/getAddressbook", 400, 20, QStringLiteral("missing parameter id")},
        {"/api/getAddressbook?id=0", 400, 20, QStringLiteral("missing parameter id")},
        {"/api/getAddressbook?id=" + QByteArray::number(hidden), 404, 42, QStringLiteral("unknwon id=%1").arg(hidden)},
        {"/api/getAddressbook?id=99999", 404, 42, QStringLiteral("unknwon id=99999")},
    };
    for (const Row& row : rows) {
        const QVariantMap reply = m_Pipe->json(row.target, row.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error) << row.target.constData();
        EXPECT_EQ(reply.value("error_message").toString(), row.message) << row.target.constData();
    }
    const quint32 bob = addressOf(QStringLiteral("bob"));
    const QVariantMap one = m_Pipe->json("/api/getAddressbook?id=" + QByteArray::number(bob)).toMap();
    EXPECT_EQ(one.value("id").toUInt(), bob);
    EXPECT_EQ(one.value("email").toString(), QStringLiteral("bob@example.org"));

    // Adding a known name asks no server; a blank one is refused.
    m_Server->clearRequests();
    // The reply carries the ID of the existing entry, so no second bob is created, and the request
    // count of 0 shows that the address book alone was enough.
    const QVariantMap added = m_Pipe->post("/api/addAddressbook", {{"name", "bob"}}).toMap();
    EXPECT_TRUE(added.value("result").toBool());
    EXPECT_EQ(added.value("id").toUInt(), bob);
    EXPECT_EQ(m_Server->requestCount(), 0);
    EXPECT_EQ(m_Pipe->post("/api/addAddressbook", {{"name", ""}}, 400).toMap().value("error").toInt(), 21);
    // The same name sent through json() instead of post() is turned down with 405, before anything
    // is added.
    EXPECT_EQ(m_Pipe->json("/api/addAddressbook?name=bob", 405).toMap().value("error").toInt(), 2);
}

TEST_F(MemberCommands, FindUserFromAddressBookOrServers)
{
    // An address-book name with an e-mail address: at once, with its ID.
    m_Server->clearRequests();
    // The query decodes to " carol ". It matches the entry only because the command trims the text
    // before looking it up.
    QVariantList found = m_Pipe->json("/api/findUser?query=%20carol%20").toList();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toMap().value("id").toUInt(), addressOf(QStringLiteral("carol")));
    EXPECT_EQ(sentCommands().count(QStringLiteral("search")), 0);

    // Someone only the server knows: no "id".
    found = m_Pipe->json("/api/findUser?query=dora").toList();
    ASSERT_EQ(found.size(), 1);
    // The missing "id" is how a caller tells a server result from an address-book entry; there is
    // no entry whose ID could be given.
    EXPECT_FALSE(found[0].toMap().contains("id"));
    EXPECT_EQ(found[0].toMap().value("email").toString(), QStringLiteral("dora@example.org"));
    // The count runs from the clearRequests() at the top of the test, so 1 means that dora caused
    // one search and carol none.
    EXPECT_EQ(sentCommands().count(QStringLiteral("search")), 1);

    // A blank text is refused instead of never being answered.
    for (const QByteArray& target : {QByteArray("/api/findUser"), QByteArray("/api/findUser?query=%20%09")}) {
        const QVariantMap reply = m_Pipe->json(target, 400).toMap();
        EXPECT_EQ(reply.value("error").toInt(), 21) << target.constData();
    }

    // The server refuses: error 1 with the phrase's text.
    m_Server->setPrimaryCode(QStringLiteral("search"), kDenied);
    const QVariantMap failed = m_Pipe->json("/api/findUser?query=zed", 500).toMap();
    EXPECT_EQ(failed.value("error").toInt(), 1);
    // The wording comes from the phrase, so the test asks just for some text and does not depend
    // on it.
    EXPECT_FALSE(failed.value("error_message").toString().isEmpty());
}

// Several searches can wait on the same signal of CSwitchBoard, and each has to pick its result by
// the searched text. The callback runs once per search object: with the matching result, or with
// an empty one if the object is destroyed first.
TEST_F(MemberCommands, SearchTakesOnlyTheResultForItsOwnText)
{
    // The look-up task is held back so that the hub's results are the test's own.
    stopThreads();
    QObject parent;
    QList<CFindOrSearchUser::Result> delivered;
    // The search is handed to parent instead of being deleted here. The spaces around "zoe" are
    // trimmed, and the trimmed text is what later results are matched against.
    auto* search = new CFindOrSearchUser(QStringLiteral(" zoe "), [&](const CFindOrSearchUser::Result& r) {
        delivered << r;
    }, &parent);
    EXPECT_EQ(search->searchText(), QStringLiteral("zoe"));
    CInviteMemberList other;
    CInviteMember yan;
    yan.memberUserName = QStringLiteral("yan");
    yan.memberEMail = QStringLiteral("yan@example.org");
    other.addMember(yan);
    emit CSwitchBoard::instance()->doInviteUserSearchDone(QStringLiteral("yan"), CPhrase(), other);
    // Lets queued events run first, so that an empty list means the result for "yan" was ignored
    // and not merely delayed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered.isEmpty());

    CInviteMemberList mine;
    CInviteMember zoe;
    zoe.memberUserName = QStringLiteral("zoe");
    zoe.memberEMail = QStringLiteral("zoe@example.org");
    mine.addMember(zoe);
    emit CSwitchBoard::instance()->doInviteUserSearchDone(QStringLiteral("zoe"), CPhrase(), mine);
    // Checked straight after the emit, without processing events, so the result must be delivered
    // during the signal itself.
    ASSERT_EQ(delivered.size(), 1);
    ASSERT_EQ(delivered[0].second.size(), 1);
    EXPECT_EQ(delivered[0].second[0].getUserRegName(), QStringLiteral("zoe"));
    // A server result without a server name gets the default one.
    EXPECT_EQ(delivered[0].second[0].getRegServerName(), QLatin1String(CUserAddress::kDefaultRegServerName));
    // ID 0 marks a user without an address-book entry, matching the reply of /api/findUser that
    // has no "id" for such a user.
    EXPECT_EQ(delivered[0].second[0].getID(), 0u);
    // Answered once: a later result for the same text is not delivered again.
    emit CSwitchBoard::instance()->doInviteUserSearchDone(QStringLiteral("zoe"), CPhrase(), mine);
    EXPECT_EQ(delivered.size(), 1);
    // Creating the search also queued a look-up for "zoe", and with the threads stopped nobody
    // takes it. dropUserLookup() is given no name, so it is repeated until "zoe" has left the
    // queue.
    while (regServer()->pendingUserLookups().contains(QStringLiteral("zoe")))
        regServer()->dropUserLookup();

    // A search that goes before any result hands over the empty result.
    delivered.clear();
    {
        // The owner dies at the end of this block and takes the search with it. That must still
        // run the callback, or a request waiting for the answer would get none.
        QObject owner;
        new CFindOrSearchUser(QStringLiteral("nobody-yet"), [&](const CFindOrSearchUser::Result& r) { delivered << r; },
                              &owner);
    }
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].first.id, 0);
    EXPECT_TRUE(delivered[0].second.isEmpty());
    while (!regServer()->pendingUserLookups().isEmpty())
        regServer()->dropUserLookup();
}

// Each refused request has one thing wrong with it, and none may leave a member behind. The valid
// request comes last, so carol is still uninvited while the rows run.
TEST_F(MemberCommands, SingleInvitationRefusals)
{
    // This entry exists but has an empty e-mail address. The command answers for it as for an
    // unknown user, since the 404 row below is the same as for 99999.
    quint32 noMail = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("mute"), QStringLiteral("RegOne"), QString(), 0,
                                                  &noMail));
    const quint32 carol = addressOf(QStringLiteral("carol"));
    struct Row
    {
        QVariantMap body;
        int status;
        int error;
        QString message;
    };
    const Row rows[] = {
        {{{"addressId", carol}}, 400, 21, QStringLiteral("no spaceId given.")},
        {{{"spaceId", teamID()}}, 400, 21, QStringLiteral("no addressId given.")},
        {{{"spaceId", quint32(0x80000001u)}, {"addressId", carol}}, 400, 21, QStringLiteral("unsupported.")},
        {{{"spaceId", teamID()}, {"addressId", noMail}}, 404, 42, QStringLiteral("Unknown User id=%1").arg(noMail)},
        {{{"spaceId", teamID()}, {"addressId", 99999}}, 404, 42, QStringLiteral("Unknown User id=99999")},
    };
    for (const Row& row : rows) {
        const QVariantMap reply = m_Pipe->post("/api/inviteMember", row.body, row.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error) << row.message.toStdString();
        EXPECT_EQ(reply.value("error_message").toString(), row.message);
    }
    // The refusal came before a member was created, not after.
    EXPECT_EQ(memberNamed(m_Team, QStringLiteral("mute")), nullptr);
    EXPECT_EQ(m_Pipe->json("/api/inviteMember?spaceId=1&addressId=1", 405).toMap().value("error").toInt(), 2);

    // The object form invites at once.
    const QVariantMap done
        = m_Pipe->post("/api/inviteMember", {{"spaceId", teamID()}, {"addressId", carol}, {"text", "hi"}}).toMap();
    EXPECT_TRUE(done.value("result").toBool());
    // The member is looked up right after the reply, without waiting, so the command must have
    // added it before answering.
    const CSpaceUser* invited = memberNamed(m_Team, QStringLiteral("carol"));
    ASSERT_NE(invited, nullptr);
    EXPECT_EQ(invited->getAddressID(), carol);
    // The request names no rights, so these are the ones an invitation gives by default.
    EXPECT_EQ(quint32(invited->getUserRights()), 0x541u);
}

// The reply to a batch is an array with one result per entry. Entries with an addressId need no
// search and are handled ahead of those with a name, whatever their place in the body.
TEST_F(MemberCommands, BatchAnswersAddressEntriesFirstThenSearchedNames)
{
    quint32 erin = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("erin"), QStringLiteral("RegOne"),
                                                  QStringLiteral("erin@example.org"), 0, &erin));
    // dora is listed first on purpose: handling the entries in body order would give her the lower
    // member ID, and the last check would fail.
    const QByteArray body = jsonSerialize(QVariantList{
        QVariantMap{{"spaceId", teamID()}, {"name", "dora"}, {"text", "welcome"}},
        QVariantMap{{"spaceId", teamID()}, {"addressId", erin}},
    });
    const ApiReply reply = postRaw("/api/inviteMember", body);
    EXPECT_EQ(reply.status, 200) << reply.body.constData();
    const QVariantList results = jsonOf(reply).toList();
    ASSERT_EQ(results.size(), 2) << reply.body.constData();
    EXPECT_TRUE(results[0].toMap().value("result").toBool());
    EXPECT_TRUE(results[1].toMap().value("result").toBool());
    // The address entry was queued before the name was searched.
    const CSpaceUser* first = memberNamed(m_Team, QStringLiteral("erin"));
    const CSpaceUser* second = memberNamed(m_Team, QStringLiteral("dora"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Member IDs grow as members are added, so the lower ID shows who was queued first.
    EXPECT_LT(first->getID(), second->getID());
}

// A batch is not undone when an entry fails: what was invited before stays, and the reply is a
// single error object instead of an array of results.
TEST_F(MemberCommands, BatchStopsAtTheFirstFailure)
{
    quint32 erin = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("erin"), QStringLiteral("RegOne"),
                                                  QStringLiteral("erin@example.org"), 0, &erin));
    // A valid entry that opens every batch in the table, so the error must come from the entry
    // after it. From the second row on erin is already a member, and naming her again does not
    // stop the batch.
    const QVariantMap erinEntry{{"spaceId", teamID()}, {"addressId", erin}};
    struct Row
    {
        const char* what;
        QVariantList batch;
        int status;
        int error;
        QString message;
    };
    // Malformed entries give 400 with error 21, and a name that does not lead to exactly one user
    // gives 500 with error 1. For "dor" the search itself works, but two users match, so the
    // command invites neither instead of picking one.
    const Row rows[] = {
        {"a number", {erinEntry, 7}, 400, 21, QStringLiteral("invalid json")},
        {"neither member", {erinEntry, QVariantMap{{"spaceId", teamID()}}}, 400, 21, QStringLiteral("invalid json")},
        {"a blank name", {erinEntry, QVariantMap{{"spaceId", teamID()}, {"name", "  "}}}, 400, 21,
         QStringLiteral("invalid json")},
        {"an invitation ID", {erinEntry, QVariantMap{{"spaceId", quint32(0x80000002u)}, {"name", "dora"}}}, 400, 21,
         QStringLiteral("unsupported spaceId.")},
        // "dor" finds dora and dorian.
        {"several users", {erinEntry, QVariantMap{{"spaceId", teamID()}, {"name", "dor"}}}, 500, 1,
         QStringLiteral("search failed")},
        {"nobody", {erinEntry, QVariantMap{{"spaceId", teamID()}, {"name", "nobody"}}}, 500, 1,
         QStringLiteral("search failed")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ApiReply reply = postRaw("/api/inviteMember", jsonSerialize(row.batch));
        EXPECT_EQ(reply.status, row.status) << reply.body.constData();
        const QVariantMap answer = jsonOf(reply).toMap();
        EXPECT_EQ(answer.value("error").toInt(), row.error);
        EXPECT_EQ(answer.value("error_message").toString(), row.message);
        // The entry before the failure stays queued.
        EXPECT_NE(memberNamed(m_Team, QStringLiteral("erin")), nullptr);
    }
    // dora was named with an unsupported spaceId and was among the matches for "dor"; neither may
    // have invited her.
    EXPECT_EQ(memberNamed(m_Team, QStringLiteral("dora")), nullptr);

    // A search the server refuses answers with the phrase's text.
    m_Server->setPrimaryCode(QStringLiteral("search"), kDenied);
    const ApiReply reply = postRaw("/api/inviteMember",
                                   jsonSerialize(QVariantList{QVariantMap{{"spaceId", teamID()}, {"name", "zed"}}}));
    EXPECT_EQ(reply.status, 500) << reply.body.constData();
    const QVariantMap answer = jsonOf(reply).toMap();
    EXPECT_EQ(answer.value("error").toInt(), 1);
    // Status and error number are the same as for a search without a single match, so the message
    // is the one thing that tells a refused search apart.
    EXPECT_NE(answer.value("error_message").toString(), QStringLiteral("search failed"));
    EXPECT_FALSE(answer.value("error_message").toString().isEmpty());
}

// Seeds one member for each status other than active and checks the text that /api/getMember
// reports for it. A new status needs a row here and a text in CJsonApi::memberStatusText().
TEST_F(MemberCommands, MembersAndTheirStates)
{
    const quint32 team = teamID();
    struct Seed
    {
        const char* name;
        int status;
        const char* text;
    };
    const Seed seeds[] = {
        {"ina", CSpaceUser::U_INACTIVE, "inactive"},   {"kay", CSpaceUser::U_KICKED, "kicked"},
        {"ivy", CSpaceUser::U_INVITED, "invited"},     {"nora", CSpaceUser::U_INVITED_NOT_REGISTERED, "not_registered"},
        {"out", CSpaceUser::U_NOT_IN_SPACE, "not_in_space"},
    };
    for (const Seed& seed : seeds)
        insertMember(team, QLatin1String(seed.name), 0x541, seed.status);
    ASSERT_TRUE(m_Team->loadMembers());

    // A status the table does not know (the database stores none).
    EXPECT_EQ(CJsonApi::memberStatusText(3), QStringLiteral("unknown error"));
    EXPECT_EQ(CJsonApi::memberStatusText(99), QStringLiteral("unknown error"));

    // Sets are compared because the order of the IDs is not part of what is tested. They hold
    // address-book IDs, not member IDs.
    QSet<quint32> expected;
    for (const CSpaceUser* user : m_Team->getUsers())
        expected.insert(user->getAddressID());
    QSet<quint32> listed;
    const QVariantList ids = m_Pipe->json("/api/getSpaceMemberIds?spaceId=" + QByteArray::number(team)).toList();
    for (const QVariant& id : ids)
        listed.insert(id.toUInt());
    EXPECT_EQ(listed, expected);
    // A set hides repeats: a reply of 5, 5, 6 would equal the set of 5 and 6, but its size is 3
    // and not 2.
    EXPECT_EQ(ids.size(), expected.size());

    for (const Seed& seed : seeds) {
        const quint32 address = addressOf(QLatin1String(seed.name));
        const QVariantMap member = m_Pipe->json("/api/getMember?spaceId=" + QByteArray::number(team) + "&addressId="
                                                + QByteArray::number(address))
                                       .toMap();
        EXPECT_EQ(member.value("status").toString(), QLatin1String(seed.text)) << seed.name;
        EXPECT_EQ(member.value("addressId").toUInt(), address);
        EXPECT_EQ(member.value("spaceId").toUInt(), team);
    }

    struct Row
    {
        QByteArray target;
        int status;
        int error;
        QString message;
    };
    // 2147483649 is 0x80000001, the value the POST tests use, and is refused as unsupported (400)
    // before any Space is looked up. 777 is an acceptable ID without a Space, hence 404 with error
    // 40; a known Space with an unknown address gives 42.
    const Row rows[] = {
        {"/api/getSpaceMemberIds?spaceId=2147483649", 400, 21, QStringLiteral("unsupported.")},
        {"/api/getSpaceMemberIds?spaceId=777", 404, 40, QStringLiteral("unknwon spaceId=777")},
        {"/api/getMember?spaceId=2147483649&addressId=1", 400, 21, QStringLiteral("unsupported.")},
        {"/api/getMember?spaceId=777&addressId=1", 404, 40, QStringLiteral("unknwon spaceId=777")},
        {"/api/getMember?spaceId=" + QByteArray::number(team) + "&addressId=99999", 404, 42,
         QStringLiteral("unknwon addressId=99999")},
    };
    for (const Row& row : rows) {
        const QVariantMap reply = m_Pipe->json(row.target, row.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), row.error) << row.target.constData();
        EXPECT_EQ(reply.value("error_message").toString(), row.message) << row.target.constData();
    }
}

TEST_F(MemberCommands, KickNeedsTheRightAndSendsAfterReleasingTheLocks)
{
    // alice may only look at the members of this Space.
    const QSharedPointer<CSpace> readers = makeSpace(QStringLiteral("Readers"), kReadersID, false);
    const quint32 readersID = readers->getSpaceID();
    const quint32 self = insertMember(readersID, QStringLiteral("alice"), kReadRights, CSpaceUser::U_ACTIVE);
    // The local user is set twice, in the database and in the record of the Space object, because
    // that object already exists and would not notice the changed column.
    ASSERT_TRUE(CDBAPI().setSpaceColumn(readersID, QStringLiteral("LocalUser"), self));
    readers->record().LocalUser = self;
    insertMember(readersID, QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    ASSERT_TRUE(readers->loadMembers());
    // Makes sure that the refusal below is due to alice's rights and not to a Space without a
    // usable local user.
    ASSERT_EQ(quint32(readers->getLocalUserRights()), kReadRights);
    const quint32 bob = addressOf(QStringLiteral("bob"));

    m_Server->clearRequests();
    QVariantMap reply
        = m_Pipe->post("/api/kickMember", {{"spaceId", readersID}, {"addressId", bob}}, 400).toMap();
    EXPECT_EQ(reply.value("error").toInt(), 30);
    EXPECT_EQ(reply.value("error_message").toString(), QStringLiteral("Insufficient Rights"));
    // A refused kick must change nothing: bob keeps his status here, and no message has gone to
    // the server.
    EXPECT_EQ(memberNamed(readers, QStringLiteral("bob"))->getUserStatus(), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(sentCommands().count(QStringLiteral("send")), 0);

    struct Row
    {
        QVariantMap body;
        int status;
        int error;
        QString message;
    };
    // These rows fail on the Space or the address, not on rights: the last one uses m_Team, where
    // alice may remove members.
    const Row rows[] = {
        {{{"spaceId", quint32(0x80000001u)}, {"addressId", bob}}, 400, 21, QStringLiteral("unsupported.")},
        {{{"spaceId", 777}, {"addressId", bob}}, 404, 40, QStringLiteral("unknwon spaceId=777")},
        {{{"spaceId", teamID()}, {"addressId", 99999}}, 404, 42, QStringLiteral("unknwon addressId=99999")},
    };
    for (const Row& r : rows) {
        reply = m_Pipe->post("/api/kickMember", r.body, r.status).toMap();
        EXPECT_EQ(reply.value("error").toInt(), r.error) << r.message.toStdString();
        EXPECT_EQ(reply.value("error_message").toString(), r.message);
    }

    // The owner removes bob: he is told through the server and kicked here.
    // The kick takes the Space's locks itself, so it can only succeed once
    // the command has released its own.
    reply = m_Pipe->post("/api/kickMember", {{"spaceId", teamID()}, {"addressId", bob}}).toMap();
    EXPECT_TRUE(reply.value("result").toBool());
    // A kicked member stays in the Space's list with a new status, so getUser() still finds him.
    EXPECT_EQ(m_Team->getUser(m_Bob)->getUserStatus(), quint32(CSpaceUser::U_KICKED));
    // Nothing has been cleared since the start of the test, so a count of 1 also shows that none
    // of the refused kicks sent a message.
    EXPECT_EQ(sentCommands().count(QStringLiteral("send")), 1);
    // The queue is read without waiting, so the message must have reached the server before the
    // command answered.
    const auto toBob = m_Server->queue(kBobDevice);
    ASSERT_EQ(toBob.size(), 1);
    EXPECT_EQ(toBob[0].mtype, QStringLiteral("kick-user"));
}
