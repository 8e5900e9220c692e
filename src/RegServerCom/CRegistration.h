#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "CPhrase.h"
#include "RegServerCom/CRegServerAccess.h"

class CRegServerUrls;
class CRegistrationData;
class CXMLReader;

// The XML command client of one registration server: one method per command,
// each building its body and sending it through the transport. Made on the
// stack for one conversation. Every command returns 0 or a negative result
// code and writes its out-parameters only on success.
class CRegistration
{
public:
    static constexpr int kShortTimeoutMs = 5000;

    explicit CRegistration(const QString& regServerName = QString());
    virtual ~CRegistration();
    CRegistration(const CRegistration&) = delete;
    CRegistration& operator=(const CRegistration&) = delete;

    // ---- Server selection
    void setRegServerByName(const QString& name, CPhrase* error = nullptr);
    void setRegServerOfLogin(CRegistrationData* login);
    void setRegServerFromEntry(const CRegServerUrls& entry);
    bool setName(const CTransferUrl& url, const QString& name, CPhrase* error = nullptr);
    void setServerUrl(const CTransferUrl& url);
    // The login whose data authorizes the requests (default: the process-wide one).
    void setLogin(CRegistrationData* login);

    QString regServerName() const { return m_RegServerName; }
    QString serverKeyName() const;
    QString deviceKeyName(quint64 deviceId) const;
    CRegServerAccess& access() { return m_Access; }

    // ---- Common request rules
    int sendAuthorizedRequest(const char* command, const QByteArray& body, qint64* intResult = nullptr,
                              CXMLReader* reader = nullptr, int timeoutMs = 0, CRegistrationData* login = nullptr);
    QString sendTextRequest(const char* command, const QByteArray& body, int* result, int timeoutMs);
    int sendRequest(const QByteArray& body, QString* url, QString* serverName);

    // ---- Account, device, login, password
    QString doRegister(const QString& ticket, const QString& email, bool emailSearchable, const QString& md5Password,
                       const QString& password, const QString& userName, const QString& deviceName,
                       const QString& distributor, const QString& language, const QString& session,
                       const QString& platform, const QString& canvass, int capability, int* result);
    QString registerDevice(const QString& ticket, const QString& email, bool emailSearchable,
                           const QString& md5Password, const QString& password, const QString& userName,
                           const QString& deviceName, const QString& distributor, const QString& language,
                           const QString& platform, const QString& canvass, int capability, int* result);
    QString connectDevice(const QString& ticket, const QString& userName, const QString& md5Password,
                          const QString& password, const QString& tmpPassword, const QString& deviceName,
                          const QString& distributor, const QString& clientDistributor, const QString& platform,
                          int* result);
    int authenticate(const QString& authToken, const QString& distributor, int capability, QString* userName,
                     QString* md5Password, QString* shadowKey, QString* url);
    int getPreLoginSettings(const QString& userDistributor, QString* clientSettings, QString* serverName,
                            QString* distributor, QByteArray* regServerList, QString* url);
    int getDeviceID(const QString& userName, const QString& messageType, qint64* deviceId);
    int isActivated(QString* shadowKey);
    int getActivation();
    int changeEmail(const QString& email);
    int setPassword(const QString& newMd5Password, const QString& newPassword, QString* shadowKey);
    int setPasswordByTmp(const QString& userName, const QString& newMd5Password, const QString& newPassword,
                         const QString& tmpPassword, QString* shadowKey);
    int remove(CRegistrationData* login);
    int sendPassword(const QString& userName, const QString& distributor, QString* url, QString* serverName);

    // ---- Directory, repository and user data
    int search(bool byEmail, const QString& phrase, bool askOtherServers, CXMLReader* reader);
    QString getRegServerList(int* result, int timeoutMs);
    QString getBalanceServer(int* result);
    QByteArray getRepository(int* result);
    QString getInfo(int* result);
    int setInfo(const QString& language, const QString& publicUserData, const QString& blobType,
                const QString& blobGlobalId, const QByteArray& blobContent);
    int getUserBlob(const QString& pubDataSecret, const QString& globalId, QByteArray* content);
    int getPublicUserData(quint64 userId, const QString& pubDataSecret, quint64* pubMod, QString* email,
                          QString* publicUserData);
    int getUserDataChangeList(const QString& changeList, QString* changeListOut);
    int revoke(const QString& userName, const QString& email, const QString& spaceHash, bool ownSpace);
    int installUserKey(quint64 deviceId);
    void removeMyKey(quint64 deviceId);
    int getParcels(const QByteArray& fragment, CXMLReader* reader);
    int setParcels(const QByteArray& fragment, CXMLReader* reader);

    // ---- Messages, notifications, ping, capability
    // Devices one message goes to at most; the server names them one by one.
    static constexpr int kMaxDevicesPerMessage = 1000;
    int send(const QString& userName, const QString& message, const char* command, const QString& spaceHash,
             const QString& messageType);
    int sendMessage(const QString& userName, const QString& message, const QString& spaceHash,
                    const QString& messageType);
    int sendToDevice(qint64 deviceId, const QString& message, const char* command, const QString& spaceHash,
                     const QString& messageType, qint64* nextDeviceId);
    int sendsf(const QString& email, const QString& userName, const QString& message, const QString& spaceHash);
    int sendEmail(const QString& userName, const QString& email, const QString& text, const QString& spaceName,
                  const QString& distributor, int invitationType);
    int sendNotification(const QString& distributor, uint type, const QStringList& receivers, const QString& subject,
                         const QString& text, qint64* intResult, QString* failureList);
    QString getMessage(const QString& distributor, const QString& media, const QString& platform,
                       qint64 lastMessageId, int* result);
    int deleteMessage(quint64 messageId);
    int pingRegServer();
    int queryCapability(const QString& action, uint capability, quint64* capabilityOut, quint64* serverCapability);

    // The crypters of the user data kept on the server.
    static QByteArray encryptPublicUserData(const QByteArray& plain);
    static QByteArray decryptPublicUserData(const QByteArray& encrypted);
    static QByteArray encryptUserBlob(const QByteArray& plain);
    static QByteArray decryptUserBlob(const QByteArray& encrypted);
    // The language sent with the login commands.
    static QString currentLocaleName();

private:
    CRegistrationData* login() const { return m_Access.login(); }

    QString m_RegServerName;
    CRegServerAccess m_Access;
};
