#pragma once

#include <atomic>

#include <QByteArray>
#include <QString>

#include "RegServerCom/CRegistrationData.h"

// The registration-server client: the registration data with the login
// states that gate the background tasks (the account is disabled, the device
// has been wiped out) and the login status. The login itself and the server
// conversations come with the registration client.
class CRegServer : public CRegistrationData
{
public:
    CRegServer();
    ~CRegServer() override;

    bool isAccountDisabled() const { return m_AccountDisabled.load(); }
    bool isDeviceWipedOut() const { return m_DeviceWipedOut.load(); }
    void setAccountDisabled(bool disabled) { m_AccountDisabled = disabled; }
    void setDeviceWipedOut(bool wipedOut) { m_DeviceWipedOut = wipedOut; }

    quint32 registrationID() const { return getRegistrationID(); }
    int loginStatus() const { return m_LoginStatus.load(); }
    QString userName() const { return getUserName(); }
    // The registration server stored in the record (no distributor default).
    QString regServerName() const;
    // Sets the current login: its registration ID, user name, server and status.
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

protected:
    QByteArray regRepoData() const override { return storedRegRepoData(); }

private:
    std::atomic<bool> m_AccountDisabled{false};
    std::atomic<bool> m_DeviceWipedOut{false};
    std::atomic<int> m_LoginStatus{0};
    std::atomic<bool> m_LoginCompleted{false};
    std::atomic<bool> m_RegRepoSynchronize{false};
    mutable QMutex m_RepoMutex; // guards m_RegRepoData
    QByteArray m_RegRepoData;
};

CRegServer* regServer();
bool regServerExists();
