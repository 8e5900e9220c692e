#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "IniFile/CDistributorFile.h"
#include "IniFile/CIniFile.h"
#include "IniTestSupport.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"

namespace {

// Runs the test in a working directory of its own, where the testing files
// are looked for.
class DistributorWorkingDir
{
public:
    explicit DistributorWorkingDir(const QString& path)
        : m_Previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~DistributorWorkingDir() { QDir::setCurrent(m_Previous); }

private:
    QString m_Previous;
};

const QByteArray kDistributorText("code=abc\r\n"
                                  "reg-server-name=AcmeReg\r\n"
                                  "reg-server-url=https://reg.acme.example/reg/\r\n"
                                  "registration-url=https://acme.example/register\r\n"
                                  "\r\n"
                                  "[Settings]\r\n"
                                  "log-level=4\r\n"
                                  "ping-url=https://ignored.example/\r\n");

class DistributorFileTest : public ::testing::Test
{
protected:
    QmTestDir m_Dir;
    QmTestDir m_Work;
    IniTestSigningKey m_Key {m_Dir.path()};
    DistributorWorkingDir m_WorkingDir {m_Work.path()};

    QString resources() const { return m_Dir.filePath("resources"); }
};

TEST_F(DistributorFileTest, SignedFileFillsTheRecord)
{
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR", m_Key.sign(kDistributorText)));
    CDistributorFile file{CPath(resources()), false};
    ASSERT_TRUE(file.openDistributorFile());
    EXPECT_EQ(file.getSignatureStatus(), CIniFile::eSignatureValid);
    const CDistributorInfo info = file.getDistributorInfo();
    EXPECT_EQ(info.code, QString("ABC"));
    EXPECT_EQ(file.getRegServerName(), QString("AcmeReg"));
    EXPECT_EQ(info.regServerUrl, QString("https://reg.acme.example/reg/"));
    EXPECT_EQ(info.registrationUrl, QString("https://acme.example/register"));
    // Defaults where the file is silent; a record key inside a group does not count.
    EXPECT_EQ(info.pingUrl, CDistributorInfo::defaults().pingUrl);
    EXPECT_TRUE(info.lostPasswordUrl.isEmpty());

    // Every entry of every group is offered to the settings.
    const CSettingEntryList entries = file.entries();
    bool logLevel = false;
    bool groupedPing = false;
    for (const CSettingEntry& entry : entries) {
        logLevel = logLevel || (entry.group == "Settings" && entry.name == "log-level" && entry.value == "4");
        groupedPing = groupedPing || (entry.group == "Settings" && entry.name == "ping-url");
    }
    EXPECT_TRUE(logLevel);
    EXPECT_TRUE(groupedPing);
}

TEST_F(DistributorFileTest, UnsignedOrBadlySignedFileIsIgnored)
{
    struct
    {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"unsigned", kDistributorText},
        {"tampered", m_Key.sign(kDistributorText).replace("AcmeReg", "EvilReg")},
        {"signature of other data", kDistributorText + "\r\n" + m_Key.sign("code=x").mid(10)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR", c.content));
        QmLogCapture log;
        CDistributorFile file{CPath(resources()), false};
        EXPECT_FALSE(file.openDistributorFile()) << c.name;
        EXPECT_NE(file.getSignatureStatus(), CIniFile::eSignatureValid) << c.name;
        EXPECT_TRUE(file.entries().isEmpty()) << c.name;
        EXPECT_TRUE(file.getDistributorInfo().isEmpty()) << c.name;
        EXPECT_TRUE(log.contains("DISTRIBUTOR file ignored")) << c.name;
    }
}

TEST_F(DistributorFileTest, MissingFile)
{
    QmLogCapture log;
    CDistributorFile file{CPath(resources()), false};
    EXPECT_EQ(file.findDistributorFile(), CPath(resources() + "/DISTRIBUTOR"));
    EXPECT_FALSE(file.openDistributorFile());
    // A build without the file is no fault: nothing above Info.
    EXPECT_TRUE(log.contains("No DISTRIBUTOR file, the built-in server addresses apply:"));
    EXPECT_FALSE(log.contains("[Error]")) << qPrintable(log.text());
    EXPECT_FALSE(log.contains("[Critical]")) << qPrintable(log.text());

    // A file that is there but holds nothing is one.
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR", "# nothing but a comment\n"));
    log.clear();
    EXPECT_FALSE(file.openDistributorFile());
    EXPECT_TRUE(log.contains("Failed to open DISTRIBUTOR file"));
}

TEST_F(DistributorFileTest, NewestMatchingFileIsUsed)
{
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR.old", m_Key.sign("code=old")));
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR.ini", m_Key.sign("code=new")));
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR", m_Key.sign("code=plain")));
    QFile old(resources() + "/DISTRIBUTOR.old");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    old.close();
    CDistributorFile file{CPath(resources()), false};
    EXPECT_EQ(file.findDistributorFile().fileName(), QString("DISTRIBUTOR.ini"));
    ASSERT_TRUE(file.openDistributorFile());
    EXPECT_EQ(file.getDistributorCode(), QString("NEW"));
}

TEST_F(DistributorFileTest, TestingOverridesNeedTestingEnabled)
{
    ASSERT_TRUE(qmWriteFile(resources() + "/DISTRIBUTOR", m_Key.sign("code=x\r\nreg-server-url=https://real/")));
    ASSERT_TRUE(qmWriteFile(m_Work.filePath("_testing_host.txt"), "test-host\n"));
    ASSERT_TRUE(qmWriteFile(m_Work.filePath("_testing_path.txt"), "/x/"));
    {
        QmLogCapture log;
        CDistributorFile file{CPath(resources()), false};
        ASSERT_TRUE(file.openDistributorFile());
        EXPECT_EQ(file.getDistributorInfo().regServerUrl, QString("https://real/"));
        EXPECT_TRUE(log.contains("testing override files ignored"));
    }
    {
        QmLogCapture log;
        CDistributorFile file{CPath(resources()), true};
        ASSERT_TRUE(file.openDistributorFile());
        // The line break of the host file stays in the address.
        EXPECT_EQ(file.getDistributorInfo().regServerUrl, QString("http://test-host\n/x/"));
        EXPECT_TRUE(log.contains("testing override"));
        EXPECT_TRUE(log.contains("_testing_path.txt"));
    }
    {
        ASSERT_TRUE(QFile::remove(m_Work.filePath("_testing_host.txt")));
        CDistributorFile file{CPath(resources()), true};
        ASSERT_TRUE(file.openDistributorFile());
        EXPECT_EQ(file.getDistributorInfo().regServerUrl, QString("http:///x/"));
    }
    {
        // Without a usable DISTRIBUTOR file the testing files are not read.
        ASSERT_TRUE(QFile::remove(resources() + "/DISTRIBUTOR"));
        QmLogCapture log;
        CDistributorFile file{CPath(resources()), true};
        EXPECT_FALSE(file.openDistributorFile());
        EXPECT_FALSE(log.contains("testing override"));
    }
}

} // namespace
