// The list of people to invite and the user look-up behind it: candidates
// merged as they are added, search results applied, and the searches run by
// the look-up task against registration test servers.

#include <memory>
#include <vector>

#include <QMutex>

#include "InvitationTestSupport.h"
#include "QmTestUtil.h"
#include "RegServerCom/CInvitationListBase.h"
#include "RegServerCom/CInviteUserLookupTask.h"
#include "RegServerCom/CRegLookupPhrase.h"

namespace {

class CandidateItem : public CInvitationListItem
{
public:
    using CInvitationListItem::CInvitationListItem;
    void setResolved(bool resolved) override { m_Resolved = resolved; }
    bool m_Resolved = false;
};

// The least list a screen could keep: candidates in a vector.
class CandidateList : public CInvitationListBase
{
public:
    CandidateItem* item(int index) const { return static_cast<CandidateItem*>(itemAt(index)); }
    int size() const { return int(m_Items.size()); }
    QStringList m_Lookups;
    QStringList m_NotFound;

protected:
    CInvitationListItemBase* createItem(const QString& text, const CUserAddress& address) override
    {
        return new CandidateItem(text, address);
    }
    CInvitationListItemBase* itemAt(int index) const override
    {
        return index < int(m_Items.size()) ? m_Items[size_t(index)].get() : nullptr;
    }
    void appendItem(CInvitationListItemBase* item) override { m_Items.emplace_back(static_cast<CandidateItem*>(item)); }
    void removeItem(CInvitationListItemBase* item) override
    {
        for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
            if (it->get() == item) {
                m_Items.erase(it);
                return;
            }
        }
    }
    void userNotFound(const QString& text) override { m_NotFound << text; }
    void startLookup(const QString& text) override { m_Lookups << text; }

private:
    std::vector<std::unique_ptr<CandidateItem>> m_Items;
};

CInviteMember searchResult(const QString& name, const QString& email, const QString& server = QStringLiteral("RegOne"))
{
    CInviteMember found;
    found.memberUserName = name;
    found.memberEMail = email;
    found.memberRegServerName = server;
    return found;
}

// What the look-up task sent out, from its own thread.
class LookupRecorder
{
public:
    struct Result
    {
        QString text;
        CPhrase error;
        CInviteMemberList members;
    };
    explicit LookupRecorder(CInviteUserLookupTask* task)
    {
        QObject::connect(task, &CInviteUserLookupTask::doInviteUserSearchDone, task,
                         [this](const QString& text, const CPhrase& error, const CInviteMemberList& members) {
                             QMutexLocker locker(&m_Mutex);
                             m_Results.push_back(Result{text, error, members});
                         },
                         Qt::DirectConnection);
    }
    std::vector<Result> results() const
    {
        QMutexLocker locker(&m_Mutex);
        return m_Results;
    }
    // The one result for the text, after waiting for it.
    bool waitFor(const QString& text, Result* out) const
    {
        const bool arrived = qmWaitFor([&] {
            for (const Result& result : results()) {
                if (result.text == text) {
                    *out = result;
                    return true;
                }
            }
            return false;
        });
        return arrived;
    }

private:
    mutable QMutex m_Mutex;
    std::vector<Result> m_Results;
};

QStringList memberEmails(const CInviteMemberList& members)
{
    QStringList emails;
    for (const CInviteMember& found : members)
        emails << found.memberEMail;
    return emails;
}

} // namespace

using InvitationCandidatesTest = InvitationTest;

TEST_F(InvitationCandidatesTest, CandidatesMatchingOneAlreadyListedAreMerged)
{
    CandidateList list;
    ASSERT_NE(list.addItem(QStringLiteral("dora"), true, CUserAddress()), nullptr);
    EXPECT_EQ(list.m_Lookups, QStringList{QStringLiteral("dora")});
    EXPECT_FALSE(list.item(0)->m_Resolved);

    const struct
    {
        const char* text;
        bool added;
    } cases[] = {{"  DORA ", false}, // same name, other case and blanks
                 {"eve@example.org", true},
                 {"EVE@Example.org", false}, // same address ignoring case
                 {"frank", true}};
    for (const auto& c : cases)
        EXPECT_EQ(list.addItem(QString::fromLatin1(c.text), true, CUserAddress()) != nullptr, c.added) << c.text;
    EXPECT_EQ(list.size(), 3);

    // A picked address-book record merges with a candidate of its name.
    EXPECT_EQ(list.addItem(QString(), false, CUserAddress(0, QStringLiteral("Frank"), QString(), QString())), nullptr);
    // Without look-up and without a name, nothing is compared.
    CandidateItem* byMail = static_cast<CandidateItem*>(
        list.addItem(QString(), false, CUserAddress(0, QString(), QString(), QStringLiteral("gil@example.org"))));
    ASSERT_NE(byMail, nullptr);
    EXPECT_TRUE(byMail->m_Resolved);
    EXPECT_EQ(byMail->getText(), QStringLiteral("gil@example.org"));
}

