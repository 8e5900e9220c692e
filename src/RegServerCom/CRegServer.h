#pragma once

#include <atomic>

// The registration-server client. Holds the two login states that gate the
// background tasks: the account is disabled, the device has been wiped out.
class CRegServer
{
public:
    CRegServer();
    virtual ~CRegServer();

    bool isAccountDisabled() const { return m_AccountDisabled.load(); }
    bool isDeviceWipedOut() const { return m_DeviceWipedOut.load(); }
    void setAccountDisabled(bool disabled) { m_AccountDisabled = disabled; }
    void setDeviceWipedOut(bool wipedOut) { m_DeviceWipedOut = wipedOut; }

    // Makes the background tasks obey the login states.
    static void registerHook();

private:
    std::atomic<bool> m_AccountDisabled{false};
    std::atomic<bool> m_DeviceWipedOut{false};
};

CRegServer* regServer();
bool regServerExists();
