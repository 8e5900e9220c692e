#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "RegServerCom/CRegServerTaskHandle.h"
#include "RegServerCom/CRegistrationData.h"

class CInvitation;
class CInvitationMessage;
class CInvitationSenderTask;
class CInviteUserLookupTask;
class CRegServerPollerTask;
class CSendMessageTask;
class CWipeOutTask;
class CRebalanceTask;
class CSetUserInfoTask;
class CPublicUserData;
class CRegRepoTask;
class CRegRepository;
class CRegServerMessage;
class CSpace;
class CXMLReader;
class XRGMCache;

// The registration-server client: the registration data, the login status
// derived from the login record, the guarded changes of its state flags and
// the registration tasks, which it wakes when the network comes online.
class CRegServer : public CRegistrationData
{
    Q_OBJECT

public:
    // Derived from the login record on every call, never stored.
    enum ELoginStatus {
        eNotRegistered = 0,
        eNotActivated = 1,
        ePasswordWrong = 2, // or the login expired
        eUserDisabled = 3,
        eDeviceWipedOut = 4,
        eLoggedIn = 5
    };

    CRegServer();
    ~CRegServer() override;

    int getLoginStatus() const;
    // Logged in, or refused by the server for a reason the poller still follows.
    bool hasValidLogin() const;
    // Whether the login dialog must be shown; checkProfile also asks for a
    // complete profile when the installation requires one.
    bool needsLoginDialog(bool checkProfile) const;

    bool isAccountDisabled() const { return data()->m_UserDisabled; }
    bool isDeviceWipedOut() const { return data()->m_DeviceWipedOut; }
    // Change the flags in memory only (embedding and tests); the account
    // operations use the guarded changes below.
    void setAccountDisabled(bool disabled);
    void setDeviceWipedOut(bool wipedOut);

    // ---- Guarded status changes: saved in one transaction of the record and
    // followed by the status notification; a failed save leaves the record as
    // it was and notifies nothing.
    void markNotActivated();
    void markPasswordWrong(bool wrong, const QString& shadowKey);
    void markLoginExpired(bool expired);
    void markUserDisabled(bool disabled);
    void markDeviceWipedOut();
    // Forgets the device and user after the server no longer knows them
    // (status 0); false when the server refuses or the record cannot be saved.
    bool resetDeviceRegistration(bool defaultToLogin);

    // ---- Replies and result codes
    // Stores the account of a successful "connect" or "register" reply (not
    // yet activated) or maps the server's status; the result code.
    int handleRegistrationReply(const QString& reply, const QString& regServerName, const QString& distributor,
                                const QString& userName, const QString& authServiceCookie, const QString& password,
                                const QString& md5Hash, const QString& shadowKey, const QString& email,
                                bool defaultToLogin, bool authServiceLogin, QString* webAddress,
                                QString* regServerNameOut, CPhrase* phrase);
    // Sets the phrase for a result code, running the code's change of the
    // login record first; returns the code.
    int resultToPhrase(int code, const QString& argument, CPhrase* phrase, bool passwordFlag);
    // The status of a reply for the poller: its exception, else its status.
    static int checkAndLogError(CXMLReader& reader);
    // The two password hashes that stand for the password everywhere.
    static QString md5Password(const QString& password);
    static QByteArray sha256Password(const QString& password);

    // ---- Account data and passwords
    // The rules a user name, a password, its confirmation and a temporary
    // password must meet before anything is sent; a refusal sets the phrase.
    static bool validateUserName(const QString& userName, CPhrase* phrase);
    static bool validatePassword(const QString& password, CPhrase* phrase, bool strict);
    static bool validatePasswordConfirmation(const QString& confirmation, const QString& password, CPhrase* phrase);
    static bool validateTemporaryPassword(const QString& temporaryPassword, CPhrase* phrase);
    // Checks the password of the registered user: against the stored hash
    // once the server has accepted it, otherwise with the server; a refused
    // password keeps the stored hashes.
    int checkIfPasswordCorrect(const QString& userName, const QString& password, const QString& md5Hash,
                               CPhrase* phrase, bool passwordFlag);
    // The logged-in user's password, checked locally.
    bool checkLocalPassword(const QString& userName, const QString& password) const;
    // Applies the account data the server holds for this device ("getinfo").
    int getRegistrationInfo();
    // Sends the user's public data, with the profile picture when asked.
    int sendUserInfo(const QString& language, bool withPicture, const CPublicUserData& publicData);
    // Removes a device registration from its server and its key from the key
    // store; true when it is gone or was never registered.
    bool removeRegistration(CRegistrationData* registrationData);

