// The signed-in user's own actions: those decided here (the same address
// again, an address that is none, a short or a wrong password, pictures too
// large to send or to decode) and those the registration server answers
// (address changes, the largest picture, temporary passwords).
#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../RegServerCom/RegTestSupport.h"
#include "AlertTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CCurrentUser.h"

class CurrentUserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        regServer()->setUserName(QStringLiteral("alice"));
        regServer()->setMD5Password(CRegServer::md5Password(QStringLiteral("the right one")));
    }
    void TearDown() override
    {
        qmCloseAlerts();
        regServer()->setUserName(QString());
        regServer()->setMD5Password(QString());
    }

    QmTestDir m_Dir;
};

TEST_F(CurrentUserTest, AddressesThatNeedNoServer)
{
    CCurrentUser user;
    QSignalSpy changed(&user, &CCurrentUser::userChanged);
    // The address in effect again: nothing shown, nothing announced. An
    // address without a dot after its at sign: refused, and the screen
    // re-reads the old one.
    user.setEmail(user.email());
    user.setEmail(QStringLiteral("bob@example"));
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Error"));
    EXPECT_EQ(alert.text, QStringLiteral("Invalid email address."));
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1; }));
}

TEST_F(CurrentUserTest, PasswordsRefusedBeforeTheServer)
{
    CCurrentUser user;
    QSignalSpy changed(&user, &CCurrentUser::passwordChanged);
    user.setPassword(QStringLiteral("the right one"), QStringLiteral("1234567"), false);
    QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Invalid password"));
    EXPECT_EQ(alert.text, QStringLiteral("Password must be at least 8 characters long."));
    alert.answer(CNativeButtonDialog::Ok);

    // A wrong old password says so.
    user.setPassword(QStringLiteral("a wrong one"), QStringLiteral("12345678"), false);
    const QmShownAlert wrong = qmWaitForAnotherAlert(alert);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong.title, QStringLiteral("Unable to set password"));
    EXPECT_EQ(wrong.text, QStringLiteral("Password incorrect."));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(CurrentUserTest, PicturesTooLargeAreRefused)
{
    CCurrentUser user;
    // The encoded size decides, with one MiB as the last size sent.
    user.sendPicture(QByteArray(CCurrentUser::kMaxPictureBytes + 1, 'x'));
    QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.text, QStringLiteral("Failed to scale down image, please select a smaller picture"));
    alert.answer(CNativeButtonDialog::Ok);

    // A picture is scaled to fit the square before it is encoded.
    QImage wide(960, 480, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QImage sent = QImage::fromData(CCurrentUser::encodePicture(QPixmap::fromImage(wide)), "PNG");
    EXPECT_EQ(sent.size(), QSize(240, 120));

    // A header announcing more pixels than may be decoded is refused before
    // any pixel is read.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    png += QByteArray::fromHex("000186a0000186a008020000004e1e6b3c");
    const QString path = m_Dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(qmWriteFile(path, png));
    QmLogCapture log;
    user.setProfilePictureFromPath(QUrl::fromLocalFile(path));
    const QmShownAlert refused = qmWaitForAnotherAlert(alert);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused.text, QStringLiteral("An error has occurred."));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to create pixmap from file")));
}

// The same actions answered by the registration test server, for alice
// logged in on it.
class CurrentUserServerTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        m_Client = loginProcessClient([](CLoginSharedData& d) {
            d.m_MD5PassWd = CRegServer::md5Password(QStringLiteral("the old one"));
        });
        ASSERT_NE(m_Client, nullptr);
    }
    void TearDown() override
    {
        qmCloseAlerts();
        m_Client->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        m_Client->setMD5Password(QString());
        RegTransportTest::TearDown();
    }

    CRegServer* m_Client = nullptr;
};

