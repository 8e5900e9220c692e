// Two devices of one Space, each a process with its own data folder and
// database, in step through a shared log: invitations, joins, rights, a
// leave and a kick reach both, and what a member forges without the right
// changes nothing on either.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "QmDriverProcess.h"
#include "QmTestUtil.h"

// A member's device: the membership driver on the shared log.
class QmMember : public QmDriverProcess
{
public:
    QmMember(const QString& user, const QString& root, const QString& logPath)
        : QmDriverProcess(QStringLiteral(QM_E2E_MEMBER), QDir(root).filePath(user),
                          {QStringLiteral("--user"), user, QStringLiteral("--log"), logPath})
    { }

    // The member table as the device sees it.
    QJsonObject state()
    {
        const QString answer = ask(QStringLiteral("state"));
        if (!answer.startsWith(QLatin1String("ok ")))
            return {};
        return QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
    }
};

static QJsonObject memberOf(const QJsonObject& state, const char* name)
{
    return state.value(QStringLiteral("members")).toObject().value(QLatin1String(name)).toObject();
}

static int statusOf(const QJsonObject& state, const char* name)
{
    return memberOf(state, name).value(QStringLiteral("status")).toInt(-1);
}

static int rightsOf(const QJsonObject& state, const char* name)
{
    return memberOf(state, name).value(QStringLiteral("rights")).toInt(-1);
}

static QList<int> deviceStatuses(const QJsonObject& state, const char* name)
{
    QList<int> statuses;
    for (const QJsonValue& device : memberOf(state, name).value(QStringLiteral("devices")).toArray())
        statuses << device.toObject().value(QStringLiteral("status")).toInt(-1);
    return statuses;
}

static int phaseOf(const QJsonObject& state)
{
    return state.value(QStringLiteral("phase")).toInt(-1);
}

class TwoMembersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString log = QDir(m_Dir.path()).filePath(QStringLiteral("space.log"));
        m_Alice.reset(new QmMember(QStringLiteral("alice"), m_Dir.path(), log));
        m_Bob.reset(new QmMember(QStringLiteral("bob"), m_Dir.path(), log));
        ASSERT_TRUE(m_Alice->started());
        ASSERT_TRUE(m_Bob->started());
    }

    // Alice makes the Space and invites bob, who joins: both in step.
    void aliceInvitesAndBobJoins()
    {
        ASSERT_EQ(m_Alice->ask(QStringLiteral("create 0123456789ABCDEFGHJKMNPQRSTUVX")), QStringLiteral("ok"));
        ASSERT_EQ(m_Alice->ask(QStringLiteral("invite bob 0x541")), QStringLiteral("ok"));
        ASSERT_EQ(m_Alice->ask(QStringLiteral("sync")), QStringLiteral("ok 4"));
        ASSERT_EQ(m_Bob->ask(QStringLiteral("join 0123456789ABCDEFGHJKMNPQRSTUVX alice 0x541")), QStringLiteral("ok"));
        EXPECT_EQ(phaseOf(m_Bob->state()), 2);
        ASSERT_EQ(m_Bob->ask(QStringLiteral("sync")), QStringLiteral("ok 5"));
        ASSERT_EQ(m_Alice->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));

        for (QmMember* device : {m_Alice.get(), m_Bob.get()}) {
            const QJsonObject state = device->state();
            EXPECT_EQ(statusOf(state, "alice"), 0);
            EXPECT_EQ(rightsOf(state, "alice"), 0x7FF);
            EXPECT_EQ(deviceStatuses(state, "alice"), QList<int> {0});
            EXPECT_EQ(statusOf(state, "bob"), 0);
            EXPECT_EQ(rightsOf(state, "bob"), 0x541);
            EXPECT_EQ(deviceStatuses(state, "bob"), QList<int> {0});
            EXPECT_EQ(state.value(QStringLiteral("owner")).toInt(), memberOf(state, "alice").value("id").toInt());
        }
        // Bob's own join read back ends his joining.
        EXPECT_EQ(phaseOf(m_Bob->state()), 4);
        EXPECT_EQ(phaseOf(m_Alice->state()), 5);
    }

    QmTestDir m_Dir;
    std::unique_ptr<QmMember> m_Alice;
    std::unique_ptr<QmMember> m_Bob;
};

TEST_F(TwoMembersTest, InviteJoinRaiseAndLeave)
{
    aliceInvitesAndBobJoins();

    // Bob, with 0x541, forges a kick of alice and a raise of his own word:
    // both devices ignore them and go on with the events behind them.
    EXPECT_EQ(m_Bob->ask(QStringLiteral("kick alice")), QStringLiteral("error refused"));
    ASSERT_EQ(m_Bob->ask(QStringLiteral("forge-kick alice")), QStringLiteral("ok"));
    ASSERT_EQ(m_Bob->ask(QStringLiteral("forge-rights bob 0x7FF")), QStringLiteral("ok"));
    ASSERT_EQ(m_Bob->ask(QStringLiteral("sync")), QStringLiteral("ok 2"));
    ASSERT_EQ(m_Alice->ask(QStringLiteral("rights bob 0x753")), QStringLiteral("ok"));
    ASSERT_EQ(m_Alice->ask(QStringLiteral("sync")), QStringLiteral("ok 3"));
    ASSERT_EQ(m_Bob->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));
    for (QmMember* device : {m_Alice.get(), m_Bob.get()}) {
        const QJsonObject state = device->state();
        EXPECT_EQ(statusOf(state, "alice"), 0);
        EXPECT_EQ(deviceStatuses(state, "alice"), QList<int> {0});
        EXPECT_EQ(rightsOf(state, "bob"), 0x753);
    }
    EXPECT_EQ(phaseOf(m_Alice->state()), 5);

    // Bob leaves: his device and then he are out on both; his Space has left.
    ASSERT_EQ(m_Bob->ask(QStringLiteral("leave")), QStringLiteral("ok"));
    EXPECT_EQ(phaseOf(m_Bob->state()), 8);
    ASSERT_EQ(m_Bob->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));
    EXPECT_EQ(phaseOf(m_Bob->state()), 10);
    ASSERT_EQ(m_Alice->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));
    for (QmMember* device : {m_Alice.get(), m_Bob.get()}) {
        const QJsonObject state = device->state();
        EXPECT_EQ(statusOf(state, "bob"), 4);
        EXPECT_EQ(deviceStatuses(state, "bob"), QList<int> {4});
        EXPECT_EQ(statusOf(state, "alice"), 0);
    }
    EXPECT_EQ(phaseOf(m_Alice->state()), 5);
}

TEST_F(TwoMembersTest, AdministratorKicksTheMember)
{
    aliceInvitesAndBobJoins();
    ASSERT_EQ(m_Alice->ask(QStringLiteral("kick bob")), QStringLiteral("ok"));
    ASSERT_EQ(m_Alice->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));
    ASSERT_EQ(m_Bob->ask(QStringLiteral("sync")), QStringLiteral("ok 1"));
    for (QmMember* device : {m_Alice.get(), m_Bob.get()}) {
        const QJsonObject state = device->state();
        EXPECT_EQ(statusOf(state, "bob"), 5);
        EXPECT_EQ(deviceStatuses(state, "bob"), QList<int> {5});
    }
    EXPECT_EQ(phaseOf(m_Bob->state()), 17);
    EXPECT_EQ(phaseOf(m_Alice->state()), 5);
}
