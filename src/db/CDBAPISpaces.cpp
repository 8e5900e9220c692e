// Statements of Space and server rows, and the sequences that clear, reset or
// purge a Space or a whole login.
#include "db/CDBAPI.h"

#include <QStringList>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/IKeyChangeRecorder.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBTransactionGuard.h"
#include "db/DBTransferTypes.h"
#include "db/EventLevels.h"

namespace {
// Marker of a deleted Space whose row stays behind. The queries here compare the whole Phase
// column with it, so it must be stored with phase options 0, as clearSpace() does.
constexpr int kSpacesPhaseDeleted = 100;
// resetSpace() writes this before it deletes anything, so an interrupted run leaves a row that
// shows it.
constexpr int kSpacesPhaseWipingOut = 200;
// Only compared here, not written: resetSpace() leaves the Phase of a row in this state alone.
constexpr int kSpacesPhaseWipedOut = 201;

// Packs both values into the one Phase column: phase in the low 16 bits, options above. Phase 200
// with options 1 gives 200 + 65536 = 65736. Higher bits of either value are cut off, so neither
// can spill into the other.
quint32 makePhaseWord(quint32 phase, quint32 options)
{
    return (phase & 0xFFFFu) | (options << 16);
}

// Stops at the first failing table and does not undo the earlier deletes, so a caller that needs
// all or nothing must hold a transaction. Each table named must have a SpaceID column.
bool deleteEach(CDBAPI& api, std::initializer_list<const char*> tables, quint32 spaceId)
{
    for (const char* table : tables) {
        if (!api.deleteRows(QString::fromLatin1(table), QStringLiteral("SpaceID"), spaceId))
            return false;
    }
    return true;
}
} // namespace

// ---- Space rows

bool CDBAPI::insertSpace(quint32* id, bool* duplicate, quint32 registrationId, quint32 phase, quint32 phaseOptions,
                         int mode, quint32 flags, const QString& originalName, const QByteArray& url,
                         const QByteArray& globalId, const QString& spaceRoot, const QString& backupSpaceRoot,
                         quint32 pollInterval, const QByteArray& spaceKey, quint32 serverVersionCount,
                         const QByteArray& depotGlobalId, quint32 logPageSize, const QDateTime& creationTime,
                         quint32 spaceServerFlags)
{
    bool localDuplicate = false;
    bool* dup = duplicate ? duplicate : &localDuplicate;
    // *duplicate is input as well as output: true on entry asks to take over a deleted row with
    // the same GlobalID. It has to be read before the reset below, and a null pointer means no
    // takeover.
    const bool takeOver = *dup;
    *dup = false;
    const quint32 phaseWord = makePhaseWord(phase, phaseOptions);
    const double created = dateTimeToMSecsDouble(creationTime);
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_space(RegistrationID, Phase, Mode, Flags, OriginalName, URL, GlobalID, SpaceRoot, "
        "BackupSpaceRoot, LogPosition, PollInterval, SpaceKey, TransferEnabled, ServerVersionCount, RestoreID, "
        "DepotGlobalID, LogPageSize, CreationTime, PhaseChangeTime, SpaceServerFlags ) VALUES ( ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )"));
    int p = 0;
    insert.bind(p++, registrationId);
    insert.bind(p++, phaseWord);
    insert.bind(p++, mode);
    insert.bind(p++, flags);
    // The column admits no NULL: a record without a name (an older backup)
    // keeps an empty one.
    const QString storedName = originalName.isNull() ? QStringLiteral("") : originalName;
    insert.bindString(p++, storedName);
    insert.bindByteArray(p++, url);
    insert.bindByteArray(p++, globalId);
    insert.bindString(p++, spaceRoot);
    insert.bindString(p++, backupSpaceRoot);
    insert.bindString(p++, QStringLiteral(""));
    insert.bind(p++, pollInterval);
    insert.bindByteArray(p++, spaceKey);
    insert.bind(p++, 1);
    insert.bind(p++, serverVersionCount);
    insert.bind(p++, 1);
    insert.bindByteArray(p++, depotGlobalId);
    insert.bind(p++, logPageSize);
    insert.bind(p++, created);
    insert.bind(p++, created);
    insert.bind(p++, spaceServerFlags);
    // A clash with an existing row is expected to come back as true with *dup set, so false here
    // means a real failure.
    if (!insert.execute(nullptr, dup))
        return false;
    if (!*dup) {
        return insert.getLastInsertRowID(id);
    }
    // Without takeover a duplicate is still a success: the caller must look at *duplicate, since
    // *id is not set on this path.
    if (!takeOver)
        return true;
    // Only a row left as a deleted marker is taken over.
    CDBQuery update = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_space SET RegistrationID = ?, Phase = ?, Mode = ?, OriginalName = ?, URL = ?, "
                       "SpaceRoot = ?, BackupSpaceRoot = ?, LogPosition = ?, PollInterval = ?, SpaceKey = ?, "
                       "TransferEnabled = ?, ServerVersionCount = ?, RestoreID = ?, DepotGlobalID = ?, LogPageSize = ?, "
                       "CreationTime = ?, PhaseChangeTime = ? WHERE GlobalID = ? AND Phase = %1")
            .arg(kSpacesPhaseDeleted));
    p = 0;
    update.bind(p++, registrationId);
    update.bind(p++, phaseWord);
    update.bind(p++, mode);
    update.bindString(p++, storedName);
    update.bindByteArray(p++, url);
    update.bindString(p++, spaceRoot);
    update.bindString(p++, backupSpaceRoot);
    update.bindString(p++, QStringLiteral(""));
    update.bind(p++, pollInterval);
    update.bindByteArray(p++, spaceKey);
    update.bind(p++, 1);
    update.bind(p++, serverVersionCount);
    update.bind(p++, 1);
    update.bindByteArray(p++, depotGlobalId);
    update.bind(p++, logPageSize);
    update.bind(p++, created);
    update.bind(p++, created);
    update.bindByteArray(p++, globalId);
    if (!update.execute())
        return false;
    // An UPDATE yields no new row ID, so the ID is looked up by GlobalID. The lookup does not ask
    // for the phase, and *id becomes 0 when no row matches. *duplicate stays true after a
    // takeover.
    CDBQuery select = CDBQuery::makeCachedQuery(QStringLiteral("SELECT ID FROM tbl_space WHERE GlobalID = ?"));
    select.bindByteArray(0, CDBFileStatementHelper::nonNull(globalId));
    if (!select.execute())
        return false;
    const quint32 existing = select.next() ? select.getUInt(QStringLiteral("ID")) : 0;
    if (id)
        *id = existing;
    return true;
}

