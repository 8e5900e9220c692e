/*
 * Answers list requests in stages: fetch checks the key, fetchFull or fetchPartial collects the
 * entries, and buildRows turns them into rows. A file's row is filled in two steps:
 * fileToModelData writes the roles known from the entry, then updateRecentVersionInfo adds those
 * of its version and reads some of the first ones back, so this order must hold. One
 * CFileRowContext per buildRows call shares Space data and formatted texts between the rows.
 * isFetchAllowed() is asked again between costly steps; once it says no, a default CFetchResult
 * goes back instead of a partly filled one.
 */
#include "CFileModelDataFetcher.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "models/CFileListModel.h"
#include "models/CFileRowContext.h"
#include "models/CLocalPathGuard.h"
#include "models/CSpaceModelDataFetcher.h"
#include "models/CSpaceModelKey.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CHostTransfer.h"
#include "transfer/CTransferManager.h"

namespace {
using FileRole = CFileListModel::Role;

// Upper limit of version IDs in one getVersionsByIDs call. buildRows asks whether it may go on
// before each batch, so a larger value makes a stopped fetch wait longer.
constexpr int kVersionBatch = 500;
// Every role a file row may hold: built with room for all, a row grows once.
constexpr int kFileRowRoles = FileRole::SortTime - FileRole::FileID + 1;
constexpr int kSettingDefaultPublishExpiryDays = 102;
// Visible entries in the trash, and outside it (CDBFileFlag filter kinds).
constexpr int kVisibleTrashed = 20;
constexpr int kVisible = 8;
constexpr int kTrashedWithVersionConflict = 26;
constexpr int kConflictedOrInvalid = 27;
// Listing kinds as the cache queries take them, not the search filter numbers of the key: filter 4
// leads to kListPublished (6), filter 5 to kListCommented (5).
constexpr int kListAll = 0;
constexpr int kListCommented = 5;
constexpr int kListPublished = 6;

bool rowIsFile(const CModelData& row)
{
    return row.value(FileRole::Type).toInt() == CFileListModel::File;
}

// Copies what is the same for all entries of a Space. The two trash rights are joined with the
// entry's own state, so outside the trash they are false whatever the user's rights are.
void addSpaceRoles(CModelData& row, const CFileRowContext::SpaceRows& space, bool trashed)
{
    row.insert(FileRole::SpacePhase, space.phase);
    row.insert(FileRole::SpaceRootMissing, space.rootMissing);
    row.insert(FileRole::CanEdit, space.canEdit);
    row.insert(FileRole::CanPublishVersion, space.canPublish);
    row.insert(FileRole::CanRestoreFromTrash, trashed && space.canRestore);
    row.insert(FileRole::CanDeleteFinally, trashed && space.canDeleteFinally);
}

QList<quint32> fileIDsOf(const QList<CDBFile>& files)
{
    QList<quint32> ids;
    ids.reserve(files.size());
    for (const CDBFile& file : files)
        ids << file.getID();
    return ids;
}

// "first - second": put together in one piece (each row has one).
QString subTitleOf(const QString& first, const QString& second)
{
    return first + QLatin1String(" - ") + second;
}

} // namespace

CFileModelDataFetcher::CFileModelDataFetcher()
    : CModelDataFetcher(Stack)
{ }

CFetchResult CFileModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(fetchRequest.isValid(), "fetchRequest.isValid()");
    const QVariant keyVariant = fetchRequest.key();
    // Without a key the answer keeps the request's type and key and has no rows; a key of the
    // wrong kind, below, gives a default result instead.
    if (keyVariant.isNull() || !keyVariant.isValid())
        return CFetchResult(fetchRequest.fetchType(), keyVariant);
    bool ok = false;
    const CSpaceModelKey key = CSpaceModelKey::fromVariant(keyVariant, &ok);
    if (!ok) {
        KX_ASSERT_TEXT(false, "key.isValid() && key.canConvert<CSpaceModelKey>()");
        return CFetchResult();
    }
    // Neither a folder nor a search leaves nothing to list: a valid empty answer, not an error.
    if (!key.namesFolder() && !key.hasSearch())
        return CFetchResult(fetchRequest.fetchType(), keyVariant);
    if (fetchRequest.fetchType() == CFetchInfo::PartialFetch)
        return fetchPartial(fetchRequest, key);
    return fetchFull(fetchRequest, key);
}

