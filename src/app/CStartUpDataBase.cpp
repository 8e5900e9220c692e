// The database start of the boot: the database in the data folder is opened
// (made on a first start), brought to the program's schema and repaired
// where older program versions left faults, before any Space is loaded.
#include "app/CStartUp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "CGlobal.h"
#include "CPrivateFile.h"
#include "CSettings.h"
#include "CVersionNumber.h"
#include "RegServerCom/CRegServer.h"
#include "app/CBackup.h"
#include "core/CSpacePhaseUtils.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "transfer/CMessageCrypter.h"

namespace {

// Ends a failed start: "prefix: detail." for the user, the database closed
// when it was opened.
bool startUpDataBaseFailed(QString& error, const QString& prefix, const QString& detail, bool close)
{
    if (close)
        dataBase()->shutDown();
    error = CStartUp::tr("%1: %2.").arg(prefix, detail);
    LOG_CRITICAL << qPrintable(error);
    return false;
}

QString startUpIdList(const QSet<uint>& ids)
{
    QStringList texts;
    for (uint id : ids)
        texts << QString::number(id);
    texts.sort();
    return texts.join(QLatin1Char(','));
}

// An oldest-schema database is set aside, not deleted: the user's data stays
// on disk should the rebuild or the backup import fail.
bool startUpSetAsideOldDatabase(int version)
{
    const QString database = CDataBase::databaseFilePath();
    const QString stem = database + QStringLiteral(".v%1.bak").arg(version);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = database + suffix;
        if (!QFileInfo::exists(from))
            continue;
        const QString to = stem + suffix;
        // An older set-aside copy of the same version makes room.
        if (QFileInfo::exists(to) && !QFile::remove(to)) {
            LOG_CRITICAL << "cannot replace" << to;
            return false;
        }
        if (!QFile::rename(from, to)) {
            LOG_CRITICAL << "cannot set the old database aside:" << from << "to" << to;
            return false;
        }
        LOG_INFO << "old database kept as" << to;
    }
    return true;
}

} // namespace

bool CStartUp::startDataBase(QString& error, const std::function<void(const QString&)>& showStartupMessage,
                             int* schemaVersion)
{
    const auto show = [&showStartupMessage](const QString& text) {
        if (showStartupMessage)
            showStartupMessage(text);
    };
    show(CStartUp::tr("Starting Database"));
    CDataBase::configure(settings()->getDataPath().toString());
    QString prefix = CStartUp::tr("Cannot access Database");
    // Before the first connection: the data folder and the database file are
    // made private here.
    if (!dataBase()->startUp())
        return startUpDataBaseFailed(error, prefix, CStartUp::tr("failed to startup database"), false);

    CCreateDatabase create(showStartupMessage);
    const int tableCount = create.tableCount();
    if (tableCount < 0)
        return startUpDataBaseFailed(error, prefix, CStartUp::tr("failed to get database table count"), true);
    if (!create.checkDatabase() || !create.compactDatabase())
        return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to create database tables"), true);

    int version = 0;
    QString kernelVersion;
    if (!create.readDatabaseVersion(tableCount, &version, &kernelVersion))
        return startUpDataBaseFailed(error, prefix, CStartUp::tr("failed to load schema version"), true);
    if (version > CCreateDatabase::CURRENT_DATABASE_VERSION
        || CVersionNumber(kernelVersion).getMajor() > CVersionNumber().getMajor()) {
        return startUpDataBaseFailed(error, prefix,
            CStartUp::tr("the database was created by version %1 of Quillmere. Upgrade is required").arg(kernelVersion),
            true);
    }

    if (version < CCreateDatabase::UPGRADE_DATABASE_VERSION) {
        // Too old to upgrade: a new database filled from the user's last
        // backup.
        show(CStartUp::tr("Upgrading from Version %1").arg(kernelVersion));
        prefix = CStartUp::tr("Failed to Upgrade Database from Version %1").arg(kernelVersion);
        if (!disconnectSpaceFolders())
            return startUpDataBaseFailed(error, prefix,
                CStartUp::tr("unable to remove Space folder decoration", "SPACEFOLDER"), false);
        dataBase()->shutDown();
        if (!startUpSetAsideOldDatabase(version))
            return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to delete old database"), false);
        // Remembered before the new database exists: a start that breaks off
        // from here on still imports once the user has logged in.
        show(CStartUp::tr("Importing Last Backup"));
        if (!rememberBackupImport())
            return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to import most recent backup"), false);
        if (!dataBase()->startUp())
            return startUpDataBaseFailed(error, prefix,
                CStartUp::tr("failed to startup database after deleting old version"), false);
        if (!create.compactDatabase())
            return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to create database tables"), true);
        if (!create.writeCurrentVersion())
            return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to set database version"), true);
        version = CCreateDatabase::CURRENT_DATABASE_VERSION;
    } else {
        if (!create.update()) {
            // The next start rebuilds every table first.
            settings()->setSetting(ESetting::PerformDbRecovery, true);
            settings()->sync();
            return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to update database tables"), true);
        }
        QString detail;
        if (!repairDataBase(version, show, &detail))
            return startUpDataBaseFailed(error, prefix, detail, true);
    }
    if (!create.createIndexes())
        return startUpDataBaseFailed(error, prefix, CStartUp::tr("unable to create database indices"), true);
    show(CStartUp::tr("Database Started"));
    if (schemaVersion)
        *schemaVersion = version;
    return true;
}

