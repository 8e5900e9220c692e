#pragma once

#include <QHash>
#include <QList>
#include <QDateTime>
#include <QSharedPointer>

#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "models/CModelDataFetcher.h"

class CFileRowContext;
class CPath;
class CSpace;
class CSpaceModelKey;

// Builds the rows of the file lists on the model worker thread: the entries
// of one folder of a Space, a search over a folder's subtree or over the
// Spaces a list's filters select, or single rows again by file ID. Entries
// and versions come from the GUI item cache, comment and publish state from
// the version status cache, transfer state from the transfer manager; it
// writes nothing. Versions that are not cached are read in batches after
// all rows are built.
class CFileModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CFileModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    using VersionCounts = QHash<quint32, quint32>;

    // The Spaces the filters select (active: transfer on; inactive: transfer
    // off); Spaces in an archived phase never.
    static QList<quint32> getFilteredSpaceIDs(int spaceFilters);
    QList<CDBFile> getSearchResult(const QList<quint32>& spaceIDs, const CSpaceModelKey& key) const;
    // Versions per file of just these files.
    static VersionCounts getVersionCountsOfFiles(const QList<quint32>& fileIDs);

    // The row of an entry without its recent version; empty when the
    // entry's Space is not registered (nothing to show it in).
    static void fileToModelData(CModelData& row, const CDBFile& file, const VersionCounts& versionCounts,
                                CFileRowContext& context);
    static void updateRecentVersionInfo(CModelData& row, const CDBVersion& version, CFileRowContext& context);
    static QString getIconUrl(const CDBFile& file);

    // The entry's path in the local folder when it stays inside the Space
    // root: no ".." or separator in its names, no symbolic link leading out,
    // not marked as invalid here. Empty otherwise.
    static QString safeLocalPath(const CPath& spaceRoot, const CDBFile& file);
    // The same test on a path the rows carry.
    static bool isBelowRoot(const CPath& spaceRoot, const QString& localPath);

    // Where a version row keeps its publication: the public URL (when the
    // publication has a name), the expiry and the password flag (each when
    // the publication gives it).
    struct PublishRoles
    {
        int url;
        int expiryTime;
        int passwordSet;
    };
    static void addPublishInfo(CModelData& row, const CDBVersion& version, const CSpace& space,
                               const PublishRoles& roles);
    // The expiry offered for a new publication: now plus the default days,
    // none when they are 0 or fewer.
    static QDateTime proposedPublishExpiry();

    // Space type of a Space: archived 2, transfer off 1, else 0.
    static int spaceTypeOf(const CSpace& space);

private:
    CFetchResult fetchFull(const CFetchRequest& request, const CSpaceModelKey& key);
    CFetchResult fetchPartial(const CFetchRequest& request, const CSpaceModelKey& key);
    // Rows of the entries with their versions; false when stopped.
    bool buildRows(const QList<CDBFile>& files, const VersionCounts& counts, QHash<quint32, CModelData>& fileRows,
                   QHash<quint32, CModelData>& folderRows) const;
};
