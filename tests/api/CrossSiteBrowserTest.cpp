// A real browser: logged in on the API's origin, it then shows (in a frame) a
// page of a second origin on the same host that tries to use the session. That page
// must neither change nor read anything.
#include <gtest/gtest.h>

#include <memory>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ApiTestUtil.h"
#include "CSettings.h"
#include "QmTestHttpServer.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CWebGui.h"
#include "api/QHttpResponse.h"

namespace crosssitetest {

// Counts the quits instead of ending the test program.
class CountingLogin : public CApiLogin
{
public:
    void quitApplication() override { ++m_Quits; }
    void forgetCurrentLogin() override { ++m_Forgets; }
    std::atomic<int> m_Quits {0};
    std::atomic<int> m_Forgets {0};
};

// Logs in, then shows the other origin's page in a frame; what that page
// reports by message becomes this page's text.
const QByteArray kLoginPage = R"(<!DOCTYPE html><html><body><pre id="out"></pre><script>
(async () => {
  let state = 'failed';
  try {
    const login = await fetch('/login', {method: 'POST',
      headers: {'Content-Type': 'application/x-www-form-urlencoded'},
      body: 'username=alice+example&password=s3cret'});
    const own = await fetch('/api/getSettings');
    const text = await own.text();
    state = login.status === 200 && text.indexOf('log-level') >= 0 ? 'ok' : 'failed-' + login.status + '-' + own.status;
  } catch (e) {
    state = 'error';
  }
  window.addEventListener('message', event => { document.getElementById('out').textContent = event.data; });
  const frame = document.createElement('iframe');
  frame.src = 'ATTACKER/attack.html#' + state;
  document.body.appendChild(frame);
})();
</script></body></html>)";

const QByteArray kAttackPage = R"(<!DOCTYPE html><html><body><pre id="out"></pre>
<form id="form" method="POST" action="API/api/setSetting" target="sink">
<input name="key" value="http-timeout"><input name="value" value="4242"></form>
<iframe name="sink" id="sink"></iframe>
<script>
const api = 'API';
const lines = [];
function note(text) {
  lines.push(text);
  document.getElementById('out').textContent = lines.join('\n');
  parent.postMessage(lines.join('\n'), '*');
}
note('login:' + location.hash.substring(1));
const form = {'Content-Type': 'application/x-www-form-urlencoded'};
async function attempt(name, url, options) {
  try {
    const reply = await fetch(url, options);
    note(name + ':' + reply.type + ':' + reply.status + ':' + (await reply.text()));
  } catch (e) {
    note(name + ':blocked');
  }
}
(async () => {
  await attempt('read', api + '/api/getSettings', {credentials: 'include'});
  await attempt('quit', api + '/api/quitApplication', {method: 'POST', credentials: 'include', mode: 'no-cors',
    headers: form, body: 'logout=true'});
  await attempt('set', api + '/api/setSetting', {method: 'POST', credentials: 'include', mode: 'no-cors',
    headers: form, body: 'key=http-timeout&value=4243'});
  await new Promise(done => {
    const image = new Image();
    image.onload = () => { note('image:loaded'); done(); };
    image.onerror = () => { note('image:error'); done(); };
    image.src = api + '/api/getSettings?image=1';
  });
  await new Promise(done => {
    document.getElementById('sink').onload = () => { note('form:done'); done(); };
    document.getElementById('form').submit();
    setTimeout(done, 3000);
  });
  note('finished');
})();
</script></body></html>)";

} // namespace crosssitetest

using namespace crosssitetest;

TEST(CrossSiteBrowser, AnotherOriginChangesAndReadsNothing)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup-deps.sh installs it)";

    CountingLogin login;
    CApiLogin::setInstance(&login);
    regServer()->setLogin(7, QStringLiteral("Alice Example"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    regServer()->modify([](CLoginSharedData& d) { d.m_MD5PassWd = CRegServer::md5Password(QStringLiteral("s3cret")); });
    const QString timeout = settings()->setting(ESetting::HttpTimeout).rawValue();

    QmTestDir files;
    CTestSeam::setResourceRootForTests(files.path());
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
    auto api = std::make_unique<CHttpApiThread>(QStringLiteral("CrossSiteApi"));
    ASSERT_TRUE(api->start([](CHttpApi& a) { return a.startTcp(); }));
    const QByteArray apiOrigin = "http://127.0.0.1:" + QByteArray::number(api->api()->port());

    // The second origin differs only by its port: the same site for the
    // browser, so its requests even carry the session cookie.
    QmTestHttpServer attacker;
    QByteArray attackPage = kAttackPage;
    attackPage.replace("API", apiOrigin);
    attacker.route(QStringLiteral("/attack.html"), [attackPage](QHttpRequest*, QHttpResponse* response) {
        QmTestHttpServer::reply(response, 200, attackPage, QStringLiteral("text/html; charset=utf-8"));
    });
    ASSERT_TRUE(attacker.start());
    QByteArray loginPage = kLoginPage;
    loginPage.replace("ATTACKER", attacker.baseUrl().toUtf8());
    ASSERT_TRUE(qmWriteFile(files.filePath(QStringLiteral("webgui/webgui/start.html")), loginPage));

    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    QProcess browser;
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage"),
                             QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--virtual-time-budget=30000"), QStringLiteral("--dump-dom"),
                             QString::fromLatin1(apiOrigin) + QStringLiteral("/start.html")});
    ASSERT_TRUE(browser.waitForStarted(kQmWaitTimeoutMs));
    const bool ended = qmWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 3 * kQmWaitTimeoutMs);
    if (!ended)
        browser.kill();
    browser.waitForFinished(kQmWaitTimeoutMs);
    const QByteArray dom = browser.readAllStandardOutput();
    // What the other page saw, as the frame reported it.
    const int start = dom.indexOf("<pre id=\"out\">");
    const QByteArray seen = start < 0 ? QByteArray() : dom.mid(start, dom.indexOf("</pre>", start) - start);

    EXPECT_TRUE(ended);
    // The session works on the API's own origin...
    EXPECT_TRUE(seen.contains("login:ok")) << dom.constData() << browser.readAllStandardError().constData();
    EXPECT_TRUE(seen.contains("finished")) << dom.constData();
    // ...and nothing of it reaches the other page.
    EXPECT_TRUE(seen.contains("read:blocked")) << seen.constData();
    EXPECT_FALSE(seen.contains("log-level")) << seen.constData();
    EXPECT_FALSE(seen.contains("result")) << seen.constData();
    EXPECT_TRUE(seen.contains("image:error")) << seen.constData();
    // Nothing changed, and the program still runs.
    EXPECT_EQ(settings()->setting(ESetting::HttpTimeout).rawValue(), timeout);
    EXPECT_EQ(login.m_Quits, 0);
    EXPECT_EQ(login.m_Forgets, 0);
    EXPECT_EQ(regServer()->getRegistrationID(), 7u);
    ApiRawClient client;
    client.adopt(ApiRawClient::connectTcp(api->api()->port()));
    ASSERT_TRUE(client.send("GET /api/about HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(api->api()->port())
                            + "\r\nAuthorization: Basic " + QByteArray("Alice Example:s3cret").toBase64() + "\r\n\r\n"));
    const QList<ApiReply> replies = client.waitForReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].status, 200);

    attacker.stop();
    api.reset();
    CApiLogin::setInstance(nullptr);
    CTestSeam::setResourceRootForTests(QString());
    settings()->resetSetting(ESetting::HttpApiType);
    settings()->resetSetting(ESetting::HttpApiPort);
    regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
}
