// The login dialog's host on the real login pages of the main window, against
// the registration test server: every control name found once, the first
// page without animation, the pages' own button rules, the choice lists, a
// login typed and clicked through to the end of the dialog.
#include <memory>

#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "../RegServerCom/RegTestSupport.h"
#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "app/CLoginDialogImpl.h"
#include "gui/CLoginDialog.h"
#include "gui/CNativeDialogHost.h"
#include "gui/CPanel.h"
#include "gui/CQmlManager.h"
#include "gui/CSettingsContext.h"

namespace {

// Every object of the window, of the object tree and of the visual tree.
void collectObjects(QObject* object, QSet<QObject*>& seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    for (QObject* child : object->children())
        collectObjects(child, seen);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        for (QQuickItem* child : item->childItems())
            collectObjects(child, seen);
}

// The ids the pages must carry a QML object for: no status message, no
// alert (neither has an object of its own) and no profile page.
bool hasQmlObject(int id)
{
    if (id >= KX_PROF_PANEL || CPanel::objectNameOf(id).isEmpty())
        return false;
    switch (CLoginDialogImpl::kindOf(id)) {
    case CLoginDialogImpl::eKindAlert: return false;
    case CLoginDialogImpl::eKindMessage: return id == KX_ACT_INFO;
    default: return true;
    }
}

// A dialog whose pages are loaded but which does not count as shown yet:
// the pages asked for meanwhile wait for it.
class CHeldLoginDialog : public CLoginDialog
{
public:
    using CLoginDialog::CLoginDialog;
    bool isShown() override { return !m_Held && CLoginDialog::isShown(); }
    void release()
    {
        m_Held = false;
        showPendingPanel();
    }

private:
    bool m_Held = true;
};

} // namespace

class LoginHostTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        m_Client = newDeviceClient();
        ASSERT_NE(m_Client, nullptr);
        CTestSeam::setInstallTypeForTests(QString());

        m_Shell = std::make_unique<QmLoadedShell>(&m_Screens);
        ASSERT_NE(m_Shell->window, nullptr);
        m_Shell->window->resize(900, 700);
        m_Shell->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Shell->window));
        CQmlManager::init(m_Shell->window, &m_Screens);
        CPanel::resetFirstPageForTests();
        // The pages' alerts show as windows of their own, answered by clicks.
        CNativeDialogHost::registerHook();
    }
    void TearDown() override
    {
        m_Dialog.reset();
        qmCloseAlerts();
        m_Shell.reset();
        if (m_Client)
            forgetNewDeviceClient(m_Client);
        RegTransportTest::TearDown();
    }

    // The dialog as the start-up opens it, on its first page.
    void openDialog(const char* firstPage)
    {
        m_Dialog = std::make_unique<CLoginDialog>(true);
        m_Dialog->show();
        ASSERT_TRUE(qmWaitFor([&] { return isShown(firstPage); })) << firstPage;
        // The loading screen slides away above the pages.
        ASSERT_TRUE(qmWaitFor([&] { return !property("logindialog_loading_screen", "visible").toBool(); }));
    }

    QObject* item(const char* name) const { return m_Shell->find<QObject>(QLatin1String(name)); }
    QVariant property(const char* name, const char* property) const
    {
        return m_Shell->property(QLatin1String(name), property);
    }
    bool isShown(const char* name) const { return m_Shell->isShown(QLatin1String(name)); }
    int countNamed(const QString& name) const
    {
        QSet<QObject*> all;
        collectObjects(m_Shell->window, all);
        int count = 0;
        for (QObject* object : qAsConst(all))
            count += object->objectName() == name ? 1 : 0;
        return count;
    }
    void click(const char* name)
    {
        auto* quick = m_Shell->find<QQuickItem>(QLatin1String(name));
        ASSERT_NE(quick, nullptr) << name;
        const QPoint centre = quick->mapToScene(QPointF(quick->width() / 2, quick->height() / 2)).toPoint();
        QTest::mouseClick(m_Shell->window, Qt::LeftButton, Qt::NoModifier, centre);
    }
    // Types into a field the way a user does: a click into it, then keys.
    void type(const char* name, const QString& text)
    {
        // An alert's window may have had the keyboard last.
        m_Shell->window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_Shell->window));
        click(name);
        ASSERT_TRUE(qmWaitFor([&] { return m_Shell->window->activeFocusItem() != nullptr; }));
        qmTypeText(m_Shell->window, text);
        ASSERT_TRUE(qmWaitFor([&] { return property(name, "text").toString() == text; }))
            << name << " reads " << property(name, "text").toString().toStdString();
    }

    CRegServer* m_Client = nullptr;
    CScreenManager m_Screens;
    std::unique_ptr<QmLoadedShell> m_Shell;
    std::unique_ptr<CLoginDialog> m_Dialog;
};

