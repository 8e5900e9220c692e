// The profile screen in the real main window: the user's values, the e-mail
// edit, the way to a new password and the new password's own checks, driven
// by mouse and keys.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CCurrentUser.h"
#include "models/CModelDataFetcherController.h"

// Drives the profile screen with clicks and keys, then reads the outcome from item properties,
// alerts and the values regServer() holds. SetUp gives the user a name and an address before the
// window is shown, and each test begins with openProfile. Screens and answers arrive through the
// event loop, so the helpers wait for a state before they act on it. The settings and the user's
// values are reached through global accessors, so TearDown puts them back for the tests that
// follow.
class ProfileScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The questions of the screen go to the program's dialog host, whatever
        // host a suite before this one left registered.
        CNativeDialogHost::registerHook();
        regServer()->setUserName(QStringLiteral("alice"));
        regServer()->setUserEmail(QStringLiteral("alice@example.org"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the window
        // without checking it.
        ASSERT_NE(shell.window, nullptr);
        shell.window->resize(1000, 700);
        shell.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.window));
        screens.setCurrentScreen(QStringLiteral("spaces"));
    }
    void TearDown() override
    {
        qmCloseAlerts();
        // Reset rather than set to false, so that no value chosen by a test stays behind.
        settings()->resetSetting(ESetting::EnableSetPassword);
        regServer()->setUserName(QString());
        regServer()->setUserEmail(QString());
    }

    QVariant property(const char* name, const char* property) const
    {
        return shell.property(QLatin1String(name), property);
    }
    // Returns once the work handed to the server thread before the call has
    // ended and its answers have reached the GUI thread.
    void waitForServerWork()
    {
        bool done = false;
        execServerAsync(user(), [&done, guard = QObjectPointer(user())] {
            execCallback(guard, [&done] { done = true; });
        });
        ASSERT_TRUE(qmWaitFor([&] { return done; }));
    }
    bool isShown(const char* name) const { return shell.isShown(QLatin1String(name)); }
    CCurrentUser* user() const { return shell.contextObject<CCurrentUser>("_user"); }
    void openProfile()
    {
        QVariant result;
        ASSERT_TRUE(QMetaObject::invokeMethod(shell.window, "showProfile", Q_RETURN_ARG(QVariant, result)));
        // Clicks are aimed at a position, so the screen has to be fully displayed first. A failed
        // ASSERT in a helper ends only the helper; the test itself goes on.
        ASSERT_TRUE(qmWaitFor([&] { return property("profileScreen", "isFullyDisplayed").toBool(); }));
    }
    void click(const char* name)
    {
        auto* quick = shell.find<QQuickItem>(QLatin1String(name));
        ASSERT_NE(quick, nullptr) << name;
        // An item not yet laid out has no width, and its computed centre would lie on its edge.
        ASSERT_TRUE(qmWaitFor([&] { return quick->isVisible() && quick->width() > 0; })) << name;
        // Scene coordinates are those of the window, which mouseClick expects: an item of 200 by
        // 40 at (300, 100) is clicked at (400, 120).
        const QPoint centre = quick->mapToScene(QPointF(quick->width() / 2, quick->height() / 2)).toPoint();
        QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier, centre);
    }
    void type(const char* name, const QString& text)
    {
        click(name);
        qmTypeText(shell.window, text);
        // Compares the whole text, so this helper suits only fields that start empty. The filled
        // e-mail field is selected and overtyped by hand instead.
        ASSERT_EQ(property(name, "text").toString(), text) << name;
    }

    // Declared before the shell, which takes its address on construction and is destroyed first.
    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