CFetchResult CFileModelDataFetcher::fetchFull(const CFetchRequest& request, const CSpaceModelKey& key)
{
    CFetchResult result(request.fetchType(), request.key());
    QList<quint32> spaceIDs;
    QList<CDBFile> files;
    if (!key.hasSearch()) {
        spaceIDs << key.spaceID();
        files = CGuiItemCache::instance()->getFilesInFolder(key.pathKey());
    } else {
        // A search within a folder needs just that folder's Space. Otherwise the filters choose,
        // and when they select no Space the empty result is the finished answer.
        spaceIDs = key.namesFolder() ? QList<quint32>{key.spaceID()} : getFilteredSpaceIDs(key.spaceFilters());
        if (spaceIDs.isEmpty())
            return result;
        if (!isFetchAllowed())
            return CFetchResult();
        files = getSearchResult(spaceIDs, key);
    }
    // A stop is told apart from an empty list even when no entries were found; otherwise a stopped
    // fetch would pass for an empty folder.
    if (files.isEmpty() || !isFetchAllowed())
        return isFetchAllowed() ? result : CFetchResult();
    QHash<quint32, CModelData> fileRows;
    QHash<quint32, CModelData> folderRows;
    if (!buildRows(files, getVersionCountsOfFiles(fileIDsOf(files)), fileRows, folderRows))
        return CFetchResult();
    CModelDataList rows;
    // Folders go before files, but within each group the order is that of a QHash, which is
    // unspecified. Nothing may rely on it.
    rows.reserve(fileRows.size() + folderRows.size());
    for (const CModelData& row : qAsConst(folderRows))
        rows.append(row);
    for (const CModelData& row : qAsConst(fileRows))
        rows.append(row);
    result.setModelDataList(rows);
    return result;
}

CFetchResult CFileModelDataFetcher::fetchPartial(const CFetchRequest& request, const CSpaceModelKey& key)
{
    QList<quint32> ids;
    for (const QVariant& id : request.keys()) {
        bool ok = false;
        // One ID that is not a number rejects the whole request, since skipping it would leave an
        // asked row without an answer.
        const qint64 value = id.toLongLong(&ok);
        if (!ok) {
            KX_ASSERT_TEXT(false, "ok");
            return CFetchResult();
        }
        ids << quint32(value);
    }
    bool ok = false;
    const QList<CDBFile> files = key.namesFolder() && key.searchText().isEmpty()
        ? CGuiItemCache::instance()->getFolderFilesByIDs(ids, key.pathKey(), &ok)
        : CGuiItemCache::instance()->getFilesByIDs(ids, key.isTrash(), &ok);
    // A failed read must not go on: with an empty list, each asked ID would get an empty row below
    // and be reported as gone.
    if (!ok) {
        KX_ASSERT_TEXT(false, "ok");
        return CFetchResult();
    }
    if (!isFetchAllowed())
        return CFetchResult();
    QHash<quint32, CModelData> fileRows;
    QHash<quint32, CModelData> folderRows;
    if (!buildRows(files, getVersionCountsOfFiles(fileIDsOf(files)), fileRows, folderRows))
        return CFetchResult();
    // Folders and files share one map here, with keys made by idOf as in the check for missing IDs
    // below, so that the two agree.
    QMap<QVariant, CModelData> partial;
    for (auto it = folderRows.cbegin(); it != folderRows.cend(); ++it)
        partial.insert(CFileListModel::idOf(it.key()), it.value());
    for (auto it = fileRows.cbegin(); it != fileRows.cend(); ++it)
        partial.insert(CFileListModel::idOf(it.key()), it.value());
    // An asked ID without a row is gone from this list.
    for (const quint32 id : qAsConst(ids))
        if (!partial.contains(CFileListModel::idOf(id)))
            partial.insert(CFileListModel::idOf(id), CModelData());
    CFetchResult result(request.fetchType(), request.key());
    result.setPartialModelData(partial);
    return result;
}

