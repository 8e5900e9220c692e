// The log takes its folder, level, channel and per-thread mode from the settings.
#include <memory>

#include <gtest/gtest.h>

#include "CLog.h"
#include "CSettings.h"
#include "SettingsTestSupport.h"

class LogSettingsTest : public SettingsTestBase
{
};

TEST_F(LogSettingsTest, ApplySettingsReadsTheLogSettings)
{
    ASSERT_TRUE(qmWriteFile(settingsPath(), "[Settings]\ndata-path = " + homePath().toUtf8() + "/data\n"));
    load({QStringLiteral("--log-level=critical"), QStringLiteral("--logging-channel=file")});

    const struct
    {
        const char* levelText;
        int level;
    } cases[] = {{"critical", 2}, {"debug", 4}, {"none", 0}, {"loud", 3}};
    auto logger = std::make_unique<CLog>(QStringLiteral("log.log"));
    ASSERT_TRUE(
        logger->startWith(CPath(m_Dir->filePath(QStringLiteral("first"))), 4, CLog::eFile, CLog::eAppend, false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelText);
        ASSERT_TRUE(settings()->setSetting(ESetting::LogLevel, QString::fromLatin1(c.levelText)));
        EXPECT_TRUE(logger->applySettings());
        EXPECT_EQ(c.level, logger->level());
        EXPECT_EQ(CPath(homePath() + QStringLiteral("/data/logs")), logger->getLogPath());
        EXPECT_EQ(int(CLog::eFile), logger->channel());
        EXPECT_FALSE(logger->isPerThread());
    }
    logger.reset();
}