TEST_F(InvitationCandidatesTest, KnownUserNameTakesTheAddressBookRecord)
{
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("carol"), QStringLiteral("RegOne"),
                                                  QStringLiteral("carol@example.org"), CUserManager::eMakeVisible));
    CandidateList list;
    CandidateItem* item = static_cast<CandidateItem*>(list.addItem(QStringLiteral("carol"), true, CUserAddress()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getAddress().getRegEmail(), QStringLiteral("carol@example.org"));
    // The text gave way to the record, so no server search is needed.
    EXPECT_TRUE(item->getText().isEmpty());
    EXPECT_TRUE(list.m_Lookups.isEmpty());
    EXPECT_TRUE(item->m_Resolved);
    EXPECT_EQ(item->getError().id, 0);
    EXPECT_FALSE(item->getError().withoutPeriod);
}

TEST_F(InvitationCandidatesTest, SearchResultsResolveReplaceOrRemoveTheCandidate)
{
    CInviteMemberList none;
    CInviteMemberList one;
    one.insertSorted(searchResult(QStringLiteral("hank"), QStringLiteral("hank@example.org")));
    CInviteMemberList twoSharingMail;
    twoSharingMail.insertSorted(searchResult(QStringLiteral("ida"), QStringLiteral("shared@example.org")));
    twoSharingMail.insertSorted(searchResult(QStringLiteral("ida2"), QStringLiteral("shared@example.org")));
    CPhrase failed(2, QStringLiteral("RegGone"));
    failed.withoutPeriod = true;

    const struct
    {
        const char* text;
        CPhrase error;
        CInviteMemberList results;
        QStringList namesAfter; // user names of the candidates left
        bool resolved; // of the first candidate left
        bool notFound;
    } cases[] = {
        {"nobody", CPhrase(), none, {}, false, true},
        {"zed@example.org", CPhrase(), none, {QString()}, true, false},
        {"hank", CPhrase(), one, {QStringLiteral("hank")}, true, false},
        {"ida", CPhrase(), twoSharingMail, {QStringLiteral("ida"), QStringLiteral("ida2")}, true, false},
        {"jo", failed, one, {QStringLiteral("jo")}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CandidateList list;
        const QString text = QString::fromLatin1(c.text);
        ASSERT_NE(list.addItem(text, true, CUserAddress()), nullptr);
        // A result for another text, or the text in other case, changes nothing.
        list.onUserSearchDone(text.toUpper(), c.error, c.results);
        ASSERT_EQ(list.size(), 1);

        list.onUserSearchDone(text, c.error, c.results);
        QStringList names;
        for (int i = 0; i < list.size(); ++i)
            names << list.item(i)->getAddress().getUserRegName();
        EXPECT_EQ(names, c.namesAfter);
        EXPECT_EQ(list.m_NotFound.contains(text), c.notFound);
        if (list.size() > 0) {
            EXPECT_EQ(list.item(0)->m_Resolved, c.resolved);
        }
        if (c.results.size() > 1) {
            for (int i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list.item(i)->getAddress().getAddressFlags() & CUserAddress::A_DupEmail,
                          quint32(CUserAddress::A_DupEmail));
                EXPECT_EQ(list.item(i)->getAddress().getRegEmail(), QStringLiteral("shared@example.org"));
            }
        }
        if (c.error.id != 0) {
            const CPhrase stored = list.item(0)->getError();
            EXPECT_EQ(stored.id, 2);
            EXPECT_EQ(stored.argument, QStringLiteral("RegGone"));
            EXPECT_FALSE(stored.withoutPeriod);
        }
    }
}

TEST_F(InvitationCandidatesTest, LookupQueueGivesATextThreeAttempts)
{
    EXPECT_FALSE(m_Login->deferUserLookup());
    EXPECT_FALSE(m_Login->requeueDeferredUserLookups());
    m_Login->addUserLookup(QStringLiteral("kim"));
    m_Login->addUserLookup(QStringLiteral("lou"));
    EXPECT_TRUE(m_Login->deferUserLookup());
    EXPECT_EQ(m_Login->pendingUserLookups(), QStringList{QStringLiteral("lou")});
    m_Login->dropUserLookup();
    EXPECT_TRUE(m_Login->requeueDeferredUserLookups());
    EXPECT_TRUE(m_Login->deferUserLookup());
    EXPECT_TRUE(m_Login->requeueDeferredUserLookups());
    // The third failure leaves the text at the head for the task to drop.
    EXPECT_FALSE(m_Login->deferUserLookup());
    EXPECT_EQ(m_Login->pendingUserLookups(), QStringList{QStringLiteral("kim")});
    EXPECT_FALSE(m_Login->requeueDeferredUserLookups());
    m_Login->dropUserLookup();
}

