// Statements of invitations, the address book, Space members, their devices
// and their meta values.
#include "db/CDBAPI.h"

#include <QStringList>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBTransactionGuard.h"

namespace {
// An empty text is stored as NULL, so entries without a name never collide.
QString nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QString() : text;
}

// A null time as NULL (the column holds no time at all).
QVariant timeOrNull(const QDateTime& time)
{
    return time.isValid() ? QVariant(dateTimeToMSecsDouble(time)) : QVariant(QVariant::Double);
}

// Rows in ascending (member, row) order after the last pair received.
CDBQuery pagedByPair(const QString& base, const QString& memberColumn, const QString& rowColumn,
                     quint32 spaceId, int limit, quint32 lastUserId, quint32 lastRowId)
{
    QString sql = base + QStringLiteral(" AND %1 >= ? AND (%1 > ? OR %2 > ?)").arg(memberColumn, rowColumn);
    if (limit != 1)
        sql += QStringLiteral(" ORDER BY %1 ASC, %2 ASC").arg(memberColumn, rowColumn);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ?");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, lastUserId);
    query.bind(p++, lastUserId);
    query.bind(p++, lastRowId);
    if (limit > 0)
        query.bind(p++, limit);
    query.execute();
    return query;
}
} // namespace

// ---- Invitations

CDBQuery CDBAPI::getInvitations(quint32 registrationId)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_invitation WHERE RegistrationID = ? ORDER BY ID ASC"));
    query.bind(0, registrationId);
    query.execute();
    return query;
}

bool CDBAPI::insertInvitation(quint32 registrationId, quint32 serverMessageId, const QString& messageText,
                              quint32 replaceId, quint32* id)
{
    if (id)
        *id = 0;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (replaceId != 0 && !deleteInvitation(replaceId))
        return false;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_invitation (RegistrationID, ServerMessageID, MessageText) VALUES (?, ?, ?)"));
    query.bind(0, registrationId);
    query.bind(1, serverMessageId);
    query.bindString(2, messageText);
    if (!query.execute() || !query.getLastInsertRowID(id))
        return false;
    if (!guard.commit()) {
        if (id)
            *id = 0;
        return false;
    }
    return true;
}

bool CDBAPI::deleteInvitation(quint32 id)
{
    return deleteRows(QStringLiteral("tbl_invitation"), QStringLiteral("ID"), id);
}

bool CDBAPI::setInvitationRead(quint32 id)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_invitation SET `Read` = 1 WHERE ID = ?"));
    query.bind(0, id);
    if (!query.execute())
        return false;
    return guard.commit();
}

// ---- Address book

CDBQuery CDBAPI::getAddressBook(quint32 registrationId)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_addressbook WHERE RegistrationID = ?"), registrationId);
}

CDBQuery CDBAPI::getAddressServerNames(quint32 registrationId)
{
    return selectByNumber(
        QStringLiteral("SELECT ID, RegServerName FROM tbl_addressbook WHERE RegistrationID = ? AND (AddressFlags & 1) = 0 "
                       "AND (AddressFlags & 4) != 0 ORDER BY RegServerName LIMIT %1")
            .arg(200), registrationId);
}

CDBQuery CDBAPI::getAddressesOfSpace(quint32 spaceId, int limit, quint32 lastId)
{
    QString sql = QStringLiteral(
        "SELECT a.* FROM tbl_addressbook a, tbl_user u WHERE u.UserSpaceID = ? AND u.AddressID = a.ID");
    appendPageAfter(sql, QStringLiteral("a.ID"), limit, lastId);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, spaceId);
    bindPageAfter(query, p, limit, lastId);
    query.execute();
    return query;
}

bool CDBAPI::insertAddress(quint32 registrationId, const QString& userRegName, const QString& regServerName,
                           const QString& regEmail, int addressFlags, const QString& userProfile, quint32* id)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_addressbook (RegistrationID, UserRegName, RegServerName, RegEmail, AddressFlags, "
                       "UserProfile) VALUES (?, ?, ?, ?, ?, ?)"));
    query.bind(0, registrationId);
    query.bindString(1, nullIfEmpty(userRegName));
    query.bindString(2, regServerName);
    query.bindString(3, nullIfEmpty(regEmail));
    query.bind(4, addressFlags);
    query.bindString(5, userProfile);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

