// The settings screens in the real main window: the menu's values, the
// pages' controls, the proxy page and the support form, and the lock pages.
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "IniFile/CIniFileSettings.h"
#include "QmTestUtil.h"
#include "gui/CScreenLockManager.h"
#include "gui/CSettingsContext.h"
#include "models/CProxySettings.h"

namespace {

} // namespace

class SettingsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(shell.window, nullptr);
        shell.window->resize(1000, 700);
        shell.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.window));
        settingsContext()->setLandscapeMode(false);
        screens.setCurrentScreen(QStringLiteral("spaces"));
    }
    void TearDown() override
    {
        qmCloseAlerts();
        lockManager()->setLocked(false);
        for (int id : {ESetting::PerformBackup, ESetting::ScreenLockPin, ESetting::ScreenLockUsePassword,
                       ESetting::ScreenLockTimeout, ESetting::WorkingSetSize})
            settings()->resetSetting(id);
        QSettings().remove(QStringLiteral("qml/zoomFactor"));
    }
    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }
    QVariant property(const char* name, const char* property) const
    {
        return shell.property(QLatin1String(name), property);
    }
    bool isShown(const char* name) const { return shell.isShown(QLatin1String(name)); }
    CScreenLockManager* lockManager() const { return shell.contextObject<CScreenLockManager>("screenLockManager"); }
    CSettingsContext* settingsContext() const { return shell.contextObject<CSettingsContext>("_settings"); }
    void openSettings()
    {
        QVariant result;
        ASSERT_TRUE(QMetaObject::invokeMethod(shell.window, "showSettings", Q_RETURN_ARG(QVariant, result)));
        ASSERT_TRUE(qmWaitFor([&] { return isShown("settingsScreen"); }));
    }
    QString rightText(const char* entry) const { return property(entry, "textRight").toString(); }
    void click(const char* name)
    {
        auto* quick = shell.find<QQuickItem>(QLatin1String(name));
        ASSERT_NE(quick, nullptr) << name;
        QMetaObject::invokeMethod(quick, "clicked");
    }

    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

TEST_F(SettingsScreenTest, MenuShowsTheCurrentValues)
{
    openSettings();
    EXPECT_TRUE(property("settingsVersion", "text").toString().contains(QLatin1String("Version 4.1.0 (Build: 1316)")));
    EXPECT_EQ(rightText("settingsCacheEntry"), QStringLiteral("Unlimited"));
    EXPECT_EQ(rightText("settingsProtectionEntry"), QStringLiteral("Off"));
    EXPECT_EQ(rightText("settingsProxyEntry"), QStringLiteral("No Proxy"));

    // The backup cases.
    settings()->setSetting(ESetting::PerformBackup, false);
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsBackupEntry") == QLatin1String("None")
                                    || rightText("settingsBackupEntry") == QLatin1String("On Server only"); }));
    settings()->setSetting(ESetting::PerformBackup, true);
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsBackupEntry").contains(QLatin1String("Local")); }));

    // Proxy kinds follow the edited type.
    CProxySettings::instance()->setProxyType(CIniFileSettings::EManualProxy);
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsProxyEntry") == QLatin1String("Manual Proxy"); }));
    CProxySettings::instance()->setProxyType(CIniFileSettings::EFindProxy);
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsProxyEntry") == QLatin1String("System Proxy"); }));
    CProxySettings::instance()->setProxyType(CIniFileSettings::ENoProxy);

    // Protection on with a PIN.
    lockManager()->setPIN(QStringLiteral("1234"));
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsProtectionEntry") == QLatin1String("On"); }));

    // A limit of 1 GB.
    settings()->setSetting(ESetting::WorkingSetSize, qlonglong(1024) * 1024 * 1024);
    EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsCacheEntry") == QLatin1String("1.0 GB"); }))
        << rightText("settingsCacheEntry").toStdString();
}

