/*
 * Turns two constant lists of tables and indexes into SQL for SQLite or the MySQL family, and uses
 * it to create, compare, upgrade, compact, repair or delete the database. The constructor settles
 * the dialect and fills the definition hashes that the create and update methods read. update
 * compares those hashes with what SQLite has stored and rebuilds changed tables through a temp
 * copy; it creates no indexes, so createIndexes has to follow it. checkDatabase rebuilds tables in
 * a similar way, but from their stored statements instead of the wanted ones.
 */
#include "CCreateDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QStorageInfo>

#include "CGlobal.h"
#include "CVersionNumber.h"
#include "CSettings.h"
#include "db/CDBConnectOptions.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBGlobal.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {
// One column of the schema: name, type code, size, nullable, default code.
// Every table starts with its ID column, added by the table builder.
struct CCreateDatabaseColumn
{
    // Goes into the SQL as written, so a name that is a reserved word in MySQL carries its own
    // backquotes, as Read in tbl_invitation does.
    const char* name;
    // One of the CCreateDatabase type codes. Both sqliteTypeText and mysqlTypeText need a case for
    // it, or the column text ends up without a type.
    int type;
    // Matters for the VARCHAR and VARBINARY types of MySQL; the SQLite column text carries no
    // length.
    int size;
    bool nullable;
    // Selects the clause that defaultClause appends. A NOT NULL column added to an existing table
    // needs a default, because copyTableData leaves the new column out of its INSERT and rows
    // already stored would be rejected.
    int defaultCode;
};

// Describes one table. defineSchema puts the ID column in front and the constraint, if there is
// one, behind the columns.
struct CCreateDatabaseTable
{
    const char* name;
    // Becomes AVG_ROW_LENGTH on MySQL, where 0 leaves the option out. It has no effect on SQLite.
    int averageRowLength;
    QList<CCreateDatabaseColumn> columns;
    // Null when the table has none. For a UNIQUE constraint SQLite keeps an index of its own whose
    // name begins with sqlite_autoindex_, and the schema queries filter that out.
    const char* constraint;
};

// Describes one index. The table must match a name in the table list exactly, or defineSchema
// passes over the entry without a message.
struct CCreateDatabaseIndex
{
    const char* name;
    const char* table;
    // The bracketed column list. It may hold %1 and %2 where a key prefix length can go, and the
    // matching prefix fields must then be nonzero so that indexStatement fills the placeholders.
    const char* columns;
    bool unique;
    // Prefix lengths for %1 and %2, written out on MySQL; 0 means that the list has no such
    // placeholder.
    int prefix1;
    int prefix2;
};

constexpr bool kNull = true;
constexpr bool kNotNull = false;

