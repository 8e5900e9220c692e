#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "QmHostStatistics.h"
#include "QmTestHttpServer.h"

class QHttpRequest;
class QHttpResponse;
class QTemporaryDir;
class XRGMCache;

// A registration server for tests, on the program's own HTTP layer at
// 127.0.0.1 and a free port, with its own key pair and key store in a
// temporary folder. It serves the server key ("serverkey.htm"), the armoured
// commands ("service.htm") and the ping page in clear, under <base>/reg/ and
// <base>/ping/. It keeps accounts and devices with their keys, a
// store-and-forward queue per device, a server list, a balance server, the
// repository, user blobs and public data; faults and server exceptions are
// set through its control methods. With the hosting service it also answers
// a hosting server's service page (<base>/zorp/p1_as/p1a/service.htm) and the
// root of a personal server.
class QmRegTestServer
{
public:
    enum EFault {
        eNoFault,
        eNoReply, // the request is never answered
        eSlow, // answered after the fault's delay
        eEmptyBody,
        eNonXml,
        eNoRoot, // XML without the root element
        e413,
        e500,
        eDropMidBody,
        eForeignKey, // armoured for a key the client does not hold
        eHugeReply // a reply of 10 MB
    };
    struct Request
    {
        QString page; // the path of the request
        QByteArray raw; // as received
        QString plain; // decrypted when it was armoured
        QString command;
        bool encrypted = false;
    };
    struct Message
    {
        quint64 id = 0;
        QString mtype;
        QString spaceHash;
        QString text;
        quint64 origin = 0;
        QString email; // store-and-forward: the recipient's e-mail address
        QString userName; // store-and-forward: the recipient's user name
        QString plain; // store-and-forward: the message decrypted with the server's key
    };
    // A notification the server was asked to deliver.
    struct Notification
    {
        int type = 0;
        QStringList receivers;
        QString subject;
    };
    // An invitation e-mail the server was asked to send.
    struct Email
    {
        QString userName;
        QString email;
        QString text;
        QString spaceName;
        int invitationType = 0;
    };

    // With tls, it answers over TLS with a certificate of its own (its CA in
    // caCertificatePath()).
    explicit QmRegTestServer(const QString& name, bool hostingService = false, bool tls = false);
    ~QmRegTestServer();
    QmRegTestServer(const QmRegTestServer&) = delete;
    QmRegTestServer& operator=(const QmRegTestServer&) = delete;

    // Makes the key pair (with the given RSA size) and starts listening.
    bool start(int rsaBits = 1024);
    void stop();

    QString name() const { return m_Name; }
    quint16 port() const { return m_Http.port(); }
    QString baseUrl() const { return m_Http.baseUrl(); }
    QString caCertificatePath() const { return m_Http.caCertificatePath(); }
    QString serviceUrl() const { return baseUrl() + QStringLiteral("/reg/"); }
    QString pingUrl() const { return baseUrl() + QStringLiteral("/ping/ping.htm"); }
    // The key-store name of this server's key on a client.
    QString keyName() const { return QStringLiteral("regserver::") + m_Name; }
    // A server-list group naming this server.
    QByteArray listGroup() const;
    // The redirector of the service's web pages (help, web registration, new
    // password, web login): "<url>?lang=..&page=<name>" answers a small page
    // titled after it, 404 for a page it does not have.
    QString webPagesUrl() const { return baseUrl() + QStringLiteral("/web/"); }

    // ---- Accounts and devices
    void addAccount(const QString& userName, const QString& email = QString());
    // A device of the user with its public key blocks (empty: none known).
    void addDevice(const QString& userName, quint64 deviceId, const QByteArray& key1 = QByteArray(),
                   const QByteArray& key2 = QByteArray());
    QList<Message> queue(quint64 deviceId) const;
    // The public key blocks "getkey" hands out for a device: given to
    // addDevice, or brought by the device itself (as "isActivated" does) once
    // it proved its account's password and the keys name that device.
    QPair<QByteArray, QByteArray> deviceKeys(quint64 deviceId) const;
    // The store-and-forward messages for users without a device or known
    // only by e-mail address.
    QList<Message> storeAndForward() const { return queue(0); }
    QList<Email> emails() const;
    QList<Notification> notifications() const { QMutexLocker l(&m_Mutex); return m_Notifications; }
    // The server's own name for a user in search answers.
    void setAccountServer(const QString& userName, const QString& regServerName);
    // "connect" of the user then needs this MD5 password hash (-3 otherwise).
    void setAccountPassword(const QString& userName, const QString& md5Password);
    // The user is registered on the named other server: "connect" answers -13.
    void setAccountHome(const QString& userName, const QString& regServerName);

