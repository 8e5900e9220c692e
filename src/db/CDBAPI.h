#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "db/CDBQuery.h"

// Types of the queue, Space, member, history and snapshot statements.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
struct TransferOutEntry;
class CDBSnapshot;

// The statement facade: one operation per SQL statement, each on the calling
// thread's own connection. Holds no state; build one on the stack.
class CDBAPI
{
public:
    CDBAPI() = default;
    virtual ~CDBAPI();

    // "Status IN (%1)" lists of tbl_history.
    static QString historyStatusListBelow500();
    static QString historyStatusListFrom500();

    // Generic builders over a table and an identifier column.
    bool deleteRows(const QString& table, const QString& column, quint32 value);
    bool deleteAllRows(const QString& table);
    CDBQuery selectRowsByColumn(const QString& table, const QString& column, const QList<quint32>& values,
                                const QString& condition, int limit, quint32 lastId);
    CDBQuery selectRowsOfSpace(const QString& table, const QString& column, quint32 value, const QString& condition,
                               int limit, quint32 lastId);
    bool hasRows(const QString& table, const QString& column, quint32 value);

    // Sets the column of a row unless it already holds the value.
    bool updateColumnIfChanged(quint32 id, const QString& table, const QString& column, const QVariant& value);
    bool setServerColumn(quint32 id, const QString& column, const QVariant& value);
    bool setSpaceColumn(quint32 id, const QString& column, const QVariant& value);
    bool setUserColumn(quint32 id, const QString& column, const QVariant& value);

    CDBQuery pragma(const QString& text, bool* ok = nullptr);
    // "SELECT MAX(ID) FROM tbl_history"; 0 for an empty table or a failure.
    quint32 getMaxHistoryID();

    // ---- Queues: outgoing events and transfers, incoming, delayed and
    // file-system events, downloads (definitions in CDBAPIQueues.cpp).
    bool insertEventOut(quint32 spaceId, const QByteArray& event);
    CDBQuery getEventsOut(quint32 spaceId, quint32 lastId);
    bool dequeueEventsOut(quint32 spaceId, quint32 lastEventId, const QByteArray& messageGlobalId,
                          const QMap<QByteArray, TransferOutEntry>& entries);
    bool insertTransferOut(quint32 spaceId, int type, const QByteArray& blobMD5, const QByteArray& globalId,
                           const QByteArray& event, const QByteArray& eventMD5, quint32* newId, bool* duplicate,
                           double createTime);
    bool insertTransferOut(quint32 spaceId, int type, const QByteArray& blobMD5, const QByteArray& globalId,
                           const QByteArray& event, const QByteArray& eventMD5, bool* duplicate, double createTime);
    // An empty blob global ID queues the snapshot message only.
    bool queueSnapshotTransfers(quint32 spaceId, const QByteArray& messageGlobalId,
                                const QByteArray& blobGlobalId = QByteArray(), const QByteArray& blobMD5 = QByteArray());
    CDBQuery getTransfersOutOfSpace(quint32 spaceId);
    CDBQuery getTransfersOut(const QList<quint32>& spaceIds, bool ascending, bool withVersionCount);
    CDBQuery getTransfersOutOfSpaces(const QList<quint32>& spaceIds);
    bool deleteTransferOut(quint32 id);
    bool getTransferOutByGlobalID(quint32 spaceId, const QByteArray& globalId, quint32* type);
    // The IDs among globalIds that name a queued blob row (type 1) of the
    // Space; false when the queue cannot be read.
    bool getQueuedBlobIDs(quint32 spaceId, const QList<QByteArray>& globalIds, QSet<QByteArray>* queued);
    bool setTransferOutBlobMD5(quint32 id, const QByteArray& blobMD5);
    bool getFirstTransferOutDelayed(const QList<quint32>& spaceIds);
    CDBQuery getDelayedUploadVersions();
    CDBQuery getTransfersOutDelayed(const QList<quint32>& spaceIds);
    bool moveTransfersOut(bool toDelayed, QList<quint32> spaceIds, QList<QByteArray>* movedBlobIds);
    bool restoreTransfersOut(const QList<quint32>& spaceIds, QList<QByteArray>* movedBlobIds);

