/*
 * Holds the compatibility tests in a map from each test to its latest progress value and folds
 * their signals into the manager's own. Loading a list builds and connects the tests;
 * processTest() sets them going. A report comes in through a slot that finds its test by sender().
 * An ended test stays in the map, so the count of ends can be compared with the map's size.
 * Loading another list or destroying the manager first drops the tests held.
 */
#include "CWebDAVCompatibilityTestManager.h"

#include "CGlobal.h"
#include "transfer/CWebDAVCompatibilityTest.h"

CWebDAVCompatibilityTestManager::CWebDAVCompatibilityTestManager(
    const QList<QUrl>& tests, const QString& deviceName, QObject* parent)
    : QObject(parent)
    , m_DeviceName(deviceName)
{
    onStartTests(tests);
}

CWebDAVCompatibilityTestManager::~CWebDAVCompatibilityTestManager()
{
    onAbort();
}

void CWebDAVCompatibilityTestManager::onStartTests(QList<QUrl> tests)
{
    onAbort();
    // A new list counts its own ends.
    m_FinishedCount = 0;
    for (QUrl url : qAsConst(tests)) {
        // Read before setUserInfo() strips the URL, and fully decoded, so a user name written as
        // a%40b reaches the test as a@b.
        const QString user = url.userName(QUrl::FullyDecoded);
        const QString password = url.password(QUrl::FullyDecoded);
        url.setUserInfo(QString());
        auto* test = new CWebDAVCompatibilityTest(url, user, password, m_DeviceName);
        m_Tests.insert(test, 0);
        bool connectResult
            = bool(connect(test, &CWebDAVCompatibilityTest::testSucceeded, this, &CWebDAVCompatibilityTestManager::onTestSucceeded));
        connectResult &= bool(connect(test, &CWebDAVCompatibilityTest::testFailed, this, &CWebDAVCompatibilityTestManager::onTestFailed));
        connectResult &= bool(connect(test, &CWebDAVCompatibilityTest::testProgress, this, &CWebDAVCompatibilityTestManager::onTestProgress));
        KX_ASSERT(connectResult);
    }
}

void CWebDAVCompatibilityTestManager::processTest()
{
    if (m_Tests.isEmpty()) {
        emit finished(true);
        return;
    }
    for (CWebDAVCompatibilityTest* test : m_Tests.keys()) {
        if (!test->isRunning())
            test->startTest();
    }
}

CWebDAVCompatibilityTest* CWebDAVCompatibilityTestManager::reporter()
{
    // sender() is set while a slot runs for a signal; after a direct call it is null, and the
    // slots below return without counting.
    auto* test = qobject_cast<CWebDAVCompatibilityTest*>(sender());
    KX_ASSERT(test);
    KX_ASSERT(m_Tests.contains(test));
    return m_Tests.contains(test) ? test : nullptr;
}

void CWebDAVCompatibilityTestManager::countFinished()
{
    ++m_FinishedCount;
    if (m_FinishedCount == m_Tests.size()) {
        emit finished(true);
        emit doTestFinished();
    }
}

void CWebDAVCompatibilityTestManager::onTestSucceeded()
{
    if (!reporter())
        return;
    countFinished();
}

void CWebDAVCompatibilityTestManager::onTestFailed()
{
    CWebDAVCompatibilityTest* test = reporter();
    if (!test)
        return;
    // The host goes out before the count, so the last failure is heard ahead of finished().
    emit doTestFailed(test->url().host());
    countFinished();
}

void CWebDAVCompatibilityTestManager::onTestProgress(int value, QString what)
{
    CWebDAVCompatibilityTest* test = reporter();
    if (!test)
        return;
    // The value replaces the test's former one: with tests at 5 and 7 the sum is 12, and a report
    // of 6 from the first makes it 13.
    m_Tests[test] = value;
    int sum = 0;
    for (int stored : qAsConst(m_Tests))
        sum += stored;
    emit progress(sum, what);
}

void CWebDAVCompatibilityTestManager::onAbort()
{
    for (CWebDAVCompatibilityTest* test : m_Tests.keys()) {
        // Disconnected first, so nothing abortTest() emits reaches the slots here. The deletion is
        // deferred because this call may come from inside a signal of the test itself.
        test->disconnect(this);
        test->abortTest();
        test->deleteLater();
    }
    m_Tests.clear();
}

void CWebDAVCompatibilityTestManager::debugStatus()
{
    const int total = m_Tests.isEmpty() ? 0 : m_Tests.size() * m_Tests.firstKey()->stepCount();
    QStringList lines;
    for (auto it = m_Tests.constBegin(); it != m_Tests.constEnd(); ++it) {
        lines << QStringLiteral("%1: %2").arg(
            it.key()->url().host(), it.value() == total ? QStringLiteral("finished") : QString::number(it.value()));
    }
    LOG_DEBUG << lines.join(QLatin1Char('\n'));
}
