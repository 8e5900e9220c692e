// The settings screens' object beyond the theme: notices only on real
// changes, the folders of Spaces, data and backups, backup imports, the key
// repository.
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "AlertTestUtil.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "app/CBackup.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "fs/IVolumeSpaceProvider.h"
#include "gui/CSettingsContext.h"

namespace {

// Settings are shared by all tests of the process, so TearDown puts back the ones listed here. A
// test that changes another setting must add it or reset it itself, as the import test does with
// EnableImportServer. DataPath is listed but treated apart.
const int kTouched[] = {ESetting::WifiSyncOnly, ESetting::PerformBackup, ESetting::ScanEnabled,
                        ESetting::ShowIntroduction, ESetting::ShowTutorial, ESetting::Language,
                        ESetting::WorkingSetSize, ESetting::SpacesPath, ESetting::BackupPath,
                        ESetting::NewDataPath, ESetting::EnableWebHelp, ESetting::DataPath};

// One volume for every path, of the size a test names.
class OneVolume : public IVolumeSpaceProvider
{
public:
    // The provider in force is remembered before this object takes its place. Putting it back is
    // the destructor's task, so objects that overlap must end in reverse order, as nested scopes
    // do.
    explicit OneVolume(qint64 freeBytes)
        : m_Free(freeBytes)
        , m_Previous(IVolumeSpaceProvider::current())
    {
        IVolumeSpaceProvider::setOverride(this);
    }
    ~OneVolume() override { IVolumeSpaceProvider::setOverride(m_Previous); }
    // A copy would put the previous provider back when it is destroyed, while the original is
    // still meant to be in force.
    OneVolume(const OneVolume&) = delete;
    OneVolume& operator=(const OneVolume&) = delete;
    bool query(const CPath&, CVolumeSpace* space) const override
    {
        // This root shows up in the alert of the data location test, which expects "disk space on
        // /.".
        space->rootPath = CPath(QStringLiteral("/"));
        // With one serial for all paths, the current data folder and the target count as lying on
        // the same volume.
        space->serial = 1;
        // 2 to the power of 40 bytes, 1 TiB. The LL is needed because the shift doesn't fit into
        // an int.
        space->totalBytes = 1LL << 40;
        space->freeBytes = m_Free;
        return true;
    }

private:
    qint64 m_Free;
    // Not owned: this object only hands the pointer back and never deletes it.
    IVolumeSpaceProvider* m_Previous;
};

} // namespace

