// The window's lock: stored digests, the time-out in the background, the
// reset of the old "off" value and the wrong-secret alert.
#include <QCryptographicHash>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CScreenLockManager.h"

namespace {

using S = CMobileApplicationState;

// resetLockSettings walks this list, so a test that writes a further lock setting needs its id
// here; otherwise the value would reach the next test.
const int kLockSettings[] = {ESetting::ScreenLockTimeout, ESetting::ScreenLockPin, ESetting::ScreenLockPassword,
                             ESetting::ScreenLockUsePassword};

// The digest that an earlier version stored for a secret: the bytes read as
// UTF-8 up to the first zero byte.
QString legacyDigest(const QString& secret)
{
    // Prefix and algorithm take part in the stored value: with either changed, the texts built
    // here no longer stand for the stored form that matchesDigest has to accept.
    const QByteArray bytes =
        QCryptographicHash::hash(QByteArrayLiteral("Rw7#kPq2!mZd&Lt9e") + secret.toUtf8(), QCryptographicHash::Sha512);
    // SHA-512 gives 64 raw bytes, not text. If about one byte in 256 is zero, roughly a fifth of
    // all digests are cut somewhere; the others keep all 64 bytes.
    const int zero = bytes.indexOf('\0');
    // Bytes that are no valid UTF-8 become replacement characters, so this text cannot be turned
    // back into the digest. It can only be compared with another digest converted in the same way.
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

// A four-digit PIN whose digest starts with a zero byte: its older stored
// form was the empty text, which reads as "no PIN".
QString pinWithLeadingZeroByte()
{
    // The search runs upwards from 0000 and so finds the same PIN in every run. About 39 of the
    // 10000 PINs can be expected to qualify.
    for (int i = 0; i < 10000; ++i) {
        const QString pin = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        if (legacyDigest(pin).isEmpty())
            return pin;
    }
    return QString();
}

} // namespace

// The settings and the registration server object outlive a single test, and a new
// CScreenLockManager takes its state from them. That is why the fixture clears them on both sides
// of each test.
class ScreenLockTest : public ::testing::Test
{
protected:
    // A PIN left behind by other tests of the process would make a new manager start locked, and
    // the first checks here would fail.
    void SetUp() override { resetLockSettings(); }
    void TearDown() override
    {
        qmCloseAlerts();
        resetLockSettings();
        // The password test changes these two on the registration server object, where resetting
        // the lock settings does not reach them.
        regServer()->setUseAuthService(false);
        regServer()->setMD5Password(QString());
    }
    static void resetLockSettings()
    {
        for (int id : kLockSettings)
            settings()->resetSetting(id);
    }
};

TEST_F(ScreenLockTest, PinIsStoredAsHexDigestAndUnlocks)
{
    // With this PIN the cut form would be stored as empty text and protection would stay off, so
    // the test tells the hex form from the cut one.
    const QString pin = pinWithLeadingZeroByte();
    ASSERT_FALSE(pin.isEmpty());
    CScreenLockManager lock;
    EXPECT_FALSE(lock.locked());
    QSignalSpy protection(&lock, &CScreenLockManager::protectionModeSetChanged);
    lock.setPIN(pin);
    const QString stored = settings()->getString(ESetting::ScreenLockPin);
    EXPECT_TRUE(stored.startsWith(QLatin1String("sha512:"))) << stored.toStdString();
    // The prefix "sha512:" has 7 characters and 64 digest bytes make 128 hex digits, 135
    // characters in all.
    EXPECT_EQ(stored.size(), 7 + 128);
    EXPECT_TRUE(lock.isProtectionModeSet());
    EXPECT_EQ(protection.count(), 1);
    // Setting a PIN does not lock; validating while unlocked says yes quietly.
    EXPECT_FALSE(lock.locked());
    QSignalSpy locked(&lock, &CScreenLockManager::lockedChanged);
    EXPECT_TRUE(lock.validatePIN(pin));
    EXPECT_EQ(locked.count(), 0);
    // The lock is closed only after the count above was checked, because this call changes the
    // locked state itself.
    lock.setLocked(true);
    EXPECT_TRUE(lock.validatePIN(pin));
    EXPECT_FALSE(lock.locked());
}

TEST_F(ScreenLockTest, DigestsOfEarlierVersionsStillValidate)
{
    const struct
    {
        const char* secret;
        const char* tried;
        bool valid;
    } cases[] = {{"4711", "4711", true}, {"4711", "4712", false}, {"geheim 1", "geheim 1", true}};
    for (const auto& c : cases) {
        const QString stored = legacyDigest(QString::fromUtf8(c.secret));
        // A secret whose digest starts with a zero byte would give an empty stored text, which
        // matches nothing, and the row would fail for the wrong reason.
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(CScreenLockManager::matchesDigest(QString::fromUtf8(c.tried), stored), c.valid) << c.tried;
    }
    // Nothing stored matches nothing.
    EXPECT_FALSE(CScreenLockManager::matchesDigest(QString(), QString()));
}

TEST_F(ScreenLockTest, ReturningAfterTheTimeoutLocks)
{
    CScreenLockManager lock;
    lock.setPIN(QStringLiteral("1234"));
    // The time-out is in seconds while handleAppState takes milliseconds: 300 stands for 300'000
    // ms. Exactly that long away still stays open, one millisecond more locks.
    lock.setTimeout(300);
    // Times are passed in rather than read from a clock, so the test needs no waiting and hits the
    // limit to the millisecond.
    const qint64 away = 1'800'000'000'000;
    const struct
    {
        qint64 backAfterMs;
        bool locks;
    } cases[] = {{300'000, false}, {300'001, true}, {0, false}};
    for (const auto& c : cases) {
        lock.setLocked(false);
        lock.handleAppState(S::Background, away);
        lock.handleAppState(S::Active, away + c.backAfterMs);
        EXPECT_EQ(lock.locked(), c.locks) << c.backAfterMs;
    }
    // An activation without a background period before it locks at once;
    // with protection off nothing locks.
    lock.setLocked(false);
    // S::Inactive counts as an activation here, just as S::Active does.
    lock.handleAppState(S::Inactive, away);
    EXPECT_TRUE(lock.locked());
    lock.setLocked(false);
    lock.disableLocking();
    EXPECT_EQ(lock.timeout(), 300);
    lock.handleAppState(S::Background, away);
    // 10'000'000 ms is far beyond the 300 seconds that are still set, so only the missing
    // protection keeps the window open.
    lock.handleAppState(S::Active, away + 10'000'000);
    EXPECT_FALSE(lock.locked());
}

TEST_F(ScreenLockTest, NegativeTimeoutIsRefused)
{
    CScreenLockManager lock;
    lock.setTimeout(60);
    // The spy starts after the valid time-out was set, so that change is not counted.
    QSignalSpy changed(&lock, &CScreenLockManager::timeoutChanged);
    QmLogCapture log;
    lock.setTimeout(-5);
    EXPECT_EQ(lock.timeout(), 60);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("invalid timeout: ")));
}