TEST_F(LoginHostTest, EveryControlHasOneObjectAndTheFirstPageComesWithoutAnimation)
{
    openDialog("kx_login_panel");
    for (int id = 0; id < KX_PROF_PANEL; ++id) {
        if (hasQmlObject(id)) {
            EXPECT_EQ(countNamed(CPanel::objectNameOf(id)), 1) << CPanel::objectNameOf(id).toStdString();
        }
    }
    EXPECT_EQ(countNamed(QStringLiteral("kx_prov_info_link")), 1);
    EXPECT_EQ(countNamed(QStringLiteral("kx_reg_newsletter")), 1);
    EXPECT_FALSE(property("kx_login_panel", "displayAnimated").toBool());
    EXPECT_FALSE(isShown("logindialog_loading_screen"));

    // Later pages come with their transition; the page left is hidden at once.
    click("kx_login_register");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("kx_reg_panel"); }));
    EXPECT_TRUE(property("kx_reg_panel", "displayAnimated").toBool());
    EXPECT_FALSE(isShown("kx_login_panel"));
    // Without the newsletter offer its box is hidden.
    EXPECT_FALSE(property("kx_reg_newsletter", "visible").toBool());
    // Without a web view there is no web registration to switch to.
    EXPECT_FALSE(property("kx_reg_switch", "visible").toBool());
}

TEST_F(LoginHostTest, OfThePagesAskedForEarlyTheLastShowsAsTheFirstPage)
{
    auto* dialog = new CHeldLoginDialog(true);
    m_Dialog.reset(dialog);
    dialog->show();
    // The pages are made and the logic asked for its first page, which waits.
    ASSERT_TRUE(qmWaitFor([&] { return dialog->CLoginDialog::isShown(); }));
    dialog->logic()->showEulaPage();
    dialog->logic()->showProviderPage(CPhrase());

    dialog->release();
    ASSERT_TRUE(qmWaitFor([&] { return isShown("kx_prov_panel"); }));
    // The one shown is the first page: no earlier request took its stillness.
    EXPECT_FALSE(property("kx_prov_panel", "displayAnimated").toBool());
    EXPECT_FALSE(isShown("kx_login_panel"));
    EXPECT_FALSE(isShown("kx_eula_panel"));
    // Nothing is left to show a second time.
    dialog->release();
    ASSERT_TRUE(qmWaitFor([&] { return !property("logindialog_loading_screen", "visible").toBool(); }));
    EXPECT_TRUE(isShown("kx_prov_panel"));
    EXPECT_EQ(m_Screens.currentScreen(), QStringLiteral("kx_prov_panel"));
}