    CDBQuery getEventsIn(quint32 spaceId, int type);
    bool insertEventIn(quint32 spaceId, const QByteArray& event, int type);
    bool deleteEventIn(quint32 id);
    CDBQuery getEventsDelayed(quint32 originalEventId);
    CDBQuery getEventsDelayedOfGroup(quint32 spaceId, quint32 delayGroupId);
    CDBQuery getEventDelayed(quint32 id);
    QList<quint32> getDelayGroupsOfSpace(quint32 spaceId);
    QList<quint32> getDelayGroupsOfEvent(quint32 originalEventId);
    bool insertEventDelayed(quint32 spaceId, const QByteArray& event, quint32 originalEventId, quint32 delayGroupId,
                            quint32* id, bool* duplicate = nullptr);
    bool deleteEventsDelayedOfEvent(quint32 originalEventId);
    bool deleteEventsDelayedOfSpace(quint32 spaceId);
    // Move delayed events back under their former row ID; an event whose ID is
    // taken in tbl_eventin stays delayed, the restored ones leave the delay table.
    bool restoreAllEventsDelayed(int* rows = nullptr);
    bool restoreEventsDelayedOfSpace(quint32 spaceId, int* rows = nullptr);

    CDBQuery getEventsFS(quint32 spaceId, int limit);
    CDBQuery getEventsFSDelayed(quint32 spaceId, int limit);
    CDBQuery getEventFSByMD5(quint32 spaceId, const QByteArray& md5);
    CDBQuery getEventFSDelayedByMD5(quint32 spaceId, const QByteArray& md5);
    bool insertEventFS(quint32 spaceId, const QByteArray& event, const QByteArray& md5, bool* duplicate = nullptr);
    bool insertEventFSDelayed(quint32 spaceId, const QByteArray& event, const QByteArray& md5,
                              bool* duplicate = nullptr);
    bool updateEventFS(quint32 id, const QByteArray& event, const QByteArray& md5, bool* changed = nullptr);
    bool updateEventFSDelayed(quint32 id, const QByteArray& event, const QByteArray& md5, bool* changed = nullptr);
    bool deleteEventFS(quint32 id);
    CDBQuery getTransfersLoadOfSpace(quint32 spaceId);
    // False with *duplicate set when the Space has a row for the resource.
    bool insertTransferLoad(quint32 spaceId, const QByteArray& resourceId, qint64 size, quint32* id,
                            bool* duplicate, double createTime);
    CDBQuery getTransfersLoad(const QList<quint32>& spaceIds, bool withVersionCount);

    // ---- Space and server rows; clearing, resetting and purging a Space
    // (definitions in CDBAPISpaces.cpp).
    bool insertSpace(quint32* id, bool* duplicate, quint32 registrationId, quint32 phase, quint32 phaseOptions,
                     int mode, quint32 flags, const QString& originalName, const QByteArray& url,
                     const QByteArray& globalId, const QString& spaceRoot, const QString& backupSpaceRoot,
                     quint32 pollInterval, const QByteArray& spaceKey, quint32 serverVersionCount,
                     const QByteArray& depotGlobalId, quint32 logPageSize, const QDateTime& creationTime,
                     quint32 spaceServerFlags);
    CDBQuery getSpacesOfRegistration(quint32 registrationId);
    CDBQuery getSpaceIDsOfRegistration(quint32 registrationId);
    CDBQuery getSpace(quint32 spaceId, quint32 registrationId = 0);
    bool getSpaceByGlobalID(const QByteArray& globalId, bool* ok = nullptr);
    bool deleteSpaceByGlobalID(const QByteArray& globalId);
    bool setSpacePhase(quint32 spaceId, quint32 phase, quint32 phaseOptions);
    bool updateSpaceColumn(quint32 spaceId, const QString& column, quint32 value);
    bool updateSpaceColumn(quint32 spaceId, const QString& column, quint64 value);
    bool updateSpaceColumn(quint32 spaceId, const QString& column, double value);
    bool updateSpaceColumn(quint32 spaceId, const QString& column, const QString& value);
    bool setSpaceRestoreID(quint32 spaceId, quint64 restoreId);
    bool setSpaceLogPosition(quint32 spaceId, const QString& position, int type);
    // The log position just after the last message of the Space's log that
    // was read correctly (a device-local value; empty when none is known).
    bool setSpaceLastReadLogPosition(quint32 spaceId, const QString& position);
    QString getSpaceLastReadLogPosition(quint32 spaceId);
    bool insertServer(quint32* id, quint32 registrationId, const QString& serverName, const QByteArray& serverGlobalId,
                      const QString& serverOwnerName, const QByteArray& serverUrl, const QDateTime& creationTime,
                      quint32 repositoryId, const QString& contractNumber, const QString& publicKeyId,
                      quint32 serverFlags, quint32 logPageSize);
    CDBQuery getServersOfRegistration(quint32 registrationId);
    CDBQuery getServer(quint32 serverId);
    bool deleteServer(quint32 serverId);
    bool updateServerColumn(quint32 serverId, const QString& column, const QString& value);

