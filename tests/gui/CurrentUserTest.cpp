// The signed-in user's own actions that are decided here: the same address
// again, an address that is none, a short or a wrong password, and pictures
// too large to send or to decode.
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CCurrentUser.h"

namespace {

} // namespace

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
