#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "events/CEventType.h"

class CEvent;

// The header data of an event (who created it and when) and the header
// attributes that the local queues add.
class CEventHeader
{
public:
    explicit CEventHeader(CEvent* event)
        : m_Event(event)
    { }
    CEventHeader(const CEventHeader&) = delete;
    CEventHeader& operator=(const CEventHeader&) = delete;
    virtual ~CEventHeader();

    // Stamps the creator (the local device of the Space and its member's
    // name) and the current time.
    void initialize(int spaceID);

    QString getUserName() const;
    QByteArray getUserGlobalID() const;
    QDateTime getEventTime() const;
    QByteArray getEventGroupGlobalID() const;
    QByteArray getLogPosition() const;

    void setEventGroupGlobalID(const QByteArray& id);
    void setLogPosition(const QByteArray& position);
    void setHistoryID(uint id);
    void setEventID(uint id);
    void setEventOrigin(CEventType::EventOrigin origin);
    void setFileID(uint id);
    void setVersionID(uint id);

    bool isLogOrigin() const;
    bool isGuiOrApiOrigin() const;
    // Read back from the server log and created by this device in the Space.
    bool isOwnReadBackEvent(int spaceID) const;

private:
    CEvent* const m_Event;
};
