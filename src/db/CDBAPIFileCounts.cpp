// Counts, sizes and change feeds over files and versions, and the bulk
// offline-available flag statements.
#include "CDBAPI.h"

#include "CGlobal.h"
#include "CPath.h"
#include "CTimeUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBGlobal.h"
#include "db/CDBVersionFlag.h"

namespace {
using Helper = CDBFileStatementHelper;

bool checkFlagList(const QString& flags)
{
    const bool numbers = Helper::isNumberList(flags);
    KX_ASSERT(numbers);
    return numbers;
}

bool countAndSize(const QString& sql, quint32 spaceID, quint64* count, quint64* size)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    if (!query.execute())
        return false;
    const quint64 c = query.getFirstUInt64(0);
    const quint64 s = query.getFirstUInt64(1);
    if (count)
        *count = c;
    if (size)
        *size = s;
    return true;
}

const char* const kCountAndSize =
    "SELECT COUNT(DISTINCT f.ID), SUM(v.Size) FROM tbl_file f, tbl_version v WHERE f.SpaceID = ? AND v.FileID = f.ID "
    "AND f.Flags IN (%1) AND v.Flags IN (%2)";
} // namespace

int CDBAPI::countFiles(quint32 spaceID, const QString& parentPath, const QString& folderName, const QString& flags,
                       const QString& name)
{
    if (!checkFlagList(flags))
        return -1;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = ? AND %1")
                      .arg(CDBGlobal::makeMatchCondition(QStringLiteral("Path"), false, true));
    if (!name.isEmpty())
        sql += QStringLiteral(" AND %1").arg(CDBGlobal::makeMatchCondition(QStringLiteral("Name"), false, true));
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND Flags IN (%1)").arg(flags);
    CPath folder(parentPath);
    folder.append(CPath(folderName));
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bindString(1, CDBGlobal::makeMatchPattern(folder.toDirKey(), CDBGlobal::BeginsWith, true, true));
    if (!name.isEmpty())
        query.bindString(2, CDBGlobal::makeMatchPattern(name, CDBGlobal::Contains, true, true));
    if (!query.execute())
        return -1;
    return query.getFirstInt();
}

CDBQuery CDBAPI::getVersionCounts(const QList<quint32>& spaceIDs)
{
    const QString sql =
        spaceIDs.isEmpty()
            ? QStringLiteral("SELECT FileID, COUNT(ID) AS VersionCount FROM tbl_version GROUP BY FileID")
            : QStringLiteral("SELECT FileID, COUNT(ID) AS VersionCount FROM tbl_version WHERE SpaceID IN(%1) GROUP BY "
                             "FileID")
                  .arg(Helper::joinIds(spaceIDs, QStringLiteral(", ")));
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getVersionCountsOfFiles(const QList<quint32>& fileIDs)
{
    const QString sql = QStringLiteral(
        "SELECT FileID, COUNT(ID) AS VersionCount FROM tbl_version WHERE FileID IN(%1) GROUP BY FileID")
                            .arg(fileIDs.isEmpty() ? QStringLiteral("NULL") : Helper::joinIds(fileIDs, QStringLiteral(", ")));
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getVersionResources(quint32 spaceID, const QString& fileFlags, int folderPresence,
                                     const QString& versionFlags, int versionSelection)
{
    if (!checkFlagList(fileFlags) || !checkFlagList(versionFlags))
        return CDBQuery();
    QString sql = QStringLiteral(
        "SELECT v.ResourceID, v.Size FROM tbl_version v, tbl_file f WHERE v.SpaceID = ? AND v.FileID = f.ID");
    if (!fileFlags.isEmpty())
        sql += QStringLiteral(" AND f.Flags IN (%1)").arg(fileFlags);
    if (!versionFlags.isEmpty())
        sql += QStringLiteral(" AND v.Flags IN (%1)").arg(versionFlags);
    if (folderPresence == 1)
        sql += QStringLiteral(" AND f.CurrentVersionIDInFS != 0");
    else if (folderPresence == 2)
        sql += QStringLiteral(" AND f.CurrentVersionIDInFS = 0");
    switch (versionSelection) {
    case 1: sql += QStringLiteral(" AND v.ID = f.CurrentVersionID"); break;
    case 2: sql += QStringLiteral(" AND v.ID != f.CurrentVersionID"); break;
    case 3: sql += QStringLiteral(" AND v.VersionNo > 0"); break;
    case 4: sql += QStringLiteral(" AND v.VersionNo = 0"); break;
    default: break;
    }
    sql += QStringLiteral(" GROUP BY v.ResourceID HAVING v.ResourceID NOT IN (SELECT ResourceID FROM tbl_package WHERE "
                          "SpaceID = ? AND Status BETWEEN ? AND ?) ORDER BY v.Size ASC");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bind(1, spaceID);
    query.bind(2, 1);
    query.bind(3, 7);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getVersionsChangedSince(const QList<quint32>& spaceIDs, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT f.Name, f.Path, v.* FROM tbl_version v, tbl_file f WHERE v.SpaceID IN (%1) AND "
                       "f.SpaceID = v.SpaceID AND v.FileID = f.ID AND (v.AddedToSpaceTime >= ? OR v.DeleteTime >= ?)")
            .arg(Helper::idListOrZero(spaceIDs)));
    const double msecs = dateTimeToMSecsDouble(time);
    query.bind(0, msecs);
    query.bind(1, msecs);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getPublicationsChangedSince(const QList<quint32>& spaceIDs, const QDateTime& time)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_publishedversion WHERE SpaceID IN (%1) AND (PublishTime >= ? OR DeleteTime "
                       ">= ? OR ExpiryTime >= ?)")
            .arg(Helper::idListOrZero(spaceIDs)));
    const double msecs = dateTimeToMSecsDouble(time);
    query.bind(0, msecs);
    query.bind(1, msecs);
    query.bind(2, msecs);
    query.execute();
    return query;
}