// Works in two passes. The first builds a row for each entry and adds the version at once if the
// cache has it; the second reads the remaining versions in batches and finds their rows by file
// ID. When it returns false the hashes may be partly filled, and both callers drop them.
bool CFileModelDataFetcher::buildRows(const QList<CDBFile>& files, const VersionCounts& counts,
                                      QHash<quint32, CModelData>& fileRows,
                                      QHash<quint32, CModelData>& folderRows) const
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    // Lives for this one run and serves both passes, so a name or time text made in the first is
    // reused in the second, and the next fetch starts with fresh lookups.
    CFileRowContext context;
    // A guess of 80 percent files and 20 percent folders, plus one so that small lists do not
    // round to 0: 1000 entries reserve 801 and 201, 3 entries reserve 3 and 1. A wrong guess costs
    // a rehash, not a row.
    fileRows.reserve(files.size() * 8 / 10 + 1);
    folderRows.reserve(files.size() * 2 / 10 + 1);
    QList<QList<quint32>> batches;
    // There is one open batch from the start, because batches.last() below needs a list that is
    // not empty.
    batches.append(QList<quint32>());
    for (const CDBFile& file : files) {
        if (!isFetchAllowed())
            return false;
        CModelData row;
        row.reserve(kFileRowRoles);
        fileToModelData(row, file, counts, context);
        // fileToModelData leaves the row empty when the entry's Space is not registered. Such an
        // entry gets no row, and its version is not read either.
        if (row.isEmpty())
            continue;
        // Folders have no versions, so their rows are complete here.
        if (file.getFlags() & CDBFileFlag::Directory) {
            folderRows.insert(file.getID(), row);
            continue;
        }
        const CDBVersion version = cache->getCurrentVersionOfFile(file, file.getCurrentVersionID() == 0);
        // Not cached yet: read the version the cache would have given, the
        // one in the folder before the current one.
        const quint32 recentID =
            file.getCurrentVersionIDInFS() ? file.getCurrentVersionIDInFS() : file.getCurrentVersionID();
        // With 7 as the version in the folder and 9 as the current one, 7 is read; with 0 and 9, 9
        // is read. When both are 0 there is nothing to read, and the row stays without the recent
        // version roles and, outside the trash, without a subtitle.
        if (!version.isEmpty()) {
            updateRecentVersionInfo(row, version, context);
        } else if (recentID != 0) {
            batches.last() << recentID;
            // The next batch is opened as soon as one is full: 1200 IDs give batches of 500, 500
            // and 200, while exactly 500 give a full one and an empty one.
            if (batches.last().size() >= kVersionBatch)
                batches.append(QList<quint32>());
        }
        // The row goes in before its version is known; the second pass looks it up here and
        // completes it in place.
        fileRows.insert(file.getID(), row);
    }
    for (const QList<quint32>& batch : qAsConst(batches)) {
        // The last batch is empty when no version was missing or the count was a multiple of the
        // batch size.
        if (batch.isEmpty())
            continue;
        if (!isFetchAllowed())
            return false;
        // Versions are matched by their file ID, not by position, so the cache may return them in
        // another order or leave some out. A file whose version does not come back keeps its entry
        // roles alone.
        for (const CDBVersion& version : cache->getVersionsByIDs(batch)) {
            auto row = fileRows.find(version.getFileID());
            if (row != fileRows.end())
                updateRecentVersionInfo(*row, version, context);
        }
    }
    return true;
}

// Bit 1 asks for active Spaces and bit 2 for inactive ones: 3 selects both, 0 selects none and so
// ends a search before it starts.
QList<quint32> CFileModelDataFetcher::getFilteredSpaceIDs(int spaceFilters)
{
    QList<quint32> ids;
    const bool active = spaceFilters & 1;
    const bool inactive = spaceFilters & 2;
    for (const quint32 id : spaceManager()->getSpaceIDs()) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 0, __FILE__, __LINE__);
        if (!space || CSpaceModelDataFetcher::isArchivedPhase(space->getPhase()))
            continue;
        // The Space's state picks which filter bit counts. With filters at 1, a Space with
        // transfer off is tested against the unset inactive bit and left out.
        if (space->isTransferEnabled() ? active : inactive)
            ids << id;
    }
    return ids;
}