class SettingsChangesTest : public ::testing::Test
{
protected:
    // A language entry left by an earlier run would win over the setting, so each test starts
    // without one.
    void SetUp() override { QSettings().remove(QStringLiteral("qml/language")); }
    void TearDown() override
    {
        // Some tests end with a question or an alert still open, and a failed ASSERT can leave one
        // too. It must not be taken for the next test's alert.
        qmCloseAlerts();
        for (int id : kTouched)
            if (id != ESetting::DataPath)
                settings()->resetSetting(id);
        // The data path gets back the value it had when the fixture was built, not its default,
        // since the test process may have been given a folder of its own.
        settings()->setSetting(ESetting::DataPath, m_DataPath);
        QSettings().remove(QStringLiteral("qml/language"));
        // Delivers the notices that the resets above have queued, so they don't reach the context
        // of the next test.
        QCoreApplication::processEvents();
    }
    // Lets queued hub notices arrive.
    static void settle()
    {
        // One notice may queue another, so several rounds are run. This serves checks that nothing
        // more arrives; where a notice is expected, the tests use qmWaitFor.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QmTestDir m_Dir;
    // Read while the fixture is being built, before SetUp and the test's body can change the
    // setting.
    const QString m_DataPath = settings()->getString(ESetting::DataPath);
};

TEST_F(SettingsChangesTest, BooleanPropertiesNotifyOnlyRealChanges)
{
    CSettingsContext context;
    const struct
    {
        int id;
        const char* property;
        // The text form made by SIGNAL() lets one table hold signals of the same object side by
        // side, and QSignalSpy accepts it.
        const char* signal;
        // False where this test makes no write through the property; such a row runs only the part
        // in which the setting changes elsewhere.
        bool writable;
    } cases[] = {
        {ESetting::WifiSyncOnly, "syncWiFiOnly", SIGNAL(syncWiFiOnlyChanged(bool)), true},
        {ESetting::PerformBackup, "performBackup", SIGNAL(performBackupChanged(bool)), true},
        {ESetting::ScanEnabled, "scanOnStartup", SIGNAL(scanOnStartupChanged(bool)), true},
        {ESetting::EnableWebHelp, "webHelpEnabled", SIGNAL(webHelpEnabledChanged(bool)), false},
    };
    for (const auto& c : cases) {
        // The test flips whatever value it finds instead of assuming a default.
        const bool before = context.property(c.property).toBool();
        QSignalSpy spy(&context, c.signal);
        // The number of notices due so far: 1 after a write by the screen, 0 for a row without
        // one. The second part adds one to it.
        int expected = 0;
        if (c.writable) {
            // Written by the screen, then the same again: one notice, also
            // after the setting's own notice has come back.
            EXPECT_TRUE(context.setProperty(c.property, !before));
            // Read without waiting, so the property's write must reach the settings before
            // setProperty returns.
            EXPECT_EQ(settings()->getBool(c.id), !before) << c.property;
            context.setProperty(c.property, !before);
            // The setting's own notice comes back through the event queue. Without this round a
            // second, unwanted signal would arrive only after the count was checked.
            settle();
            EXPECT_EQ(spy.count(), 1) << c.property;
            expected = 1;
        }
        // Changed elsewhere: one notice with the new value.
        const bool now = settings()->getBool(c.id);
        // Written past the context, so the context learns of it only by notice. With a value that
        // was false at first, the screen's write gives signal 1 with true and this one signal 2
        // with false.
        settings()->setSetting(c.id, !now);
        ASSERT_TRUE(qmWaitFor([&] { return spy.count() == expected + 1; })) << c.property;
        EXPECT_EQ(spy.last().at(0).toBool(), !now) << c.property;
        // The wait above ends at the first moment the count fits; only these further rounds show
        // that no second notice follows.
        settle();
        EXPECT_EQ(spy.count(), expected + 1) << c.property;
    }
    // IDs outside the table are ignored.
    QSignalSpy any(&context, SIGNAL(webHelpEnabledChanged(bool)));
    // The handler is called directly with IDs that have no row in the context's table. It must
    // neither fail nor send a signal.
    context.onSettingChanged(0);
    context.onSettingChanged(107);
    EXPECT_EQ(any.count(), 0);
}

TEST_F(SettingsChangesTest, ShowTutorialWritesIntroductionAndTutorial)
{
    CSettingsContext context;
    // The property must be on at the start, or the write below would change nothing and no notice
    // would come.
    ASSERT_TRUE(context.showTutorial());
    QSignalSpy changed(&context, &CSettingsContext::showTutorialChanged);
    context.setShowTutorial(false);
    EXPECT_FALSE(settings()->getBool(ESetting::ShowIntroduction));
    EXPECT_FALSE(settings()->getBool(ESetting::ShowTutorial));
    // One write changes two settings, so more than one notice may come. Their number is left open
    // and only the last value counts.
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(changed.last().at(0).toBool());
}

TEST_F(SettingsChangesTest, StoredLanguageWinsOverTheSetting)
{
    CSettingsContext context;
    QSignalSpy changed(&context, &CSettingsContext::languageChanged);
    // Without an entry the setting fills it.
    settings()->setSetting(ESetting::Language, QStringLiteral("fr"));
    // SetUp removed the stored entry, so the setting's value is taken over and announced: this is
    // the first of the two notices counted in this test.
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1; }));
    EXPECT_EQ(QSettings().value(QStringLiteral("qml/language")).toString(), QStringLiteral("fr"));
    // A written language is stored and announced once.
    context.setLanguage(QStringLiteral("de"));
    settle();
    // One notice for "fr" and one for "de". The write's own echo through the settings must not add
    // a third.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(context.language(), QStringLiteral("de"));
    // The same again does nothing even though the setting differs now...
    settings()->setSetting(ESetting::Language, QStringLiteral("en"));
    // The new value is compared with the stored entry "de" and not with the setting "en". Compared
    // with the setting, it would look like a change and give another notice.
    context.setLanguage(QStringLiteral("de"));
    settle();
    // ...and the setting's change leaves the stored entry.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(QSettings().value(QStringLiteral("qml/language")).toString(), QStringLiteral("de"));
    EXPECT_EQ(context.autoTr(), QString());
}

