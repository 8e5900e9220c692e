/*
 * Holds history rows in memory as records that are filled from a database row or through setters.
 * The locks belong to one pool for the whole process, not to the records, and the history ID picks
 * the lock, so the ID has to be settled before other threads see the record. Each getter locks by
 * itself, so two calls in a row may see values from before and after a change. Code that holds a
 * stripe for writing must not call the locked getters or setters of a record on that stripe, or it
 * blocks itself.
 */
#include "core/CHistoryEvent.h"

#include <QReadWriteLock>

#include "CTimeUtil.h"
#include "db/CDBQuery.h"

namespace {
// IDs with the same remainder share a lock: 5 and 228 both use stripe 5. A thread must therefore
// not lock two records for writing at once, even if their IDs differ.
constexpr quint32 kHistoryRecordStripes = 223;
} // namespace

// The shared part behind every copy of a CHistoryEvent. ID is the one field accessed without the
// stripe lock.
struct CHistoryEvent::Data
{
    quint32 ID = 0;
    quint32 SpaceID = 0;
    int Origin = 0;
    int Event = 0;
    int Status = 0;
    double StartTime = 0.0;
    double LastActiveTime = 0.0;
    qint64 Size = 0;
    QByteArray ResourceID;
    QString SpaceName;
    QString UserName;
    QString Subject;
    QString Details;
    quint32 HistFileID = 0;
    quint32 HistVersionID = 0;
    // Not a column that fromRow reads: it stays 0 until setSequence is called, and it orders
    // events whose last active times are equal.
    quint32 Sequence = 0;
};

// The array is created once, on first use, which C++ makes thread-safe. It is never freed, so
// records that are still in use during shutdown find their lock.
QReadWriteLock& CHistoryEvent::recordLock(quint32 historyID)
{
    static QReadWriteLock* const s_Locks = new QReadWriteLock[kHistoryRecordStripes];
    return s_Locks[historyID % kHistoryRecordStripes];
}

CHistoryEvent::CHistoryEvent()
    : m_Data(QSharedPointer<Data>::create())
{ }

// Fills the fields without locking, because no other copy of the new record exists until it is
// returned.
CHistoryEvent CHistoryEvent::fromRow(const CDBQuery& row)
{
    CHistoryEvent record;
    Data& d = *record.m_Data;
    d.ID = row.getUInt(QStringLiteral("ID"));
    d.SpaceID = row.getUInt(QStringLiteral("SpaceID"));
    d.Origin = row.getInt(QStringLiteral("Origin"));
    d.Event = row.getInt(QStringLiteral("Event"));
    d.Status = row.getInt(QStringLiteral("Status"));
    d.StartTime = row.getDouble(QStringLiteral("StartTime"));
    d.LastActiveTime = row.getDouble(QStringLiteral("LastActiveTime"));
    d.Size = row.getInt64(QStringLiteral("Size"));
    d.ResourceID = row.getByteArray(QStringLiteral("ResourceID"));
    d.SpaceName = row.getString(QStringLiteral("SpaceName"));
    d.UserName = row.getString(QStringLiteral("UserName"));
    d.Subject = row.getString(QStringLiteral("Subject"));
    d.Details = row.getString(QStringLiteral("Details"));
    d.HistFileID = row.getUInt(QStringLiteral("HistFileID"));
    d.HistVersionID = row.getUInt(QStringLiteral("HistVersionID"));
    return record;
}

// Returns a copy that is made before the locker goes out of scope, so the caller's value no longer
// depends on the lock.
#define QM_HISTORY_GETTER(Type, Name, Field)                                                                           \
    Type CHistoryEvent::Name() const                                                                                   \
    {                                                                                                                  \
        QReadLocker locker(&recordLock(m_Data->ID));                                                                   \
        return m_Data->Field;                                                                                          \
    }
#define QM_HISTORY_SETTER(Type, Name, Field)                                                                           \
    void CHistoryEvent::Name(Type value)                                                                               \
    {                                                                                                                  \
        QWriteLocker locker(&recordLock(m_Data->ID));                                                                  \
        m_Data->Field = value;                                                                                         \
    }

QM_HISTORY_GETTER(quint32, getSpaceID, SpaceID)
QM_HISTORY_GETTER(int, getEvent, Event)
QM_HISTORY_GETTER(int, getStatus, Status)
QM_HISTORY_GETTER(double, getStartTime, StartTime)
QM_HISTORY_GETTER(double, getLastActiveTime, LastActiveTime)
QM_HISTORY_GETTER(qint64, getSize, Size)
QM_HISTORY_GETTER(QByteArray, getResourceID, ResourceID)
QM_HISTORY_GETTER(QString, getSpaceName, SpaceName)
QM_HISTORY_GETTER(QString, getUserName, UserName)
QM_HISTORY_GETTER(QString, getSubject, Subject)
QM_HISTORY_GETTER(QString, getDetails, Details)
QM_HISTORY_GETTER(quint32, getHistFileID, HistFileID)
QM_HISTORY_GETTER(quint32, getHistVersionID, HistVersionID)
QM_HISTORY_GETTER(quint32, getSequence, Sequence)

QM_HISTORY_SETTER(quint32, setSpaceID, SpaceID)
QM_HISTORY_SETTER(int, setOrigin, Origin)
QM_HISTORY_SETTER(int, setEvent, Event)
QM_HISTORY_SETTER(int, setStatus, Status)
QM_HISTORY_SETTER(qint64, setSize, Size)
QM_HISTORY_SETTER(const QByteArray&, setResourceID, ResourceID)
QM_HISTORY_SETTER(const QString&, setSpaceName, SpaceName)
QM_HISTORY_SETTER(const QString&, setUserName, UserName)
QM_HISTORY_SETTER(const QString&, setSubject, Subject)
QM_HISTORY_SETTER(const QString&, setDetails, Details)
QM_HISTORY_SETTER(quint32, setHistFileID, HistFileID)
QM_HISTORY_SETTER(quint32, setHistVersionID, HistVersionID)
QM_HISTORY_SETTER(quint32, setSequence, Sequence)

#undef QM_HISTORY_GETTER
#undef QM_HISTORY_SETTER

// The ID is read without the stripe: it picks the stripe, and it is set
// once, before the record is shared.
quint32 CHistoryEvent::getHistoryID() const
{
    return m_Data->ID;
}

// Changing the ID also changes the stripe. On a shared record, two threads could then hold
// different locks for the same fields.
void CHistoryEvent::setHistoryID(quint32 id)
{
    m_Data->ID = id;
}

void CHistoryEvent::setStartTime(double msecs)
{
    QWriteLocker locker(&recordLock(m_Data->ID));
    m_Data->StartTime = msecs;
}

void CHistoryEvent::setLastActiveTime(double msecs)
{
    QWriteLocker locker(&recordLock(m_Data->ID));
    m_Data->LastActiveTime = msecs;
}

// Compares and stores under one write lock. If two threads bring 500 and 700, the result is 700 in
// either order; a getter followed by a setter could end at 500.
void CHistoryEvent::raiseLastActiveTime(double msecs)
{
    QWriteLocker locker(&recordLock(m_Data->ID));
    if (msecs > m_Data->LastActiveTime)
        m_Data->LastActiveTime = msecs;
}
