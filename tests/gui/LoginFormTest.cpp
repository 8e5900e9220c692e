// The web login without a web view: the form item of the page, the pages
// fetched and their hidden inputs read, the credentials posted, redirects
// followed (never from https to http) and oversized pages refused.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QSslCertificate>

#include "GuiTestUtil.h"
#include "QmScriptedHttpServer.h"
#include "QmTestChild.h"
#include "QmTestUtil.h"
#include "gui/CSelector.h"
#include "gui/CFakeBrowser.h"
#include "gui/CQmlManager.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CNetworkAccessManagers.h"

// Counts the page events a browser reports.
class LoginFormPageEvents : public KXControlImpl
{
public:
    void pageLoading() override { ++loading; }
    void pageLoaded() override { ++loaded; }
    // Both counters only grow, so the tests compare totals since the browser was made, not the
    // events of a single page.
    int loading = 0;
    int loaded = 0;
};

// Gives each test a loaded shell, a small login form in its window, a scripted server and a
// browser bound to the form by object name. The tests open paths on the server, wait for a total
// of events and then read the browser's values or the server's requests.
class LoginFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(shell.window, nullptr);
        CQmlManager::init(shell.window, &screens);
        QQmlComponent component(shell.engine.get());
        // Just what the tests touch of a login form: the object name, the two credentials and the
        // signal that sends them.
        component.setData("import QtQuick 2.15\nItem { objectName: \"kx_web_login_browser\"; width: 300; "
                          "height: 200; visible: false; property string username; property string password; "
                          "signal sendAuthentication() }",
                          QUrl());
        // A QML error makes create() return null, which the cast passes on and the assertion below
        // catches.
        form.reset(qobject_cast<QQuickItem*>(component.create(shell.engine->rootContext())));
        ASSERT_TRUE(form);
        // Sets the visual parent only; the unique_ptr still owns the item. The form joins the
        // window before the browser is made, since the browser is given nothing but its name.
        form->setParentItem(shell.window->contentItem());
        ASSERT_TRUE(server.start());
        browser = std::make_unique<CFakeBrowser>(QStringLiteral("kx_web_login_browser"));
        events = new LoginFormPageEvents;
        browser->setImpl(events);
        // Counts every ended request whatever its flag says, so a test can also wait for a page
        // that is refused.
        QObject::connect(browser.get(), &CFakeBrowser::doRequestEnded, [this](bool) { ++ended; });
    }
    // Runs even when an assertion in SetUp failed, so the browser may still be null here;
    // resetting it is then harmless.
    void TearDown() override
    {
        browser.reset();
        // Drops cached connections and credentials once the browser is gone, so that the next test
        // does not start with those of this one.
        CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
    }

    // The UTF-8 bytes are a temporary that lives until the call returns.
    void open(const QString& path) { browser->setUrl((server.baseUrl() + path).toUtf8().constData()); }
    bool waitLoaded(int count) { return qmWaitFor([&] { return events->loaded >= count; }); }
    bool waitEnded(int count) { return qmWaitFor([&] { return ended >= count; }); }

    // Members are destroyed in reverse order, so the form goes before the shell whose engine
    // created it.
    QmLoadedShell shell;
    CScreenManager screens;
    std::unique_ptr<QQuickItem> form;
    QmScriptedHttpServer server;
    std::unique_ptr<CFakeBrowser> browser;
    LoginFormPageEvents* events = nullptr;
    int ended = 0;
};

TEST(LoginFormParseTest, HiddenInputs)
{
    struct Case
    {
        const char* page;
        QMap<QString, QString> expected;
    };
    // The cases cover tag and attribute names in either case, other input types, empty values,
    // which give no entry, and spaces, which are trimmed from id and value. Of two inputs with the
    // same id the later wins: a=1 followed by a=2 leaves a=2.
    const Case cases[] = {
        {"<input type=\"hidden\" id=\"a\" value=\"1\"><INPUT TYPE=\"HIDDEN\" VALUE=\"2\" ID=\"b\"/>",
         {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}},
        {"<input type=\"text\" id=\"a\" value=\"1\">", {}},
        {"<input type=\"hidden\" id=\"a\" value=\"\">", {}},
        {"<input type=\"hidden\" id=\" a \" value=\"  spaced  \">", {{QStringLiteral("a"), QStringLiteral("spaced")}}},
        {"<input type=\"hidden\" id=\"a\" value=\"1\"><input type=\"hidden\" id=\"a\" value=\"2\">",
         {{QStringLiteral("a"), QStringLiteral("2")}}},
        // Values are data as written: no entity decoding, no markup evaluated.
        {"<input type=\"hidden\" id=\"kx_profile_name\" value=\"&lt;b&gt;x\">",
         {{QStringLiteral("kx_profile_name"), QStringLiteral("&lt;b&gt;x")}}},
    };
    // Whole maps are compared, so an entry too many fails as well as one missing.
    for (const Case& c : cases)
        EXPECT_EQ(CFakeBrowser::parseHiddenValues(QString::fromUtf8(c.page)), c.expected) << c.page;
}