TEST_F(SettingsChangesTest, WorkingSetWriteReachesTheCache)
{
    // Declared before the context and therefore destroyed after it, so the database is there as
    // long as the context may use it.
    QmTestDatabase database{QmTestDatabase::eFullSchema};
    CSettingsContext context;
    const QVariantList limits = context.getDefaultWorkingSetSizeLimits();
    // ASSERT, because first(), last() and at(1) below need a list that isn't empty.
    ASSERT_EQ(limits.size(), 7);
    EXPECT_EQ(limits.first().toMap().value(QStringLiteral("limitStr")).toString(), QStringLiteral("500 MB"));
    EXPECT_EQ(limits.last().toMap().value(QStringLiteral("limit")).toLongLong(), -1);
    EXPECT_EQ(limits.last().toMap().value(QStringLiteral("limitStr")).toString(), QStringLiteral("Unlimited"));

    // -1 stands for "no limit", the same number as in the list's last entry.
    EXPECT_EQ(context.workingSetSize(), -1);
    QSignalSpy changed(&context, &CSettingsContext::workingSetSizeChanged);
    // The value is taken from the list itself, so the test holds whichever way the program counts
    // a gigabyte.
    const qlonglong gigabyte = limits.at(1).toMap().value(QStringLiteral("limit")).toLongLong();
    context.setWorkingSetSize(gigabyte);
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() >= 1; }));
    EXPECT_EQ(changed.first().at(0).toLongLong(), gigabyte);
    EXPECT_EQ(settings()->getInt(ESetting::WorkingSetSize), gigabyte);
    settle();
    // The wait above accepts one notice or more. After the queue has run empty it must still be
    // exactly one, so the setting's echo isn't announced again.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsChangesTest, NewSpacesFolderGetsItsNameAndOffersTheMove)
{
    CSettingsContext context;
    // The test doesn't create this folder. The context has to make it together with the "Spaces"
    // folder inside it.
    const QString work = m_Dir.filePath(QStringLiteral("Work"));
    QSignalSpy changed(&context, &CSettingsContext::defaultSpacesPathChanged);
    context.setDefaultSpacesPath(work);
    const QmShownAlert question = qmWaitForChoice();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, QStringLiteral("Move all active Spaces?\nPending uploads will be canceled."));
    // The new path is already stored while the question is still open: the answer only concerns
    // moving the Spaces that exist. The setting ends in a slash, the path in the signal doesn't.
    EXPECT_EQ(settings()->getString(ESetting::SpacesPath), work + QStringLiteral("/Spaces/"));
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("/Spaces")).isDir());
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toString(), work + QStringLiteral("/Spaces"));
    EXPECT_TRUE(question.answer(0));
    // The first question must be gone before the next is waited for, otherwise it could be taken
    // for the new one.
    ASSERT_TRUE(qmWaitFor([] { return qmShownAlertWindows("choicePanel").isEmpty(); }));

    // The same folder again says nothing; a folder already named so is kept.
    // (The worker runs the requests in order: the question after them
    // belongs to the last one.)
    const QString own = m_Dir.filePath(QStringLiteral("mySpaces"));
    // This is the folder stored by the first request, now given with its full name. It must be
    // recognised as the same and not become "Work/Spaces/Spaces".
    context.setDefaultSpacesPath(work + QStringLiteral("/Spaces"));
    context.setDefaultSpacesPath(own);
    const QmShownAlert second = qmWaitForChoice();
    ASSERT_TRUE(second);
    // "mySpaces" already ends in "Spaces", so nothing is appended: the stored path is
    // ".../mySpaces/" and not ".../mySpaces/Spaces/".
    EXPECT_EQ(settings()->getString(ESetting::SpacesPath), own + QLatin1Char('/'));
    EXPECT_TRUE(second.answer(0));
}

