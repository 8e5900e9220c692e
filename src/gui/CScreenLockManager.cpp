/*
 * Keeps one flag, whether the window is locked, and reads the rest from the settings and the login
 * record whenever it is asked. The setters write the settings and emit signals, on which QML
 * bindings read the getters again. Both validations end in accept(), which opens the lock or shows
 * an alert. The lock closes in initProperties(), at the start and after a reset of the settings,
 * and in handleAppState(), which measures the time in the background.
 */
#include "CScreenLockManager.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"

namespace {

// Compiled into the program: the stored digests of earlier versions used it.
const QByteArray kSalt = QByteArrayLiteral("Rw7#kPq2!mZd&Lt9e");
const QString kDigestPrefix = QStringLiteral("sha512:");

// Gives 64 raw bytes. digest() writes them as 128 hexadecimal characters after the 7 of the
// prefix, so a stored text has 135. A changed salt or order of joining would make stored digests
// stop matching.
QByteArray rawDigest(const QString& secret)
{
    return QCryptographicHash::hash(kSalt + secret.toUtf8(), QCryptographicHash::Sha512);
}

} // namespace

CScreenLockManager::CScreenLockManager(QObject* parent)
    : QObject(parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(CMobileApplicationState::instance(), &CMobileApplicationState::appStateChanged, this,
                             &CScreenLockManager::onAppStateChanged);
    connected &= bool(connect(hub, &CSwitchBoard::settingsReset, this, &CScreenLockManager::initProperties));
    connected &= bool(
        connect(hub, &CSwitchBoard::doRegistrationChanged, this, &CScreenLockManager::usingAuthServiceChanged));
    KX_ASSERT_TEXT(connected, "connect_result");
    // The settings are read before the window exists: a protected program
    // starts locked.
    initProperties();
}

void CScreenLockManager::setLocked(bool locked)
{
    if (locked == m_Locked)
        return;
    m_Locked = locked;
    emit lockedChanged();
}

bool CScreenLockManager::isProtectionModeSet() const
{
    return !settings()->getString(ESetting::ScreenLockPin).isEmpty() || settings()->getBool(ESetting::ScreenLockUsePassword);
}

qlonglong CScreenLockManager::timeout() const
{
    return settings()->getInt(ESetting::ScreenLockTimeout);
}

bool CScreenLockManager::usingAuthService() const
{
    return regServer()->usesAuthService();
}

bool CScreenLockManager::isUsingPassword() const
{
    const bool passwordMode = settings()->getBool(ESetting::ScreenLockUsePassword);
    // The typed password is then compared with a digest in the settings, so the mode counts only
    // once that digest exists. Otherwise the login record holds the password and the flag is
    // enough.
    if (usingAuthService())
        return passwordMode && !settings()->getString(ESetting::ScreenLockPassword).isEmpty();
    return passwordMode;
}

void CScreenLockManager::setUsingPassword(bool on)
{
    if (settings()->getBool(ESetting::ScreenLockUsePassword) == on)
        return;
    if (settings()->setSetting(ESetting::ScreenLockUsePassword, on))
        emit usingPasswordChanged();
}

QString CScreenLockManager::digest(const QString& secret)
{
    return kDigestPrefix + QString::fromLatin1(rawDigest(secret).toHex());
}

