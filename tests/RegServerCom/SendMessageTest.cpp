// Stored notifications: the row, the receiver list and the wake-up of the
// send-message task.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CSendMessage.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// Stores notifications through CSendMessage::sendMessage and reads them back from the account
// database to check what was written. SetUp logs the shared registration client in as registration
// 31, the number rows() then asks for, so rows are found only while both use the same constant.
// The client and its send-message task are shared state: the schedule count is reset before and
// after each test, so that a test sees only its own wake-ups. Accepted messages must give both a
// row and a wake-up, refused ones neither.
class SendMessageTest : public AccountDatabaseTest
{
protected:
    static constexpr quint32 kRegistration = 31;

    void SetUp() override
    {
        AccountDatabaseTest::SetUp();
        // The base SetUp runs first; only then is the login put in place under which the messages
        // are stored.
        regServer()->setLogin(kRegistration, QStringLiteral("kim"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        regServer()->task(CRegServer::eSendMessageTask).reset();
    }
    void TearDown() override
    {
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        regServer()->task(CRegServer::eSendMessageTask).reset();
        AccountDatabaseTest::TearDown();
    }

    struct Row
    {
        quint32 space = 0;
        quint32 file = 0;
        quint32 version = 0;
        int type = 0;
        QString subject;
        QString text;
        QString receivers;
        double created = 0;
    };
    static QList<Row> rows()
    {
        QList<Row> found;
        CDBQuery query = CDBAPI().getNotificationMessages(kRegistration);
        // A query that is not active ends the loop at once, so a failed select looks like an empty
        // list here.
        while (query.isActive() && query.next()) {
            Row row;
            row.space = query.getUInt(QStringLiteral("SpaceID"));
            row.file = query.getUInt(QStringLiteral("FileID"));
            row.version = query.getUInt(QStringLiteral("VersionID"));
            row.type = int(query.getUInt(QStringLiteral("Type")));
            row.subject = query.getString(QStringLiteral("Subject"));
            row.text = query.getString(QStringLiteral("MessageText"));
            row.receivers = query.getString(QStringLiteral("Receivers"));
            row.created = query.value(QStringLiteral("Created")).toDouble();
            found.append(row);
        }
        return found;
    }
};

TEST_F(SendMessageTest, NotificationsAreStoredWithTheirReceivers)
{
    const double before = double(QDateTime::currentMSecsSinceEpoch());
    const struct
    {
        QStringList receivers;
        const char* stored;
    } cases[] = {{{QStringLiteral("ann"), QStringLiteral("bob@example.org")}, ":.:ann;,;bob@example.org"},
                 {{QStringLiteral("ann")}, ":.:ann"},
                 {{}, ":.:"}};
    for (const auto& c : cases)
        EXPECT_TRUE(CSendMessage::sendMessage(4, 5, 6, QStringLiteral("Subject"), QStringLiteral("Text"), c.receivers));
    const QList<Row> stored = rows();
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Row i is compared with case i, so this relies on the rows coming back in the order they
        // were stored.
        EXPECT_EQ(stored[i].receivers, QString::fromLatin1(cases[i].stored));
        EXPECT_EQ(stored[i].space, 4u);
        EXPECT_EQ(stored[i].file, 5u);
        EXPECT_EQ(stored[i].version, 6u);
        EXPECT_EQ(stored[i].type, 1);
        EXPECT_EQ(stored[i].subject, QStringLiteral("Subject"));
        EXPECT_EQ(stored[i].text, QStringLiteral("Text"));
        // Created is in milliseconds since the epoch; the check allows it to lie up to one second
        // before the start.
        EXPECT_GE(stored[i].created, before - 1000);
    }
    EXPECT_EQ(regServer()->task(CRegServer::eSendMessageTask).scheduleCount(), 3);
}

TEST_F(SendMessageTest, IncompleteOrAmbiguousNotificationsAreRefused)
{
    QmLogCapture log;
    EXPECT_FALSE(CSendMessage::sendMessage(4, 5, 6, QString(), QStringLiteral("Text"), {QStringLiteral("ann")}));
    EXPECT_FALSE(CSendMessage::sendMessage(4, 5, 6, QStringLiteral("Subject"), QString(), {QStringLiteral("ann")}));
    // One receiver must not become two.
    EXPECT_FALSE(CSendMessage::sendMessage(4, 5, 6, QStringLiteral("Subject"), QStringLiteral("Text"),
                                           {QStringLiteral("ann;,;mallory@example.org")}));
    // A refusal has to come before the row is written as well as before the task is woken.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(regServer()->task(CRegServer::eSendMessageTask).scheduleCount(), 0);
    // The failed conditions are logged as text, which shows that the empty subject and the empty
    // message were each stopped by their own check.
    EXPECT_TRUE(log.text().contains(QLatin1String("!subject.isEmpty()")));
    EXPECT_TRUE(log.text().contains(QLatin1String("!message.isEmpty()")));
}