// Lists the Spaces that are not deleted markers, rows in phases 200 and 201 included. The result
// of execute() is dropped, so a failure has to be read from the returned query.
CDBQuery CDBAPI::getSpacesOfRegistration(quint32 registrationId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_space WHERE RegistrationID = ? AND Phase != ? ORDER BY ID ASC"));
    query.bind(0, registrationId);
    query.bind(1, kSpacesPhaseDeleted);
    query.execute();
    return query;
}

// Yields just the deleted markers, the rows that getSpacesOfRegistration() leaves out. GlobalID is
// the key that deleteSpaceByGlobalID() needs to remove such a marker.
CDBQuery CDBAPI::getSpaceIDsOfRegistration(quint32 registrationId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT ID, GlobalID FROM tbl_space WHERE RegistrationID = ? AND Phase == ? ORDER BY ID ASC"));
    query.bind(0, registrationId);
    query.bind(1, kSpacesPhaseDeleted);
    query.execute();
    return query;
}

// A registrationId of 0 means any registration. The second placeholder exists only in the other
// statement, so its bind depends on the same test.
CDBQuery CDBAPI::getSpace(quint32 spaceId, quint32 registrationId)
{
    CDBQuery query = registrationId == 0
        ? CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_space WHERE ID = ?"))
        : CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_space WHERE ID = ? AND RegistrationID = ?"));
    query.bind(0, spaceId);
    if (registrationId != 0)
        query.bind(1, registrationId);
    query.execute();
    return query;
}

// Only tells whether a Space that is not deleted has this GlobalID; the row itself is not handed
// out. False means either no row or a failed query, and *ok tells the two apart.
bool CDBAPI::getSpaceByGlobalID(const QByteArray& globalId, bool* ok)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_space WHERE GlobalID = ? AND Phase != %1").arg(kSpacesPhaseDeleted));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(globalId));
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    *ok = query.execute();
    if (!*ok) {
        KX_ASSERT((*ok));
        return false;
    }
    return query.next();
}

