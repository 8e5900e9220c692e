/*
 * Holds the fields of a tbl_file row in shared data, checks and prints them, and moves them
 * between memory and the database. Copies share one CDBFileData until a setter writes, which first
 * gives that record data of its own. The finders get a query from CDBAPI and pass it on to
 * CDBRecordRows, except getParentChain, which reads the rows itself. readFromQuery fills a record
 * from the row the query stands on, and insert goes the other way. Permissions change form on both
 * paths: the user bits are left out when stored and rebuilt when read.
 */
#include "CDBFile.h"

#include <algorithm>

#include <QDebug>
#include <QSharedData>

#include "CGlobal.h"
#include "CPath.h"
#include "CSpacePathKey.h"
#include "CTimeUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"

// The field store behind CDBFile; QSharedData adds the atomic reference count that
// QSharedDataPointer works with. The defaults below make up the empty record, so changing one
// changes what isEmpty() accepts. A new field must also go into sameFields, or records differing
// only in it compare equal.
class CDBFileData : public QSharedData
{
public:
    quint32 m_ID = 0;
    quint32 m_SpaceID = 0;
    quint32 m_CurrentVersionID = 0;
    quint32 m_CurrentVersionIDInFS = 0;
    quint32 m_CreatorID = 0;
    quint32 m_TrasherID = 0;
    double m_CreateTime = 0.0;
    // Milliseconds, like the create time; isValid() takes 0.0 as "not set" for a trashed entry.
    double m_TrashTime = 0.0;
    // Set by the QDateTime setters; otherwise the getters convert on the fly,
    // so reading a shared record never writes to it.
    QDateTime m_CreateTimeCache = QDateTime().toUTC();
    QDateTime m_TrashTimeCache = QDateTime().toUTC();
    int m_Flags = 0;
    qint64 m_FSID = 0;
    quint32 m_VersionNo = 0;
    quint32 m_Attributes = 0;
    // Holds the user bits too after a read; insert and toString mask them out with 0x7077.
    int m_Permissions = 0;
    QByteArray m_GlobalID;
    QString m_Path;
    QString m_Name;

    // The two time caches are left out on purpose: they only mirror the millisecond fields, so a
    // record set from a QDateTime equals one that was given the same milliseconds as a number.
    bool sameFields(const CDBFileData& o) const
    {
        return m_ID == o.m_ID && m_SpaceID == o.m_SpaceID && m_CurrentVersionID == o.m_CurrentVersionID &&
               m_CurrentVersionIDInFS == o.m_CurrentVersionIDInFS && m_CreatorID == o.m_CreatorID &&
               m_TrasherID == o.m_TrasherID && m_CreateTime == o.m_CreateTime && m_TrashTime == o.m_TrashTime &&
               m_Flags == o.m_Flags && m_FSID == o.m_FSID && m_VersionNo == o.m_VersionNo &&
               m_Attributes == o.m_Attributes && m_Permissions == o.m_Permissions && m_GlobalID == o.m_GlobalID &&
               m_Path == o.m_Path && m_Name == o.m_Name;
    }
};

namespace {
// Known by name before anything is queued, as the hub passes records across
// threads in notices; registered when this file is linked.
[[maybe_unused]] const int g_CDBFileMetaTypeId = qRegisterMetaType<CDBFile>("CDBFile");

// The one "no file" record, held for the life of the process.
CDBFileData* emptyData()
{
    static CDBFileData* s_Empty = [] {
        auto* data = new CDBFileData;
        // This extra reference is never given back, so the count cannot fall to zero and delete
        // the record. It also keeps the count above one while a CDBFile shares the data, so a
        // setter on that CDBFile copies first and the empty record itself stays unchanged.
        data->ref.ref();
        return data;
    }();
    return s_Empty;
}

const QString& timeFormat()
{
    static const QString s_Format = QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz");
    return s_Format;
}

// The stored permissions lack the user bits: they are taken from the owner's.
int permissionsFromStored(int stored)
{
    // Each hex digit is one class of rights: owner, user, group, other. The owner digit is shifted
    // one place down into the user digit. For example 0x6044 keeps 0x6044, the shift gives 0x0604,
    // the mask leaves 0x0600, and the result is 0x6644.
    return (stored & 0x7077) | ((stored >> 4) & 0x0700);
}
} // namespace

