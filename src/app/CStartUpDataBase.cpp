// The database start of the boot: the database in the data folder is opened
// (made on a first start) and brought to the program's schema before any
// Space is loaded.
#include "app/CStartUp.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSettings.h"
#include "CVersionNumber.h"
#include "db/CCreateDatabase.h"
#include "db/CDataBase.h"

namespace {

QString startUpText(const char* text)
{
    return QCoreApplication::translate("CStartUp", text);
}

// Ends a failed start: "prefix: detail." for the user, the database closed
// when it was opened.
bool startUpDataBaseFailed(QString& error, const QString& prefix, const QString& detail, bool close)
{
    if (close)
        dataBase()->shutDown();
    error = startUpText("%1: %2.").arg(prefix, detail);
    LOG_CRITICAL << qPrintable(error);
    return false;
}

} // namespace

bool CStartUp::startDataBase(QString& error, const std::function<void(const QString&)>& showStartupMessage,
                             int* schemaVersion)
{
    const auto show = [&showStartupMessage](const QString& text) {
        if (showStartupMessage)
            showStartupMessage(text);
    };
    show(startUpText("Starting Database"));
    CDataBase::configure(settings()->getDataPath().toString());
    QString prefix = startUpText("Cannot access Database");
    // Before the first connection: the data folder and the database file are
    // made private here.
    if (!dataBase()->startUp())
        return startUpDataBaseFailed(error, prefix, startUpText("failed to startup database"), false);

    CCreateDatabase create(showStartupMessage);
    const int tableCount = create.tableCount();
    if (tableCount < 0)
        return startUpDataBaseFailed(error, prefix, startUpText("failed to get database table count"), true);
    if (!create.checkDatabase() || !create.compactDatabase())
        return startUpDataBaseFailed(error, prefix, startUpText("unable to create database tables"), true);

    int version = 0;
    QString kernelVersion;
    if (!create.readDatabaseVersion(tableCount, &version, &kernelVersion))
        return startUpDataBaseFailed(error, prefix, startUpText("failed to load schema version"), true);
    if (version > CCreateDatabase::CURRENT_DATABASE_VERSION
        || CVersionNumber(kernelVersion).getMajor() > CVersionNumber().getMajor()) {
        return startUpDataBaseFailed(error, prefix,
            startUpText("the database was created by version %1 of Quillmere. Upgrade is required").arg(kernelVersion),
            true);
    }
    if (version < CCreateDatabase::UPGRADE_DATABASE_VERSION) {
        // Such a database is replaced by a new one filled from the user's
        // last backup; without the backup import the old one is kept as it is.
        return startUpDataBaseFailed(error,
            startUpText("Failed to Upgrade Database from Version %1").arg(kernelVersion),
            startUpText("unable to import most recent backup"), true);
    }
    if (!create.update()) {
        // The next start rebuilds every table first.
        settings()->setSetting(ESetting::PerformDbRecovery, true);
        settings()->sync();
        return startUpDataBaseFailed(error, prefix, startUpText("unable to update database tables"), true);
    }
    if (version < CCreateDatabase::CURRENT_DATABASE_VERSION) {
        // The data repairs for older versions come with the Space start-up;
        // the recorded version stays, so that they still run once.
        LOG_WARNING << "database of version" << version << "keeps its version until its data is repaired";
    }
    if (!create.createIndexes())
        return startUpDataBaseFailed(error, prefix, startUpText("unable to create database indices"), true);
    show(startUpText("Database Started"));
    if (schemaVersion)
        *schemaVersion = version;
    return true;
}
