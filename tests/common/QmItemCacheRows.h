#pragma once

// The GUI item cache against the database, without the test framework (the
// device drivers of the two-device tests use it too). Header only.

#include <QStringList>

#include "core/CDatabaseWriteLocker.h"
#include "core/CGuiItemCache.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBVersion.h"

// Caches every file and version row (up to the cache's capacity).
inline void qmFillItemCache()
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    QList<quint32> fileIDs;
    QList<quint32> versionIDs;
    {
        CDatabaseWriteLocker dbLock;
        CDBQuery files = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID FROM tbl_file ORDER BY ID"));
        files.execute();
        while (files.next())
            fileIDs.append(files.getUInt(QStringLiteral("ID")));
        CDBQuery versions = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID FROM tbl_version ORDER BY ID"));
        versions.execute();
        while (versions.next())
            versionIDs.append(versions.getUInt(QStringLiteral("ID")));
    }
    for (quint32 id : fileIDs)
        cache->getFileByID(id, true);
    cache->getVersionsByIDs(versionIDs);
}

// The entries that differ from their rows (or whose rows are gone), one
// text each; checked counts the entries compared.
inline QStringList qmItemCacheMismatches(int* checked = nullptr)
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    // No writer runs while the entries and their rows are compared: every
    // write drops its entry under this lock.
    CDatabaseWriteLocker dbLock;
    QStringList mismatches;
    int count = 0;
    for (const CDBFile& cached : cache->cachedFiles()) {
        bool ok = false;
        const CDBFile row = CDBFile::getFileByID(cached.getID(), &ok);
        if (!ok || !row.isValid(true) || !(row == cached))
            mismatches << QStringLiteral("file %1").arg(cached.getID());
        ++count;
    }
    for (const CDBVersion& cached : cache->cachedVersions()) {
        bool ok = false;
        const CDBVersion row = CDBVersion::getVersionByID(cached.getID(), &ok);
        if (!ok || !row.isValid(true) || !(row == cached))
            mismatches << QStringLiteral("version %1").arg(cached.getID());
        ++count;
    }
    if (checked)
        *checked = count;
    return mismatches;
}
