// The settings screens in the real main window: the menu's values, the
// pages' controls, the proxy page and the support form, the side-by-side
// form of landscape mode, the lock pages, the alerts of settings that wait
// for a restart and the help screen.
#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "GuiTestUtil.h"
#include "IniFile/CIniFileSettings.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpaceManager.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenLockManager.h"
#include "gui/CSettingsContext.h"
#include "models/CProxySettings.h"
#include "models/CServerListModel.h"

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
        settingsContext()->setLandscapeMode(false);
        lockManager()->setLocked(false);
        for (int id : {ESetting::EnableWebHelp, ESetting::PerformBackup, ESetting::ScreenLockPin, ESetting::ScreenLockUsePassword,
                       ESetting::ScreenLockTimeout, ESetting::WorkingSetSize, ESetting::NewDataPath, ESetting::Language})
            settings()->resetSetting(id);
        QSettings().remove(QStringLiteral("qml/zoomFactor"));
        QSettings().remove(QStringLiteral("qml/language"));
        if (CRegRepository* repository = regServer()->repository())
            repository->setEnabled(true);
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
        // A form of the other mode is replaced and goes with the deferred
        // deletions, which a wait's event processing leaves alone.
        ASSERT_TRUE(qmWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return isShown("settingsScreen");
        }));
    }
    QString rightText(const char* entry) const { return property(entry, "textRight").toString(); }
    void click(const char* name)
    {
        auto* quick = shell.find<QQuickItem>(QLatin1String(name));
        ASSERT_NE(quick, nullptr) << name;
        QMetaObject::invokeMethod(quick, "clicked");
    }
    // A click on the back button of a sub-page's title bar.
    void clickBack(const char* page)
    {
        auto* bar = item(page)->findChild<QQuickItem*>(QStringLiteral("settingsSubPageBar"));
        ASSERT_NE(bar, nullptr) << page;
        auto* back = bar->property("leftButton").value<QQuickItem*>();
        ASSERT_NE(back, nullptr) << page;
        QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    }
    void openPage(const char* entry, const char* page)
    {
        click(entry);
        ASSERT_TRUE(qmWaitFor([&] { return property(page, "isFullyDisplayed").toBool(); })) << page;
    }
    // Digits typed one by one into a PIN page, all before its timers run,
    // once the page has emptied its input and taken the keyboard.
    void typePin(QObject* page, const QString& digits)
    {
        auto* input = page->findChild<QObject*>(QStringLiteral("pinInput"));
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(qmWaitFor([&] { return input->property("activeFocus").toBool(); }));
        for (const QChar digit : digits)
            input->setProperty("text", QString(input->property("text").toString() + digit));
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

    // The backup cases: the key repository on the server, local backups, both
    // or none. The entry reads the repository whenever it shows the backups.
    const struct
    {
        bool repository;
        bool local;
        const char* text;
    } backups[] = {{true, false, "On Server only"},
                   {true, true, "On Server and Locally"},
                   {false, false, "None"},
                   {false, true, "Local Only"}};
    CRegRepository* repository = regServer()->repository();
    ASSERT_NE(repository, nullptr);
    for (const auto& backup : backups) {
        settings()->setSetting(ESetting::PerformBackup, !backup.local);
        repository->setEnabled(backup.repository);
        ASSERT_EQ(settingsContext()->regRepoEnabled(), backup.repository);
        settings()->setSetting(ESetting::PerformBackup, backup.local);
        EXPECT_TRUE(qmWaitFor([&] { return rightText("settingsBackupEntry") == QLatin1String(backup.text); }))
            << backup.text << " shows " << rightText("settingsBackupEntry").toStdString();
    }
    repository->setEnabled(true);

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

TEST_F(SettingsScreenTest, SubPagesShowTheirOwnTitleBarOverTheMenu)
{
    openSettings();
    ASSERT_TRUE(qmWaitFor([&] { return item("supportPage") != nullptr; }));
    const struct
    {
        const char* entry;
        const char* page;
        const char* title;
    } rows[] = {{"settingsCacheEntry", "cachePage", "Cache"},
                {"settingsBackupEntry", "backupPage", "Backup"},
                {"settingsLanguageEntry", "languagePage", "Language Settings"},
                {"settingsAdvancedEntry", "advancedPage", "Advanced Settings"},
                {"settingsProxyEntry", "proxyPage", "Proxy Settings"},
                {"settingsSupportEntry", "supportPage", "Support"}};
    for (const auto& row : rows) {
        click(row.entry);
        ASSERT_TRUE(qmWaitFor([&] { return property(row.page, "isFullyDisplayed").toBool(); })) << row.page;
        auto* bar = item(row.page)->findChild<QQuickItem*>(QStringLiteral("settingsSubPageBar"));
        ASSERT_NE(bar, nullptr) << row.page;
        EXPECT_EQ(bar->property("text").toString(), QLatin1String(row.title));
        // The click on the top left corner reaches the page's own back
        // button: the page closes, the settings stay.
        auto* back = bar->property("leftButton").value<QQuickItem*>();
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        ASSERT_TRUE(qmWaitFor([&] { return !isShown(row.page); })) << row.page;
        ASSERT_TRUE(isShown("settingsScreen")) << row.page;
    }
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

// On the lock page the fourth digit checks the PIN and empties the dots; a
// fifth starts the next PIN.
TEST_F(SettingsScreenTest, TheFifthDigitStartsANewPin)
{
    lockManager()->setPIN(QStringLiteral("4711"));
    lockManager()->setLocked(true);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("pinInputScreen"); }));
    QObject* page = item("pinInputScreen");
    typePin(page, QStringLiteral("12344"));
    EXPECT_EQ(page->property("pin").toString(), QStringLiteral("4"));
    EXPECT_TRUE(lockManager()->locked());
    typePin(page, QStringLiteral("711"));
    EXPECT_TRUE(qmWaitFor([&] { return !lockManager()->locked(); }));
    EXPECT_TRUE(page->property("pin").toString().isEmpty());
}

