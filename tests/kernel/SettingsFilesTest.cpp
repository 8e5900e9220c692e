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
    EXPECT_TRUE(settings()->getDistributorInfo().isEmpty());
    EXPECT_TRUE(settings()->findDistributorFile().isEmpty());
    IniTestSigningKey key(m_Dir->path());
    useDistributor(key.sign("code=acme\r\nreg-server-name=OtherMaster\r\n"));
    load({});
    EXPECT_EQ(settings()->getDistributorCode(), QStringLiteral("ACME"));
    EXPECT_EQ(settings()->getRegServerName(), QStringLiteral("OtherMaster"));
    EXPECT_EQ(settings()->getDistributorInfo().regServerName, QStringLiteral("OtherMaster"));
    EXPECT_EQ(settings()->findDistributorFile().toString(), resources() + QStringLiteral("/DISTRIBUTOR"));
}

TEST_F(SettingsFilesTest, UnsignedDistributorFileIsIgnored)
{
    IniTestSigningKey key(m_Dir->path());
    const QString before = settings()->getString(ESetting::MasterUser);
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
    settings()->sync();
    EXPECT_TRUE(qmReadFile(settingsPath()).contains("123456"));
    EXPECT_EQ(qmFileMode(settingsPath()), 0600u);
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
