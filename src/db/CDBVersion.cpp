/*
 * Holds a file version as a copy-on-write record and moves it between the database and its
 * callers. Lookups get a query from CDBAPI and pass it to CDBRecordRows, which fills records
 * through readFromQuery() and the setters; insert() goes the other way and keeps the ID it gets
 * back. Times are held as milliseconds, with an optional cached date-time beside each that has to
 * match. One process-wide empty record stands for no version. Numbers for versions that have none
 * are worked out from their place in the list.
 */
#include "CDBVersion.h"

#include <QDebug>
#include <QSharedData>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBVersionFlag.h"

// A new field also has to go into sameFields(), on which == and isEmpty() rest, and into
// readFromQuery(), since list reading reuses one record and would carry the old value into the
// next row.
class CDBVersionData : public QSharedData
{
public:
    quint32 m_ID = 0;
    quint32 m_SpaceID = 0;
    quint32 m_FileID = 0;
    quint32 m_ParentVersionID = 0;
    quint32 m_ResolvingVersionID = 0;
    quint32 m_CreatorID = 0;
    quint32 m_DeleterID = 0;
    double m_CreateTime = 0.0;
    double m_DeleteTime = 0.0;
    double m_ArchiveTime = 0.0;
    double m_AddedToSpaceTime = 0.0;
    // Set by the QDateTime setters; otherwise the getters convert on the fly,
    // so reading a shared record never writes to it.
    QDateTime m_CreateTimeCache = QDateTime().toUTC();
    QDateTime m_DeleteTimeCache = QDateTime().toUTC();
    QDateTime m_ArchiveTimeCache = QDateTime().toUTC();
    QDateTime m_AddedToSpaceTimeCache = QDateTime().toUTC();
    qint64 m_Size = 0;
    quint32 m_VersionNo = 0;
    int m_Flags = 0;
    QByteArray m_Fingerprint;
    QByteArray m_GlobalID;
    QByteArray m_ResourceID;

    // Leaves out the cached date-times, so a record whose time was set as a QDateTime equals one
    // that was given the same milliseconds.
    bool sameFields(const CDBVersionData& o) const
    {
        return m_ID == o.m_ID && m_SpaceID == o.m_SpaceID && m_FileID == o.m_FileID &&
               m_ParentVersionID == o.m_ParentVersionID && m_ResolvingVersionID == o.m_ResolvingVersionID &&
               m_CreatorID == o.m_CreatorID && m_DeleterID == o.m_DeleterID && m_CreateTime == o.m_CreateTime &&
               m_DeleteTime == o.m_DeleteTime && m_ArchiveTime == o.m_ArchiveTime &&
               m_AddedToSpaceTime == o.m_AddedToSpaceTime && m_Size == o.m_Size && m_VersionNo == o.m_VersionNo &&
               m_Flags == o.m_Flags && m_Fingerprint == o.m_Fingerprint && m_GlobalID == o.m_GlobalID &&
               m_ResourceID == o.m_ResourceID;
    }
};

namespace {
// Known by name before anything is queued, as the hub passes records across
// threads in notices; registered when this file is linked.
[[maybe_unused]] const int g_CDBVersionMetaTypeId = qRegisterMetaType<CDBVersion>("CDBVersion");

// The one "no version" record, held for the life of the process.
CDBVersionData* emptyData()
{
    static CDBVersionData* s_Empty = [] {
        auto* data = new CDBVersionData;
        // This extra reference is never given back. With it the count is 2 while one version holds
        // the record, so a setter on that version copies instead of writing here, and the count
        // cannot fall to 0, which would delete the record.
        data->ref.ref();
        return data;
    }();
    return s_Empty;
}

QString timeText(const QDateTime& time)
{
    // QDateTime::toString() gives an empty string for a null time, so a time that is not set
    // leaves its place in the log text blank.
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
}

// A cached date-time wins; otherwise the milliseconds are converted again on each call. The create
// time passes nullForZero as false, the other three times pass true.
QDateTime cachedTime(const QDateTime& cache, double msecs, bool nullForZero)
{
    if (!cache.isNull())
        return cache;
    return msecsToDateTime(msecs, nullForZero);
}

// Stores a changed time and drops a cache that no longer matches.
void storeTime(double& stored, QDateTime& cache, double msecs)
{
    stored = msecs;
    if (!cache.isNull())
        cache = QDateTime().toUTC();
}
} // namespace

CDBVersion::CDBVersion()
    : d(new CDBVersionData)
{
}

CDBVersion::CDBVersion(CDBVersionData* shared)
    : d(shared)
{
}

// The copy constructor and the destructor are defined here because the shared pointer needs the
// complete CDBVersionData to count references and delete it.
CDBVersion::CDBVersion(const CDBVersion& other) = default;

