// Statements of comments and publications, of the registration-server client's
// logins, job queue and notification messages, and of snapshot rows.
#include "db/CDBAPI.h"

#include <algorithm>

#include <QStringList>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBTransactionGuard.h"

namespace {
constexpr int kCommentsSnapshotDeleted = 8;

const QString& activeCondition()
{
    static const QString s_Condition =
        QStringLiteral(" AND ((DeleteTime = 0.0) AND ((ExpiryTime = 0.0) OR (ExpiryTime > ?)))");
    return s_Condition;
}

// An absent or invalid time is written as 0.0.
double optionalTime(const QDateTime& time, bool present)
{
    return present && time.isValid() ? dateTimeToMSecsDouble(time) : 0.0;
}

// Binds the new row ID when one row was inserted; a row whose ID cannot be
// read is reported as a failure, since its caller could not refer to it.
bool insertedId(CDBQuery& query, quint32* id)
{
    if (!query.checkRows(CDBQuery::Single))
        return false;
    if (!query.getLastInsertRowID(id)) {
        LOG_CRITICAL << "inserted row without a readable ID:" << qPrintable(query.sql());
        return false;
    }
    return true;
}
} // namespace

// ---- Comments

bool CDBAPI::insertComment(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 creatorId,
                           const QDateTime& createTime, const QByteArray& globalId, const QString& comment, quint32* id)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, GlobalID, Comment) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.bind(0, spaceId);
    query.bind(1, fileId);
    query.bind(2, versionId);
    query.bind(3, creatorId);
    query.bind(4, dateTimeToMSecsDouble(createTime));
    query.bindByteArray(5, CDBFileStatementHelper::nonNull(globalId));
    query.bindString(6, comment);
    if (!query.execute())
        return false;
    return insertedId(query, id);
}

CDBQuery CDBAPI::getCommentByGlobalID(const QByteArray& globalId)
{
    return selectByBytes(QStringLiteral("SELECT * FROM tbl_comment WHERE GlobalID = ?"), globalId);
}

CDBQuery CDBAPI::getComment(quint32 id)
{
    return selectRowsOfSpace(QStringLiteral("tbl_comment"), QStringLiteral("ID"), id, QString(), 0, 0);
}

CDBQuery CDBAPI::getCommentsOfFile(quint32 fileId)
{
    return selectByNumber(
        QStringLiteral("SELECT * FROM tbl_comment WHERE FileID = ? ORDER BY VersionID DESC, CreateTime DESC"), fileId);
}

CDBQuery CDBAPI::getSpaceComments(quint32 spaceId)
{
    return selectByNumber(
        QStringLiteral(
            "SELECT * FROM tbl_comment WHERE SpaceID = ? AND FileID = 0 AND VersionID = 0 ORDER BY CreateTime DESC"),
        spaceId);
}

CDBQuery CDBAPI::getCommentsOfSpaces(const QList<quint32>& spaceIds, int limit, quint32 afterId)
{
    return selectRowsByColumn(QStringLiteral("tbl_comment"), QStringLiteral("SpaceID"), spaceIds, QString(), limit, afterId);
}

CDBQuery CDBAPI::getCommentsChangedSince(const QList<quint32>& spaceIds, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT ID, SpaceID, FileID, VersionID, CreatorID, CreateTime, DeleterID, DeleteTime, Comment "
                       "FROM tbl_comment WHERE SpaceID IN (%1) AND (CreateTime >= ? OR DeleteTime >= ?)")
            .arg(CDBFileStatementHelper::idListOrZero(spaceIds)));
    const double t = dateTimeToMSecsDouble(time);
    query.bind(0, t);
    query.bind(1, t);
    query.execute();
    return query;
}

int CDBAPI::getSpaceCommentsChangedSince(quint32 spaceId, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT CreateTime, DeleterID, DeleteTime FROM tbl_comment WHERE SpaceID = ? AND FileID = 0 "
                       "AND VersionID = 0 AND (CreateTime >= ? OR DeleteTime >= ?)"));
    const double t = dateTimeToMSecsDouble(time);
    query.bind(0, spaceId);
    query.bind(1, t);
    query.bind(2, t);
    const bool ok = query.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return 0;
    }
    int count = 0;
    while (query.next()) {
        const QDateTime created = msecsToDateTime(query.getDouble(QStringLiteral("CreateTime")), false);
        if (created > time)
            ++count;
        if (query.getInt(QStringLiteral("DeleterID")) != 0) {
            const QDateTime deleted = msecsToDateTime(query.getDouble(QStringLiteral("DeleteTime")));
            if (deleted > time)
                ++count;
        }
    }
    return count;
}

