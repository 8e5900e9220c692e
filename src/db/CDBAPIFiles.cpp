// Statements on single rows (and small sets of rows) of tbl_file.
#include "CDBAPI.h"

#include <QStringList>

#include "CGlobal.h"
#include "CPath.h"
#include "CTimeUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBGlobal.h"
#include "db/CDBVersionFlag.h"

namespace {
using Helper = CDBFileStatementHelper;

// A name stored in tbl_file is "/" (the root entry) or a text without "/",
// and never holds "\".
bool checkName(const QString& name)
{
    if (!((name == "/") || !name.contains("/"))) {
        KX_ASSERT(((name == "/") || !name.contains("/")));
        return false;
    }
    if (name.contains("\\")) {
        KX_ASSERT(!name.contains("\\"));
        return false;
    }
    return true;
}

bool checkFlagList(const QString& flags)
{
    const bool numbers = Helper::isNumberList(flags);
    KX_ASSERT(numbers);
    return numbers;
}

// The folder key of the GUI read cache, as far as the statement needs it.
struct FolderKey
{
    quint32 m_SpaceID;
    CPath m_Path;
    bool m_Trashed;
    bool isValid() const { return m_SpaceID != 0 && !m_Path.isEmpty(); }
};

bool executeNoneOrSingle(CDBQuery& query)
{
    if (!query.execute())
        return false;
    return query.checkRows(CDBQuery::NoneOrSingle);
}
} // namespace

CDBQuery CDBAPI::getFile(quint32 fileID)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_file WHERE ID = ?"), fileID);
}

CDBQuery CDBAPI::getFileByGlobalID(const QByteArray& globalID)
{
    return selectByBytes(QStringLiteral("SELECT * FROM tbl_file WHERE GlobalID = ?"), globalID);
}

CDBQuery CDBAPI::getFileOfVersionGlobalID(const QByteArray& versionGlobalID)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT f.* FROM tbl_file f, tbl_version v WHERE f.ID = v.FileID AND v.GlobalID = ?"));
    query.bindByteArray(0, Helper::nonNull(versionGlobalID));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFileByPathName(quint32 spaceID, const QString& path, const QString& name)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_file WHERE SpaceID = ? AND Path = ? AND Name = ?"));
    query.bind(0, spaceID);
    query.bindString(1, Helper::nonNull(path));
    query.bindString(2, Helper::nonNull(name));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFileByPathNameFlags(quint32 spaceID, const QString& path, const QString& name,
                                        const QString& flags)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    // "+Flags": a path and name hold a row or two, so the flags are tested on
    // them; as a term of the index, SQLite would seek once per listed word
    // (up to 72 of them), and this look-up runs for every file archived.
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_file WHERE SpaceID = ? AND Path = ? AND Name = ? AND +Flags IN (%1)")
            .arg(flags));
    query.bind(0, spaceID);
    query.bindString(1, Helper::nonNull(path));
    query.bindString(2, Helper::nonNull(name));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFilesByIDs(const QList<quint32>& fileIDs, const QString& flags)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    QString sql = QStringLiteral("SELECT * FROM tbl_file WHERE ID IN (%1)")
                      .arg(Helper::joinIds(fileIDs, QStringLiteral(", ")));
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND Flags IN (%1)").arg(flags);
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFolderEntriesByIDs(const QList<quint32>& fileIDs, quint32 spaceID, const CPath& folder,
                                       bool trashed)
{
    const FolderKey key{spaceID, folder, trashed};
    if (!(!fileIDs.isEmpty() && key.isValid())) {
        KX_ASSERT(!fileIDs.isEmpty() && key.isValid());
        return CDBQuery();
    }
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_file WHERE SpaceID = ? AND Path = ? AND ID IN (%1) AND Flags IN (%2)")
            .arg(Helper::joinIds(fileIDs, QStringLiteral(", ")),
                 CDBFileFlag::getSqlValues(key.m_Trashed ? 20 : 8)));
    query.bind(0, key.m_SpaceID);
    query.bindString(1, key.m_Path.toDirKey());
    query.execute();
    return query;
}