// A new PIN is asked twice: two different ones say so and ask for the first
// again; digits typed on past the fourth belong to the next entry.
TEST_F(SettingsScreenTest, ANewPinIsTypedTwiceAndOnlyFourDigitsAreKept)
{
    lockManager()->setPIN(QStringLiteral("4711"));
    openSettings();
    openPage("settingsProtectionEntry", "protectionPage");
    // The current PIN first.
    QObject* check = item("protectionCheckPin");
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return check->property("isFullyDisplayed").toBool(); }));
    typePin(check, QStringLiteral("4711"));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("protectionCheckPin"); }));
    ASSERT_TRUE(property("protectionPage", "verified").toBool());

    click("protectionChangeButton");
    QObject* page = item("protectionNewPin");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return page->property("isFullyDisplayed").toBool(); }));
    const auto text = [&] { return page->property("text").toString(); };
    const QString first = QStringLiteral("Please enter the new 4-digit PIN.");
    const QString confirm = QStringLiteral("Please confirm the 4-digit PIN.");
    const QString mismatch = QStringLiteral("The two PINs did not match\n") + first;
    EXPECT_EQ(text(), first);

    // Five digits at once: four are the PIN, the fifth starts the repetition.
    typePin(page, QStringLiteral("12345"));
    ASSERT_TRUE(qmWaitFor([&] { return text() == confirm; })) << text().toStdString();
    EXPECT_EQ(page->property("pin").toString(), QStringLiteral("5"));
    typePin(page, QStringLiteral("678"));
    ASSERT_TRUE(qmWaitFor([&] { return text() == mismatch; })) << text().toStdString();
    EXPECT_TRUE(page->property("pin").toString().isEmpty());
    EXPECT_TRUE(isShown("protectionNewPin"));
    EXPECT_TRUE(lockManager()->validatePIN(QStringLiteral("4711"))) << "the old PIN stays";

    // The same PIN twice is the new one.
    typePin(page, QStringLiteral("2468"));
    ASSERT_TRUE(qmWaitFor([&] { return text() == confirm; })) << text().toStdString();
    typePin(page, QStringLiteral("2468"));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("protectionNewPin"); }));
    EXPECT_TRUE(lockManager()->validatePIN(QStringLiteral("2468")));
}