bool CDBAPI::updateAddress(quint32 id, const QString& userRegName, const QString& regServerName,
                           const QString& regEmail, const int* addressFlags, const QString* userProfile)
{
    QString sql = QStringLiteral("UPDATE tbl_addressbook SET UserRegName = ?, RegServerName = ?, RegEmail = ?");
    if (addressFlags)
        sql += QStringLiteral(", AddressFlags = ?");
    if (userProfile)
        sql += QStringLiteral(", UserProfile = ?");
    sql += QStringLiteral(" WHERE ID = ?");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bindString(p++, nullIfEmpty(userRegName));
    query.bindString(p++, regServerName);
    query.bindString(p++, nullIfEmpty(regEmail));
    if (addressFlags)
        query.bind(p++, *addressFlags);
    if (userProfile)
        query.bindString(p++, *userProfile);
    query.bind(p++, id);
    return query.execute();
}

bool CDBAPI::setAddressFlags(quint32 id, int flags)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_addressbook SET AddressFlags = ? WHERE ID = ?"));
    query.bind(0, flags);
    query.bind(1, id);
    return query.execute();
}

bool CDBAPI::markAddressesOfRegistration(quint32 registrationId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "UPDATE tbl_addressbook SET AddressFlags = AddressFlags | 4 WHERE  RegistrationID = ? AND (AddressFlags & 1) = 0"));
    query.bind(0, registrationId);
    return query.execute();
}

// ---- Members

QString CDBAPI::userTimeColumn(int status)
{
    switch (status) {
    case 0:
    case 6: return QStringLiteral("JoinTime");
    case 1:
    case 2: return QStringLiteral("InviteTime");
    case 4: return QStringLiteral("LeaveTime");
    case 5: return QStringLiteral("KickTime");
    default: return QStringLiteral("UnknownState");
    }
}

QString CDBAPI::deviceTimeColumn(int status)
{
    switch (status) {
    case 0: return QStringLiteral("JoinTime");
    case 4: return QStringLiteral("LeaveTime");
    case 5: return QStringLiteral("KickTime");
    default: return QStringLiteral("UnknownState");
    }
}

CDBQuery CDBAPI::getUsersChangedSince(const QList<quint32>& spaceIds, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_user WHERE UserSpaceID IN (%1) AND NOT UserStatus IN (%2) AND (JoinTime >= ? "
                       "OR LeaveTime >= ? OR InviteTime >= ? OR KickTime >= ?)")
            .arg(CDBFileStatementHelper::idListOrZero(spaceIds))
            .arg(6));
    const double t = dateTimeToMSecsDouble(time);
    for (int i = 0; i < 4; ++i)
        query.bind(i, t);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getUsersOfSpace(quint32 spaceId, int limit, quint32 lastId)
{
    QString sql = QStringLiteral("SELECT u.*, a.UserRegName, a.RegServerName, a.RegEmail FROM tbl_user u, tbl_addressbook "
                                 "a WHERE UserSpaceID = ? AND AddressID = a.ID");
    appendPageAfter(sql, QStringLiteral("u.ID"), limit, lastId);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, spaceId);
    bindPageAfter(query, p, limit, lastId);
    query.execute();
    return query;
}

bool CDBAPI::setUserStatus(quint32 userId, int status, const QDateTime& time, bool withoutTimeColumn)
{
    const QString sql = withoutTimeColumn
        ? QStringLiteral("UPDATE tbl_user SET UserStatus = ?, LastActiveTime = ? WHERE ID = ?")
        : QStringLiteral("UPDATE tbl_user SET UserStatus = ?, %1 = ?, LastActiveTime = ? WHERE ID = ?")
              .arg(userTimeColumn(status));
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    const double t = dateTimeToMSecsDouble(time);
    int p = 0;
    query.bind(p++, static_cast<quint32>(status));
    if (!withoutTimeColumn)
        query.bind(p++, t);
    query.bind(p++, t);
    query.bind(p++, userId);
    return query.execute();
}

bool CDBAPI::setUserStatusAndRights(quint32 userId, int status, const QDateTime& time, quint32 rights,
                                    bool withoutTimeColumn)
{
    const QString sql = withoutTimeColumn
        ? QStringLiteral("UPDATE tbl_user SET UserStatus = ?, LastActiveTime = ?, UserRights = ? WHERE ID = ?")
        : QStringLiteral("UPDATE tbl_user SET UserStatus = ?, %1 = ?, LastActiveTime = ?, UserRights = ? WHERE ID = ?")
              .arg(userTimeColumn(status));
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    const double t = dateTimeToMSecsDouble(time);
    int p = 0;
    query.bind(p++, static_cast<quint32>(status));
    if (!withoutTimeColumn)
        query.bind(p++, t);
    query.bind(p++, t);
    query.bind(p++, rights);
    query.bind(p++, userId);
    return query.execute();
}