// Chooses the cache query by search filter. Each query has two forms: a folder key searches by its
// path key and ignores spaceIDs, any other key searches the given Spaces from their root.
QList<CDBFile> CFileModelDataFetcher::getSearchResult(const QList<quint32>& spaceIDs,
                                                      const CSpaceModelKey& key) const
{
    CGuiItemCache* cache = CGuiItemCache::instance();
    const QString search = key.searchText();
    const bool folder = key.namesFolder();
    const QString root = QStringLiteral("/");
    const QString visible = CDBFileFlag::getSqlValues(key.isTrash() ? kVisibleTrashed : kVisible);
    // Only filter 1 replaces these flags. Filters 4 and 5 keep the visible entries and narrow them
    // through the listing kind instead.
    QString flags = visible;
    int listing = kListAll;
    switch (key.searchFilter()) {
    case 1: // conflicted files or invalid paths
        flags = CDBFileFlag::getSqlValues(key.isTrash() ? kTrashedWithVersionConflict : kConflictedOrInvalid);
        break;
    case 2: // missing content
        return folder ? cache->getFolderItemsMissingContent(key.pathKey(), search)
                      : cache->getItemsMissingContent(spaceIDs, root, search, true);
    case 3: // not yet uploaded
        return folder ? cache->getFolderItemsNotUploaded(key.pathKey(), search, visible)
                      : cache->getItemsNotUploaded(spaceIDs, root, search, visible, true);
    case 4:
        listing = kListPublished;
        break;
    case 5:
        listing = kListCommented;
        break;
    // An unknown filter number acts like no filter: visible entries matched by the search text
    // alone.
    default:
        break;
    }
    return folder ? cache->getFolderItems(key.pathKey(), search, flags, listing, true)
                  : cache->getItems(spaceIDs, root, search, flags, listing, true);
}

CFileModelDataFetcher::VersionCounts CFileModelDataFetcher::getVersionCountsOfFiles(const QList<quint32>& fileIDs)
{
    return CGuiItemCache::instance()->getVersionCountsOfFiles(fileIDs);
}

// The phase is tested first, so an archived Space is 2 even if its transfer is still enabled.
int CFileModelDataFetcher::spaceTypeOf(const CSpace& space)
{
    if (CSpaceModelDataFetcher::isArchivedPhase(space.getPhase()))
        return 2;
    return space.isTransferEnabled() ? 0 : 1;
}

// A file's icon follows from its name alone; the content is not looked at.
QString CFileModelDataFetcher::getIconUrl(const CDBFile& file)
{
    if (file.getFlags() & CDBFileFlag::Directory)
        return QStringLiteral("ic_folder");
    return QStringLiteral("icon_file_type_") + getFileTypeCategory(file.getName());
}

// Makes a guard for a single call. fileToModelData uses the one kept in the row context instead,
// which serves all rows of a Space.
QString CFileModelDataFetcher::safeLocalPath(const CPath& spaceRoot, const CDBFile& file)
{
    return CLocalPathGuard(spaceRoot).localPath(file);
}