    // The capability that asks the registration server for the newsletter.
    static constexpr int kNewsletterCapabilityBit = 4;
    // Longest server values the login record takes; longer ones are refused.
    static constexpr int kMaxServerValue = 4 * 1024;
    static constexpr int kMaxServerClientSettings = 64 * 1024;

    // ---- Login
    // Whether the named registration server is listed (the list is fetched
    // once when needed).
    bool checkRegServerKnown(const QString& regServerName, CPhrase* phrase);
    // Logs in on the login record's server and distributor.
    int loginUser(const QString& userName, const QString& password, const QString& temporaryPassword,
                  QString* webAddress, CPhrase* phrase, QStringList* candidates);
    // Logs a user in: a user registered here checks or renews the password;
    // anyone else connects this device, by e-mail address when the server
    // knows no such user, following one redirect to the user's own server.
    // Candidates receives the users of an ambiguous e-mail address.
    int login(const QString& regServerName, const QString& distributor, const QString& userName,
              const QString& authServiceCookie, const QString& password, const QString& md5Hash,
              const QString& shadowKey, const QString& temporaryPassword, bool authServiceLogin, QString* webAddress,
              CPhrase* phrase, QStringList* candidates);
    // Logs in for an external authentication service with its token.
    int loginWithAuthToken(const QString& regServerName, const QString& distributor,
                           const QString& authServiceCookie, const QString& authToken, const QString& password,
                           QString* webAddress, CPhrase* phrase);
    // The users of an e-mail address (-1011 with them); a name that is no
    // e-mail address gives the code back unchanged.
    int lookupUsersByEmail(int code, const QString& name, CPhrase* phrase, QStringList* users);

    // ---- Pre-login, registration and activation
    // Turns a provider code into a distributor with its client settings on
    // the server that knows it.
    bool preLogin(const QString& providerCode, bool* settingsApplied, QString* webAddress, CPhrase* phrase);
    // Registers a new user with this device (not yet activated).
    int registerUser(const QString& userName, const QString& password, const QString& email, const QString& canvass,
                     QString* webAddress, CPhrase* phrase);
    // Asks the user's server to send a temporary password by e-mail.
    int requestTemporaryPassword(const QString& userName, QString* webAddress, CPhrase* phrase,
                                 QStringList* candidates);
    // Asks the server whether the registration is activated; on success the
    // account data and the depot record follow.
    int checkIfRegistrationActivated(CPhrase* phrase);
    // Asks for another activation e-mail.
    bool requestActivationEmail(int* result);
    // The network state's answer whether the registration server is reachable.
    static bool checkRegServerOnline(const QString& regServerName);

    // ---- Start-up and poller services
    // Opens the process's key store (once); a failure is logged and the
    // start-up goes on. Tests give a key store of their own.
    static bool initXRGM(XRGMCache* keyStore = nullptr);
    // The stored messages for the poller, never during a login operation.
    QString getMessage(const QString& distributor, const QString& media, const QString& platform,
                       qint64 lastMessageId, int* result);

    // ---- Web pages of the registration service
    enum EWebPage {
        ePageForum = 1,
        ePageTutorials = 2,
        ePageFaq = 3,
        ePageLogin = 5,
        ePageInviteUser = 6,
        ePageRegister = 8,
        ePageLostPassword = 9,
        ePageChangeEmail = 10,
        ePageDownload = 11,
        ePageProviderInfo = 12,
        ePageHelp = 13
    };
    // The address of a page with the client's language, distributor and
    // platform; empty texts and zero sizes are not given (the login record's
    // server, distributor and cookie stand in).
    QString getWebPageUrl(int page, int width, int height, const QString& regServerName, const QString& distributor,
                          const QString& cookie) const;

