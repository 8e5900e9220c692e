#pragma once

#include <QObject>
#include <QStateMachine>
#include <QUrl>
#include <memory>

class CHTTPImpl;
class CWebDavTestStage;
class QFinalState;

// Decides whether a WebDAV server behaves as the client's WebDAV protocol
// needs: 28 requests in three stages (clean-up, test, clean-up) inside a
// folder of the test's own below the URL, judged into pass or fail. The test
// folder depends only on server, account and device, so a run removes what
// an interrupted one left.
class CWebDAVCompatibilityTest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool m_isRunning MEMBER m_isRunning)

public:
    static const char kCleanupBeforeStage[];
    static const char kTestStage[];
    static const char kCleanupAfterStage[];

    CWebDAVCompatibilityTest(
        const QUrl& url, const QString& user, const QString& password, const QString& deviceName);
    ~CWebDAVCompatibilityTest() override;

    // The test folder's name: 32 lower-case hexadecimal digits and "/".
    static QString testFolderName(const QUrl& url, const QString& user, const QString& deviceName);

    QUrl url() const { return m_Url; }
    bool isRunning() const { return m_isRunning; }
    bool result() const { return m_Result; }
    CWebDavTestStage* getStage(const QString& name) const;
    int stepCount() const;
    bool evaluateTestResults();

signals:
    void testSucceeded();
    void testFailed();
    void testAborted();
    void testProgress(int value, QString text);

public slots:
    void startTest();
    void abortTest();
    void onRunControl();
    void onTestFinished();

private:
    void buildMachine();
    CWebDavTestStage* buildCleanupStage(const QString& name, int offset);
    CWebDavTestStage* buildTestStage(const QString& name, int offset, QAbstractState* retryTarget);

    QStateMachine m_StateMachine;
    std::shared_ptr<CHTTPImpl> m_HttpImpl;
    QUrl m_Url;
    QString m_TestFolder;
    bool m_isRunning = false;
    bool m_Result = false;
};
