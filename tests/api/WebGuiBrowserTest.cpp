// The browser front end in headless Chromium against the API over TCP and a
// real Space: a refused login shows its sentence, the login lists the Space,
// the folder shows sizes, dates and sync states, a file added on disk (found
// by the real scanner and archiver) shows without a reload, and a file dropped
// on the page is uploaded through "/files". A page of the test drives the
// front end in a frame, one browser run per stage; the screenshots
// (webgui-<stage>.png) stay in the test's output folder.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QDate>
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
#include "QmTestSeams.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CWebGui.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "db/CDBQuery.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSynchronizer.h"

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

// Drives the front end in its frame up to one stage, then reports the page's
// text to the test and stops the event stream, so that the browser takes its
// screenshot of that stage. The stages in order: "login" (a wrong password
// first: the page shows the sentence), "spaces", "folder" (sizes, dates and
// states), "live" (a file the test adds once told, through a request it holds)
// and "upload" (a file dropped on the page).
const QByteArray kDriverPage = R"(<!DOCTYPE html><html><body>
<pre id="out">started</pre>
<iframe id="app" src="/" width="WIDTH" height="560"></iframe>
<script>
const probe = 'PROBE';
const stage = 'STAGE';
const out = document.getElementById('out');
const frame = document.getElementById('app');
let step = 'wrong';
function note(text) { out.textContent = text; }
frame.addEventListener('load', () => {
  const doc = frame.contentDocument;
  const names = () => Array.from(doc.querySelectorAll('#entries tr')).map(tr => tr.dataset.name);
  const text = () => doc.body.innerText;
  // Whether every cell of the listing is shown inside the frame's width,
  // and nothing makes the page scroll sideways.
  const fits = () => {
    const width = doc.documentElement.clientWidth;
    const cells = Array.from(doc.querySelectorAll('#entries td'));
    return cells.every(td => {
      const box = td.getBoundingClientRect();
      return td.textContent === '' || (box.width > 0 && box.left >= 0 && box.right <= width + 1);
    }) && doc.documentElement.scrollWidth <= width;
  };
  const lit = () => Array.from(doc.querySelectorAll('#entries tr.changed'))
    .map(tr => tr.dataset.name + ':' + frame.contentWindow.getComputedStyle(tr).animationName).join(',');
  const finish = () => {
    step = 'done';
    const form = frame.contentWindow.getComputedStyle(doc.getElementById('login')).display;
    const report = names().join(',') + ';login-form:' + form + ';fits:' + (fits() ? 'yes' : 'no')
      + ';lit:' + lit() + ';text:' + text();
    note('shown:' + stage);
    frame.contentWindow.stopListening();
    fetch(probe + '/shown?' + encodeURIComponent(report), {mode: 'no-cors'}).catch(() => {});
  };
  const check = () => {
    if (step === 'wrong' && !doc.getElementById('login').hidden) {
      step = 'refused';
      doc.getElementById('username').value = 'alice';
      doc.getElementById('password').value = 'wrong';
      doc.getElementById('login').requestSubmit();
    } else if (step === 'refused' && doc.getElementById('loginError').textContent.length > 0) {
      if (stage === 'login')
        return finish();
      step = 'spaces';
      doc.getElementById('password').value = 's3cret';
      doc.getElementById('login').requestSubmit();
    } else if (step === 'spaces' && doc.querySelector('#spaceList a')) {
      if (stage === 'spaces')
        return finish();
      step = 'listing';
      doc.querySelector('#spaceList a').click();
    } else if (step === 'listing' && names().includes('before.txt') && doc.body.dataset.live === 'yes') {
      if (stage === 'folder' || stage === 'narrow')
        return finish();
      if (stage === 'live') {
        step = 'waiting';
        fetch(probe + '/ready', {mode: 'no-cors'}).catch(() => {});
      } else {
        step = 'dropped';
        const files = new DataTransfer();
        files.items.add(new File(['dropped on the page'], 'dropped.txt', {type: 'text/plain'}));
        doc.body.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
      }
    } else if (step === 'waiting' && names().includes('added.txt') && text().includes('Changed just now')) {
      finish();
    } else if (step === 'dropped' && text().includes('Added 1 file.')) {
      step = 'imported';
      fetch(probe + '/uploaded', {mode: 'no-cors'}).catch(() => {});
    } else if (step === 'imported' && names().includes('dropped.txt')) {
      finish();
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
        CTestSeam::setResourceRootForTests(m_Resources.path());
        settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("WebGuiApi"));
        ASSERT_TRUE(m_Api->start([](CHttpApi& a) { return a.startTcp(); }));
    }

    void TearDown() override
    {
        m_Api.reset();
        CTestSeam::setResourceRootForTests(QString());
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        CApiLogin::setInstance(nullptr);
        ArchiverTest::TearDown();
    }

    // Plays the synchronizer for the Space's queued GUI events (an upload's
    // import); false when none came.
    bool applyGuiEvents()
    {
        const QSharedPointer<CGuiEventManager> manager = CGuiEventManager::ofSpace(spaceID());
        if (!qmWaitFor([&] { return manager->hasEvents(); }))
            return false;
        while (manager->hasEvents()) {
            CEvent e = manager->takeNextEvent();
            if (e.getEventType() == CEvent::ET_EndOfStream)
                break;
            CSynchronizer sync(m_Space.data(), nullptr);
            manager->finishEvent(e, sync.process(e));
        }
        return true;
    }

    BrowserLogin m_Login;
    QmTestDir m_Resources;
    std::unique_ptr<CHttpApiThread> m_Api;
};

} // namespace webguibrowsertest