    // Makes the start-up object re-evaluate the login.
    void notifyLoginStatusChanged();
    // How often the status was notified while no listener was registered.
    int unheardStatusChanges() const { return m_UnheardStatusChanges.load(); }

    // Wakes the registration tasks that the login status allows (and takes the
    // others off their queues), then the Spaces' network tasks.
    void onNetworkOnline();
    // A request to the named registration server failed to be delivered.
    void onRegServerRequestFailed(const QString& regServerName);
    // The address book changed: the public profiles are fetched again.
    void requestUserInfoUpdate();

    // The registration tasks.
    enum ETask { ePollerTask, eRebalanceTask, eSendMessageTask, eRegRepoTask, eSetUserInfoTask,
                 eInvitationSenderTask, eInviteUserLookupTask, eWipeOutTask, eTaskCount };
    CRegServerTaskHandle& task(ETask which) { return *m_Tasks[which]; }

    quint32 registrationID() const { return getRegistrationID(); }
    int loginStatus() const { return getLoginStatus(); }
    QString userName() const { return getUserName(); }
    // The registration server stored in the record (no distributor default).
    QString regServerName() const;
    // Sets the current login in memory (embedding and tests): its registration
    // ID, user name, server, and the record flags that give the status.
    void setLogin(quint32 registrationID, const QString& userName, const QString& regServerName, int loginStatus);

    // Set by the start-up object once it has followed up a login.
    bool isLoginCompleted() const override { return m_LoginCompleted.load(); }
    void setLoginCompleted(bool completed) { m_LoginCompleted = completed; }

    bool loadRegistrationRow(const CDBQuery& query, CPhrase* error) override;
    // Applies and saves the user's edit of the profile.
    bool updateProfile(const CUserProfile& profile);
    // Stores a new profile picture; an empty image removes it.
    bool setProfilePicture(const QByteArray& image);
    // The title of the user's own hosting-server record (the depot).
    QString cloudServerTitle() const;
    // Makes sure the record of the user's depot exists; with force it is
    // fetched again and updated even when it exists.
    bool getMyCloudServer(bool force);

    // The user's key repository on the registration server and its task.
    CRegRepository* repository() const { return m_Repository.get(); }
    CRegRepoTask* repositoryTask() const { return m_RegRepoTask.get(); }
    // Whether the key repository must synchronise with the server first.
    bool regRepoNeedsSynchronize() const;

    // ---- E-mail, password and the user's key (the login record is saved
    // in one transaction; a failed save leaves it as it was)
    // -1 changed, 0 confirmation pending, else the error code with its phrase.
    int changeEmail(const QString& email, const QString& userName, CPhrase* phrase);
    int setPassword(const QString& password, CPhrase* phrase);
    // Records the key pair and public key ID of the key repository.
    bool setUserKey(const QString& userKeyGlobalID, quint64 publicKeyID);
    // Tells the user's own devices which key parcels changed.
    int notifyParcelChanged(const QString& parcelList);

    // ---- Invitation and command documents (armoured, one line each)
    // The invitation of a Space; false when the Space is gone or a value
    // cannot be protected with the password.
    bool prepareInvitationMessages(quint32 spaceID, const QDateTime& inviteTime, const QString& password,
                                   const QString& text, int rights, bool hideLocalName, QString& out);
    void buildRejectDocument(const QString& spaceName, const QString& globalSpaceID, QString& out) const;
    void buildKickUserDocument(const QString& deviceGlobalID, const QString& globalSpaceID, const QDateTime& kickTime,
                               const QString& kickUserName, const QString& kickRegServerName, QString& out) const;
    void buildSpaceDeletedDocument(const QSharedPointer<CSpace>& space, QString& out) const;
    static void buildDepotChangedDocument(const QString& serverGlobalID, const QString& serverURL, uint logPageSize,
                                          const QStringList& globalSpaceIDs, QString& out);
    static void buildParcelListDocument(const QString& parcelList, QString& out);
    static void armourDocument(const QString& body, QString& out);
    // The value as it travels in an invitation with that password (hex of
    // its encryption; unchanged without a password). False when encrypting
    // failed.
    static bool encryptWithInvitationPassword(const QString& password, const QString& value, QString& out);