// Removes only a deleted marker. A live Space with this GlobalID is left alone, and that is not
// reported as an error.
bool CDBAPI::deleteSpaceByGlobalID(const QByteArray& globalId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("DELETE FROM tbl_space WHERE GlobalID = ? AND Phase = %1").arg(kSpacesPhaseDeleted));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(globalId));
    return query.execute();
}

// Writes both columns in one statement, so PhaseChangeTime goes with the stored Phase. The options
// are replaced too: passing 0 clears those set before.
bool CDBAPI::setSpacePhase(quint32 spaceId, quint32 phase, quint32 phaseOptions)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_space SET Phase = ?, PhaseChangeTime = ? WHERE ID = ?"));
    query.bind(0, makePhaseWord(phase, phaseOptions));
    query.bind(1, dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc()));
    query.bind(2, spaceId);
    return query.execute();
}

bool CDBAPI::updateSpaceColumn(quint32 spaceId, const QString& column, quint32 value)
{
    return updateColumnIfChanged(spaceId, QStringLiteral("tbl_space"), column, QVariant(value));
}

bool CDBAPI::updateSpaceColumn(quint32 spaceId, const QString& column, quint64 value)
{
    return updateColumnIfChanged(spaceId, QStringLiteral("tbl_space"), column, QVariant(value));
}

bool CDBAPI::updateSpaceColumn(quint32 spaceId, const QString& column, double value)
{
    return updateColumnIfChanged(spaceId, QStringLiteral("tbl_space"), column, QVariant(value));
}

bool CDBAPI::updateSpaceColumn(quint32 spaceId, const QString& column, const QString& value)
{
    return updateColumnIfChanged(spaceId, QStringLiteral("tbl_space"), column, QVariant(value));
}

bool CDBAPI::setSpaceRestoreID(quint32 spaceId, quint64 restoreId)
{
    return updateColumnIfChanged(spaceId, QStringLiteral("tbl_space"), QStringLiteral("RestoreID"), QVariant(restoreId));
}

// The two accepted types have a log position column each. Other types are refused up front,
// because the choice below would send them all to SnapshotLogPosition.
bool CDBAPI::setSpaceLogPosition(quint32 spaceId, const QString& position, int type)
{
    if (type != DB_TRANSFERIN_MESSAGE && type != DB_TRANSFERIN_SNAPSHOTMESSAGE) {
        KX_ASSERT((type == DB_TRANSFERIN_MESSAGE) || (type == DB_TRANSFERIN_SNAPSHOTMESSAGE));
        return false;
    }
    return updateSpaceColumn(spaceId,
                             type == DB_TRANSFERIN_MESSAGE ? QStringLiteral("LogPosition")
                                                           : QStringLiteral("SnapshotLogPosition"),
                             position);
}

namespace {

// A row of tbl_spacemeta that only this device reads: members' meta data
// cannot name it (reserved prefix), and neither snapshots nor the host
// values read its type.
const QString kLastReadLogPositionName = QStringLiteral("com.quillmere.space-last-read-log-position");
// The setter stores this type and the getter demands it, so changing the number makes positions
// already stored unreadable.
constexpr int kDeviceMetaType = 2;

} // namespace

bool CDBAPI::setSpaceLastReadLogPosition(quint32 spaceId, const QString& position)
{
    return setSpaceMeta(spaceId, kLastReadLogPositionName, position, kDeviceMetaType);
}

QString CDBAPI::getSpaceLastReadLogPosition(quint32 spaceId)
{
    QString value;
    int type = -1;
    // A row with this name but another type counts as absent. Failure, absence and a wrong type
    // all give a null string.
    if (!getSpaceMetaValue(spaceId, kLastReadLogPositionName, &value, &type) || type != kDeviceMetaType)
        return QString();
    return value;
}

// ---- Server rows