    bool deleteSpaceEvents(quint32 spaceId);
    bool deleteSpaceTransfers(quint32 spaceId);
    bool deleteSpaceFiles(quint32 spaceId, bool keepRoot);
    bool deleteHistoryOfSpace(quint32 spaceId);
    bool deleteSpaceUsers(quint32 spaceId, bool keepCreator, bool keepLocalUser, bool keepLocalDevice);
    bool deleteSpaceContentRows(quint32 spaceId);
    bool clearSpace(quint32 spaceId, bool archive, bool deletePackages, bool keyNoteKind, const QByteArray& globalId,
                    bool skipKeyNote);
    bool resetSpace(quint32 spaceId);
    bool deleteRegistration(quint32 registrationId, bool markOnly);
    // All devices of a member but those listed.
    bool deleteOtherDevicesOfUser(quint32 userId, const QList<quint32>& keepDeviceIds);

    // Files and versions ------------------------------------------------------
    // Listings of tbl_file rows (optionally joined with versions); each
    // returns the executed query. Paths follow the Path convention of
    // tbl_file: the containing folder's text ending in "/".
    CDBQuery getFileList(const QList<quint32>& spaceIDs, const QString& path, const QString& flags, bool subtree,
                         bool orderByPath, bool orderByFileID, bool ascending, int filter, const QString& name,
                         int matchKind, bool caseSensitive, int limit, quint32 afterFileID);
    // Column set 2 returns one row per qualifying version; a paged walk over
    // it continues after the pair (afterFileID, afterVersionID) of its last
    // row ("vID"), so a page that ends among one file's rows loses nothing.
    CDBQuery getFileVersionList(const QList<quint32>& spaceIDs, int columns, const QString& path, bool subtree,
                                bool orderByPath, bool orderByFileID, bool ascending, bool withPackage,
                                const QString& name, int matchKind, int limit, quint32 afterFileID,
                                quint32 afterVersionID = 0);
    CDBQuery getFilesWithPendingUploads(const QList<quint32>& spaceIDs, const QString& path, const QString& flags,
                                        bool subtree, const QString& name, int matchKind);
    CDBQuery getFileVersionRows(quint32 spaceID, const QString& path, bool subtree);

