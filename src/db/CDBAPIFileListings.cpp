// Listings of file entries, optionally joined with their versions.
#include "CDBAPI.h"

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileScanRows.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBGlobal.h"
#include "db/CDBVersionFlag.h"

namespace {
using Helper = CDBFileStatementHelper;

QString orderWord(bool ascending)
{
    return ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

// Letters of a name looked up ignoring case that its index ranges fix, each
// doubling their number: four ranges hold only names that begin with the
// name's first two letters in some case.
constexpr int kSplitLetters = 2;

// Flag lists are written into the statement text: they must be numbers only.
bool checkFlagList(const QString& flags)
{
    const bool numbers = Helper::isNumberList(flags);
    KX_ASSERT(numbers);
    return numbers;
}
} // namespace

CDBQuery CDBAPI::getFileList(const QList<quint32>& spaceIDs, const QString& path, const QString& flags, bool subtree,
                             bool orderByPath, bool orderByFileID, bool ascending, int filter, const QString& name,
                             int matchKind, bool caseSensitive, int limit, quint32 afterFileID)
{
    if (spaceIDs.isEmpty()) {
        KX_ASSERT(!spaceIDs.isEmpty());
        return CDBQuery();
    }
    if (afterFileID != 0 && !orderByFileID) {
        KX_ASSERT(orderByFileID);
        return CDBQuery();
    }
    if (!checkFlagList(flags))
        return CDBQuery();

    QString base;
    if (filter == 5)
        base = QStringLiteral("SELECT %1 FROM tbl_file F, tbl_comment C WHERE F.SpaceID %2 AND C.SpaceID = F.SpaceID "
                              "AND C.FileID = F.ID AND C.DeleterID = 0 AND %3");
    else if (filter == 6)
        base = QStringLiteral("SELECT %1 FROM tbl_file F, tbl_publishedversion P WHERE F.SpaceID %2 AND P.SpaceID = "
                              "F.SpaceID AND P.FileID = F.ID AND ((P.DeleteTime = 0.0) AND ((P.ExpiryTime = 0.0) OR "
                              "(P.ExpiryTime > ?))) AND %3");
    else
        base = QStringLiteral("SELECT %1 FROM tbl_file F WHERE F.SpaceID %2 AND %3");

    const QVector<QPair<QString, QString>> nameRanges =
        (spaceIDs.size() == 1 && !subtree && filter < 5 && !name.isEmpty() && matchKind == CDBGlobal::Exact
         && !caseSensitive)
        ? CDBGlobal::caseVariantRanges(name, kSplitLetters)
        : QVector<QPair<QString, QString>>();
    QString sql;
    if (nameRanges.isEmpty()) {
        sql = base.arg(QStringLiteral("F.*"), Helper::idTest(spaceIDs),
                       Helper::pathCondition(QStringLiteral("F.Path"), subtree));
    } else {
        // One name in one folder, letter case ignored: the index ranges its
        // case variants lie in are sought instead of testing every entry of
        // the folder. SQLite takes an OR of whole index terms range by range.
        QStringList ranges;
        for (int i = 0; i < nameRanges.size(); ++i)
            ranges << QStringLiteral("(F.SpaceID = ? AND F.Path = ? AND F.Name BETWEEN ? AND ?)");
        sql = QStringLiteral("SELECT F.* FROM tbl_file F WHERE (%1)").arg(ranges.join(QStringLiteral(" OR ")));
    }
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND F.Flags IN (%1)").arg(flags);
    if (!name.isEmpty())
        sql += QStringLiteral(" AND %1").arg(CDBGlobal::makeMatchCondition(QStringLiteral("F.Name"), false,
                                                                         caseSensitive));
    switch (filter) {
    case 1: sql += QStringLiteral(" AND F.CurrentVersionIDInFS != 0"); break;
    case 2: sql += QStringLiteral(" AND F.CurrentVersionIDInFS = 0"); break;
    case 3: sql += QStringLiteral(" AND F.VersionNo > 0"); break;
    case 4: sql += QStringLiteral(" AND F.VersionNo = 0"); break;
    default: break;
    }
    if (afterFileID != 0)
        sql += ascending ? QStringLiteral(" AND F.ID > ?") : QStringLiteral(" AND F.ID < ?");
    if (limit != 1) {
        if (orderByPath)
            sql += QStringLiteral(" ORDER BY F.Path %1, F.Name COLLATE NOCASE ASC")
                       .arg(orderWord(ascending));
        else if (orderByFileID)
            sql += QStringLiteral(" ORDER BY F.ID %1").arg(orderWord(ascending));
    }
    if (limit != 0)
        sql += QStringLiteral(" LIMIT ?");

    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int position = 0;
    if (nameRanges.isEmpty()) {
        if (spaceIDs.size() == 1)
            query.bind(position++, spaceIDs.first());
        if (filter == 6)
            query.bind(position++, dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc()));
        query.bindString(position++, Helper::pathBindValue(path, subtree));
    } else {
        const QString folder = Helper::pathBindValue(path, false);
        for (const QPair<QString, QString>& range : nameRanges) {
            query.bind(position++, spaceIDs.first());
            query.bindString(position++, folder);
            query.bindString(position++, range.first);
            query.bindString(position++, range.second);
        }
    }
    if (!name.isEmpty())
        query.bindString(position++, CDBGlobal::makeMatchPattern(name, matchKind, true, caseSensitive));
    if (afterFileID != 0)
        query.bind(position++, afterFileID);
    if (limit != 0)
        query.bind(position++, limit);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFileVersionList(const QList<quint32>& spaceIDs, int columns, const QString& path, bool subtree,
                                    bool orderByPath, bool orderByFileID, bool ascending, bool withPackage,
                                    const QString& name, int matchKind, int limit, quint32 afterFileID,
                                    quint32 afterVersionID)
{
    if (spaceIDs.isEmpty()) {
        KX_ASSERT(!spaceIDs.isEmpty());
        return CDBQuery();
    }
    if (orderByFileID && orderByPath) {
        KX_ASSERT(!orderByFileID || !orderByPath);
        return CDBQuery();
    }
    if (afterFileID != 0 && !orderByFileID) {
        KX_ASSERT(orderByFileID);
        return CDBQuery();
    }
    if (columns < 1 || columns > 3) {
        KX_ASSERT(false);
        return CDBQuery();
    }

    QString columnList;
    if (columns == 1)
        columnList = QStringLiteral("f.*");
    else if (columns == 2)
        columnList = QStringLiteral("f.*, v.id AS vID");
    else
        columnList = orderByFileID ? QStringLiteral("v.*, f.Name, f.ID") : QStringLiteral("v.*, f.Name");
    if (withPackage)
        columnList += QStringLiteral(", p.Status");
    const QString from = withPackage ? QStringLiteral("FROM tbl_version v, tbl_file f, tbl_package p")
                                     : QStringLiteral("FROM tbl_version v, tbl_file f");

    // Rows of column set 2 are versions: a page continues after the pair
    // (file ID, version ID), else the rest of a file cut by the page break
    // would be skipped.
    const bool pairPaging = columns == 2 && afterFileID != 0 && afterVersionID != 0;
    QString tail;
    if (withPackage)
        tail += QStringLiteral(" AND p.ResourceID = v.ResourceID AND p.Status BETWEEN %1 AND %2").arg(1).arg(7);
    if (afterFileID != 0) {
        if (pairPaging)
            tail += ascending ? QStringLiteral(" AND (f.ID > ? OR (f.ID = ? AND v.ID > ?))")
                              : QStringLiteral(" AND (f.ID < ? OR (f.ID = ? AND v.ID < ?))");
        else
            tail += ascending ? QStringLiteral(" AND f.ID > ?") : QStringLiteral(" AND f.ID < ?");
    }
    if (!path.isEmpty())
        tail += QStringLiteral(" AND ") + Helper::pathCondition(QStringLiteral("f.Path"), subtree);
    if (!name.isEmpty())
        tail += QStringLiteral(" AND %1").arg(CDBGlobal::makeMatchCondition(QStringLiteral("f.Name"), false, false));

    const QString first =
        QStringLiteral("SELECT %1 %2 WHERE %3 AND v.ID = f.CurrentVersionID %4 AND f.Flags IN (%5)")
            .arg(columnList, from, Helper::spaceCondition(spaceIDs, QStringLiteral("v.")),
                 QStringLiteral("AND f.CurrentVersionIDInFS != f.CurrentVersionID"),
                 CDBFileFlag::getSqlValueList(CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable,
                                              CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Virtual |
                                                  CDBFileFlag::InvalidPathName)) +
        tail;
    const QString second =
        QStringLiteral("SELECT %1 %2 WHERE %3 AND v.FileID = f.ID AND v.Flags IN (%4)")
            .arg(columnList, from,
                 Helper::spaceCondition(spaceIDs, columns == 2 ? QStringLiteral("v.")
                                                                                   : QStringLiteral("f.")),
                 CDBVersionFlag::getSqlValues(12)) +
        tail;
    QString sql = QStringLiteral("%1 UNION %2").arg(first, second);
    const QString order = orderWord(ascending);
    if (limit != 1) {
        if (orderByPath)
            sql += QStringLiteral(" ORDER BY Path %1, Name COLLATE NOCASE ASC").arg(order);
        else if (orderByFileID && columns == 2)
            sql += QStringLiteral(" ORDER BY f.ID %1, vID %1").arg(order);
        else if (orderByFileID)
            sql += QStringLiteral(" ORDER BY f.ID %1").arg(order);
        else if (withPackage)
            sql += QStringLiteral(" ORDER BY p.Status %1").arg(order);
    }
    if (limit != 0)
        sql += QStringLiteral(" LIMIT ?");

    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int position = 0;
    const QString pathValue = Helper::pathBindValue(path, subtree);
    const QString namePattern = CDBGlobal::makeMatchPattern(name, matchKind, true, false);
    for (int half = 0; half < 2; ++half) {
        if (spaceIDs.size() == 1)
            query.bind(position++, spaceIDs.first());
        if (afterFileID != 0) {
            query.bind(position++, afterFileID);
            if (pairPaging) {
                query.bind(position++, afterFileID);
                query.bind(position++, afterVersionID);
            }
        }
        if (!path.isEmpty())
            query.bindString(position++, pathValue);
        if (!name.isEmpty())
            query.bindString(position++, namePattern);
    }
    if (limit != 0)
        query.bind(position++, limit);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFilesWithPendingUploads(const QList<quint32>& spaceIDs, const QString& path, const QString& flags,
                                            bool subtree, const QString& name, int matchKind)
{
    if (spaceIDs.isEmpty()) {
        KX_ASSERT(!spaceIDs.isEmpty());
        return CDBQuery();
    }
    if (!checkFlagList(flags))
        return CDBQuery();
    const QString space = Helper::spaceCondition(spaceIDs, QString()) + QLatin1Char(' ');
    QString sql =
        QStringLiteral("SELECT F.* FROM tbl_file F, (SELECT FileID FROM tbl_version V WHERE V.%1 AND V.VersionNo = 0 "
                       "UNION SELECT FileID FROM tbl_version V, tbl_transferoutdelayed T WHERE T.%2 AND V.SpaceID = "
                       "T.SpaceID AND T.Type = 1 AND T.GlobalID = V.ResourceID) AS V WHERE F.%3 AND F.ID = V.FileID "
                       "AND %4 ")
            .arg(space, space, space, Helper::pathCondition(QStringLiteral("F.Path"), subtree));
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND F.Flags IN (%1)").arg(flags);
    if (!name.isEmpty())
        sql += QStringLiteral(" AND %1").arg(CDBGlobal::makeMatchCondition(QStringLiteral("F.Name"), false, false));
    sql += QStringLiteral(" ORDER BY F.Path %1, F.Name COLLATE NOCASE ASC ").arg(QStringLiteral("ASC"));

    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int position = 0;
    if (spaceIDs.size() == 1) {
        for (int i = 0; i < 3; ++i)
            query.bind(position++, spaceIDs.first());
    }
    query.bindString(position++, Helper::pathBindValue(path, subtree));
    if (!name.isEmpty())
        query.bindString(position++, CDBGlobal::makeMatchPattern(name, matchKind, true, false));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFileVersionRows(quint32 spaceID, const QString& path, bool subtree)
{
    return CDBFileScanRows::select(
        QStringLiteral(
            "f.ID FileID, f.SpaceID, f.CurrentVersionID, f.CurrentVersionIDInFS, f.CreatorID FileCreatorID, "
            "f.TrasherID, f.CreateTime FileCreateTime, f.TrashTime, f.Flags FileFlags, f.FSID, f.Attributes, "
            "f.Permissions, f.GlobalID FileGlobalID, f.Path, f.Name, v.ID VersionID, v.ParentVersionID, "
            "v.ResolvingVersionID, v.CreatorID VersionCreatorID, v.DeleterID, v.CreateTime VersionCreateTime, "
            "v.DeleteTime, v.ArchiveTime, v.Size, v.VersionNo, v.Flags VersionFlags, v.Fingerprint, v.GlobalID "
            "VersionGlobalID, v.ResourceID"),
        spaceID, path, subtree);
}
