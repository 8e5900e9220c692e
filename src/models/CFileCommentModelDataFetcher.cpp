/*
 * Turns a comment key into list rows: the key picks a file's or a Space's comments, a database
 * query supplies them and makeRow() fills one row from each record. The version numbers of a file
 * are worked out before the query and shared by its rows. A missing profile picture is just noted
 * while the rows are built, so that a single server request follows the loop. isFetchAllowed() is
 * asked again between the costly steps, which lets a fetch stop early. canRemoveComment() is
 * static and takes plain IDs, so it can be asked without a fetch.
 */
#include "CFileCommentModelDataFetcher.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include "CStringHelper.h"
#include "RegServerCom/CRegServer.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "kernel/CAssertText.h"
#include "models/CFileCommentListModel.h"
#include "models/CVersionModelDataFetcher.h"

namespace {
using CommentRole = CFileCommentListModel::Role;

// All rights of the administrator role.
constexpr quint32 kAdministratorRights = 0x7FF;

// Times come as milliseconds since the epoch in a double. Zero or less gives an invalid QDateTime,
// which stands for no time; 1500.0 gives 1.5 seconds after the start of 1970 in UTC.
QDateTime commentTime(double msecs)
{
    return msecs > 0.0 ? QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC) : QDateTime();
}

} // namespace

CFileCommentModelDataFetcher::CFileCommentModelDataFetcher()
    : CModelDataFetcher(Single)
{ }

// Two kinds of empty answer leave here. A bad key or a fetch that is no longer allowed gives a
// default CFetchResult, while a file without comments, or one whose versions can't be read, gives
// a full result that carries the key and no rows.
CFetchResult CFileCommentModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(fetchRequest.fetchType() == CFetchInfo::FullFetch,
                   "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    bool ok = false;
    const CommentKey key = CommentKey::fromVariant(fetchRequest.key(), &ok);
    if (!ok) {
        KX_ASSERT_TEXT(false, "key.canConvert<CommentKey>()");
        return CFetchResult();
    }
    if (!isFetchAllowed())
        return CFetchResult();
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    QMap<int, int> numbers;
    CDBQuery query;
    if (key.type == CommentKey::File) {
        // A file ID of 0 selects the Space in the list model, so it has no place in a key of type
        // File.
        if (!key.id) {
            KX_ASSERT_TEXT(false, "fileID");
            return CFetchResult();
        }
        CGuiItemCache* cache = CGuiItemCache::instance();
        const CDBFile file = cache->getFileByID(key.id);
        // The status cache knows uncommented files; the table is not read for them.
        if (!CGuiVersionStatusCache::instance()->hasFileComments(file.getSpaceID(), file.getID()))
            return result;
        bool read = false;
        const QList<CDBVersion> versions = cache->getVersionsOfFile(file.getID(), &read);
        if (!read)
            return result;
        numbers = CVersionModelDataFetcher::numberMap(versions);
        if (!isFetchAllowed())
            return CFetchResult();
        query = CDBAPI().getCommentsOfFile(file.getID());
    } else {
        query = CDBAPI().getSpaceComments(key.id);
    }
    CModelDataList rows;
    // Gathers over all rows: makeRow() may set it but does not clear it again.
    bool askPictures = false;
    while (query.next()) {
        if (!isFetchAllowed())
            break;
        rows << makeRow(query, numbers, &askPictures);
    }
    // One request for every missing picture; the rows show them after the next fetch.
    if (askPictures && regServerExists())
        regServer()->requestUserInfoUpdate();
    result.setModelDataList(rows);
    return result;
}

