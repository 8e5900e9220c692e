// The GUI start-up's login follow-up: one login dialog at a time, the intro's
// end handled once.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "../models/QuestionTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "db/CDBConnection.h"
#include "db/CDBQuery.h"
#include "CSettings.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "gui/CLoginDialog.h"
#include "gui/CMobileGuiStartUp.h"

namespace {

// A registration whose password the server refused (status 2), in memory
// only; the record as it was comes back after the test.
class RefusedPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_DeviceID = regServer()->getDeviceID();
        m_Password = regServer()->getMD5Password();
        m_Activated = regServer()->data().constData()->m_Activated;
        m_Wrong = regServer()->isPasswordWrong();
        regServer()->setDeviceID(4711);
        regServer()->setMD5Password(QStringLiteral("0123456789abcdef0123456789abcdef"));
        regServer()->setActivated(true);
        regServer()->setPasswordWrong(true);
        ASSERT_EQ(regServer()->getLoginStatus(), int(CRegServer::ePasswordWrong));
    }
    void TearDown() override
    {
        regServer()->setPasswordWrong(m_Wrong);
        regServer()->setActivated(m_Activated);
        regServer()->setMD5Password(m_Password);
        regServer()->setDeviceID(m_DeviceID);
        // A start-up object stops the kernel when it goes: the process runs on.
        CStartUp::setApplicationState(CStartUp::eRunning);
    }

private:
    quint64 m_DeviceID = 0;
    QString m_Password;
    bool m_Activated = false;
    bool m_Wrong = false;
};

TEST_F(RefusedPasswordTest, StatusTwoTwiceOpensOneLoginDialog)
{
    auto startUp = std::make_unique<CMobileGuiStartUp>(false, true);
    const int before = CLoginDialog::shownCount();
    emit CSwitchBoard::instance()->doRegistrationStatusChanged();
    emit CSwitchBoard::instance()->doRegistrationStatusChanged();
    EXPECT_EQ(CLoginDialog::shownCount(), before + 1);
    ASSERT_NE(startUp->loginDialog(), nullptr);
    EXPECT_TRUE(startUp->loginDialog()->softwareRendering());

    // Logged in again: no dialog.
    regServer()->setPasswordWrong(false);
    emit CSwitchBoard::instance()->doRegistrationStatusChanged();
    EXPECT_EQ(CLoginDialog::shownCount(), before + 1);
    startUp.reset();
}

TEST_F(RefusedPasswordTest, IntroEndAsksForTheLoginOnce)
{
    auto startUp = std::make_unique<CMobileGuiStartUp>(false, false);
    QSignalSpy started(startUp.get(), &CMobileGuiStartUp::started);
    const int before = CLoginDialog::shownCount();
    startUp->onIntroFinished();
    startUp->onIntroFinished();
    EXPECT_EQ(CLoginDialog::shownCount(), before + 1) << "the second delivery does nothing";
    EXPECT_EQ(started.count(), 0) << "nothing starts before the login";
    startUp.reset();
}

// The database reported an error while the kernel came up: the user gets one
// alert with the database's words, and nothing of the running program starts.
// Runs statements on the test's own connection; false when one fails.
bool runStatements(const QStringList& statements)
{
    for (const QString& sql : statements) {
        CDBQuery query = CDBQuery::makeUncachedQuery(sql);
        if (!query.execute())
            return false;
    }
    return true;
}

// A database error at the start: one alert with the database's words and
// nothing started; a file that fails its integrity check is marked for
// recovery at the next start, an intact one is not.
TEST(GuiStartUpTest, DatabaseErrorAtTheStartShowsOneAlertAndStartsNothing)
{
    CNativeDialogHost::registerHook();
    struct Case
    {
        const char* name;
        bool damaged;
    };
    const Case cases[] = {{"intact file", false}, {"file failing its integrity check", true}};
    // A database file of the test's own, whatever the tests before left.
    QmTestDatabase database(QmTestDatabase::eFullSchema);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings()->resetSetting(ESetting::PerformDbRecovery);
        // A row that breaks its table's CHECK rule: what the integrity check
        // finds in a damaged file, removed again below.
        if (c.damaged) {
            ASSERT_TRUE(runStatements({QStringLiteral("CREATE TABLE qm_probe (a INTEGER CHECK (a > 0))"),
                QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                QStringLiteral("INSERT INTO qm_probe (a) VALUES (-1)"),
                QStringLiteral("PRAGMA ignore_check_constraints = OFF")}));
        }
        // Two autostart entries of this program: the login's end keeps one.
        QmTestDir config;
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        for (const char* name : {"a.desktop", "b.desktop"})
            ASSERT_TRUE(qmWriteFile(config.filePath(QStringLiteral("autostart/")) + QLatin1String(name),
                "[Desktop Entry]\nType=Application\nName=x\nExec=" + executable.toUtf8() + " autostart\n"));
        const QString before = CDBConnection::getLastErrorText();
        CDBConnection::setLastErrorText(QStringLiteral("database disk image is malformed"));
        {
            CMobileGuiStartUp startUp(false, true);
            QSignalSpy started(&startUp, &CMobileGuiStartUp::started);
            EXPECT_FALSE(startUp.onLoginFinished());
            EXPECT_EQ(QDir(config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files),
                QStringList(QStringLiteral("a.desktop")));
            qputenv("XDG_CONFIG_HOME", savedConfig);
            QDialog* alert = qmWaitForQuestion(QStringLiteral("alertDialog"));
            ASSERT_NE(alert, nullptr);
            QCoreApplication::processEvents();
            EXPECT_EQ(qmShownQuestions(QStringLiteral("alertDialog")).size(), 1);
            bool named = false;
            for (const QLabel* label : alert->findChildren<QLabel*>())
                named = named || label->text().contains(QStringLiteral("database disk image is malformed"));
            EXPECT_TRUE(named) << "the alert gives the database's words";
            EXPECT_EQ(started.count(), 0);
            alert->reject();
            EXPECT_TRUE(qmWaitFor([] { return qmShownQuestions(QStringLiteral("alertDialog")).isEmpty(); }));
        }
        EXPECT_EQ(settings()->getBool(ESetting::PerformDbRecovery), c.damaged);
        CDBConnection::setLastErrorText(before);
        CStartUp::setApplicationState(CStartUp::eRunning);
        settings()->resetSetting(ESetting::PerformDbRecovery);
        if (c.damaged) {
            EXPECT_TRUE(runStatements({QStringLiteral("DROP TABLE qm_probe")}));
        }
    }
}

} // namespace