bool CDBAPI::insertServer(quint32* id, quint32 registrationId, const QString& serverName,
                          const QByteArray& serverGlobalId, const QString& serverOwnerName, const QByteArray& serverUrl,
                          const QDateTime& creationTime, quint32 repositoryId, const QString& contractNumber,
                          const QString& publicKeyId, quint32 serverFlags, quint32 logPageSize)
{
    // Set first, so that *id is 0 after a failed insert.
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_server(RegistrationID, ServerName, ServerGlobalID, ServerOwnerName, ServerURL, CreationTime, "
        "RepositoryID, ContractNumber, PublicKeyID, ServerFlags, LogPageSize ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )"));
    query.bind(0, registrationId);
    query.bindString(1, serverName);
    query.bindByteArray(2, serverGlobalId);
    query.bindString(3, serverOwnerName);
    query.bindByteArray(4, serverUrl);
    query.bind(5, dateTimeToMSecsDouble(creationTime));
    query.bind(6, repositoryId);
    query.bindString(7, contractNumber);
    query.bindString(8, publicKeyId);
    query.bind(9, serverFlags);
    query.bind(10, logPageSize);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

CDBQuery CDBAPI::getServersOfRegistration(quint32 registrationId)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_server WHERE RegistrationID = ?"), registrationId);
}

CDBQuery CDBAPI::getServer(quint32 serverId)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_server WHERE ID = ?"), serverId);
}

bool CDBAPI::deleteServer(quint32 serverId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_server WHERE ID = ?"));
    query.bind(0, serverId);
    return query.execute();
}

bool CDBAPI::updateServerColumn(quint32 serverId, const QString& column, const QString& value)
{
    return updateColumnIfChanged(serverId, QStringLiteral("tbl_server"), column, QVariant(value));
}

// ---- Clearing, resetting and purging

bool CDBAPI::deleteSpaceEvents(quint32 spaceId)
{
    return deleteEach(
        *this, {"tbl_eventin", "tbl_eventout", "tbl_eventfs", "tbl_eventfsdelayed", "tbl_eventdelayed"}, spaceId);
}

bool CDBAPI::deleteSpaceTransfers(quint32 spaceId)
{
    return deleteEach(
        *this, {"tbl_transferin", "tbl_transferout", "tbl_transferoutdelayed", "tbl_transferdelete", "tbl_transferload"},
        spaceId);
}

// With keepRoot a row survives if its Path is empty or its Name is '/', as both conditions must
// hold for a delete.
bool CDBAPI::deleteSpaceFiles(quint32 spaceId, bool keepRoot)
{
    if (!keepRoot)
        return deleteRows(QStringLiteral("tbl_file"), QStringLiteral("SpaceID"), spaceId);
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_file WHERE SpaceID = ? AND Path != '' AND Name != '/'"));
    query.bind(0, spaceId);
    return query.execute();
}

bool CDBAPI::deleteHistoryOfSpace(quint32 spaceId)
{
    return deleteRows(QStringLiteral("tbl_history"), QStringLiteral("SpaceID"), spaceId);
}

// An empty keep list means that all devices of the user go. It takes its own path, so that no
// empty IN () list is built.
bool CDBAPI::deleteOtherDevicesOfUser(quint32 userId, const QList<quint32>& keepDeviceIds)
{
    if (keepDeviceIds.isEmpty())
        return deleteRows(QStringLiteral("tbl_device"), QStringLiteral("DeviceUserID"), userId);
    QStringList kept;
    for (quint32 id : keepDeviceIds)
        kept << QString::number(id);
    // The IDs stand in the SQL text because a placeholder holds a single value. User 5 with kept
    // devices 8 and 9 gives DeviceUserID = 5 AND NOT ID IN (8, 9). The text differs per list,
    // hence an uncached statement.
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_device WHERE DeviceUserID = %1 AND NOT "
                                                                "ID IN (%2)")
                                                     .arg(userId)
                                                     .arg(kept.join(QStringLiteral(", "))));
    return query.execute();
}