bool CDBAPI::deleteComment(quint32 id, quint32 deleterId, const QDateTime& deleteTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_comment SET DeleteTime = ?, DeleterID = ?, Comment = ? WHERE ID = ?"));
    query.bind(0, dateTimeToMSecsDouble(deleteTime));
    query.bind(1, deleterId);
    query.bindString(2, QString());
    query.bind(3, id);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::deleteCommentsOfFile(quint32 fileId)
{
    return deleteRows(QStringLiteral("tbl_comment"), QStringLiteral("FileID"), fileId);
}

// ---- Publications

bool CDBAPI::setPublishedVersion(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 publisherId,
                                 const QDateTime& publishTime, const QDateTime& expiryTime, int publishFlags,
                                 int presenceMask, quint32 deleterId, const QDateTime& deleteTime,
                                 const QString& publishName)
{
    const double expiry = optionalTime(expiryTime, (presenceMask & 1) != 0);
    const int flags = (presenceMask & 2) != 0 ? publishFlags : 0;
    const double deleted = deleteTime.isValid() ? dateTimeToMSecsDouble(deleteTime) : 0.0;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_publishedversion SET PublisherID = ?, PublishTime = ?, ExpiryTime = ?, PublishFlags = ?, "
                       "DeleterID = ?, DeleteTime = ?, PublishName = ? WHERE SpaceID = ? AND FileID = ? AND VersionID = ?"));
    int p = 0;
    query.bind(p++, publisherId);
    query.bind(p++, dateTimeToMSecsDouble(publishTime));
    query.bind(p++, expiry);
    query.bind(p++, flags);
    query.bind(p++, deleterId);
    query.bind(p++, deleted);
    query.bindString(p++, publishName);
    query.bind(p++, spaceId);
    query.bind(p++, fileId);
    query.bind(p++, versionId);
    int rows = 0;
    if (!query.execute(&rows))
        return false;
    if (rows > 1) {
        KX_ASSERT(query.checkRows(CDBQuery::NoneOrSingle));
        return false;
    }
    if (rows == 1)
        return guard.commit();
    query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_publishedversion(SpaceID, FileID, VersionID, PublisherID, PublishTime, ExpiryTime, "
                       "PublishFlags, DeleterID, DeleteTime, PublishName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, fileId);
    query.bind(p++, versionId);
    query.bind(p++, publisherId);
    query.bind(p++, dateTimeToMSecsDouble(publishTime));
    query.bind(p++, expiry);
    query.bind(p++, flags);
    query.bind(p++, deleterId);
    query.bind(p++, deleted);
    query.bindString(p++, publishName);
    if (!query.execute())
        return false;
    if (!query.checkRows(CDBQuery::Single)) {
        kxPrintAssert("query.checkRows(CDBQuery::Single)", __FILE__, __LINE__);
        return false;
    }
    return guard.commit();
}

bool CDBAPI::updatePublishedVersion(quint32 spaceId, quint32 fileId, quint32 versionId, const QDateTime& expiryTime,
                                    int publishFlags, int presenceMask)
{
    const bool withExpiry = (presenceMask & 1) != 0;
    const bool withFlags = (presenceMask & 2) != 0;
    if (!withExpiry && !withFlags)
        return true;
    QStringList parts;
    if (withExpiry)
        parts << QStringLiteral("ExpiryTime = ?");
    if (withFlags)
        parts << QStringLiteral("PublishFlags = ?");
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_publishedversion SET ")
                                               + parts.join(QStringLiteral(", "))
                                               + QStringLiteral(" WHERE SpaceID = ? AND FileID = ? AND VersionID = ?"));
    int p = 0;
    if (withExpiry)
        query.bind(p++, optionalTime(expiryTime, true));
    if (withFlags)
        query.bind(p++, publishFlags);
    query.bind(p++, spaceId);
    query.bind(p++, fileId);
    query.bind(p++, versionId);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::unpublishVersion(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 deleterId,
                              const QDateTime& deleteTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_publishedversion SET DeleterID = ?, DeleteTime = ?, ExpiryTime = %1, PublishFlags = %2 "
                       "WHERE SpaceID = ? AND FileID = ? AND VersionID = ?")
            .arg(0.0)
            .arg(0));
    query.bind(0, deleterId);
    query.bind(1, dateTimeToMSecsDouble(deleteTime));
    query.bind(2, spaceId);
    query.bind(3, fileId);
    query.bind(4, versionId);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

