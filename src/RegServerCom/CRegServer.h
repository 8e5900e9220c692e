#pragma once

#include <atomic>

#include <QMutex>
#include <QString>

// The registration-server client. Holds the two login states that gate the
// background tasks: the account is disabled, the device has been wiped out;
// and the login data that selects and decrypts the Spaces of the current
// registration (the login itself comes with the registration client).
class CRegServer
{
public:
    CRegServer();
    virtual ~CRegServer();

    bool isAccountDisabled() const { return m_AccountDisabled.load(); }
    bool isDeviceWipedOut() const { return m_DeviceWipedOut.load(); }
    void setAccountDisabled(bool disabled) { m_AccountDisabled = disabled; }
    void setDeviceWipedOut(bool wipedOut) { m_DeviceWipedOut = wipedOut; }

    quint32 registrationID() const { return m_RegistrationID.load(); }
    int loginStatus() const { return m_LoginStatus.load(); }
    QString userName() const;
    QString regServerName() const;
    // Sets the current login: its registration ID, user name, server and status.
    void setLogin(quint32 registrationID, const QString& userName, const QString& regServerName, int loginStatus);

    // Makes the background tasks obey the login states and the Spaces read the
    // login data.
    static void registerHook();

private:
    std::atomic<bool> m_AccountDisabled{false};
    std::atomic<bool> m_DeviceWipedOut{false};
    std::atomic<quint32> m_RegistrationID{0};
    std::atomic<int> m_LoginStatus{0};
    mutable QMutex m_Mutex; // guards the texts
    QString m_UserName;
    QString m_RegServerName;
};

CRegServer* regServer();
bool regServerExists();