// Holds the wanted schema in a static list that is built on the first call. Changing an entry
// changes the CREATE text that update compares with the stored one. A table rebuild matches
// columns by name, so columns can be added or removed here, but a renamed column starts without
// its old data.
const QList<CCreateDatabaseTable>& schemaTables()
{
    using C = CCreateDatabase;
    static const QList<CCreateDatabaseTable> s_Tables = {
        {"tbl_control", 0, {{"DatabaseVersion", C::eUInt32, 0, kNotNull, 0}, {"KernelVersion", C::eLatin1, 240, kNull, 0}},
         nullptr},
        {"tbl_addressbook", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"UserRegName", C::eUnicode, 240, kNull, 0},
          {"RegServerName", C::eUnicodeCI, 240, kNull, 0},
          {"RegEmail", C::eUnicodeCI, 240, kNull, 0},
          {"AddressFlags", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"UserProfile", C::eBlob, 0, kNull, 0}},
         "UNIQUE (RegistrationID, UserRegName)"},
        {"tbl_user", 0,
         {{"UserSpaceID", C::eUInt32, 0, kNull, 0},
          {"AddressID", C::eUInt32, 0, kNull, 0},
          {"UserStatus", C::eUInt32, 0, kNull, 0},
          {"JoinTime", C::eTime, 0, kNull, 0},
          {"LeaveTime", C::eTime, 0, kNull, 0},
          {"InviteTime", C::eTime, 0, kNull, 0},
          {"KickTime", C::eTime, 0, kNull, 0},
          {"LastActiveTime", C::eTime, 0, kNull, 0},
          {"UserRights", C::eUInt32, 0, kNull, 0}},
         "UNIQUE (UserSpaceID, AddressID)"},
        {"tbl_usermeta", 0,
         {{"MetaUserID", C::eUInt32, 0, kNotNull, 0},
          {"UserMetaName", C::eLatin1CI, 1024, kNotNull, 0},
          {"UserMetaValue", C::eLongTextCI, 0, kNull, 0}},
         nullptr},
        {"tbl_device", 0,
         {{"DeviceUserID", C::eUInt32, 0, kNull, 0},
          {"DeviceGlobalID", C::eLatin1, 40, kNull, 0},
          {"DeviceStatus", C::eUInt32, 0, kNull, 0},
          {"RegServerDeviceID", C::eUInt32, 0, kNull, 0},
          {"JoinTime", C::eTime, 0, kNull, 0},
          {"LeaveTime", C::eTime, 0, kNull, 0},
          {"KickTime", C::eTime, 0, kNull, 0},
          {"LastActiveTime", C::eTime, 0, kNull, 0},
          {"DeviceCatagory", C::eUInt32, 0, kNull, 0},
          {"DeviceName", C::eUnicodeCI, 240, kNull, 0},
          {"DeviceType", C::eUnicodeCI, 120, kNull, 0}},
         "UNIQUE (DeviceUserID, DeviceGlobalID)"},
        {"tbl_eventin", 800,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Event", C::eBlob, 0, kNotNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, C::eDefault1}},
         nullptr},
        {"tbl_eventout", 800, {{"SpaceID", C::eUInt32, 0, kNotNull, 0}, {"Event", C::eBlob, 0, kNotNull, 0}}, nullptr},
        {"tbl_eventfs", 800,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"EventMD5", C::eBinary, 32, kNotNull, 0},
          {"Event", C::eBlob, 0, kNotNull, 0}},
         "UNIQUE (SpaceID, EventMD5)"},
        {"tbl_eventfsdelayed", 800,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"EventMD5", C::eBinary, 32, kNotNull, 0},
          {"Event", C::eBlob, 0, kNotNull, 0}},
         "UNIQUE (SpaceID, EventMD5)"},
        {"tbl_eventdelayed", 800,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"OriginalEventID", C::eUInt32, 0, kNotNull, 0},
          {"DelayGroupID", C::eUInt32, 0, kNotNull, 0},
          {"Event", C::eBlob, 0, kNotNull, 0}},
         nullptr},
        {"tbl_file", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"CurrentVersionID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CurrentVersionIDInFS", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CreatorID", C::eUInt32, 0, kNotNull, 0},
          {"TrasherID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"TrashTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"Flags", C::eUInt32, 0, kNotNull, 0},
          {"FSID", C::eUInt64, 0, kNotNull, C::eDefault0},
          {"VersionNo", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"Attributes", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"Permissions", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"GlobalID", C::eLatin1, 40, kNull, 0},
          {"Path", C::eText, 0, kNotNull, 0},
          {"Name", C::eText, 0, kNotNull, 0}},
         nullptr},
        {"tbl_invitation", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"ServerMessageID", C::eUInt32, 0, kNotNull, 0},
          {"MessageText", C::eLongTextCI, 0, kNotNull, 0},
          {"`Read`", C::eUInt32, 0, kNotNull, C::eDefault0}},
         nullptr},
        {"tbl_notificationmessage", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"FileID", C::eUInt32, 0, kNull, 0},
          {"VersionID", C::eUInt32, 0, kNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, 0},
          {"Created", C::eTime, 0, kNotNull, 0},
          {"Subject", C::eUnicodeCI, 240, kNotNull, 0},
          {"MessageText", C::eLongTextCI, 0, kNull, 0},
          {"Receivers", C::eLongTextCI, 0, kNotNull, 0}},
         nullptr},
        {"tbl_server", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"ServerName", C::eUnicodeCI, 260, kNotNull, 0},
          {"ServerGlobalID", C::eLatin1, 32, kNotNull, 0},
          {"ServerOwnerName", C::eUnicode, 240, kNull, 0},
          {"ServerURL", C::eBinary, 1024, kNotNull, 0},
          {"CreationTime", C::eTime, 0, kNotNull, 0},
          {"RepositoryID", C::eUInt32, 0, kNotNull, 0},
          {"ContractNumber", C::eUnicodeCI, 240, kNull, 0},
          {"PublicKeyID", C::eUnicodeCI, 240, kNull, 0},
          {"ServerFlags", C::eUInt32, 0, kNotNull, 0},
          {"LogPageSize", C::eUInt32, 0, kNotNull, 0}},
         nullptr},
        {"tbl_space", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"Phase", C::eUInt32, 0, kNotNull, 0},
          {"Mode", C::eUInt32, 0, kNotNull, 0},
          {"Flags", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"LocalUser", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"LocalDevice", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"SpaceCreator", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"SpaceOwner", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"PollInterval", C::eUInt32, 0, kNotNull, C::eDefault3600},
          {"TransferEnabled", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"ServerVersionCount", C::eUInt32, 0, kNotNull, C::eDefaultMaxUInt},
          {"ArchiveVersionCount", C::eUInt32, 0, kNotNull, C::eDefaultMaxUInt},
          {"RestoreID", C::eUInt64, 0, kNotNull, C::eDefault1},
          {"GlobalID", C::eLatin1, 32, kNotNull, 0},
          {"DepotGlobalID", C::eLatin1, 32, kNull, 0},
          {"URL", C::eBinary, 1024, kNotNull, 0},
          {"LogPosition", C::eLatin1, 240, kNull, 0},
          {"SnapshotLogPosition", C::eLatin1, 240, kNull, 0},
          {"OriginalName", C::eUnicode, 260, kNotNull, 0},
          {"SpaceRoot", C::eUnicode, 260, kNull, 0},
          {"PreviousSpaceRoot", C::eUnicode, 260, kNull, 0},
          {"BackupSpaceRoot", C::eUnicode, 260, kNull, 0},
          {"SpaceKey", C::eBinary, 512, kNotNull, 0},
          {"LogPageSize", C::eUInt32, 0, kNull, 0},
          {"CreationTime", C::eTime, 0, kNotNull, 0},
          {"PhaseChangeTime", C::eTime, 0, kNotNull, 0},
          {"ScanInterval", C::eUInt64, 0, kNotNull, C::eDefault0},
          {"ScanMode", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"ScanOptions", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"SpaceServerFlags", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"TrashExpiry", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"LastViewTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"RecentActivityTime", C::eTime, 0, kNotNull, C::eDefault00}},
         "UNIQUE (GlobalID)"},
        {"tbl_spacemeta", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"SpaceMetaName", C::eLatin1CI, 1024, kNotNull, 0},
          {"SpaceMetaValue", C::eLongTextCI, 0, kNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, C::eDefault0}},
         nullptr},
        {"tbl_transferin", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"LogPosition", C::eLatin1, 240, kNotNull, 0}},
         "UNIQUE (GlobalID, SpaceID)"},
        {"tbl_transferout", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, 0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"BlobMD5", C::eBinary, 32, kNotNull, 0},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"Event", C::eBlob, 0, kNull, 0},
          {"EventMD5", C::eBinary, 32, kNull, 0}},
         nullptr},
        {"tbl_transferoutdelayed", 0,
         {{"OriginalID", C::eUInt32, 0, kNotNull, 0},
          {"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, 0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"BlobMD5", C::eBinary, 32, kNotNull, 0},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"Event", C::eBlob, 0, kNull, 0},
          {"EventMD5", C::eBinary, 32, kNull, 0}},
         nullptr},
        {"tbl_transferdelete", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Type", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"ResourceID", C::eLatin1, 40, kNotNull, 0},
          {"Event", C::eBlob, 0, kNull, 0},
          {"EventMD5", C::eBinary, 32, kNull, 0}},
         nullptr},
        {"tbl_transferload", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"ResourceID", C::eLatin1, 40, kNotNull, 0},
          {"Size", C::eInt64, 0, kNotNull, C::eDefaultMinus1}},
         "UNIQUE (SpaceID, ResourceID)"},
        {"tbl_version", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"FileID", C::eUInt32, 0, kNotNull, 0},
          {"ParentVersionID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"ResolvingVersionID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CreatorID", C::eUInt32, 0, kNotNull, 0},
          {"DeleterID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"DeleteTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"ArchiveTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"AddedToSpaceTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"Size", C::eInt64, 0, kNotNull, C::eDefaultMinus1},
          {"VersionNo", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"Flags", C::eUInt32, 0, kNotNull, 0},
          {"Fingerprint", C::eBinary, 32, kNull, 0},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"ResourceID", C::eLatin1, 40, kNull, 0}},
         nullptr},
        {"tbl_package", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"ResourceID", C::eLatin1, 40, kNotNull, 0},
          {"Status", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"StatusUpdateTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"AccessTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"Size", C::eInt64, 0, kNotNull, C::eDefaultMinus1},
          {"ErrorStatus", C::eUInt32, 0, kNotNull, C::eDefault0}},
         "UNIQUE (ResourceID)"},
        {"tbl_history", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"Origin", C::eUInt32, 0, kNotNull, 0},
          {"Event", C::eUInt32, 0, kNotNull, 0},
          {"Status", C::eUInt32, 0, kNotNull, 0},
          {"StartTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"LastActiveTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"Size", C::eInt64, 0, kNull, 0},
          {"HistFileID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"HistVersionID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"ResourceID", C::eLatin1, 40, kNull, 0},
          {"SpaceName", C::eUnicodeCI, 260, kNotNull, 0},
          {"UserName", C::eUnicode, 240, kNull, 0},
          {"Subject", C::eTextCI, 0, kNotNull, 0},
          {"Details", C::eTextCI, 0, kNull, 0}},
         nullptr},
        {"tbl_comment", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"FileID", C::eUInt32, 0, kNotNull, 0},
          {"VersionID", C::eUInt32, 0, kNotNull, 0},
          {"CreatorID", C::eUInt32, 0, kNotNull, 0},
          {"DeleterID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"DeleteTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"Comment", C::eLongTextCI, 0, kNull, 0}},
         nullptr},
        {"tbl_publishedversion", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"FileID", C::eUInt32, 0, kNotNull, 0},
          {"VersionID", C::eUInt32, 0, kNotNull, 0},
          {"PublisherID", C::eUInt32, 0, kNotNull, 0},
          {"PublishTime", C::eTime, 0, kNotNull, 0},
          {"ExpiryTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"PublishFlags", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"DeleterID", C::eUInt32, 0, kNotNull, C::eDefault0},
          {"DeleteTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"PublishName", C::eTextCI, 0, kNotNull, 0}},
         nullptr},
        {"tbl_regservermessage", 0,
         {{"RegistrationID", C::eUInt32, 0, kNotNull, C::eDefault1},
          {"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"MessageType", C::eUInt32, 0, kNotNull, 0},
          {"MessageText", C::eBlob, 0, kNotNull, 0}},
         nullptr},
        {"tbl_registration", 0,
         {{"UserRegName", C::eUnicodeCI, 240, kNull, 0},
          {"RegEmail", C::eUnicodeCI, 240, kNull, 0},
          {"Current", C::eUInt32, 0, kNotNull, 0},
          {"LoginData", C::eBlob, 0, kNotNull, 0},
          {"RegServerList", C::eBlob, 0, kNotNull, 0},
          {"RegRepoData", C::eBlob, 0, kNull, 0}},
         nullptr},
        {"tbl_snapshot", 0,
         {{"SpaceID", C::eUInt32, 0, kNotNull, 0},
          {"DatabaseVersion", C::eUInt32, 0, kNotNull, 0},
          {"SnapshotPhase", C::eUInt32, 0, kNotNull, 0},
          {"Size", C::eInt64, 0, kNotNull, C::eDefaultMinus1},
          {"CreateTime", C::eTime, 0, kNotNull, 0},
          {"DeleteTime", C::eTime, 0, kNotNull, C::eDefault00},
          {"Fingerprint", C::eBinary, 32, kNull, 0},
          {"GlobalID", C::eLatin1, 40, kNotNull, 0},
          {"ResourceID", C::eLatin1, 40, kNull, 0},
          {"CreatorGlobalID", C::eLatin1, 40, kNotNull, 0},
          {"DeleterGlobalID", C::eLatin1, 40, kNull, 0},
          {"KernelVersion", C::eLatin1, 240, kNotNull, 0},
          {"SpaceLogPosition", C::eLatin1, 240, kNotNull, 0},
          {"Event", C::eBlob, 0, kNull, 0}},
         "UNIQUE (GlobalID, SpaceID)"},
    };
    return s_Tables;
}