TEST_F(InvitationCandidatesTest, MiningFindsTheWrittenAddressesUpToTheLimit)
{
    const QString text = QStringLiteral("Zed Example <zed@example.org>, yan@example.org; \"x\" <ZED@example.org>");
    EXPECT_EQ(CRegLookupPhrase::mineEmailAddresses(text, {text}, 50),
              (QStringList{QStringLiteral("zed@example.org"), QStringLiteral("yan@example.org")}));
    // The text itself is no new search.
    EXPECT_TRUE(CRegLookupPhrase::mineEmailAddresses(QStringLiteral("zed@example.org"),
                                                     {QStringLiteral("zed@example.org")}, 50)
                    .isEmpty());
    EXPECT_TRUE(CRegLookupPhrase::mineEmailAddresses(QStringLiteral("@@ a@ @b"), {}, 50).isEmpty());
    // Known addresses are skipped whatever their case; the limit holds.
    EXPECT_EQ(CRegLookupPhrase::mineEmailAddresses(text, {QStringLiteral("ZED@EXAMPLE.ORG")}, 50),
              QStringList{QStringLiteral("yan@example.org")});
    EXPECT_EQ(CRegLookupPhrase::mineEmailAddresses(text, {}, 1), QStringList{QStringLiteral("zed@example.org")});
}

TEST_F(InvitationCandidatesTest, LookupTaskSearchesOwnAndNamedServers)
{
    constexpr int kDenied = -30000; // the server exception the transport reads as access denied
    // Other servers take the login by its authentication code.
    setLogin([](CLoginSharedData& d) { d.m_AuthenticationCode = QStringLiteral("auth"); });
    QmRegTestServer two(QStringLiteral("RegTwo"));
    ASSERT_TRUE(two.start());
    regTestRemoveKey(two.keyName());
    // The list stays the same when the client fetches it again.
    const QByteArray serverList = m_Server->listGroup() + two.listGroup();
    m_Server->setServerList(serverList);
    ASSERT_TRUE(m_Login->setRegServerListFromServer(serverList, QStringLiteral("RegOne"), QStringLiteral("test")));
    two.addAccount(QStringLiteral("bobby"), QStringLiteral("Bobby@example.org"));
    const auto keys = regTestPublicKeys(makeKeyName(kDevice, QStringLiteral("RegTwo")));
    two.addDevice(QStringLiteral("alice"), kDevice, keys.first, keys.second);
    LookupRecorder recorder(m_Login->userLookupTask());
    startThreads();

    // One server, one user.
    m_Login->addUserLookup(QStringLiteral("carol"));
    LookupRecorder::Result result;
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("carol"), &result));
    EXPECT_EQ(result.error.id, 0);
    ASSERT_EQ(result.members.size(), 1);
    EXPECT_EQ(result.members.at(0).memberUserName, QStringLiteral("carol"));
    EXPECT_EQ(result.members.at(0).memberRegServerName, QStringLiteral("RegOne"));

    // The own server names itself and, with blanks, another one: both users,
    // ordered by address, and the own server asked once.
    m_Server->setOtherServers({QStringLiteral(" RegTwo "), QStringLiteral("RegOne")});
    m_Server->clearRequests();
    m_Login->addUserLookup(QStringLiteral("bob"));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("bob"), &result));
    EXPECT_EQ(result.error.id, 0);
    EXPECT_EQ(memberEmails(result.members), (QStringList{QStringLiteral("bob@example.org"), QStringLiteral("Bobby@example.org")}));
    EXPECT_EQ(result.members.at(1).memberRegServerName, QStringLiteral("RegTwo"));
    EXPECT_EQ(sentCommands().count(QStringLiteral("search")), 1);

    // Nobody anywhere: an unknown server wins over one that denies access.
    m_Server->setOtherServers({QStringLiteral("RegGone"), QStringLiteral("RegTwo")});
    two.setPrimaryCode(QStringLiteral("search"), kDenied);
    m_Login->addUserLookup(QStringLiteral("nobody"));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("nobody"), &result));
    EXPECT_TRUE(result.members.isEmpty());
    EXPECT_EQ(result.error.id, CRegLookupPhrase::ePhraseNotInServerList);
    EXPECT_EQ(result.error.argument, QStringLiteral("RegGone"));
    EXPECT_EQ(result.error.number, 1);

    two.setPrimaryCode(QStringLiteral("search"), kDenied);
    m_Server->setOtherServers({QStringLiteral("RegTwo")});
    m_Login->addUserLookup(QStringLiteral("noone"));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("noone"), &result));
    EXPECT_EQ(result.error.id, CRegLookupPhrase::ePhraseAccessDenied);
    EXPECT_EQ(result.error.argument, QStringLiteral("RegTwo"));
}