// Writes a role only when the publication has a value for it and leaves the others as they are, so
// a caller that needs defaults must insert them first, as updateRecentVersionInfo does.
void CFileModelDataFetcher::addPublishInfo(CModelData& row, const CDBVersion& version, const CSpace& space,
                                           const PublishRoles& roles)
{
    CPublishNameMeta meta;
    // A failed lookup is logged but does not end the method; what meta holds then decides which
    // roles are written.
    if (!CGuiVersionStatusCache::instance()->getPublishInfo(version.getSpaceID(), version.getFileID(), version.getID(),
                                                          meta)) {
        LOG_WARNING << "Unable to get publish version meta information for" << version.getSpaceID()
                    << version.getFileID() << version.getID();
    }
    // The public URL contains the publication's name, so without one no URL can be built.
    if (!meta.name().isEmpty()) {
        CHostTransfer transfer(CHostTransfer::eUploadProgress | CHostTransfer::eDownloadProgress);
        row.insert(roles.url, QUrl(transfer.getPublicFileUrl(space.getSpaceURL(),
                                                             QString::fromLatin1(version.getGlobalID()), meta.name(),
                                                             0, int(space.getSpaceServerFlags()), space.getSpaceID())));
    }
    // The mask, not the value, tells whether an expiry was given. If it was not, the row keeps
    // what the caller put there.
    if (meta.givenMask() & CPublishMeta::eExpiryTimeGiven)
        row.insert(roles.expiryTime, meta.expiryTime());
    // Bit 0x1 alone stands for the password: flags of 3 give true, flags of 2 give false.
    if (meta.givenMask() & CPublishMeta::eFlagsGiven)
        row.insert(roles.passwordSet, bool(meta.flags() & 0x1));
}

// The days are added in UTC, so a daylight saving change in between does not shift the moment. The
// null time for 0 or fewer days is a regular result, not a failure.
QDateTime CFileModelDataFetcher::proposedPublishExpiry()
{
    const qint64 days = settings()->getInt(kSettingDefaultPublishExpiryDays);
    return days > 0 ? QDateTime::currentDateTimeUtc().addDays(days) : QDateTime();
}

bool CFileModelDataFetcher::isBelowRoot(const CPath& spaceRoot, const QString& localPath)
{
    return CLocalPathGuard::isBelowRoot(spaceRoot, localPath);
}