    // ---- Registration-server message jobs (tbl_regservermessage)
    // Prepares, encrypts and stores a job and wakes the sender; false when
    // nothing was stored.
    bool addInvitationJob(const QSharedPointer<CRegServerMessage>& job);
    // The job of the first row after that row ID; null when there is none or
    // it cannot be read (undecryptable is set then, the row stays).
    QSharedPointer<CRegServerMessage> getCurrentInvitationJob(quint32 afterID, quint32* unreadableID = nullptr);
    void invitationJobDone(quint32 messageID);
    CInvitationSenderTask* invitationSender() const { return m_InvitationSender.get(); }

    // ---- Sending and answering invitations
    // Completes and records an invitation when its job is queued.
    // Searches the account of an invitation by e-mail on the registration
    // server, once; false when the search failed.
    bool lookUpInvitationRecipient(CInvitationMessage* invMsg);
    bool prepareInvitation(CInvitationMessage* invMsg);
    // Delivers an invitation; result gets the server's code, mailSent whether
    // the invitation e-mail went out.
    bool sendInvitation(CInvitationMessage* invMsg, int& result, bool& mailSent);
    // Number of users registered with the e-mail address; -1 on failure. The
    // outputs are set only for exactly one user.
    int getUsernameByRegServerEmail(const QString& email, QString& userName, QString& regServerName);
    static void makeRecipientHash(const QString& globalSpaceID, const QString& recipient, QString& hash);
    // The server's result code goes to code when given.
    bool sendRefuseInvitation(const QString& userName, const QString& regServerName, const QString& spaceName,
                              const QByteArray& globalSpaceID, int* code = nullptr);
    bool rejectInvitation(uint invitationID);
    // Codes that count a message as delivered: the user or device is gone.
    static bool isDeliveredCode(int code);

    // ---- Notices to Space members through store-and-forward messages
    // Removes a member: revokes an invitation or tells the member, then kicks
    // locally. The Master-User is kept unless force is set.
    bool sendKickUser(quint32 spaceID, quint32 userID, int* memberStatus, QString* memberName, bool force);
    bool sendSpaceDeleted(const QString& userName, const QString& regServerName, const QSharedPointer<CSpace>& space);
    // code (optional) receives the registration server's result of the send.
    bool sendDepotDataChanged(int addressID, const QString& globalServerID, const QString& serverURL, int logPageSize,
                              const QStringList& globalSpaceIDs, QString* userName, int* code = nullptr);

    // ---- Received invitations of the current registration
    void addInvitation(const QSharedPointer<CInvitation>& invitation);
    QSharedPointer<CInvitation> getInvitation(uint invitationID) const;
    QList<QSharedPointer<CInvitation>> getInvitations() const;
    // The caller holds the invitation mutex.
    bool deleteInvitation(uint invitationID);
    bool removeInvitation(uint invitationID, bool notify);
    bool markInvitationRead(uint invitationID);
    bool findInvitationByGlobalSpaceID(const QByteArray& globalSpaceID, QSharedPointer<CInvitation>& invitation);
    QMutex& invitationMutex() { return m_InvitationMutex; }

    // ---- Values the poller keeps from the server's replies
    CRegServerPollerTask* poller() const { return m_Poller.get(); }
    CSendMessageTask* sendMessageTask() const { return m_SendMessageTask.get(); }
    CWipeOutTask* wipeOutTask() const { return m_WipeOutTask.get(); }
    CRebalanceTask* rebalanceTask() const { return m_RebalanceTask.get(); }
    CSetUserInfoTask* setUserInfoTask() const { return m_SetUserInfoTask.get(); }
    int updateAvailable() const { return m_UpdateAvailable.load(); }
    void setUpdateAvailable(int value) { m_UpdateAvailable = value; }
    bool isClientVersionExpired() const { return m_ClientVersionExpired.load(); }
    void setClientVersionExpired(bool expired) { m_ClientVersionExpired = expired; }

