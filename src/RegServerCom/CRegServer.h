#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "RegServerCom/CRegServerTaskStandIn.h"
#include "RegServerCom/CRegistrationData.h"

class CXMLReader;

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
                                QString* regServerNameOut, KXPhrase* phrase);
    // Sets the phrase for a result code, running the code's change of the
    // login record first; returns the code.
    int resultToPhrase(int code, const QString& argument, KXPhrase* phrase, bool passwordFlag);
    // The status of a reply for the poller: its exception, else its status.
    static int checkAndLogError(CXMLReader& reader);
    // The two password hashes that stand for the password everywhere.
    static QString md5Password(const QString& password);
    static QByteArray sha256Password(const QString& password);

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
    CRegServerTaskStandIn& task(ETask which) { return *m_Tasks[which]; }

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

    bool loadRegistrationRow(const CDBQuery& query, KXPhrase* error) override;
    // Applies and saves the user's edit of the profile.
    bool updateProfile(const CUserProfile& profile);
    // Stores a new profile picture; an empty image removes it.
    bool setProfilePicture(const QByteArray& image);
    QString cloudServerTitle() const;

    // The key repository's saved state, kept as it was stored.
    QByteArray storedRegRepoData() const;
    // Whether the key repository must synchronise with the server first.
    bool regRepoNeedsSynchronize() const { return m_RegRepoSynchronize.load(); }

    // Makes the background tasks obey the login states and the Spaces read the
    // login data.
    static void registerHook();

signals:
    void doUpdateAvailableChanged();
    void doInvitationDeleted();
    void doGotNewInvitation(bool newInvitation);

protected:
    QByteArray regRepoData() const override { return storedRegRepoData(); }
    // Tells the registration server that this registration is given up.
    virtual bool removeRegistration();

private:
    // Saves a change of the record in one transaction; true when committed.
    bool saveGuarded(const std::function<void()>& change);

    std::unique_ptr<CRegServerTaskStandIn> m_Tasks[eTaskCount];
    std::atomic<int> m_UnheardStatusChanges{0};
    std::atomic<bool> m_LoginCompleted{false};
    std::atomic<bool> m_RegRepoSynchronize{false};
    mutable QMutex m_RepoMutex; // guards m_RegRepoData
    QByteArray m_RegRepoData;
};

CRegServer* regServer();
bool regServerExists();