// Settings that take effect at the next start say so when their page is left
// changed, and only then.
TEST_F(SettingsScreenTest, RestartRequiredWhenTheLanguageOrTheDataLocationChanged)
{
    // The alerts show as windows of their own, answered by clicks.
    CNativeDialogHost::registerHook();
    openSettings();

    // Left unchanged, the language page closes quietly.
    openPage("settingsLanguageEntry", "languagePage");
    clickBack("languagePage");
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("languagePage"); }));
    openPage("settingsLanguageEntry", "languagePage");
    const QString before = settingsContext()->language();
    const QString other = before.startsWith(QLatin1String("de")) ? QStringLiteral("fr") : QStringLiteral("de");
    settingsContext()->setLanguage(other);
    ASSERT_EQ(settingsContext()->language(), other);
    clickBack("languagePage");
    QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Restart required"));
    EXPECT_TRUE(alert.text.contains(QLatin1String("language setting"))) << alert.text.toStdString();
    EXPECT_EQ(qmShownAlertWindows().size(), 1) << "the unchanged visit said nothing";
    ASSERT_TRUE(alert.answer(CNativeButtonDialog::Ok));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("languagePage") && qmShownAlertWindows().isEmpty(); }));
    settingsContext()->setLanguage(before);

    // The data location: without a new one the page closes at once; with one
    // it stays until the alert is answered.
    openPage("settingsCacheEntry", "cachePage");
    clickBack("cachePage");
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("cachePage"); }));
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    ASSERT_TRUE(settings()->setSetting(ESetting::NewDataPath, target.path()));
    ASSERT_FALSE(settingsContext()->newDataPath().isEmpty());
    openPage("settingsCacheEntry", "cachePage");
    clickBack("cachePage");
    alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Restart required"));
    EXPECT_EQ(alert.text, QStringLiteral("Data location will be moved on restart."));
    EXPECT_TRUE(isShown("cachePage"));
    ASSERT_TRUE(alert.answer(CNativeButtonDialog::Ok));
    EXPECT_TRUE(qmWaitFor([&] { return !isShown("cachePage"); }));
}

TEST_F(SettingsScreenTest, LandscapeSettingsShowThePageBesideTheMenu)
{
    settingsContext()->setLandscapeMode(true);
    openSettings();
    ASSERT_NE(item("settingsSideBar"), nullptr);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("cachePage"); }));
    EXPECT_FALSE(property("cachePage", "hasBackButton").toBool());
    EXPECT_TRUE(property("settingsVersion", "text").toString().contains(QLatin1String("Version")));

    // The keys choose the page; the one left goes at once.
    QObject* menu = item("settingsLandscapeMenu");
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "forceActiveFocus");
    ASSERT_TRUE(qmWaitFor([&] { return menu->property("activeFocus").toBool(); }));
    QTest::keyClick(shell.window, Qt::Key_Down);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("spaceLocationPage"); }));
    EXPECT_FALSE(isShown("cachePage"));

    // A click on the support entry loads and shows its page.
    auto* support = shell.find<QQuickItem>(QStringLiteral("settingsLandscapeEntry8"));
    ASSERT_NE(support, nullptr);
    QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                      support->mapToScene(QPointF(support->width() / 2, support->height() / 2)).toPoint());
    ASSERT_TRUE(qmWaitFor([&] { return isShown("supportPage"); }));
    EXPECT_FALSE(isShown("spaceLocationPage"));

    // Switching the mode while the settings are open keeps their form;
    // leaving and coming back starts on the cache page, in the new form.
    settingsContext()->setLandscapeMode(false);
    EXPECT_NE(item("settingsSideBar"), nullptr);
    // Back leaves an open sub-page first, then the settings.
    for (int presses = 0; presses < 3 && isShown("settingsScreen"); ++presses) {
        ASSERT_TRUE(qmPressBack(screens, shell.window));
        qmWaitFor([&] { return !isShown("settingsScreen"); });
    }
    ASSERT_FALSE(isShown("settingsScreen"));
    settingsContext()->setLandscapeMode(true);
    openSettings();
    EXPECT_TRUE(qmWaitFor([&] { return isShown("cachePage"); }));
    EXPECT_FALSE(isShown("supportPage"));
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("settingsScreen"); }));
    settingsContext()->setLandscapeMode(false);
    openSettings();
    EXPECT_EQ(item("settingsSideBar"), nullptr);
    EXPECT_NE(item("settingsCacheEntry"), nullptr);
}