// Removes the members of a Space, with exceptions read from its own row. That row must still
// exist, or the join is empty and nothing is deleted, and must still hold SpaceCreator, LocalUser
// and LocalDevice for the keep options to work. clearSpace() therefore calls this before it zeroes
// them, while resetSpace() may do so after, as it keeps nobody.
bool CDBAPI::deleteSpaceUsers(quint32 spaceId, bool keepCreator, bool keepLocalUser, bool keepLocalDevice)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery select = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT u.ID, s.SpaceCreator, s.LocalUser, s.LocalDevice FROM tbl_user u, tbl_space s WHERE "
                       "u.UserSpaceID = ? AND u.UserSpaceID = s.ID"));
    select.bind(0, spaceId);
    if (!select.execute())
        return false;
    while (select.next()) {
        const quint32 userId = select.getUInt(QStringLiteral("ID"));
        const quint32 creator = select.getUInt(QStringLiteral("SpaceCreator"));
        const quint32 localUser = select.getUInt(QStringLiteral("LocalUser"));
        const quint32 localDevice = select.getUInt(QStringLiteral("LocalDevice"));
        // Meta data goes for kept members too; the keep options cover only user and device rows.
        if (!deleteRows(QStringLiteral("tbl_usermeta"), QStringLiteral("MetaUserID"), userId))
            return false;
        // Holds at most the local device, and only while the local user is handled. For other
        // members it stays empty, which deletes all their devices.
        QList<quint32> keep;
        if (keepLocalDevice && userId == localUser)
            keep << localDevice;
        if (!deleteOtherDevicesOfUser(userId, keep))
            return false;
        const bool kept = (keepCreator && userId == creator) || (keepLocalUser && userId == localUser);
        if (!kept && !deleteRows(QStringLiteral("tbl_user"), QStringLiteral("ID"), userId))
            return false;
    }
    return guard.commit();
}

// Deletes the content but keeps the root row, the creator, the local user and the local device.
// Events, transfers, snapshots and the Space row are not touched. Only deleteSpaceUsers() opens a
// transaction, so a caller that needs all or nothing must hold one around this call.
bool CDBAPI::deleteSpaceContentRows(quint32 spaceId)
{
    return deleteSpaceFiles(spaceId, true)
        && deleteEach(*this, {"tbl_version", "tbl_comment", "tbl_publishedversion"}, spaceId)
        && deleteHistoryOfSpace(spaceId) && deleteSpaceUsers(spaceId, true, true, true);
}

// Strips a Space in one of two ways. With archive the row keeps its Phase, creator and local user;
// otherwise it becomes a deleted marker that keeps its GlobalID, so insertSpace() can take it over
// later. globalId serves only the key note, while the rows are found by spaceId.
bool CDBAPI::clearSpace(quint32 spaceId, bool archive, bool deletePackages, bool keyNoteKind,
                        const QByteArray& globalId, bool skipKeyNote)
{
    // Everything in one transaction: a crash never leaves a live Space row
    // without its files, versions or members.
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!deleteSpaceEvents(spaceId) || !deleteSpaceTransfers(spaceId)
        || !deleteEach(*this, {"tbl_notificationmessage", "tbl_regservermessage"}, spaceId))
        return false;
    if (deletePackages && !deleteRows(QStringLiteral("tbl_package"), QStringLiteral("SpaceID"), spaceId))
        return false;
    if (!deleteRows(QStringLiteral("tbl_snapshot"), QStringLiteral("SpaceID"), spaceId) || !deleteSpaceFiles(spaceId, false)
        || !deleteEach(*this, {"tbl_version", "tbl_comment", "tbl_publishedversion"}, spaceId)
        || !deleteHistoryOfSpace(spaceId) || !deleteRows(QStringLiteral("tbl_spacemeta"), QStringLiteral("SpaceID"), spaceId))
        return false;
    // Must come before the updates below, since the members to keep are read from the SpaceCreator
    // and LocalUser columns of the Space row. The local device goes in both cases, so both updates
    // set LocalDevice to 0.
    if (!deleteSpaceUsers(spaceId, archive, archive, false))
        return false;
    if (archive) {
        CDBQuery update = CDBQuery::makeCachedQuery(
            QStringLiteral("UPDATE tbl_space SET LocalDevice = 0, SpaceOwner = 0, LastViewTime = 0.0, "
                           "RecentActivityTime = 0.0 WHERE ID = ?"));
        update.bind(0, spaceId);
        if (!update.execute())
            return false;
    } else {
        CDBQuery update = CDBQuery::makeCachedQuery(
            QStringLiteral("UPDATE tbl_space SET Phase = ?, URL = ?, SpaceKey = ?, PhaseChangeTime = ?, LastViewTime = "
                           "0.0, RecentActivityTime = 0.0, LocalUser = 0, LocalDevice = 0, SpaceCreator = 0, SpaceOwner "
                           "= 0 WHERE ID = ?"));
        update.bind(0, kSpacesPhaseDeleted);
        update.bindString(1, QStringLiteral("-"));
        update.bindString(2, QStringLiteral("-"));
        update.bind(3, currentUtcMSecsDouble());
        update.bind(4, spaceId);
        if (!update.execute())
            return false;
    }
    // keyNoteKind wins over archive: it gives 2 and 0, archive alone gives 1 and 2, and a plain
    // delete gives 1 and 3.
    if (!skipKeyNote) {
        int kind = 1;
        int detail = 3;
        if (keyNoteKind) {
            kind = 2;
            detail = 0;
        } else if (archive) {
            detail = 2;
        }
        IKeyChangeRecorder::hook()->addChange(QString::fromLatin1(globalId), kind, detail, false);
    }
    if (!guard.commit())
        return false;
    // Comes after the commit, so that a clear that failed keeps the Space's event levels.
    EventLevels::instance()->removeSpace(spaceId);
    return true;
}