bool CScreenLockManager::matchesDigest(const QString& secret, const QString& stored)
{
    // Has to come first: in the older form a digest that starts with a zero byte gives an empty
    // text, which would equal an empty record.
    if (stored.isEmpty())
        return false;
    if (stored.startsWith(kDigestPrefix))
        return stored == digest(secret);
    // The older form: the bytes as UTF-8 text, cut at the first zero byte.
    // Such a text is empty for a digest that starts with a zero byte, which
    // is why it is no longer written.
    const QByteArray bytes = rawDigest(secret);
    // The bytes 41 42 00 43, for instance, leave 41 42, the text AB; without a zero byte the whole
    // digest is taken.
    const int zero = bytes.indexOf('\0');
    return stored == QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

void CScreenLockManager::setPIN(const QString& pin)
{
    setProtection(pin, false);
}

void CScreenLockManager::usePassword(const QString& password)
{
    setProtection(password, true);
}

void CScreenLockManager::setProtection(const QString& secret, bool passwordMode)
{
    // Read before the writes below, which turn protection on themselves; asked afterwards, the
    // change from off to on would go unnoticed.
    const bool wasOff = !isProtectionModeSet();
    if (isUsingPassword() != passwordMode) {
        settings()->setSetting(ESetting::ScreenLockUsePassword, passwordMode);
        emit usingPasswordChanged();
    }
    // In password mode without the authentication service no digest is stored, as
    // validatePassword() then checks the login record.
    if (!passwordMode)
        settings()->setSetting(ESetting::ScreenLockPin, digest(secret));
    else if (usingAuthService())
        settings()->setSetting(ESetting::ScreenLockPassword, digest(secret));
    if (wasOff)
        emit protectionModeSetChanged();
}

void CScreenLockManager::setTimeout(qlonglong timeout_seconds)
{
    // Zero is allowed. Refusing negative values also keeps out the -1 that initProperties() takes
    // as an order to switch protection off.
    if (timeout_seconds < 0) {
        LOG_WARNING << "invalid timeout: " << timeout_seconds;
        return;
    }
    if (settings()->setSetting(ESetting::ScreenLockTimeout, timeout_seconds))
        emit timeoutChanged();
}

void CScreenLockManager::disableLocking()
{
    // Both entries have to go, as either alone makes isProtectionModeSet() true. The password
    // digest stays in the settings and m_Locked keeps its value.
    settings()->setSetting(ESetting::ScreenLockPin, QString());
    settings()->setSetting(ESetting::ScreenLockUsePassword, false);
    emit protectionModeSetChanged();
}

bool CScreenLockManager::validatePIN(const QString& str)
{
    return accept(matchesDigest(str, settings()->getString(ESetting::ScreenLockPin)),
                  QT_TR_NOOP("Incorrect PIN"));
}

bool CScreenLockManager::validatePassword(const QString& str)
{
    bool valid = false;
    if (usingAuthService()) {
        valid = matchesDigest(str, settings()->getString(ESetting::ScreenLockPassword));
    } else {
        const QString stored = regServer()->getMD5Password();
        valid = !stored.isEmpty() && CRegServer::md5Password(str).compare(stored, Qt::CaseInsensitive) == 0;
    }
    return accept(valid, QT_TR_NOOP("Incorrect password"));
}

bool CScreenLockManager::accept(bool valid, const char* title)
{
    if (valid) {
        setLocked(false);
        return true;
    }
    // Attempts are not limited: the lock keeps the window's contents from
    // view, the account itself is guarded by the registration server.
    CAlertRequest request;
    request.setTitle(tr(title));
    request.setText(tr("Please try again"));
    request.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(request);
    return false;
}

void CScreenLockManager::initProperties()
{
    // Storing 0 in place of -1 ends this case, so the next run does not switch off a protection
    // set since.
    if (timeout() == -1) {
        disableLocking();
        settings()->setSetting(ESetting::ScreenLockTimeout, qlonglong(0));
        emit timeoutChanged();
    }
    m_Locked = isProtectionModeSet();
    emit lockedChanged();
    emit timeoutChanged();
    emit usingPasswordChanged();
    emit protectionModeSetChanged();
    emit usingAuthServiceChanged();
}

void CScreenLockManager::onAppStateChanged(CMobileApplicationState::AppState state)
{
    handleAppState(state, QDateTime::currentMSecsSinceEpoch());
}

void CScreenLockManager::handleAppState(CMobileApplicationState::AppState state, qint64 now)
{
    if (m_Locked || !isProtectionModeSet())
        return;
    // The clock is in milliseconds, the time-out in seconds: with a time-out of 60 and 1000000
    // noted here, a return at 1060000 leaves the window open and one at 1060001 locks it.
    if (state != CMobileApplicationState::Active && state != CMobileApplicationState::Inactive) {
        m_BackgroundSince = now;
        return;
    }
    // No background period before counts as one since 1970: it locks.
    if (now - m_BackgroundSince > timeout() * 1000)
        setLocked(true);
    m_BackgroundSince = 0;
}