TEST_F(SettingsScreenTest, AdvancedPageOffersTheZoomFactors)
{
    openSettings();
    click("settingsAdvancedEntry");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("advancedPage"); }));
    EXPECT_EQ(property("advancedZoomTitle", "text").toString(), QStringLiteral("Zoom Factor:"));
    EXPECT_EQ(property("advancedZoom0", "text").toString(), QStringLiteral("100 % (default)"));
    EXPECT_EQ(property("advancedZoom1", "text").toString(), QStringLiteral("125 %"));
    EXPECT_EQ(property("advancedZoom2", "text").toString(), QStringLiteral("150 %"));
    EXPECT_TRUE(property("advancedZoom0", "checked").toBool());
    // Checking an entry writes its factor; the check follows the setting.
    QObject* field = item("advancedZoom1");
    ASSERT_NE(field, nullptr);
    QMetaObject::invokeMethod(field, "activate");
    EXPECT_EQ(settingsContext()->zoomFactor(), 1.25);
    EXPECT_TRUE(qmWaitFor([&] { return property("advancedZoom1", "checked").toBool()
                                    && !property("advancedZoom0", "checked").toBool(); }));
    // A stored factor outside the list checks the first entry.
    settingsContext()->setZoomFactor(1.3);
    EXPECT_TRUE(qmWaitFor([&] { return property("advancedZoom0", "checked").toBool(); }));
}

TEST_F(SettingsScreenTest, SupportFormNeedsADescription)
{
    openSettings();
    ASSERT_TRUE(qmWaitFor([&] { return item("supportPage") != nullptr; }));
    click("settingsSupportEntry");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("supportPage"); }));
    EXPECT_TRUE(property("supportAttachLogs", "checked").toBool());
    EXPECT_FALSE(property("supportSend", "enabled").toBool());
    item("supportUser")->setProperty("text", QStringLiteral("alice"));
    EXPECT_FALSE(property("supportSend", "enabled").toBool());
    // The description is the kit's text area with its own placeholder.
    EXPECT_EQ(property("supportDescription", "placeholderText").toString(),
              QStringLiteral("Please describe your problem in detail"));
    item("supportDescription")->setProperty("text", QStringLiteral("It stops."));
    EXPECT_TRUE(property("supportSend", "enabled").toBool());
}

TEST_F(SettingsScreenTest, ProxyPageReReadsTheStoredConfiguration)
{
    openSettings();
    CProxySettings* proxy = CProxySettings::instance();
    proxy->setProxyType(CIniFileSettings::EManualProxy);
    proxy->setHostname(QStringLiteral("edited.test"));
    click("settingsProxyEntry");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("proxyPage"); }));
    // Opening discards what was not applied.
    EXPECT_TRUE(qmWaitFor([&] { return proxy->proxyType() == CIniFileSettings::ENoProxy; }));
    EXPECT_TRUE(proxy->hostname().isEmpty());
    EXPECT_TRUE(property("proxyOption2", "checked").toBool());
}

TEST_F(SettingsScreenTest, PinLockPageTakesDigitsOnlyAndUnlocks)
{
    lockManager()->setPIN(QStringLiteral("4711"));
    lockManager()->setLocked(true);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("pinInputScreen"); }));
    EXPECT_EQ(property("pinPageText", "text").toString(), QStringLiteral("Please enter your 4-digit PIN."));
    QObject* input = item("pinInput");
    ASSERT_NE(input, nullptr);
    QObject* page = item("pinInputScreen");
    // The page takes the focus once it is shown, emptying its input.
    ASSERT_TRUE(qmWaitFor([&] { return input->property("activeFocus").toBool(); }));
    // A letter adds no dot; Backspace removes the last one.
    const struct
    {
        const char* text;
        const char* pin;
    } steps[] = {{"4", "4"}, {"4a", "4"}, {"4a7", "47"}, {"4a", "4"}, {"4a7", "47"}, {"4a71", "471"}};
    for (const auto& step : steps) {
        input->setProperty("text", QString::fromLatin1(step.text));
        EXPECT_EQ(page->property("pin").toString(), QLatin1String(step.pin)) << step.text;
    }
    EXPECT_TRUE(lockManager()->locked());
    input->setProperty("text", QStringLiteral("4a711"));
    EXPECT_TRUE(qmWaitFor([&] { return !lockManager()->locked(); }));
    EXPECT_TRUE(page->property("pin").toString().isEmpty());
}