// Index names must be unique over the whole list, because m_IndexDefinitions is keyed by the name
// and keeps the first entry. The column order matters too: (SpaceID, ID) lets the rows of one
// space be read in ID order without a sort.
const QList<CCreateDatabaseIndex>& schemaIndexes()
{
    static const QList<CCreateDatabaseIndex> s_Indexes = {
        {"IndUserMetaMetaUserID", "tbl_usermeta", "(MetaUserID)", false, 0, 0},
        {"IndEventInSpaceIDID", "tbl_eventin", "(SpaceID, ID)", false, 0, 0},
        {"IndEventOutSpaceIDID", "tbl_eventout", "(SpaceID, ID)", false, 0, 0},
        {"IndEventFsSpaceIDID", "tbl_eventfs", "(SpaceID, ID)", false, 0, 0},
        {"IndEventFsDelayedSpaceIDID", "tbl_eventfsdelayed", "(SpaceID, ID)", false, 0, 0},
        {"IndEventDelayedSpaceIDID", "tbl_eventdelayed", "(SpaceID, ID)", false, 0, 0},
        {"IndEventDelayedSpaceIDDelayGroupID", "tbl_eventdelayed", "(SpaceID, DelayGroupID)", false, 0, 0},
        // Parking an event looks up its earlier parking by the event's ID.
        {"IndEventDelayedOriginalEventID", "tbl_eventdelayed", "(OriginalEventID)", false, 0, 0},
        {"IndFileSpaceIDPathNameFlags", "tbl_file", "(SpaceID, Path%1, Name%2, Flags)", false, 40, 20},
        {"IndFileGlobalID", "tbl_file", "(GlobalID)", true, 0, 0},
        {"IndCurrentVersionIDFlags", "tbl_file", "(CurrentVersionID, Flags)", false, 0, 0},
        {"IndFileSpaceIDVersionNoFlags", "tbl_file", "(SpaceID, VersionNo, Flags)", false, 0, 0},
        {"IndServerServerGlobalID", "tbl_server", "(ServerGlobalID)", true, 0, 0},
        {"IndSpaceMetaSpaceID", "tbl_spacemeta", "(SpaceID)", false, 0, 0},
        {"IndTransferOutSpaceIDID", "tbl_transferout", "(SpaceID, ID)", false, 0, 0},
        {"IndTransferOutGlobalID", "tbl_transferout", "(GlobalID)", false, 0, 0},
        {"IndTransferOutDelayedSpaceIDID", "tbl_transferoutdelayed", "(SpaceID, ID)", false, 0, 0},
        {"IndTransferOutDelayedGlobalID", "tbl_transferoutdelayed", "(GlobalID)", false, 0, 0},
        {"IndTransferDeleteSpaceIDID", "tbl_transferdelete", "(SpaceID, ID)", false, 0, 0},
        {"IndTransferOutResourceID", "tbl_transferdelete", "(ResourceID)", false, 0, 0},
        {"IndTransferLoadSpaceIDID", "tbl_transferload", "(SpaceID, ID)", false, 0, 0},
        {"IndVersionSpaceIDFileIDFlags", "tbl_version", "(SpaceID, FileID, Flags)", false, 0, 0},
        {"IndVersionFileIDVersionNo", "tbl_version", "(FileID, VersionNo)", false, 0, 0},
        {"IndVersionGlobalID", "tbl_version", "(GlobalID)", true, 0, 0},
        {"IndVersionResourceID", "tbl_version", "(ResourceID)", false, 0, 0},
        // The clean-up pages through the packages by last access; without
        // this every page would sort the whole table.
        {"IndPackageAccessTime", "tbl_package", "(AccessTime)", false, 0, 0},
        {"IndHistoryResoureID", "tbl_history", "(ResourceID)", false, 0, 0},
        {"IndHistoryStatus", "tbl_history", "(Status, ID)", false, 0, 0},
        {"IndCommentGlobalID", "tbl_comment", "(GlobalID)", true, 0, 0},
        {"IndCommentSpaceIDFileID", "tbl_comment", "(SpaceID, FileID)", false, 0, 0},
        {"IndPublishVersionID", "tbl_publishedversion", "(VersionID)", false, 0, 0},
        {"IndPublishSpaceIDFileID", "tbl_publishedversion", "(SpaceID, FileID)", false, 0, 0},
    };
    return s_Indexes;
}

// Gives the SQLite type with a leading blank, ready to follow the column name. Several codes share
// one text, since SQLite enforces neither lengths nor character sets; the collation is what tells
// the text types apart.
QString sqliteTypeText(int type)
{
    switch (type) {
    // Has to be the word INTEGER, because SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY
    // KEY and the ID column uses this code.
    case CCreateDatabase::eUInt32: return QStringLiteral(" INTEGER");
    case CCreateDatabase::eTime: return QStringLiteral(" REAL");
    // Blobs can share a TEXT column, as SQLite's text affinity leaves values bound as blobs
    // unconverted. BINARY compares byte by byte.
    case CCreateDatabase::eLatin1:
    case CCreateDatabase::eUnicode:
    case CCreateDatabase::eBlob:
    case CCreateDatabase::eBinary: return QStringLiteral(" TEXT COLLATE BINARY");
    // UTF16CI and the UTF16 below are not built into SQLite, so a connection needs them registered
    // before it can work with such columns.
    case CCreateDatabase::eLatin1CI:
    case CCreateDatabase::eUnicodeCI:
    case CCreateDatabase::eLongTextCI:
    case CCreateDatabase::eTextCI: return QStringLiteral(" TEXT COLLATE UTF16CI");
    case CCreateDatabase::eLongText:
    case CCreateDatabase::eText: return QStringLiteral(" TEXT COLLATE UTF16");
    case CCreateDatabase::eUInt64:
    case CCreateDatabase::eInt64: return QStringLiteral(" NUMERIC");
    // SQLite accepts a column without a type, so a code that lacks a case would not show up as an
    // error when the table is created.
    default: return QString();
    }
}

// %1 is the column's size.
QString mysqlTypeText(int type, int size)
{
    // The VARCHAR and VARBINARY types take the size, while the others carry their own limit:
    // MEDIUMTEXT and MEDIUMBLOB end near 16 MB, TEXT at 64 KB. eLatin1 with size 40 gives
    // VARCHAR(40) with the case-sensitive latin1_bin order; the CI codes name collations that
    // ignore case.
    switch (type) {
    case CCreateDatabase::eUInt32: return QStringLiteral(" INT UNSIGNED");
    case CCreateDatabase::eTime: return QStringLiteral(" DOUBLE UNSIGNED");
    case CCreateDatabase::eLatin1:
        return QStringLiteral(" VARCHAR(%1) CHARACTER SET latin1 COLLATE latin1_bin").arg(size);
    case CCreateDatabase::eLatin1CI:
        return QStringLiteral(" VARCHAR(%1) CHARACTER SET latin1 COLLATE latin1_general_ci").arg(size);
    // ucs2 spends two bytes on a character, so VARCHAR(240) takes up to 480 bytes. That counts
    // towards the key length where the column is indexed, as UserRegName is by the UNIQUE
    // constraint of tbl_addressbook.
    case CCreateDatabase::eUnicode: return QStringLiteral(" VARCHAR(%1) CHARACTER SET ucs2").arg(size);
    case CCreateDatabase::eUnicodeCI:
        return QStringLiteral(" VARCHAR(%1) CHARACTER SET ucs2 COLLATE ucs2_unicode_ci").arg(size);
    case CCreateDatabase::eBlob: return QStringLiteral(" MEDIUMBLOB");
    case CCreateDatabase::eLongText: return QStringLiteral(" MEDIUMTEXT CHARACTER SET ucs2");
    case CCreateDatabase::eLongTextCI: return QStringLiteral(" MEDIUMTEXT CHARACTER SET ucs2 COLLATE ucs2_unicode_ci");
    case CCreateDatabase::eText: return QStringLiteral(" TEXT CHARACTER SET ucs2");
    case CCreateDatabase::eTextCI: return QStringLiteral(" TEXT CHARACTER SET ucs2 COLLATE ucs2_unicode_ci");
    case CCreateDatabase::eBinary: return QStringLiteral(" VARBINARY(%1)").arg(size);
    case CCreateDatabase::eUInt64: return QStringLiteral(" BIGINT UNSIGNED");
    case CCreateDatabase::eInt64: return QStringLiteral(" BIGINT SIGNED");
    // MySQL rejects a column without a type, so here a missing case shows when the table is
    // created.
    default: return QString();
    }
}

