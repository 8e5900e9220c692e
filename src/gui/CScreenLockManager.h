#pragma once

#include <QObject>
#include <QString>

// The window's lock by PIN or password, as the main QML reads it. Until the
// lock's rules and stored secrets come, the program never locks by itself:
// only the owner (and the tests) set the state, and no secret is accepted.
class CScreenLockManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool usingPassword READ usingPassword NOTIFY usingPasswordChanged)

public:
    using QObject::QObject;

    bool locked() const { return m_Locked; }
    void setLocked(bool locked);
    bool usingPassword() const { return m_UsingPassword; }
    void setUsingPassword(bool on);

    // Whether the secret unlocks the window; none does yet.
    Q_INVOKABLE bool validatePIN(const QString& pin);
    Q_INVOKABLE bool validatePassword(const QString& password);

signals:
    void lockedChanged();
    void usingPasswordChanged();

private:
    bool m_Locked = false;
    bool m_UsingPassword = false;
};
