#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>

class CWebDAVCompatibilityTest;

// Runs one WebDAV compatibility test per URL of a list, all at once: reports
// every failed test by host, the summed progress, and once when all ended.
class CWebDAVCompatibilityTestManager : public QObject
{
    Q_OBJECT

public:
    CWebDAVCompatibilityTestManager(const QList<QUrl>& tests, const QString& deviceName, QObject* parent = nullptr);
    // Stops and releases the tests still held.
    ~CWebDAVCompatibilityTestManager() override;

    QList<CWebDAVCompatibilityTest*> tests() const { return m_Tests.keys(); }

signals:
    void finished(bool success);
    void progress(int current, QString what);
    void doTestFinished();
    void doTestFailed(QString host);

public slots:
    void onStartTests(QList<QUrl> tests);
    void processTest();
    void onStartTests() { processTest(); }
    void onTestSucceeded();
    void onTestFailed();
    void onTestProgress(int value, QString what);
    void onAbort();
    void debugStatus();

private:
    // The reporting test, when it is one of the list.
    CWebDAVCompatibilityTest* reporter();
    void countFinished();

    QMap<CWebDAVCompatibilityTest*, int> m_Tests;
    int m_FinishedCount = 0;
    QString m_DeviceName;
};