    // tbl_file rows.
    CDBQuery getFile(quint32 fileID);
    CDBQuery getFileByGlobalID(const QByteArray& globalID);
    CDBQuery getFileOfVersionGlobalID(const QByteArray& versionGlobalID);
    CDBQuery getFileByPathName(quint32 spaceID, const QString& path, const QString& name);
    CDBQuery getFileByPathNameFlags(quint32 spaceID, const QString& path, const QString& name, const QString& flags);
    CDBQuery getFilesByIDs(const QList<quint32>& fileIDs, const QString& flags);
    // The folder key of the GUI read cache, given by its parts.
    CDBQuery getFolderEntriesByIDs(const QList<quint32>& fileIDs, quint32 spaceID, const class CPath& folder,
                                   bool trashed);
    CDBQuery getPathEntries(quint32 spaceID, quint32 fileID, const QString& entryPath, bool trashed);
    CDBQuery getTrashedEntriesBefore(quint32 spaceID, const QString& path, const QDateTime& time);
    CDBQuery getFilesWithMoreVersionsThan(quint32 spaceID, quint32 n, const QString& flags);
    bool hasFiles(quint32 spaceID, const QString& flags);
    bool insertFile(quint32 spaceID, quint32 creatorID, quint32 trasherID, quint32 currentVersionIDInFS,
                    quint32 versionNo, const QString& path, const QString& name, const QByteArray& globalID,
                    double createTime, double trashTime, qint64 fsID, int flags, quint32 attributes,
                    quint32 permissions, quint32* newID);
    bool deleteFile(quint32 fileID);
    bool setFileFlags(quint32 fileID, int flags);
    bool setFileCurrentVersionID(quint32 fileID, quint32 versionID);
    bool setFileCurrentVersionIDInFS(quint32 fileID, quint32 versionID);
    bool setFileCreateTime(quint32 fileID, const QDateTime& time);
    bool setFileTrashTime(quint32 fileID, const QDateTime& time);
    bool setFileFSID(quint32 fileID, qint64 fsID);
    bool setFileVersionNo(quint32 fileID, quint32 versionNo);
    bool setFileAttributesColumn(quint32 fileID, quint32 attributes);
    bool setFilePermissions(quint32 fileID, quint32 permissions);
    bool setFileName(quint32 fileID, const QString& name);
    bool setFilePath(quint32 fileID, const QString& path);
    bool setFileCreatorID(quint32 fileID, quint32 userID);
    bool setFileTrasherID(quint32 fileID, quint32 userID);
    bool setFileAttributes(quint32 fileID, quint32 attributes, quint32 permissions);
    bool setFileInFS(quint32 fileID, quint32 versionID, qint64 fsID);
    bool clearFileInFS(quint32 fileID);
    bool setFileFlagsClearInFS(quint32 fileID, int newFlags);
    bool trashFile(quint32 fileID, int newFlags, quint32 trasherID, const QDateTime& trashTime);

    // tbl_version rows.
    CDBQuery getVersion(quint32 versionID);
    CDBQuery getVersionByGlobalID(const QByteArray& globalID);
    CDBQuery getVersionsOfFile(quint32 fileID, const QString& flags, bool ascending);
    CDBQuery getVersionsOfFileAscending(quint32 fileID, const QString& flags);
    CDBQuery getVersionsOfFileDescending(quint32 fileID, const QString& flags);
    CDBQuery getVersionsByResourceID(const QByteArray& resourceID, bool walkOnce = false);
    CDBQuery getVersionsByResourceIDFlags(const QByteArray& resourceID, const QString& flags);
    CDBQuery getVersionsAndFilesByResourceID(const QByteArray& resourceID, bool walkOnce = false);
    CDBQuery getVersionsOfSpaceFlags(quint32 spaceID, const QString& fileFlags, const QString& versionFlags);
    CDBQuery getVersionsByIDs(const QList<quint32>& versionIDs);
    CDBQuery getVersionsOfSpace(quint32 spaceID, const QString& flags, int limit, quint32 afterFileID,
                                quint32 afterVersionID);
    CDBQuery getOldVersionsOfFile(quint32 fileID, quint32 n, const QString& flags);
    QList<quint32> getVersionIDsByResourceID(const QByteArray& resourceID);
    bool insertVersion(quint32 spaceID, quint32 fileID, quint32 parentVersionID, quint32 resolvingVersionID,
                       quint32 creatorID, quint32 deleterID, double createTime, double archiveTime,
                       double deleteTime, double addedToSpaceTime, qint64 size, quint32 versionNo, int flags,
                       const QByteArray& fingerprint, const QByteArray& globalID, const QByteArray& resourceID,
                       quint32* newID);
    bool deleteVersionsOfFile(quint32 fileID);
    bool setVersionFlags(quint32 versionID, int flags);
    bool setVersionCreateTime(quint32 versionID, const QDateTime& time);
    bool setVersionNo(quint32 versionID, quint32 versionNo);
    bool setVersionSizeAndFingerprint(quint32 versionID, qint64 size, const QByteArray& fingerprint);
    bool setVersionDeleted(quint32 versionID, int flags, quint32 deleterID, const QDateTime& deleteTime);
    bool setVersionsArchived(const QByteArray& resourceID, bool archived);
    bool clearVersionFlagsOfFile(quint32 fileID);

