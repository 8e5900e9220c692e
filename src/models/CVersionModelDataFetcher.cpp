/*
 * Turns one file ID into the display rows of that file's versions. fetch reads the file, its Space
 * and its versions, derives the shown numbers with numberMap and has makeRow build the rows; the
 * local helpers each fill one group of roles. The number map is made once from the whole list and
 * handed to every row, so a version shows the same number in its own row and as the parent in
 * another. The current version's row comes first and is the only one marked as the recent section.
 */
#include "CVersionModelDataFetcher.h"

#include "CAssertText.h"
#include "CDateTimeHelper.h"
#include "CStringHelper.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CSpaceModelDataFetcher.h"
#include "models/CVersionListModel.h"
#include "sync/CVersionActionState.h"
#include "transfer/CTransferManager.h"

namespace {
using VersionRole = CVersionListModel::Role;

void addVersionPeople(CModelData& row, const CDBVersion& version)
{
    const quint32 spaceID = version.getSpaceID();
    // A delete time counts only together with a deleter. With deleter ID 0 an invalid time takes
    // its place, which displayTime turns into an empty text.
    const QDateTime deleted = version.getDeleterID() ? version.getDeleteTime() : QDateTime();
    row.insert(VersionRole::CreatorID, uint(version.getCreatorID()));
    row.insert(VersionRole::CreatorDisplayName, userManager()->getUserNameForDevice(spaceID, version.getCreatorID()));
    row.insert(VersionRole::DeleterID, uint(version.getDeleterID()));
    row.insert(VersionRole::DeleterDisplayName, userManager()->getUserNameForDevice(spaceID, version.getDeleterID()));
    row.insert(VersionRole::CreateTime, version.getCreateTime());
    row.insert(VersionRole::CreateDisplayTime, CVersionModelDataFetcher::displayTime(version.getCreateTime()));
    row.insert(VersionRole::DeleteTime, deleted);
    row.insert(VersionRole::DeleteDisplayTime, CVersionModelDataFetcher::displayTime(deleted));
}

// VersionNumber carries the stored number, which is 0 while the version has none, but
// ParentVersionNumber carries the number from the map. With version 10 numbered 1 and version 11
// unnumbered, the row of 11 has VersionNumber 0, while a child of 11 has ParentVersionNumber 2.
void addVersionNumbers(CModelData& row, const CDBVersion& version, const QMap<int, int>& numbers)
{
    const int own = int(version.getVersionNo());
    const int parentID = int(version.getParentVersionID());
    // The parent's number as the fetch knows it; 0 when it is not a version
    // of this file.
    const int parent = numbers.contains(parentID) ? numbers.value(parentID) : 0;
    row.insert(VersionRole::VersionNumber, uint(own));
    row.insert(VersionRole::VersionDisplayNumber, CStringHelper::versionNumberText(int(version.getID()), own, numbers));
    row.insert(VersionRole::ParentVersionNumber, uint(parent));
    row.insert(VersionRole::ParentVersionDisplayNumber, CStringHelper::versionNumberText(parentID, parent, numbers));
}

void addVersionStatus(CModelData& row, const CDBVersion& version, const CDBFile& file, const CSpace& space)
{
    const quint32 spaceID = version.getSpaceID();
    CGuiVersionStatusCache* status = CGuiVersionStatusCache::instance();
    const bool published = status->isPublished(spaceID, version.getFileID(), version.getID());
    row.insert(VersionRole::Commented, status->hasVersionComments(spaceID, version.getFileID(), version.getID()));
    row.insert(VersionRole::Published, published);
    row.insert(VersionRole::PublishedVersionURL, QUrl());
    row.insert(VersionRole::PublishExpiryTime, CFileModelDataFetcher::proposedPublishExpiry());
    row.insert(VersionRole::PublishPasswordSet, false);
    // An unpublished version keeps the empty URL, the proposed expiry and the missing password set
    // above.
    if (published)
        CFileModelDataFetcher::addPublishInfo(
            row, version, space, {VersionRole::PublishedVersionURL, VersionRole::PublishExpiryTime, VersionRole::PublishPasswordSet});
    const int flags = version.getFlags();
    row.insert(VersionRole::OfflineAvailable, bool(flags & CDBVersionFlag::VersionOfflineAvailable));
    row.insert(VersionRole::FileOfflineAvailable, bool(file.getFlags() & CDBFileFlag::OfflineAvailable));
    row.insert(VersionRole::Conflicted, bool(flags & CDBVersionFlag::Conflicted));
    // Current and CurrentInFS come from two fields of the file and can mark different rows: with
    // 12 as the current version and 11 as the one in the file system, row 12 gets the first and
    // row 11 the second. When the file has no current version, the leading row of ID 0 counts as
    // current, since 0 equals 0.
    row.insert(VersionRole::Current, version.getID() == file.getCurrentVersionID());
    row.insert(VersionRole::CurrentInFS, version.getID() == file.getCurrentVersionIDInFS());
    row.insert(VersionRole::Archived, bool(flags & CDBVersionFlag::Archived));
    row.insert(VersionRole::OfflineArchived, bool(flags & CDBVersionFlag::OfflineArchived));
    row.insert(VersionRole::IsDeleted, bool(flags & CDBVersionFlag::Deleted));
}

void addVersionRights(CModelData& row, const CDBVersion& version, const CDBFile& file, const CSpace& space)
{
    const CSpaceActionValidator validator(space.getSpaceID());
    const bool deletable = CVersionActionState(file.getID(), {version.getID()}).canChangeVersion(validator);
    // Editing needs an existing Space in an active phase and the change right in the local user's
    // mask; it does not depend on the version.
    const bool canEdit = validator.hasSpace() && CSpace::isActivePhase(space.getPhase())
        && (quint32(space.getLocalUserRights()) & CRightMap::eFileChange);
    row.insert(VersionRole::IsDeletable, deletable);
    row.insert(VersionRole::CanEdit, canEdit);
}

} // namespace