bool CDBAPI::updateUser(quint32 userId, int status, const QDateTime& joinTime, const QDateTime& leaveTime,
                        const QDateTime& inviteTime, const QDateTime& kickTime, const QDateTime& lastActiveTime,
                        quint32 rights)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_user SET UserStatus = ?, JoinTime = ?, LeaveTime = ?, InviteTime = ?, KickTime = ?, "
                       "LastActiveTime = ?, UserRights = ? WHERE ID = ?"));
    int p = 0;
    query.bind(p++, static_cast<quint32>(status));
    for (const QDateTime* time : {&joinTime, &leaveTime, &inviteTime, &kickTime, &lastActiveTime})
        query.bind(p++, dateTimeToMSecsDouble(*time));
    query.bind(p++, rights);
    query.bind(p++, userId);
    return query.execute();
}

bool CDBAPI::insertUser(quint32 spaceId, quint32 addressId, int status, const QDateTime& time, quint32 rights,
                        quint32* id, bool withoutTimeColumn)
{
    if (id)
        *id = 0;
    const QString sql = withoutTimeColumn
        ? QStringLiteral("INSERT INTO tbl_user (UserSpaceID, AddressID, UserStatus, LastActiveTime, UserRights) VALUES "
                         "(?, ?, ?, ?, ?)")
        : QStringLiteral("INSERT INTO tbl_user (UserSpaceID, AddressID, UserStatus, %1, LastActiveTime, UserRights) "
                         "VALUES (?, ?, ?, ?, ?, ?)")
              .arg(userTimeColumn(status));
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    const double t = dateTimeToMSecsDouble(time);
    int p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, addressId);
    query.bind(p++, static_cast<quint32>(status));
    if (!withoutTimeColumn)
        query.bind(p++, t);
    query.bind(p++, t);
    query.bind(p++, rights);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

bool CDBAPI::insertUserWithTimes(quint32 spaceId, quint32 addressId, int status, const QDateTime& joinTime,
                                 const QDateTime& leaveTime, const QDateTime& inviteTime, const QDateTime& kickTime,
                                 const QDateTime& lastActiveTime, quint32 rights, quint32* id)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_user (UserSpaceID, AddressID, UserStatus, JoinTime, LeaveTime, InviteTime, "
                       "KickTime, LastActiveTime, UserRights) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, addressId);
    query.bind(p++, static_cast<quint32>(status));
    for (const QDateTime* time : {&joinTime, &leaveTime, &inviteTime, &kickTime})
        query.bind(p++, timeOrNull(*time));
    query.bind(p++, dateTimeToMSecsDouble(lastActiveTime));
    query.bind(p++, rights);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

// ---- Devices

CDBQuery CDBAPI::getDevicesOfUser(quint32 userId)
{
    return selectRowsOfSpace(QStringLiteral("tbl_device"), QStringLiteral("DeviceUserID"), userId, QString(), 0, 0);
}

CDBQuery CDBAPI::getDevicesOfSpace(quint32 spaceId, int limit, quint32 lastUserId, quint32 lastDeviceId)
{
    return pagedByPair(
        QStringLiteral("SELECT d.* FROM tbl_device d, tbl_user u WHERE u.UserSpaceID = ? AND d.DeviceUserID = u.ID"),
        QStringLiteral("d.DeviceUserID"), QStringLiteral("d.ID"), spaceId, limit, lastUserId, lastDeviceId);
}

bool CDBAPI::setDeviceStatus(quint32 deviceId, int status, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_device SET DeviceStatus = ?, %1 = ?, LastActiveTime = ? WHERE ID = ?")
            .arg(deviceTimeColumn(status)));
    const double t = dateTimeToMSecsDouble(time);
    query.bind(0, status);
    query.bind(1, t);
    query.bind(2, t);
    query.bind(3, deviceId);
    return query.execute();
}

