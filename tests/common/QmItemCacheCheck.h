#pragma once

// Checks of the GUI item cache against the database: fill the cache with
// every row before a scenario's writes, and check at its end that every
// entry still cached equals its row. Header only.

#include <memory>

#include <QObject>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmItemCacheRows.h"

// Every cached entry equals its row; a row that is gone has no entry.
// Returns the number of entries checked.
inline int qmExpectItemCacheMatchesRows()
{
    int checked = 0;
    const QStringList mismatches = qmItemCacheMismatches(&checked);
    EXPECT_TRUE(mismatches.isEmpty()) << "cached entries differ from their rows: "
                                      << mismatches.join(QStringLiteral(", ")).toStdString();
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
        QObject::connect(hub, &CSwitchBoard::versionEntryChanged, m_Context.get(),
            [](const CDBVersion& entry) { CGuiItemCache::instance()->getVersionByID(entry.getID(), true); });
    }

    // Every entry still cached equals its row; the number checked.
    int check() { return qmExpectItemCacheMatchesRows(); }

private:
    std::unique_ptr<QObject> m_Context;
};