TEST_F(SettingsChangesTest, DataLocationIsCheckedBeforeItIsRecorded)
{
    QmTestDatabase database{QmTestDatabase::eFullSchema};
    // The current data location is moved into the test's folder, so the comparison with the target
    // doesn't touch the real one. TearDown puts the old value back.
    settings()->setSetting(ESetting::DataPath, m_Dir.filePath(QStringLiteral("CurrentData")));
    QDir().mkpath(m_Dir.filePath(QStringLiteral("CurrentData")));
    qint64 packages = 0;
    ASSERT_TRUE(CDBAPI().getPackagesTotalSize(&packages));
    // The check asks for the size of all packages plus 314,572,800 bytes, that is 300 x 1,048,576.
    // The two blocks below test both sides of this limit, so it must follow the program when its
    // reserve changes.
    const qint64 needed = packages + 314'572'800;
    const QString target = m_Dir.filePath(QStringLiteral("Target"));
    QDir().mkpath(target);
    const QString used = m_Dir.filePath(QStringLiteral("Used"));
    // A "Quillmere Data" folder with content makes this place look like a data location in use.
    QDir().mkpath(used + QStringLiteral("/Quillmere Data/logs"));
    CSettingsContext context;

    // A missing folder ends silently: the next request's alert comes first.
    {
        // One byte less than needed, the largest amount that must still be refused.
        OneVolume volume(needed - 1);
        context.setNewDataPath(m_Dir.filePath(QStringLiteral("missing")));
        context.setNewDataPath(target);
        const QmShownAlert alert = qmWaitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert.title, QStringLiteral("Not enough free disk space"));
        EXPECT_TRUE(alert.text.startsWith(QLatin1String("There is not enough free disk space on /."))) << alert.text.toStdString();
        alert.answer(CNativeButtonDialog::Ok);
        // After a refusal nothing may be recorded as the new location.
        EXPECT_TRUE(settings()->getString(ESetting::NewDataPath).isEmpty());
    }
    {
        // Exactly the amount needed is enough.
        OneVolume volume(needed);
        context.setNewDataPath(target);
        ASSERT_TRUE(qmWaitFor([] { return !settings()->getString(ESetting::NewDataPath).isEmpty(); }));
        EXPECT_EQ(settings()->getString(ESetting::NewDataPath), target + QStringLiteral("/Quillmere Data/"));
        // The spy is set up only after the setting was seen to change, so the notice may have come
        // already. The wait therefore also accepts that the property shows the new path.
        QSignalSpy changed(&context, &CSettingsContext::newDataPathChanged);
        ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1 || context.newDataPath() == target + QStringLiteral("/Quillmere Data"); }));
    }
    // A folder that holds a data location.
    context.setNewDataPath(used);
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Path Already Exists"));
    // The alert names the folder inside the chosen one, because that is where the data would go.
    EXPECT_EQ(alert.text, QStringLiteral("'%1' seems to be already used as a Quillmere Data location.\nPlease choose a "
                                         "different path")
                              .arg(used + QStringLiteral("/Quillmere Data")));
}

TEST_F(SettingsChangesTest, NewBackupFolderSwitchesLocalBackupsOn)
{
    settings()->setSetting(ESetting::PerformBackup, false);
    CSettingsContext context;
    const QString current = context.backupPath();
    QSignalSpy backup(&context, &CSettingsContext::performBackupChanged);
    // Choosing the folder already in use is no change: it neither switches backups on nor asks for
    // a new one.
    context.setBackupPath(current);
    EXPECT_FALSE(settings()->getBool(ESetting::PerformBackup));
    EXPECT_FALSE(context.isBackupRequired());

    const QString folder = m_Dir.filePath(QStringLiteral("MyBackups"));
    QSignalSpy path(&context, &CSettingsContext::backupPathChanged);
    context.setBackupPath(folder);
    // Unlike the folder for Spaces, the backup folder is stored as chosen, with no name and no
    // slash added.
    EXPECT_EQ(settings()->getString(ESetting::BackupPath), folder);
    EXPECT_TRUE(settings()->getBool(ESetting::PerformBackup));
    // Counted without waiting: the switch and its notice must both be done when setBackupPath
    // returns.
    ASSERT_EQ(backup.count(), 1);
    EXPECT_TRUE(backup.first().at(0).toBool());
    ASSERT_EQ(path.count(), 1);
    EXPECT_TRUE(context.isBackupRequired());
}