// Turns a default code into its clause with a leading blank. A code without a case, such as
// eNoDefault, adds nothing, and an INSERT must then supply the value of a NOT NULL column.
QString defaultClause(int code)
{
    switch (code) {
    case CCreateDatabase::eDefault0: return QStringLiteral(" DEFAULT 0");
    case CCreateDatabase::eDefault00: return QStringLiteral(" DEFAULT 0.0");
    case CCreateDatabase::eDefaultTimestamp: return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP");
    case CCreateDatabase::eDefault3600: return QStringLiteral(" DEFAULT 3600");
    case CCreateDatabase::eDefault1: return QStringLiteral(" DEFAULT 1");
    case CCreateDatabase::eDefaultMinus1: return QStringLiteral(" DEFAULT -1");
    // The unsigned literal prints as 4294967295, the highest 32-bit value; -1 would not fit the
    // INT UNSIGNED columns that use this default on MySQL.
    case CCreateDatabase::eDefaultMaxUInt: return QStringLiteral(" DEFAULT %1").arg(4294967295u);
    case CCreateDatabase::eDefaultEmpty: return QStringLiteral(" DEFAULT ''");
    default: return QString();
    }
}

// Goes before a table's name to name its work copy, so tbl_file becomes temptbl_file. updateTable
// and restoreTable turn away names that contain it and checkDatabase strips it, so a schema table
// must not have these letters anywhere in its name; tbl_template could not be rebuilt.
constexpr const char* kTempPrefix = "temp";
} // namespace

// Reads the driver from the default connection, so that connection must be available before an
// object is made. Without one, or with a driver that is neither SQLite nor MySQL nor MariaDB, the
// constructor returns early and both definition hashes stay empty. The recovery setting is looked
// up when the lambdas are called, not here.
CCreateDatabase::CCreateDatabase(std::function<void(const QString&)> showStartupMessage)
    : m_Startup(std::move(showStartupMessage))
    , m_RecoveryIsSet([] { return settings()->getBool(ESetting::PerformDbRecovery); })
    , m_RecoveryReset([] { settings()->resetSetting(ESetting::PerformDbRecovery); })
{
    CDBConnection* db = CDBConnectionPool::aquireDefault();
    if (!db) {
        KX_ASSERT(db);
        return;
    }
    m_UsingMySQL = db->driverType() == CDBConnection::eMySQL || db->driverType() == CDBConnection::eMariaDB;
    m_UsingSQlite = db->driverType() == CDBConnection::eSQLite;
    // Exactly one flag has to be true. Equal values mean a driver for which no SQL dialect can be
    // chosen.
    if (m_UsingMySQL == m_UsingSQlite) {
        KX_ASSERT(m_UsingMySQL != m_UsingSQlite);
        return;
    }
    // Comes last because the statements are written in the dialect that the two flags select.
    defineSchema();
}

// Replaces the settings entry as the source of the recovery request. An empty isSet makes
// checkDatabase do nothing, and an empty reset leaves the request standing after a repair.
void CCreateDatabase::setRecoverySwitch(std::function<bool()> isSet, std::function<void()> reset)
{
    m_RecoveryIsSet = std::move(isSet);
    m_RecoveryReset = std::move(reset);
}

// The probe gets the path of the database file and returns the free bytes that compactDatabase
// weighs against the file size. Passing an empty function goes back to asking QStorageInfo.
void CCreateDatabase::setFreeSpaceProbe(std::function<double(const QString&)> probe)
{
    m_FreeSpaceProbe = std::move(probe);
}

void CCreateDatabase::showProgress(const QString& text) const
{
    // Calling an empty std::function throws, so an object made without a message callback stays
    // silent.
    if (m_Startup)
        m_Startup(text);
}

// Runs one finished statement whose result rows are not needed. A failure comes back as false and
// is not logged here.
bool CCreateDatabase::execUncached(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    return query.execute();
}

// Writes SQL into the two definition hashes and runs none of it, so the database stays as it is
// until one of the create or update methods is called.
void CCreateDatabase::defineSchema()
{
    const QList<CCreateDatabaseIndex>& indexes = schemaIndexes();
    for (const CCreateDatabaseTable& table : schemaTables()) {
        QStringList columns;
        // Gives each table a numeric key, on SQLite as ID INTEGER NOT NULL PRIMARY KEY
        // AUTOINCREMENT. The schema list must therefore not name an ID column itself.
        columns << columnTypeText(QStringLiteral("ID"), eUInt32, 0, false, true, eNoDefault);
        for (const CCreateDatabaseColumn& c : table.columns)
            columns << columnTypeText(QString::fromLatin1(c.name), c.type, c.size, c.nullable, false, c.defaultCode);
        // SQL wants table constraints after the last column definition.
        if (table.constraint)
            columns << QString::fromLatin1(table.constraint);
        const QString name = QString::fromLatin1(table.name);
        tableStatement(name, table.averageRowLength, columns);
        // Each table's indexes right after the table.
        for (const CCreateDatabaseIndex& index : indexes) {
            // Compares the text, since equal string literals need not share one address.
            if (qstrcmp(index.table, table.name) == 0)
                indexStatement(QString::fromLatin1(index.name), name, QString::fromLatin1(index.columns), index.unique,
                               index.prefix1, index.prefix2);
        }
    }
}

// Joins name, type, null rule, key and default in this order. On MySQL, TransferEnabled of
// tbl_space becomes TransferEnabled INT UNSIGNED NOT NULL DEFAULT 1.
QString CCreateDatabase::columnTypeText(const QString& name, int type, int size, bool nullable, bool primaryKey,
                                        int defaultCode) const
{
    QString text = name + (m_UsingMySQL ? mysqlTypeText(type, size) : sqliteTypeText(type));
    text += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // The keyword is spelled differently in the two dialects, and SQLite takes its own only after
    // PRIMARY KEY.
    if (primaryKey)
        text += m_UsingMySQL ? QStringLiteral(" AUTO_INCREMENT PRIMARY KEY") : QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    text += defaultClause(defaultCode);
    return text;
}

// Stores the CREATE TABLE text under the table's name. IF NOT EXISTS lets createTables run on a
// filled database, where it leaves an existing table alone even if its columns differ; finding
// such differences is the work of update.
void CCreateDatabase::tableStatement(const QString& name, int averageRowLength, const QStringList& columns)
{
    // Both values go in with one arg call, so a percent sign inside the column text would not be
    // taken for a placeholder.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ( %2 )").arg(name, columns.join(QStringLiteral(", ")));
    if (m_UsingMySQL) {
        sql += QStringLiteral(" ENGINE=INNODB");
        // On MySQL the statement for tbl_eventin ends in ENGINE=INNODB AVG_ROW_LENGTH=800, while a
        // table with 0 ends after the engine.
        if (averageRowLength != 0)
            sql += QStringLiteral(" AVG_ROW_LENGTH=%1").arg(averageRowLength);
    }
    // Reduces each run of white space to one blank, so layout leaves no trace in the text that
    // compareDefinitions gets.
    sql = sql.simplified();
    // The first definition of a name wins; a second one is dropped without a message.
    if (!m_TableDefinitions.contains(name))
        m_TableDefinitions.insert(name, CDBDefinition(CDBDefinition::eTable, name, name, sql));
}

