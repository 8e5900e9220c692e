#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include "AccountTestSupport.h"
#include "IniFile/CIniFile.h"
#include "QmLogCapture.h"
#include "RegServerCom/CLoginUser.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegServer.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

namespace {

struct RegistrationRow
{
    quint32 id = 0;
    QString userName;
    QString email;
    quint32 current = 0;
    QByteArray loginData;
    QByteArray regServerList;
};

QList<RegistrationRow> registrationRows()
{
    QList<RegistrationRow> rows;
    CDBQuery query = CDBAPI().getRegistrations(0);
    while (query.isActive() && query.next()) {
        rows.append({query.getUInt(QStringLiteral("ID")), query.getString(QStringLiteral("UserRegName")),
                     query.getString(QStringLiteral("RegEmail")), query.getUInt(QStringLiteral("Current")),
                     query.getByteArray(QStringLiteral("LoginData")),
                     query.getByteArray(QStringLiteral("RegServerList"))});
    }
    return rows;
}

// A row for a user as an earlier run stored it.
quint32 insertUser(const QString& userName, const QString& email, int current, bool authService = false)
{
    CLoginData record;
    record.setUserName(userName);
    record.setUserEmail(email);
    record.setUseAuthService(authService);
    quint32 id = 0;
    CDBAPI().insertRegistration(&id, userName, email, current, record.packLoginData(), QByteArray(""),
                                QByteArray(""));
    return id;
}

const char kListText[] = "[RegOne]\nreg-server-url=https://one.example/reg\nping-url=https://one.example/ping\n";

} // namespace

using RegistrationDataTest = AccountDatabaseTest;

TEST_F(RegistrationDataTest, EmptyTableGivesThePreLoginState)
{
    CRegistrationData data;
    data.setUserName(QStringLiteral("stale"));
    CPhrase error;
    ASSERT_TRUE(data.loadRegistrationData(&error));
    EXPECT_EQ(data.getRegistrationID(), 0u);
    EXPECT_TRUE(data.getUserName().isEmpty());
    EXPECT_TRUE(registrationRows().isEmpty());
    EXPECT_EQ(CAccountTasks::instance()->loginStatusNotices(), 1);
}

TEST_F(RegistrationDataTest, MigrationInsertsOneCurrentRowAndDeletesBothFiles)
{
    CLoginData old;
    old.setUserName(QStringLiteral("carol"));
    old.setUserEmail(QStringLiteral("carol@example.org"));
    old.setRegServerName(QStringLiteral("RegOne"));
    ASSERT_TRUE(writeDataStreamFile(CLoginData::registrationFilePath(), old.packLoginData()));
    CIniFile list(QByteArray(kListText), CPath(QStringLiteral("[old list]")), true, false);
    ASSERT_TRUE(qmWriteFile(CRegistrationData::legacyRegServerListPath(), list.getBytes()));

    CRegistrationData data;
    ASSERT_TRUE(data.loadRegistrationData(nullptr));
    const QList<RegistrationRow> rows = registrationRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].current, 1u);
    EXPECT_EQ(rows[0].userName, QStringLiteral("carol"));
    EXPECT_EQ(rows[0].email, QStringLiteral("carol@example.org"));
    EXPECT_EQ(data.getRegistrationID(), rows[0].id);
    EXPECT_EQ(data.getLoadedRegistrationID(), rows[0].id);
    EXPECT_FALSE(QFileInfo::exists(CLoginData::registrationFilePath()));
    EXPECT_FALSE(QFileInfo::exists(CRegistrationData::legacyRegServerListPath()));
    EXPECT_EQ(data.getRegServerUrlText(QStringLiteral("RegOne")), QStringLiteral("https://one.example/reg"));

    // The row carries the list: a new start finds it there.
    CRegistrationData again;
    ASSERT_TRUE(again.loadRegistrationData(nullptr));
    EXPECT_EQ(again.getUserName(), QStringLiteral("carol"));
    EXPECT_EQ(again.getRegServerUrlText(QStringLiteral("RegOne")), QStringLiteral("https://one.example/reg"));
}

