#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QObject>
#include <QString>

#include "misc/CHttpStatus.h"
#include "misc/CTransferUrl.h"

class CHTTPImpl;
class CRegistrationData;
class CXMLReader;

// The transport of every registration-server request: it wraps a command body
// in the request envelope, adds the authorization block that identifies the
// device, encrypts the document for the server's public key, posts it and
// waits in a nested event loop, decrypts an armoured reply, parses it and
// turns a server exception into a result code. One object serves one request
// at a time on the thread that made it.
class CRegServerAccess : public QObject
{
    Q_OBJECT

public:
    // Result codes of the transport (0 is success).
    enum ECode {
        eOk = 0,
        eNoPasswordHash = -3,
        eKeyLibrary = -1001,
        eKeyInstall = -1002,
        eEncrypt = -1003,
        eDecrypt = -1004,
        eBadReply = -1006,
        eServerRetry = -1007,
        eBadUrl = -1009,
        eComms = -2000,
        eNoAuthCode = -2003,
        eNoLocalKey = -2004
    };

    static constexpr int kProtocolVersion = 1000;
    // A reply above this is refused before it is decrypted or parsed.
    static constexpr qint64 kMaxReplySize = 8 * 1024 * 1024;
    static constexpr int kMaxSends = 3;
    static const char kTemporaryKeyName[];
    static const char kUnregisteredCode[];
    static const char kDefaultPassPhrase[];

    CRegServerAccess();
    ~CRegServerAccess() override;

    void setRegServer(const QString& name, const QString& keyName, const CTransferUrl& url, const QString& passPhrase);
    void setUrl(const CTransferUrl& url);
    CTransferUrl url() const { return m_Url; }
    QString regServerName() const { return m_RegServerName; }
    QString keyName() const { return m_KeyName; }
    // The login whose data authorizes requests (default: the process-wide one).
    void setLogin(CRegistrationData* login) { m_Login = login; }
    CRegistrationData* login(CRegistrationData* given = nullptr) const;

    int sendWithAuthorization(const char* command, const QByteArray& body, QString* replyText, CXMLReader* reader,
                              int timeoutMs, CRegistrationData* login = nullptr);
    int sendWithTemporaryKey(const char* command, const QByteArray& body, QString* replyText);
    int sendRequest(const char* command, const QByteArray& data, QString* replyText, CXMLReader* reader,
                    int timeoutMs);
    int sendClearCommand(const QString& page, const char* command, const QByteArray& body, QString* replyText,
                         CXMLReader* reader, int timeoutMs);
    int sendClearRequest(const QString& page, const QByteArray& data, QString* replyText, CXMLReader* reader,
                         int timeoutMs);
    bool sendAndReceive(const QString& page, int timeoutMs, const QByteArray& data, QByteArray& reply, int& error);
    // For a service a server may leave out (its statistics): a server that
    // answers with a refusal is logged at Info, not as a failure. Requests
    // that reach no server stay warnings.
    void setOptionalService(bool optional) { m_OptionalService = optional; }
    bool encryptForServer(const QByteArray& plain, QByteArray& encrypted, int& error);
    // Fetches the server's key and puts it in the store in place of the old.
    int installServerKey();
    // The server's key blocks, asked for in the clear ("serverkey.htm").
    int fetchServerKey(QByteArray& key1, QByteArray& key2);
    // Puts key blocks in the store as the server's key, in place of the old.
    int installServerKey(const QByteArray& key1, const QByteArray& key2);
    static bool hasException(CXMLReader& reader, int& code);
    // Whether a result means the request never reached the server or its
    // answer was lost, so that nothing may be taken as done or refused.
    static bool isUndelivered(int result);
    // The server's primary exception code as a result code (0: none).
    static int mapException(qint64 primaryCode, bool isNumber);

    int getPublicAsTag(QByteArray& out, bool allowCreate, const QString& keyName, bool onlySecond);
    int getDeviceKeyAsTag(quint64 deviceId, QByteArray& out, bool allowCreate,
                          const QString& regServerName = QString(), CRegistrationData* login = nullptr);

    QByteArray buildRequest(const char* command, const QByteArray& body) const;
    static QString requestTime();

public slots:
    void onRequestFinished(bool error);

private slots:
    void onDownloadProgress(qlonglong bytes, qlonglong total);

private:
    // The -1009 rule of a failed request to a named server.
    void reportUnusableUrl(const char* command, int result) const;
    void logFailedRequest(const CTransferUrl& url) const;

    // Under the server-key lock.
    int storeServerKey(const QByteArray& key1, const QByteArray& key2);

    QString m_RegServerName;
    QString m_KeyName;
    CTransferUrl m_Url;
    QString m_PassPhrase;
    int m_Version = kProtocolVersion;
    int m_KeyVersion = 0;
    CHTTPImpl* m_Protocol = nullptr;
    QByteArray m_Reply;
    QEventLoop m_Loop;
    CTransferUrl m_RequestUrl;
    bool m_TooLarge = false;
    bool m_OptionalService = false;
    // Why the last request failed, kept for the one line that reports it.
    CHttpStatus m_FailedStatus;
    CRegistrationData* m_Login = nullptr;
    CRegistrationData* m_RequestLogin = nullptr;

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    // Replaces the clock of the request time (nullptr: the real one).
    static void setClockForTesting(QDateTime (*clock)());
};
