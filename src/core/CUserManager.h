#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include "core/CUserAddress.h"
#include "core/CUserContact.h"

class CEvent;
class CSpace;
class CSpaceUser;
class CUserDevice;

// The address book of the current login: every person the client has met,
// one tbl_addressbook row each, cached in memory by address ID. The only
// writer of the table apart from the address record's own flag and profile
// setters; announces insertions and changes on the hub. Also turns member
// and device numbers of a Space into names.
//
// Lock order: the database write lock, then a Space lock, then the map's
// mutex, always last; no Space lock is taken while the mutex is held.
class CUserManager : public QObject
{
    Q_OBJECT

public:
    // What add-or-update does with A_Invisible (existing / new entry).
    enum EVisibility {
        eMakeVisible = 0, // clear / visible
        eMakeInvisible = 1, // set / invisible
        eKeepOrVisible = 2, // leave / visible
        eKeepOrInvisible = 3 // leave / invisible
    };

    CUserManager();
    ~CUserManager() override;

    // ---- Address book
    void loadAddressBook();
    bool addSelf();
    bool addOrUpdateAddress(const QString& userRegName, const QString& regServerName, const QString& regEmail,
                            int visibility, quint32* addressID = nullptr, bool* written = nullptr, bool backup = false,
                            bool noInsert = false, const QString& publicSecret = QString());
    bool updateKnownAddress(const QString& userRegName, const QString& regEmail);
    bool updateAddressProfile(quint32 addressID, const QString& publicSecret);
    bool refreshAddressProfile(quint32 addressID);
    bool lookUpUser(const QString& userName, quint32* addressID);
    bool lookUpMasterUser(quint32* addressID);
    void setAddressFlag(quint32 addressID, quint32 flag);
    void unsetAddressFlag(quint32 addressID, quint32 flag);
    void markAddressesForModificationCheck();
    // Makes the address-book entries of the Space's present members visible;
    // false when the Space does not exist.
    bool makeSpaceAddressesVisible(quint32 spaceID);

    quint32 findAddressID(const QString& userRegName, const QString& regEmail) const;
    quint32 findAddressIDByUserID(quint64 userID) const;
    // The address-book entry with that ID; an empty record (ID 0) when there
    // is none.
    CUserAddress getAddress(quint32 addressID) const;
    CUserAddress getAddressByRegName(const QString& userRegName) const;
    CUserAddress getAddressByEmail(const QString& regEmail) const;
    QString getAddressFullName(quint32 addressID) const;
    QString getDisplayNameForRegName(const QString& userRegName, const QString& fallback) const;
    QList<quint32> getAddressIDs() const;
    QList<CUserAddress> getAddresses() const;
    QList<CUserAddress> getVisibleAddresses(const QString& filter) const;
    // Appends the distinct member names the Spaces hold for the address.
    void getMemberNamesOfAddress(quint32 addressID, QStringList& names) const;

    // ---- Members of a Space
    bool getMemberUserName(quint32 spaceID, quint32 userID, QString& userName) const;
    bool getMemberDisplayName(quint32 spaceID, quint32 userID, QString& displayName) const;
    QString getMemberDisplayNameText(quint32 spaceID, quint32 userID) const;
    bool getUserIDByRegName(quint32 spaceID, const QString& userRegName, quint32& userID) const;
    bool getActiveUserNames(quint32 spaceID, QList<QPair<QString, QString>>& names) const;
    bool getUserIDByDeviceID(quint32 spaceID, quint32 deviceID, quint32& userID) const;
    QString getUserNameForDevice(quint32 spaceID, quint32 deviceID) const;
    QString getDisplayNameByRegName(quint32 spaceID, const QString& userRegName) const;
    bool findDeviceByGlobalID(quint32 spaceID, const QString& deviceGlobalID, CUserDevice* device) const;
    // The user name of the member who owns the device with that global ID;
    // false (name unchanged) when there is none.
    bool getUserNameForDeviceGlobalID(quint32 spaceID, const QString& deviceGlobalID, QString& userName) const;
    bool findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const;
    CUserAddress getAddressOfDevice(quint32 spaceID, quint32 deviceID) const;
    // Changes a member's rights with an event. The local member needs the
    // change-rights bit and may give only a role it could assign; an
    // administrator cannot change its own word.
    bool setMemberRights(quint32 spaceID, quint32 userID, quint32 rights);
    bool setMemberMetaData(quint32 spaceID, quint32 userID, const CUserContact& contact);