CVersionModelDataFetcher::CVersionModelDataFetcher()
    : CModelDataFetcher(Single)
{ }

// A bad key, a withdrawn permission or a missing Space gives an empty default result. When only
// the versions cannot be read, the result still carries the key but no rows.
CFetchResult CVersionModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(fetchRequest.fetchType() == CFetchInfo::FullFetch,
                   "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    bool ok = false;
    const uint fileID = fetchRequest.key().toUInt(&ok);
    if (!ok || !fileID) {
        KX_ASSERT_TEXT(false, "(ok && fileID)");
        return CFetchResult();
    }
    if (!isFetchAllowed())
        return CFetchResult();
    CGuiItemCache* cache = CGuiItemCache::instance();
    const CDBFile file = cache->getFileByID(fileID);
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(file.getSpaceID(), 0, __FILE__, __LINE__);
    if (!space) {
        KX_ASSERT_TEXT(false, "!space.isNull()");
        return CFetchResult();
    }
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    bool read = false;
    QList<CDBVersion> versions = cache->getVersionsOfFile(fileID, &read);
    if (!read)
        return result;
    const QMap<int, int> numbers = numberMap(versions);
    CModelDataList rows;
    // One more than the list, because the current version is fetched by its ID and need not be in
    // the list.
    rows.reserve(versions.size() + 1);
    // The current version leads even when it cannot be read (an empty row
    // of ID 0 then stands for it).
    const quint32 currentID = file.getCurrentVersionID();
    rows << makeRow(currentID ? cache->getVersionByID(currentID) : CDBVersion(), file, *space, numbers, true);
    for (const CDBVersion& version : qAsConst(versions)) {
        // Asked again before each version, so that a long list can be given up midway; the rows
        // built so far are then dropped rather than returned as a partial list.
        if (!isFetchAllowed())
            return CFetchResult();
        // The current version already leads the list and would otherwise appear twice.
        if (version.getID() != currentID)
            rows << makeRow(version, file, *space, numbers, false);
    }
    result.setModelDataList(rows);
    return result;
}

QMap<int, int> CVersionModelDataFetcher::numberMap(const QList<CDBVersion>& versions)
{
    // Sorting works on a copy, so the caller's order, which fetch uses for the rows, stays as it
    // is. Ascending IDs matter because a missing number is derived from the versions before it:
    // stored numbers 1, 0, 5, 0 are shown as 1, 2, 5, 6.
    QList<CDBVersion> ordered = versions;
    std::sort(ordered.begin(), ordered.end(),
              [](const CDBVersion& a, const CDBVersion& b) { return a.getID() < b.getID(); });
    QMap<int, int> numbers;
    int highest = 0;
    for (const CDBVersion& version : qAsConst(ordered)) {
        const int own = int(version.getVersionNo());
        const int shown = own ? own : highest + 1;
        // The highest number never falls: after 5 and 3 an unnumbered version is shown as 6, not
        // 4.
        highest = qMax(highest, shown);
        numbers.insert(int(version.getID()), shown);
    }
    return numbers;
}

QString CVersionModelDataFetcher::displayTime(const QDateTime& time)
{
    return time.isValid() ? CDateTimeHelper::dateTimeToString(time.toLocalTime()) : QString();
}

// The state is written on every path and must not be null; it is 0 without a manager, a resource
// ID or a transfer.
QVariant CVersionModelDataFetcher::transferProgress(const QByteArray& resourceID, int* state)
{
    CTransferManager* transfers = CTransferManager::instance();
    *state = transfers && !resourceID.isEmpty() ? transfers->getTransferState(resourceID) : 0;
    // A state other than 0 can only come from an existing manager, so the pointer needs no further
    // test below. A progress of 45 becomes 0.45, and values under -1 are raised to -1.
    if (*state == 0)
        return QVariant();
    // -1 (size not known yet) gives -0.01.
    return QVariant(float(qMax(-1, transfers->getProgress(resourceID)) / 100.0));
}

CModelData CVersionModelDataFetcher::makeRow(const CDBVersion& version, const CDBFile& file, const CSpace& space,
                                             const QMap<int, int>& numbers, bool recentSection)
{
    CModelData row;
    row.insert(VersionRole::VersionID, uint(version.getID()));
    row.insert(VersionRole::FileID, uint(version.getFileID()));
    row.insert(VersionRole::SpaceID, uint(version.getSpaceID()));
    row.insert(VersionRole::ParentVersionID, uint(version.getParentVersionID()));
    addVersionPeople(row, version);
    row.insert(VersionRole::Size, version.getSize());
    // Size keeps the raw value, but the text is made from at least 0: a negative size would turn
    // into a huge number in the unsigned conversion.
    row.insert(VersionRole::DisplaySize, CSpaceModelDataFetcher::sizeText(quint64(qMax<qint64>(0, version.getSize()))));
    addVersionNumbers(row, version, numbers);
    addVersionStatus(row, version, file, space);
    row.insert(VersionRole::VersionGlobalID, version.getGlobalID());
    row.insert(VersionRole::VersionResourceID, version.getResourceID());
    row.insert(VersionRole::IsRecentVersionSection, recentSection);
    addVersionRights(row, version, file, space);
    // Filled by transferProgress, which therefore has to run before Uploading is set. A state
    // other than 0, 1 or 2 still gives a progress, but the row does not count as uploading.
    int state = 0;
    row.insert(VersionRole::TransferProgress, transferProgress(version.getResourceID(), &state));
    row.insert(VersionRole::Uploading, state == 1 || state == 2);
    return row;
}