    // ---- Search texts for the user look-up task (kept in memory only)
    // Queues a search and wakes the task.
    void addUserLookup(const QString& text);
    // The text at the head of the queue; false when the queue is empty.
    bool peekUserLookup(QString* text);
    // Removes the head of the queue.
    void dropUserLookup();
    // Counts a failed attempt of the head; below three it moves to the
    // deferred list (true), else it stays for the task to drop (false).
    bool deferUserLookup();
    // Moves the deferred searches back to the queue; false when there were none.
    bool requeueDeferredUserLookups();
    QStringList pendingUserLookups() const;
    CInviteUserLookupTask* userLookupTask() const { return m_UserLookupTask.get(); }
    static constexpr int kMaxUserLookupAttempts = 3;

    // Makes the background tasks obey the login states and the Spaces read the
    // login data.
    static void registerHook();

signals:
    void doUpdateAvailableChanged();
    void doInvitationDeleted();
    void doGotNewInvitation(bool newInvitation);

protected:
    QByteArray regRepoData() const override;
    // Tells the registration server that this registration is given up.
    virtual bool removeRegistration() { return removeRegistration(this); }
    // Held for the whole of every login, registration and password
    // operation, so that only one of them talks to the server at a time.
    QMutex m_LoginMutex;

private:
    // Saves a change of the record in one transaction; true when committed.
    bool saveGuarded(const std::function<void()>& change);
    // The same with the database writes in one database transaction, so a
    // failing step leaves the row and the record as they were.
    bool saveWithDatabase(const std::function<bool()>& change);
    // The part of a login that works on the registration stored here: true
    // when it has handled the login (with the result), false when the device
    // must connect.
    bool loginWithLocalRegistration(QString& userName, const QString& password, const QString& md5Hash,
                                    const QString& shadowKey, const QString& temporaryPassword, bool authServiceLogin,
                                    QString* webAddress, CPhrase* phrase, int* result);
    int setPasswordWithTemporaryPassword(const QString& userName, const QString& newPassword,
                                         const QString& temporaryPassword, CPhrase* phrase, bool passwordFlag);
    static void setPhrase(CPhrase* phrase, int id, const QString& argument = QString());
    // Whether a server value for the login record is within its limit.
    static bool acceptServerValue(const char* element, const QString& value);

    std::unique_ptr<CRegServerTaskHandle> m_Tasks[eTaskCount];
    std::atomic<int> m_UnheardStatusChanges{0};
    std::atomic<bool> m_LoginCompleted{false};
    // When a failed request last woke the rebalance task (ms since the epoch, 0: never).
    std::atomic<qint64> m_LastRebalanceWake{0};
    // The task goes first at destruction: it runs the repository.
    std::unique_ptr<CRegRepository> m_Repository;
    std::unique_ptr<CRegRepoTask> m_RegRepoTask;
    std::unique_ptr<CInvitationSenderTask> m_InvitationSender;
    std::unique_ptr<CRegServerPollerTask> m_Poller;
    std::unique_ptr<CSendMessageTask> m_SendMessageTask;
    std::unique_ptr<CWipeOutTask> m_WipeOutTask;
    std::unique_ptr<CRebalanceTask> m_RebalanceTask;
    std::unique_ptr<CSetUserInfoTask> m_SetUserInfoTask;
    std::atomic<int> m_UpdateAvailable{0};
    std::atomic<bool> m_ClientVersionExpired{false};
    struct SUserLookup
    {
        QString text;
        int attempts = 0;
    };
    mutable QMutex m_UserLookupMutex; // guards the two lists below
    QList<SUserLookup> m_PendingUserLookups;
    QList<SUserLookup> m_DeferredUserLookups;
    std::unique_ptr<CInviteUserLookupTask> m_UserLookupTask;
    // Guards m_Invitations: changes, searches, and the copies the readers take.
    mutable QMutex m_InvitationMutex;
    QMap<uint, QSharedPointer<CInvitation>> m_Invitations;
};

CRegServer* regServer();
// The device name proposed at registration and login: the host name, or on a
// portable installation the serial number of the volume it runs from.
QString getDefaultDeviceName();
bool regServerExists();