TEST_F(LoginHostTest, ALoginTypedOnThePagesEndsTheDialogOnce)
{
    m_Server->addAccount(QStringLiteral("bert"), QStringLiteral("bert@example.org"));
    m_Server->setAccountPassword(QStringLiteral("bert"), CRegServer::md5Password(QStringLiteral("right one")));
    openDialog("kx_login_panel");
    QSignalSpy finished(m_Dialog.get(), &CLoginDialog::loginFinished);

    // Whatever the logic enables, the button waits for both fields.
    EXPECT_FALSE(property("kx_login_login", "enabled").toBool());
    ASSERT_TRUE(CQmlManager::setQmlProperty(QStringLiteral("kx_login_login"), QStringLiteral("enabled"), true));
    EXPECT_FALSE(property("kx_login_login", "enabled").toBool());
    type("kx_login_user_name", QStringLiteral("bert"));
    EXPECT_FALSE(property("kx_login_login", "enabled").toBool());
    type("kx_login_password", QStringLiteral("wrong"));
    EXPECT_TRUE(property("kx_login_login", "enabled").toBool());

    // A wrong password: the alert, the page stays.
    QTest::keyClick(m_Shell->window, Qt::Key_Return);
    QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.text, QStringLiteral("Password incorrect."));
    alert.answer(CNativeButtonDialog::Ok);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(isShown("kx_login_panel"));

    // The right one ends the dialog: the pages go, the Space list comes.
    ASSERT_TRUE(CQmlManager::setQmlProperty(QStringLiteral("kx_login_password"), QStringLiteral("text"), QString()));
    type("kx_login_password", QStringLiteral("right one"));
    ASSERT_TRUE(qmWaitFor([&] { return property("kx_login_login", "enabled").toBool(); }));
    click("kx_login_login");
    ASSERT_TRUE(qmWaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(m_Client->getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_FALSE(property("login_panels_loader", "active").toBool());
    EXPECT_EQ(m_Screens.currentScreen(), QStringLiteral("spaces"));
    EXPECT_FALSE(m_Dialog->isOpen());
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
}

// A list of the server's users offers the users and the way back to typing
// a name, not its prompt; Cancel or a closed list leave the pick and the page
// as they were.
TEST_F(LoginHostTest, AUserListOffersItsUsersAndCancelChangesNothing)
{
    const QString shared = QStringLiteral("twice@example.org");
    m_Server->addAccount(QStringLiteral("anna.one"), shared);
    m_Server->addAccount(QStringLiteral("anna.two"), shared);
    openDialog("kx_login_panel");
    type("kx_login_user_name", shared);
    type("kx_login_password", QStringLiteral("pw"));
    click("kx_login_login");
    ASSERT_TRUE(qmWaitFor([&] { return property("kx_login_user_list", "visible").toBool(); }));
    const QString prompt = property("kx_login_user_list", "text").toString();
    ASSERT_FALSE(prompt.isEmpty());
    const QString first = QStringLiteral("anna.one <%1>").arg(shared);
    const QString second = QStringLiteral("anna.two <%1>").arg(shared);

    const auto openList = [&] {
        click("kx_login_user_list");
        return qmWaitForChoice();
    };
    QmShownAlert choice = openList();
    ASSERT_TRUE(choice);
    EXPECT_TRUE(property("kx_login_user_list", "menuOpen").toBool());
    QStringList offered;
    for (QPushButton* button : choice.window->findChildren<QPushButton*>())
        offered << button->text();
    EXPECT_EQ(offered.size(), 4) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(offered.contains(prompt)) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(offered.contains(first));
    EXPECT_TRUE(offered.contains(second));
    EXPECT_TRUE(offered.contains(CNativeButtonDialog::standardButtonText(CNativeButtonDialog::Cancel)));

    // Cancel, then a list closed without an answer.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "cancelled" : "closed");
        if (round == 0) {
            ASSERT_TRUE(choice.answer(CNativeButtonDialog::Cancel));
        } else {
            choice = openList();
            ASSERT_TRUE(choice);
            choice.window->close();
        }
        ASSERT_TRUE(qmWaitFor([&] { return !property("kx_login_user_list", "menuOpen").toBool(); }));
        EXPECT_EQ(property("kx_login_user_list", "text").toString(), prompt);
        EXPECT_TRUE(property("kx_login_user_list", "visible").toBool());
        EXPECT_FALSE(property("kx_login_user_name", "visible").toBool());
        EXPECT_TRUE(isShown("kx_login_panel"));
        EXPECT_EQ(m_Screens.currentScreen(), QStringLiteral("kx_login_panel"));
    }

    // A user picked is the list's text.
    choice = openList();
    ASSERT_TRUE(choice);
    ASSERT_TRUE(choice.answer(2));
    ASSERT_TRUE(qmWaitFor([&] { return property("kx_login_user_list", "text").toString() == second; }))
        << property("kx_login_user_list", "text").toString().toStdString();
    EXPECT_FALSE(property("kx_login_user_list", "menuOpen").toBool());
}