// Allocates data with the default values, so the new record counts as empty by field comparison;
// initEmpty() gives an equal record without allocating one each time.
CDBFile::CDBFile()
    : d(new CDBFileData)
{
}

CDBFile::CDBFile(CDBFileData* shared)
    : d(shared)
{
}

// Copies the pointer and raises the count; the fields themselves are copied only when one of the
// sharers is written to.
CDBFile::CDBFile(const CDBFile& other) = default;

CDBFile& CDBFile::operator=(const CDBFile& other)
{
    if (this != &other)
        d = other.d;
    return *this;
}

CDBFile::~CDBFile() = default;

CDBFile CDBFile::initEmpty()
{
    return CDBFile(emptyData());
}

bool CDBFile::isEmpty() const
{
    // The pointer test spares the field comparison for records that share the empty one. The
    // comparison is still needed for a default-constructed record, which has data of its own.
    return d.constData() == emptyData() || d->sameFields(*emptyData());
}

bool CDBFile::operator==(const CDBFile& other) const
{
    return d.constData() == other.d.constData() || d->sameFields(*other.d);
}

void CDBFile::detach()
{
    // Gives this record its own data now rather than at the first write; nothing happens when the
    // data is not shared.
    d.detach();
}

quint32 CDBFile::getID() const { return d->m_ID; }
quint32 CDBFile::getSpaceID() const { return d->m_SpaceID; }
quint32 CDBFile::getCurrentVersionID() const { return d->m_CurrentVersionID; }
quint32 CDBFile::getCurrentVersionIDInFS() const { return d->m_CurrentVersionIDInFS; }
quint32 CDBFile::getCreatorID() const { return d->m_CreatorID; }
quint32 CDBFile::getTrasherID() const { return d->m_TrasherID; }
double CDBFile::getCreateTimeMSecs() const { return d->m_CreateTime; }
double CDBFile::getTrashTimeMSecs() const { return d->m_TrashTime; }
int CDBFile::getFlags() const { return d->m_Flags; }
qint64 CDBFile::getFSID() const { return d->m_FSID; }
quint32 CDBFile::getVersionNo() const { return d->m_VersionNo; }
quint32 CDBFile::getAttributes() const { return d->m_Attributes; }
int CDBFile::getPermissions() const { return d->m_Permissions; }
QByteArray CDBFile::getGlobalID() const { return d->m_GlobalID; }
QString CDBFile::getPath() const { return d->m_Path; }
QString CDBFile::getName() const { return d->m_Name; }

// A time kept by the QDateTime setter comes back just as it was given, time zone included.
// Otherwise each call converts the milliseconds anew and stores nothing, so sharers on other
// threads can read at the same time.
QDateTime CDBFile::getCreateTime() const
{
    if (!d->m_CreateTimeCache.isNull())
        return d->m_CreateTimeCache;
    return msecsToDateTime(d->m_CreateTime, false);
}

QDateTime CDBFile::getTrashTime() const
{
    if (!d->m_TrashTimeCache.isNull())
        return d->m_TrashTimeCache;
    // The second argument is where the two getters differ: with true, 0.0 becomes a null time, so
    // an entry without a trash time does not show the epoch.
    return msecsToDateTime(d->m_TrashTime, true);
}