CDBVersion& CDBVersion::operator=(const CDBVersion& other)
{
    if (this != &other)
        d = other.d;
    return *this;
}

CDBVersion::~CDBVersion() = default;

CDBVersion CDBVersion::initEmpty()
{
    return CDBVersion(emptyData());
}

bool CDBVersion::isEmpty() const
{
    // The field comparison makes a default-constructed version empty too, although it has a block
    // of its own.
    return d.constData() == emptyData() || d->sameFields(*emptyData());
}

bool CDBVersion::operator==(const CDBVersion& other) const
{
    return d.constData() == other.d.constData() || d->sameFields(*other.d);
}

void CDBVersion::detach()
{
    d.detach();
}

quint32 CDBVersion::getID() const { return d->m_ID; }
quint32 CDBVersion::getSpaceID() const { return d->m_SpaceID; }
quint32 CDBVersion::getFileID() const { return d->m_FileID; }
quint32 CDBVersion::getParentVersionID() const { return d->m_ParentVersionID; }
quint32 CDBVersion::getResolvingVersionID() const { return d->m_ResolvingVersionID; }
quint32 CDBVersion::getCreatorID() const { return d->m_CreatorID; }
quint32 CDBVersion::getDeleterID() const { return d->m_DeleterID; }
double CDBVersion::getCreateTimeMSecs() const { return d->m_CreateTime; }
double CDBVersion::getDeleteTimeMSecs() const { return d->m_DeleteTime; }
double CDBVersion::getArchiveTimeMSecs() const { return d->m_ArchiveTime; }
double CDBVersion::getAddedToSpaceTimeMSecs() const { return d->m_AddedToSpaceTime; }
qint64 CDBVersion::getSize() const { return d->m_Size; }
quint32 CDBVersion::getVersionNo() const { return d->m_VersionNo; }
int CDBVersion::getFlags() const { return d->m_Flags; }
QByteArray CDBVersion::getFingerprint() const { return d->m_Fingerprint; }
QByteArray CDBVersion::getGlobalID() const { return d->m_GlobalID; }
QByteArray CDBVersion::getResourceID() const { return d->m_ResourceID; }

QDateTime CDBVersion::getCreateTime() const
{
    return cachedTime(d->m_CreateTimeCache, d->m_CreateTime, false);
}

QDateTime CDBVersion::getDeleteTime() const
{
    return cachedTime(d->m_DeleteTimeCache, d->m_DeleteTime, true);
}

QDateTime CDBVersion::getArchiveTime() const
{
    return cachedTime(d->m_ArchiveTimeCache, d->m_ArchiveTime, true);
}

QDateTime CDBVersion::getAddedToSpaceTime() const
{
    return cachedTime(d->m_AddedToSpaceTimeCache, d->m_AddedToSpaceTime, true);
}

// Writing through the non-const d first detaches shared data, so these setters need no explicit
// detach() and other copies keep their values.
void CDBVersion::setID(quint32 id) { d->m_ID = id; }
void CDBVersion::setSpaceID(quint32 id) { d->m_SpaceID = id; }
void CDBVersion::setFileID(quint32 id) { d->m_FileID = id; }
void CDBVersion::setParentVersionID(quint32 id) { d->m_ParentVersionID = id; }
void CDBVersion::setResolvingVersionID(quint32 id) { d->m_ResolvingVersionID = id; }
void CDBVersion::setCreatorID(quint32 id) { d->m_CreatorID = id; }
void CDBVersion::setDeleterID(quint32 id) { d->m_DeleterID = id; }
void CDBVersion::setSize(qint64 size) { d->m_Size = size; }
void CDBVersion::setVersionNo(quint32 versionNo) { d->m_VersionNo = versionNo; }
void CDBVersion::setFlags(int flags) { d->m_Flags = flags; }
void CDBVersion::setFingerprint(const QByteArray& fingerprint) { d->m_Fingerprint = fingerprint; }
void CDBVersion::setGlobalID(const QByteArray& globalID) { d->m_GlobalID = globalID; }
void CDBVersion::setResourceID(const QByteArray& resourceID) { d->m_ResourceID = resourceID; }

void CDBVersion::setCreateTime(double msecs)
{
    // constData() reads without detaching, so setting an equal time copies nothing and keeps the
    // cache. When the time differs, both references passed on point into the same block, which the
    // first access has already unshared.
    if (d.constData()->m_CreateTime != msecs)
        storeTime(d->m_CreateTime, d->m_CreateTimeCache, msecs);
}

