#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "misc/CPhraseText.h"
#include "misc/CTransferUrl.h"

class CHttpProtocol;
class CWebDAVCompatibilityTestManager;

// Answers, before a server entry is created or changed, whether the client
// can work with a server at a URL with its credentials: a personal hosting
// server gets an encrypted ping that must come back encrypted with the same
// password, a WebDAV server the compatibility test. Every run ends with one
// testFinished(), after which the status and the error text are final.
class CServerTest : public QObject
{
    Q_OBJECT

public:
    enum EStatus { Idle = 0, Running = 1, Succeeded = 2, Failed = 4 };

    // The kernel phrases of the failures.
    static constexpr int kPhraseUnreachable = 196;
    static constexpr int kPhraseEmptyResponse = 197;
    static constexpr int kPhraseNotDecrypted = 198;
    static constexpr int kPhraseNotEncrypted = 199;
    // The hosting server's code for a password other than its own.
    static constexpr int kWrongPasswordCode = -25104;

    explicit CServerTest(QObject* parent = nullptr);
    ~CServerTest() override;

    // The device name the WebDAV test folder is made for: the host name.
    static QString getDefaultDeviceName();
    // The ping document at a time (UTC).
    static QByteArray pingDocument(const QDateTime& utc);

    void startTest(CTransferUrl& url, bool existingServer);
    void setKXPSServer(CTransferUrl url);
    void setWebDAVServer(CTransferUrl url);

    int getStatus() const { return m_Status; }
    QString getErrorText() const { return m_ErrorText; }
    CPhraseText getError() const { return m_Error; }

signals:
    void testFinished();

public slots:
    void onKXPSTestFinished(bool error);
    void onWebDAVTestFailed(QString host);
    void onWebDAVTestFinished();
    void onProgress(int cnt, QString msg);

private:
    void fail(const CPhraseText& error);
    void end(int status);

    int m_Status = Idle;
    QString m_ErrorText;
    CPhraseText m_Error;
    CTransferUrl m_Url;
    std::unique_ptr<CWebDAVCompatibilityTestManager> m_WebDAVTestManager;
    std::unique_ptr<CHttpProtocol> m_Protocol;
    bool m_ExistingServer = false;
};