// An empty server list says how to get a server, each way a link; a new
// WebDAV server starts with its usual name and start folder, a new personal
// server with its name and port.
TEST_F(SettingsScreenTest, TheServerPageOffersNewServersWithTheirUsualValues)
{
    settingsContext()->setLandscapeMode(true);
    openSettings();
    QMetaObject::invokeMethod(item("settingsScreen"), "select", Q_ARG(QVariant, 3));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverPage"); }));
    QObject* empty = item("serverListEmptyText");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->property("visible").toBool()) << "nothing said before the list answered";
    // The list answers that there is no server, as its fetcher does.
    CDataListModel* servers = shell.context->listModel(QStringLiteral("_serverModel"));
    ASSERT_NE(servers, nullptr);
    ASSERT_TRUE(servers->onNewData(CFetchResult(CFetchInfo::FullFetch, servers->key())));
    ASSERT_TRUE(qmWaitFor([&] { return empty->property("visible").toBool(); }));
    EXPECT_EQ(empty->property("text").toString(),
              QStringLiteral("There are currently no host servers attached to this client.<br/><br/>Please "
                             "<a href='import_server'>import a server</a>, add a <a href='add_webdav'>WebDAV "
                             "server</a> or add a <a href='add_kxps'>Quillmere Personal Server</a>."));
    const struct
    {
        const char* link;
        const char* field;
        QString name;
        QString value;
    } cases[] = {
        {"add_webdav", "serverPathEdit", QStringLiteral("My WebDAV Server"), settingsContext()->defaultWebDAVStartdir()},
        {"add_kxps", "serverPortEdit", QStringLiteral("My Personal Server"), QStringLiteral("37655")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QMetaObject::invokeMethod(empty, "linkActivated", Q_ARG(QString, QLatin1String(c.link)));
        ASSERT_TRUE(qmWaitFor([&] { return isShown("serverInformationPage"); }));
        EXPECT_TRUE(qmWaitFor([&] { return property("serverNameEdit", "text").toString() == c.name; }))
            << qPrintable(property("serverNameEdit", "text").toString());
        EXPECT_EQ(property(c.field, "text").toString(), c.value);
        ASSERT_TRUE(qmPressBack(screens, shell.window));
        ASSERT_TRUE(qmWaitFor([&] { return !isShown("serverInformationPage"); }));
    }
}

