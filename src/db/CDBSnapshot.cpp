/*
 * Builds snapshot records from an event or a table row, checks them, stores them and turns them
 * into log text. Records share a reference-counted data block that does not copy itself on write,
 * so the setters, the row reader and insert() detach before they write. Lookups run a CDBAPI query
 * and hand it to CDBRecordRows, which calls back into readFromQuery() and, for lists, isValid().
 */
#include "CDBSnapshot.h"

#include <QMetaEnum>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "events/CEvent.h"
#include "events/CEventWrapper.h"
#include "db/CSnapshotPhase.h"

namespace {
// The bytes with ASCII lower-case letters raised, in lower-case hex digits.
QString hex(const QByteArray& bytes)
{
    QByteArray raised = bytes;
    for (int i = 0; i < raised.size(); ++i) {
        if (raised[i] >= 'a' && raised[i] <= 'z')
            raised[i] = static_cast<char>(raised[i] - 'a' + 'A');
    }
    return QString::fromLatin1(raised.toHex());
}

QString timeText(const QDateTime& time)
{
    return time.isNull() ? QString() : time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
}
} // namespace

// The function-local static is built once even when threads arrive together. Its own reference
// keeps the count above one while a record shares the block, so detach() on such a record copies
// instead of writing here.
const QExplicitlySharedDataPointer<CDBSnapshot::Data>& CDBSnapshot::emptyData()
{
    static const QExplicitlySharedDataPointer<Data> s_Empty(new Data);
    return s_Empty;
}

CDBSnapshot::CDBSnapshot()
    : d(new Data)
{
}

CDBSnapshot::CDBSnapshot(const QExplicitlySharedDataPointer<Data>& data)
    : d(data)
{
}

CDBSnapshot::CDBSnapshot(const CDBSnapshot& other) = default;
CDBSnapshot& CDBSnapshot::operator=(const CDBSnapshot& other) = default;
CDBSnapshot::~CDBSnapshot() = default;

CDBSnapshot CDBSnapshot::initEmpty()
{
    return CDBSnapshot(emptyData());
}

// Sets just the fields the event carries. ID, Space ID, phase, event bytes and the deletion pair
// keep their defaults, so the result fails isValid() until setSpaceID() is called.
CDBSnapshot CDBSnapshot::fromCreateSnapshotEvent(const CCreateSnapshotEvent& event)
{
    CDBSnapshot snapshot;
    // The constructor has just allocated this block for the one record, so writing through the raw
    // pointer without a detach reaches no copy.
    Data* data = snapshot.d.data();
    data->m_DatabaseVersion = event.getDatabaseVersion();
    data->m_KernelVersion = event.getKernelVersion();
    const QDateTime time = event.getEventTime().toUTC();
    data->m_CreateTimeCache = time;
    data->m_CreateTime = dateTimeToMSecsDouble(time);
    data->m_CreatorGlobalID = event.getSnapshotCreatorID();
    data->m_ResourceID = event.getResourceGlobalID();
    data->m_GlobalID = event.getSnapshotGlobalID();
    data->m_SpaceLogPosition = QString::fromUtf8(event.getSpaceLogPosition());
    data->m_Size = event.getFileSize();
    data->m_Fingerprint = event.getFileFingerPrint();
    return snapshot;
}

bool CDBSnapshot::operator==(const CDBSnapshot& other) const
{
    if (d == other.d)
        return true;
    const Data& a = *d;
    const Data& b = *other.d;
    return a.m_ID == b.m_ID && a.m_SpaceID == b.m_SpaceID && a.m_DatabaseVersion == b.m_DatabaseVersion
        && a.m_Size == b.m_Size && a.m_SnapshotPhase == b.m_SnapshotPhase && a.m_CreateTime == b.m_CreateTime
        && a.m_DeleteTime == b.m_DeleteTime && a.m_CreatorGlobalID == b.m_CreatorGlobalID
        && a.m_DeleterGlobalID == b.m_DeleterGlobalID && a.m_GlobalID == b.m_GlobalID && a.m_ResourceID == b.m_ResourceID
        && a.m_KernelVersion == b.m_KernelVersion && a.m_SpaceLogPosition == b.m_SpaceLogPosition
        && a.m_Fingerprint == b.m_Fingerprint && a.m_Event == b.m_Event;
}

