// Program entry. Until the user interface exists the program runs the kernel's
// command-line job: it reads its settings from the command line and files,
// starts the log in the data directory, creates or upgrades the database and
// reports where everything lives.
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QStringList>

#include "CGlobal.h"
#include "CCrashHandler.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "IniFile/CDistributorFile.h"
#include "app/CLayerHooks.h"
#include "CVersionNumber.h"
#include "db/CCreateDatabase.h"
#include "app/CStartUp.h"
#include "db/CDataBase.h"

namespace {

void mainPrintUsage()
{
    std::printf("Usage: Quillmere [--help] [--<setting>=<value> ...]\n\nSettings:\n");
    CSettings* s = settings();
    for (const QString& name : s->getSettingNames()) {
        const int id = s->findSetting(name);
        const QString help = CSettings::getHelpText(id);
        std::printf("  --%s=%s\n", qPrintable(name), qPrintable(s->getString(id)));
        if (!help.isEmpty())
            std::printf("        %s\n", qPrintable(help));
    }
}

bool mainBootDatabase()
{
    QString error;
    int version = 0;
    const bool ok =
        CStartUp::startDataBase(error, [](const QString& text) { std::printf("%s\n", qPrintable(text)); }, &version);
    if (ok) {
        std::printf("Database: %s (ready, schema version %d)\n", qPrintable(CDataBase::databaseFilePath()), version);
        dataBase()->shutDown();
    } else {
        std::printf("Database: %s (failed: %s)\n", qPrintable(CDataBase::databaseFilePath()), qPrintable(error));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const CCrashHandler crashHooks;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(CVersionNumber().toString(false));
    CSwitchBoard::instance();
    CLayerHooks::registerAll();

    // The usage text comes before anything reads the arguments as settings
    // or touches the user's files: "--help" is no setting.
    const QStringList args = app.arguments();
    if (args.mid(1).contains(QStringLiteral("--help"))) {
        mainPrintUsage();
        return 0;
    }

    // The log starts before the settings exist, in the default home.
    CPath logs = CSettings::getDefaultHomePath();
    logs.append(QStringLiteral("logs"));
    log()->reinitializeLogging(logs, 4, CLog::eFile, false);

    settings()->setArguments(args);
    settings()->setDistributorSource(std::make_unique<CDistributorFile>());
    settings()->loadSettings(false);
    log()->applySettings();
    LOG_INFO << "Quillmere" << CVersionNumber().toString(true) << "started";

    std::printf("Quillmere %s\n", qPrintable(CVersionNumber().toString(true)));
    std::printf("Data folder: %s\n", qPrintable(settings()->getDataPath().toString()));
    std::printf("Log folder: %s\n", qPrintable(log()->getLogPath().toString()));
    const bool ok = mainBootDatabase();
    settings()->sync();
    log()->stop();
    return ok ? 0 : 1;
}