// The registration page's buttons stand inside the window in both modes and
// at every size from the smallest the window takes up.
TEST_F(LoginHostTest, TheRegistrationButtonsStayInsideTheWindow)
{
    CSettingsContext* form = m_Shell->contextObject<CSettingsContext>("_settings");
    ASSERT_NE(form, nullptr);
    const bool wasLandscape = form->landscapeMode();
    openDialog("kx_login_panel");
    click("kx_login_register");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("kx_reg_panel") && property("kx_reg_panel", "isFullyDisplayed").toBool(); }));
    const QSize sizes[] = {{700, 560}, {900, 700}, {1280, 800}, {1600, 1000}};
    for (bool landscape : {true, false}) {
        form->setLandscapeMode(landscape);
        for (const QSize& size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(landscape ? "landscape" : "portrait").arg(size.width())
                             .arg(size.height()).toStdString());
            m_Shell->window->resize(size);
            // The web registration button shows only where the server offers
            // it; when it shows, it is inside too.
            const auto inside = [&](const char* name) {
                auto* item = m_Shell->find<QQuickItem>(QLatin1String(name));
                if (!item)
                    return false;
                if (!item->isVisible())
                    return qstrcmp(name, "kx_reg_switch") == 0;
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                return box.height() > 0 && box.top() >= 0 && box.bottom() <= m_Shell->window->height()
                    && box.left() >= 0 && box.right() <= m_Shell->window->width();
            };
            const auto where = [&](const char* name) {
                auto* item = m_Shell->find<QQuickItem>(QLatin1String(name));
                const QRectF box = item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
                return QStringLiteral("%1 at %2,%3 %4x%5 visible %6 in %7x%8").arg(QLatin1String(name))
                    .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).arg(item && item->isVisible())
                    .arg(m_Shell->window->width()).arg(m_Shell->window->height()).toStdString();
            };
            EXPECT_TRUE(qmWaitFor([&] {
                return m_Shell->window->height() == size.height() && inside("kx_reg_register") && inside("kx_reg_switch");
            })) << where("kx_reg_register") << "; " << where("kx_reg_switch");
        }
    }
    form->setLandscapeMode(wasLandscape);
}

// The register button waits for the terms of use, whatever the logic
// enables: the dot ticked by a click or by Accept on the terms page enables
// it, unticked or Decline disables it.
TEST_F(LoginHostTest, TheRegisterButtonFollowsTheTermsDot)
{
    openDialog("kx_login_panel");
    click("kx_login_register");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("kx_reg_panel") && property("kx_reg_panel", "isFullyDisplayed").toBool(); }));
    const auto enabled = [&] { return property("kx_reg_register", "enabled").toBool(); };
    const auto ticked = [&] { return property("kx_reg_terms_dot", "checked").toBool(); };
    EXPECT_FALSE(ticked());
    EXPECT_FALSE(enabled());
    ASSERT_TRUE(CQmlManager::setQmlProperty(QStringLiteral("kx_reg_register"), QStringLiteral("enabled"), true));
    EXPECT_FALSE(enabled());

    click("kx_reg_terms_dot");
    ASSERT_TRUE(qmWaitFor([&] { return ticked(); }));
    EXPECT_TRUE(enabled());
    click("kx_reg_terms_dot");
    ASSERT_TRUE(qmWaitFor([&] { return !ticked(); }));
    EXPECT_FALSE(enabled());

    const struct
    {
        const char* button;
        bool ticked;
    } answers[] = {{"kx_reg_terms_accept", true}, {"kx_reg_terms_decline", false}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        ASSERT_TRUE(CQmlManager::setQmlProperty(QStringLiteral("kx_reg_terms_page"), QStringLiteral("shown"), true));
        ASSERT_TRUE(qmWaitFor([&] { return property("kx_reg_terms_page", "isFullyDisplayed").toBool(); }));
        click(answer.button);
        ASSERT_TRUE(qmWaitFor([&] { return !isShown("kx_reg_terms_page"); }));
        EXPECT_EQ(ticked(), answer.ticked);
        EXPECT_EQ(enabled(), answer.ticked);
    }
}
