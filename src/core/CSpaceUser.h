#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include "core/CRightMap.h"

class CSpace;
class CSpaceDeviceTable;
class CUserDevice;
class CUserMeta;

// One member of a Space (a row of tbl_user) with its devices and the contact
// data the member publishes inside the Space. Reached through its Space and
// guarded by the Space's lock.
class CSpaceUser : public QObject
{
    Q_OBJECT

public:
    enum UStatus {
        U_ACTIVE = 0,
        U_INVITED_NOT_REGISTERED = 1,
        U_INVITED = 2,
        U_INACTIVE = 4,
        U_KICKED = 5,
        U_NOT_IN_SPACE = 6
    };
    Q_ENUM(UStatus)

    CSpaceUser();
    ~CSpaceUser() override;

    quint32 getID() const { return m_ID; }
    quint32 getUserSpaceID() const { return m_UserSpaceID; }
    quint32 getAddressID() const { return m_AddressID; }
    QString getUserRegName() const { return m_UserRegName; }
    quint32 getUserStatus() const { return m_UserStatus; }
    CRightMap::ERightFlags getUserRights() const { return m_UserRights; }

    bool setUserRights(CSpace* space, bool sendEvent, CRightMap::ERightFlags rights);

signals:
    void doUserModified(uint spaceID, uint userID);

protected:
    quint32 m_ID = 0;
    quint32 m_UserSpaceID = 0;
    quint32 m_AddressID = 0;
    QString m_UserRegName;
    quint32 m_UserStatus = U_INACTIVE;
    CRightMap::ERightFlags m_UserRights;
    QString m_MetaName;
    QMap<quint32, CUserDevice*> m_Devices; // owned
    QMap<quint32, CUserMeta*> m_Meta;      // owned
};