    // Counts, sizes and change feeds of files and versions.
    int countFiles(quint32 spaceID, const QString& parentPath, const QString& folderName, const QString& flags,
                   const QString& name);
    CDBQuery getVersionCounts(const QList<quint32>& spaceIDs);
    // The same fields for just these files (an empty list gives no rows).
    CDBQuery getVersionCountsOfFiles(const QList<quint32>& fileIDs);
    CDBQuery getVersionResources(quint32 spaceID, const QString& fileFlags, int folderPresence,
                                 const QString& versionFlags, int versionSelection);
    CDBQuery getVersionsChangedSince(const QList<quint32>& spaceIDs, const QDateTime& time);
    CDBQuery getPublicationsChangedSince(const QList<quint32>& spaceIDs, const QDateTime& time);
    bool getFileCountAndSize(quint32 spaceID, quint64* count, quint64* size);
    bool getLocalFileCountAndSize(quint32 spaceID, quint64* count, quint64* size);
    bool getAllVersionsCountAndSize(quint32 spaceID, quint64* count, quint64* size);

    // Offline-available flags of a Space's files and versions.
    bool setFlagOnLocalFiles(quint32 spaceID);
    bool setFlagOnFiles(quint32 spaceID, bool set);
    bool clearFlagOnVersions(quint32 spaceID);
    // Statement texts of the offline-availability task; the Space ID is
    // bound at position 0.
    static QString getLocalFilesOfSpace();
    static QString getLocalFilesDescending();
    static QString getMissingLocalFiles();
    static QString getVersionsWithNames();
    // Files and versions (end) ------------------------------------------------

    // ---- Invitations, address book, members, devices and member meta values
    // (definitions in CDBAPIMembers.cpp).
    CDBQuery getInvitations(quint32 registrationId);
    bool insertInvitation(quint32 registrationId, quint32 serverMessageId, const QString& messageText,
                          quint32 replaceId, quint32* id);
    bool deleteInvitation(quint32 id);
    bool setInvitationRead(quint32 id);
    CDBQuery getAddressBook(quint32 registrationId);
    CDBQuery getAddressServerNames(quint32 registrationId);
    CDBQuery getAddressesOfSpace(quint32 spaceId, int limit, quint32 lastId);
    bool insertAddress(quint32 registrationId, const QString& userRegName, const QString& regServerName,
                       const QString& regEmail, int addressFlags, const QString& userProfile, quint32* id);
    // Flags and profile are written only when given.
    bool updateAddress(quint32 id, const QString& userRegName, const QString& regServerName, const QString& regEmail,
                       const int* addressFlags = nullptr, const QString* userProfile = nullptr);
    bool setAddressFlags(quint32 id, int flags);
    bool markAddressesOfRegistration(quint32 registrationId);

