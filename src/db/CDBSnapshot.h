/*
 * Declares the snapshot record, whose fields live in one reference-counted block behind a single
 * pointer. Records come from an event, from a query row or from the static lookups, where *ok
 * tells a failed query from one that found nothing. insert() stores a record and takes over the
 * new ID.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSet>
#include <QSharedData>
#include <QString>

class CCreateSnapshotEvent;
class CDBQuery;

// One row of tbl_snapshot as a value: copies share their data and a setter
// detaches first. The shared empty record stands for "no snapshot".
class CDBSnapshot
{
public:
    // Allocates a block of its own, unlike initEmpty(); isEmpty() is true for both until a field
    // changes.
    CDBSnapshot();
    CDBSnapshot(const CDBSnapshot& other);
    CDBSnapshot& operator=(const CDBSnapshot& other);
    ~CDBSnapshot();

    static CDBSnapshot initEmpty();
    static CDBSnapshot fromCreateSnapshotEvent(const CCreateSnapshotEvent& event);

    bool isEmpty() const;
    bool operator==(const CDBSnapshot& other) const;
    bool operator!=(const CDBSnapshot& other) const { return !(*this == other); }

    quint32 getID() const { return d->m_ID; }
    quint32 getSpaceID() const { return d->m_SpaceID; }
    quint32 getDatabaseVersion() const { return d->m_DatabaseVersion; }
    qint64 getSize() const { return d->m_Size; }
    int getPhase() const { return d->m_SnapshotPhase; }
    double getCreateTimeDouble() const { return d->m_CreateTime; }
    double getDeleteTimeDouble() const { return d->m_DeleteTime; }
    // Converted from the milliseconds unless a setter stored the date-time
    // itself; reading never writes to the shared data.
    QDateTime getCreateTime() const;
    QDateTime getDeleteTime() const;
    QByteArray getCreatorGlobalID() const { return d->m_CreatorGlobalID; }
    QByteArray getDeleterGlobalID() const { return d->m_DeleterGlobalID; }
    QByteArray getGlobalID() const { return d->m_GlobalID; }
    QByteArray getResourceID() const { return d->m_ResourceID; }
    QString getKernelVersion() const { return d->m_KernelVersion; }
    QString getSpaceLogPosition() const { return d->m_SpaceLogPosition; }
    QByteArray getFingerprint() const { return d->m_Fingerprint; }
    QByteArray getEvent() const { return d->m_Event; }

    void setSpaceID(quint32 spaceId);
    void setSnapshotPhase(int phase);
    // Goes together with setDeleteTime(): isValid() rejects a record that has only one of the two.
    void setDeleterGlobalID(const QByteArray& globalId);
    void setEvent(const QByteArray& event);
    void setCreateTime(double msecs);
    void setDeleteTime(double msecs);
    void setDeleteTime(const QDateTime& time);

    bool readFromQuery(CDBQuery& query);
    bool insert();
    static CDBSnapshot getByGlobalID(const QByteArray& globalId, bool* ok = nullptr);
    static CDBSnapshot getByResourceID(const QByteArray& resourceId, bool* ok = nullptr);
    static QList<CDBSnapshot> getSnapshotsOfSpace(quint32 spaceId, const QSet<int>& phases, bool* ok = nullptr);
    // The query must be an executed SELECT; more than one row is a failure.
    static CDBSnapshot fromSingleRowQuery(CDBQuery& query, bool* ok = nullptr);
    static QList<CDBSnapshot> listFromQuery(CDBQuery& query, bool* ok = nullptr);

    // With withId true the ID must be nonzero too, so a record not yet stored is checked with
    // false.
    bool isValid(bool withId) const;
    QString toString() const;
    static QString phaseText(int phase);

private:
    // A field added here also belongs in operator==, on which isEmpty() rests, and in
    // readFromQuery(), or an entry reused for the next row keeps the old value.
    struct Data : public QSharedData
    {
        quint32 m_ID = 0;
        quint32 m_SpaceID = 0;
        quint32 m_DatabaseVersion = 0;
        // Starts at -1, so a record whose size is set to 0 no longer counts as empty.
        qint64 m_Size = -1;
        int m_SnapshotPhase = 0;
        double m_CreateTime = 0.0;
        double m_DeleteTime = 0.0;
        // Set only by the setters that take a date-time; the rest of the
        // record is compared without them, as they follow the milliseconds.
        QDateTime m_CreateTimeCache;
        QDateTime m_DeleteTimeCache;
        QByteArray m_CreatorGlobalID;
        QByteArray m_DeleterGlobalID;
        QByteArray m_GlobalID;
        QByteArray m_ResourceID;
        QString m_KernelVersion;
        QString m_SpaceLogPosition;
        QByteArray m_Fingerprint;
        QByteArray m_Event;
    };

    // Shares the given block instead of copying it; initEmpty() hands out the common empty record
    // this way.
    explicit CDBSnapshot(const QExplicitlySharedDataPointer<Data>& data);
    static const QExplicitlySharedDataPointer<Data>& emptyData();

    // This pointer type does not detach by itself: a setter that skips d.detach() changes the
    // other copies too, and possibly the common empty record.
    QExplicitlySharedDataPointer<Data> d;
};
