// The browser front end in headless Chromium against the API over TCP and a
// real Space: it logs in, lists the Space, opens it and shows a file that
// was added on disk (found by the real scanner and archiver) without being
// reloaded. A page of the test drives the front end in a frame; the
// screenshot stays in the test's output folder.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../sync/ArchiverTestUtil.h"
#include "CSettings.h"
#include "QmTestHttpServer.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CWebGui.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace webguibrowsertest {

class BrowserLogin : public CApiLogin
{
public:
    bool hasLoggedInAccount() const override { return true; }
    bool checkCredentials(const QString& userName, const QString& password) const override
    {
        return userName == QLatin1String("alice") && password == QLatin1String("s3cret");
    }
};

// Drives the front end in its frame: log in, open the Space, wait for the
// first file and the live stream, tell the test (a request it answers only
// after adding a file), wait for the new file, report, stop the stream.
const QByteArray kDriverPage = R"(<!DOCTYPE html><html><body>
<pre id="out">started</pre>
<iframe id="app" src="/" width="960" height="560"></iframe>
<script>
const probe = 'PROBE';
const out = document.getElementById('out');
const frame = document.getElementById('app');
let step = 'login';
function note(text) { out.textContent = text; }
frame.addEventListener('load', () => {
  const doc = frame.contentDocument;
  const names = () => Array.from(doc.querySelectorAll('#entries li')).map(li => li.textContent);
  const check = () => {
    if (step === 'login' && !doc.getElementById('login').hidden) {
      step = 'spaces';
      doc.getElementById('username').value = 'alice';
      doc.getElementById('password').value = 's3cret';
      doc.getElementById('login').requestSubmit();
    } else if (step === 'spaces' && doc.querySelector('#spaceList a')) {
      step = 'listing';
      note('spaces:' + doc.querySelector('#spaceList a').textContent);
      doc.querySelector('#spaceList a').click();
    } else if (step === 'listing' && names().includes('before.txt') && doc.body.dataset.live === 'yes') {
      step = 'waiting';
      note('listed:' + names().join(','));
      fetch(probe + '/ready', {mode: 'no-cors'}).catch(() => {});
    } else if (step === 'waiting' && names().includes('added.txt')) {
      step = 'done';
      const form = frame.contentWindow.getComputedStyle(doc.getElementById('login')).display;
      const report = names().join(',') + ';login-form:' + form;
      note('shown:' + report);
      frame.contentWindow.stopListening();
      fetch(probe + '/shown?' + encodeURIComponent(report), {mode: 'no-cors'}).catch(() => {});
    }
  };
  new MutationObserver(check).observe(doc, {subtree: true, childList: true, attributes: true, characterData: true});
  check();
});
</script></body></html>)";

class WebGuiBrowser : public ArchiverTest
{
protected:
    void SetUp() override
    {
        ArchiverTest::SetUp();
        CApiLogin::setInstance(&m_Login);
        // The front end as it ships, with the driver page beside it.
        const QString shipped = QStringLiteral(QM_TEST_SOURCE_DIR "/../resources/webgui/webgui");
        const QString web = m_Resources.filePath(QStringLiteral("webgui/webgui"));
        ASSERT_TRUE(QDir().mkpath(web));
        QDirIterator files(shipped, QDir::Files);
        int copied = 0;
        while (files.hasNext()) {
            files.next();
            ASSERT_TRUE(QFile::copy(files.filePath(), web + QLatin1Char('/') + files.fileName()));
            ++copied;
        }
        ASSERT_GE(copied, 3);
        CWebGui::setResourceRootForTests(m_Resources.path());
        settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("WebGuiApi"));
        ASSERT_TRUE(m_Api->start([](CHttpApi& a) { return a.startTcp(); }));
    }

    void TearDown() override
    {
        m_Api.reset();
        CWebGui::setResourceRootForTests(QString());
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        CApiLogin::setInstance(nullptr);
        ArchiverTest::TearDown();
    }

    BrowserLogin m_Login;
    QmTestDir m_Resources;
    std::unique_ptr<CHttpApiThread> m_Api;
};

} // namespace webguibrowsertest

using namespace webguibrowsertest;

TEST_F(WebGuiBrowser, LogsInListsASpaceAndShowsAFileAddedOnDisk)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup-deps.sh installs it)";

    writeFile(QStringLiteral("/before.txt"), "before");
    scanAndArchive();

    // The probe: "ready" is held until the new file is on disk and archived.
    QMutex mutex;
    QPointer<QHttpResponse> held;
    std::atomic<bool> ready {false};
    std::atomic<bool> shown {false};
    QByteArray shownNames;
    QmTestHttpServer probe;
    probe.route(QStringLiteral("/ready"), [&](QHttpRequest*, QHttpResponse* response) {
        QMutexLocker lock(&mutex);
        held = response;
        ready = true;
    });
    probe.route(QStringLiteral("/shown"), [&](QHttpRequest* request, QHttpResponse* response) {
        {
            QMutexLocker lock(&mutex);
            shownNames = QByteArray::fromPercentEncoding(request->url().query().toUtf8());
        }
        shown = true;
        QmTestHttpServer::reply(response, 200, "ok");
    });
    ASSERT_TRUE(probe.start());
    QByteArray page = kDriverPage;
    page.replace("PROBE", probe.baseUrl().toUtf8());
    ASSERT_TRUE(qmWriteFile(m_Resources.filePath(QStringLiteral("webgui/webgui/driver.html")), page));

    const QString outputFolder = QStringLiteral(QM_TEST_BINARY_DIR "/output");
    ASSERT_TRUE(QDir().mkpath(outputFolder));
    const QString screenshot = outputFolder + QStringLiteral("/webgui-live-listing.png");
    QFile::remove(screenshot);
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    QProcess browser;
    browser.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage"),
                   QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--window-size=1000,720"),
                   QStringLiteral("--virtual-time-budget=30000"), QStringLiteral("--screenshot=") + screenshot,
                   QStringLiteral("http://127.0.0.1:%1/driver.html").arg(m_Api->api()->port())});
    ASSERT_TRUE(browser.waitForStarted(kQmWaitTimeoutMs));

    const bool listed = qmWaitFor([&] { return ready.load() || browser.state() == QProcess::NotRunning; },
                                  3 * kQmWaitTimeoutMs);
    EXPECT_TRUE(listed && ready) << browser.readAllStandardError().constData();
    if (ready) {
        // Added on disk while the page shows the folder: scanner and archiver
        // record it and the event stream tells the page.
        writeFile(QStringLiteral("/added.txt"), "added later");
        scanAndArchive();
        QMutexLocker lock(&mutex);
        if (held) {
            QHttpResponse* response = held.data();
            QMetaObject::invokeMethod(response, [response] { QmTestHttpServer::reply(response, 200, "go"); },
                                      Qt::QueuedConnection);
        }
    }
    EXPECT_TRUE(qmWaitFor([&] { return shown.load(); }, 3 * kQmWaitTimeoutMs));
    const bool ended
        = qmWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 3 * kQmWaitTimeoutMs);
    if (!ended)
        browser.kill();
    browser.waitForFinished(kQmWaitTimeoutMs);
    probe.stop();
    {
        QMutexLocker lock(&mutex);
        EXPECT_TRUE(shownNames.contains("before.txt")) << shownNames.constData();
        EXPECT_TRUE(shownNames.contains("added.txt")) << shownNames.constData();
        // Logged in, the form is gone from the page.
        EXPECT_TRUE(shownNames.endsWith(";login-form:none")) << shownNames.constData();
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(QFileInfo(screenshot).size() > 0) << screenshot.toStdString();
}