// Fills the prefix placeholders and stores the CREATE INDEX text under the index name. For Path%1
// and Name%2 with 40 and 20, MySQL gets (SpaceID, Path(40), Name(20), Flags) and SQLite gets
// (SpaceID, Path, Name, Flags).
void CCreateDatabase::indexStatement(const QString& indexName, const QString& tableName, const QString& columnText,
                                     bool unique, int prefix1, int prefix2)
{
    // The server dialect indexes only a prefix of long text columns.
    const QString first = m_UsingMySQL && prefix1 != 0 ? QStringLiteral("(%1)").arg(prefix1) : QString();
    const QString second = m_UsingMySQL && prefix2 != 0 ? QStringLiteral("(%1)").arg(prefix2) : QString();
    QString columns = columnText;
    // Tests the prefix and not the dialect, because the placeholders have to disappear on SQLite
    // as well, where first and second are empty.
    if (prefix2 != 0)
        columns = columnText.arg(first, second);
    else if (prefix1 != 0)
        columns = columnText.arg(first);
    // For MySQL the statement would fail on an index that exists, so createIndex looks for it
    // before running this text.
    const QString statement = (unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) +
                              (m_UsingMySQL ? QString() : QStringLiteral("IF NOT EXISTS ")) + indexName +
                              QStringLiteral(" ON ") + tableName + QLatin1Char(' ') + columns;
    const QString sql = statement.simplified();
    if (!m_IndexDefinitions.contains(indexName))
        m_IndexDefinitions.insert(indexName, CDBDefinition(CDBDefinition::eIndex, indexName, tableName, sql));
}

// Sends a definition to the matching create method. An index passes its table name along, which
// the lookup on MySQL needs.
bool CCreateDatabase::createDefinition(const CDBDefinition& def)
{
    if (def.isNull()) {
        KX_ASSERT(!def.isNull());
        return false;
    }
    if (def.m_Type == CDBDefinition::eIndex)
        return createIndex(def.m_TableName, def.m_Name, def.m_Sql);
    return createTable(def.m_Name, def.m_Sql);
}

// Runs one CREATE TABLE text as it stands; with IF NOT EXISTS in it, a table that is already there
// counts as success. On failure both the error and the statement are logged, so the log shows
// which column text was refused.
bool CCreateDatabase::createTable(const QString& tableName, const QString& statement)
{
    Q_UNUSED(tableName)
    const QString& table_def = statement;
    if (table_def.isEmpty()) {
        KX_ASSERT(!table_def.isEmpty());
        return false;
    }
    CDBQuery query = CDBQuery::makeUncachedQuery(statement);
    if (!query.execute()) {
        LOG_CRITICAL << qPrintable(query.lastError().text());
        LOG_CRITICAL << qPrintable(statement);
        return false;
    }
    return true;
}

bool CCreateDatabase::createIndex(const QString& tableName, const QString& indexName, const QString& statement)
{
    const QString& index_def = statement;
    if (index_def.isEmpty()) {
        KX_ASSERT(!index_def.isEmpty());
        return false;
    }
    if (m_UsingMySQL) {
        // The server has no IF NOT EXISTS for indexes: an index it holds
        // already is left as it is.
        const QString lookup = QStringLiteral("SELECT * FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '%1' "
                                              "AND TABLE_NAME = '%2' AND INDEX_NAME = '%3'")
                                   .arg(CDBConnectOptions::get(CDBConnectionPool::aquireDefault()->driverType())
                                            .m_DatabaseName,
                                        tableName, indexName);
        CDBQuery existing = CDBQuery::makeUncachedQuery(lookup);
        if (!existing.execute()) {
            LOG_CRITICAL << qPrintable(existing.lastError().text());
            LOG_CRITICAL << qPrintable(lookup);
            return false;
        }
        // STATISTICS has one row for each column of an index, so one on (SpaceID, ID) yields two
        // rows, and a count above 0 means that it exists. Its columns are not compared.
        if (existing.numRows() > 0)
            return true;
    }
    CDBQuery query = CDBQuery::makeUncachedQuery(statement);
    if (!query.execute()) {
        LOG_CRITICAL << qPrintable(query.lastError().text());
        LOG_CRITICAL << qPrintable(statement);
        return false;
    }
    return true;
}

// Stops at the first failure. Indexes made before that stay, and a later call passes over them.
// The tables must exist, so this belongs after createTables or update.
bool CCreateDatabase::createIndexes()
{
    const QHash<QString, CDBDefinition> indexes = m_IndexDefinitions;
    for (const CDBDefinition& def : indexes) {
        if (!createDefinition(def))
            return false;
    }
    return true;
}

// QHash has no fixed order, so a table statement must not depend on another table being there
// first, as a foreign key on MySQL would.
bool CCreateDatabase::createTables()
{
    const QHash<QString, CDBDefinition> tables = m_TableDefinitions;
    for (const CDBDefinition& def : tables) {
        if (!createDefinition(def))
            return false;
    }
    return true;
}

// ---- version check and upgrade ----

bool CCreateDatabase::selectTableNames(CDBQuery& query)
{
    // The result column has a different name in each dialect, TABLE_NAME or tbl_name, so a reader
    // should fetch it by position, as checkDatabase does. The SQLite list also includes internal
    // tables such as sqlite_sequence.
    if (m_UsingMySQL) {
        query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1' ORDER BY TABLE_NAME")
                .arg(CDBConnectOptions::get(CDBConnectionPool::aquireDefault()->driverType()).m_DatabaseName));
        return query.execute();
    }
    query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'table' ORDER BY tbl_name"));
    return query.execute();
}

// Returns -1 when the query fails. AUTOINCREMENT makes SQLite keep sqlite_sequence, so the 29
// tables of the schema count as 30 there.
int CCreateDatabase::tableCount()
{
    CDBQuery query;
    if (!selectTableNames(query))
        return -1;
    return query.numRows();
}

// Gets the schema version and the kernel version from tbl_control; the caller may pass null for
// either. Reading can also write: an empty table is given its first row, and one old state is
// corrected in place. tbl_control must exist, or the query fails.
bool CCreateDatabase::readDatabaseVersion(int tableCount, int* version, QString* kernelVersion)
{
    int dummyVersion = 0;
    QString dummyKernel;
    int& database_version = version ? *version : dummyVersion;
    QString& kernel_version = kernelVersion ? *kernelVersion : dummyKernel;

    // A new version is added as a new row, so the row with the highest ID is the one in force.
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_control ORDER BY ID DESC"));
    if (!query.execute())
        return false;
    const int rows = query.numRows();
    if (rows <= 0) {
        // An empty control table in a database of exactly 29 tables is recorded as version 0 with
        // a fixed kernel text. With another count the database gets the current version and this
        // program's build text.
        if (tableCount == 29) {
            database_version = 0;
            kernel_version = QStringLiteral("3.0.060 Beta");
            return writeDatabaseVersion(database_version, kernel_version);
        }
        database_version = CURRENT_DATABASE_VERSION;
        kernel_version = CVersionNumber().toBuildString();
        writeCurrentVersion();
        return true;
    }
    const bool ok = query.next();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    const quint32 id = query.getUInt(QStringLiteral("ID"));
    database_version = query.getInt(QStringLiteral("DatabaseVersion"));
    kernel_version = query.getString(QStringLiteral("KernelVersion"));
    // A lone row with version 2 and a kernel below 3.0.165 is treated as version 3. With 2 and
    // 3.0.160 the stored row is changed to 3 and 3 is returned, while the kernel text stays; with
    // 3.0.165, or with a second row, nothing is changed.
    if (rows == 1 && database_version == 2 &&
        CVersionNumber(kernel_version) < CVersionNumber(QStringLiteral("3.0.165"))) {
        KX_ASSERT(id == 1);
        CDBQuery update = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_control SET DatabaseVersion = 3 WHERE ID = ?"));
        update.bind(0, id);
        if (!update.execute())
            return false;
        database_version = 3;
    }
    return true;
}