TEST_F(InvitationCandidatesTest, PastedTextIsMinedForAddressesWithinTheLimit)
{
    LookupRecorder recorder(m_Login->userLookupTask());
    startThreads();
    const QString pasted = QStringLiteral("Zed Example <zed@example.org>, yan@example.org");
    m_Login->addUserLookup(pasted);
    LookupRecorder::Result result;
    ASSERT_TRUE(recorder.waitFor(pasted, &result));
    EXPECT_EQ(result.error.id, 0);
    // Nobody has them: each stays to be invited by e-mail.
    EXPECT_EQ(memberEmails(result.members), (QStringList{QStringLiteral("yan@example.org"), QStringLiteral("zed@example.org")}));
    EXPECT_TRUE(result.members.at(0).memberUserName.isEmpty());

    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("user%1@example.org").arg(i);
    const QString list = many.join(QStringLiteral(", "));
    m_Server->clearRequests();
    m_Login->addUserLookup(list);
    ASSERT_TRUE(recorder.waitFor(list, &result));
    // The text itself and at most fifty mined addresses.
    EXPECT_EQ(sentCommands().count(QStringLiteral("search")), 1 + CRegLookupPhrase::kMaxMinedAddresses);
    EXPECT_EQ(result.members.size(), CRegLookupPhrase::kMaxMinedAddresses);
}

TEST_F(InvitationCandidatesTest, UnreachableServerIsTriedThreeTimesThenAnswered)
{
    LookupRecorder recorder(m_Login->userLookupTask());
    m_Server->stop();
    QmLogCapture log(QmLogCapture::eAdmitAll);
    startThreads();
    m_Login->addUserLookup(QStringLiteral("bob"));
    LookupRecorder::Result result;
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("bob"), &result));
    EXPECT_NE(result.error.id, 0);
    EXPECT_TRUE(result.members.isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Lookup failed")), CRegServer::kMaxUserLookupAttempts);
    EXPECT_EQ(recorder.results().size(), 1u);
    EXPECT_TRUE(m_Login->pendingUserLookups().isEmpty());
}

TEST(InviteMemberListTest, MembersAreOrderedByAddressThenNameIgnoringCase)
{
    CInviteMemberList list;
    list.insertSorted(searchResult(QStringLiteral("b"), QStringLiteral("X@example.org")));
    list.insertSorted(searchResult(QStringLiteral("A"), QStringLiteral("x@example.org")));
    list.insertSorted(searchResult(QStringLiteral("c"), QStringLiteral("a@example.org")));
    QStringList names;
    for (const CInviteMember& found : list)
        names << found.memberUserName;
    EXPECT_EQ(names, (QStringList{QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("b")}));
    const CInviteMember fromBook =
        CInviteMember::fromAddress(CUserAddress(0, QStringLiteral("dan"), QStringLiteral("RegOne"), QString()), 0xFFF);
    EXPECT_EQ(fromBook.memberRights, 0xFFFu);
    EXPECT_EQ(fromBook.memberFlags, 0);
    QString text;
    QDebug(&text) << fromBook;
    EXPECT_TRUE(text.contains(QStringLiteral("QFlags(0x1|0x2|")));
}

TEST_F(InvitationCandidatesTest, ATypedNameInvitedBeforeItsSearchAnswersGoesToTheUsersServer)
{
    // The process's client, logged in on the user's own server, which is not
    // the installation's default one.
    CRegServer* login = regServer();
    ASSERT_TRUE(login->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"), QStringLiteral("test")));
    ASSERT_NE(login->getRegServerName(), QLatin1String(CUserAddress::kDefaultRegServerName));
    makeSpace(QStringLiteral("Plans"), QByteArray("SPACE000000000000000000000000042"));
    const quint32 spaceID = m_Spaces.last();
    startThreads();

    // "bob" is in no address book; the invitation goes out before the search
    // for the name has answered.
    CandidateList list;
    auto* typed = static_cast<CandidateItem*>(list.addItem(QStringLiteral("bob"), true, CUserAddress()));
    ASSERT_NE(typed, nullptr);
    EXPECT_FALSE(typed->m_Resolved);
    EXPECT_EQ(typed->getAddress().getRegServerName(), QStringLiteral("RegOne"));
    ASSERT_TRUE(typed->sendInvitation(spaceID, 0x541, QStringLiteral("Join us"), QString()));
    ASSERT_TRUE(qmWaitFor([&] { return m_Server->queue(kBobDevice).size() == 1; }))
        << "the invitation never reached bob's server";
    EXPECT_EQ(m_Server->queue(kBobDevice).at(0).mtype, QStringLiteral("invite-user"));
}