using namespace webguibrowsertest;

// One run of the browser up to a stage: the page's report (entry names, the
// login form's display, the page's text) and the screenshot it leaves.
struct BrowserStage
{
    QByteArray report;
    QString screenshot;
    bool ended = false;
};

TEST_F(WebGuiBrowser, LogsInListsASpaceAndShowsAFileAddedOnDisk)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup-deps.sh installs it)";

    // A member who may change files: the page's upload is taken.
    ASSERT_NO_FATAL_FAILURE(setLocalRights(0x541));
    writeFile(QStringLiteral("/before.txt"), "before");
    writeFile(QStringLiteral("/notes/plans.md"), "# Plans");
    scanAndArchive();

    const QString outputFolder = QStringLiteral(QM_TEST_BINARY_DIR "/output");
    ASSERT_TRUE(QDir().mkpath(outputFolder));

    // Runs the browser on the driver page up to the stage. "ready" (live) and
    // "uploaded" (upload) are held until the test has changed the Space.
    const auto runStage = [&](const QByteArray& stage, int width) {
        BrowserStage result;
        QMutex mutex;
        QPointer<QHttpResponse> held;
        std::atomic<bool> waiting {false};
        std::atomic<bool> shown {false};
        QmTestHttpServer probe;
        for (const QString& path : {QStringLiteral("/ready"), QStringLiteral("/uploaded")}) {
            probe.route(path, [&](QHttpRequest*, QHttpResponse* response) {
                QMutexLocker lock(&mutex);
                held = response;
                waiting = true;
            });
        }
        probe.route(QStringLiteral("/shown"), [&](QHttpRequest* request, QHttpResponse* response) {
            {
                QMutexLocker lock(&mutex);
                result.report = QByteArray::fromPercentEncoding(request->url().query().toUtf8());
            }
            shown = true;
            QmTestHttpServer::reply(response, 200, "ok");
        });
        EXPECT_TRUE(probe.start());
        QByteArray page = kDriverPage;
        page.replace("PROBE", probe.baseUrl().toUtf8()).replace("STAGE", stage).replace("WIDTH", QByteArray::number(width));
        EXPECT_TRUE(qmWriteFile(m_Resources.filePath(QStringLiteral("webgui/webgui/driver.html")), page));

        result.screenshot = outputFolder + QStringLiteral("/webgui-%1.png").arg(QString::fromLatin1(stage));
        QFile::remove(result.screenshot);
        QTemporaryDir profile;
        EXPECT_TRUE(profile.isValid());
        QProcess browser;
        browser.start(chromium,
                      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage"),
                       QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--window-size=%1,720").arg(width + 40),
                       QStringLiteral("--virtual-time-budget=30000"), QStringLiteral("--screenshot=") + result.screenshot,
                       QStringLiteral("http://127.0.0.1:%1/driver.html").arg(m_Api->api()->port())});
        EXPECT_TRUE(browser.waitForStarted(kQmWaitTimeoutMs));
        if (stage == "live" || stage == "upload") {
            EXPECT_TRUE(qmWaitFor([&] { return waiting.load() || browser.state() == QProcess::NotRunning; },
                                  3 * kQmWaitTimeoutMs))
                << stage.constData() << browser.readAllStandardError().constData();
            // Added on disk while the page shows the folder, or dropped on
            // the page: the scanner and the archiver record it and the event
            // stream tells the page.
            if (stage == "live")
                writeFile(QStringLiteral("/added.txt"), "added later");
            else
                EXPECT_TRUE(applyGuiEvents()) << "the upload brought no import";
            scanAndArchive();
            QMutexLocker lock(&mutex);
            if (held) {
                QHttpResponse* response = held.data();
                QMetaObject::invokeMethod(response, [response] { QmTestHttpServer::reply(response, 200, "go"); },
                                          Qt::QueuedConnection);
            }
        }
        EXPECT_TRUE(qmWaitFor([&] { return shown.load(); }, 3 * kQmWaitTimeoutMs)) << stage.constData();
        result.ended = qmWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 3 * kQmWaitTimeoutMs);
        if (!result.ended)
            browser.kill();
        browser.waitForFinished(kQmWaitTimeoutMs);
        probe.stop();
        QMutexLocker lock(&mutex);
        return result;
    };

    // A folder is listed before the files; the listing fits a phone-wide
    // frame (390 px) as it fits a desktop one (1280 px); a changed row is lit
    // and fades.
    const QByteArray year = QByteArray::number(QDate::currentDate().year());
    const struct
    {
        const char* stage;
        int width;
        QList<QByteArray> texts; // what the page shows at that stage
    } stages[] = {
        {"login", 960, {"Log in", "The user name or the password is wrong."}},
        {"spaces", 960, {"Spaces", "login-form:none"}},
        {"folder", 1280, {"notes,before.txt;", "fits:yes", "6 bytes", "Modified", "State", year}},
        {"narrow", 390, {"notes,before.txt;", "fits:yes", "6 bytes", year}},
        {"live", 960, {"before.txt", "added.txt", "Changed just now: added.txt", "lit:added.txt:changed-fade"}},
        {"upload", 960, {"dropped.txt", "19 bytes", "Added 1 file."}},
    };
    for (const auto& row : stages) {
        SCOPED_TRACE(row.stage);
        const BrowserStage shown = runStage(row.stage, row.width);
        for (const QByteArray& text : row.texts)
            EXPECT_TRUE(shown.report.contains(text)) << text.constData() << " in " << shown.report.constData();
        // No internal name reaches the page.
        EXPECT_FALSE(shown.report.contains("Error_")) << shown.report.constData();
        // Each listed file shows its sync state.
        if (QByteArray(row.stage) == "folder" || QByteArray(row.stage) == "narrow") {
            EXPECT_TRUE(shown.report.contains("Synced") || shown.report.contains("Waiting to sync"))
                << shown.report.constData();
        }
        EXPECT_TRUE(shown.ended);
        EXPECT_TRUE(QFileInfo(shown.screenshot).size() > 0) << shown.screenshot.toStdString();
    }
}