    static QString userTimeColumn(int status);
    static QString deviceTimeColumn(int status);
    CDBQuery getUsersChangedSince(const QList<quint32>& spaceIds, const QDateTime& time);
    CDBQuery getUsersOfSpace(quint32 spaceId, int limit, quint32 lastId);
    bool setUserStatus(quint32 userId, int status, const QDateTime& time, bool withoutTimeColumn = false);
    bool setUserStatusAndRights(quint32 userId, int status, const QDateTime& time, quint32 rights,
                                bool withoutTimeColumn = false);
    bool updateUser(quint32 userId, int status, const QDateTime& joinTime, const QDateTime& leaveTime,
                    const QDateTime& inviteTime, const QDateTime& kickTime, const QDateTime& lastActiveTime,
                    quint32 rights);
    bool insertUser(quint32 spaceId, quint32 addressId, int status, const QDateTime& time, quint32 rights, quint32* id,
                    bool withoutTimeColumn = false);
    bool insertUserWithTimes(quint32 spaceId, quint32 addressId, int status, const QDateTime& joinTime,
                             const QDateTime& leaveTime, const QDateTime& inviteTime, const QDateTime& kickTime,
                             const QDateTime& lastActiveTime, quint32 rights, quint32* id);
    CDBQuery getDevicesOfUser(quint32 userId);
    CDBQuery getDevicesOfSpace(quint32 spaceId, int limit, quint32 lastUserId, quint32 lastDeviceId);
    bool setDeviceStatus(quint32 deviceId, int status, const QDateTime& time);
    bool insertDevice(quint32 userId, const QString& deviceGlobalId, int status, quint32 regServerDeviceId,
                      const QDateTime& time, quint32 catagory, const QString& deviceName, const QString& deviceType,
                      quint32* id);
    bool insertDeviceWithTimes(quint32 userId, const QString& deviceGlobalId, int status, quint32 regServerDeviceId,
                               const QDateTime& joinTime, const QDateTime& leaveTime, const QDateTime& kickTime,
                               const QDateTime& lastActiveTime, quint32 catagory, const QString& deviceName,
                               const QString& deviceType, quint32* id);
    // The member's device row of a global ID; *id 0 when there is none.
    bool findDeviceOfUser(quint32 userId, const QString& deviceGlobalId, quint32* id);
    bool updateDeviceWithTimes(quint32 deviceId, int status, quint32 regServerDeviceId, const QDateTime& joinTime,
                               const QDateTime& leaveTime, const QDateTime& kickTime, const QDateTime& lastActiveTime,
                               quint32 catagory, const QString& deviceName, const QString& deviceType);
    CDBQuery getUserMetaOfUser(quint32 userId);
    CDBQuery getUserMetaOfSpace(quint32 spaceId, int limit, quint32 lastUserId, quint32 lastMetaId);
    bool setUserMetaValue(quint32 metaId, const QString& value);
    bool insertUserMeta(quint32 userId, const QString& name, const QString& value, quint32* id);

    // ---- Space meta values, server deletions, folder directories; activity
    // history; version-cache packages (definitions in CDBAPIHistory.cpp).
    CDBQuery getSpaceMeta(quint32 spaceId, int type, int limit, quint32 lastId);
    // A null value deletes the entry; the type is set only when it is created.
    bool setSpaceMeta(quint32 spaceId, const QString& name, const QString& value, int type);
    bool deleteSpaceMeta(quint32 spaceId, const QString& name);
    bool getSpaceMetaValue(quint32 spaceId, const QString& name, QString* value, int* type);
    CDBQuery getTransfersDeleteOfSpace(quint32 spaceId);
    bool insertTransferDelete(quint32 spaceId, int type, const QByteArray& resourceId, const QByteArray& event,
                              const QByteArray& eventMD5, bool* duplicate = nullptr);
    bool deleteTransferDelete(quint32 id);
    CDBQuery getDirectoriesInFolder(quint32 spaceId, const QString& path, bool subtree);

    bool insertHistory(quint32 spaceId, int origin, int event, int status, qint64 size, const QByteArray& resourceId,
                       const QString& spaceName, const QString& userName, const QString& subject,
                       const QString& details, quint32 fileId, quint32 versionId, quint32* id, double startTime,
                       double lastActiveTime);
    // Null texts and a file and version ID of 0 leave the stored values.
    bool updateHistory(quint32 id, int status, quint32 fileId, quint32 versionId, const QString& details,
                       const QString& subject, double lastActiveTime);
    bool updateHistoryTransfer(quint32 id, int status, qint64 size, const QByteArray& resourceId, quint32 fileId,
                               quint32 versionId, double lastActiveTime, double startTime);
    bool setHistoryStatusDetails(quint32 id, int status, const QString& details, double lastActiveTime);
    bool deleteHistoryWithStatus(int status);
    bool deleteHistory(quint32 id);
    CDBQuery getHistoryToResume(const QList<quint32>& spaceIds);
    CDBQuery getHistoryOfSpace(quint32 spaceId, quint32 highestId);
    CDBQuery getHistoryByStatus(quint32 spaceId, const QString& statusList, int limit, quint32 afterId);
    CDBQuery getHistory(quint32 id);
    CDBQuery getHistoryByResourceID(const QByteArray& resourceId);
    CDBQuery runSelect(const QString& sql);