    // ---- Control
    void setFault(EFault fault, int count = 1, int delayMs = 0);
    // Out of service: every request is refused (503) before it is read,
    // until the server is back.
    void setOutOfService(bool out);
    // The next count replies to the command (empty: any) carry this primary code.
    void setPrimaryCode(const QString& command, int code, int count = 1);
    // Replaces the answer of a command: the elements inside the root (empty:
    // the server's own answer again).
    void setReply(const QString& command, const QByteArray& inner);
    // A message for the device, left by the server itself or (origin not 0)
    // by that device of a user; "getMessage" names the sender beside it.
    void queueMessage(quint64 deviceId, const QString& mtype, const QString& text, quint64 origin = 0);
    // Elements added to every "getMessage" answer (e.g. "<intervall>1000</intervall>").
    void setPollElements(const QByteArray& inner) { QMutexLocker l(&m_Mutex); m_PollElements = inner; }
    void setOtherServers(const QStringList& names) { QMutexLocker l(&m_Mutex); m_OtherServers = names; }
    void setServerList(const QByteArray& text) { QMutexLocker l(&m_Mutex); m_ServerList = text; }
    void setBalanceServer(const QString& name) { QMutexLocker l(&m_Mutex); m_BalanceServer = name; }
    void setRepository(const QByteArray& bytes) { QMutexLocker l(&m_Mutex); m_Repository = bytes; }
    // The repository entry of one user's devices (others get the one above):
    // each user's own cloud server, under that user's key.
    void setUserRepository(const QString& userName, const QByteArray& bytes);
    // How many of the user's devices have public keys "getkey" hands out.
    int devicesWithKeys(const QString& userName) const;
    // A user blob as the server keeps it (content already encrypted).
    void setUserBlob(const QString& globalId, const QString& type, const QByteArray& content);
    void setPublicData(quint64 userId, quint64 pubMod, const QString& email, const QByteArray& pubUserData);
    // The hosting service's statistics name this server version and one
    // entry per asked Space number (empty: a fixed reply of one Space).
    void setHostingVersion(const QString& version) { QMutexLocker l(&m_Mutex); m_Statistics.version = version; }
    // The snapshot threshold those statistics give, as text (empty: none).
    void setSnapshotThreshold(const QByteArray& text)
    {
        QMutexLocker l(&m_Mutex);
        m_Statistics.snapshotThreshold = text;
    }

    // Answers a request that reached another server of the same test (a
    // hosting server that also offers the hosting service on its port).
    void serveRequest(QHttpRequest* request, QHttpResponse* response) { handle(request, response); }

    // ---- Key repository: parcels per public key ID (user key parcels carry
    // the repository identifier as global ID)
    struct Parcel
    {
        quint64 id = 0;
        QString type;
        QString status;
        quint64 publicKeyId = 0;
        QString globalId;
        QByteArray content; // as the client protected it
    };
    // The server's exception codes that the client reads as -1014 (no
    // repository), -1020 (repository disabled) and -1021 (bad public key);
    // give them with setPrimaryCode.
    static constexpr int kRepositoryMissing = -30001;
    static constexpr int kRepositoryDisabled = -24920;
    static constexpr int kBadPublicKey = -24919;
    QList<Parcel> parcels(quint64 publicKeyId) const;
    QList<Parcel> allParcels() const;
    void storeParcel(const Parcel& parcel);
    // Whether the repository capability is set for the users (initially yes).
    // A provider code the pre-login resolves (case-insensitively) to a
    // distributor with its client settings ("name=value" lines).
    void addProvider(const QString& code, const QString& distributor, const QString& clientSettings = QString());
    // An authentication token of a provider's web login that stands for the user.
    void addAuthToken(const QString& token, const QString& userName);
    // The temporary password "sendPasswd" mailed to the user last (empty:
    // none); once one was mailed, "setpasswordbytmp" takes only it, once, and
    // sets the new password.
    QString temporaryPassword(const QString& userName) const;
    // While pending, every activation check answers "not activated yet".
    void setActivationPending(bool pending) { QMutexLocker l(&m_Mutex); m_ActivationPending = pending; }
    bool repositoryEnabled() const;
    void setRepositoryEnabled(bool enabled);
    // The "parcel-changed" messages relayed to the devices, in order.
    QList<Message> parcelChangedMessages() const;