    // ---- Membership changes of this device
    // Each takes the Space with lock type 3 and releases it before returning;
    // events go to the Space's outgoing queue.
    bool addCreatorUser(quint32 spaceID, const QDateTime& time, const QString& userRegName,
                        const QString& regServerName, quint32* userID);
    bool addLocalUserInactive(quint32 spaceID, const QDateTime& time, quint32 rights, quint32* userID);
    bool addLocalUser(quint32 spaceID, const QDateTime& joinTime, quint32 rights, bool sendSetUserData,
                      quint32* userID);
    bool kickUser(const QString& senderDeviceGlobalID, quint32 spaceID, const QString& userRegName,
                  const QString& regServerName, const QString& regEmail, const QDateTime& time, bool createEvent);
    // The caller holds the Space with lock type 3.
    bool createLeaveSpaceEventAndSetPhase(CSpace& space, bool deleteLocalFiles, bool* phaseChanged);
    bool leaveSpace(quint32 spaceID, bool deleteLocalFiles);
    // The caller holds the Space with lock type 3.
    bool createInviteUserEvents(CSpace& space, const QString& userRegName, const QString& regServerName,
                                const QString& regEmail, const QDateTime& time, quint32 rights, quint32 historyID);
    bool inviteUser(quint32 spaceID, const QString& userRegName, const QString& regServerName,
                    const QString& regEmail, const QDateTime& time, bool createEvents, quint32 rights,
                    quint32 historyID, quint32* userID = nullptr);

    // ---- Membership events of the Space's log
    // An event that its sender was not entitled to send is logged and counts
    // as done (true, nothing changed), so that it never stalls the queue;
    // false means the event could not be applied and should be tried again.
    bool handleJoinSpace(quint32 spaceID, const CEvent& event);
    bool handleLeaveSpace(quint32 spaceID, const CEvent& event);
    bool handleKickUser(quint32 spaceID, const CEvent& event);
    bool handleInviteUser(quint32 spaceID, const CEvent& event);
    bool handleSetUserData(quint32 spaceID, const CEvent& event);

    // The local device's record in a Space it joins.
    static QString localDeviceName();
    static QString localDeviceType();
    static constexpr quint32 kLocalDeviceCategory = 1;

signals:
    void doUserAdded(uint spaceID, uint userID);
    void doUserRemoved(uint spaceID, uint userID);
    void doAddressAdded(uint addressID);
    void doAddressUpdated(uint addressID);

private:
    enum EMembershipResult {
        eApplied, // done, or nothing was to do
        eRefused, // the sender may not do this: nothing changed
        eUnknownSender, // the sending device is not one of the Space's: nothing changed
        eFailed // could not be written
    };
    EMembershipResult kickUserChecked(const QString& senderDeviceGlobalID, quint32 spaceID,
                                      const QString& userRegName, const QString& regServerName,
                                      const QString& regEmail, const QDateTime& time, bool createEvent);
    // The member that sent an event: the owner of the header's device, or,
    // before that device's join, the member with the header's user name.
    static CSpaceUser* eventSender(const CSpace& space, const CEvent& event, bool* byDevice);
    // Whether the sender of a set-user-data event may give target that word.
    static bool mayGrantRights(const CSpace& space, const CEvent& event, const CSpaceUser* target, quint32 rights);
    // Whether the sender of an invite event holds the right to invite.
    static bool mayInvite(const CSpace& space, const CEvent& event);
    static void wakePhaseTask(CSpace& space);

    void changeAddressFlag(quint32 addressID, quint32 flag, bool set);
    // Drops the cache when the login or the database changed under it.
    void checkCacheKey() const;
    quint32 findAddressIDLocked(const QString& userRegName, const QString& regEmail) const;
    void writeBackup();

    // The name and e-mail indexes give the lowest ID per key, as a walk in
    // ID order would; rebuilt when a name or an e-mail changes.
    void indexAddress(const CUserAddress& address) const;
    void rebuildIndex() const;

    mutable QRecursiveMutex m_Mutex; // guards the map, its indexes and key
    mutable QMap<quint32, CUserAddress> m_Addresses;
    mutable QHash<QString, quint32> m_ByName;
    mutable QHash<QString, quint32> m_ByEmail; // case-folded, entries without name
    mutable quint32 m_CacheRegistration = 0;
    mutable QString m_CacheDatabase;
};

CUserManager* userManager();
bool userManagerExists();