TEST_F(CurrentUserServerTest, AddressChangesAsTheServerAnswers)
{
    struct Case
    {
        const char* reply;
        const char* address;
        const char* title;
        QString text;
        bool effective; // the new address is the one shown afterwards
    };
    const Case cases[] = {
        {"<intresult>-1</intresult>", "now@example.org", "Info", QStringLiteral("Email address successfully updated."),
         true},
        {"<intresult>0</intresult>", "later@example.org", "Info",
         QStringLiteral("A confirmation email has been sent to later@example.org. Your email address will be updated "
                        "on the server once you have clicked on the confirmation link in the email."),
         true},
        {"<intresult>-8</intresult>", "taken@example.org", "Error", QStringLiteral("Email address is already in use."),
         false},
    };
    CCurrentUser user;
    QmShownAlert previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_Server->setReply(QStringLiteral("changeEmail"), c.reply);
        const QString before = user.email();
        QSignalSpy changed(&user, &CCurrentUser::userChanged);
        user.setEmail(QLatin1String(c.address));
        const QmShownAlert alert = previous ? qmWaitForAnotherAlert(previous) : qmWaitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert.title, QString::fromLatin1(c.title));
        EXPECT_EQ(alert.text, c.text);
        ASSERT_TRUE(qmWaitFor([&] { return changed.count() >= 1; }));
        EXPECT_EQ(user.email(), c.effective ? QString::fromLatin1(c.address) : before);
        alert.answer(CNativeButtonDialog::Ok);
        previous = alert;
    }
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("changeEmail")), 3);
}

// The screen's object may go while the server still works on its request:
// the answer is still told, and nothing touches the object that is gone.
TEST_F(CurrentUserServerTest, AnAnswerAfterTheObjectIsGoneTouchesNothingOfIt)
{
    m_Server->setReply(QStringLiteral("changeEmail"), "<intresult>-1</intresult>");
    // Long enough that the object is gone before the answer comes.
    m_Server->setFault(QmRegTestServer::eSlow, 1, 2000);
    auto user = std::make_unique<CCurrentUser>();
    user->setEmail(QStringLiteral("gone@example.org"));
    ASSERT_TRUE(qmWaitFor([&] { return m_Server->commands().count(QStringLiteral("changeEmail")) == 1; }));
    user.reset();
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.text, QStringLiteral("Email address successfully updated."));
    alert.answer(CNativeButtonDialog::Ok);
    QCoreApplication::sendPostedEvents();
}

TEST_F(CurrentUserServerTest, APictureOfOneMebibyteIsStoredOneByteMoreIsNot)
{
    CCurrentUser user;
    user.sendPicture(QByteArray(CCurrentUser::kMaxPictureBytes, 'p'));
    ASSERT_TRUE(qmWaitFor([&] { return !user.image().isEmpty(); }));
    const QString stored = user.image().toLocalFile();
    EXPECT_EQ(QFileInfo(stored).size(), 1048576);

    user.sendPicture(QByteArray(CCurrentUser::kMaxPictureBytes + 1, 'q'));
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.text, QStringLiteral("Failed to scale down image, please select a smaller picture"));
    EXPECT_EQ(user.image().toLocalFile(), stored);
    EXPECT_EQ(QFileInfo(stored).size(), 1048576);
}

TEST_F(CurrentUserServerTest, ATemporaryPasswordSetsTheNewOneOnce)
{
    CCurrentUser user;
    QSignalSpy sent(&user, &CCurrentUser::tempPasswordSent);
    QSignalSpy changed(&user, &CCurrentUser::passwordChanged);
    user.getTempPassword();
    ASSERT_TRUE(qmWaitFor([&] { return sent.count() == 1; }));
    const QString temporary = m_Server->temporaryPassword(QStringLiteral("alice"));
    ASSERT_FALSE(temporary.isEmpty());

    // A wrong one is refused and the old password stays.
    user.setPassword(QStringLiteral("not it"), QStringLiteral("brand new one"), true);
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Unable to set password"));
    EXPECT_FALSE(alert.text.isEmpty());
    alert.answer(CNativeButtonDialog::Ok);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_Client->getMD5Password().toLower(), CRegServer::md5Password(QStringLiteral("the old one")).toLower());

    // The mailed one sets the new password, once.
    user.setPassword(temporary, QStringLiteral("brand new one"), true);
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(m_Client->getMD5Password().toLower(), CRegServer::md5Password(QStringLiteral("brand new one")).toLower());
    EXPECT_TRUE(m_Server->temporaryPassword(QStringLiteral("alice")).isEmpty());
    user.setPassword(temporary, QStringLiteral("another new one"), true);
    EXPECT_TRUE(qmWaitForAnotherAlert(alert));
    EXPECT_EQ(changed.count(), 1);
}