TEST_F(RegistrationDataTest, RowsMarkedForWipeOutGoToTheWipeOutList)
{
    const quint32 marked = insertUser(QStringLiteral("gone"), QString(), CRegistrationData::eWipeOut);
    const quint32 current
        = insertUser(QStringLiteral("leaving"), QString(), CRegistrationData::eWipeOut | CRegistrationData::eCurrent);
    CRegistrationData data;
    ASSERT_TRUE(data.loadRegistrationData(nullptr));
    EXPECT_EQ(CAccountTasks::instance()->wipeOutList(), (QList<int>{int(marked), int(current)}));
    EXPECT_EQ(data.getRegistrationID(), current);
    EXPECT_EQ(data.getUserName(), QStringLiteral("leaving"));
    // Loaded again, no registration is listed twice.
    ASSERT_TRUE(data.loadRegistrationData(nullptr));
    EXPECT_EQ(CAccountTasks::instance()->wipeOutList().size(), 2);
}

TEST_F(RegistrationDataTest, UndecryptableCurrentRowFailsTheLoad)
{
    quint32 id = 0;
    ASSERT_TRUE(CDBAPI().insertRegistration(&id, QStringLiteral("x"), QString(), 1, QByteArray("broken"),
                                            QByteArray(""), QByteArray("")));
    CRegistrationData data;
    CPhrase error;
    EXPECT_FALSE(data.loadRegistrationData(&error));
    EXPECT_EQ(error.id, int(CPhrase::eFailedToDecryptRegistration));
    EXPECT_EQ(data.getRegistrationID(), 0u);
}

TEST_F(RegistrationDataTest, SelectingARegistration)
{
    struct Case
    {
        const char* name;
        bool authService;
        bool loginCompleted;
        QString selected;
        bool result;
        bool found;
        int phrase;
    };
    const Case cases[] = {
        {"own e-mail in other case", false, true, QStringLiteral("DAVE@Example.ORG"), true, true, 0},
        {"own name in other case", false, true, QStringLiteral("Dave"), true, true, 0},
        {"another user while logged in", false, true, QStringLiteral("erin"), false, false,
         CPhrase::eAlreadyRegisteredAs},
        {"another user of the authentication service", true, true, QStringLiteral("erin"), false, false,
         CPhrase::ePleaseLoginAs},
        {"another stored user before the login", false, false, QStringLiteral("erin"), true, true, 0},
        {"an unknown user before the login", false, false, QStringLiteral("nobody"), true, false, 0},
        {"an empty name", false, true, QString(), true, false, 0},
    };
    const quint32 erin = insertUser(QStringLiteral("erin"), QStringLiteral("erin@example.org"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegServer data;
        data.setUserName(QStringLiteral("dave"));
        data.setUserEmail(QStringLiteral("dave@example.org"));
        data.setUseAuthService(c.authService);
        data.setLoginCompleted(c.loginCompleted);
        CPhrase error;
        bool found = false;
        EXPECT_EQ(data.selectRegistration(c.selected, &error, &found), c.result);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(error.id, c.phrase);
        if (c.phrase != 0) {
            EXPECT_EQ(error.argument, QStringLiteral("dave"));
        }
        if (c.found && !c.loginCompleted) {
            EXPECT_EQ(data.getRegistrationID(), erin);
        }
    }
}

// A row that cannot be read never becomes the record's row: saving the
// record afterwards must not overwrite another user's registration.
TEST_F(RegistrationDataTest, UnreadableRowIsNotTakenOver)
{
    quint32 broken = 0;
    ASSERT_TRUE(CDBAPI().insertRegistration(&broken, QStringLiteral("frank"), QString(), 0, QByteArray("broken"),
                                            QByteArray(""), QByteArray("")));
    CRegistrationData data;
    data.setUserName(QStringLiteral("grace"));
    CPhrase error;
    bool found = true;
    EXPECT_FALSE(data.selectRegistration(QStringLiteral("frank"), &error, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(data.getRegistrationID(), 0u);
    ASSERT_TRUE(data.saveRegistrationData(false));
    const QList<RegistrationRow> rows = registrationRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].loginData, QByteArray("broken"));
    EXPECT_EQ(rows[1].userName, QStringLiteral("grace"));
}

TEST_F(RegistrationDataTest, SavingInsertsThenUpdates)
{
    struct Case
    {
        const char* name;
        bool authService;
        quint32 current;
    };
    const Case cases[] = {{"own login", false, 1}, {"authentication service", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBQuery wipe = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_registration"));
        ASSERT_TRUE(wipe.execute());
        CRegistrationData data;
        QSignalSpy registrationSignals(&data, &CRegistrationData::doRegistrationChanged);
        QSignalSpy profileSignals(&data, &CRegistrationData::doProfileChanged);
        data.setUserName(QStringLiteral("heidi"));
        data.setUseAuthService(c.authService);
        ASSERT_TRUE(data.saveRegistrationData(false));
        QList<RegistrationRow> rows = registrationRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].current, c.current);
        EXPECT_EQ(data.getRegistrationID(), rows[0].id);

        data.setUserEmail(QStringLiteral("heidi@example.org"));
        ASSERT_TRUE(data.saveRegistrationData(true));
        rows = registrationRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].email, QStringLiteral("heidi@example.org"));
        EXPECT_EQ(registrationSignals.count(), 1);
        EXPECT_EQ(profileSignals.count(), 1);
    }
    CRegistrationData nameless;
    QmLogCapture log;
    EXPECT_FALSE(nameless.saveRegistrationData(false));
    EXPECT_TRUE(log.contains(QStringLiteral("no user name")));
}

