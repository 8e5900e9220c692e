#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include "core/CRightMap.h"
#include "core/CUserContact.h"

class CDBQuery;
class CMetaData;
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
    CSpaceUser(const CSpaceUser&) = delete;
    CSpaceUser& operator=(const CSpaceUser&) = delete;

    // Fills the member from a row of the member query (tbl_user joined with
    // tbl_addressbook) and loads its devices, which register themselves in
    // the device table, and its meta entries. False when a query fails.
    bool loadFromDB(const CDBQuery& row, CSpaceDeviceTable* deviceTable);
    // The same in parts, for a Space that reads the devices and meta entries
    // of all its members with one query each: the member's own columns, then
    // each record it owns, then the meta name.
    void loadValuesFromDB(const CDBQuery& row);
    void adoptDevice(CUserDevice* device);
    void adoptMeta(CUserMeta* meta);
    void updateMetaName();
    // Sets the values of a member made in memory.
    void setValues(quint32 id, quint32 userSpaceID, quint32 addressID, const QString& userRegName, quint32 userStatus,
                   CRightMap::ERightFlags userRights);

    quint32 getID() const { return m_ID; }
    quint32 getUserSpaceID() const { return m_UserSpaceID; }
    quint32 getAddressID() const { return m_AddressID; }
    QString getUserRegName() const { return m_UserRegName; }
    quint32 getUserStatus() const { return m_UserStatus; }
    CRightMap::ERightFlags getUserRights() const { return m_UserRights; }
    QString getMetaName() const { return m_MetaName; }

    QString getRegServerName() const;
    QString getRegEmail() const;
    QString getStatusText() const;
    static QString getStatusText(quint32 status);
    QString getDisplayName(quint32 spaceID) const;
    CUserContact getContactInfo() const;

    // Meta names compare ignoring case; the first entry in ascending ID wins.
    CUserMeta* findMeta(const QString& name) const;
    QString getMetaValue(const QString& name) const;

    QMap<quint32, CUserDevice*> getDevices() const { return m_Devices; }
    CUserDevice* getDevice(quint32 deviceID) const { return m_Devices.value(deviceID, nullptr); }
    CUserDevice* getDeviceByGlobalID(const QString& deviceGlobalID) const;
    int getActiveDeviceCount() const;

    // Changes. Each returns true when done or nothing was to do. A change
    // with an event writes its row and queues the event in one transaction:
    // when either fails, neither the database nor the member changes. Callers
    // hold the Space with lock type 3 (the database lock comes first).
    bool setUserRights(CSpace* space, bool sendEvent, CRightMap::ERightFlags rights);
    bool setUserMetaData(CSpace* space, bool sendEvent, const QString& name, const QString& value);
    bool setContactMetaData(CSpace* space, const QString& name, const QString& email, const QString& phone,
                            const QString& mobile, const QString& notes);
    bool setUserStatus(quint32 status, const QDateTime& time, bool shortForm);
    // Adds a device whose row the caller has stored.
    void addDevice(quint32 deviceID, const QString& deviceGlobalID, quint32 deviceStatus, quint32 regServerDeviceID,
                   const QDateTime& lastActiveTime, quint32 deviceCatagory, const QString& deviceName,
                   const QString& deviceType, CSpaceDeviceTable* deviceTable);
    bool setDeviceStatus(quint32 deviceID, quint32 status, const QDateTime& time);
    // Sets every other device record of that registration-server device
    // number to inactive: one number belongs to one active device.
    void deactivateLocalDevices(quint32 regServerDeviceID, const QString& deviceGlobalID, const QDateTime& time);
    // Drops the device records from memory only.
    void removeAllDevices();
    // Takes a status and rights word that the caller has stored.
    void setStoredStatusAndRights(quint32 status, CRightMap::ERightFlags rights);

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

private:
    bool canSendEvent() const;
    bool queueUserDataEvent(CSpace* space, const CRightMap::ERightFlags* rights, const CMetaData* meta);
};
