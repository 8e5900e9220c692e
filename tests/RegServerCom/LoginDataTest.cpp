#include <atomic>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QWaitCondition>

#include "AccountTestSupport.h"
#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "RegServerCom/CLoginData.h"
#include "RegServerCom/CTransactionGuard.h"

namespace {

// Every field of a record as text, in the order of the stored XML.
QStringList loginFields(const CLoginData& record)
{
    const QSharedDataPointer<CLoginSharedData> p = record.data();
    const CLoginSharedData& d = *p;
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return {b(d.m_DefaultToLogin), b(d.m_Activated), b(d.m_PasswordWrong), b(d.m_LoginExpired), b(d.m_UserDisabled),
            b(d.m_DeviceWipedOut), b(d.m_UseAuthService), d.m_Distributor, d.m_RegServerName,
            QString::number(d.m_UserID), QString::number(d.m_DeviceID), d.m_UserName, d.m_UserEmail, d.m_NewUserEmail,
            d.m_MD5PassWd, QString::fromLatin1(d.m_SHA256PassWd.toHex()), QString::number(d.m_UserPublicKeyID),
            b(d.m_SecretChanged), d.m_UserKeyGlobalID, d.m_GlobalDeviceID, d.m_AuthenticationCode, d.m_ShadowKey,
            d.m_ClientSettings, d.m_DistributorsAllowed, d.m_AuthServiceCookie, d.m_RegistrationSession,
            QString::number(d.m_PrivMod), d.m_Language, QString::number(d.m_PubMod), d.m_PubDataSecret,
            d.m_Initials, d.m_ProfilePic, QString::number(d.m_Changed), d.m_ProfileName, d.m_ProfileEmail,
            d.m_ProfilePhone, d.m_ProfileMobile, d.m_ProfileNotes};
}

// A record with no field at its default.
void fillEveryField(CLoginData& record)
{
    record.modify([](CLoginSharedData& d) {
        d.m_DefaultToLogin = false;
        d.m_Activated = true;
        d.m_PasswordWrong = true;
        d.m_LoginExpired = true;
        d.m_UserDisabled = true;
        d.m_DeviceWipedOut = true;
        d.m_UseAuthService = true;
        d.m_Distributor = QStringLiteral("ACME");
        d.m_RegServerName = QStringLiteral("RegOne");
        d.m_UserID = 18446744073709551615ull;
        d.m_DeviceID = 4294967296ull;
        d.m_UserName = QStringLiteral("alice");
        d.m_UserEmail = QStringLiteral("alice@example.org");
        d.m_NewUserEmail = QStringLiteral("new@example.org");
        d.m_MD5PassWd = QStringLiteral("md5text");
        d.m_SHA256PassWd = QByteArray::fromHex("00ff10ab");
        d.m_UserPublicKeyID = 77;
        d.m_SecretChanged = true;
        d.m_UserKeyGlobalID = QStringLiteral("KEYGLOBALID");
        d.m_GlobalDeviceID = QStringLiteral("DEVICEGLOBALID");
        d.m_AuthenticationCode = QStringLiteral("auth <&> code");
        d.m_ShadowKey = QStringLiteral("shadow");
        d.m_ClientSettings = QStringLiteral("[s]\nmaster-user=boss\n");
        d.m_DistributorsAllowed = QStringLiteral("ACME,OTHER");
        d.m_AuthServiceCookie = QStringLiteral("cookie");
        d.m_RegistrationSession = QStringLiteral("SESSION");
        d.m_PrivMod = 12;
        d.m_Language = QStringLiteral("de");
        d.m_PubMod = 13;
        d.m_PubDataSecret = QStringLiteral("secret");
        d.m_Initials = QStringLiteral("AL");
        d.m_ProfilePic = QStringLiteral("0123456789ABCDEFGHXJKYMNZPQRSTUV");
        d.m_Changed = 63;
        d.m_ProfileName = QStringLiteral("Alice \"Al\" O'Neil");
        d.m_ProfileEmail = QStringLiteral("shown@example.org");
        d.m_ProfilePhone = QStringLiteral("+1 555");
        d.m_ProfileMobile = QStringLiteral("+1 556");
        d.m_ProfileNotes = QStringLiteral("line one\nline two");
    });
}

QByteArray plainRecord(const QByteArray& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>" + elements + "</Settings>\n";
}

} // namespace

using LoginDataTest = AccountTest;