bool CDBAPI::insertDevice(quint32 userId, const QString& deviceGlobalId, int status, quint32 regServerDeviceId,
                          const QDateTime& time, quint32 catagory, const QString& deviceName,
                          const QString& deviceType, quint32* id)
{
    if (id)
        *id = 0;
    KX_ASSERT(catagory != 0);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_device (DeviceUserID, DeviceGlobalID, DeviceStatus, RegServerDeviceID, %1, "
                       "LastActiveTime, DeviceCatagory, DeviceName, DeviceType ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(deviceTimeColumn(status)));
    const double t = dateTimeToMSecsDouble(time);
    int p = 0;
    query.bind(p++, userId);
    query.bindString(p++, deviceGlobalId);
    query.bind(p++, static_cast<quint32>(status));
    query.bind(p++, regServerDeviceId);
    query.bind(p++, t);
    query.bind(p++, t);
    query.bind(p++, catagory);
    query.bindString(p++, deviceName);
    query.bindString(p++, deviceType);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

// Binds a device's state columns, from DeviceStatus to DeviceType in table
// order, from position p on; returns the next position.
static int bindDeviceState(CDBQuery& query, int p, int status, quint32 regServerDeviceId, const QDateTime& joinTime,
                           const QDateTime& leaveTime, const QDateTime& kickTime, const QDateTime& lastActiveTime,
                           quint32 catagory, const QString& deviceName, const QString& deviceType)
{
    query.bind(p++, static_cast<quint32>(status));
    query.bind(p++, regServerDeviceId);
    for (const QDateTime* time : {&joinTime, &leaveTime, &kickTime})
        query.bind(p++, timeOrNull(*time));
    query.bind(p++, dateTimeToMSecsDouble(lastActiveTime));
    query.bind(p++, catagory);
    query.bindString(p++, deviceName);
    query.bindString(p++, deviceType);
    return p;
}

bool CDBAPI::insertDeviceWithTimes(quint32 userId, const QString& deviceGlobalId, int status,
                                   quint32 regServerDeviceId, const QDateTime& joinTime, const QDateTime& leaveTime,
                                   const QDateTime& kickTime, const QDateTime& lastActiveTime, quint32 catagory,
                                   const QString& deviceName, const QString& deviceType, quint32* id)
{
    if (id)
        *id = 0;
    KX_ASSERT(catagory != 0);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_device (DeviceUserID, DeviceGlobalID, DeviceStatus, RegServerDeviceID, JoinTime, "
                       "LeaveTime, KickTime, LastActiveTime, DeviceCatagory, DeviceName, DeviceType ) VALUES (?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?)"));
    query.bind(0, userId);
    query.bindString(1, deviceGlobalId);
    bindDeviceState(query, 2, status, regServerDeviceId, joinTime, leaveTime, kickTime, lastActiveTime, catagory,
                    deviceName, deviceType);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

bool CDBAPI::findDeviceOfUser(quint32 userId, const QString& deviceGlobalId, quint32* id)
{
    *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT ID FROM tbl_device WHERE DeviceUserID = ? AND DeviceGlobalID = ?"));
    query.bind(0, userId);
    query.bindString(1, deviceGlobalId);
    if (!query.execute())
        return false;
    if (query.next())
        *id = query.value(0).toUInt();
    return true;
}

bool CDBAPI::updateDeviceWithTimes(quint32 deviceId, int status, quint32 regServerDeviceId, const QDateTime& joinTime,
                                   const QDateTime& leaveTime, const QDateTime& kickTime,
                                   const QDateTime& lastActiveTime, quint32 catagory, const QString& deviceName,
                                   const QString& deviceType)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_device SET DeviceStatus = ?, RegServerDeviceID = ?, JoinTime = ?, LeaveTime = ?, "
                       "KickTime = ?, LastActiveTime = ?, DeviceCatagory = ?, DeviceName = ?, DeviceType = ? WHERE ID = ?"));
    const int p = bindDeviceState(query, 0, status, regServerDeviceId, joinTime, leaveTime, kickTime, lastActiveTime,
                                  catagory, deviceName, deviceType);
    query.bind(p, deviceId);
    return query.execute();
}

// ---- Member meta values

CDBQuery CDBAPI::getUserMetaOfUser(quint32 userId)
{
    return selectRowsOfSpace(QStringLiteral("tbl_usermeta"), QStringLiteral("MetaUserID"), userId, QString(), 0, 0);
}

CDBQuery CDBAPI::getUserMetaOfSpace(quint32 spaceId, int limit, quint32 lastUserId, quint32 lastMetaId)
{
    return pagedByPair(
        QStringLiteral("SELECT um.* FROM tbl_usermeta um, tbl_user u WHERE u.UserSpaceID = ? AND um.MetaUserID = u.ID"),
        QStringLiteral("um.MetaUserID"), QStringLiteral("um.ID"), spaceId, limit, lastUserId, lastMetaId);
}

bool CDBAPI::setUserMetaValue(quint32 metaId, const QString& value)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_usermeta SET UserMetaValue = ? WHERE ID = ?"));
    query.bindString(0, value);
    query.bind(1, metaId);
    return query.execute();
}

bool CDBAPI::insertUserMeta(quint32 userId, const QString& name, const QString& value, quint32* id)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_usermeta (MetaUserID, UserMetaName, UserMetaValue) VALUES (?, ?, ?)"));
    query.bind(0, userId);
    query.bindString(1, name);
    query.bindString(2, value);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}