// The server list with servers: the default one leads with its check mark;
// a click or Return makes another the default, a server of a type switched
// off stays as it is; each row's actions open its information and ask before
// removing it; the add button offers what may be added, as its tooltip says.
TEST_F(SettingsScreenTest, TheServerListMakesDefaultsAndOffersEachServersActions)
{
    CNativeDialogHost::registerHook();
    QmTestDatabase database {QmTestDatabase::eFullSchema};
    // Declared first, so it ends last: once the login and the servers are gone.
    struct ServerSettingsReset
    {
        ~ServerSettingsReset()
        {
            for (int id : {ESetting::DefaultServer, ESetting::EnableWebdav, ESetting::EnableKxps})
                settings()->resetSetting(id);
        }
    } serverSettingsReset;
    const QmLoggedInAlice loggedIn(true);
    for (quint32 id : spaceManager()->getServerIDs(false))
        ASSERT_TRUE(spaceManager()->deleteServer(id));
    quint32 dav = 0;
    quint32 personal = 0;
    ASSERT_TRUE(spaceManager()->createServer(dav, QStringLiteral("Archive DAV"),
                                             CTransferUrl(QByteArray("dav://dav.example/dav/spaces")), 800));
    ASSERT_TRUE(spaceManager()->createServer(personal, QStringLiteral("Office"),
                                             CTransferUrl(QByteArray("kxp://files.example:37655/")), 800));
    settings()->setSetting(ESetting::DefaultServer, QStringLiteral("Office"));

    settingsContext()->setLandscapeMode(true);
    openSettings();
    QMetaObject::invokeMethod(item("settingsScreen"), "select", Q_ARG(QVariant, 3));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverPage"); }));
    auto* list = shell.find<QQuickItem>(QStringLiteral("serverList"));
    ASSERT_NE(list, nullptr);
    // The rows in their order: name, check mark, and whether the name is greyed.
    const auto rows = [&] {
        QList<QQuickItem*> found;
        for (int index = 0; index < list->property("count").toInt(); ++index) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
            found << row;
        }
        return found;
    };
    const auto text = [](QQuickItem* row, const char* name) {
        QObject* label = row ? row->findChild<QObject*>(QLatin1String(name)) : nullptr;
        return label ? label->property("text").toString() : QString();
    };
    const auto shown = [&] {
        QStringList lines;
        for (QQuickItem* row : rows())
            lines << text(row, "serverDefaultMark") + text(row, "serverName");
        return lines;
    };
    const QStringList officeFirst {QStringLiteral("✓Office"), QStringLiteral("Archive DAV")};
    const QStringList davFirst {QStringLiteral("✓Archive DAV"), QStringLiteral("Office")};
    ASSERT_TRUE(qmWaitFor([&] { return shown() == officeFirst; }))
        << qPrintable(shown().join(", "));
    const auto clickRow = [&](int index) {
        QQuickItem* row = rows().value(index);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(shell.window, Qt::LeftButton, Qt::NoModifier,
                          row->mapToScene(QPointF(row->width() / 3, row->height() / 4)).toPoint());
    };
    const auto defaultServer = [] { return settings()->getString(ESetting::DefaultServer); };

    // A WebDAV server while WebDAV is switched off: greyed, and a click
    // leaves the default where it is.
    settings()->setSetting(ESetting::EnableWebdav, false);
    QMetaObject::invokeMethod(shell.context->listModel(QStringLiteral("_serverModel")), "refresh");
    const auto nameColour = [&](int index) {
        QObject* label = rows().value(index) ? rows().value(index)->findChild<QObject*>(QStringLiteral("serverName")) : nullptr;
        return label ? label->property("color").value<QColor>() : QColor();
    };
    ASSERT_TRUE(qmWaitFor([&] { return nameColour(1).isValid() && nameColour(1) != nameColour(0); }));
    clickRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaultServer(), QStringLiteral("Office"));
    EXPECT_EQ(shown(), officeFirst);

    // Switched on again, a click makes it the default: it leads the list.
    settings()->setSetting(ESetting::EnableWebdav, true);
    QMetaObject::invokeMethod(shell.context->listModel(QStringLiteral("_serverModel")), "refresh");
    ASSERT_TRUE(qmWaitFor([&] { return nameColour(1) == nameColour(0); }));
    clickRow(1);
    EXPECT_TRUE(qmWaitFor([&] { return defaultServer() == QStringLiteral("Archive DAV"); }));
    EXPECT_TRUE(qmWaitFor([&] { return shown() == davFirst; }))
        << qPrintable(shown().join(", "));

    // By keyboard: the list has it after the click; Down and Return make
    // the other the default again, Ctrl+I opens its information.
    ASSERT_TRUE(qmWaitFor([&] { return list->hasActiveFocus(); }));
    list->setProperty("currentIndex", 0);
    QTest::keyClick(shell.window, Qt::Key_Down);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    QTest::keyClick(shell.window, Qt::Key_Return);
    EXPECT_TRUE(qmWaitFor([&] { return defaultServer() == QStringLiteral("Office"); }));
    EXPECT_TRUE(qmWaitFor([&] { return shown() == officeFirst; }))
        << qPrintable(shown().join(", "));
    list->setProperty("currentIndex", 1);
    QTest::keyClick(shell.window, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverInformationPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return property("serverNameEdit", "text").toString() == QStringLiteral("Archive DAV"); }));
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("serverInformationPage"); }));

    // The add button: its tooltip names what it does, its menu what may be
    // added; WebDAV opens a new server's information.
    auto* add = shell.find<QQuickItem>(QStringLiteral("serverAddButton"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->property("toolTip").toString(), QStringLiteral("Import/Add Server"));
    settings()->setSetting(ESetting::EnableWebdav, false);
    settings()->setSetting(ESetting::EnableKxps, false);
    QMetaObject::invokeMethod(shell.context->listModel(QStringLiteral("_serverModel")), "refresh");
    EXPECT_TRUE(qmWaitFor([&] { return add->property("toolTip").toString() == QStringLiteral("Import Server"); }))
        << qPrintable(add->property("toolTip").toString());
    settings()->setSetting(ESetting::EnableWebdav, true);
    settings()->setSetting(ESetting::EnableKxps, true);
    QMetaObject::invokeMethod(shell.context->listModel(QStringLiteral("_serverModel")), "refresh");
    EXPECT_TRUE(qmWaitFor([&] { return add->property("toolTip").toString() == QStringLiteral("Import/Add Server"); }));
    add->forceActiveFocus();
    QTest::keyClick(shell.window, Qt::Key_Return);
    const QmShownAlert menu = qmWaitForChoice();
    ASSERT_TRUE(menu);
    QStringList answers;
    for (QPushButton* button : menu.window->findChildren<QPushButton*>())
        answers << button->text();
    EXPECT_EQ(answers, QStringList({QStringLiteral("WebDAV Server"), QStringLiteral("Quillmere Personal Server"),
                                    QStringLiteral("Import Server"), QStringLiteral("Cancel")}));
    ASSERT_TRUE(menu.answer(1));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverInformationPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return property("serverNameEdit", "text").toString() == QStringLiteral("My WebDAV Server"); }));
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("serverInformationPage"); }));

    // The window has the keys again once the choice is gone.
    shell.window->requestActivate();
    ASSERT_TRUE(qmWaitFor([&] { return shell.window->isActive(); }));
    // The row's own actions, opened below it by the menu key: its
    // information, and removing it asks first (Cancel keeps it).
    QQuickItem* office = rows().value(0);
    ASSERT_NE(office, nullptr);
    list->forceActiveFocus();
    list->setProperty("currentIndex", 0);
    QTest::keyClick(shell.window, Qt::Key_Menu);
    ASSERT_TRUE(qmWaitFor([&] { return office->property("isOpenUnder").toBool(); }));
    for (const char* action : {"swipeAction_information", "swipeAction_export", "swipeAction_remove"}) {
        auto* button = QmLoadedShell::findItem(office, QLatin1String(action));
        ASSERT_NE(button, nullptr) << action;
        EXPECT_TRUE(qmWaitFor([&] { return button->isVisible() && button->isEnabled(); })) << action;
    }
    EXPECT_EQ(QmLoadedShell::findItem(office, QStringLiteral("swipeAction_export"))->property("text").toString(),
              QStringLiteral("Export Server Key"));
    QMetaObject::invokeMethod(QmLoadedShell::findItem(office, QStringLiteral("swipeAction_information")), "clicked");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverInformationPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return property("serverNameEdit", "text").toString() == QStringLiteral("Office"); }));
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("serverInformationPage"); }));
    list->forceActiveFocus();
    list->setProperty("currentIndex", 0);
    ASSERT_TRUE(qmWaitFor([&] { return list->hasActiveFocus(); })) << qPrintable(qmFocusedName(shell.window));
    QTest::keyClick(shell.window, Qt::Key_Delete);
    const QmShownAlert question = qmWaitForAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.title, QStringLiteral("Remove Server"));
    ASSERT_TRUE(question.answer(CNativeButtonDialog::Cancel));
    EXPECT_TRUE(spaceManager()->findServerByName(QStringLiteral("Office")));
}