// Returns a Space row to blank values and deletes the rows that belong to it, members included.
// Unlike clearSpace() it opens no transaction around the whole. The phase goes to 200 first and
// the steps can be repeated, so the same call can be run again after a failure. Columns absent
// from the statement, such as GlobalID, RegistrationID and SpaceRoot, keep their values.
bool CDBAPI::resetSpace(quint32 spaceId)
{
    CDBQuery update = CDBQuery::makeCachedQuery(QStringLiteral(
        "UPDATE tbl_space SET Phase = ?, PhaseChangeTime = ?,Mode = 0, LocalUser = 0, LocalDevice = 0, SpaceCreator = "
        "0, SpaceOwner = 0, PollInterval = 3600,TransferEnabled = 0, ServerVersionCount = 0, RestoreID = "
        "1,DepotGlobalID = NULL, URL = '', LogPosition = NULL, OriginalName = '', SpaceKey ='', LogPageSize = NULL, "
        "CreationTime = 0.0,ScanInterval = 0, ScanMode = 0, ScanOptions = 0, SpaceServerFlags = 0, TrashExpiry = 0 "
        "WHERE ID = ? AND Phase != ?"));
    update.bind(0, kSpacesPhaseWipingOut);
    update.bind(1, dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc()));
    update.bind(2, spaceId);
    // A row already at 201 is not set back to 200; the update then matches nothing, but the
    // deletes below still run.
    update.bind(3, kSpacesPhaseWipedOut);
    if (!update.execute())
        return false;
    if (!deleteSpaceEvents(spaceId) || !deleteSpaceTransfers(spaceId)
        || !deleteEach(
            *this, {"tbl_notificationmessage", "tbl_regservermessage", "tbl_package", "tbl_snapshot"}, spaceId)
        || !deleteSpaceFiles(spaceId, false)
        || !deleteEach(*this, {"tbl_version", "tbl_comment", "tbl_publishedversion"}, spaceId)
        || !deleteHistoryOfSpace(spaceId) || !deleteRows(QStringLiteral("tbl_spacemeta"), QStringLiteral("SpaceID"), spaceId)
        || !deleteSpaceUsers(spaceId, false, false, false))
        return false;
    EventLevels::instance()->removeSpace(spaceId);
    return true;
}

// The address book, invitation and server rows go in either mode. With markOnly the Space rows and
// the registration row stay, the latter only marked. Otherwise both are deleted too, but no
// statement here removes the files, versions or users of those Spaces; clearSpace() and
// resetSpace() do that and need the Space IDs, so they have to run first.
bool CDBAPI::deleteRegistration(quint32 registrationId, bool markOnly)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    for (const char* table : {"tbl_addressbook", "tbl_invitation", "tbl_server"}) {
        if (!deleteRows(QString::fromLatin1(table), QStringLiteral("RegistrationID"), registrationId))
            return false;
    }
    // Sets bit 4 and clears bit 1 within SQL, so the other bits survive: Current 3 becomes (3 | 4)
    // & ~1 = 6.
    CDBQuery mark = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_registration SET Current = ((Current | %1) & ~%2) WHERE ID = ?").arg(4).arg(1));
    mark.bind(0, registrationId);
    if (!mark.execute())
        return false;
    if (!markOnly
        && (!deleteRows(QStringLiteral("tbl_space"), QStringLiteral("RegistrationID"), registrationId)
            || !deleteRows(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registrationId)))
        return false;
    return guard.commit();
}