bool CDBAPI::getFileCountAndSize(quint32 spaceID, quint64* count, quint64* size)
{
    return countAndSize(QString::fromLatin1(kCountAndSize)
                                              .arg(CDBFileFlag::getSqlValues(7), CDBVersionFlag::getSqlValues(1)),
                                          spaceID, count, size);
}

bool CDBAPI::getLocalFileCountAndSize(quint32 spaceID, quint64* count, quint64* size)
{
    return countAndSize(
        QStringLiteral("SELECT COUNT(DISTINCT f.ID), SUM(v.Size) FROM tbl_file f, tbl_version v WHERE f.SpaceID = ? "
                       "AND v.ID = f.CurrentVersionIDInFS AND f.Flags IN (%1)")
            .arg(CDBFileFlag::getSqlValues(7)),
        spaceID, count, size);
}

bool CDBAPI::getAllVersionsCountAndSize(quint32 spaceID, quint64* count, quint64* size)
{
    return countAndSize(QString::fromLatin1(kCountAndSize)
                                              .arg(CDBFileFlag::getSqlValues(19), CDBVersionFlag::getSqlValues(1)),
                                          spaceID, count, size);
}

bool CDBAPI::setFlagOnLocalFiles(quint32 spaceID)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_file SET Flags = (Flags | %1) WHERE SpaceID = ? AND (Flags & %2) = 0 AND Flags IN "
                       "(%3) AND CurrentVersionIDInFS != 0")
            .arg(QString::number(CDBFileFlag::OfflineAvailable), QString::number(CDBFileFlag::OfflineAvailable),
                 CDBFileFlag::getSqlValues(2)));
    query.bind(0, spaceID);
    return query.execute();
}

bool CDBAPI::setFlagOnFiles(quint32 spaceID, bool set)
{
    const QString text =
        set ? QStringLiteral("UPDATE tbl_file SET Flags = (Flags | %1) WHERE SpaceID = ? AND (Flags & %2) = 0 AND "
                             "Flags IN (%3)")
            : QStringLiteral("UPDATE tbl_file SET Flags = (Flags & ~%1) WHERE SpaceID = ? AND (Flags & %2) != 0 AND "
                             "Flags IN (%3)");
    CDBQuery query = CDBQuery::makeCachedQuery(text.arg(QString::number(CDBFileFlag::OfflineAvailable),
                                                        QString::number(CDBFileFlag::OfflineAvailable),
                                                        CDBFileFlag::getSqlValues(2)));
    query.bind(0, spaceID);
    return query.execute();
}

bool CDBAPI::clearFlagOnVersions(quint32 spaceID)
{
    const QString bits =
        QString::number(CDBVersionFlag::VersionOfflineAvailable | CDBVersionFlag::OfflineArchived);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_version SET Flags = (Flags & ~%1) WHERE SpaceID = ? AND (Flags & %2) != 0 AND Flags "
                       "IN (%3)")
            .arg(bits, bits, CDBVersionFlag::getSqlValues(0)));
    query.bind(0, spaceID);
    return query.execute();
}

QString CDBAPI::getLocalFilesOfSpace()
{
    return QStringLiteral("SELECT f.* FROM tbl_file f WHERE f.SpaceID = ? AND f.Flags IN (%1) AND "
                          "f.CurrentVersionIDInFS != 0")
        .arg(Helper::fileFlagUnion(
            {{CDBFileFlag::Virtual, CDBFileFlag::Directory},
             {0u, CDBFileFlag::Directory | CDBFileFlag::OfflineAvailable}}));
}

QString CDBAPI::getLocalFilesDescending()
{
    return QStringLiteral("SELECT f.* FROM tbl_file f WHERE f.SpaceID = ? AND f.Flags IN (%1) AND "
                          "f.CurrentVersionIDInFS != 0 AND f.Name != '/' ORDER BY f.Path DESC, f.Name DESC")
        .arg(Helper::fileFlagUnion({{CDBFileFlag::Directory | CDBFileFlag::Virtual, 0u},
                                    {CDBFileFlag::Directory, CDBFileFlag::OfflineAvailable}}));
}

QString CDBAPI::getMissingLocalFiles()
{
    return QStringLiteral("SELECT f.* FROM tbl_file f WHERE f.SpaceID = ? AND f.Flags IN (%1) AND "
                          "f.CurrentVersionIDInFS = 0 AND f.Name != '/' ORDER BY f.Path ASC, f.Name ASC")
        .arg(CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible,
                                          CDBFileFlag::Trashed | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName));
}

QString CDBAPI::getVersionsWithNames()
{
    return QStringLiteral("SELECT v.*, f.Name FROM tbl_version v, tbl_file f WHERE f.SpaceID = ? AND v.FileID = f.ID "
                          "AND v.Flags IN (%1)")
               .arg(CDBVersionFlag::getSqlValueList(CDBVersionFlag::OfflineArchived,
                                                    CDBVersionFlag::VersionOfflineAvailable)) +
           QStringLiteral(" LIMIT %1").arg(1000);
}