// The menu stands beside the chosen page and takes Tab with it; a page that
// covers both (a server's information over the server page) keeps Tab to itself.
TEST_F(SettingsScreenTest, LandscapeMenuTakesNoTabUnderACoveringPage)
{
    settingsContext()->setLandscapeMode(true);
    openSettings();
    auto* menu = shell.find<QQuickItem>(QStringLiteral("settingsLandscapeMenu"));
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(item("settingsScreen"), "select", Q_ARG(QVariant, 3));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return menu->activeFocusOnTab(); }));
    QMetaObject::invokeMethod(item("serverPage"), "addServer", Q_ARG(QVariant, int(CServerListModel::WebDAVServer)));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("serverInformationPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return !menu->activeFocusOnTab(); }));
    shell.window->requestActivate();
    shell.find<QQuickItem>(QStringLiteral("serverInformationPage"))->forceActiveFocus();
    for (const bool backwards : {false, true}) {
        const QStringList walk = qmTabWalk(shell.window, screens, 30, backwards);
        EXPECT_FALSE(walk.join(' ').contains(QLatin1String("covered:"))) << qPrintable(walk.join(' '));
        EXPECT_FALSE(walk.contains(QStringLiteral("settingsLandscapeMenu"))) << qPrintable(walk.join(' '));
    }
    // Back on the server page, the menu takes part again.
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(qmWaitFor([&] { return !isShown("serverInformationPage"); }));
    EXPECT_TRUE(qmWaitFor([&] { return menu->activeFocusOnTab(); }));
    EXPECT_TRUE(isShown("serverPage"));
}