bool CDBSnapshot::isEmpty() const
{
    // The pointer test is a shortcut. The field comparison also counts a freshly constructed
    // record as empty, such as the one a single-row lookup returns when it finds nothing.
    return d == emptyData() || *this == initEmpty();
}

// The shared data is never written by a getter: it may be the process-wide
// empty record, and copies on other threads read it at the same time.
QDateTime CDBSnapshot::getCreateTime() const
{
    if (!d->m_CreateTimeCache.isNull())
        return d->m_CreateTimeCache;
    return msecsToDateTime(d->m_CreateTime, false);
}

QDateTime CDBSnapshot::getDeleteTime() const
{
    if (!d->m_DeleteTimeCache.isNull())
        return d->m_DeleteTimeCache;
    // Zero means not deleted, and the true flag asks for a null date-time in that case, which
    // timeText() prints as nothing.
    return msecsToDateTime(d->m_DeleteTime, true);
}

void CDBSnapshot::setSpaceID(quint32 spaceId)
{
    d.detach();
    d->m_SpaceID = spaceId;
}

void CDBSnapshot::setSnapshotPhase(int phase)
{
    d.detach();
    d->m_SnapshotPhase = phase;
}

void CDBSnapshot::setDeleterGlobalID(const QByteArray& globalId)
{
    d.detach();
    d->m_DeleterGlobalID = globalId;
}

void CDBSnapshot::setEvent(const QByteArray& event)
{
    d.detach();
    d->m_Event = event;
}

void CDBSnapshot::setCreateTime(double msecs)
{
    d.detach();
    // The test needs the old milliseconds, so it comes before the assignment. An equal value keeps
    // the cache, which still matches it.
    if (d->m_CreateTime != msecs && !d->m_CreateTimeCache.isNull())
        d->m_CreateTimeCache = QDateTime();
    d->m_CreateTime = msecs;
}

void CDBSnapshot::setDeleteTime(double msecs)
{
    d.detach();
    if (d->m_DeleteTime != msecs && !d->m_DeleteTimeCache.isNull())
        d->m_DeleteTimeCache = QDateTime();
    d->m_DeleteTime = msecs;
}

void CDBSnapshot::setDeleteTime(const QDateTime& time)
{
    d.detach();
    d->m_DeleteTimeCache = time;
    d->m_DeleteTime = dateTimeToMSecsDouble(time);
}

bool CDBSnapshot::readFromQuery(CDBQuery& query)
{
    // Checked before detach(), so a failed call leaves the record as it was. The query must
    // already stand on a row, which first() or next() sees to.
    if (!query.isActive() || !query.isValid()) {
        KX_ASSERT(query.isActive());
        KX_ASSERT(query.isValid());
        return false;
    }
    // listFromQuery() reads its rows into one reused entry, whose data the element appended last
    // still shares. Without this the next row would overwrite that element.
    d.detach();
    d->m_ID = query.getUInt(QStringLiteral("ID"));
    d->m_SpaceID = query.getUInt(QStringLiteral("SpaceID"));
    d->m_DatabaseVersion = query.getUInt(QStringLiteral("DatabaseVersion"));
    d->m_Size = query.getInt64(QStringLiteral("Size"));
    d->m_SnapshotPhase = static_cast<int>(query.getUInt(QStringLiteral("SnapshotPhase")));
    // Going through the setter drops a cached date-time that no longer fits. Its own detach()
    // finds the data unshared and copies nothing.
    setCreateTime(query.getDouble(QStringLiteral("CreateTime")));
    setDeleteTime(query.getDouble(QStringLiteral("DeleteTime")));
    d->m_CreatorGlobalID = query.getByteArray(QStringLiteral("CreatorGlobalID"));
    d->m_DeleterGlobalID = query.getByteArray(QStringLiteral("DeleterGlobalID"));
    d->m_GlobalID = query.getByteArray(QStringLiteral("GlobalID"));
    d->m_ResourceID = query.getByteArray(QStringLiteral("ResourceID"));
    d->m_KernelVersion = query.getString(QStringLiteral("KernelVersion"));
    d->m_SpaceLogPosition = query.getString(QStringLiteral("SpaceLogPosition"));
    d->m_Fingerprint = query.getByteArray(QStringLiteral("Fingerprint"));
    d->m_Event = query.getByteArray(QStringLiteral("Event"));
    return true;
}

