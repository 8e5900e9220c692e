#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QString>

#include "CStreamer.h"
#include "events/CEventAttribute.h"
#include "events/CEventHeader.h"
#include "events/CEventType.h"
#include "events/CEventWrapper.h"

// One change in a Space: an event type, who created it and when, and typed
// attributes. Events travel as records of the attribute stream: the full form
// for the local queues, the server form (global keys only) for the server log
// and the fingerprint form (no time stamp, no local counters) whose MD5 is the
// event's fingerprint. The embedded header and typed views always point to
// the event that holds them, also after copying and assignment.
class CEvent : public CStreamer<CEventAttribute, CEventAttributeBase::EventAttributeKey>, public CEventType
{
public:
    using Key = CEventAttributeBase::EventAttributeKey;

    // The current feature level: records that require more ask for an upgrade.
    static constexpr uint CurrentFeatureID = 1;

    explicit CEvent(EventType type = ET_EndOfStream);
    CEvent(const CEvent& other);
    CEvent& operator=(const CEvent& other);
    ~CEvent() override;

    bool isValidValueType(int key, int typeId) const override;

    bool isValid() const { return isValidEventType(m_EventType); }
    quint32 getEventType() const { return m_EventType; }
    void setEventType(quint32 type) { m_EventType = type; }

    QByteArray getUserGlobalID() const { return m_UserGlobalID; }
    void setUserGlobalID(const QByteArray& id) { m_UserGlobalID = id; }
    QString getUserName() const { return m_UserName; }
    void setUserName(const QString& name) { m_UserName = name; }
    double getTimeStampDouble() const { return m_TimeStampDouble; }
    // Sets both time fields; a null or invalid time stores 0.0 (not stamped).
    void setEventTime(const QDateTime& time);
    // The event time; a missing date-time is rebuilt from the milliseconds
    // (0.0 gives the epoch) and kept.
    QDateTime getEventTime() const;

    QByteArray serialize() const;
    QByteArray serializeGlobal() const;
    QByteArray serializeForFingerprint() const;
    QByteArray serializeWithFingerprint(QByteArray& fingerprint) const;
    QByteArray getFingerprint() const;
    // Loads one record; true when it holds an event of a valid type.
    bool deserialize(const QByteArray& bytes);

    // Writes one record; false (and an unusable record) when a value cannot be
    // written or the creator, user name or time stamp is missing.
    bool store(QDataStream& stream, bool globalOnly, bool forFingerprint);
    // Reads one record; the result is the event's type afterwards: a record
    // type or one of ET_EndOfStream, ET_Ignore, ET_Upgrade, ET_Corrupted.
    quint32 load(QDataStream& stream);

    QString toString() const;

    // The header and the views always point to this event, copies included.
    CEventHeader header{this};
    CJoinSpaceEvent joinSpace{this};
    CLeaveSpaceEvent leaveSpace{this};
    CKickUserEvent kickUser{this};
    CInviteUserEvent inviteUser{this};
    CSetUserDataEvent setUserData{this};
    CCreateFileVersionEvent createFileVersion{this};
    CMoveFileEvent moveFile{this};
    CDeleteFileVersionEvent deleteFileVersion{this};
    CSetCurrentFileVersionEvent setCurrentFileVersion{this};
    CSetFileDataEvent setFileData{this};
    CSetVersionDataEvent setVersionData{this};
    CCreateDirectoryEvent createDirectory{this};
    CMoveDirectoryEvent moveDirectory{this};
    CDeleteDirectoryEvent deleteDirectory{this};
    CSetPublishDataEvent setPublishData{this};
    CSetCommentDataEvent setCommentData{this};
    CSetServerVersionCountEvent setServerVersionCount{this};
    CCreateSnapshotEvent createSnapshot{this};
    CDeleteSnapshotEvent deleteSnapshot{this};
    CSetSpaceMetaDataEvent setSpaceMetaData{this};
    CImportFileVersionEvent importFileVersion{this};
    CExportFileVersionEvent exportFileVersion{this};
    CFSFileCreatedEvent fsFileCreated{this};
    CFSFileModifiedEvent fsFileModified{this};
    CFSFileMovedEvent fsFileMoved{this};
    CFSFileDeletedEvent fsFileDeleted{this};

private:
    quint32 loadRecord(QDataStream& stream);
    void resetForLoad();

    quint32 m_EventType;
    mutable QDateTime m_TimeStamp;
    double m_TimeStampDouble = 0.0;
    QByteArray m_UserGlobalID;
    QString m_UserName;
};

QDebug operator<<(QDebug debug, const CEvent& event);
