// The proxy settings the user edits: tested before they are stored, the
// credentials prompt with its one-day quiet after a refusal, and a real
// proxy that wants a login.
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../transfer/NetworkTestUtil.h"
#include "CSettingData.h"
#include "CSwitchBoard.h"
#include "QmScriptedHttpServer.h"
#include "QmTinyproxy.h"
#include "QuestionTestUtil.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"
#include "models/CProxySettings.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/CProxyCredentials.h"

namespace {

const QByteArray kPingReply = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ping>pong</ping>";

} // namespace

class ProxySettingsTest : public ::testing::Test
{
protected:
    ProxySettingsTest()
    {
        CNativeDialogHost::registerHook();
        settings()->resetSetting(ESetting::ProxyCredentials);
        EXPECT_TRUE(server.start());
        server.script(QStringLiteral("/ping.xml"), QmScriptedHttpServer::reply(200, kPingReply));
        ping = std::make_unique<QmPingUrl>(server.baseUrl() + QStringLiteral("/ping.xml"));
        // The notices of the test's own proxy configuration come first.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    ~ProxySettingsTest() override
    {
        CNativeAlertManager* manager = CNativeAlertManager::instance();
        while (qmWaitFor([&] {
            return manager->pendingCount() == 0 || !qmShownQuestions(QStringLiteral("alertDialog")).isEmpty();
        }) && manager->pendingCount() > 0) {
            for (QDialog* window : qmShownQuestions(QStringLiteral("alertDialog")))
                window->close();
            QCoreApplication::processEvents();
        }
        settings()->resetSetting(ESetting::ProxyCredentials);
    }
    // The prompt's window with its text.
    static QDialog* prompt(QString* text = nullptr)
    {
        QDialog* window = qmWaitForQuestion(QStringLiteral("alertDialog"));
        if (window && text)
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("alertText")))
                *text = label->text();
        return window;
    }
    static void answer(QDialog* window, int button, const QString& user = QString(), const QString& password = QString())
    {
        if (!user.isNull()) {
            window->findChild<QLineEdit*>(QStringLiteral("upperTextField"))->setText(user);
            window->findChild<QLineEdit*>(QStringLiteral("lowerTextField"))->setText(password);
        }
        const QString text = CNativeButtonDialog::standardButtonText(button);
        QPushButton* push = nullptr;
        for (QPushButton* candidate : window->findChildren<QPushButton*>())
            if (candidate->text() == text)
                push = candidate;
        ASSERT_NE(push, nullptr) << text.toStdString();
        QTest::mouseClick(push, Qt::LeftButton);
    }

    QmProxySettingsScope scope;
    QmScriptedHttpServer server;
    std::unique_ptr<QmPingUrl> ping;
};

TEST_F(ProxySettingsTest, InitShowsTheStoredProxyWithPortEightyEightyForNone)
{
    CNetworkSettings::storeProxySettings(qmProxyConfig(CIniFileSettings::EManualProxy, QStringLiteral("proxy.test"), 0));
    CProxySettings proxy;
    QSignalSpy type(&proxy, &CProxySettings::proxyTypeChanged);
    proxy.init();
    EXPECT_EQ(proxy.proxyType(), CIniFileSettings::EManualProxy);
    EXPECT_EQ(proxy.hostname(), QStringLiteral("proxy.test"));
    EXPECT_EQ(proxy.port(), 8080);
    // Once for the change and once more for the screens.
    EXPECT_EQ(type.count(), 2);
    type.clear();
    proxy.init();
    EXPECT_EQ(type.count(), 1);
}

TEST_F(ProxySettingsTest, ApplyDuringATestStartsNoSecondTest)
{
    // The server holds its answer: the first test keeps running.
    QmScriptedHttpServer::Script held = QmScriptedHttpServer::reply(200, kPingReply);
    held.fault = QmScriptedHttpServer::eHold;
    server.script(QStringLiteral("/ping.xml"), held);
    CProxySettings proxy;
    proxy.setProxyTypeValue(CIniFileSettings::EFindProxy);
    QSignalSpy saved(&proxy, &CProxySettings::saved);
    proxy.save(QStringLiteral("first.test"), 3128, QString(), QString(), QString());
    EXPECT_EQ(proxy.proxyTestStatus(), CProxyTest::Running);
    ASSERT_TRUE(qmWaitFor([&] { return server.heldCount() == 1; }));
    proxy.save(QStringLiteral("second.test"), 3129, QStringLiteral("u"), QStringLiteral("p"), QString());
    EXPECT_EQ(proxy.hostname(), QStringLiteral("second.test"));
    EXPECT_EQ(proxy.port(), 3129);
    server.releaseHeld();
    ASSERT_TRUE(qmWaitFor([&] { return saved.count() == 1; }));
    EXPECT_EQ(proxy.proxyTestStatus(), CProxyTest::CompletedOK);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(CNetworkSettings::storedProxySettings().mode, CIniFileSettings::EFindProxy);
}

