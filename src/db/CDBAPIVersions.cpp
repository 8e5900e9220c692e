// Statements on the rows of tbl_version.
#include "CDBAPI.h"

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBFileStatementHelper.h"

namespace {
using Helper = CDBFileStatementHelper;

// Flag lists are pasted into the SQL text, as a placeholder holds a single value, so only a list
// of numbers may pass. Callers answer a refused list with an empty CDBQuery that was never
// executed.
bool checkFlagList(const QString& flags)
{
    const bool numbers = Helper::isNumberList(flags);
    KX_ASSERT(numbers);
    return numbers;
}

} // namespace

CDBQuery CDBAPI::getVersion(quint32 versionID)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_version WHERE ID = ?"), versionID);
}

CDBQuery CDBAPI::getVersionByGlobalID(const QByteArray& globalID)
{
    return selectByBytes(QStringLiteral("SELECT * FROM tbl_version WHERE GlobalID = ?"), globalID);
}

// An empty flags list means no filter. The list is compared with the whole Flags value, not bit by
// bit: with 1, 4 a version whose Flags is 5 is left out. The order follows the row ID, not
// VersionNo.
CDBQuery CDBAPI::getVersionsOfFile(quint32 fileID, const QString& flags, bool ascending)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    QString sql = QStringLiteral("SELECT v.* FROM tbl_version v %1 WHERE v.FileID = ?").arg(QString());
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND v.Flags IN (%1)").arg(flags);
    sql += QStringLiteral(" ORDER BY v.ID %1").arg(ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    return selectByNumber(sql, fileID);
}

CDBQuery CDBAPI::getVersionsOfFileAscending(quint32 fileID, const QString& flags)
{
    return getVersionsOfFile(fileID, flags, true);
}

CDBQuery CDBAPI::getVersionsOfFileDescending(quint32 fileID, const QString& flags)
{
    return getVersionsOfFile(fileID, flags, false);
}

CDBQuery CDBAPI::getVersionsByResourceID(const QByteArray& resourceID, bool walkOnce)
{
    return selectByBytes(
        QStringLiteral("SELECT * FROM tbl_version WHERE ResourceID = ? ORDER BY ID ASC"), resourceID, walkOnce);
}

// The filter is applied unconditionally here, unlike in getVersionsOfFile(), so an empty list does
// not mean all flags.
CDBQuery CDBAPI::getVersionsByResourceIDFlags(const QByteArray& resourceID, const QString& flags)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    return selectByBytes(
        QStringLiteral("SELECT * FROM tbl_version WHERE ResourceID = ? AND Flags IN (%1) ORDER BY ID ASC").arg(flags),
        resourceID);
}

// The file's Flags is renamed to fFlags because v.* already brings a Flags column. Versions whose
// file row is gone do not show up, as the join needs both.
CDBQuery CDBAPI::getVersionsAndFilesByResourceID(const QByteArray& resourceID, bool walkOnce)
{
    return selectByBytes(
        QStringLiteral("SELECT v.*, f.ID as FileID, f.Name, f.CurrentVersionID, f.CurrentVersionIDInFS, f.Flags as "
                       "fFlags FROM tbl_version v, tbl_file f WHERE v.ResourceID = ? AND v.FileID = f.ID"),
        resourceID, walkOnce);
}

// Each list filters its own table, file or version, and an empty one drops just that condition.
CDBQuery CDBAPI::getVersionsOfSpaceFlags(quint32 spaceID, const QString& fileFlags, const QString& versionFlags)
{
    if (!checkFlagList(fileFlags) || !checkFlagList(versionFlags))
        return CDBQuery();
    QString sql = QStringLiteral("SELECT v.* FROM tbl_version v, tbl_file f WHERE v.SpaceID = ? AND v.FileID = f.ID");
    if (!fileFlags.isEmpty())
        sql += QStringLiteral(" AND f.Flags IN (%1)").arg(fileFlags);
    if (!versionFlags.isEmpty())
        sql += QStringLiteral(" AND v.Flags IN (%1)").arg(versionFlags);
    return selectByNumber(sql, spaceID);
}