bool CDBSnapshot::insert()
{
    quint32 id = 0;
    CDBAPI api;
    // The deleter and the delete time are not passed on. A failure leaves the record as it was.
    if (!api.insertSnapshot(d->m_SpaceID, d->m_DatabaseVersion, d->m_KernelVersion, d->m_GlobalID,
                            d->m_SpaceLogPosition, d->m_ResourceID, d->m_CreateTime, d->m_CreatorGlobalID, d->m_Size,
                            d->m_Fingerprint, d->m_SnapshotPhase, d->m_Event, &id))
        return false;
    // Copies taken before the insert keep their old ID.
    d.detach();
    d->m_ID = id;
    return true;
}

CDBSnapshot CDBSnapshot::getByGlobalID(const QByteArray& globalId, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getSnapshotByGlobalID(globalId);
    // No match gives an empty record with *ok true; *ok is false when the query failed, found
    // several rows or could not be read.
    return fromSingleRowQuery(query, ok);
}

CDBSnapshot CDBSnapshot::getByResourceID(const QByteArray& resourceId, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getSnapshotByResourceID(resourceId);
    return fromSingleRowQuery(query, ok);
}

QList<CDBSnapshot> CDBSnapshot::getSnapshotsOfSpace(quint32 spaceId, const QSet<int>& phases, bool* ok)
{
    CDBAPI api;
    CDBQuery query = api.getSnapshotsOfSpace(spaceId, phases);
    return listFromQuery(query, ok);
}

CDBSnapshot CDBSnapshot::fromSingleRowQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBSnapshot>::fromSingleRowQuery(query, ok);
}

QList<CDBSnapshot> CDBSnapshot::listFromQuery(CDBQuery& query, bool* ok)
{
    return CDBRecordRows<CDBSnapshot>::listFromQuery(query, ok);
}

bool CDBSnapshot::isValid(bool withId) const
{
    if (isEmpty())
        return false;
    // Deleter and delete time go together: a deleter with time 0.0 is invalid, and so is a time
    // without a deleter.
    bool valid = d->m_SpaceID != 0 && !d->m_GlobalID.isEmpty() && !d->m_CreatorGlobalID.isEmpty()
        && d->m_CreateTime != 0.0
        && ((!d->m_DeleterGlobalID.isEmpty() && d->m_DeleteTime != 0.0)
            || (d->m_DeleterGlobalID.isEmpty() && d->m_DeleteTime == 0.0));
    if (withId && d->m_ID == 0)
        valid = false;
    if (!valid) {
        LOG_CRITICAL << "invalid snapshot:" << qPrintable(toString());
    }
    return valid;
}

QString CDBSnapshot::phaseText(int phase)
{
    const QMetaEnum meta = QMetaEnum::fromType<CSnapshotPhase::Phase>();
    const char* key = meta.valueToKey(phase);
    // A value without a key shows as its number: if 42 has none, the text is CSnapshot::Phase
    // (42).
    return QStringLiteral("%1::%2 (%3)")
        .arg(QStringLiteral("CSnapshot"), QStringLiteral("Phase"),
             key ? QString::fromLatin1(key) : QString::number(phase));
}

QString CDBSnapshot::toString() const
{
    if (isEmpty())
        return QStringLiteral("empty CDBSnapshot");
    // Each arg() call fills the lowest markers left, so the calls must follow the marker order.
    // The second part numbers its markers from %1 again and is filled before the two are joined.
    return QStringLiteral("ID: %1 SID: %2 DBV: %3 KV: %4 SLogPos: %5 S: %6 P: %7 CT: %8 DT: %9")
               .arg(d->m_ID)
               .arg(d->m_SpaceID)
               .arg(d->m_DatabaseVersion)
               .arg(d->m_KernelVersion, d->m_SpaceLogPosition)
               .arg(d->m_Size)
               .arg(phaseText(d->m_SnapshotPhase), timeText(getCreateTime()),
                    timeText(getDeleteTime()))
        + QStringLiteral(" CGID: %1 DGID: %2 RID: %3 GID: %4 FP: %5 E: %6")
              .arg(QString::fromLatin1(d->m_CreatorGlobalID), QString::fromLatin1(d->m_DeleterGlobalID),
                   hex(d->m_ResourceID), QString::fromLatin1(d->m_GlobalID),
                   hex(d->m_Fingerprint), hex(d->m_Event));
}