CDBQuery CDBAPI::getActivePublicationOfVersion(quint32 versionId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_publishedversion WHERE VersionID = ?")
                                               + activeCondition());
    query.bind(0, versionId);
    query.bind(1, currentUtcMSecsDouble());
    query.execute();
    return query;
}

CDBQuery CDBAPI::getActivePublicationsOfFile(quint32 fileId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_publishedversion WHERE FileID = ?")
                                               + activeCondition());
    query.bind(0, fileId);
    query.bind(1, currentUtcMSecsDouble());
    query.execute();
    return query;
}

CDBQuery CDBAPI::getPublishedVersions(const QList<quint32>& spaceIds, int limit, quint32 afterId)
{
    const QString test = CDBFileStatementHelper::idTest(spaceIds);
    QString sql = QStringLiteral("SELECT * FROM tbl_publishedversion WHERE SpaceID %1 ").arg(test)
        + activeCondition();
    appendPageAfter(sql, QStringLiteral("ID"), limit, afterId);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    if (spaceIds.size() == 1)
        query.bind(p++, spaceIds.first());
    query.bind(p++, currentUtcMSecsDouble());
    bindPageAfter(query, p, limit, afterId);
    query.execute();
    return query;
}

bool CDBAPI::deletePublicationsOfFile(quint32 fileId)
{
    return deleteRows(QStringLiteral("tbl_publishedversion"), QStringLiteral("FileID"), fileId);
}

// ---- Logins, registration-server jobs and notification messages

bool CDBAPI::insertRegistration(quint32* id, const QString& userRegName, const QString& regEmail, int current,
                                const QByteArray& loginData, const QByteArray& regServerList,
                                const QByteArray& regRepoData)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_registration(UserRegName, RegEmail, Current, LoginData, RegServerList, "
                       "RegRepoData) VALUES (?, ?, ?, ?, ?, ?)"));
    query.bindString(0, userRegName);
    query.bindString(1, regEmail);
    query.bind(2, current);
    query.bindByteArray(3, loginData);
    query.bindByteArray(4, regServerList);
    query.bindByteArray(5, regRepoData);
    if (!query.execute())
        return false;
    return query.getLastInsertRowID(id);
}

CDBQuery CDBAPI::getRegistrations(quint32 id)
{
    if (id == 0) {
        CDBQuery all = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_registration"));
        all.execute();
        return all;
    }
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_registration WHERE ID = ?"), id);
}

CDBQuery CDBAPI::findRegistration(const QString& nameOrEmail)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_registration WHERE UserRegName = ? OR RegEmail = ?"));
    query.bindString(0, nameOrEmail);
    query.bindString(1, nameOrEmail);
    query.execute();
    return query;
}

bool CDBAPI::setRegistrationLogin(quint32 id, const QString& userRegName, const QString& regEmail,
                                  const QByteArray& loginData)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_registration SET UserRegName = ?, RegEmail = ?, LoginData = ? WHERE ID = ?"));
    query.bindString(0, userRegName);
    query.bindString(1, regEmail);
    query.bindByteArray(2, loginData);
    query.bind(3, id);
    return query.execute();
}

bool CDBAPI::setRegistrationServerList(quint32 id, const QByteArray& regServerList)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_registration SET RegServerList = ? WHERE ID = ?"));
    query.bindByteArray(0, regServerList);
    query.bind(1, id);
    return query.execute();
}

bool CDBAPI::setRegistrationRepoData(quint32 id, const QByteArray& regRepoData)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_registration SET RegRepoData = ? WHERE ID = ?"));
    query.bindByteArray(0, regRepoData);
    query.bind(1, id);
    return query.execute();
}

void CDBAPI::setCurrentLogin(quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_registration SET Current = CASE ID WHEN ? THEN Current | 1 ELSE Current & ~1 END"));
    query.bind(0, id);
    if (!query.execute()) {
        LOG_CRITICAL << "Failed to set current login";
    }
}

bool CDBAPI::insertRegServerMessage(quint32 registrationId, quint32 spaceId, int messageType,
                                    const QByteArray& messageText)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_regservermessage(RegistrationID, SpaceID, MessageType, MessageText) VALUES (?, ?, ?, ?)"));
    query.bind(0, registrationId);
    query.bind(1, spaceId);
    query.bind(2, messageType);
    query.bindByteArray(3, messageText);
    return query.execute();
}

