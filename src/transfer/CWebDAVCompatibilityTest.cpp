/*
 * Runs a fixed sequence of WebDAV steps against a folder on the server and turns their results
 * into one verdict: compatible or not. A state machine takes the run through a first cleanup, the
 * tests and a last cleanup, with one HTTP engine shared by every step. The machine is built once,
 * in the constructor, from URLs fixed at that point. When it finishes, the stages and steps are
 * looked up by name, their stored results are compared, and the outcome goes out as a signal.
 */
#include "CWebDAVCompatibilityTest.h"

#include <QCryptographicHash>
#include <QFinalState>

#include "CGlobal.h"
#include "misc/CTransferPath.h"
#include "transfer/CHTTPImpl.h"
#include "transfer/CWebDavTestStage.h"

// Each name is given to a stage when it is built and is the key getStage() finds it by, so the
// three must differ.
const char CWebDAVCompatibilityTest::kCleanupBeforeStage[] = "CleanupBeforeStage";
const char CWebDAVCompatibilityTest::kTestStage[] = "TestStage";
const char CWebDAVCompatibilityTest::kCleanupAfterStage[] = "CleanupAfterStage";

namespace {

const char kClientFolder[] = ".quillmere/";

QUrl withPath(const QUrl& url, const QString& path)
{
    QUrl result = url;
    result.setPath(path);
    return result;
}

} // namespace

CWebDAVCompatibilityTest::CWebDAVCompatibilityTest(
    const QUrl& url, const QString& user, const QString& password, const QString& deviceName)
    : m_HttpImpl(std::make_shared<CHTTPImpl>())
    , m_Url(url.adjusted(QUrl::RemoveUserInfo))
    , m_TestFolder(testFolderName(url, user, deviceName))
{
    // The client folder is appended without a separator, so a path that is not empty has to end in
    // a slash: "/dav/" becomes "/dav/.quillmere/".
    const QString path = m_Url.path();
    KX_ASSERT(path.isEmpty() || path.endsWith(QLatin1Char('/')));
    m_Url.setPath(path + QLatin1String(kClientFolder));
    m_HttpImpl->setCredentials(user, password);
    // The steps receive their URLs while the machine is built, so m_Url must have its final path
    // and m_TestFolder must be set before this call.
    buildMachine();
}

CWebDAVCompatibilityTest::~CWebDAVCompatibilityTest()
{
    m_StateMachine.stop();
    // The steps go with the machine; the engine must not report to them.
    m_HttpImpl->disconnect();
    // Aborting comes after the disconnect, so that a signal raised by the abort itself finds no
    // receiver.
    m_HttpImpl->abort();
}

// The name depends only on host, port, scheme, user and device, so a later run of the same device
// returns to the same folder and its first cleanup meets what an earlier run left there.
QString CWebDAVCompatibilityTest::testFolderName(const QUrl& url, const QString& user, const QString& deviceName)
{
    // QUrl gives port -1 when the URL names none. Host h, user u and device d over https give
    // "h_https_u_d", or "h:8080_https_u_d" with port 8080. User and device go into one arg() call
    // with the scheme, so a "%5" inside a user name is not taken for a placeholder.
    const QString text = url.port() < 1
        ? QStringLiteral("%1_%2_%3_%4").arg(url.host(), url.scheme(), user, deviceName)
        : QStringLiteral("%1:%2_%3_%4_%5").arg(url.host()).arg(url.port()).arg(url.scheme(), user, deviceName);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
        + QLatin1Char('/');
}