// The text differs per list, so the statement is not cached. There is no ORDER BY and a repeated
// ID yields one row, so results cannot be matched to the list by position.
CDBQuery CDBAPI::getVersionsByIDs(const QList<quint32>& versionIDs)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_version WHERE ID IN (%1)")
                                                     .arg(Helper::joinIds(versionIDs,
                                                                          QStringLiteral(", "))));
    query.execute();
    return query;
}

// Walks a Space in pages by FileID, then version ID. The caller starts with 0 and 0 and passes the
// last row's FileID and ID to get the next page. Versions with VersionNo 0 are left out; a limit
// of 0 or less reads all the rest.
CDBQuery CDBAPI::getVersionsOfSpace(quint32 spaceID, const QString& flags, int limit, quint32 afterFileID,
                                    quint32 afterVersionID)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    QString sql = QStringLiteral("SELECT v.* FROM tbl_version v %1 WHERE v.SpaceID = ?").arg(QString());
    sql += QStringLiteral(" AND v.VersionNo > 0");
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND v.Flags IN (%1)").arg(flags);
    // Resumes right after the given pair. After file 7 and version 40, version 41 of file 7 and
    // the versions of file 8 match, but version 50 of file 3 does not: the first condition rejects
    // it even though its ID is higher.
    sql += QStringLiteral(" AND v.FileID %1 ? AND (v.FileID %2 ? OR v.ID %3 ?)")
               .arg(QStringLiteral(">="), QStringLiteral(">"), QStringLiteral(">"));
    if (limit != 1)
        sql += QStringLiteral(" ORDER BY v.FileID %1, v.ID %2").arg(QStringLiteral("ASC"), QStringLiteral("ASC"));
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ?");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bind(1, afterFileID);
    query.bind(2, afterFileID);
    query.bind(3, afterVersionID);
    if (limit > 0)
        query.bind(4, limit);
    query.execute();
    return query;
}

// Selects versions at least n numbers behind the file's highest VersionNo. With a highest number
// of 10 and n = 3, numbers 1 to 7 qualify; with 3 and 5 the range ends at -2 and nothing does. The
// maximum ignores the flags filter, so gaps and filtered versions count as well. The current
// version is left out even if it lies in the range.
CDBQuery CDBAPI::getOldVersionsOfFile(quint32 fileID, quint32 n, const QString& flags)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT v.* FROM tbl_version v, (SELECT MAX(VersionNo) AS M FROM tbl_version WHERE FileID = ?) "
                       "AS X , tbl_file f WHERE v.FileID = ? AND f.ID = v.FileID AND f.CurrentVersionID != v.ID AND "
                       "v.Flags IN (%1) AND v.VersionNo BETWEEN 1 AND (X.M - ?) ORDER BY v.ID ASC")
            .arg(flags));
    query.bind(0, fileID);
    query.bind(1, fileID);
    query.bind(2, n);
    query.execute();
    return query;
}

// An empty result means either no versions or a failed query.
QList<quint32> CDBAPI::getVersionIDsByResourceID(const QByteArray& resourceID)
{
    CDBQuery query =
        selectByBytes(QStringLiteral("SELECT ID FROM tbl_version WHERE ResourceID = ? ORDER BY ID"),
                                     resourceID);
    QList<quint32> ids;
    if (!query.isActive())
        return ids;
    while (query.next())
        ids << query.getUInt(QStringLiteral("ID"));
    return ids;
}