    bool getPackagesTotalSize(qint64* size);
    bool getPackagesSizeExcluding(qint64* size);
    bool getPackagesSizeWithStatus(qint64* size);
    CDBQuery getPackagesToClean(int statusLimit, const QDateTime& statusTime, const QDateTime* accessTime, int limit);
    CDBQuery getPackage(const QByteArray& resourceId);
    // The Status of each package of the list that has a row; false when the
    // packages cannot be read.
    bool getPackageStatuses(const QList<QByteArray>& resourceIds, QHash<QByteArray, int>* statuses);
    CDBQuery getPackagesWithError();
    bool insertPackage(quint32 spaceId, const QByteArray& resourceId, qint64 size, int status, int errorStatus);
    bool touchPackage(const QByteArray& resourceId);
    bool deletePackage(const QByteArray& resourceId, int* rows);
    bool deletePackagesOfSpace(quint32 spaceId);
    bool setPackageStatus(const QByteArray& resourceId, int status, int* rows = nullptr);
    bool setPackageDownloaded(const QByteArray& resourceId, int status, qint64 size, int* rows = nullptr);
    bool setPackageErrorStatus(const QByteArray& resourceId, int errorStatus);
    bool setPackagesErrorStatusOfSpace(quint32 spaceId);

    // ---- Comments, publications, registration-server jobs, notification
    // messages, logins and snapshots (definitions in CDBAPIComments.cpp).
    bool insertComment(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 creatorId,
                       const QDateTime& createTime, const QByteArray& globalId, const QString& comment, quint32* id);
    CDBQuery getCommentByGlobalID(const QByteArray& globalId);
    CDBQuery getComment(quint32 id);
    CDBQuery getCommentsOfFile(quint32 fileId);
    CDBQuery getSpaceComments(quint32 spaceId);
    CDBQuery getCommentsOfSpaces(const QList<quint32>& spaceIds, int limit, quint32 afterId);
    CDBQuery getCommentsChangedSince(const QList<quint32>& spaceIds, const QDateTime& time);
    int getSpaceCommentsChangedSince(quint32 spaceId, const QDateTime& time);
    bool deleteComment(quint32 id, quint32 deleterId, const QDateTime& deleteTime);
    bool deleteCommentsOfFile(quint32 fileId);
    // Presence mask: bit 0 the expiry time is given, bit 1 the flags.
    bool setPublishedVersion(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 publisherId,
                             const QDateTime& publishTime, const QDateTime& expiryTime, int publishFlags,
                             int presenceMask, quint32 deleterId, const QDateTime& deleteTime,
                             const QString& publishName);
    bool updatePublishedVersion(quint32 spaceId, quint32 fileId, quint32 versionId, const QDateTime& expiryTime,
                                int publishFlags, int presenceMask);
    bool unpublishVersion(quint32 spaceId, quint32 fileId, quint32 versionId, quint32 deleterId,
                          const QDateTime& deleteTime);
    CDBQuery getActivePublicationOfVersion(quint32 versionId);
    CDBQuery getActivePublicationsOfFile(quint32 fileId);
    CDBQuery getPublishedVersions(const QList<quint32>& spaceIds, int limit, quint32 afterId);
    bool deletePublicationsOfFile(quint32 fileId);

