#pragma once

#include <QObject>
#include <QString>

#include "gui/CMobileApplicationState.h"

// The window's lock by a 4-digit PIN or a password. With protection on the
// program starts locked and locks itself again when it comes back after more
// than the time-out in the background. The PIN and an application password
// are kept only as salted SHA-512 digests in the settings; the account
// password is checked against the login record. Lives on the GUI thread.
class CScreenLockManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool protectionModeSet READ isProtectionModeSet NOTIFY protectionModeSetChanged)
    Q_PROPERTY(qlonglong timeout READ timeout WRITE setTimeout NOTIFY timeoutChanged)
    Q_PROPERTY(bool usingPassword READ isUsingPassword NOTIFY usingPasswordChanged)
    Q_PROPERTY(bool usingAuthService READ usingAuthService NOTIFY usingAuthServiceChanged)

public:
    explicit CScreenLockManager(QObject* parent = nullptr);

    bool locked() const { return m_Locked; }
    // Locks or unlocks at once (the owner's and the tests' door; the screens
    // unlock only by a validation).
    void setLocked(bool locked);
    bool isProtectionModeSet() const;
    qlonglong timeout() const;
    bool isUsingPassword() const;
    bool usingAuthService() const;
    // Switches between PIN and password mode without touching a secret.
    void setUsingPassword(bool on);

    // The stored form of a secret: "sha512:" and the hexadecimal digest.
    static QString digest(const QString& secret);
    // Whether the secret matches a stored digest of either form: the current
    // one, or the text of an older version (the digest's bytes read as UTF-8
    // up to the first zero byte).
    static bool matchesDigest(const QString& secret, const QString& stored);

    // The application-state rule at a given time (ms since 1970).
    void handleAppState(CMobileApplicationState::AppState state, qint64 nowMs);

    Q_INVOKABLE bool validatePIN(const QString& str);
    Q_INVOKABLE bool validatePassword(const QString& str);

signals:
    void lockedChanged();
    void protectionModeSetChanged();
    void timeoutChanged();
    void usingPasswordChanged();
    void usingAuthServiceChanged();

public slots:
    void setPIN(const QString& pin);
    void usePassword(const QString& password);
    void setTimeout(qlonglong timeout_seconds);
    void disableLocking();
    void initProperties();
    void onAppStateChanged(CMobileApplicationState::AppState state);

private:
    void setProtection(const QString& secret, bool passwordMode);
    bool accept(bool valid, const char* title);

    bool m_Locked = false;
    // When the program went to the background (ms since 1970), 0 for none.
    qint64 m_BackgroundSince = 0;
};