TEST_F(LoginFormTest, PagesAnswerTheirHiddenValues)
{
    // EXPECT_STREQ tells null from empty, so an unknown value has to be an empty string and not a
    // null pointer.
    EXPECT_STREQ(browser->getElementValue("kx_login_page"), "") << "no page yet";
    server.script(QStringLiteral("/login"),
                  QmScriptedHttpServer::reply(200, "<input type=\"hidden\" id=\"kx_login_page\" value=\"login\">"));
    server.script(QStringLiteral("/missing"), QmScriptedHttpServer::reply(404, "gone"));
    server.script(QStringLiteral("/broken"), QmScriptedHttpServer::reply(500, "oops"));
    // The reply is scripted for /login alone, so the server has to find it without regard to the
    // query.
    open(QStringLiteral("/login?lang=en"));
    ASSERT_TRUE(waitLoaded(1));
    EXPECT_EQ(events->loading, 1);
    EXPECT_STREQ(browser->getElementValue("kx_login_page"), "login");
    EXPECT_STREQ(browser->getElementValue("kx_other"), "");
    // Error pages are pages too; the values of the last good one stay.
    open(QStringLiteral("/missing"));
    // The total is 2 after the 404 and 3 after the 500, as each error page also counts as loaded.
    ASSERT_TRUE(waitLoaded(2));
    open(QStringLiteral("/broken"));
    ASSERT_TRUE(waitLoaded(3));
    EXPECT_STREQ(browser->getElementValue("kx_login_page"), "login");
}

TEST_F(LoginFormTest, RedirectsAreFollowedAsNewPages)
{
    server.script(QStringLiteral("/start"),
                  QmScriptedHttpServer::reply(302, QByteArray(), {{QStringLiteral("Location"), QStringLiteral("/next")}}));
    server.script(QStringLiteral("/next"),
                  QmScriptedHttpServer::reply(200, "<input type=\"hidden\" id=\"kx_login_page\" value=\"register\">"));
    open(QStringLiteral("/start"));
    ASSERT_TRUE(waitLoaded(1));
    // /start counts as loading 1 and its redirect to /next as loading 2, but only /next is
    // reported as loaded.
    EXPECT_EQ(events->loading, 2) << "one more for the redirect";
    EXPECT_EQ(events->loaded, 1);
    EXPECT_STREQ(browser->getElementValue("kx_login_page"), "register");
    EXPECT_TRUE(browser->currentUrl().path().endsWith(QLatin1String("/next")));
}

TEST_F(LoginFormTest, ThePasswordIsPostedAsTyped)
{
    server.script(QStringLiteral("/login"), QmScriptedHttpServer::reply(200, "<p>welcome</p>"));
    open(QStringLiteral("/login?distr=acme"));
    ASSERT_TRUE(waitLoaded(1));
    // Both values hold characters that HTML or URL encoding would change, so any escaping on the
    // way shows in the body.
    form->setProperty("username", QStringLiteral("kim & co"));
    form->setProperty("password", QStringLiteral("a&b<c>\"d"));
    // The signal exists only in the QML source, so it is emitted by name.
    QMetaObject::invokeMethod(form.get(), "sendAuthentication");
    // The POST goes to /login as well and gets the same scripted page, which makes the second
    // load.
    ASSERT_TRUE(waitLoaded(2));
    const QmScriptedHttpServer::Request post = server.requests().last();
    EXPECT_EQ(post.method, QStringLiteral("POST"));
    EXPECT_EQ(post.target, QStringLiteral("/login")) << "the query is left out";
    EXPECT_TRUE(post.headers.value(QStringLiteral("content-type")).startsWith(QLatin1String("multipart/form-data")));
    // In a multipart body an empty line ends the headers of a part and a line break ends its
    // value, so this pattern matches the whole password and not just a piece of it.
    EXPECT_TRUE(post.body.contains("\r\n\r\na&b<c>\"d\r\n")) << post.body.constData();
    EXPECT_TRUE(post.body.contains("\r\n\r\nkim & co\r\n"));
    EXPECT_FALSE(post.body.contains("&amp;"));
    // One part each for user name and password, and nothing else.
    EXPECT_EQ(post.body.count("Content-Disposition: form-data"), 2);
}

TEST_F(LoginFormTest, OversizedPagesAreRefused)
{
    // 5 * 1024 * 1024 is 5242880 bytes of plain filler.
    server.script(QStringLiteral("/huge"), QmScriptedHttpServer::reply(200, QByteArray(5 * 1024 * 1024, 'x')));
    server.script(QStringLiteral("/small"),
                  QmScriptedHttpServer::reply(200, "<input type=\"hidden\" id=\"kx_login_page\" value=\"login\">"));
    open(QStringLiteral("/huge"));
    // Waits for the end of the request, because a refused page never raises the loaded count.
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(events->loaded, 0) << "a page of 5 MiB is no page";
    // The same browser has to load an ordinary page after the refusal; its count of 1 shows that
    // the huge page added nothing.
    open(QStringLiteral("/small"));
    ASSERT_TRUE(waitLoaded(1));
    EXPECT_STREQ(browser->getElementValue("kx_login_page"), "login");
}