bool CDBAPI::insertVersion(quint32 spaceID, quint32 fileID, quint32 parentVersionID, quint32 resolvingVersionID,
                           quint32 creatorID, quint32 deleterID, double createTime, double archiveTime,
                           double deleteTime, double addedToSpaceTime, qint64 size, quint32 versionNo, int flags,
                           const QByteArray& fingerprint, const QByteArray& globalID, const QByteArray& resourceID,
                           quint32* newID)
{
    if (newID)
        *newID = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_version (SpaceID, FileID, ParentVersionID, ResolvingVersionID, CreatorID, DeleterID, "
        "CreateTime, ArchiveTime, DeleteTime, AddedToSpaceTime, Size, VersionNo, Flags, Fingerprint, GlobalID, "
        "ResourceID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.bind(0, spaceID);
    query.bind(1, fileID);
    query.bind(2, parentVersionID);
    query.bind(3, resolvingVersionID);
    query.bind(4, creatorID);
    query.bind(5, deleterID);
    query.bind(6, createTime);
    query.bind(7, archiveTime);
    query.bind(8, deleteTime);
    query.bind(9, addedToSpaceTime);
    query.bind(10, size);
    query.bind(11, versionNo);
    query.bind(12, static_cast<quint32>(flags));
    query.bindByteArray(13, Helper::nonNull(fingerprint));
    query.bindByteArray(14, globalID);
    query.bindByteArray(15, Helper::nonNull(resourceID));
    if (!query.execute())
        return false;
    // The row count is checked before the ID is read, so an insert that did not write its one row
    // hands out no ID.
    if (!query.checkRows(CDBQuery::Single))
        return false;
    return query.getLastInsertRowID(newID);
}

bool CDBAPI::deleteVersionsOfFile(quint32 fileID)
{
    return deleteRows(QStringLiteral("tbl_version"), QStringLiteral("FileID"), fileID);
}

// Replaces the whole Flags value; bits to be kept must already be in flags.
bool CDBAPI::setVersionFlags(quint32 versionID, int flags)
{
    return updateColumnIfChanged(versionID, QStringLiteral("tbl_version"), QStringLiteral("Flags"),
                                 static_cast<quint32>(flags));
}

bool CDBAPI::setVersionCreateTime(quint32 versionID, const QDateTime& time)
{
    return updateColumnIfChanged(versionID, QStringLiteral("tbl_version"), QStringLiteral("CreateTime"),
                                 dateTimeToMSecsDouble(time));
}

// Number 0 takes a version out of getVersionsOfSpace() and getOldVersionsOfFile(), which read
// numbers from 1 up.
bool CDBAPI::setVersionNo(quint32 versionID, quint32 versionNo)
{
    return updateColumnIfChanged(versionID, QStringLiteral("tbl_version"), QStringLiteral("VersionNo"), versionNo);
}

// One statement for both, so size and fingerprint cannot drift apart. An unknown version ID is no
// error here: NoneOrSingle accepts zero changed rows.
bool CDBAPI::setVersionSizeAndFingerprint(quint32 versionID, qint64 size, const QByteArray& fingerprint)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET Size = ?, Fingerprint = ? WHERE ID = ?"));
    query.bind(0, size);
    query.bindByteArray(1, Helper::nonNull(fingerprint));
    query.bind(2, versionID);
    if (!query.execute())
        return false;
    return query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::setVersionDeleted(quint32 versionID, int flags, quint32 deleterID, const QDateTime& deleteTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_version SET Flags = ?, DeleteTime = ?, DeleterID = ? WHERE ID = ?"));
    query.bind(0, static_cast<quint32>(flags));
    query.bind(1, dateTimeToMSecsDouble(deleteTime));
    query.bind(2, deleterID);
    query.bind(3, versionID);
    if (!query.execute())
        return false;
    return query.checkRows(CDBQuery::NoneOrSingle);
}

// Changes all versions that share the resource, whatever file they belong to. ArchiveTime is set
// to the current time in both directions.
bool CDBAPI::setVersionsArchived(const QByteArray& resourceID, bool archived)
{
    // Computed in SQL so that each row keeps its other bits. Archiving sets 4 and clears 32: 33
    // becomes (33 | 4) & ~32 = 5. Going back only clears 4, so 5 becomes 1 and bit 32 is not
    // restored.
    const QString expression = archived ? QStringLiteral("((Flags | %1) & ~%2)").arg(4).arg(32)
                                        : QStringLiteral("(Flags & ~%1)").arg(4);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_version SET Flags = %1, ArchiveTime = ? WHERE ResourceID = ?").arg(expression));
    query.bind(0, dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc()));
    query.bindByteArray(1, Helper::nonNull(resourceID));
    return query.execute();
}

// Clears bits 1, 2 and 4 and leaves the higher ones: Flags 37 becomes 32. A file may have many
// versions or none, so changed rows are not counted.
bool CDBAPI::clearVersionFlagsOfFile(quint32 fileID)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET Flags = %1 WHERE FileID = ?")
                                                   .arg(QStringLiteral("(Flags & ~%1)").arg(7)));
    query.bind(0, fileID);
    return query.execute();
}