void CWebDAVCompatibilityTest::buildMachine()
{
    auto* final = new QFinalState;
    CWebDavTestStage* before = buildCleanupStage(QLatin1String(kCleanupBeforeStage), 0);
    // Offsets number the steps through all stages: the cleanup adds 6 and the test stage 16, so
    // the tests start at 6 and the last cleanup at 22.
    const int testOffset = before->steps().size();
    CWebDavTestStage* test = buildTestStage(QLatin1String(kTestStage), testOffset, before);
    CWebDavTestStage* after
        = buildCleanupStage(QLatin1String(kCleanupAfterStage), testOffset + test->steps().size());
    before->addTransition(before, &CWebDavTestStage::succeeded, test);
    // Without a clean start no test runs, and evaluateTestResults() then gives false because this
    // stage did not succeed.
    before->addTransition(before, &CWebDavTestStage::failed, final);
    test->addTransition(test, &CWebDavTestStage::succeeded, after);
    // A failed test stage still gets its cleanup; the failure is not lost, since the verdict asks
    // the test stage itself.
    test->addTransition(test, &CWebDavTestStage::failed, after);
    after->addTransition(after, &CWebDavTestStage::succeeded, final);
    after->addTransition(after, &CWebDavTestStage::failed, final);
    // addState() makes the machine the parent, and so the owner. It is also what lets
    // findChildren() reach the stages and steps, and setInitialState() accepts only a state that
    // is already a child.
    m_StateMachine.addState(before);
    m_StateMachine.addState(test);
    m_StateMachine.addState(after);
    m_StateMachine.addState(final);
    m_StateMachine.setInitialState(before);
    bool connRes = true;
    for (CWebDavTestStage* stage : {before, test, after})
        connRes &= bool(connect(stage, &CWebDavTestStage::progress, this, &CWebDAVCompatibilityTest::testProgress));
    // Reaching the final state emits finished() and not stopped(), while stop() emits only
    // stopped(). An aborted run therefore never gets to onTestFinished().
    connRes &= bool(connect(&m_StateMachine, &QStateMachine::finished, this, &CWebDAVCompatibilityTest::onTestFinished));
    connRes &= bool(connect(&m_StateMachine, &QStateMachine::started, this, &CWebDAVCompatibilityTest::onRunControl));
    connRes &= bool(connect(&m_StateMachine, &QStateMachine::stopped, this, &CWebDAVCompatibilityTest::onRunControl));
    KX_ASSERT(connRes);
}

CWebDavTestStage* CWebDAVCompatibilityTest::buildCleanupStage(const QString& name, int offset)
{
    auto* stage = new CWebDavTestStage(name, offset);
    QUrl url = m_Url;
    url.setPath(m_Url.path() + m_TestFolder);
    QFinalState* final = stage->finalState();
    stage->addStep<CCleanup1Test>(QStringLiteral("Cleanup1"), url, final, stage, m_HttpImpl);
    stage->addStep<CCleanup2Test>(QStringLiteral("Cleanup2"), url, final, stage, m_HttpImpl);
    stage->addStep<CCleanup3Test>(QStringLiteral("Cleanup3"), url, final, stage, m_HttpImpl);
    stage->addStep<CCleanup4Test>(QStringLiteral("Cleanup4"), url, final, stage, m_HttpImpl);
    stage->addStep<CCleanup5Test>(QStringLiteral("Cleanup5"), url, final, stage, m_HttpImpl);
    CWebDavTestStep* last = stage->addStep<CCleanup6Test>(QStringLiteral("Cleanup6"), url, final, stage, m_HttpImpl);
    last->addTransition(last, &CWebDavTestStep::succeeded, final);
    last->addTransition(last, &CWebDavTestStep::failed, final);
    // A retry enters this same stage again from its beginning, not just the last step.
    last->addTransition(last, &CWebDavTestStep::retry, stage);
    return stage;
}

