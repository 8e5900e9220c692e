// The WebDAV compatibility test against a real Apache with mod_dav, and
// against Apache behind a server that breaks one kind of answer.
#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "QmApacheDav.h"
#include "QmBrokenDavServer.h"
#include "QmLogCapture.h"
#include "TransferTestUtil.h"
#include "transfer/CWebDAVCompatibilityTest.h"
#include "transfer/CWebDAVCompatibilityTestManager.h"
#include "transfer/CWebDavTestStage.h"

namespace {

const QString kDevice = QStringLiteral("test-device");

// One manager run: its signals, waited for until every test reported.
struct DavRun
{
    explicit DavRun(const QList<QUrl>& urls)
        : manager(urls, kDevice)
        , finished(&manager, &CWebDAVCompatibilityTestManager::doTestFinished)
        , failed(&manager, &CWebDAVCompatibilityTestManager::doTestFailed)
        , progress(&manager, &CWebDAVCompatibilityTestManager::progress)
    {
    }
    bool run()
    {
        manager.processTest();
        if (!qmWaitFor([&] { return finished.count() > 0; }))
            return false;
        QCoreApplication::processEvents();
        return finished.count() == 1;
    }
    QList<int> progressValues() const
    {
        QList<int> values;
        for (const QList<QVariant>& signal : progress)
            values << signal.at(0).toInt();
        return values;
    }
    CWebDAVCompatibilityTest* test() const { return manager.tests().value(0); }

    CWebDAVCompatibilityTestManager manager;
    QSignalSpy finished;
    QSignalSpy failed;
    QSignalSpy progress;
};

class WebDavCompatibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QmApacheDav::isInstalled())
            GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
        ASSERT_TRUE(apache.start(QStringLiteral("davuser"), QStringLiteral("dav secret"))) << apache.errorLog().toStdString();
    }
    // The Apache URL with the account, on another port when given.
    QUrl davUrl(quint16 port = 0) const
    {
        QUrl url(apache.davUrl());
        if (port != 0)
            url.setPort(port);
        url.setUserName(QStringLiteral("davuser"));
        url.setPassword(QStringLiteral("dav secret"));
        return url;
    }
    QString testFolderOnDisk(const QUrl& url) const
    {
        return apache.root() + QStringLiteral("/.quillmere/")
            + CWebDAVCompatibilityTest::testFolderName(url, QStringLiteral("davuser"), kDevice);
    }

    QmApacheDav apache;
};

TEST_F(WebDavCompatibilityTest, ApachePassesAndNothingIsLeftBehind)
{
    DavRun run({davUrl()});
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.failed.count(), 0);
    EXPECT_TRUE(run.test()->result());
    EXPECT_EQ(run.test()->stepCount(), 28);
    const QList<int> values = run.progressValues();
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.first(), 1);
    EXPECT_EQ(values.last(), 28);
    EXPECT_TRUE(QDir(apache.root() + QStringLiteral("/.quillmere")).exists());
    EXPECT_FALSE(QDir(testFolderOnDisk(davUrl())).exists());
    // Both probes answered differently, and the server reported both ways of checking.
    const CWebDavTestStage* stage = run.test()->getStage(QLatin1String(CWebDAVCompatibilityTest::kTestStage));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->getStep(QStringLiteral("Test1"))->result().status, 404);
    EXPECT_EQ(stage->getStep(QStringLiteral("TestStage_Test2"))->result().status, 201);
    EXPECT_TRUE(stage->getStep(QStringLiteral("Test10"))->result().values.value(QStringLiteral("VERIFICATIONWITHHEAD")).toBool());
    EXPECT_TRUE(stage->getStep(QStringLiteral("Test11"))->result().values.value(QStringLiteral("PROGRESSENABLED")).toBool());
}

TEST_F(WebDavCompatibilityTest, AnInterruptedRunIsCleanedUpByTheNext)
{
    {
        DavRun first({davUrl()});
        first.manager.processTest();
        // Stopped inside the test stage, after the uploads.
        ASSERT_TRUE(qmWaitFor([&] { return first.progressValues().contains(18); }));
        first.manager.onAbort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QDir(testFolderOnDisk(davUrl())).exists());
    DavRun second({davUrl()});
    ASSERT_TRUE(second.run());
    EXPECT_EQ(second.failed.count(), 0);
    EXPECT_FALSE(QDir(testFolderOnDisk(davUrl())).exists());
}

struct BrokenCase {
    QmBrokenDavServer::EMode mode;
    bool passes;
    const char* what;
};