    // Called with each command before its reply goes out (outside the
    // server's lock), so a test can act while the client waits.
    void setCommandObserver(const std::function<void(const QString& command)>& observer);

    QList<Request> requests() const;
    QStringList commands() const;
    int requestCount() const;
    void clearRequests();

private:
    void handle(QHttpRequest* request, QHttpResponse* response);
    static void answerWebPage(QHttpRequest* request, QHttpResponse* response);
    // The reply document of a decoded request (under the mutex).
    QByteArray answer(const Request& request, const QByteArray& authKeyName, bool* encrypt, QByteArray* encryptFor);
    QByteArray hostingAnswer(const Request& request);
    QByteArray parcelAnswer(const QString& command, const QString& plain); // under the mutex
    QByteArray learnKeys(const QString& plain);
    void rememberDeviceKeys(const QByteArray& plain); // under the mutex
    QByteArray statisticsAnswer(const QByteArray& plain) const; // under the mutex
    QByteArray encryptFor(const QByteArray& keyName, const QByteArray& plain);

    QString m_Name;
    bool m_HostingService;
    QmTestHttpServer m_Http;
    std::unique_ptr<QTemporaryDir> m_Folder;
    std::unique_ptr<XRGMCache> m_Keys;
    QByteArray m_PublicKey1;
    QByteArray m_PublicKey2;

    mutable QMutex m_Mutex; // guards every member below
    struct Account
    {
        QString userName;
        QString email;
        QList<quint64> devices;
        quint64 userId = 0;
        QString md5Password; // empty: any
        QString home; // another server's name: the user is not here
        QString server; // the registration server named in search answers (empty: this one)
    };
    Account& account(const QString& userName); // under the mutex
    // The sender elements of a delivered message (under the mutex).
    QByteArray senderElements(quint64 origin) const;
    QByteArray connectAnswer(const QByteArray& plain);
    quint64 m_NextUserId = 100;
    quint64 m_NextDeviceId = 9000;
    QMap<QString, Account> m_Accounts; // by lower-case user name
    QMap<quint64, QPair<QByteArray, QByteArray>> m_DeviceKeys;
    QMap<quint64, QList<Message>> m_Queues;
    quint64 m_NextMessageId = 1;
    QList<Request> m_Requests;
    QList<Email> m_Emails;
    QList<Notification> m_Notifications;
    EFault m_Fault = eNoFault;
    bool m_OutOfService = false;
    int m_FaultCount = 0;
    int m_FaultDelayMs = 0;
    QMap<QString, QPair<int, int>> m_PrimaryCodes;
    QMap<QString, QByteArray> m_Replies;
    QMap<QString, QString> m_AuthTokens; // token -> user name
    QMap<QString, QPair<QString, QString>> m_Providers; // lower-cased code -> distributor, settings
    QStringList m_OtherServers;
    QByteArray m_PollElements;
    QByteArray m_ServerList;
    QString m_BalanceServer;
    QByteArray m_Repository;
    QMap<QString, QByteArray> m_UserRepositories; // by lower-case user name
    QmHostStatistics m_Statistics;
    QMap<QString, QPair<QString, QByteArray>> m_Blobs;
    struct PublicData
    {
        quint64 pubMod = 0;
        QString email;
        QByteArray data;
    };
    QMap<quint64, PublicData> m_PublicData;
    QMap<quint64, QMap<QString, Parcel>> m_Parcels; // by public key ID, then "type:globalid"
    quint64 m_NextParcelId = 1;
    quint64 m_NextPublicKeyId = 5000;
    bool m_RepositoryEnabled = true;
    bool m_ActivationPending = false;
    QMap<QString, QString> m_TemporaryPasswords; // lower-case user name -> the last one mailed (empty: used)
    int m_NextTemporaryPassword = 1;
    QByteArray temporaryPasswordAnswer(const QString& command, const QByteArray& plain); // under the mutex
    QList<Message> m_ParcelChanged;
    std::function<void(const QString&)> m_Observer;
};
