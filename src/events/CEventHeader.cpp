/*
 * Gives access to an event's creator, time and queue attributes through a pointer to the event,
 * and keeps no data itself. Creator, user name and time go to the event's own fields; the group
 * ID, log position, local IDs and origin are stored as attributes. initialize fills the three
 * fields that CEvent::store demands, so it belongs before serializing a new event.
 */
#include "events/CEventHeader.h"

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "events/CEvent.h"
#include "events/IEventHeaderLookup.h"

CEventHeader::~CEventHeader() = default;

void CEventHeader::initialize(int spaceID)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const IEventHeaderLookup* lookup = IEventHeaderLookup::hook();
    // The device is looked up per Space, and its ID is also the key for finding the member's name.
    const QString deviceID = lookup->localDeviceGlobalID(spaceID);
    m_Event->setUserGlobalID(deviceID.toLatin1());
    QString userName;
    const bool ok = lookup->findUserNameByDeviceGlobalID(spaceID, deviceID, userName);
    // A failed lookup is only logged, and the name is set as the lookup left it. If that is empty,
    // store later refuses the event.
    KX_ASSERT(ok);
    m_Event->setUserName(userName);
    m_Event->setEventTime(now);
}

QString CEventHeader::getUserName() const
{
    return m_Event->getUserName();
}

QByteArray CEventHeader::getUserGlobalID() const
{
    return m_Event->getUserGlobalID();
}

QDateTime CEventHeader::getEventTime() const
{
    return m_Event->getEventTime();
}

QByteArray CEventHeader::getEventGroupGlobalID() const
{
    return m_Event->getByteArray(CEventAttributeBase::AK_EventGroupGlobalID);
}

QByteArray CEventHeader::getLogPosition() const
{
    return m_Event->getByteArray(CEventAttributeBase::AK_LogPosition);
}

void CEventHeader::setEventGroupGlobalID(const QByteArray& id)
{
    m_Event->setByteArray(CEventAttributeBase::AK_EventGroupGlobalID, id);
}

void CEventHeader::setLogPosition(const QByteArray& position)
{
    m_Event->setByteArray(CEventAttributeBase::AK_LogPosition, position);
}

void CEventHeader::setHistoryID(uint id)
{
    m_Event->setUInt(CEventAttributeBase::AK_HistoryID, id);
}

void CEventHeader::setEventID(uint id)
{
    m_Event->setUInt(CEventAttributeBase::AK_EventID, id);
}

void CEventHeader::setEventOrigin(CEventType::EventOrigin origin)
{
    m_Event->setUInt(CEventAttributeBase::AK_EventOrigin, uint(origin));
}

void CEventHeader::setFileID(uint id)
{
    m_Event->setUInt(CEventAttributeBase::AK_FileID, id);
}

void CEventHeader::setVersionID(uint id)
{
    m_Event->setUInt(CEventAttributeBase::AK_VersionID, id);
}

// The origin is an ordinary attribute that has to be set first; it does not follow from how the
// event was loaded.
bool CEventHeader::isLogOrigin() const
{
    return m_Event->getUInt(CEventAttributeBase::AK_EventOrigin) == CEventType::EO_Log;
}

bool CEventHeader::isGuiOrApiOrigin() const
{
    const uint origin = m_Event->getUInt(CEventAttributeBase::AK_EventOrigin);
    return origin == CEventType::EO_Gui || origin == CEventType::EO_Api;
}

bool CEventHeader::isOwnReadBackEvent(int spaceID) const
{
    // Testing the origin first spares the device lookup for events that did not come from the log.
    if (!isLogOrigin())
        return false;
    const QString deviceID = IEventHeaderLookup::hook()->localDeviceGlobalID(spaceID);
    // Compares in Latin-1, the same form in which initialize stored the ID.
    return m_Event->getUserGlobalID() == deviceID.toLatin1();
}
