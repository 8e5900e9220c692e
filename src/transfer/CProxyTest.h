#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "IniFile/CIniFileSettings.h"
#include "transfer/CHTTPImpl.h"

class CHttpProtocol;
class CAutoConfigProxyFactory;

// Checks a proxy configuration before the user saves it: fetches the
// registration server's ping document through the configuration under test
// (for a script, after loading it and asking it once) and reports one result
// with a message for the user.
class CProxyTest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool status READ isStarted NOTIFY doStatusChanged)

public:
    enum ProxyTestResult {
        NotStarted = 0,
        Running = 1,
        CompletedOK = 2,
        CouldNotReadPacFile = 3,
        RequestProxyFailed = 4,
        UnknownWebSite = 5,
        BadHostServerStatus = 6,
        HostServerError = 7,
        NetworkError = 8,
        ProxyAuthenticationRequiredError = 9,
        TimedOut = 10,
        Aborted = 11,
        UnknownError = 12
    };
    Q_ENUM(ProxyTestResult)

    explicit CProxyTest(QObject* parent = nullptr);
    ~CProxyTest() override;

    bool isStarted() const { return m_Status != NotStarted; }
    ProxyTestResult getStatus() const { return m_Status; }
    QString getMessage() const { return m_Message; }
    CHTTPImpl::CStatus getHttpStatus() const { return m_HttpStatus; }

    void startTest(const CIniFileSettings::ProxyConfig& settings);

signals:
    void doStatusChanged(CProxyTest::ProxyTestResult status);
    void doTestFinished(CProxyTest::ProxyTestResult status, QString message);

protected slots:
    void onPingFinished(bool error);

private:
    void setStatus(ProxyTestResult status);
    void finish(ProxyTestResult status);

    QString m_Message;
    uint m_HostServerStatus = 0;
    int m_HostServerErrorCode = 0;
    CHTTPImpl::CStatus m_HttpStatus;
    std::unique_ptr<CHttpProtocol> m_Protocol;
    ProxyTestResult m_Status = NotStarted;
    bool m_PingRunning = false;
};

Q_DECLARE_METATYPE(CProxyTest::ProxyTestResult)