TEST_F(RegistrationDataTest, ProfileEditsAreSavedOnlyWhenChanged)
{
    CRegServer server;
    server.setUserName(QStringLiteral("ivan"));
    ASSERT_TRUE(server.saveRegistrationData(false));
    QSignalSpy profileSignals(&server, &CRegistrationData::doProfileChanged);
    const QByteArray stored = registrationRows().value(0).loginData;

    EXPECT_TRUE(server.updateProfile(server.getProfile()));
    EXPECT_EQ(profileSignals.count(), 0);
    EXPECT_EQ(registrationRows().value(0).loginData, stored);

    CUserProfile edit;
    edit.name = QStringLiteral("Ivan the Tester");
    EXPECT_TRUE(server.updateProfile(edit));
    EXPECT_EQ(profileSignals.count(), 1);
    CLoginData reread;
    ASSERT_TRUE(reread.unpackLoginData(registrationRows().value(0).loginData, nullptr));
    EXPECT_EQ(reread.getProfileName(), QStringLiteral("Ivan the Tester"));
    EXPECT_EQ(reread.data()->m_Changed, int(CLoginSharedData::eChangedName));
}

TEST_F(RegistrationDataTest, ProfilePictureReplacedAndRemoved)
{
    CRegServer server;
    server.setUserName(QStringLiteral("judy"));
    ASSERT_TRUE(server.saveRegistrationData(false));

    ASSERT_TRUE(server.setProfilePicture(QByteArray("first image")));
    const QString first = server.getProfilePic();
    ASSERT_TRUE(CPublicUserData::hasProfilePicture(first));
    ASSERT_TRUE(server.setProfilePicture(QByteArray("second image")));
    const QString second = server.getProfilePic();
    EXPECT_NE(second, first);
    EXPECT_FALSE(CPublicUserData::hasProfilePicture(first));
    EXPECT_EQ(CPublicUserData().loadProfilePicture(second), QByteArray("second image"));

    ASSERT_TRUE(server.setProfilePicture(QByteArray()));
    EXPECT_TRUE(server.getProfilePic().isEmpty());
    EXPECT_FALSE(CPublicUserData::hasProfilePicture(second));

    // A failed save keeps the old picture and leaves no new file behind.
    server.setUserName(QString());
    EXPECT_FALSE(server.setProfilePicture(QByteArray("third image")));
    EXPECT_TRUE(server.getProfilePic().isEmpty());
    EXPECT_TRUE(QDir(CPublicUserData::pictureFolder(false)).entryList(QDir::Files).isEmpty());
}

TEST_F(RegistrationDataTest, LoginUserListSkipsRowsToBeWipedOut)
{
    insertUser(QStringLiteral("kim"), QString(), 1);
    insertUser(QStringLiteral("leo"), QString(), 0, true);
    insertUser(QStringLiteral("gone"), QString(), CRegistrationData::eWipeOut);
    CLoginUserList list;
    list.load();
    ASSERT_EQ(list.users().size(), 2);
    EXPECT_EQ(list.users()[0].getVisibleUserName(), QStringLiteral("kim"));
    EXPECT_EQ(list.users()[1].getVisibleUserName(), QStringLiteral("leo"));
    EXPECT_EQ(list.ownLoginCount(), 1);
}