// Writing through the non-const d copies shared data first, even if the new value equals the old
// one. These one-line setters do not check the value or how it fits the other fields; isValid()
// does that for the whole record.
void CDBFile::setID(quint32 id) { d->m_ID = id; }
void CDBFile::setSpaceID(quint32 id) { d->m_SpaceID = id; }
void CDBFile::setCurrentVersionID(quint32 id) { d->m_CurrentVersionID = id; }
void CDBFile::setCurrentVersionIDInFS(quint32 id) { d->m_CurrentVersionIDInFS = id; }
void CDBFile::setCreatorID(quint32 id) { d->m_CreatorID = id; }
void CDBFile::setTrasherID(quint32 id) { d->m_TrasherID = id; }
void CDBFile::setFlags(int flags) { d->m_Flags = flags; }
void CDBFile::setFSID(qint64 fsID) { d->m_FSID = fsID; }
void CDBFile::setVersionNo(quint32 versionNo) { d->m_VersionNo = versionNo; }
void CDBFile::setAttributes(quint32 attributes) { d->m_Attributes = attributes; }
void CDBFile::setPermissions(int permissions) { d->m_Permissions = permissions; }
void CDBFile::setGlobalID(const QByteArray& globalID) { d->m_GlobalID = globalID; }
void CDBFile::setPath(const QString& path) { d->m_Path = path; }
void CDBFile::setName(const QString& name) { d->m_Name = name; }

void CDBFile::setCreateTime(double msecs)
{
    // constData() reads without detaching, so setting the same value again leaves the data shared
    // and a kept QDateTime in place.
    if (d.constData()->m_CreateTime == msecs)
        return;
    d->m_CreateTime = msecs;
    // The kept QDateTime belongs to the old value; left in place, getCreateTime() would go on
    // returning it.
    if (!d->m_CreateTimeCache.isNull())
        d->m_CreateTimeCache = QDateTime().toUTC();
}

void CDBFile::setCreateTime(const QDateTime& time)
{
    // Both forms are set together, so the getter and the stored milliseconds agree. A null time
    // leaves the cache null, and the getter then converts the milliseconds.
    d->m_CreateTimeCache = time;
    d->m_CreateTime = dateTimeToMSecsDouble(time);
}

// Works like the create time setter: an equal value changes nothing, another one drops the kept
// QDateTime.
void CDBFile::setTrashTime(double msecs)
{
    if (d.constData()->m_TrashTime == msecs)
        return;
    d->m_TrashTime = msecs;
    if (!d->m_TrashTimeCache.isNull())
        d->m_TrashTimeCache = QDateTime().toUTC();
}

void CDBFile::setTrashTime(const QDateTime& time)
{
    d->m_TrashTimeCache = time;
    d->m_TrashTime = dateTimeToMSecsDouble(time);
}

// The flag may hold several bits, which are then set or cleared together. With only Directory set,
// clearing Directory leaves 0, and that word is kept although the result is false, so a caller
// that must not keep a bad word has to restore it.
bool CDBFile::setFlag(int flag, bool on)
{
    if (on)
        d->m_Flags |= flag;
    else
        d->m_Flags &= ~flag;
    return CDBFileFlag::isValidWord(static_cast<unsigned>(d->m_Flags));
}

// Each check runs only while the earlier ones have passed. A failing record is logged as critical,
// so this is no quiet test; the empty record is the exception, as it returns before the logging.
bool CDBFile::isValid(bool requireID) const
{
    if (isEmpty())
        return false;
    const CDBFileData& x = *d;
    bool valid = CDBFileFlag::isValidWord(static_cast<unsigned>(x.m_Flags)) && x.m_SpaceID != 0;
    if (valid) {
        // With both path and name filled, a creator is all that is needed here. With either one
        // empty only the root entry passes: a directory named "/" with an empty path, which needs
        // a creator as well.
        if (!x.m_Path.isEmpty() && !x.m_Name.isEmpty())
            valid = x.m_CreatorID != 0;
        else
            valid = (x.m_Flags & CDBFileFlag::Directory) && x.m_Name == QLatin1String("/") && x.m_Path.isEmpty() &&
                    x.m_CreatorID != 0;
    }
    // A record that has not been inserted still has ID 0, so check it with requireID false.
    if (valid && requireID)
        valid = x.m_ID != 0;
    if (valid && (x.m_Flags & CDBFileFlag::Trashed))
        valid = x.m_TrasherID != 0 && x.m_TrashTime != 0.0;
    // A directory may go without a global ID, a file may not.
    if (valid && !(x.m_Flags & CDBFileFlag::Directory))
        valid = !x.m_GlobalID.isEmpty();
    if (!valid) {
        LOG_CRITICAL << qPrintable(toString());
    }
    return valid;
}

