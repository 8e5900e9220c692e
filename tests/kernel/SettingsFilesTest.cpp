#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "../IniFile/IniTestSupport.h"
#include "CSettingData.h"
#include "IniFile/CDistributorFile.h"
#include "SettingsTestSupport.h"

namespace {

mode_t settingsFilesMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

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

TEST_F(SettingsFilesTest, UnsignedDistributorFileIsIgnored)
{
    IniTestSigningKey key(m_Dir->path());
    const QString before = settings()->getString(ESetting::MasterUser);
    useDistributor("code=acme\r\n\r\n[Settings]\r\nmaster-user=boss\r\n");
    SettingsLogCapture log;
    load({});
    EXPECT_NE(settings()->getString(ESetting::MasterUser), QStringLiteral("boss"));
    EXPECT_TRUE(log.has({QStringLiteral("DISTRIBUTOR file ignored")}));
}

TEST_F(SettingsFilesTest, SettingsFileIsPrivate)
{
    load({});
    ASSERT_TRUE(QFile::exists(settingsPath()));
    EXPECT_EQ(settingsFilesMode(settingsPath()), 0600u);
    EXPECT_TRUE(settings()->setSetting(ESetting::TintColor, QStringLiteral("123456")));
    settings()->sync();
    EXPECT_TRUE(qmReadFile(settingsPath()).contains("123456"));
    EXPECT_EQ(settingsFilesMode(settingsPath()), 0600u);
}

} // namespace