CDBQuery CDBAPI::getPathEntries(quint32 spaceID, quint32 fileID, const QString& entryPath, bool trashed)
{
    QStringList literals;
    const QList<QPair<QString, QString>> pairs = CPath(entryPath).ancestorDirNameKeys(false, false);
    for (const QPair<QString, QString>& pair : pairs)
        literals << Helper::quoted(pair.first);
    // One substitution pass: a folder name holding "%2" stays as it is.
    const QString sql = QStringLiteral("SELECT ID, Path, Name FROM tbl_file WHERE SpaceID = ? AND (ID = ? OR "
                                       "((Path || Name) IN (%1) AND Flags IN (%2))) ORDER BY Path")
                            .arg(literals.join(QStringLiteral(", ")), CDBFileFlag::getSqlValues(trashed ? 15 : 3));
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bind(1, fileID);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getTrashedEntriesBefore(quint32 spaceID, const QString& path, const QDateTime& time)
{
    QString sql = QStringLiteral("SELECT * FROM tbl_file F WHERE F.SpaceID = ? AND %1")
                      .arg(CDBGlobal::makeMatchCondition(QStringLiteral("F.Path"), false, true));
    sql += QStringLiteral(" AND F.Flags IN (%1)").arg(CDBFileFlag::getSqlValues(20));
    sql += QStringLiteral(" AND F.TrashTime < ?");
    sql += QStringLiteral(" ORDER BY F.Path %1, F.Name ASC").arg(QStringLiteral("DESC"));
    sql += QStringLiteral(" LIMIT %1").arg(1000);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bindString(1, CDBGlobal::makeMatchPattern(Helper::folderText(path), CDBGlobal::BeginsWith,
                                                    true, true));
    query.bind(2, dateTimeToMSecsDouble(time));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getFilesWithMoreVersionsThan(quint32 spaceID, quint32 n, const QString& flags)
{
    if (!checkFlagList(flags))
        return CDBQuery();
    QString sql = QStringLiteral("SELECT F.* FROM tbl_file F, tbl_version V WHERE F.SpaceID = ? AND F.VersionNo > ? "
                                 "AND F.CurrentVersionID > 0");
    sql += QStringLiteral(" AND F.Flags IN (%1)").arg(flags.isEmpty() ? CDBFileFlag::getSqlValues(1) : flags);
    sql += QStringLiteral(" AND V.FileID = F.ID");
    sql += QStringLiteral(" AND V.Flags IN (%1)").arg(CDBVersionFlag::getSqlValues(1));
    sql += QStringLiteral(" GROUP BY F.ID HAVING COUNT(*) > ?");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bind(1, n);
    query.bind(2, n);
    query.execute();
    return query;
}

bool CDBAPI::hasFiles(quint32 spaceID, const QString& flags)
{
    if (!checkFlagList(flags))
        return false;
    QString sql = QStringLiteral("SELECT ID FROM tbl_file F WHERE F.SpaceID = ?");
    if (!flags.isEmpty())
        sql += QStringLiteral(" AND F.Flags IN (%1)").arg(flags);
    sql += QStringLiteral(" LIMIT 1");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    if (!query.execute())
        return false;
    return query.numRows() == 1;
}

bool CDBAPI::insertFile(quint32 spaceID, quint32 creatorID, quint32 trasherID, quint32 currentVersionIDInFS,
                        quint32 versionNo, const QString& path, const QString& name, const QByteArray& globalID,
                        double createTime, double trashTime, qint64 fsID, int flags, quint32 attributes,
                        quint32 permissions, quint32* newID)
{
    if (newID)
        *newID = 0;
    if (!checkName(name))
        return false;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_file (SpaceID, CreatorID, TrasherID, CurrentVersionIDInFS, VersionNo, Path, Name, GlobalID, "
        "CreateTime, TrashTime, FSID, Flags, Attributes, Permissions) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    query.bind(0, spaceID);
    query.bind(1, creatorID);
    query.bind(2, trasherID);
    query.bind(3, currentVersionIDInFS);
    query.bind(4, versionNo);
    query.bindString(5, Helper::nonNull(path));
    query.bindString(6, Helper::nonNull(name));
    query.bindByteArray(7, globalID.isEmpty() ? QByteArray() : globalID);
    query.bind(8, createTime);
    query.bind(9, trashTime);
    query.bind(10, fsID);
    query.bind(11, static_cast<quint32>(flags));
    query.bind(12, attributes);
    query.bind(13, permissions);
    if (!query.execute())
        return false;
    if (!query.checkRows(CDBQuery::Single))
        return false;
    return query.getLastInsertRowID(newID);
}

bool CDBAPI::deleteFile(quint32 fileID)
{
    return deleteRows(QStringLiteral("tbl_file"), QStringLiteral("ID"), fileID);
}

bool CDBAPI::setFileFlags(quint32 fileID, int flags)
{
    if (!CDBFileFlag().isValid(flags)) {
        KX_ASSERT(CDBFileFlag().isValid(flags));
        return false;
    }
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("Flags"),
                                 static_cast<quint32>(flags));
}

bool CDBAPI::setFileCurrentVersionID(quint32 fileID, quint32 versionID)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("CurrentVersionID"), versionID);
}

