/*
 * Runs the settings against real files: a DISTRIBUTOR file with and without a signature, the
 * settings file with its mode and stored bytes, and an INI file that does not exist. A distributor
 * source has to be set before load, which reads the sources again and so brings its values in.
 * Run-time changes go through setSetting and reach the disk with sync, after which a test reads
 * the bytes itself or loads once more to see what was kept. Refusals show only in the log, so the
 * tests that expect one capture it around the load or the change.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "QmLogCapture.h"
#include "../IniFile/IniTestSupport.h"
#include "CSettingData.h"
#include "IniFile/CDistributorFile.h"
#include "SettingsTestSupport.h"

namespace {

class SettingsFilesTest : public SettingsTestBase
{
protected:
    QString resources() const { return m_Dir->filePath(QStringLiteral("resources")); }
    // The settings own the new source and read it with the next load. A failed write ends only
    // this helper, as an ASSERT leaves just the function it stands in, and the source is then not
    // set.
    void useDistributor(const QByteArray& content)
    {
        ASSERT_TRUE(qmWriteFile(resources() + QStringLiteral("/DISTRIBUTOR"), content));
        settings()->setDistributorSource(std::make_unique<CDistributorFile>(CPath(resources()), false));
    }
};

TEST_F(SettingsFilesTest, SignedDistributorFilePresetsSettings)
{
    IniTestSigningKey key(m_Dir->path());
    useDistributor(key.sign("code=acme\r\n\r\n[Settings]\r\nmaster-user=boss\r\n"));
    load({});
    EXPECT_EQ(settings()->getString(ESetting::MasterUser), QStringLiteral("boss"));
}

TEST_F(SettingsFilesTest, SettingsGiveTheDistributorRecord)
{
    // Asked before a source is set: both answers are empty, not left over from an earlier test.
    EXPECT_TRUE(settings()->getDistributorInfo().isEmpty());
    EXPECT_TRUE(settings()->findDistributorFile().isEmpty());
    IniTestSigningKey key(m_Dir->path());
    useDistributor(key.sign("code=acme\r\nreg-server-name=OtherMaster\r\n"));
    load({});
    // The file says "acme"; the code reads back in capitals.
    EXPECT_EQ(settings()->getDistributorCode(), QStringLiteral("ACME"));
    EXPECT_EQ(settings()->getRegServerName(), QStringLiteral("OtherMaster"));
    EXPECT_EQ(settings()->getDistributorInfo().regServerName, QStringLiteral("OtherMaster"));
    EXPECT_EQ(settings()->findDistributorFile().toString(), resources() + QStringLiteral("/DISTRIBUTOR"));
}

TEST_F(SettingsFilesTest, UnsignedDistributorFileIsIgnored)
{
    IniTestSigningKey key(m_Dir->path());
    const QString before = settings()->getString(ESetting::MasterUser);
    // The same text as in the signed preset test, so only the missing signature can be the reason
    // for the refusal.
    useDistributor("code=acme\r\n\r\n[Settings]\r\nmaster-user=boss\r\n");
    QmLogCapture log;
    load({});
    EXPECT_NE(settings()->getString(ESetting::MasterUser), QStringLiteral("boss"));
    EXPECT_TRUE(log.contains({QStringLiteral("DISTRIBUTOR file ignored")}));
}

TEST_F(SettingsFilesTest, SettingsFileIsPrivate)
{
    load({});
    ASSERT_TRUE(QFile::exists(settingsPath()));
    EXPECT_EQ(qmFileMode(settingsPath()), 0600u);
    EXPECT_TRUE(settings()->setSetting(ESetting::TintColor, QStringLiteral("123456")));
    // The bytes are read straight from the disk, so the change must be written out first. The mode
    // is checked again because the write must not loosen it.
    settings()->sync();
    EXPECT_TRUE(qmReadFile(settingsPath()).contains("123456"));
    EXPECT_EQ(qmFileMode(settingsPath()), 0600u);
}

// A run-time change of a setting that only the DISTRIBUTOR file or the
// registration server may set holds for the run but is not written: the next
// start would refuse it. Other changes are kept as before.
TEST_F(SettingsFilesTest, RunTimeChangeTheSettingsFileMayNotSetIsNotKept)
{
    load({});
    const QString pollDefault = settings()->getString(ESetting::PollInterval);
    const QString webHelpDefault = settings()->getString(ESetting::EnableWebHelp);
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(settings()->setSetting(ESetting::PollInterval, QStringLiteral("45")));
        // Takes the opposite of the default, so that the last comparison below can tell a dropped
        // change from a kept one.
        EXPECT_TRUE(settings()->setSetting(ESetting::EnableWebHelp, webHelpDefault == QLatin1String("true") ? false : true));
        EXPECT_TRUE(settings()->setSetting(ESetting::TintColor, QStringLiteral("abcdef")));
        EXPECT_EQ(settings()->getString(ESetting::PollInterval), QStringLiteral("45"));
        EXPECT_EQ(log.count({QStringLiteral("poll-interval"), QStringLiteral("until the program ends")}), 1);
        EXPECT_EQ(log.count({QStringLiteral("enable-web-help"), QStringLiteral("until the program ends")}), 1);
        EXPECT_EQ(log.count(QStringLiteral("tint-color")), 0);
    }
    settings()->sync();
    const QByteArray stored = qmReadFile(settingsPath());
    EXPECT_FALSE(stored.contains("poll-interval")) << stored.constData();
    EXPECT_FALSE(stored.contains("enable-web-help")) << stored.constData();

    // Had either value reached the file, this load would report it as one that may not be set. The
    // tint colour shows that the same sync did store a permitted change.
    QmLogCapture log;
    load({});
    EXPECT_FALSE(log.contains(QStringLiteral("may not be set"))) << qPrintable(log.text());
    EXPECT_EQ(settings()->getString(ESetting::TintColor), QStringLiteral("abcdef"));
    EXPECT_EQ(settings()->getString(ESetting::PollInterval), pollDefault);
    EXPECT_EQ(settings()->getString(ESetting::EnableWebHelp), webHelpDefault);
}

TEST_F(SettingsFilesTest, MissingIniFileIsOnlyRead)
{
    // The INI file's default place is the system-wide configuration folder:
    // a missing file and its folder are never created.
    load({});
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(iniPath()).absolutePath()));
}

} // namespace