TEST_F(ScreenLockTest, ResetTurnsTheOldOffValueIntoProtectionOff)
{
    CScreenLockManager lock;
    lock.setPIN(QStringLiteral("1234"));
    // The value goes straight into the settings because setTimeout refuses negative numbers.
    // initProperties then has to turn it into 0 and drop the protection, although a PIN had been
    // set.
    ASSERT_TRUE(settings()->setSetting(ESetting::ScreenLockTimeout, qlonglong(-1)));
    QSignalSpy locked(&lock, &CScreenLockManager::lockedChanged);
    lock.initProperties();
    EXPECT_FALSE(lock.isProtectionModeSet());
    EXPECT_EQ(settings()->getInt(ESetting::ScreenLockTimeout), 0);
    EXPECT_FALSE(lock.locked());
    // A protected program starts locked.
    lock.setPIN(QStringLiteral("1234"));
    // A second manager stands for the next program start: it knows of the PIN only through the
    // settings.
    CScreenLockManager started;
    EXPECT_TRUE(started.locked());
}

TEST_F(ScreenLockTest, WrongSecretShowsTheAlertAndStaysLocked)
{
    CScreenLockManager lock;
    lock.setPIN(QStringLiteral("1234"));
    lock.setLocked(true);
    EXPECT_FALSE(lock.validatePIN(QStringLiteral("1243")));
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Incorrect PIN"));
    EXPECT_EQ(alert.text, QStringLiteral("Please try again"));
    EXPECT_TRUE(lock.locked());
    EXPECT_TRUE(alert.answer(CNativeButtonDialog::Ok));
    // There is no limit on the attempts.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(lock.validatePIN(QStringLiteral("0000")));
    // Six wrong attempts came before this one, 1243 and five times 0000, and the right PIN still
    // opens the lock.
    EXPECT_TRUE(lock.validatePIN(QStringLiteral("1234")));
    EXPECT_FALSE(lock.locked());
}

TEST_F(ScreenLockTest, PasswordModeChecksTheAccountOrTheApplicationPassword)
{
    regServer()->setMD5Password(CRegServer::md5Password(QStringLiteral("account secret")));
    CScreenLockManager lock;
    // An empty argument selects the account's password. Nothing is stored among the lock settings
    // then, and validatePassword checks against what the registration server holds.
    lock.usePassword(QString());
    EXPECT_TRUE(lock.isUsingPassword());
    EXPECT_TRUE(lock.isProtectionModeSet());
    EXPECT_TRUE(settings()->getString(ESetting::ScreenLockPassword).isEmpty());
    lock.setLocked(true);
    EXPECT_TRUE(lock.validatePassword(QStringLiteral("account secret")));
    EXPECT_FALSE(lock.locked());

    // An account of an authentication service has an application password.
    regServer()->setUseAuthService(true);
    // The switch alone ends password mode: the account's password no longer counts and no
    // application password is stored yet.
    EXPECT_FALSE(lock.isUsingPassword());
    lock.usePassword(QStringLiteral("app secret"));
    EXPECT_TRUE(lock.isUsingPassword());
    EXPECT_TRUE(settings()->getString(ESetting::ScreenLockPassword).startsWith(QLatin1String("sha512:")));
    EXPECT_TRUE(lock.validatePassword(QStringLiteral("app secret")));
    EXPECT_FALSE(lock.validatePassword(QStringLiteral("account secret")));
    const QmShownAlert alert = qmWaitForAlert();
    EXPECT_EQ(alert.title, QStringLiteral("Incorrect password"));
}