bool CStartUp::repairDataBase(int version, const std::function<void(const QString&)>& show, QString* detail)
{
    const QString updateFailed = CStartUp::tr("unable to update database tables");
    const QString checkFailed = CStartUp::tr("unable to check Database Consistency");
    const auto below = [version](int bound) {
        if (version >= bound)
            return false;
        LOG_INFO << "database of version" << version << "repairs what versions below" << bound << "left";
        return true;
    };
    const auto fail = [detail](const QString& text) {
        *detail = text;
        return false;
    };
    CDBAPI api;
    QSet<uint> spaceIds;
    bool ok = true;
    if (below(6)) {
        show(CStartUp::tr("Checking Database Consistency ..."));
        const QSet<quint32> found = api.getSpacesWithMixedCaseFilePaths(&ok);
        if (!ok)
            return fail(checkFailed);
        if (!found.isEmpty())
            LOG_CRITICAL << "found spaces with mixed case paths" << startUpIdList(found);
        spaceIds.unite(found);
    }
    if (below(11) && !api.repairGlobalIDValues())
        return fail(updateFailed);
    if (below(15) && !api.deleteOrphanNotifications())
        return fail(updateFailed);
    if (below(21)) {
        show(CStartUp::tr("Checking Database Consistency ..."));
        if (!api.clearFileGlobalID())
            return fail(checkFailed);
        const QSet<quint32> found = api.repairDuplicateGlobalIDs(false, &ok);
        if (!ok)
            return fail(checkFailed);
        if (!found.isEmpty())
            LOG_CRITICAL << "found spaces with duplicate global ids" << startUpIdList(found);
        spaceIds.unite(found);
    }
    if (below(28) && !api.repairSpaceModes())
        return fail(updateFailed);
    if (below(CCreateDatabase::CURRENT_DATABASE_VERSION)) {
        const QPair<bool, QSet<quint32>> converted = CMessageCrypter::convertFromOldTransferIn();
        if (!converted.first)
            return fail(updateFailed);
        spaceIds.unite(converted.second);
    }
    if (!spaceIds.isEmpty() && !fixSpacePhases(version, &spaceIds, false))
        return fail(CStartUp::tr("unable to finish Database Update"));
    if (version < CCreateDatabase::CURRENT_DATABASE_VERSION && !CCreateDatabase().writeCurrentVersion())
        return fail(CStartUp::tr("unable to set database version"));
    return true;
}