TEST_F(LoginDataTest, DefaultRecordPacksProfileNameAndNoExpiry)
{
    CLoginData record;
    const QByteArray packed = record.packLoginData();
    ASSERT_FALSE(packed.isEmpty());
    const QByteArray xml = decrypt(packed);
    EXPECT_FALSE(xml.contains("LoginExpired")) << xml.constData();
    EXPECT_TRUE(xml.contains("<ProfileName")) << xml.constData();
    EXPECT_TRUE(xml.contains("<DefaultToLogin>true</DefaultToLogin>"));

    CLoginData back;
    back.modify([](CLoginSharedData& d) { d.m_Changed = 5; });
    CPhrase error;
    ASSERT_TRUE(back.unpackLoginData(packed, &error));
    EXPECT_EQ(loginFields(back).join(QLatin1Char('|')).toStdString(), loginFields(record).join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(back.getProfileName().isEmpty());
}

TEST_F(LoginDataTest, EveryFieldRoundTrips)
{
    CLoginData record;
    fillEveryField(record);
    const QByteArray packed = record.packLoginData();
    CLoginData back;
    ASSERT_TRUE(back.unpackLoginData(packed, nullptr));
    EXPECT_EQ(loginFields(back).join(QLatin1Char('|')).toStdString(), loginFields(record).join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(decrypt(packed).contains("<LoginExpired>true</LoginExpired>"));
}

TEST_F(LoginDataTest, UnreadableRecordKeepsTheOldOne)
{
    CLoginData record;
    record.setUserName(QStringLiteral("kept"));
    QmLogCapture log;
    CPhrase error;
    EXPECT_FALSE(record.unpackLoginData(QByteArray("not a record at all"), &error));
    EXPECT_EQ(error.id, int(CPhrase::eFailedToDecryptRegistration));
    EXPECT_EQ(error.text(), QStringLiteral("Failed to read or decrypt registration information."));
    EXPECT_EQ(record.getUserName(), QStringLiteral("kept"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to read encrypted reg data")));
}

// Records of older clients lack elements; each reads as its rule says.
TEST_F(LoginDataTest, MissingElementsOfOlderRecords)
{
    struct Case
    {
        const char* name;
        QByteArray elements;
        qint32 changedBefore;
        std::function<void(const CLoginData&)> check;
    };
    const Case cases[] = {
        {"no ProfileName takes the settings profile", "<UserName>bob</UserName><Changed>0</Changed>", 0,
         [](const CLoginData& r) {
             EXPECT_EQ(r.getProfileName(), QStringLiteral("Stored Name"));
             EXPECT_EQ(r.getProfile().notes, QStringLiteral("stored notes"));
             EXPECT_EQ(r.getProfileMobile(), QStringLiteral("0170"));
         }},
        {"no Changed: name and mobile give 36", "<ProfileName>Bob</ProfileName><ProfileMobile>1</ProfileMobile>", 0,
         [](const CLoginData& r) { EXPECT_EQ(r.data()->m_Changed, 36); }},
        {"no Changed keeps the bits held", "<ProfileName>Bob</ProfileName>", 1,
         [](const CLoginData& r) { EXPECT_EQ(r.data()->m_Changed, 5); }},
        {"a capital True is false", "<Activated>True</Activated><DefaultToLogin>TRUE</DefaultToLogin>", 0,
         [](const CLoginData& r) {
             EXPECT_FALSE(r.data()->m_Activated);
             EXPECT_FALSE(r.data()->m_DefaultToLogin);
         }},
        {"missing flags keep their defaults", "<UserID>x12</UserID>", 0,
         [](const CLoginData& r) {
             EXPECT_TRUE(r.data()->m_DefaultToLogin);
             EXPECT_EQ(r.data()->m_UserID, 0u);
         }},
    };
    // The settings file holds the profile that older clients kept there.
    const QString profileFile = m_Dir->filePath(QStringLiteral("profile/quillmere.settings"));
    ASSERT_TRUE(qmWriteFile(profileFile, "[UserProfile]\ncom.quillmere.name=Stored Name\n"
                                         "com.quillmere.mobile=0170\ncom.quillmere.notes=stored notes\n"));
    settings()->setArguments({QStringLiteral("--ini-file=") + iniPath(), QStringLiteral("--settings-file=") + profileFile,
                              QStringLiteral("--quillmere-home=") + homePath()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoginData record;
        record.modify([&c](CLoginSharedData& d) { d.m_Changed = c.changedBefore; });
        ASSERT_TRUE(record.unpackLoginData(plainRecord(c.elements), nullptr));
        c.check(record);
    }
}

TEST_F(LoginDataTest, ProfileSetters)
{
    using Setter = void (CLoginData::*)(const QString&, bool);
    using Getter = QString (CLoginData::*)() const;
    struct Case
    {
        const char* name;
        Setter setter;
        Getter getter;
        int maxLength;
        int bit;
    };
    const Case cases[] = {
        {"initials", &CLoginData::setInitials, &CLoginData::getInitials, 20, 2},
        {"picture", &CLoginData::setProfilePic, &CLoginData::getProfilePic, 100, 1},
        {"name", &CLoginData::setProfileName, &CLoginData::getProfileName, 200, 4},
        {"e-mail", &CLoginData::setProfileEmail, &CLoginData::getProfileEmail, 200, 8},
        {"phone", &CLoginData::setProfilePhone, &CLoginData::getProfilePhone, 100, 16},
        {"mobile", &CLoginData::setProfileMobile, &CLoginData::getProfileMobile, 100, 32},
    };
    CAccountTasks* tasks = CAccountTasks::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoginData record;
        tasks->reset();
        const QString value = QStringLiteral("a\r\nb") + QString(250, QLatin1Char('x'));
        QString expected = value.left(c.maxLength);
        expected.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));

        (record.*c.setter)(value, false);
        EXPECT_EQ((record.*c.getter)(), expected);
        EXPECT_EQ(record.data()->m_Changed, c.bit);
        EXPECT_EQ(tasks->setUserInfoCount(), 1);

        (record.*c.setter)(value, false); // unchanged: nothing to send
        EXPECT_EQ(tasks->setUserInfoCount(), 1);

        (record.*c.setter)(QStringLiteral("server"), true);
        EXPECT_EQ((record.*c.getter)(), QStringLiteral("server"));
        EXPECT_EQ(record.data()->m_Changed, 0);
        EXPECT_EQ(tasks->setUserInfoCount(), 1);
    }
}

TEST_F(LoginDataTest, ProfileEditOfOnlyTheEmailSendsNothing)
{
    CLoginData record;
    CUserProfile edit;
    edit.email = QStringLiteral("me@\nexample.org");
    edit.notes = QString(2100, QLatin1Char('n')) + QLatin1Char('\n');
    record.setProfile(edit);
    EXPECT_EQ(record.getProfileEmail(), QStringLiteral("me@ example.org"));
    EXPECT_EQ(record.getProfile().notes.size(), 2000);
    EXPECT_EQ(record.data()->m_Changed, 0);
    EXPECT_EQ(CAccountTasks::instance()->setUserInfoCount(), 0);

    record.setPubDataSecret(QString(120, QLatin1Char('s')) + QLatin1Char('\r'));
    EXPECT_EQ(record.getPubDataSecret(), QString(100, QLatin1Char('s')));
}

TEST_F(LoginDataTest, SecretChangedSchedulesTheKeyRepository)
{
    CLoginData record;
    CAccountTasks* tasks = CAccountTasks::instance();
    record.setSHA256Password(QByteArray("first"));
    EXPECT_FALSE(record.data()->m_SecretChanged);
    EXPECT_EQ(tasks->regRepoCount(), 0);

    record.setSHA256Password(QByteArray("second"));
    EXPECT_TRUE(record.data()->m_SecretChanged);
    EXPECT_EQ(tasks->regRepoCount(), 1);
    record.setSHA256Password(QByteArray("second"));
    EXPECT_EQ(tasks->regRepoCount(), 2);

    record.clearSecretChanged();
    record.setSHA256Password(QByteArray("second"));
    EXPECT_EQ(tasks->regRepoCount(), 2);
}

TEST_F(LoginDataTest, NestedRollbackRestoresTheOutermostBegin)
{
    CLoginData record;
    record.setUserName(QStringLiteral("before"));
    const QSharedDataPointer<CLoginSharedData> handedOut = record.data();
    ASSERT_TRUE(record.begin());
    record.setUserName(QStringLiteral("outer"));
    ASSERT_TRUE(record.begin());
    record.setUserName(QStringLiteral("inner"));
    EXPECT_EQ(record.nestingCount(), 2);
    EXPECT_TRUE(record.rollback());
    EXPECT_EQ(record.getUserName(), QStringLiteral("before"));
    EXPECT_FALSE(record.isInTransaction());
    EXPECT_EQ(handedOut->m_UserName, QStringLiteral("before"));

    // The guard's commit after that finds no transaction.
    QmLogCapture log;
    EXPECT_FALSE(record.commit());
    EXPECT_EQ(record.nestingCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Commit without a transaction")));

    ASSERT_TRUE(record.begin());
    ASSERT_TRUE(record.begin());
    record.setUserName(QStringLiteral("kept"));
    EXPECT_TRUE(record.commit());
    EXPECT_TRUE(record.isInTransaction());
    EXPECT_TRUE(record.commit());
    EXPECT_FALSE(record.isInTransaction());
    EXPECT_EQ(record.getUserName(), QStringLiteral("kept"));
}

// A second thread's transaction waits for the first one and its rollback
// undoes only its own change.
TEST_F(LoginDataTest, RollbackOfAnotherThreadKeepsTheHoldersChanges)
{
    CLoginData record;
    ASSERT_TRUE(record.begin());
    record.setUserName(QStringLiteral("alice"));

    std::atomic<long> otherThread{0};
    std::atomic<bool> otherDone{false};
    QmJoiningThread other([&] {
        otherThread = qmThreadId();
        record.begin();
        record.setUserName(QStringLiteral("bob"));
        record.rollback();
        otherDone = true;
    });
    ASSERT_TRUE(qmWaitFor([&] { return otherThread.load() != 0; }));
    // Either it waits for this transaction or (without the serialisation) it
    // has already run through.
    ASSERT_TRUE(qmWaitFor([&] { return otherDone.load() || qmWaitUntilBlocked(otherThread.load(), 100); }));
    EXPECT_EQ(record.getUserName(), QStringLiteral("alice"));
    EXPECT_TRUE(record.commit());
    other.join();
    EXPECT_TRUE(otherDone.load());
    EXPECT_EQ(record.getUserName(), QStringLiteral("alice"));
    EXPECT_EQ(record.nestingCount(), 0);
}

TEST_F(LoginDataTest, UnmatchedCommitNeverGoesBelowZero)
{
    CLoginData record;
    QmLogCapture log;
    EXPECT_FALSE(record.commit());
    EXPECT_FALSE(record.rollback());
    EXPECT_EQ(record.nestingCount(), 0);
    ASSERT_TRUE(record.begin());
    EXPECT_EQ(record.nestingCount(), 1);
    EXPECT_TRUE(record.commit());
    EXPECT_EQ(record.nestingCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("without a transaction")), 2);
}

TEST_F(LoginDataTest, LegacyRegistrationFiles)
{
    enum EFile { eMissing, eValid, eGarbage, eFolder };
    struct Case
    {
        const char* name;
        EFile finalFile;
        EFile tempFile;
        bool result;
        int phrase;
        const char* userAfter;
        bool finalAfter;
        bool tempAfter;
    };
    const Case cases[] = {
        {"none", eMissing, eMissing, true, 0, "", false, false},
        {"file only", eValid, eMissing, true, 0, "final", true, false},
        {"file and leftover temporary", eValid, eValid, true, 0, "final", true, false},
        {"temporary only takes the place", eMissing, eValid, true, 0, "temp", true, false},
        {"damaged file, complete temporary", eGarbage, eValid, true, 0, "temp", true, false},
        {"damaged file alone", eGarbage, eMissing, false, CPhrase::eFailedToDecryptRegistration, "", true, false},
        {"unopenable file alone", eFolder, eMissing, false, CPhrase::eFailedToReadRegistration, "", true, false},
    };
    const QString finalName = CLoginData::registrationFilePath();
    const QString tempName = finalName + QStringLiteral("-tmp");
    const auto make = [](const QString& path, EFile kind, const char* user) {
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (kind == eValid) {
            CLoginData source;
            source.setUserName(QLatin1String(user));
            ASSERT_TRUE(writeDataStreamFile(path, source.packLoginData()));
        } else if (kind == eGarbage) {
            ASSERT_TRUE(writeDataStreamFile(path, QByteArray("garbage bytes")));
        } else if (kind == eFolder) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(finalName, c.finalFile, "final");
        make(tempName, c.tempFile, "temp");
        CLoginData record;
        CPhrase error;
        EXPECT_EQ(record.readRegistrationFile(&error), c.result);
        EXPECT_EQ(error.id, c.phrase);
        EXPECT_EQ(record.getUserName(), QLatin1String(c.userAfter));
        EXPECT_EQ(QFileInfo::exists(finalName), c.finalAfter);
        EXPECT_EQ(QFileInfo::exists(tempName), c.tempAfter);
    }
    QDir(finalName).removeRecursively();
    QFile::remove(finalName);
}

TEST_F(LoginDataTest, ClientSettingsApplyOnlyWhatTheServerMaySet)
{
    CLoginData record;
    record.setClientSettings(QStringLiteral("master-user=boss\n[Group]\nquillmere-home=/tmp/elsewhere\n"));
    // Not applied before the login follow-up.
    EXPECT_NE(settings()->getString(ESetting::MasterUser), QStringLiteral("boss"));
    const QString home = settings()->getHomePath().toString();

    QmLogCapture log(QmLogCapture::eAdmitAll);
    record.setRegistrationSettings();
    EXPECT_EQ(settings()->getString(ESetting::MasterUser), QStringLiteral("boss"));
    EXPECT_EQ(settings()->getHomePath().toString(), home);
    EXPECT_TRUE(log.contains({QStringLiteral("quillmere-home"), QStringLiteral("may not be set")}));
    EXPECT_TRUE(log.contains(QStringLiteral("SERVER SETTINGS:")));
}

TEST_F(LoginDataTest, DerivedValues)
{
    CLoginData record;
    record.setUserName(QStringLiteral("$ABCD-1234"));
    record.setUserEmail(QStringLiteral("old@example.org"));
    EXPECT_EQ(record.getVisibleUserName(), QStringLiteral("old@example.org"));
    EXPECT_TRUE(record.setNewUserEmail(QStringLiteral("new@example.org")));
    EXPECT_FALSE(record.setNewUserEmail(QStringLiteral("new@example.org")));
    EXPECT_EQ(record.getEffectiveEmail(), QStringLiteral("new@example.org"));
    record.setProfileName(QStringLiteral("Full Name"), false);
    EXPECT_EQ(record.getDisplayName(true), QStringLiteral("Full Name"));
    EXPECT_EQ(record.getDisplayName(false), QStringLiteral("new@example.org"));

    EXPECT_TRUE(record.getPublicDataKey().isEmpty());
    record.modify([](CLoginSharedData& d) {
        d.m_PrivMod = 9;
        d.m_UserID = 4;
    });
    record.setPubDataSecret(QStringLiteral("pub"));
    EXPECT_EQ(record.getPublicDataKey(), QStringLiteral("9:4:pub"));

    const QString session = record.getRegistrationSession();
    EXPECT_EQ(session.size(), 32);
    EXPECT_EQ(record.getRegistrationSession(), session);
}

TEST_F(LoginDataTest, LanguageChangesTheProgramsLanguageOnce)
{
    CLoginData record;
    const QString before = settings()->getString(ESetting::Language);
    const QString other = before == QStringLiteral("fr") ? QStringLiteral("de") : QStringLiteral("fr");
    record.setLanguage(other + QStringLiteral("\n") + QString(30, QLatin1Char('x')));
    const QString expected = QString(other + QStringLiteral(" ") + QString(30, QLatin1Char('x'))).left(20);
    EXPECT_EQ(record.getLanguage(), expected);
    EXPECT_EQ(CAccountTasks::instance()->languages(), QStringList{expected});

    record.setLanguage(settings()->getString(ESetting::Language));
    EXPECT_EQ(CAccountTasks::instance()->languages().size(), 1);
}

TEST_F(LoginDataTest, GuardLeftWithoutCommitRollsBack)
{
    CLoginData record;
    record.setUserName(QStringLiteral("before"));
    {
        CTransactionGuard guard(&record);
        ASSERT_TRUE(guard.begin());
        record.setUserName(QStringLiteral("abandoned"));
    }
    EXPECT_EQ(record.getUserName(), QStringLiteral("before"));
    {
        CTransactionGuard guard(&record);
        ASSERT_TRUE(guard.begin());
        record.setUserName(QStringLiteral("kept"));
        EXPECT_TRUE(guard.commit());
    }
    EXPECT_EQ(record.getUserName(), QStringLiteral("kept"));
    EXPECT_FALSE(record.isInTransaction());
}