TEST_F(WebDavCompatibilityTest, BrokenServersFail)
{
    const BrokenCase cases[] = {
        {QmBrokenDavServer::ePassThrough, true, "nothing broken"},
        {QmBrokenDavServer::eRangeIgnored, true, "range ignored, length on HEAD"},
        {QmBrokenDavServer::eNoHeadLength, true, "no length on HEAD, range honoured"},
        {QmBrokenDavServer::eRangeIgnoredNoHeadLength, false, "neither"},
        {QmBrokenDavServer::eMoveOverwrites, false, "MOVE without overwrite replaces"},
        {QmBrokenDavServer::eCreatingPutAnswers200, false, "a creating PUT answers 200"},
        {QmBrokenDavServer::ePropfindRedirects, false, "PROPFIND redirects"},
        {QmBrokenDavServer::ePropfindSameStatus, false, "one PROPFIND status for missing and existing"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        QmBrokenDavServer broken(apache.port(), c.mode);
        ASSERT_TRUE(broken.start());
        QmLogCapture log(QmLogCapture::eAdmitAll);
        DavRun run({QUrl(broken.url(davUrl().toString()))});
        ASSERT_TRUE(run.run());
        EXPECT_EQ(run.failed.count(), c.passes ? 0 : 1);
        EXPECT_EQ(run.test()->result(), c.passes);
        if (!c.passes) {
            EXPECT_EQ(run.failed.first().at(0).toString(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(run.progressValues().last(), 28);
            EXPECT_TRUE(log.contains(QStringLiteral("Server incompatible!")));
        }
    }
}

TEST_F(WebDavCompatibilityTest, AFailingCleanupStopsEarly)
{
    QmBrokenDavServer broken(apache.port(), QmBrokenDavServer::eDeleteForbidden);
    ASSERT_TRUE(broken.start());
    QmLogCapture log(QmLogCapture::eAdmitAll);
    DavRun run({QUrl(broken.url(davUrl().toString()))});
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.failed.count(), 1);
    // Three attempts of the first step, then the end: nothing was created.
    const QList<int> values = run.progressValues();
    ASSERT_GE(values.size(), 2);
    EXPECT_LE(*std::max_element(values.begin(), values.end() - 1), 6);
    for (const CWebDavTestStep* step :
        run.test()->getStage(QLatin1String(CWebDAVCompatibilityTest::kTestStage))->steps())
        EXPECT_EQ(step->result().status, -1) << step->objectName().toStdString();
    EXPECT_FALSE(QDir(apache.root() + QStringLiteral("/.quillmere")).exists());
    EXPECT_TRUE(log.contains(QStringLiteral("CleanupBeforeStage_Cleanup1")));
}

TEST_F(WebDavCompatibilityTest, AStepFailingOnceRestartsTheSequence)
{
    QmBrokenDavServer broken(apache.port(), QmBrokenDavServer::eFailOnce, QStringLiteral("PUT"),
        QStringLiteral("fffa41cae6086dff93debe2dd77e9e9f"));
    ASSERT_TRUE(broken.start());
    DavRun run({QUrl(broken.url(davUrl().toString()))});
    ASSERT_TRUE(run.run());
    EXPECT_EQ(broken.failures(), 1);
    EXPECT_EQ(run.failed.count(), 0);
    // Progress went back to the first clean-up step after Test5 (value 14).
    const QList<int> values = run.progressValues();
    const int failedAt = values.indexOf(14);
    ASSERT_GE(failedAt, 0);
    EXPECT_EQ(values.value(failedAt + 1), 1);
    EXPECT_EQ(values.last(), 28);
}

TEST_F(WebDavCompatibilityTest, TwoUrlsReportOnceAfterBoth)
{
    QmBrokenDavServer second(apache.port(), QmBrokenDavServer::ePassThrough);
    ASSERT_TRUE(second.start());
    DavRun run({davUrl(), QUrl(second.url(davUrl().toString()))});
    QSignalSpy done(&run.manager, &CWebDAVCompatibilityTestManager::finished);
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.failed.count(), 0);
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.first().at(0).toBool());
    EXPECT_EQ(run.progressValues().last(), 56);
    for (CWebDAVCompatibilityTest* test : run.manager.tests())
        EXPECT_TRUE(test->result());

    // A new list counts its own ends.
    run.manager.onStartTests({davUrl()});
    run.finished.clear();
    ASSERT_TRUE(run.run());
}

TEST(WebDavCompatibilityManager, AnEmptyListFinishesAtOnceWithoutAReport)
{
    CWebDAVCompatibilityTestManager manager({}, kDevice);
    QSignalSpy finished(&manager, &CWebDAVCompatibilityTestManager::finished);
    QSignalSpy done(&manager, &CWebDAVCompatibilityTestManager::doTestFinished);
    manager.processTest();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_EQ(done.count(), 0);
}

TEST(WebDavCompatibilityManager, TheTestFolderDependsOnServerAccountAndDevice)
{
    const QUrl withPort(QStringLiteral("https://dav.example:8443/files/"));
    const QUrl withoutPort(QStringLiteral("https://dav.example/files/"));
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash("dav.example:8443_https_anna_laptop", QCryptographicHash::Md5).toHex()) + "/";
    EXPECT_EQ(CWebDAVCompatibilityTest::testFolderName(withPort, QStringLiteral("anna"), QStringLiteral("laptop")), expected);
    EXPECT_EQ(CWebDAVCompatibilityTest::testFolderName(withoutPort, QStringLiteral("anna"), QStringLiteral("laptop")),
        QString::fromLatin1(
            QCryptographicHash::hash("dav.example_https_anna_laptop", QCryptographicHash::Md5).toHex()) + "/");
    EXPECT_NE(CWebDAVCompatibilityTest::testFolderName(withoutPort, QStringLiteral("anna"), QStringLiteral("desk")),
        CWebDAVCompatibilityTest::testFolderName(withoutPort, QStringLiteral("anna"), QStringLiteral("laptop")));

    CWebDAVCompatibilityTest test(withPort, QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("laptop"));
    EXPECT_EQ(test.url().path(), QStringLiteral("/files/.quillmere/"));
    EXPECT_EQ(test.stepCount(), 28);
    const CWebDavTestStage* stage = test.getStage(QLatin1String(CWebDAVCompatibilityTest::kTestStage));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->progressOffset(), 6);
    EXPECT_EQ(test.getStage(QLatin1String(CWebDAVCompatibilityTest::kCleanupAfterStage))->progressOffset(), 22);
    EXPECT_EQ(stage->steps().size(), 16);
}

} // namespace