// Two templates are filled separately, which is why the markers start again at %1 in the second.
// Permissions are printed in their stored form and in decimal: 0x6644 is masked to 0x6044 and
// shows as 24644.
QString CDBFile::toString() const
{
    if (isEmpty())
        return QStringLiteral("empty CDBFile");
    const CDBFileData& x = *d;
    // Fill-ins go in one pass, so a name holding "%2" stays as it is.
    return QStringLiteral("Path: %1 Name: %2 Flags: %3 FSID: %4 CT: %5 VNO: %6 A: %7 P: %8 ID: %9 ")
               .arg(x.m_Path, x.m_Name, QString::number(x.m_Flags), QString::number(x.m_FSID),
                    getCreateTime().toString(timeFormat()), QString::number(x.m_VersionNo),
                    QString::number(x.m_Attributes), QString::number(x.m_Permissions & 0x7077),
                    QString::number(x.m_ID)) +
           QStringLiteral("SID: %1 CVID: %2 CVIDFS: %3 TT: %4 TID: %5 CID: %6 GID: %7")
               .arg(QString::number(x.m_SpaceID), QString::number(x.m_CurrentVersionID),
                    QString::number(x.m_CurrentVersionIDInFS), getTrashTime().toString(timeFormat()),
                    QString::number(x.m_TrasherID), QString::number(x.m_CreatorID),
                    QString::fromLatin1(x.m_GlobalID));
}

// Both checks come before the first setter, so a false result leaves the record as it was. Columns
// are fetched by name, so their order in the statement does not matter, but each name used below
// is asked for.
bool CDBFile::readFromQuery(const CDBQuery& query)
{
    if (!query.isActive()) {
        KX_ASSERT(query.isActive());
        return false;
    }
    if (!query.isValid()) {
        KX_ASSERT(query.isValid());
        return false;
    }
    setID(query.getUInt(QStringLiteral("ID")));
    setSpaceID(query.getUInt(QStringLiteral("SpaceID")));
    setCurrentVersionID(query.getUInt(QStringLiteral("CurrentVersionID")));
    setCurrentVersionIDInFS(query.getUInt(QStringLiteral("CurrentVersionIDInFS")));
    setCreatorID(query.getUInt(QStringLiteral("CreatorID")));
    setTrasherID(query.getUInt(QStringLiteral("TrasherID")));
    // This is the double overload, so when a record is reused, a QDateTime kept for a different
    // time is dropped as well.
    setCreateTime(query.getDouble(QStringLiteral("CreateTime")));
    setTrashTime(query.getDouble(QStringLiteral("TrashTime")));
    setFlags(query.getInt(QStringLiteral("Flags")));
    setFSID(query.getInt64(QStringLiteral("FSID")));
    setVersionNo(query.getUInt(QStringLiteral("VersionNo")));
    setAttributes(query.getUInt(QStringLiteral("Attributes")));
    setPermissions(permissionsFromStored(query.getInt(QStringLiteral("Permissions"))));
    setGlobalID(query.getByteArray(QStringLiteral("GlobalID")));
    setPath(query.getString(QStringLiteral("Path")));
    setName(query.getString(QStringLiteral("Name")));
    return true;
}

QList<CDBFile> CDBFile::listFromQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBFile>::listFromQuery(query, ok);
}

CDBFile CDBFile::fromSingleRowQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBFile>::fromSingleRowQuery(query, ok);
}

