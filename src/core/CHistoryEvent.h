#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>

class CDBQuery;
class QReadWriteLock;

// One activity-history row in memory. Copies share one record, so a change
// made through any copy is seen by all of them (the record cache, the
// messages and the selection hold the same record). Every field access holds
// the record's stripe lock (by history ID) for that access only.
class CHistoryEvent
{
public:
    // A fresh record: every field 0 or empty; history ID 0 means no row.
    CHistoryEvent();

    // A record with all columns of a tbl_history row.
    static CHistoryEvent fromRow(const CDBQuery& row);

    bool isSameRecord(const CHistoryEvent& other) const { return m_Data == other.m_Data; }
    bool isNull() const { return getHistoryID() == 0; }

    quint32 getHistoryID() const;
    quint32 getSpaceID() const;
    int getEvent() const;
    int getStatus() const;
    double getStartTime() const;
    double getLastActiveTime() const;
    qint64 getSize() const;
    QByteArray getResourceID() const;
    QString getSpaceName() const;
    QString getUserName() const;
    QString getSubject() const;
    QString getDetails() const;
    quint32 getHistFileID() const;
    quint32 getHistVersionID() const;
    quint32 getSequence() const;

    void setHistoryID(quint32 id);
    void setSpaceID(quint32 id);
    void setOrigin(int origin);
    void setEvent(int event);
    void setStatus(int status);
    void setStartTime(double msecs);
    // Stores the value only when it differs.
    void setLastActiveTime(double msecs);
    // Stores the value only when it is greater than the stored one.
    void raiseLastActiveTime(double msecs);
    void setSize(qint64 size);
    void setResourceID(const QByteArray& id);
    void setSpaceName(const QString& name);
    void setUserName(const QString& name);
    void setSubject(const QString& subject);
    void setDetails(const QString& details);
    void setHistFileID(quint32 id);
    void setHistVersionID(quint32 id);
    void setSequence(quint32 sequence);

    // The stripe lock of a history ID.
    static QReadWriteLock& recordLock(quint32 historyID);

private:
    struct Data;
    QSharedPointer<Data> m_Data;
};