TEST_F(SettingsChangesTest, KeyRepositoryGoesOffOnlyAfterTheBackupFile)
{
    QmTestDatabase database{QmTestDatabase::eFullSchema};
    regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    const QString backups = m_Dir.filePath(QStringLiteral("Backups"));
    settings()->setSetting(ESetting::BackupPath, backups);
    settings()->setSetting(ESetting::PerformBackup, false);
    CRegRepository* repository = regServer()->repository();
    ASSERT_NE(repository, nullptr);
    // forget() brings the switch back to its "on" state, whatever an earlier test left. The last
    // part of this test uses it again for the same purpose.
    repository->forget();
    CSettingsContext context;
    ASSERT_TRUE(context.regRepoEnabled());
    QSignalSpy changed(&context, &CSettingsContext::regRepoEnabledChanged);

    // Cancel puts the switch back.
    context.setRegRepoEnabled(false);
    QmShownAlert question = qmWaitForAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.title, QStringLiteral("Key Repository"));
    EXPECT_TRUE(question.answer(CNativeButtonDialog::Cancel));
    // Nothing has changed in the program, yet a notice with true must come: the switch on the
    // screen has already been moved and goes back only when told.
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1; }));
    EXPECT_TRUE(changed.first().at(0).toBool());
    EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty());

    // Ok writes the backup file first, also with local backups off.
    context.setRegRepoEnabled(false);
    question = qmWaitForAlert();
    ASSERT_TRUE(question.answer(CNativeButtonDialog::Ok));
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 2; }));
    EXPECT_FALSE(changed.last().at(0).toBool());
    // Exactly one file, although PerformBackup was set to false above: switching the repository
    // off doesn't depend on that setting.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(context.regRepoEnabled());

    // Where no backup can be written, the keys stay on the server.
    repository->forget();
    ASSERT_TRUE(context.regRepoEnabled());
    // A plain file takes the place of the backup folder. Nothing can be created below a file, so
    // the backup fails whatever rights the test's user has.
    QDir(backups).removeRecursively();
    ASSERT_TRUE(qmWriteFile(backups, QByteArrayLiteral("a file in the way")));
    context.setRegRepoEnabled(false);
    question = qmWaitForAlert();
    ASSERT_TRUE(question.answer(CNativeButtonDialog::Ok));
    // The refusal has the same title as the question, so the helper is given the old alert to tell
    // the two apart.
    const QmShownAlert refusal = qmWaitForAnotherAlert(question);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.title, QStringLiteral("Key Repository"));
    // The third notice carries true again, which puts the screen's switch back as after Cancel.
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 3; }));
    EXPECT_TRUE(changed.last().at(0).toBool());
    EXPECT_TRUE(context.regRepoEnabled());
    // The repository and the login belong to the one registration server object of the process and
    // TearDown doesn't reset them, so the test does it here.
    repository->forget();
    regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
}

TEST_F(SettingsChangesTest, BackupFilesOfServersImportThemOnlyWhenAllowed)
{
    QmTestDatabase database{QmTestDatabase::eFullSchema};
    regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    // A backup that holds one server and nothing else; the record lacks all
    // the server needs, so importing it fails.
    const QString file = m_Dir.filePath(QStringLiteral("servers.kxbk"));
    {
        // The file is encrypted for the same user name that is logged in above. The block ends
        // before the import, so the writer and its crypter are gone by the time the file is read.
        CUserDataCrypter crypter(QStringLiteral("alice"));
        CEncryptedXMLWriter writer(&crypter);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("document"));
        writer.writeStartElement(QStringLiteral("ServerList"));
        writer.writeStartElement(QStringLiteral("Server"));
        writer.writeTextElement(QStringLiteral("RepositoryName"), QStringLiteral("Broken"));
        // The three end elements close Server, ServerList and document, in that order.
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
        ASSERT_TRUE(writer.writeFileEncrypted(CPath(file), &crypter));
    }
    CSettingsContext context;
    QSignalSpy running(&context, &CSettingsContext::importRunningChanged);
    // One import run gives two notices, true at its start and false at its end, so a count of 2
    // means it is over. The spy is cleared first because the helper is used twice. importRunning()
    // must be true as soon as the call returns.
    auto importOnce = [&] {
        running.clear();
        context.importFromBackupFiles({file});
        EXPECT_TRUE(context.importRunning());
        return qmWaitFor([&] { return running.count() == 2; });
    };

    // Server imports switched off: nothing is imported, and nothing to say.
    settings()->setSetting(ESetting::EnableImportServer, false);
    ASSERT_TRUE(importOnce());
    EXPECT_FALSE(running.last().at(0).toBool());
    EXPECT_FALSE(context.importRunning());
    // No alert is expected, so this wait runs its full length; the short limit keeps the test
    // quick.
    EXPECT_FALSE(qmWaitForAlert(300));

    // Switched on, the server is tried, and its failure named.
    settings()->setSetting(ESetting::EnableImportServer, true);
    // The same file is imported again, so the setting is the only thing that differs from the
    // first run.
    ASSERT_TRUE(importOnce());
    const QmShownAlert alert = qmWaitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert.title, QStringLiteral("Import error"));
    // The name in the message is the record's RepositoryName, the only field it has.
    EXPECT_EQ(alert.text, QStringLiteral("Failed to import server: Broken"));
    // This setting isn't in kTouched, so TearDown would leave it changed for the tests that
    // follow.
    settings()->resetSetting(ESetting::EnableImportServer);
    regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
}