// Fills the roles that need no version. The return for a missing Space must stay ahead of the
// first insert, because buildRows takes an empty row as the sign to skip the entry.
void CFileModelDataFetcher::fileToModelData(CModelData& row, const CDBFile& file, const VersionCounts& versionCounts,
                                            CFileRowContext& context)
{
    // The context owns this object; the pointer must not be kept beyond the context's life.
    CFileRowContext::SpaceRows* space = context.space(file.getSpaceID());
    KX_ASSERT_TEXT(file.isValid(true), "file.isValid()");
    if (!space)
        return; // a Space no longer registered shows none of its entries
    const int flags = file.getFlags();
    const bool folder = flags & CDBFileFlag::Directory;
    const bool trashed = flags & CDBFileFlag::Trashed;
    const quint32 spaceID = file.getSpaceID();
    const QString creator = context.userName(spaceID, file.getCreatorID());
    const QString createText = context.timeText(file.getCreateTime());
    // Empty when the guard refuses the path. The row is still shown, but without a local path and
    // without a thumbnail from it.
    const QString localPath = space->paths.localPath(file);
    row.insert(FileRole::FileID, uint(file.getID()));
    row.insert(FileRole::GlobalID, file.getGlobalID());
    row.insert(FileRole::SpaceID, uint(spaceID));
    row.insert(FileRole::SpaceSupportsKXPv3, space->hostProtocolVersion);
    row.insert(FileRole::SpaceType, space->spaceType);
    row.insert(FileRole::SpaceName, space->name);
    row.insert(FileRole::CreatorID, uint(file.getCreatorID()));
    row.insert(FileRole::CreatorDisplayName, creator);
    row.insert(FileRole::CreateTime, file.getCreateTime());
    row.insert(FileRole::CreateDisplayTime, createText);
    row.insert(FileRole::FileSystemPathAndName, localPath);
    row.insert(FileRole::FilePath, context.pathText(file.getPath()));
    row.insert(FileRole::FileName, file.getName());
    row.insert(FileRole::Directory, folder);
    // Placeholders for files and folders alike: no sizes or file counts are worked out here, and
    // HasSizeInfo says so.
    row.insert(FileRole::HasSizeInfo, false);
    row.insert(FileRole::Files, 0);
    row.insert(FileRole::FolderSize, QString());
    row.insert(FileRole::OfflineAvailable, bool(flags & CDBFileFlag::OfflineAvailable));
    row.insert(FileRole::CurrentVersionID, uint(file.getCurrentVersionID()));
    row.insert(FileRole::CurrentVersionIDInFS, uint(file.getCurrentVersionIDInFS()));
    // A file missing from the counts has 0 versions; folders are not looked up.
    row.insert(FileRole::VersionCount, folder ? 0u : versionCounts.value(file.getID(), 0));
    CGuiVersionStatusCache* status = CGuiVersionStatusCache::instance();
    row.insert(FileRole::Commented, status->hasFileComments(spaceID, file.getID()));
    row.insert(FileRole::Published, status->hasPublishedFileVersions(spaceID, file.getID()));
    row.insert(FileRole::PublishedVersionCount, int(status->getPublishedVersionCount(spaceID, file.getID())));
    row.insert(FileRole::HasVersionConflict, bool(flags & CDBFileFlag::VersionConflict));
    row.insert(FileRole::HasNameConflict, bool(flags & CDBFileFlag::NameConflict));
    row.insert(FileRole::IsVirtual, bool(flags & CDBFileFlag::Virtual));
    row.insert(FileRole::HasInvalidPathName, bool(flags & CDBFileFlag::InvalidPathName));
    row.insert(FileRole::Type, folder ? CFileListModel::Folder : CFileListModel::File);
    // A first value: updateRecentVersionInfo replaces it with the version's time. Folders and
    // files without a known version keep sorting by the entry's creation.
    row.insert(FileRole::SortTime, file.getCreateTime());
    row.insert(FileRole::IsTrashed, trashed);
    // Trashed entries show when and by whom they were trashed, folders when and by whom they were
    // created. A file outside the trash gets no subtitle yet, as its text starts with the
    // version's size.
    if (trashed)
        row.insert(FileRole::SubTitle,
                   subTitleOf(context.timeText(file.getTrashTime()),
                              context.userName(spaceID, file.getTrasherID())));
    else if (folder)
        row.insert(FileRole::SubTitle, subTitleOf(createText, creator));
    row.insert(FileRole::IconUrl, getIconUrl(file));
    // A thumbnail needs a file that has a version in the local folder and a path the guard
    // accepted; otherwise the role holds a null value. An offline copy may still replace it later.
    row.insert(FileRole::Thumb, !folder && file.getCurrentVersionIDInFS() != 0 && !localPath.isEmpty()
                   ? QVariant(localPath)
                   : QVariant());
    addSpaceRoles(row, *space, trashed);
}