TEST_F(ProfileScreenTest, ShowsTheUserAndOffersANewPasswordOnlyWhenEnabled)
{
    settings()->setSetting(ESetting::EnableSetPassword, false);
    openProfile();
    EXPECT_EQ(property("profileEmail", "text").toString(), QStringLiteral("alice@example.org"));
    EXPECT_EQ(property("profileName", "text").toString(), user()->name());
    EXPECT_FALSE(property("profileName", "enabled").toBool());
    EXPECT_EQ(property("profilePictureLink", "text").toString(), QStringLiteral("Set profile picture"));
    EXPECT_FALSE(property("profileResetPasswordLink", "visible").toBool());
    EXPECT_FALSE(property("profileLogOut", "visible").toBool());
    settings()->setSetting(ESetting::EnableSetPassword, true);
    // The link appears while the screen stays open; the changed setting needs no reopening.
    EXPECT_TRUE(qmWaitFor([&] { return property("profileResetPasswordLink", "visible").toBool(); }));
}

TEST_F(ProfileScreenTest, AnAddressThatIsNoneComesBackAsTheOldOne)
{
    openProfile();
    QSignalSpy changed(user(), &CCurrentUser::userChanged);
    click("profileEmail");
    // Selects the old address so that typing replaces it instead of adding to it.
    QTest::keyClick(shell.window, Qt::Key_A, Qt::ControlModifier);
    qmTypeText(shell.window, QStringLiteral("bob@example"));
    QTest::keyClick(shell.window, Qt::Key_Return);
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.text, QStringLiteral("Invalid email address."));
    EXPECT_TRUE(qmWaitFor([&] {
        return property("profileEmail", "text").toString() == QLatin1String("alice@example.org");
    }));
    EXPECT_EQ(regServer()->getEffectiveEmail(), QStringLiteral("alice@example.org"));
    // The field lost the keyboard to the alert after Return: the address is
    // refused once, not a second time for the same edit.
    alert.answer(CNativeButtonDialog::Ok);
    // A second refusal could still be on its way through the server thread; counting alerts before
    // that work has ended would prove nothing.
    waitForServerWork();
    EXPECT_EQ(CNativeAlertManager::instance()->pendingCount(), 0);
    EXPECT_TRUE(qmShownAlertWindows().isEmpty());
}

TEST_F(ProfileScreenTest, NewPasswordsThatDifferAreNotSent)
{
    settings()->setSetting(ESetting::EnableSetPassword, true);
    openProfile();
    click("profileResetPasswordLink");
    ASSERT_TRUE(qmWaitFor([&] { return property("resetPasswordPage", "isFullyDisplayed").toBool(); }));
    // The second stage follows the mailed temporary password.
    emit user()->tempPasswordSent();
    ASSERT_TRUE(qmWaitFor([&] { return property("resetPasswordSecondStage", "isFullyDisplayed").toBool(); }));
    EXPECT_FALSE(property("resetSaveButton", "enabled").toBool());

    // Counts from here to the check below, before the test emits the signal itself.
    QSignalSpy changed(user(), &CCurrentUser::passwordChanged);
    type("resetTemporaryPassword", QStringLiteral("tmp1"));
    type("resetNewPassword", QStringLiteral("brand new one"));
    EXPECT_FALSE(property("resetSaveButton", "enabled").toBool());
    // Differs from the new password in one character, a zero for the letter o, with the length
    // unchanged.
    type("resetRepeatPassword", QStringLiteral("brand new 0ne"));
    // Three filled fields are enough to enable saving; whether the passwords match is checked only
    // on saving.
    EXPECT_TRUE(property("resetSaveButton", "enabled").toBool());
    QTest::keyClick(shell.window, Qt::Key_Return);
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Unable to set password"));
    EXPECT_EQ(alert.text, QStringLiteral("Passwords don't match"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(isShown("resetPasswordSecondStage"));

    // A changed password closes both stages with its notice.
    alert.answer(CNativeButtonDialog::Ok);
    emit user()->passwordChanged();
    // Takes the earlier alert as argument so that it isn't returned again as the new one.
    const QmShownAlert done = qmWaitForAnotherAlert(alert);
    ASSERT_TRUE(done);
    EXPECT_EQ(done.title, QStringLiteral("Password changed"));
    EXPECT_EQ(done.text, QStringLiteral("Password has been changed"));
    EXPECT_FALSE(isShown("resetPasswordPage"));
    EXPECT_FALSE(isShown("resetPasswordSecondStage"));
}