void CDBVersion::setCreateTime(const QDateTime& time)
{
    // Both are written together, since the getter trusts a cache that is not null without looking
    // at the milliseconds.
    d->m_CreateTimeCache = time;
    d->m_CreateTime = dateTimeToMSecsDouble(time);
}

void CDBVersion::setDeleteTime(double msecs)
{
    if (d.constData()->m_DeleteTime != msecs)
        storeTime(d->m_DeleteTime, d->m_DeleteTimeCache, msecs);
}

void CDBVersion::setDeleteTime(const QDateTime& time)
{
    d->m_DeleteTimeCache = time;
    d->m_DeleteTime = dateTimeToMSecsDouble(time);
}

void CDBVersion::setArchiveTime(double msecs)
{
    if (d.constData()->m_ArchiveTime != msecs)
        storeTime(d->m_ArchiveTime, d->m_ArchiveTimeCache, msecs);
}

void CDBVersion::setAddedToSpaceTime(double msecs)
{
    if (d.constData()->m_AddedToSpaceTime != msecs)
        storeTime(d->m_AddedToSpaceTime, d->m_AddedToSpaceTimeCache, msecs);
}

void CDBVersion::setAddedToSpaceTime(const QDateTime& time)
{
    d->m_AddedToSpaceTimeCache = time;
    d->m_AddedToSpaceTime = dateTimeToMSecsDouble(time);
}

bool CDBVersion::setFlag(int flag, bool on)
{
    // flag may hold several bits: with flags 3, switching 6 on gives 7, and switching 6 off again
    // gives 1, not 3.
    if (on)
        d->m_Flags |= flag;
    else
        d->m_Flags &= ~flag;
    return true;
}

bool CDBVersion::isValid(bool requireID) const
{
    if (isEmpty())
        return false;
    const CDBVersionData& x = *d;
    // The last term wants deleter and delete time both set or both unset: deleter 7 with time 0.0
    // compares false with true and fails. File ID and create time are not checked.
    bool valid = x.m_SpaceID != 0 && !x.m_GlobalID.isEmpty() && x.m_CreatorID != 0 &&
                 ((x.m_DeleterID == 0) == (x.m_DeleteTime == 0.0));
    if (valid && requireID)
        valid = x.m_ID != 0;
    if (!valid) {
        LOG_CRITICAL << qPrintable(toString());
    }
    return valid;
}

bool CDBVersion::isDeleted() const
{
    // Both halves of the deletion pair must be set, so a record with only one, which isValid()
    // rejects, counts as not deleted.
    return getDeleteTime().isValid() && d->m_DeleterID != 0;
}

QString CDBVersion::toString() const
{
    if (isEmpty())
        return QStringLiteral("empty CDBVersion");
    // arg() with several strings replaces its markers at once, so a "%2" inside a global ID stays
    // as text. Each part numbers its markers from %1.
    const CDBVersionData& x = *d;
    // Fill-ins go in one pass per part.
    return QStringLiteral("ID: %1 SID: %2 FID: %3 PVID: %4 RVID: %5 CT: %6 DT: %7 AT: %8 ATST: %9 ")
               .arg(QString::number(x.m_ID), QString::number(x.m_SpaceID), QString::number(x.m_FileID),
                    QString::number(x.m_ParentVersionID), QString::number(x.m_ResolvingVersionID),
                    timeText(getCreateTime()), timeText(getDeleteTime()),
                    timeText(getArchiveTime()), timeText(getAddedToSpaceTime())) +
           QStringLiteral("S: %1 VNO: %2 Flags: %3 FP: %4 CID: %5 DID: %6 RID: %7 GID: %8")
               .arg(QString::number(x.m_Size), QString::number(x.m_VersionNo), QString::number(x.m_Flags),
                    QString::fromLatin1(x.m_Fingerprint.toUpper().toHex()), QString::number(x.m_CreatorID),
                    QString::number(x.m_DeleterID), QString::fromLatin1(x.m_ResourceID.toUpper().toHex()),
                    QString::fromLatin1(x.m_GlobalID));
}

bool CDBVersion::readFromQuery(const CDBQuery& query)
{
    // Both checks come before the first setter, so a failed call leaves the record unchanged. The
    // query's isValid() tells whether it stands on a row.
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
    setFileID(query.getUInt(QStringLiteral("FileID")));
    setParentVersionID(query.getUInt(QStringLiteral("ParentVersionID")));
    setResolvingVersionID(query.getUInt(QStringLiteral("ResolvingVersionID")));
    setCreateTime(query.getDouble(QStringLiteral("CreateTime")));
    setDeleteTime(query.getDouble(QStringLiteral("DeleteTime")));
    setArchiveTime(query.getDouble(QStringLiteral("ArchiveTime")));
    setAddedToSpaceTime(query.getDouble(QStringLiteral("AddedToSpaceTime")));
    setSize(query.getInt64(QStringLiteral("Size")));
    setVersionNo(query.getUInt(QStringLiteral("VersionNo")));
    setFlags(query.getInt(QStringLiteral("Flags")));
    setFingerprint(query.getByteArray(QStringLiteral("Fingerprint")));
    setCreatorID(query.getUInt(QStringLiteral("CreatorID")));
    setGlobalID(query.getByteArray(QStringLiteral("GlobalID")));
    setDeleterID(query.getUInt(QStringLiteral("DeleterID")));
    setResourceID(query.getByteArray(QStringLiteral("ResourceID")));
    return true;
}