bool CStartUp::fixSpacePhases(int oldVersion, QSet<uint>* spaceIds, bool recover)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    if (oldVersion < 21) {
        bool ok = false;
        api.repairDuplicateGlobalIDs(true, &ok);
        if (!ok)
            return false;
    }
    const quint32 registrationId = regServer()->getRegistrationID();
    for (uint spaceId : *spaceIds) {
        CDBQuery row = api.getSpace(spaceId, registrationId);
        if (!row.next()) {
            LOG_CRITICAL << "no Space row to repair:" << spaceId;
            return false;
        }
        const quint32 options = (row.getUInt(QStringLiteral("Phase")) >> 16) | 1u;
        if (!api.setSpacePhase(spaceId, recover ? 7 : 25, options))
            return false;
    }
    return guard.commit();
}

bool CStartUp::disconnectSpaceFolders()
{
    if (settings()->isScanQueueFlagSetAndFalse())
        return true;
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID, Phase, SpaceRoot FROM tbl_space"));
    if (!query.execute())
        return false;
    static const QSet<quint32> kConnectedPhases = {0, 1, 2, 3, 5, 6, 7, 23, 24, 26, 28, 29};
    while (query.next()) {
        // The whole column: a row with option bits is left alone.
        if (!kConnectedPhases.contains(query.getUInt(QStringLiteral("Phase"))))
            continue;
        const QString root = query.getString(QStringLiteral("SpaceRoot"));
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        CSpacePhaseUtils::resetFolderDecoration(CPath(root));
        if (!CSpacePhaseUtils::removeSpaceLinkFolder(CPath(root)))
            LOG_WARNING << "Unable to remove decoration" << root;
    }
    return true;
}

QString CStartUp::pendingBackupImportMarker()
{
    return CDataBase::databaseFilePath() + QStringLiteral(".backup-import-pending");
}

bool CStartUp::rememberBackupImport()
{
    QSaveFile marker(pendingBackupImportMarker());
    if (!marker.open(QIODevice::WriteOnly)) {
        LOG_CRITICAL << "cannot remember the backup import:" << marker.fileName() << marker.errorString();
        return false;
    }
    CPrivateFile::restrict(marker);
    if (marker.write("1\n") != 2 || !marker.commit()) {
        LOG_CRITICAL << "cannot remember the backup import:" << marker.fileName() << marker.errorString();
        return false;
    }
    LOG_INFO << "Backup import waits for the login";
    return true;
}

bool CStartUp::importPendingBackup()
{
    const QString marker = pendingBackupImportMarker();
    if (!QFileInfo::exists(marker))
        return true;
    if (regServer()->getUserName().isEmpty()) {
        LOG_WARNING << "Backup import still waits: no user";
        return true;
    }
    const bool imported = importPreviousBackup();
    // Tried once, as a start right after the rebuild would have done; a
    // failed import is not repeated at every login.
    if (!QFile::remove(marker))
        LOG_WARNING << "cannot remove" << marker;
    return imported;
}

bool CStartUp::importPreviousBackup()
{
    const QString folder = settings()->getPath(ESetting::BackupPath).toString();
    const QString userName = regServer()->getUserName();
    // Backups are named after the display name, which differs from the user
    // name with "display-full-name" or a generated user name: both count.
    const QString displayName = regServer()->getDisplayName(false);
    LOG_DEBUG << "Automatic import of backup" << userName << folder;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time);
    int emptyFiles = 0;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // "<user>_yy-MM-dd+hh-mm-ss.kxbk"
        if (!name.endsWith(QLatin1String(".kxbk")) || name.size() <= 23)
            continue;
        const QString owner = name.left(name.size() - 23);
        if (owner.isEmpty() || (owner != userName && owner != displayName))
            continue;
        LOG_INFO << "Restoring backup from" << file.filePath();
        int imported = 0;
        if (!CBackup::importBackupFile(CPath(file.filePath()), true, &imported)) {
            LOG_CRITICAL << "Failed to restore from backup" << file.filePath();
            return false;
        }
        if (imported > 0) {
            LOG_DEBUG << "Backup retored from" << userName << file.filePath() << imported;
            return true;
        }
        ++emptyFiles;
    }
    if (emptyFiles > 0)
        LOG_WARNING << "All backups found were empty" << userName << folder << emptyFiles;
    else
        LOG_WARNING << "No backup found" << userName << folder;
    return true;
}