bool CDBAPI::setFileCurrentVersionIDInFS(quint32 fileID, quint32 versionID)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("CurrentVersionIDInFS"),
                                 versionID);
}

bool CDBAPI::setFileCreateTime(quint32 fileID, const QDateTime& time)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("CreateTime"),
                                 dateTimeToMSecsDouble(time));
}

bool CDBAPI::setFileTrashTime(quint32 fileID, const QDateTime& time)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("TrashTime"),
                                 dateTimeToMSecsDouble(time));
}

bool CDBAPI::setFileFSID(quint32 fileID, qint64 fsID)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("FSID"), fsID);
}

bool CDBAPI::setFileVersionNo(quint32 fileID, quint32 versionNo)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("VersionNo"), versionNo);
}

bool CDBAPI::setFileAttributesColumn(quint32 fileID, quint32 attributes)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("Attributes"), attributes);
}

bool CDBAPI::setFilePermissions(quint32 fileID, quint32 permissions)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("Permissions"), permissions);
}

bool CDBAPI::setFileName(quint32 fileID, const QString& name)
{
    if (!checkName(name))
        return false;
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("Name"),
                                 Helper::nonNull(name));
}

bool CDBAPI::setFilePath(quint32 fileID, const QString& path)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("Path"),
                                 Helper::nonNull(path));
}

bool CDBAPI::setFileCreatorID(quint32 fileID, quint32 userID)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("CreatorID"), userID);
}

bool CDBAPI::setFileTrasherID(quint32 fileID, quint32 userID)
{
    return updateColumnIfChanged(fileID, QStringLiteral("tbl_file"), QStringLiteral("TrasherID"), userID);
}

bool CDBAPI::setFileAttributes(quint32 fileID, quint32 attributes, quint32 permissions)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_file SET Attributes = ?, Permissions = ? WHERE ID = ?"));
    query.bind(0, attributes);
    query.bind(1, permissions);
    query.bind(2, fileID);
    return executeNoneOrSingle(query);
}

bool CDBAPI::setFileInFS(quint32 fileID, quint32 versionID, qint64 fsID)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_file SET CurrentVersionIDInFS = ?, FSID = ? WHERE ID = ?"));
    query.bind(0, versionID);
    query.bind(1, fsID);
    query.bind(2, fileID);
    return executeNoneOrSingle(query);
}

bool CDBAPI::clearFileInFS(quint32 fileID)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_file SET CurrentVersionIDInFS = 0, FSID = 0 WHERE ID = ?"));
    query.bind(0, fileID);
    return executeNoneOrSingle(query);
}

bool CDBAPI::setFileFlagsClearInFS(quint32 fileID, int newFlags)
{
    if (!CDBFileFlag().isValid(newFlags)) {
        KX_ASSERT(CDBFileFlag().isValid(newFlags));
        return false;
    }
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_file SET Flags = ?, CurrentVersionIDInFS = 0, FSID = 0 WHERE ID = ?"));
    query.bind(0, static_cast<quint32>(newFlags));
    query.bind(1, fileID);
    return executeNoneOrSingle(query);
}

bool CDBAPI::trashFile(quint32 fileID, int newFlags, quint32 trasherID, const QDateTime& trashTime)
{
    if (!CDBFileFlag().isValid(newFlags)) {
        KX_ASSERT(CDBFileFlag().isValid(newFlags));
        return false;
    }
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "UPDATE tbl_file SET Flags = ?, TrashTime = ?, TrasherID = ?, CurrentVersionIDInFS = 0, FSID = 0 WHERE ID = ?"));
    query.bind(0, static_cast<quint32>(newFlags));
    query.bind(1, dateTimeToMSecsDouble(trashTime));
    query.bind(2, trasherID);
    query.bind(3, fileID);
    return executeNoneOrSingle(query);
}
