#include "CLog.h"

#include "CSettings.h"

bool CLog::applySettings()
{
    CSettings* s = settings();
    CPath directory = s->getDataPath();
    directory.append(QStringLiteral("logs"));

    // The level by its choice; a value that is none of them logs warnings only.
    static const char* const s_LevelChoices[] = {"debug", "warning", "critical", "fatal", "none"};
    static const int s_Levels[] = {4, 3, 2, 1, 0};
    const QString levelText = s->getString(ESetting::LogLevel);
    int level = 3;
    for (int i = 0; i < 5; ++i) {
        if (levelText == QLatin1String(s_LevelChoices[i]))
            level = s_Levels[i];
    }
    const int channel = int(s->getInt(ESetting::LoggingChannel));
    const bool perThread = s->getInt(ESetting::LoggingPerThread) != 0;
    return reinitializeLogging(directory, level, channel, perThread);
}
