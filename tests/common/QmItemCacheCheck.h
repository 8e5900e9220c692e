#pragma once

// Checks of the GUI item cache against the database: fill the cache with
// every row before a scenario's writes, and check at its end that every
// entry still cached equals its row. Header only.

#include <memory>

#include <QObject>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"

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

// Every cached entry equals its row; a row that is gone has no entry.
// Returns the number of entries checked.
inline int qmExpectItemCacheMatchesRows()
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    // No writer runs while the entries and their rows are compared: every
    // write drops its entry under this lock.
    CDatabaseWriteLocker dbLock;
    int checked = 0;
    for (const CDBFile& cached : cache->cachedFiles()) {
        bool ok = false;
        const CDBFile row = CDBFile::getFileByID(cached.getID(), &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(row.isValid(true) && row == cached) << "file entry " << cached.getID() << " differs from its row";
        ++checked;
    }
    for (const CDBVersion& cached : cache->cachedVersions()) {
        bool ok = false;
        const CDBVersion row = CDBVersion::getVersionByID(cached.getID(), &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(row.isValid(true) && row == cached)
            << "version entry " << cached.getID() << " differs from its row";
        ++checked;
    }
    return checked;
}

// Reads what the hub announces through the cache, as the user interface
// does, so that later writes of the same rows must reach the cache: made
// after a scenario's set-up (every row so far is cached), checked at its end.
class QmItemCacheWatch
{
public:
    QmItemCacheWatch()
        : m_Context(std::make_unique<QObject>())
    {
        qmFillItemCache();
        CSwitchBoard* hub = CSwitchBoard::instance();
        QObject::connect(hub, &CSwitchBoard::fileEntryChanged, m_Context.get(),
                         [](const CDBFile& entry) { CGuiItemCache::instance()->getFileByID(entry.getID(), true); });
        QObject::connect(hub, &CSwitchBoard::versionEntryChanged, m_Context.get(), [](const CDBVersion& entry) {
            CGuiItemCache::instance()->getVersionByID(entry.getID(), true);
        });
    }

    // Every entry still cached equals its row; the number checked.
    int check() { return qmExpectItemCacheMatchesRows(); }

private:
    std::unique_ptr<QObject> m_Context;
};