// The caller passes the first cleanup stage as retryTarget, so a retry during the tests repeats
// the cleanup before testing again.
CWebDavTestStage* CWebDAVCompatibilityTest::buildTestStage(const QString& name, int offset, QAbstractState* retryTarget)
{
    auto* stage = new CWebDavTestStage(name, offset);
    QUrl testUrl = m_Url;
    testUrl.setPath(m_Url.path() + m_TestFolder);
    const QUrl parentUrl = withPath(m_Url, CTransferPath(m_Url.path()).getParent().toString());
    QFinalState* final = stage->finalState();
    // The same step class runs on three URLs from the outside in: the parent of the client folder,
    // the client folder, then the test folder.
    stage->addStep<CPre1>(QStringLiteral("Pre1"), parentUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CPre1>(QStringLiteral("Pre1"), m_Url, final, retryTarget, m_HttpImpl);
    stage->addStep<CPre1>(QStringLiteral("Pre2"), testUrl, final, retryTarget, m_HttpImpl);
    // evaluateTestResults() looks up Test1 to Test4, Test10 and Test11 by these names; with one of
    // them renamed only here, the verdict is false.
    stage->addStep<CTest1>(QStringLiteral("Test1"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest2>(QStringLiteral("Test2"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest3>(QStringLiteral("Test3"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest4>(QStringLiteral("Test4"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest5>(QStringLiteral("Test5"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest6>(QStringLiteral("Test6"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest7>(QStringLiteral("Test7"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest8>(QStringLiteral("Test8"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest9>(QStringLiteral("Test9"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest10>(QStringLiteral("Test10"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest11>(QStringLiteral("Test11"), testUrl, final, retryTarget, m_HttpImpl);
    stage->addStep<CTest12>(QStringLiteral("Test12"), testUrl, final, retryTarget, m_HttpImpl);
    CWebDavTestStep* last = stage->addStep<CTest13>(QStringLiteral("Test13"), testUrl, final, retryTarget, m_HttpImpl);
    last->addTransition(last, &CWebDavTestStep::succeeded, final);
    last->addTransition(last, &CWebDavTestStep::failed, final);
    last->addTransition(last, &CWebDavTestStep::retry, retryTarget);
    return stage;
}

CWebDavTestStage* CWebDAVCompatibilityTest::getStage(const QString& name) const
{
    const QList<CWebDavTestStage*> stages = m_StateMachine.findChildren<CWebDavTestStage*>(name);
    return stages.isEmpty() ? nullptr : stages.last();
}

int CWebDAVCompatibilityTest::stepCount() const
{
    return m_StateMachine.findChildren<CWebDavTestStep*>().size();
}

void CWebDAVCompatibilityTest::startTest()
{
    // start() only schedules the start; m_isRunning turns true later, when started() arrives from
    // the event loop.
    if (!m_isRunning)
        m_StateMachine.start();
}

void CWebDAVCompatibilityTest::abortTest()
{
    m_StateMachine.stop();
    emit testAborted();
}

void CWebDAVCompatibilityTest::onRunControl()
{
    m_isRunning = m_StateMachine.isRunning();
}

bool CWebDAVCompatibilityTest::evaluateTestResults()
{
    KX_ASSERT(!m_StateMachine.isRunning());
    CWebDavTestStage* before = getStage(QLatin1String(kCleanupBeforeStage));
    CWebDavTestStage* test = getStage(QLatin1String(kTestStage));
    CWebDavTestStage* after = getStage(QLatin1String(kCleanupAfterStage));
    if (!before || !test || !after) {
        KX_ASSERT(before && test && after);
        return false;
    }
    const CWebDavTestStep* test1 = test->getStep(QStringLiteral("Test1"));
    const CWebDavTestStep* test2 = test->getStep(QStringLiteral("Test2"));
    const CWebDavTestStep* test3 = test->getStep(QStringLiteral("Test3"));
    const CWebDavTestStep* test4 = test->getStep(QStringLiteral("Test4"));
    const CWebDavTestStep* test10 = test->getStep(QStringLiteral("Test10"));
    const CWebDavTestStep* test11 = test->getStep(QStringLiteral("Test11"));
    if (!test1 || !test2 || !test3 || !test4 || !test10 || !test11) {
        KX_ASSERT(test1 && test2 && test3 && test4 && test10 && test11);
        return false;
    }
    // Statuses are compared with each other, not with fixed codes: 201 for Test1 and 412 for Test3
    // pass, 201 for both fails even if all stages succeeded. Of the last two values one is enough,
    // and a missing one counts as false.
    const bool result = before->isSuccess() && test->isSuccess() && after->isSuccess()
        && test1->result().status != test3->result().status && test2->result().status != test4->result().status
        && (test10->result().values.value(QStringLiteral("VERIFICATIONWITHHEAD")).toBool()
            || test11->result().values.value(QStringLiteral("PROGRESSENABLED")).toBool());
    LOG_DEBUG << "TestResult for" << m_HttpImpl->getRequestUrl();
    if (!result) {
        LOG_CRITICAL << "Failed!";
        LOG_CRITICAL << "Server incompatible!";
    }
    for (const CWebDavTestStage* stage : {before, test, after}) {
        for (const CWebDavTestStep* step : stage->steps()) {
            if (step->result().status != -1 && !step->result().success)
                LOG_DEBUG << m_Url.host() << step->objectName() << step;
        }
    }
    return result;
}

void CWebDAVCompatibilityTest::onTestFinished()
{
    m_Result = evaluateTestResults();
    // onRunControl() is not called on this path, so the flag is updated here, before the signals,
    // and a receiver can call startTest() at once.
    m_isRunning = m_StateMachine.isRunning();
    if (m_Result) {
        emit testSucceeded();
        return;
    }
    // Reports the full step count, 28, even if the run ended early.
    emit testProgress(stepCount(), QStringLiteral("Test Failed"));
    emit testFailed();
}