    bool insertRegistration(quint32* id, const QString& userRegName, const QString& regEmail, int current,
                            const QByteArray& loginData, const QByteArray& regServerList, const QByteArray& regRepoData);
    CDBQuery getRegistrations(quint32 id);
    CDBQuery findRegistration(const QString& nameOrEmail);
    bool setRegistrationLogin(quint32 id, const QString& userRegName, const QString& regEmail,
                              const QByteArray& loginData);
    bool setRegistrationServerList(quint32 id, const QByteArray& regServerList);
    bool setRegistrationRepoData(quint32 id, const QByteArray& regRepoData);
    void setCurrentLogin(quint32 id);
    bool insertRegServerMessage(quint32 registrationId, quint32 spaceId, int messageType, const QByteArray& messageText);
    CDBQuery getNextRegServerMessage(quint32 registrationId, quint32 afterId);
    CDBQuery getNotificationMessages(quint32 registrationId);
    bool insertNotificationMessage(quint32 registrationId, quint32 spaceId, quint32 fileId, quint32 versionId,
                                   const QDateTime& created, const QString& subject, const QString& messageText,
                                   const QString& receivers);
    bool setNotificationReceivers(quint32 id, const QString& receivers);

    bool insertSnapshot(quint32 spaceId, quint32 databaseVersion, const QString& kernelVersion,
                        const QByteArray& globalId, const QString& spaceLogPosition, const QByteArray& resourceId,
                        double createTime, const QByteArray& creatorGlobalId, qint64 size,
                        const QByteArray& fingerprint, int phase, const QByteArray& event, quint32* id);
    CDBQuery getSnapshotByGlobalID(const QByteArray& globalId);
    CDBQuery getSnapshotByResourceID(const QByteArray& resourceId);
    CDBQuery getSnapshotsOfSpace(quint32 spaceId, const QSet<int>& phases);
    bool setSnapshotPhase(quint32 id, int phase);
    bool setSnapshotDeleted(quint32 id, const QByteArray& deleterGlobalId, double deleteTime);
    bool setSnapshotEvent(quint32 id);

    // ---- Checks and repairs of the whole database (CDBAPIChecks.cpp).
    bool shouldRecover();
    QSet<quint32> getSpacesWithMixedCaseFilePaths(bool* ok = nullptr);
    QSet<quint32> findDuplicateGlobalIDs(const QString& table, const QString& selectColumn,
                                         const QString& globalIdColumn, const QString& condition, bool deleteDuplicates,
                                         bool* ok = nullptr);
    QSet<quint32> repairDuplicateGlobalIDs(bool deleteDuplicates, bool* ok = nullptr);
    bool clearFileGlobalID();
    bool repairGlobalIDValues();
    bool repairSpaceGlobalIDs();
    bool repairServerGlobalIDs();
    bool repairTransferRows();
    bool deleteOrphanNotifications();
    bool repairSpaceModes();
    CDBQuery runPragma(const QString& text, bool* ok = nullptr);

    // ---- Rows of a snapshot load (definitions in CDBAPISnapshotRows.cpp).
    // The Space meta rows of one type.
    bool deleteSpaceMetaOfType(quint32 spaceId, int type);

private:
    bool setColumnOfTable(const QString& sqlTemplate, quint32 id, const QString& column, const QVariant& value);
    // A page of rows in ascending order of an ID column: " AND <id> > ?" after
    // lastId (0 starts at the beginning), " ORDER BY <id> ASC" unless one row
    // is asked for, " LIMIT ?" for a limit above 0. bindPageAfter binds the
    // values in that order from position on.
    static void appendPageAfter(QString& sql, const QString& idColumn, int limit, quint32 lastId);
    static void bindPageAfter(CDBQuery& query, int& position, int limit, quint32 lastId);
    // Runs the statement for slices of up to kIDsPerStatement of the IDs, each
    // slice taking the place of %1 as a list of placeholders, after the
    // leading values; row is called for each row. A statement waits for the
    // database lock once, where a statement an ID would wait once for each:
    // behind a busy writer that is a wait of milliseconds an ID.
    static constexpr int kIDsPerStatement = 500;
    static constexpr int kFewIDs = 16;
    static bool selectForIDs(const QString& sqlTemplate, const QVariantList& leading, const QList<QByteArray>& ids,
                             const std::function<void(CDBQuery&)>& row);
    // Runs a cached statement whose one "?" takes the value; a null byte array
    // is bound as an empty one.
    static CDBQuery selectByNumber(const QString& sql, quint32 value);
    static CDBQuery selectByBytes(const QString& sql, const QByteArray& value, bool walkOnce = false);
};