QList<CDBVersion> CDBVersion::listFromQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBVersion>::listFromQuery(query, ok);
}

CDBVersion CDBVersion::fromSingleRowQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBVersion>::fromSingleRowQuery(query, ok);
}

bool CDBVersion::insert()
{
    CDBAPI api;
    quint32 id = 0;
    // The fields go out as they stand, without a call to isValid(), and the times go out as
    // milliseconds, not as the cached date-times.
    if (!api.insertVersion(d->m_SpaceID, d->m_FileID, d->m_ParentVersionID, d->m_ResolvingVersionID, d->m_CreatorID,
                           d->m_DeleterID, d->m_CreateTime, d->m_ArchiveTime, d->m_DeleteTime, d->m_AddedToSpaceTime,
                           d->m_Size, d->m_VersionNo, d->m_Flags, d->m_Fingerprint, d->m_GlobalID, d->m_ResourceID,
                           &id))
        return false;
    // Reached only on success, so a failed insert leaves the ID as it was.
    setID(id);
    return true;
}

CDBVersion CDBVersion::getVersionByID(quint32 versionID, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getVersion(versionID);
    // A missing row is no error: *ok is true and the version empty. More than one row sets *ok
    // false.
    return fromSingleRowQuery(query, ok);
}

CDBVersion CDBVersion::getVersionByGlobalID(const QByteArray& globalID, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getVersionByGlobalID(globalID);
    return fromSingleRowQuery(query, ok);
}

QList<CDBVersion> CDBVersion::getVersionsOfFile(quint32 fileID, int versionFlagKind, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getVersionsOfFileAscending(fileID, CDBVersionFlag::getSqlValues(versionFlagKind));
    return listFromQuery(query, ok);
}

CDBVersion CDBVersion::getCurrentVersionOfFile(quint32 fileID, bool* ok)
{
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    const CDBFile file = CDBFile::getFileByID(fileID, ok);
    if (!(*ok && file.isValid(true))) {
        KX_ASSERT((ok && file.isValid(true)));
        return initEmpty();
    }
    CDBAPI api;
    // A file that names its current version is answered from that row alone; if the row is
    // missing, the result is empty, without falling back to the list.
    if (file.getCurrentVersionID() != 0) {
        CDBQuery query = api.getVersion(file.getCurrentVersionID());
        return fromSingleRowQuery(query, ok);
    }
    // With no current version named, the first of the descending list is taken. The whole list is
    // read for it, so one invalid row gives an empty result with *ok false.
    CDBQuery query = api.getVersionsOfFileDescending(fileID, CDBVersionFlag::getSqlValues(1));
    const QList<CDBVersion> versions = listFromQuery(query, ok);
    return versions.isEmpty() ? initEmpty() : versions.first();
}

QMap<quint32, quint32> CDBVersion::getVersionNumbersOfFile(quint32 fileID, bool* ok)
{
    // A failed read gives an empty list and so an empty map; only *ok tells it from a file without
    // versions.
    return versionNumbersFromList(getVersionsOfFile(fileID, 0, ok));
}

// The order of the list decides the result, as a version with number 0 gets one more than the
// highest seen before it. Numbers 0, 0, 5, 0, 3, 0 become 1, 2, 5, 6, 3, 7.
QMap<quint32, quint32> CDBVersion::versionNumbersFromList(const QList<CDBVersion>& versions)
{
    QMap<quint32, quint32> numbers;
    quint32 highest = 0;
    for (const CDBVersion& version : versions) {
        if (version.getVersionNo() != 0) {
            highest = qMax(highest, version.getVersionNo());
            numbers.insert(version.getID(), version.getVersionNo());
        } else {
            ++highest;
            numbers.insert(version.getID(), highest);
        }
    }
    return numbers;
}

QDebug operator<<(QDebug dbg, const CDBVersion& version)
{
    // Puts the stream's quoting and spacing back on return, so the changes below do not leak into
    // the caller's later output.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << version.toString();
    return dbg;
}