// Needs a row already filled by fileToModelData: it reads back IsTrashed, Type, OfflineAvailable,
// HasInvalidPathName and FileName, and overwrites SortTime and in some cases SubTitle and Thumb.
void CFileModelDataFetcher::updateRecentVersionInfo(CModelData& row, const CDBVersion& version,
                                                    CFileRowContext& context)
{
    KX_ASSERT_TEXT(version.isValid(true), "version.isValid()");
    const quint32 spaceID = version.getSpaceID();
    CGuiVersionStatusCache* status = CGuiVersionStatusCache::instance();
    const bool published = status->isPublished(spaceID, version.getFileID(), version.getID());
    const QString creator = context.userName(spaceID, version.getCreatorID());
    const QString createText = context.timeText(version.getCreateTime());
    const QString sizeText = context.sizeText(version.getSize());
    row.insert(FileRole::RecentVersionID, uint(version.getID()));
    row.insert(FileRole::RecentVersionCreatorID, uint(version.getCreatorID()));
    row.insert(FileRole::RecentVersionCreatorDisplayName, creator);
    row.insert(FileRole::RecentVersionCreateTime, version.getCreateTime());
    row.insert(FileRole::RecentVersionCreateDisplayTime, createText);
    row.insert(FileRole::RecentVersionSize, version.getSize());
    row.insert(FileRole::RecentVersionDisplaySize, sizeText);
    row.insert(FileRole::RecentVersionNumber, uint(version.getVersionNo()));
    row.insert(FileRole::RecentVersionCommented, status->hasVersionComments(spaceID, version.getFileID(), version.getID()));
    row.insert(FileRole::RecentVersionPublished, published);
    // Defaults for a version that is not published: no URL, the expiry proposed for a new
    // publication, no password. They must come before addPublishInfo, whose values would otherwise
    // be overwritten.
    row.insert(FileRole::RecentVersionPublishURL, QUrl());
    row.insert(FileRole::RecentVersionPublishExpiryTime, context.publishExpiry());
    row.insert(FileRole::RecentVersionPublishPasswordSet, false);
    if (published) {
        const CFileRowContext::SpaceRows* space = context.space(spaceID);
        // Within buildRows the same context has already supplied the Space for the file's row, so
        // null is unexpected. Returning here leaves the roles below unset, and SortTime stays at
        // the entry's creation time.
        if (!space) {
            KX_ASSERT_TEXT(false, "!space.isNull()");
            return;
        }
        addPublishInfo(row, version, *space->space,
                       {FileRole::RecentVersionPublishURL, FileRole::RecentVersionPublishExpiryTime,
                        FileRole::RecentVersionPublishPasswordSet});
    }
    const int versionFlags = version.getFlags();
    row.insert(FileRole::RecentVersionOfflineAvailable, bool(versionFlags & CDBVersionFlag::VersionOfflineAvailable));
    row.insert(FileRole::RecentVersionArchived, bool(versionFlags & CDBVersionFlag::Archived));
    row.insert(FileRole::RecentVersionOfflineArchived, bool(versionFlags & CDBVersionFlag::OfflineArchived));
    row.insert(FileRole::RecentVersionGlobalID, version.getGlobalID());
    row.insert(FileRole::RecentVersionResourceID, version.getResourceID());
    row.insert(FileRole::SortTime, version.getCreateTime());
    CTransferManager* transfers = CTransferManager::instance();
    // Without a transfer manager the state is 0. A state other than 0 therefore proves that
    // transfers is not null, which the progress line relies on.
    const int state = transfers ? transfers->getTransferState(version.getResourceID()) : 0;
    // Percent becomes a fraction and negative values count as 0: 45 gives 0.45, -1 gives 0.0.
    // Without a transfer the value is null, which differs from a transfer at 0 percent.
    row.insert(FileRole::RecentVersionProgress,
               state != 0 ? QVariant(float(qMax(0, transfers->getProgress(version.getResourceID())) / 100.0))
                          : QVariant());
    // Other states than 0, 1 and 2 still show a progress but do not count as uploading.
    row.insert(FileRole::Uploading, state == 1 || state == 2);
    const bool trashed = row.value(FileRole::IsTrashed).toBool();
    const bool folder = !rowIsFile(row);
    // The inner call joins time and creator, the outer one puts the size in front, as in "2 KB -
    // 10:15 - Ann". Trashed files keep the subtitle with the trash time.
    if (!trashed && !folder)
        row.insert(FileRole::SubTitle, subTitleOf(sizeText, subTitleOf(createText, creator)));
    // The version must be in the offline archive, and either the version itself or the whole file
    // must be marked as available offline. An archived version without its own mark still counts
    // when the file has one.
    const bool offlineCopy = (versionFlags & CDBVersionFlag::OfflineArchived)
        && ((versionFlags & CDBVersionFlag::VersionOfflineAvailable)
            || (!folder && row.value(FileRole::OfflineAvailable).toBool()));
    if (offlineCopy && !row.value(FileRole::HasInvalidPathName).toBool()) {
        const QString name = row.value(FileRole::FileName).toString();
        // The name becomes part of a path in the archive, so "..", "." or a name with a slash
        // would lead to another place. With such a name the row keeps the Thumb it had.
        if (!CPath::isDotOrDotDot(name) && !name.contains(QLatin1Char('/')))
            row.insert(FileRole::Thumb, COfflineArchiveManager::instance()
                                        ->offlineVersionPath(spaceID, version.getGlobalID(), name, false)
                                        .toString());
    }
}