// Landscape mode switched on the advanced page: the side menu comes in beside
// the screens, never over the whole window, so the Space list below the
// settings is neither hidden nor shown again over them, and neither the list
// nor the menu takes the keys from the page.
TEST_F(SettingsScreenTest, LandscapeModeSwitchedInTheSettingsLeavesThemOnTop)
{
    openSettings();
    click("settingsAdvancedEntry");
    ASSERT_TRUE(qmWaitFor([&] { return isShown("advancedPage"); }));
    auto* page = shell.find<QQuickItem>(QStringLiteral("advancedPage"));
    auto* menu = shell.find<QQuickItem>(QStringLiteral("mainMenu"));
    ASSERT_TRUE(page && menu);
    ASSERT_TRUE(qmWaitFor([&] { return screens.topQuickItem() == page; }));
    qreal widest = 0;
    QStringList tops;
    QObject watch;
    QObject::connect(menu, &QQuickItem::widthChanged, &watch, [&] { widest = qMax(widest, menu->width()); });
    QObject::connect(&screens, &CScreenManager::topQuickItemChanged, &watch, [&] {
        tops << (screens.topQuickItem() ? screens.topQuickItem()->objectName() : QStringLiteral("(none)"));
    });

    QMetaObject::invokeMethod(item("advancedLandscape"), "toggled", Q_ARG(bool, true));
    ASSERT_TRUE(settingsContext()->landscapeMode());
    const qreal besideWidth = menu->property("contentWidth").toReal();
    ASSERT_GT(besideWidth, 0);
    ASSERT_LT(besideWidth, shell.window->width());
    ASSERT_TRUE(qmWaitFor([&] { return qFuzzyCompare(menu->width(), besideWidth); })) << menu->width();
    EXPECT_LE(widest, besideWidth);
    EXPECT_TRUE(tops.isEmpty()) << qPrintable(tops.join(' '));
    EXPECT_EQ(screens.topQuickItem(), page);
    EXPECT_TRUE(isShown("advancedPage"));
    // The page keeps Tab and the back key.
    EXPECT_TRUE(property("advancedLandscape", "activeFocusOnTab").toBool());
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    EXPECT_TRUE(qmWaitFor([&] { return !isShown("advancedPage"); }));
    EXPECT_TRUE(isShown("settingsScreen"));
}

TEST_F(SettingsScreenTest, HelpScreenOnlyWithWebHelpAndBackToItsStart)
{
    settings()->setSetting(ESetting::EnableWebHelp, false);
    ASSERT_TRUE(qmWaitFor([&] { return !property("helpScreenLoader", "active").toBool(); }));
    EXPECT_EQ(item("helpScreen"), nullptr);

    settings()->setSetting(ESetting::EnableWebHelp, true);
    screens.setCurrentScreen(QStringLiteral("help"));
    ASSERT_TRUE(qmWaitFor([&] { return isShown("helpScreen"); }));
    QObject* view = property("helpView", "item").value<QObject*>();
    ASSERT_NE(view, nullptr);
    // Without a registration server there is no help address; the view
    // shows nothing rather than a file of the program.
    const QUrl start = settingsContext()->webHelpUrl();
    EXPECT_TRUE(start.isEmpty()) << start.toString().toStdString();
    EXPECT_EQ(view->property("url").toUrl(), start);

    // A link followed; the top level shows the start again.
    view->setProperty("url", QUrl(QStringLiteral("https://help.example.org/deeper")));
    screens.onShowTopLevel();
    EXPECT_TRUE(qmWaitFor([&] { return view->property("url").toUrl() == start; }));

    // Switched off, the screen goes.
    settings()->setSetting(ESetting::EnableWebHelp, false);
    EXPECT_TRUE(qmWaitFor([&] { return item("helpScreen") == nullptr; }));
    screens.setCurrentScreen(QStringLiteral("spaces"));
}
