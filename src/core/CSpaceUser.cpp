/*
 * Keeps one member of a Space in memory, together with the devices and metadata entries it owns,
 * and mirrors the database rows behind them. loadFromDB() fills the object; the setters that store
 * a change write the database first and touch memory only once that succeeded, so a failure leaves
 * the old values standing. Changes to rights and metadata can also queue an outgoing event in the
 * same transaction as the row. Changes are announced with doUserModified, which is passed on to
 * CSwitchBoard.
 */
#include "core/CSpaceUser.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CMetaData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"
#include "core/CUserMeta.h"
#include "core/ILoginDataHook.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

namespace {

// These strings are the keys under which entries are stored and sent, so changing one would leave
// existing entries unfound.
const char kMemberMetaName[] = "com.quillmere.name";
const char kMemberMetaEmail[] = "com.quillmere.email";
const char kMemberMetaPhone[] = "com.quillmere.phone";
const char kMemberMetaMobile[] = "com.quillmere.mobile";
const char kMemberMetaNotes[] = "com.quillmere.notes";

bool isMemberMetaName(const QString& name, const char* key)
{
    return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

} // namespace

CSpaceUser::CSpaceUser()
{
    // Queued delivery: the switch board reacts from its thread's event loop and not inside the
    // emit, so a setter finishes before a receiver in the same thread runs.
    const bool connect_result = connect(this, &CSpaceUser::doUserModified, CSwitchBoard::instance(),
                                        &CSwitchBoard::doUserModified, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CSpaceUser::~CSpaceUser()
{
    // The maps hold plain pointers that this object owns; pointers handed out by findMeta() or
    // getDeviceByGlobalID() end with it.
    qDeleteAll(m_Devices);
    qDeleteAll(m_Meta);
}

bool CSpaceUser::loadFromDB(const CDBQuery& row, CSpaceDeviceTable* deviceTable)
{
    // Has to come first: the two queries below use m_ID, and the metadata entries are given
    // m_UserSpaceID.
    loadValuesFromDB(row);
    CDBAPI api;
    CDBQuery devices = api.getDevicesOfUser(m_ID);
    bool ok = devices.isActive();
    while (devices.next()) {
        auto* device = new CUserDevice();
        device->loadFromDB(devices, deviceTable);
        adoptDevice(device);
    }
    CDBQuery metaRows = api.getUserMetaOfUser(m_ID);
    // The query's state is tested before ok, so an earlier device failure is kept. The result is
    // false if either query failed, yet the rows that could be read are adopted all the same.
    ok = metaRows.isActive() && ok;
    while (metaRows.next()) {
        auto* meta = new CUserMeta();
        meta->loadFromDB(metaRows, m_UserSpaceID);
        adoptMeta(meta);
    }
    // Needed after the loop because adoptMeta() does not maintain the cached name.
    updateMetaName();
    return ok;
}

void CSpaceUser::loadValuesFromDB(const CDBQuery& row)
{
    m_ID = row.getUInt(QStringLiteral("ID"));
    m_UserSpaceID = row.getUInt(QStringLiteral("UserSpaceID"));
    m_AddressID = row.getUInt(QStringLiteral("AddressID"));
    m_UserRegName = row.getString(QStringLiteral("UserRegName"));
    m_UserStatus = row.getUInt(QStringLiteral("UserStatus"));
    m_UserRights = CRightMap::ERightFlags(row.getUInt(QStringLiteral("UserRights")));
}

void CSpaceUser::adoptDevice(CUserDevice* device)
{
    CUserDevice* previous = m_Devices.value(device->getID(), nullptr);
    // Adopting the object that is already stored must not free it; a different object with the
    // same ID is replaced and deleted.
    if (previous != device)
        delete previous;
    m_Devices.insert(device->getID(), device);
}

void CSpaceUser::adoptMeta(CUserMeta* meta)
{
    CUserMeta* previous = m_Meta.value(meta->getID(), nullptr);
    if (previous != meta)
        delete previous;
    m_Meta.insert(meta->getID(), meta);
}

// The name entry with the highest ID wins: the last one stored.
void CSpaceUser::updateMetaName()
{
    // Cleared first, so that a member without a name entry ends with an empty name. The loop has
    // no early exit, because a later match has to override an earlier one.
    m_MetaName.clear();
    for (const CUserMeta* meta : qAsConst(m_Meta)) {
        if (isMemberMetaName(meta->getUserMetaName(), kMemberMetaName))
            m_MetaName = meta->getUserMetaValue();
    }
}

// Sets memory only: no row is written, no event queued and no signal emitted.
void CSpaceUser::setValues(quint32 id, quint32 userSpaceID, quint32 addressID, const QString& userRegName,
                           quint32 userStatus, CRightMap::ERightFlags userRights)
{
    m_ID = id;
    m_UserSpaceID = userSpaceID;
    m_AddressID = addressID;
    m_UserRegName = userRegName;
    m_UserStatus = userStatus;
    m_UserRights = userRights;
}

// Takes over values without writing them: the row is not touched here and no event is queued.
// Unlike setUserRights(), it also replaces the rights of a Master-User and leaves the Space's
// read-only state and trash expiry alone.
void CSpaceUser::setStoredStatusAndRights(quint32 status, CRightMap::ERightFlags rights)
{
    m_UserStatus = status;
    m_UserRights = rights;
    emit doUserModified(m_UserSpaceID, m_ID);
}

// ---- Queries

QString CSpaceUser::getRegServerName() const
{
    const QString name = userManager()->getAddress(m_AddressID).getRegServerName();
    return name.isEmpty() ? LoginData::regServerName() : name;
}

QString CSpaceUser::getRegEmail() const
{
    return userManager()->getAddress(m_AddressID).getRegEmail();
}

QString CSpaceUser::getStatusText() const
{
    return getStatusText(m_UserStatus);
}

QString CSpaceUser::getStatusText(quint32 status)
{
    // The third argument of translate() is a disambiguation for translators, not shown text. An
    // unlisted status gives an empty string.
    switch (status) {
    case U_ACTIVE: return QCoreApplication::translate("CSpaceUser", "Joined Space", "SPACEFOLDER");
    case U_INVITED_NOT_REGISTERED: return QCoreApplication::translate("CSpaceUser", "Invited via email");
    case U_INVITED: return QCoreApplication::translate("CSpaceUser", "Invited");
    case U_INACTIVE: return QCoreApplication::translate("CSpaceUser", "Left Space", "SPACEFOLDER");
    case U_KICKED: return QCoreApplication::translate("CSpaceUser", "Kicked", "SPACEFOLDER");
    case U_NOT_IN_SPACE: KX_ASSERT(false); return QString();
    default: return QString();
    }
}

QString CSpaceUser::getDisplayName(quint32 spaceID) const
{
    quint32 localRights = 0;
    // The existence test guards the call to the manager. Without a manager, or with unknown
    // rights, the member is treated as not viewable, so a foreign member with address 42 shows as
    // "User #42".
    const bool known = spaceManagerExists() && spaceManager()->getLocalUserRights(spaceID, localRights);
    // Without the member-view right only the local member sees his own name.
    if (!(known && (localRights & CRightMap::eMemberView)) && m_UserRegName != LoginData::userName())
        return QCoreApplication::translate("CSpaceUser", "User #%1").arg(m_AddressID);

    // The full name of the address goes before the name from the metadata; if both are empty, the
    // choice falls through to user name and e-mail.
    if (settings()->getBool(ESetting::DisplayFullName)) {
        const QString fullName = userManager()->getAddress(m_AddressID).getFullName();
        if (!fullName.isEmpty())
            return fullName;
        if (!m_MetaName.isEmpty())
            return m_MetaName;
    }
    const QString email = getRegEmail();
    // A placeholder user name gives way to the e-mail address, but only if there is one: with an
    // empty address even the placeholder is shown. A member with neither gets an empty string.
    if (!m_UserRegName.isEmpty() && (email.isEmpty() || !CUserAddress::isPlaceholderUserName(m_UserRegName)))
        return m_UserRegName;
    return email;
}

CUserContact CSpaceUser::getContactInfo() const
{
    const CUserAddress address = userManager()->getAddress(m_AddressID);
    CUserContact contact;
    // Name, phone and mobile fall back to the metadata only when the address holds a null string,
    // so an empty but non-null one is kept. The e-mail falls back when merely empty, and the notes
    // come from the metadata alone.
    contact.name = !address.getFullName().isNull() ? address.getFullName() : getMetaValue(QLatin1String(kMemberMetaName));
    contact.email =
        !address.getRegEmail().isEmpty() ? address.getRegEmail() : getMetaValue(QLatin1String(kMemberMetaEmail));
    contact.phone = !address.getPhone().isNull() ? address.getPhone() : getMetaValue(QLatin1String(kMemberMetaPhone));
    contact.mobile =
        !address.getMobile().isNull() ? address.getMobile() : getMetaValue(QLatin1String(kMemberMetaMobile));
    contact.notes = getMetaValue(QLatin1String(kMemberMetaNotes));
    return contact;
}

// Key comparison ignores case, so an entry stored in other capitals is updated by
// setUserMetaData() instead of being added twice. The entry returned still belongs to m_Meta.
CUserMeta* CSpaceUser::findMeta(const QString& name) const
{
    for (CUserMeta* meta : m_Meta) {
        if (meta->getUserMetaName().compare(name, Qt::CaseInsensitive) == 0)
            return meta;
    }
    return nullptr;
}

QString CSpaceUser::getMetaValue(const QString& name) const
{
    const CUserMeta* meta = findMeta(name);
    // A null string stands for a missing entry.
    return meta ? meta->getUserMetaValue() : QString();
}

CUserDevice* CSpaceUser::getDeviceByGlobalID(const QString& deviceGlobalID) const
{
    for (CUserDevice* device : m_Devices) {
        if (device->getDeviceGlobalID() == deviceGlobalID)
            return device;
    }
    return nullptr;
}

int CSpaceUser::getActiveDeviceCount() const
{
    int count = 0;
    for (const CUserDevice* device : m_Devices) {
        if (device->getDeviceStatus() == U_ACTIVE)
            ++count;
    }
    return count;
}

// ---- Changes

// An event names the member by user name, or by e-mail address when the
// member has no account: one of the two must be there.
bool CSpaceUser::canSendEvent() const
{
    const QString& reg_user_name = m_UserRegName;
    const QString reg_email = reg_user_name.isEmpty() ? getRegEmail() : QString();
    if (reg_user_name.isEmpty() && reg_email.isEmpty()) {
        KX_ASSERT((!reg_user_name.isEmpty() || !reg_email.isEmpty()));
        return false;
    }
    return true;
}

// Call it inside an open transaction, after canSendEvent() agreed, so that the event is committed
// with the row it reports. A null rights or meta pointer leaves that part out of the event.
bool CSpaceUser::queueUserDataEvent(CSpace* space, const CRightMap::ERightFlags* rights, const CMetaData* meta)
{
    CEvent event(CEventType::ET_SetUserData);
    event.header.initialize(int(m_UserSpaceID));
    event.setUserData.setUserNameOrEmail(m_UserRegName, m_UserRegName.isEmpty() ? getRegEmail() : QString());
    if (rights)
        event.setUserData.setUserRights(quint32(*rights));
    if (meta)
        event.setUserData.setUserMetaData(*meta);
    if (!spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true)) {
        LOG_CRITICAL << "Failed to insert an event?" << m_UserSpaceID;
        return false;
    }
    return true;
}

bool CSpaceUser::setUserRights(CSpace* space, bool sendEvent, CRightMap::ERightFlags rights)
{
    if (!space) {
        KX_ASSERT(space);
        return false;
    }
    // A Master-User's word is never changed.
    if (rights == m_UserRights || CRightMap::isMasterUser(quint32(m_UserRights)))
        return true;
    // Checked before the transaction starts, so a member that cannot be named in an event leaves
    // the database untouched.
    if (sendEvent && !canSendEvent())
        return false;

    {
        // The new word and its event become durable together or not at all.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        if (!CDBAPI().setUserColumn(m_ID, QStringLiteral("UserRights"), quint32(rights)))
            return false;
        if (sendEvent && !queueUserDataEvent(space, &rights, nullptr))
            return false;
        if (!transaction.commit())
            return false;
    }

    // Kept for the comparison below, which must see the loss of a right and not just its absence.
    const CRightMap::ERightFlags oldRights = m_UserRights;
    m_UserRights = rights;
    if (m_ID == space->getLocalUser()) {
        // Must precede decorateSpaceFolder(), which picks the folder's look by whether the Space
        // is read-only.
        space->setReadOnly(!rights.testFlag(CRightMap::eFileChange));
        space->decorateSpaceFolder();
        // Purging the trash needs the final-delete right, so a local member who loses it has the
        // expiry set to 0.
        if (oldRights.testFlag(CRightMap::eFileDeleteFinally) && !rights.testFlag(CRightMap::eFileDeleteFinally))
            space->setTrashExpiry(0, true);
    }
    emit doUserModified(m_UserSpaceID, m_ID);
    return true;
}

// An empty value means removal. With no entry stored, "Ann" inserts one; "Bob" then updates it and
// "" deletes it. The space is needed only for sending, so it may be null when sendEvent is false.
bool CSpaceUser::setUserMetaData(CSpace* space, bool sendEvent, const QString& name, const QString& value)
{
    const bool isNameEntry = isMemberMetaName(name, kMemberMetaName);
    CUserMeta* entry = findMeta(name);
    // Nothing to write: the same value, or no entry to remove.
    if ((entry && !value.isEmpty() && entry->getUserMetaValue() == value) || (!entry && value.isEmpty())) {
        // The cached name is set even when nothing is written, which keeps it in step with the
        // entry.
        if (isNameEntry)
            m_MetaName = value;
        return true;
    }
    enum EMetaChange { eDelete, eUpdate, eInsert };
    const EMetaChange change = !entry ? eInsert : (value.isEmpty() ? eDelete : eUpdate);
    if (sendEvent && !space) {
        KX_ASSERT(space);
        return false;
    }
    if (sendEvent && !canSendEvent())
        return false;

    quint32 newID = 0;
    {
        // The row and its event become durable together or not at all.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        bool written = false;
        switch (change) {
        case eDelete:
            written = api.deleteRows(QStringLiteral("tbl_usermeta"), QStringLiteral("ID"), entry->getID());
            break;
        case eUpdate: written = api.setUserMetaValue(entry->getID(), value); break;
        case eInsert: written = api.insertUserMeta(m_ID, name, value, &newID); break;
        }
        if (!written)
            return false;
        if (sendEvent) {
            // A null value is sent as an empty, non-null string, so the event of a removal carries
            // an empty text.
            const CMetaData meta(name, QVariant(value.isNull() ? QStringLiteral("") : value));
            if (!queueUserDataEvent(space, nullptr, &meta))
                return false;
        }
        if (!transaction.commit())
            return false;
    }

    // Memory follows only after the commit. The entry pointer found at the start is still valid
    // here, since nothing in between changes m_Meta.
    switch (change) {
    case eDelete:
        // Taken out of the map before it is freed, and its ID is read while the object still
        // exists.
        m_Meta.remove(entry->getID());
        delete entry;
        break;
    case eUpdate: entry->setUserMetaValue(value); break;
    case eInsert: m_Meta.insert(newID, new CUserMeta(newID, m_ID, m_UserSpaceID, name, value)); break;
    }
    if (isNameEntry)
        m_MetaName = value;
    emit doUserModified(m_UserSpaceID, m_ID);
    return true;
}

bool CSpaceUser::setContactMetaData(CSpace* space, const QString& name, const QString& email, const QString& phone,
                                    const QString& mobile, const QString& notes)
{
    // The pairs hold pointers to the parameters, which outlive the loop, so no string is copied.
    const QPair<const char*, const QString*> entries[] = {
        {kMemberMetaName, &name},     {kMemberMetaEmail, &email}, {kMemberMetaPhone, &phone},
        {kMemberMetaMobile, &mobile}, {kMemberMetaNotes, &notes},
    };
    for (const auto& entry : entries) {
        // Each entry has a transaction of its own. If the phone fails, name and e-mail stay stored
        // and queued, and the later entries are not tried; a repeated call passes over those
        // already stored with the same value.
        if (!setUserMetaData(space, true, QLatin1String(entry.first), *entry.second))
            return false;
    }
    return true;
}

bool CSpaceUser::setUserStatus(quint32 status, const QDateTime& time, bool shortForm)
{
    // An unchanged status returns before the write, so a newer time is not stored for it.
    if (status == m_UserStatus)
        return true;
    if (!CDBAPI().setUserStatus(m_ID, int(status), time, shortForm))
        return false;
    m_UserStatus = status;
    emit doUserModified(m_UserSpaceID, m_ID);
    return true;
}

void CSpaceUser::addDevice(quint32 deviceID, const QString& deviceGlobalID, quint32 deviceStatus,
                           quint32 regServerDeviceID, const QDateTime& lastActiveTime, quint32 deviceCatagory,
                           const QString& deviceName, const QString& deviceType, CSpaceDeviceTable* deviceTable)
{
    auto* device = new CUserDevice(deviceID, m_ID, deviceGlobalID, deviceStatus, regServerDeviceID, lastActiveTime,
                                   deviceCatagory, deviceName, deviceType, deviceTable);
    // An older object with this ID is freed, which ends pointers to it handed out before. Deleting
    // null is harmless when the ID is new.
    delete m_Devices.value(deviceID, nullptr);
    m_Devices.insert(deviceID, device);
    if (deviceStatus == U_ACTIVE)
        deactivateLocalDevices(regServerDeviceID, deviceGlobalID, lastActiveTime);
    emit doUserModified(m_UserSpaceID, m_ID);
}

bool CSpaceUser::setDeviceStatus(quint32 deviceID, quint32 status, const QDateTime& time)
{
    CUserDevice* device = getDevice(deviceID);
    if (!device || !device->setDeviceStatus(status, time))
        return false;
    // Runs only after the device's own change succeeded, so a failed activation leaves its
    // siblings as they were.
    if (status == U_ACTIVE)
        deactivateLocalDevices(device->getRegServerDeviceID(), device->getDeviceGlobalID(), time);
    emit doUserModified(m_UserSpaceID, m_ID);
    return true;
}

void CSpaceUser::deactivateLocalDevices(quint32 regServerDeviceID, const QString& deviceGlobalID,
                                        const QDateTime& time)
{
    // Number 0 is "not known": devices made from an incoming event's sender
    // carry it, and they are distinct devices.
    if (regServerDeviceID == 0)
        return;
    for (CUserDevice* device : qAsConst(m_Devices)) {
        // Picks the other devices with the same number that are not yet inactive. If A and B both
        // carry number 7 and A becomes active, B is set inactive, while a device with number 8 is
        // left alone.
        if (device->getRegServerDeviceID() != regServerDeviceID || device->getDeviceGlobalID() == deviceGlobalID ||
            device->getDeviceStatus() == U_INACTIVE)
            continue;
        // A failure is logged and the loop goes on; the caller is not told.
        if (!device->setDeviceStatus(U_INACTIVE, time)) {
            LOG_WARNING << "Unable to deactivate device:" << m_ID << device->getID() << regServerDeviceID;
        }
    }
}

void CSpaceUser::removeAllDevices()
{
    // qDeleteAll() frees the objects but leaves their pointers in the map, so clear() must follow.
    // No signal is emitted and the metadata stays.
    qDeleteAll(m_Devices);
    m_Devices.clear();
}