// Appends a row and leaves the older ones in place, so readDatabaseVersion finds this one first
// from now on.
bool CCreateDatabase::writeDatabaseVersion(int version, const QString& kernelVersion)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO tbl_control (DatabaseVersion, KernelVersion) VALUES (?, ?)"));
    query.bind(0, version);
    query.bindString(1, kernelVersion);
    return query.execute();
}

bool CCreateDatabase::writeCurrentVersion()
{
    return writeDatabaseVersion(CURRENT_DATABASE_VERSION, CVersionNumber().toBuildString());
}

// Lists the tables and indexes of SQLite apart from names that begin with sqlite_. Those belong to
// SQLite itself and are not in the schema lists, so compareSchema would otherwise report them as
// obsolete and update would try to drop them.
bool CCreateDatabase::selectSchemaEntries(CDBQuery& query)
{
    query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT * FROM sqlite_master WHERE (type = 'table' OR type = 'index') AND %1")
            .arg(CDBGlobal::makeInlineMatchCondition(QStringLiteral("name"), QStringLiteral("sqlite_"),
                                                     CDBGlobal::BeginsWith, true, false)));
    return query.execute();
}

// Reads the stored statements into hashes of the same shape as the wanted ones and compares the
// two sets. It relies on sqlite_master and so works on SQLite alone. Either result pointer may be
// null, and neither target is written unless both comparisons succeed.
bool CCreateDatabase::compareSchema(CDBSchemaDiff* tables, CDBSchemaDiff* indexes)
{
    QHash<QString, CDBDefinition> storedTables;
    QHash<QString, CDBDefinition> storedIndexes;
    CDBQuery query;
    if (!selectSchemaEntries(query))
        return false;
    while (query.next()) {
        const QString type = query.getString(QStringLiteral("type"));
        const QString name = query.getString(QStringLiteral("name"));
        const QString tbl_name = query.getString(QStringLiteral("tbl_name"));
        // SQLite keeps the text of a CREATE statement, and this text goes into the stored
        // definition that is compared with the wanted one.
        QString sql = query.getString(QStringLiteral("sql"));
        // A renamed table's statement names it in double quotes.
        sql.replace(QLatin1Char('"') + name + QLatin1Char('"'), name);
        if (type == QLatin1String("table")) {
            // In sqlite_master a table has the same name and tbl_name, so a difference means that
            // the row cannot be trusted as a table entry and ends the comparison.
            if (name != tbl_name) {
                KX_ASSERT((name == tbl_name));
                return false;
            }
            if (!storedTables.contains(name))
                storedTables.insert(name, CDBDefinition(CDBDefinition::eTable, name, tbl_name, sql));
        } else if (type == QLatin1String("index")) {
            // For an index, tbl_name is the table it belongs to and has to differ from the index's
            // own name.
            if (name == tbl_name) {
                KX_ASSERT((name != tbl_name));
                return false;
            }
            if (!storedIndexes.contains(name))
                storedIndexes.insert(name, CDBDefinition(CDBDefinition::eIndex, name, tbl_name, sql));
        }
    }
    CDBSchemaDiff tableDiff;
    CDBSchemaDiff indexDiff;
    if (!compareDefinitions(m_TableDefinitions, storedTables, &tableDiff))
        return false;
    if (!compareDefinitions(m_IndexDefinitions, storedIndexes, &indexDiff))
        return false;
    if (tables)
        *tables = tableDiff;
    if (indexes)
        *indexes = indexDiff;
    return true;
}

// Sorts the definitions into missing, obsolete, unchanged and changed. Both hashes come by value
// because entries are erased once they are dealt with. With A and B wanted and B, C and D stored,
// A is missing, B is compared, and C and D are left over as obsolete.
bool CCreateDatabase::compareDefinitions(QHash<QString, CDBDefinition> wanted, QHash<QString, CDBDefinition> stored,
                                         CDBSchemaDiff* diff)
{
    if (!diff)
        return false;
    // With one side empty there is nothing to match. If both are empty, the second test takes the
    // case and adds nothing.
    if (!wanted.isEmpty() && stored.isEmpty()) {
        diff->m_Missing += wanted.values();
        return true;
    }
    if (wanted.isEmpty()) {
        diff->m_Obsolete += stored.values();
        return true;
    }
    // Walks the smaller side. walkWanted therefore also decides what an unmatched entry means:
    // missing when the wanted side is walked, obsolete when the stored side is.
    const bool walkWanted = wanted.size() <= stored.size();
    QHash<QString, CDBDefinition>& walked = walkWanted ? wanted : stored;
    QHash<QString, CDBDefinition>& other = walkWanted ? stored : wanted;
    for (auto it = walked.begin(); it != walked.end();) {
        auto found = other.find(it.key());
        if (found == other.end()) {
            (walkWanted ? diff->m_Missing : diff->m_Obsolete).append(it.value());
        } else {
            // Brings the two back into a fixed order whichever side is walked, since update relies
            // on the wanted definition being first in a changed pair.
            const CDBDefinition& w = walkWanted ? it.value() : found.value();
            const CDBDefinition& s = walkWanted ? found.value() : it.value();
            if (w == s)
                diff->m_Unchanged.append(found.value());
            else
                diff->m_Changed.append(qMakePair(w, s));
            // One of w and s refers to this entry, so the diff has to be filled before the entry
            // goes.
            other.erase(found);
        }
        // erase returns the next position, which takes the place of a step in the loop head.
        it = walked.erase(it);
    }
    (walkWanted ? diff->m_Obsolete : diff->m_Missing) += other.values();
    return true;
}