// Reads the record the query stands on and leaves advancing to the caller. The caller must
// initialise askPictures, because this row's answer is or-ed into it.
CModelData CFileCommentModelDataFetcher::makeRow(const CDBQuery& query, const QMap<int, int>& numbers,
                                                 bool* askPictures) const
{
    const quint32 spaceID = query.getUInt(QStringLiteral("SpaceID"));
    const quint32 versionID = query.getUInt(QStringLiteral("VersionID"));
    const quint32 creatorID = query.getUInt(QStringLiteral("CreatorID"));
    const quint32 deleterID = query.getUInt(QStringLiteral("DeleterID"));
    const bool deleted = deleterID != 0;
    const QDateTime created = commentTime(query.getDouble(QStringLiteral("CreateTime")));
    const QDateTime deletedAt = commentTime(query.getDouble(QStringLiteral("DeleteTime")));
    const QString creator = userManager()->getUserNameForDevice(spaceID, creatorID);
    CModelData row;
    row.insert(CommentRole::CommentID, query.getUInt(QStringLiteral("ID")));
    row.insert(CommentRole::SpaceID, uint(spaceID));
    row.insert(CommentRole::FileID, query.getUInt(QStringLiteral("FileID")));
    row.insert(CommentRole::VersionID, uint(versionID));
    row.insert(CommentRole::CreatorID, uint(creatorID));
    row.insert(CommentRole::CreatorDisplayName, creator);
    const CUserAddress address = userManager()->getAddressOfDevice(spaceID, creatorID);
    // A picture is asked for when the URL is empty and the address also carries
    // A_CheckForModification; without that flag the row simply gets an empty URL.
    const QString picture = address.getProfilePictureUrl();
    row.insert(CommentRole::CreatorProfilePicture, picture.isEmpty() ? QUrl() : QUrl(picture));
    *askPictures |= picture.isEmpty() && (address.getAddressFlags() & CUserAddress::A_CheckForModification);
    row.insert(CommentRole::DeleterID, uint(deleterID));
    row.insert(CommentRole::DeleterDisplayName, userManager()->getUserNameForDevice(spaceID, deleterID));
    row.insert(CommentRole::CreateTime, created);
    row.insert(CommentRole::CreateDisplayTime, CVersionModelDataFetcher::displayTime(created));
    row.insert(CommentRole::DeleteTime, deletedAt);
    row.insert(CommentRole::DeleteDisplayTime, CVersionModelDataFetcher::displayTime(deletedAt));
    // The stored text of a deleted comment is not put into the row, even if the record still holds
    // it.
    row.insert(CommentRole::Comment, deleted ? QCoreApplication::translate("CFileCommentModelDataFetcher", "(Deleted)")
                                      : query.getString(QStringLiteral("Comment")));
    row.insert(CommentRole::IsDeleted, deleted);
    row.insert(CommentRole::CanRemoveComment, canRemoveComment(spaceID, creatorID, deleted));
    // A version ID of 0 means the comment belongs to no version. Both number roles are still set,
    // to 0 and an empty string.
    if (versionID) {
        const CDBVersion version = CGuiItemCache::instance()->getVersionByID(versionID);
        const int number = int(version.getVersionNo());
        row.insert(CommentRole::VersionNumber, uint(number));
        row.insert(CommentRole::VersionDisplayNumber, CStringHelper::versionNumberText(int(versionID), number, numbers));
    } else {
        row.insert(CommentRole::VersionNumber, 0);
        row.insert(CommentRole::VersionDisplayNumber, QString());
    }
    row.insert(CommentRole::AuthorInit, CStringHelper::getInitials(creator));
    return row;
}

bool CFileCommentModelDataFetcher::canRemoveComment(quint32 spaceID, quint32 creatorID, bool deleted)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
    if (!space) {
        KX_ASSERT_TEXT(false, "space");
        return false;
    }
    // Declared after the Space pointer, so it is destroyed first on each return below, while the
    // pointer still holds the Space.
    CSpaceUnlocker unlocker(space);
    const CSpaceUser* author = space->getUserByDeviceID(creatorID);
    if (!author) {
        KX_ASSERT_TEXT(false, "creator");
        return false;
    }
    const quint32 rights = quint32(space->getLocalUserRights());
    // The creator device was mapped to its Space user above and user IDs are compared here, so the
    // device itself need not be the local one.
    const bool own = author->getID() == space->getLocalUser() && (rights & CRightMap::eFileChange);
    // Each bit of the mask must be set: rights of 0x7FE lack the lowest one and fail, while 0xFFF
    // passes because bits above the mask are ignored.
    const bool administrator = (rights & kAdministratorRights) == kAdministratorRights;
    return !deleted && CSpace::isActivePhase(space->getPhase()) && (own || administrator);
}