// Times go out as milliseconds and permissions without the user bits. The current version ID is
// not among the values passed. The record takes its new ID only on success; after a failure it
// keeps the one it had.
bool CDBFile::insert()
{
    CDBAPI api;
    quint32 id = 0;
    if (!api.insertFile(d->m_SpaceID, d->m_CreatorID, d->m_TrasherID, d->m_CurrentVersionIDInFS, d->m_VersionNo,
                        d->m_Path, d->m_Name, d->m_GlobalID, d->m_CreateTime, d->m_TrashTime, d->m_FSID, d->m_Flags,
                        d->m_Attributes, static_cast<quint32>(d->m_Permissions & 0x7077), &id))
        return false;
    setID(id);
    return true;
}

CDBFile CDBFile::getFileByID(quint32 fileID, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getFile(fileID);
    return fromSingleRowQuery(query, ok);
}

CDBFile CDBFile::getFileByGlobalID(const QByteArray& globalID, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getFileByGlobalID(globalID);
    return fromSingleRowQuery(query, ok);
}

CDBFile CDBFile::fromVersionGlobalID(const QByteArray& versionGlobalID, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getFileOfVersionGlobalID(versionGlobalID);
    return fromSingleRowQuery(query, ok);
}

QList<CDBFile> CDBFile::getFilesByPathName(quint32 spaceID, const QString& path, const QString& name, int flagKind,
                                           bool* ok)
{
    // The kind is tested on the row or two read: a list of words in the
    // statement is a table SQLite builds anew at each run.
    CDBAPI api;
    CDBQuery query = api.getFileByPathName(spaceID, path, name);
    // ok is passed to the reading step alone; the filter below does not touch it. A list can
    // therefore be empty because no row was of the kind. A flagKind outside the table matches no
    // row, so it empties the list too.
    QList<CDBFile> files = listFromQuery(query, ok);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [flagKind](const CDBFile& file) {
                                   return !CDBFileFlag::isOfKind(unsigned(file.getFlags()), flagKind);
                               }),
                files.end());
    return files;
}

// The path goes to the query as given; to start from a folder's own record, use getFilesInFolder,
// which builds the key.
QList<CDBFile> CDBFile::getFiles(quint32 spaceID, const QString& path, int flagKind, bool recursive, int filter,
                                 bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getFileList({spaceID}, path, CDBFileFlag::getSqlValues(flagKind), recursive, true, false,
                                     true, filter, QString(), 0, false, 0, 0);
    return listFromQuery(query, ok);
}

QList<CDBFile> CDBFile::getFilesInFolder(quint32 spaceID, const QString& folderPath, const QString& folderName,
                                         int flagKind, bool recursive, const QString& name, bool caseSensitive,
                                         bool* ok)
{
    // The key is made by appending the folder's name to its path, so pass both as the folder's
    // record holds them, not an already joined path.
    CPath folder(folderPath);
    folder.append(CPath(folderName));
    CDBAPI api;
    CDBQuery query = api.getFileList({spaceID}, folder.toDirKey(), CDBFileFlag::getSqlValues(flagKind), recursive,
                                     true, false, true, 0, name, 0, caseSensitive, 0, 0);
    return listFromQuery(query, ok);
}

QList<CDBFile> CDBFile::getEntriesBelowDeepestFirst(quint32 spaceID, const QString& folderPath,
                                                    const QString& folderName, int flagKind, const QString& name,
                                                    bool* ok)
{
    CPath folder(folderPath);
    folder.append(CPath(folderName));
    CDBAPI api;
    // Unlike getFilesInFolder this always searches recursively and case-sensitively, and passes
    // false as the seventh argument where that method passes true.
    CDBQuery query = api.getFileList({spaceID}, folder.toDirKey(), CDBFileFlag::getSqlValues(flagKind), true, true,
                                     false, false, 0, name, 0, true, 0, 0);
    return listFromQuery(query, ok);
}