TEST_F(ProxySettingsTest, RefusedProxyStaysQuietForADayButOthersAreAsked)
{
    CProxySettings proxy;
    const QNetworkProxy p3128(QNetworkProxy::HttpProxy, QStringLiteral("proxy.test"), 3128);
    const QNetworkProxy p8080(QNetworkProxy::HttpProxy, QStringLiteral("proxy.test"), 8080);
    proxy.onProxyAuthenticationRequired(p3128, QStringLiteral("Office"));
    QString text;
    QDialog* window = prompt(&text);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Proxy Authentication Required"));
    EXPECT_EQ(text, QStringLiteral("Proxy: proxy.test:3128\n\nThis proxy requires username and password for \"Office\""));
    // A second request while the prompt is open asks nothing more.
    proxy.onProxyAuthenticationRequired(p8080, QStringLiteral("Office"));
    EXPECT_EQ(CNativeAlertManager::instance()->pendingCount(), 1);
    answer(window, CNativeButtonDialog::Cancel);
    ASSERT_TRUE(qmWaitFor([&] { return !proxy.isPromptOpen(); }));

    proxy.onProxyAuthenticationRequired(p3128, QStringLiteral("Office"));
    EXPECT_FALSE(proxy.isPromptOpen());
    proxy.onProxyAuthenticationRequired(p8080, QStringLiteral("Office"));
    EXPECT_TRUE(proxy.isPromptOpen());
    window = prompt();
    answer(window, CNativeButtonDialog::Cancel);
    ASSERT_TRUE(qmWaitFor([&] { return !proxy.isPromptOpen(); }));
    // Asking again clears the refusals at once.
    proxy.askAgainForMissingCredentials();
    proxy.onProxyAuthenticationRequired(p3128, QStringLiteral("Office"));
    EXPECT_TRUE(proxy.isPromptOpen());
}

TEST_F(ProxySettingsTest, ProxyWantingALoginPromptsStoresAndTestsAgain)
{
    if (!QmTinyproxy::isInstalled())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/setup-deps.sh installs it)";
    QmTinyproxy tinyproxy;
    ASSERT_TRUE(tinyproxy.start(QStringLiteral("proxyuser"), QStringLiteral("proxysecret")))
        << tinyproxy.output().toStdString();
    CProxySettings proxy;
    proxy.setProxyTypeValue(CIniFileSettings::EManualProxy);
    QSignalSpy saved(&proxy, &CProxySettings::saved);
    proxy.save(QStringLiteral("127.0.0.1"), tinyproxy.port(), QString(), QString(), QString());
    // The refusal shows no error, only the prompt.
    QString text;
    QDialog* window = prompt(&text);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Proxy Authentication Required"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Proxy: 127.0.0.1:%1").arg(tinyproxy.port()))) << text.toStdString();
    ASSERT_TRUE(qmWaitFor([&] { return proxy.proxyTestStatus() == CProxyTest::ProxyAuthenticationRequiredError; }));
    answer(window, CNativeButtonDialog::Ok, QStringLiteral("proxyuser"), QStringLiteral("proxysecret"));

    ASSERT_TRUE(qmWaitFor([&] { return saved.count() == 1; })) << int(proxy.proxyTestStatus());
    EXPECT_EQ(proxy.username(), QStringLiteral("proxyuser"));
    EXPECT_EQ(proxy.password(), QStringLiteral("proxysecret"));
    const QAuthenticator stored = CProxyCredentials::instance()->getCredentials(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), tinyproxy.port()));
    EXPECT_EQ(stored.user(), QStringLiteral("proxyuser"));
    const CIniFileSettings::ProxyConfig value = CNetworkSettings::storedProxySettings();
    EXPECT_EQ(value.mode, CIniFileSettings::EManualProxy);
    EXPECT_EQ(value.proxy.port(), tinyproxy.port());
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("alertDialog")).isEmpty());
}