CDBQuery CDBAPI::getNextRegServerMessage(quint32 registrationId, quint32 afterId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "SELECT * FROM tbl_regservermessage WHERE RegistrationID == ? AND ID > ? ORDER BY ID LIMIT 1"));
    query.bind(0, registrationId);
    query.bind(1, afterId);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getNotificationMessages(quint32 registrationId)
{
    return selectByNumber(
        QStringLiteral("SELECT * FROM tbl_notificationmessage WHERE RegistrationID = ? ORDER BY ID ASC"),
        registrationId);
}

bool CDBAPI::insertNotificationMessage(quint32 registrationId, quint32 spaceId, quint32 fileId, quint32 versionId,
                                       const QDateTime& created, const QString& subject, const QString& messageText,
                                       const QString& receivers)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_notificationmessage(RegistrationID, SpaceID, FileID, VersionID, Type, Created, "
                       "Subject, MessageText, Receivers) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.bind(0, registrationId);
    query.bind(1, spaceId);
    query.bind(2, fileId);
    query.bind(3, versionId);
    query.bind(4, 1);
    query.bind(5, dateTimeToMSecsDouble(created));
    query.bindString(6, subject);
    query.bindString(7, messageText);
    query.bindString(8, receivers);
    return query.execute();
}

bool CDBAPI::setNotificationReceivers(quint32 id, const QString& receivers)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_notificationmessage SET Receivers = ? WHERE ID = ?"));
    query.bindString(0, receivers);
    query.bind(1, id);
    return query.execute();
}

// ---- Snapshot rows

bool CDBAPI::insertSnapshot(quint32 spaceId, quint32 databaseVersion, const QString& kernelVersion,
                            const QByteArray& globalId, const QString& spaceLogPosition, const QByteArray& resourceId,
                            double createTime, const QByteArray& creatorGlobalId, qint64 size,
                            const QByteArray& fingerprint, int phase, const QByteArray& event, quint32* id)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_snapshot (SpaceID, DatabaseVersion, KernelVersion, GlobalID, SpaceLogPosition, "
                       "ResourceID, CreateTime, CreatorGlobalID, Size, Fingerprint, SnapshotPhase, Event) VALUES (?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, databaseVersion);
    query.bindString(p++, kernelVersion);
    query.bindByteArray(p++, CDBFileStatementHelper::nonNull(globalId));
    query.bindString(p++, spaceLogPosition);
    query.bindByteArray(p++, CDBFileStatementHelper::nonNull(resourceId));
    query.bind(p++, createTime);
    query.bindByteArray(p++, CDBFileStatementHelper::nonNull(creatorGlobalId));
    query.bind(p++, size);
    query.bindByteArray(p++, CDBFileStatementHelper::nonNull(fingerprint));
    query.bind(p++, phase);
    query.bindByteArray(p++, CDBFileStatementHelper::nonNull(event));
    if (!query.execute())
        return false;
    return insertedId(query, id);
}

CDBQuery CDBAPI::getSnapshotByGlobalID(const QByteArray& globalId)
{
    return selectByBytes(QStringLiteral("SELECT * FROM tbl_snapshot WHERE GlobalID = ?"), globalId);
}

CDBQuery CDBAPI::getSnapshotByResourceID(const QByteArray& resourceId)
{
    return selectByBytes(QStringLiteral("SELECT * FROM tbl_snapshot WHERE ResourceID = ?"), resourceId);
}

CDBQuery CDBAPI::getSnapshotsOfSpace(quint32 spaceId, const QSet<int>& phases)
{
    QList<int> sorted = phases.values();
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int phase : sorted)
        parts << QString::number(phase);
    return selectByNumber(
        QStringLiteral("SELECT * FROM tbl_snapshot WHERE SpaceID = ? AND SnapshotPhase IN (%1)")
            .arg(parts.join(QStringLiteral(", "))), spaceId);
}

bool CDBAPI::setSnapshotPhase(quint32 id, int phase)
{
    return updateColumnIfChanged(id, QStringLiteral("tbl_snapshot"), QStringLiteral("SnapshotPhase"), QVariant(phase));
}

bool CDBAPI::setSnapshotDeleted(quint32 id, const QByteArray& deleterGlobalId, double deleteTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_snapshot SET DeleteTime = ?, DeleterGlobalID = ?, SnapshotPhase = ? WHERE ID = ?"));
    query.bind(0, deleteTime);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(deleterGlobalId));
    query.bind(2, kCommentsSnapshotDeleted);
    query.bind(3, id);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::setSnapshotEvent(quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_snapshot SET Event = ? WHERE ID = ?"));
    query.bindByteArray(0, QByteArray(""));
    query.bind(1, id);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}