QList<CDBFile> CDBFile::getTrashedEntriesBelow(quint32 spaceID, const QString& path, bool* ok)
{
    CDBAPI api;
    // Kind 20 is an index into the table in CDBFileFlag.cpp, where it stands for the filter {0x6,
    // 0}; reordering that table would change what is found here.
    CDBQuery query = api.getFileList({spaceID}, path, CDBFileFlag::getSqlValues(20), true, true, false, false, 0,
                                     QString(), 0, false, 0, 0);
    return listFromQuery(query, ok);
}

QList<CDBFile> CDBFile::getTrashedEntriesOlderThan(quint32 spaceID, const QString& path, const QDateTime& time,
                                                   bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getTrashedEntriesBefore(spaceID, path, time);
    return listFromQuery(query, ok);
}

QList<CDBFile> CDBFile::getFilesWithMoreVersions(quint32 spaceID, quint32 n, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getFilesWithMoreVersionsThan(spaceID, n, QString());
    return listFromQuery(query, ok);
}

QList<QVariantMap> CDBFile::getParentChain(quint32 spaceID, quint32 entryID, const QString& entryPath, bool inTrash,
                                           bool* ok)
{
    bool localOk = false;
    // Callers may pass null, so a local stands in and the code below can write through ok without
    // further tests.
    if (!ok)
        ok = &localOk;
    CDBAPI api;
    CDBQuery query = api.getPathEntries(spaceID, entryID, entryPath, inTrash);
    *ok = query.isActive();
    QList<QVariantMap> chain;
    // A query that did not run gives an empty chain with ok false; an empty chain with ok true
    // means there were no rows.
    if (!*ok)
        return chain;
    while (query.next()) {
        QVariantMap map;
        // The space ID comes from the argument, not from the row, and the column ID is handed out
        // under the key FileID.
        map.insert(QStringLiteral("SpaceID"), spaceID);
        map.insert(QStringLiteral("FileID"), query.getUInt(QStringLiteral("ID")));
        map.insert(QStringLiteral("Path"), query.getString(QStringLiteral("Path")));
        map.insert(QStringLiteral("Name"), query.getString(QStringLiteral("Name")));
        chain << map;
    }
    return chain;
}

// Builds the chain for an entry directly under the root without a query, using the same four keys
// as getParentChain. The root comes first, in the form isValid() accepts for it: empty path, name
// "/".
QList<QVariantMap> CDBFile::getRootParentChain(quint32 spaceID, quint32 rootID, quint32 entryID,
                                               const QString& entryName)
{
    QVariantMap root;
    root.insert(QStringLiteral("SpaceID"), spaceID);
    root.insert(QStringLiteral("FileID"), rootID);
    root.insert(QStringLiteral("Path"), QString(QStringLiteral("")));
    root.insert(QStringLiteral("Name"), QStringLiteral("/"));
    QVariantMap entry;
    entry.insert(QStringLiteral("SpaceID"), spaceID);
    entry.insert(QStringLiteral("FileID"), entryID);
    entry.insert(QStringLiteral("Path"), QStringLiteral("/"));
    entry.insert(QStringLiteral("Name"), entryName);
    return {root, entry};
}

QDebug operator<<(QDebug dbg, const CDBFile& file)
{
    // noquote() and nospace() change the caller's stream; the saver puts its settings back on
    // return, so later output is formatted as before.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << file.toString();
    return dbg;
}

CSpacePathKey CSpacePathKey::fromFile(const CDBFile& file)
{
    // An entry without an ID does not meet this precondition, so a record must be inserted or read
    // from the database before a key is made.
    KX_ASSERT(file.isValid(true));
    // The trashed state goes into the key along with space, path and name, as a trashed entry may
    // have the same path and name as a live one.
    return CSpacePathKey(file.getSpaceID(), CPath(file.getPath()), CPath(file.getName()),
        (file.getFlags() & CDBFileFlag::Trashed) != 0);
}