// Sets up its own shell and form, as it needs two servers, one plain and one with TLS, instead of
// the fixture's single one.
TEST(LoginFormTlsTest, NoRedirectFromHttpsToHttp)
{
    QmLoadedShell shell;
    CScreenManager screens;
    ASSERT_NE(shell.window, nullptr);
    CQmlManager::init(shell.window, &screens);
    QQmlComponent component(shell.engine.get());
    component.setData("import QtQuick 2.15\nItem { objectName: \"kx_web_login_browser\"; "
                      "property string username; property string password; signal sendAuthentication() }",
                      QUrl());
    std::unique_ptr<QQuickItem> form(qobject_cast<QQuickItem*>(component.create(shell.engine->rootContext())));
    ASSERT_TRUE(form);
    form->setParentItem(shell.window->contentItem());
    QmScriptedHttpServer plain;
    QmScriptedHttpServer secure(true);
    ASSERT_TRUE(plain.start());
    ASSERT_TRUE(secure.start());
    // Answers any path, so a redirect that was followed would succeed and show in the counts
    // below.
    plain.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, "<input type=\"hidden\" id=\"x\" value=\"1\">"));
    secure.script(QStringLiteral("/start"), QmScriptedHttpServer::reply(302, QByteArray(),
                  {{QStringLiteral("Location"), plain.baseUrl() + QStringLiteral("/page")}}));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(secure.caCertificatePath());
    ASSERT_FALSE(certificates.isEmpty());
    const QUrl secureUrl(secure.baseUrl());
    // Pins the server's certificate by its SHA-256 digest for this host and port, so that the TLS
    // request gets as far as the redirect.
    CCertificatePins::instance()->pin(secureUrl.host(), secure.port(),
                                      certificates.first().digest(QCryptographicHash::Sha256));
    {
        // The inner scope destroys the browser before the pin is removed and the cache cleared.
        CFakeBrowser browser(QStringLiteral("kx_web_login_browser"));
        auto* events = new LoginFormPageEvents;
        browser.setImpl(events);
        int ended = 0;
        QObject::connect(&browser, &CFakeBrowser::doRequestEnded, [&ended](bool) { ++ended; });
        browser.setUrl((secure.baseUrl() + QStringLiteral("/start")).toUtf8().constData());
        // No page is going to load, so the end of the request is the event to wait for.
        ASSERT_TRUE(qmWaitFor([&] { return ended >= 1; }));
        // Zero requests at the plain server prove that the redirect was not even tried; the single
        // loading event is the one for /start.
        EXPECT_EQ(plain.requestCount(), 0);
        EXPECT_EQ(events->loading, 1);
        EXPECT_EQ(events->loaded, 0);
    }
    // The pin sits in a shared instance, so it is taken out again for the tests that follow.
    CCertificatePins::instance()->unpin(secureUrl.host(), secure.port());
    CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
}

// The body of the child below: a control bound to an object that lacks the
// property its kind needs.
TEST(LoginControlChildTest, DISABLED_MandatoryWriteOnAMissingProperty)
{
    // The DISABLED_ prefix keeps this out of normal runs; the test below starts it by name in a
    // child process.
    QmLoadedShell shell;
    CScreenManager screens;
    ASSERT_NE(shell.window, nullptr);
    CQmlManager::init(shell.window, &screens);
    QQmlComponent component(shell.engine.get());
    component.setData("import QtQuick 2.15\nQtObject { objectName: \"kx_broken\" }", QUrl());
    std::unique_ptr<QObject> broken(component.create(shell.engine->rootContext()));
    ASSERT_TRUE(broken);
    // Puts the object under the window, where it can be found by name. The unique_ptr is declared
    // after the shell and so deletes it first, which also detaches it from the window.
    broken->setParent(shell.window);
    // Constructing the selector is the whole test: it writes the enabled property, which a bare
    // QtObject does not have, and that ends the process.
    CSelector selector(QStringLiteral("kx_broken"));
    FAIL() << "the write did not end the program";
}

TEST(LoginControlTest, AFailedMandatoryWriteEndsTheProgramWithItsReason)
{
    // Runs in a process of its own, since the expected exit would otherwise take the whole test
    // program with it.
    QmTestChild child(QStringLiteral("LoginControlChildTest.DISABLED_MandatoryWriteOnAMissingProperty"));
    // The offscreen platform lets the child open its window without a display.
    child.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.finish());
    EXPECT_NE(child.process().exitCode(), 0);
    // A non-zero exit code is not proof enough, because the FAIL() in the child gives one too;
    // only the message shows that the write itself ended the program.
    EXPECT_TRUE(child.output().contains("unable to set property enabled for qml view kx_broken"))
        << child.output().constData();
}