// Brings an SQLite schema to the wanted state: it drops obsolete and changed indexes, drops
// obsolete tables, creates missing tables and rebuilds changed ones, in that order. An obsolete
// table goes with its rows. Missing indexes are left to createIndexes, and the new version is not
// recorded when the work is done.
bool CCreateDatabase::update()
{
    // The comparison reads sqlite_master, so on MySQL the schema is left alone and the call still
    // counts as success.
    if (m_UsingMySQL) {
        KX_ASSERT(!m_UsingMySQL);
        return true;
    }
    CDBSchemaDiff tableDiff;
    CDBSchemaDiff indexDiff;
    if (!compareSchema(&tableDiff, &indexDiff)) {
        LOG_CRITICAL << "failed to check db for update";
        return false;
    }
    const bool tablesUnchanged =
        tableDiff.m_Missing.isEmpty() && tableDiff.m_Obsolete.isEmpty() && tableDiff.m_Changed.isEmpty();
    const bool indexesAllUnchanged =
        indexDiff.m_Missing.isEmpty() && indexDiff.m_Obsolete.isEmpty() && indexDiff.m_Changed.isEmpty();
    // Counts as nothing to do as well, because createIndexes can make the whole set later. A mix
    // of present and missing indexes is different and goes through the version checks below.
    const bool indexesAllMissing =
        indexDiff.m_Unchanged.isEmpty() && indexDiff.m_Obsolete.isEmpty() && indexDiff.m_Changed.isEmpty();
    if (tablesUnchanged && (indexesAllUnchanged || indexesAllMissing))
        return true;

    int database_version = 0;
    QString kernel_version;
    const bool ok = readDatabaseVersion(tableCount(), &database_version, &kernel_version);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // Versions from UPGRADE_DATABASE_VERSION to CURRENT_DATABASE_VERSION, both included, can be
    // upgraded. With a newer one, a rebuild could throw away columns this program does not know.
    if (database_version < UPGRADE_DATABASE_VERSION) {
        KX_ASSERT((database_version >= UPGRADE_DATABASE_VERSION));
        return false;
    }
    if (database_version > CURRENT_DATABASE_VERSION) {
        KX_ASSERT((database_version <= CURRENT_DATABASE_VERSION));
        return false;
    }
    // The kernel's major number must not be above this program's either. A database written by
    // major 4 is refused by major 3, while a higher minor number passes.
    if (CVersionNumber().getMajor() < CVersionNumber(kernel_version).getMajor()) {
        kxPrintAssert("(CVersionNumber().getMajorNo() >= "
                      "CVersionNumber::readKernelString(kernel_version).getMajorNo())",
                      __FILE__, __LINE__);
        return false;
    }
    // A difference at the current version is logged but does not stop the upgrade.
    if (database_version == CURRENT_DATABASE_VERSION)
        LOG_CRITICAL << qPrintable(QStringLiteral("database_version (%1/%2) is current, but db schema has changed.")
                                       .arg(database_version)
                                       .arg(kernel_version));
    LOG_TRACE << "updating db schema ...";

    // SQLite cannot alter an index, so the stored form joins the obsolete ones and the wanted form
    // the missing ones. The old index has to be gone before updateTable runs, because that method
    // recreates the indexes it finds on the table.
    for (const auto& pair : qAsConst(indexDiff.m_Changed)) {
        indexDiff.m_Missing.append(pair.first);
        indexDiff.m_Obsolete.append(pair.second);
    }
    indexDiff.m_Changed.clear();

    // Indexes to be created are taken out of the total, since this method makes none.
    const qint64 steps = (tableDiff.count() - tableDiff.m_Unchanged.size()) +
                         (indexDiff.count() - indexDiff.m_Unchanged.size() - indexDiff.m_Missing.size());
    qint64 step = 1;
    auto progress = [&]() {
        // step starts at 1, so four steps show 25%, 50%, 75% and 100%. The test for 0 keeps the
        // division valid.
        showProgress(QStringLiteral("Updating Database %1%").arg(steps > 0 ? step * 100 / steps : 100));
        ++step;
    };

    // Nothing here joins the steps into one transaction. If a step fails, earlier ones may stand,
    // and the next call compares again and works on the differences that remain.
    for (const CDBDefinition& def : qAsConst(indexDiff.m_Obsolete)) {
        progress();
        if (!(def.isValid() && def.isIndex())) {
            KX_ASSERT(def.isValid() && def.isIndex());
            return false;
        }
        if (!dropIndex(def.m_Name))
            return false;
    }
    for (const CDBDefinition& def : qAsConst(tableDiff.m_Obsolete)) {
        progress();
        if (!(def.isValid() && def.isTable())) {
            KX_ASSERT(def.isValid() && def.isTable());
            return false;
        }
        if (!dropTable(def.m_Name))
            return false;
    }
    for (const CDBDefinition& def : qAsConst(tableDiff.m_Missing)) {
        progress();
        if (!(def.isValid() && def.isTable())) {
            KX_ASSERT(def.isValid() && def.isTable());
            return false;
        }
        if (!createDefinition(def))
            return false;
    }
    // first is the wanted definition and second the stored one. updateTable needs the name alone
    // and looks up the wanted statement itself.
    for (const auto& defm : qAsConst(tableDiff.m_Changed)) {
        progress();
        if (!(defm.first.isValid() && defm.first.isTable())) {
            KX_ASSERT(defm.first.isValid() && defm.first.isTable());
            return false;
        }
        if (!(defm.second.isValid() && defm.second.isTable())) {
            KX_ASSERT(defm.second.isValid() && defm.second.isTable());
            return false;
        }
        if (!updateTable(defm.first.m_Name))
            return false;
    }
    LOG_TRACE << "updating db schema finished.";
    return true;
}

// ---- compaction and removal ----

bool CCreateDatabase::compactDatabase()
{
    // The page work applies to SQLite; MySQL goes straight to createTables at the end.
    if (m_UsingSQlite) {
        CDBConnection* db = CDBConnectionPool::aquireDefault();
        bool ok = false;
        // SQLite heeds this only while the database has no content yet; an existing file keeps its
        // encoding.
        db->pragma(QStringLiteral("encoding=\"UTF-16\""), &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        CDBQuery pageSizeQuery = db->pragma(QStringLiteral("page_size"), &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        const int pageSize = pageSizeQuery.getFirstInt();
        CDBQuery freeQuery = db->pragma(QStringLiteral("freelist_count"), &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        const int freePages = freeQuery.getFirstInt();
        // VACUUM rewrites the whole file, so at this page size it has to be worth it: more than
        // 4000 free pages, which is about 16 MB (4000 * 4096 = 16384000 bytes).
        if (pageSize == 4096) {
            if (freePages > 4000 && !rebuildDatabase())
                return false;
        } else {
            const QString file = CDBConnectOptions::get(CDBConnection::eSQLite).m_DatabaseName;
            // Free bytes on the volume that holds the file. QStorageInfo answers -1 for an invalid
            // volume, which fails the test below.
            const double available = m_FreeSpaceProbe
                                         ? m_FreeSpaceProbe(file)
                                         : double(QStorageInfo(QFileInfo(file).absolutePath()).bytesAvailable());
            const double size = double(QFileInfo(file).size());
            // VACUUM builds a full copy and journals the original while copying back, so it can
            // need about twice the file size. A 100 MB file asks for 210 MB here. With less space
            // the old page size stays, and the call carries on without an error.
            if (available >= 2.1 * size) {
                // SQLite cannot change the page size in WAL mode, so the database has to leave
                // that mode first.
                db->pragma(QStringLiteral("journal_mode=TRUNCATE"), &ok);
                if (!ok)
                    return false;
                bool pageOk = false;
                db->pragma(QStringLiteral("page_size=%1").arg(4096), &pageOk);
                const bool vacuumOk = pageOk && rebuildDatabase();
                bool walOk = false;
                // Runs even after a failed rebuild, so the database is not left in the TRUNCATE
                // mode for that reason.
                db->pragma(QStringLiteral("journal_mode=WAL"), &walOk);
                if (!(vacuumOk && walOk))
                    return false;
            }
        }
    }
    // Adds tables that are missing and leaves the others alone, thanks to IF NOT EXISTS.
    return createTables();
}

// VACUUM fails inside an open transaction, so a caller must not hold one on this connection. It
// repacks the file without its free pages.
bool CCreateDatabase::rebuildDatabase()
{
    bool made = false;
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("VACUUM"), &made);
    if (!made || !query.execute()) {
        LOG_CRITICAL << qPrintable(query.lastError().text());
        return false;
    }
    return true;
}

// Deletes the SQLite file and its two companions. A file that is not there is no error, so the
// call can be repeated after a partial failure.
bool CCreateDatabase::removeDatabaseFiles(CDataBase* database)
{
    if (m_UsingMySQL) {
        KX_ASSERT(false);
        return true;
    }
    const QString path = CDBConnectOptions::get(CDBConnection::eSQLite).m_DatabaseName;
    // Connections have to be let go before the deletion, as an open database file may refuse to be
    // removed.
    if (database)
        database->shutDown();
    else
        CDBConnectionPool::removeAll();
    // The main file goes first. If it cannot be removed, its -wal file stays too, which may hold
    // committed changes that are not yet in the main file.
    if (QFile::exists(path) && !QFile::remove(path)) {
        LOG_CRITICAL << "CFile::remove failed:" << path;
        return false;
    }
    // SQLite appends these endings to the full file name, so data.db has data.db-wal and
    // data.db-shm. An old -wal must not be left beside a new database of the same name.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString extra = path + QLatin1String(suffix);
        if (QFile::exists(extra) && !QFile::remove(extra)) {
            LOG_CRITICAL << "CFile::remove failed:" << extra;
            return false;
        }
    }
    return true;
}

// ---- table rebuild and recovery ----

bool CCreateDatabase::dropTable(const QString& name)
{
    // SQLite drops the table's indexes along with it, so their statements have to be read
    // beforehand if they are to be made again. An absent table counts as success.
    return execUncached(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
}

bool CCreateDatabase::dropIndex(const QString& name)
{
    return execUncached(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name));
}

// The table's indexes stay attached under the new name. SQLite writes that name in double quotes
// into the stored statement, which compareSchema allows for.
bool CCreateDatabase::renameTable(const QString& oldName, const QString& newName)
{
    return execUncached(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(oldName, newName));
}

// Finds the row of one table and those of its indexes, without names that begin with sqlite_. The
// automatic indexes behind UNIQUE constraints have such names and no SQL text; they come back with
// the table statement.
bool CCreateDatabase::selectTableEntries(const QString& tableName, CDBQuery& query)
{
    query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM sqlite_master WHERE (type = 'table' OR type = 'index') AND tbl_name = ? AND %1")
            .arg(CDBGlobal::makeMatchCondition(QStringLiteral("name"), true, false)));
    // The binding order follows the SQL: the table name comes first, then the pattern for the
    // match condition appended at the end.
    query.bindString(0, tableName);
    query.bindString(1, CDBGlobal::makeMatchPattern(QStringLiteral("sqlite_"), CDBGlobal::BeginsWith, true, false));
    return query.execute();
}

// Puts the table's statement in first and the index statements in second. An empty first tells the
// callers that the table does not exist; a row of another type gives this empty result too.
CCreateDatabase::TableInfo CCreateDatabase::readTableInfo(CDBQuery& query)
{
    TableInfo info;
    while (query.next()) {
        const QString type = query.getString(QStringLiteral("type"));
        const QString sql = query.getString(QStringLiteral("sql"));
        if (type == QLatin1String("table"))
            info.first = sql;
        else if (type == QLatin1String("index"))
            info.second.append(sql);
        else
            return TableInfo();
    }
    return info;
}

// A failed query gives the same empty result as an absent table.
CCreateDatabase::TableInfo CCreateDatabase::tableInfoOf(const QString& tableName)
{
    CDBQuery query;
    if (!selectTableEntries(tableName, query))
        return TableInfo();
    return readTableInfo(query);
}

// Copies the rows in one INSERT from a SELECT, using the columns that both tables have. Columns
// found in the source alone are lost, and columns found in the destination alone take their
// default or NULL. The ID is copied as well, so references from other tables still fit.
bool CCreateDatabase::copyTableData(const QString& source, const QString& destination)
{
    // LIMIT 0 brings the column names without reading rows.
    CDBQuery sourceQuery = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source));
    CDBQuery destinationQuery =
        CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(destination));
    const bool ok = sourceQuery.execute() && destinationQuery.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    QStringList sourceNames = sourceQuery.fieldNames();
    sourceNames.sort(Qt::CaseSensitive);
    const QStringList destinationList = destinationQuery.fieldNames();
    QSet<QString> destinationNames(destinationList.begin(), destinationList.end());
    QStringList selectList;
    QStringList insertList;
    const QString alias = QStringLiteral("_orig_");
    for (const QString& name : qAsConst(sourceNames)) {
        // remove returns true when the destination has the name. Both lists grow together, so a
        // value lands in the column of the same name even if the two tables order their columns
        // differently.
        if (destinationNames.remove(name)) {
            selectList << QStringLiteral("%1.%2").arg(alias, name);
            insertList << name;
        }
    }
    // With ID and Name in common, tbl_file gives INSERT INTO temptbl_file (ID,Name) SELECT
    // _orig_.ID,_orig_.Name FROM tbl_file _orig_.
    return execUncached(QStringLiteral("INSERT INTO %4 (%5) SELECT %3 FROM %1 %2")
                            .arg(source, alias, selectList.join(QLatin1Char(',')), destination,
                                 insertList.join(QLatin1Char(','))));
}

// Rebuilds a table in its wanted form, as SQLite's ALTER TABLE cannot make every kind of change.
// It creates a copy, fills it, drops the original, renames the copy and makes the indexes again;
// the commit is reached only if all of this worked.
bool CCreateDatabase::updateTable(const QString& name)
{
    // Such names are an error here and give false, while restoreTable passes over them with true.
    if (name.contains(QLatin1String("sqlite")) || name.contains(QLatin1String(kTempPrefix)))
        return false;
    const QString temp = QLatin1String(kTempPrefix) + name;
    LOG_TRACE << qPrintable(QStringLiteral("updating table %1").arg(name));
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    // update has dropped the obsolete and changed indexes by now, so info.second holds the
    // statements of those to keep. They must be read before the table goes.
    const TableInfo info = tableInfoOf(name);
    const TableInfo tempInfo = tableInfoOf(temp);
    const bool nameExists = !info.first.isEmpty();
    const bool tempNameExists = !tempInfo.first.isEmpty();
    // A left-over work copy stops the upgrade; restoreTable is the method that deals with one.
    if (!(nameExists && !tempNameExists)) {
        KX_ASSERT((nameExists && !tempNameExists));
        return false;
    }
    QString statement = m_TableDefinitions.value(name).m_Sql;
    // Swaps the name throughout the text, so a column or constraint must not contain the table's
    // own name.
    statement.replace(name, temp);
    // The order protects the rows: the original is dropped only after the copy has been filled,
    // and the rename needs the old name to be free.
    if (!dropTable(temp) || !execUncached(statement) || !copyTableData(name, temp) || !dropTable(name) ||
        !renameTable(temp, name))
        return false;
    // These statements name the original table, so they have to wait for the rename. Index names
    // are unique in an SQLite database and become free when the old table is dropped.
    for (const QString& indexSql : info.second) {
        if (!execUncached(indexSql))
            return false;
    }
    return guard.commit();
}

// Rebuilds a table from its stored statement and not from the wanted one, so its columns stay as
// they are. If only the work copy exists, it takes the original's place; with neither there, the
// result is false.
bool CCreateDatabase::restoreTable(const QString& name)
{
    // checkDatabase also lists internal tables such as sqlite_sequence. They count as done,
    // because false would end the whole check.
    if (name.contains(QLatin1String("sqlite")) || name.contains(QLatin1String(kTempPrefix)))
        return true;
    const QString temp = QLatin1String(kTempPrefix) + name;
    LOG_TRACE << qPrintable(QStringLiteral("restoring table %1").arg(name));
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    TableInfo info = tableInfoOf(name);
    const TableInfo storedTempInfo = tableInfoOf(temp);
    const bool nameExists = !info.first.isEmpty();
    const bool tempNameExists = !storedTempInfo.first.isEmpty();
    if (!nameExists) {
        if (!tempNameExists)
            return false;
        // The copy's statements name temptbl_file, so they are turned back to tbl_file before the
        // steps below use them.
        info = storedTempInfo;
        info.first.replace(temp, name);
        for (QString& indexSql : info.second)
            indexSql.replace(temp, name);
    }
    TableInfo tempInfo;
    tempInfo.first = QString(info.first).replace(name, temp);
    // An existing original takes precedence: a left-over copy is dropped and filled afresh from
    // it.
    if (nameExists) {
        if (!dropTable(temp) || !execUncached(tempInfo.first) || !copyTableData(name, temp))
            return false;
    }
    // Where only the copy existed, the drop does nothing and the rename alone puts the table back.
    if (!dropTable(name) || !renameTable(temp, name))
        return false;
    for (const QString& indexSql : qAsConst(info.second)) {
        if (!execUncached(indexSql))
            return false;
    }
    return guard.commit();
}

bool CCreateDatabase::checkDatabase()
{
    // Works only on request, since the repair copies the rows of each table it finds.
    if (!m_RecoveryIsSet || !m_RecoveryIsSet())
        return true;
    CDBQuery query;
    QStringList names;
    int rowCount = 0;
    if (selectTableNames(query)) {
        rowCount = query.numRows();
        // The names are collected before the first rebuild, because restoreTable changes the very
        // list that this query reads.
        while (query.next()) {
            QString name = query.value(0).toString();
            // tbl_file and temptbl_file both end up as tbl_file, so a table and its left-over copy
            // are handled by one call of restoreTable. A table of which just the copy is left is
            // found this way too.
            name.remove(QLatin1String(kTempPrefix));
            if (!names.contains(name))
                names << name;
        }
    }
    int k = 1;
    for (const QString& name : qAsConst(names)) {
        // rowCount includes left-over copies and can exceed the number of names: with 31 rows and
        // 30 names the last message says 96%.
        showProgress(QStringLiteral("Checking Database %1%").arg(rowCount > 0 ? k * 100 / rowCount : 100));
        ++k;
        // A failure returns with the request still set, so the next check starts again from the
        // first table.
        if (!restoreTable(name))
            return false;
    }
    if (m_RecoveryReset)
        m_RecoveryReset();
    return true;
}
