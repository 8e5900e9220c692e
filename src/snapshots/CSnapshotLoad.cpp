/*
 * Replaces a Space's content with that of a snapshot file. The load first opens the file, then
 * clears the old content, then reads records in batches, each written in its own transaction. The
 * ID maps and the last file record outlive a batch, because a record may refer to rows made
 * several batches earlier. Success needs the end marker, restored database settings and a Space
 * row with an owner; after a failure the load clears the Space again unless it has been told to
 * stop.
 */
#include "snapshots/CSnapshot.h"

#include <QDataStream>

#include "CGlobal.h"
#include "CLocking.h"
#include "core/CSpace.h"
#include "core/ILoginDataHook.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CDir.h"
#include "fs/CFile.h"

namespace {

using T = CSnapshotDataType;

// Holds the process-wide database write lock for one statement.
class CSnapshotDatabaseWriteLock
{
public:
    // Locking in the constructor and unlocking in the destructor releases the lock on every way
    // out of the scope.
    CSnapshotDatabaseWriteLock() { CLocking::lockDatabaseForWrite(); }
    ~CSnapshotDatabaseWriteLock() { CLocking::unlockDatabase(); }
    CSnapshotDatabaseWriteLock(const CSnapshotDatabaseWriteLock&) = delete;
    CSnapshotDatabaseWriteLock& operator=(const CSnapshotDatabaseWriteLock&) = delete;
};

} // namespace

bool CSnapshot::clearSpaceContent()
{
    if (!m_Space) {
        KX_ASSERT(m_Space);
        return false;
    }
    // One transaction: the content goes as a whole or stays. The shared Space
    // meta rows are content too: a failed load leaves none of them behind.
    CDBTransactionGuard guard;
    // The chain stops at the first step that fails, so commit is reached only when both deletions
    // worked. Type 1 is also the type processSpaceMetaData writes, which is why clearing after a
    // failed load removes the rows that load added.
    return guard.begin() && m_DBAPI->deleteSpaceContentRows(m_Space->getSpaceID())
        && m_DBAPI->deleteSpaceMetaOfType(m_Space->getSpaceID(), 1) && guard.commit();
}

bool CSnapshot::storePragma(const QString& pragma, bool withLock)
{
    // Stays false unless the database call reports success through the pointer.
    bool ok = false;
    if (withLock) {
        CSnapshotDatabaseWriteLock lock;
        m_DBAPI->pragma(pragma, &ok);
    } else {
        m_DBAPI->pragma(pragma, &ok);
    }
    return ok;
}

bool CSnapshot::load(const QByteArray& globalID)
{
    if (!m_Space || globalID.isEmpty()) {
        KX_ASSERT(m_Space && !globalID.isEmpty());
        return false;
    }
    if (!canContinue())
        return false;
    m_SnapshotID = globalID;
    m_FilePath = snapshotFilePath(false);

    // The file must be there and readable before the Space's content goes.
    CFile file(m_FilePath);
    if (m_FilePath.isEmpty() || !CFile::exists(m_FilePath)) {
        KX_ASSERT(CFile::exists(m_FilePath));
        LOG_CRITICAL << "failed to load snapshot" << globalID << "- no file" << m_FilePath.toString();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Failed to open" << file.QFile::errorString() << m_FilePath.toString();
        LOG_CRITICAL << "failed to load snapshot" << globalID;
        return false;
    }

    m_Counts.clear();
    m_IDMap->clear();
    m_LastFileData = CSnapshotData();
    // Has to follow clear(), which resets the Space ID to 0; the processors read it through
    // getSpaceID, which asserts that it is set.
    m_IDMap->setSpaceID(m_Space->getSpaceID());
    bool result = false;
    if (clearSpaceContent()) {
        QDataStream stream(&file);
        result = loadData(stream);
    }
    if (!result) {
        LOG_CRITICAL << "failed to load snapshot" << globalID;
        // No partial content stays behind.
        if (canContinue())
            clearSpaceContent();
    } else {
        printReport(true);
    }
    // The maps are of use only during one load. The counts survive a successful load and are
    // dropped after a failed one.
    m_IDMap->clear();
    if (!result)
        m_Counts.clear();
    m_LastFileData = CSnapshotData();
    file.close();
    return result;
}

bool CSnapshot::loadData(QDataStream& stream)
{
    if (!m_Space || stream.status() != QDataStream::Ok) {
        KX_ASSERT(m_Space && stream.status() == QDataStream::Ok);
        return false;
    }
    LOG_TRACE << "start loading snapshot...";
    // NORMAL still syncs at every checkpoint in WAL mode, so that an OS crash
    // in the middle of a load cannot corrupt the database.
    if (!storePragma(QStringLiteral("synchronous=NORMAL"), true)) {
        KX_ASSERT(false);
        return false;
    }
    QList<CSnapshotData> batch;
    batch.reserve(BatchSize);
    int total = 0;
    bool atEnd = false;
    bool ok = true;
    CSnapshotData record;
    // The loop ends with ok still true only through the end marker. A file that was cut short
    // therefore fails, even if every record before the cut was readable.
    while (ok) {
        if (!canContinue() || stream.status() != QDataStream::Ok) {
            ok = false;
            break;
        }
        record.load(stream);
        const quint32 type = record.getType();
        // Only records of a valid type and the end marker enter the batch. Ignorable and unknown
        // types are skipped without failing the load, so they count neither towards the batch size
        // nor towards the total.
        if (record.hasValidType()) {
            batch.append(record);
        } else if (type == T::SDT_EndOfStream) {
            atEnd = true;
            batch.append(record);
        } else if (type == T::SDT_Ignore) {
            LOG_WARNING << "Ignoring optional snapshot data in snapshot";
            continue;
        } else if (type == T::SDT_Upgrade) {
            LOG_WARNING << "Upgrade required";
            // The Space is marked and the load still fails, since the records that follow cannot
            // be relied on to be understood here.
            m_Space->setUpgradeRequired();
            ok = false;
            break;
        } else if (type == T::SDT_Corrupted) {
            // The stream stands somewhere inside the record: reading on could
            // turn the rest of it into rows.
            LOG_CRITICAL << "Corrupted snapshot data in snapshot";
            ok = false;
            break;
        } else {
            LOG_WARNING << "Ignoring unknown snapshot data type" << type;
            continue;
        }
        // The end marker flushes a batch that is not full. It travels through processRecords like
        // a record, because it is what completes a file still waiting for its current version. The
        // total includes the marker.
        if (batch.size() >= BatchSize || atEnd) {
            LOG_TRACE << "start transaction";
            if (!processRecords(batch)) {
                ok = false;
                break;
            }
            total += batch.size();
            batch.clear();
            LOG_TRACE << "commit transaction - total inserts:" << total;
        }
        if (atEnd)
            break;
    }
    // Runs after failed batches too, so that the weaker setting does not outlast the load. By now
    // each batch's transaction has ended; SQLite does not change the synchronous level inside one.
    const bool restored = storePragma(QStringLiteral("synchronous=FULL"), true);
    // A passive checkpoint copies what it can from the WAL without waiting for readers or writers,
    // so it is run without the write lock.
    const bool checkpointed = storePragma(QStringLiteral("wal_checkpoint(PASSIVE)"), false);
    if (ok && atEnd && restored && checkpointed) {
        LOG_TRACE << "finished loading snapshot...";
        // The row can be checked only now, since user records anywhere in the stream may set the
        // creator and owner.
        return checkSpaceCreatorAndOwner();
    }
    LOG_CRITICAL << "loadData failed";
    return false;
}

bool CSnapshot::processRecords(const QList<CSnapshotData>& records)
{
    if (records.isEmpty()) {
        KX_ASSERT(!records.isEmpty());
        return false;
    }
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    for (const CSnapshotData& record : records) {
        if (!processData(record))
            return false; // the guard rolls the batch back
    }
    // Rows of a batch become permanent together. Earlier batches are already committed, so a later
    // failure is undone by clearing the Space in load, not by this guard.
    return guard.commit();
}

namespace {

// Texts and byte strings of a record from another device are bounded; names
// and paths have their own rules in processFileData.
QString snapshotRecordBoundsProblem(const CSnapshotData& record)
{
    using K = CSnapshotDataAttributeBase;
    const CValueMap& values = record.valueMap();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant& value = it.value();
        if (value.userType() == QMetaType::QString) {
            // A comment may have 1048576 characters, other texts 65536. Values that are neither
            // text, bytes nor metadata pass through this loop unchecked.
            const int limit = it.key() == K::SDAK_Comment ? CSnapshotEntryRules::MaxCommentLength
                                                           : CSnapshotEntryRules::MaxTextLength;
            const QString problem = CSnapshotEntryRules::checkText(value.toString(), limit, "text");
            if (!problem.isEmpty())
                return QStringLiteral("%1: %2").arg(snapshotDataKeyToString(it.key()), problem);
        } else if (value.userType() == QMetaType::QByteArray) {
            // Byte strings are limited by their size in bytes and may hold NUL bytes, unlike
            // texts.
            if (value.toByteArray().size() > CSnapshotEntryRules::MaxTextLength)
                return QStringLiteral("%1: value too long").arg(snapshotDataKeyToString(it.key()));
        } else if (value.userType() == qMetaTypeId<CMetaData>()) {
            const CMetaData meta = CMetaData::fromVariant(value);
            QString problem = CSnapshotEntryRules::checkText(meta.getKey(), CSnapshotEntryRules::MaxNameLength, "name");
            // The value is checked in the string form in which the metadata processors store it.
            if (problem.isEmpty())
                problem = CSnapshotEntryRules::checkText(meta.getValue().toString(), CSnapshotEntryRules::MaxTextLength,
                                                         "value");
            if (problem.isEmpty() && meta.getKey().isEmpty())
                problem = QStringLiteral("empty name");
            if (!problem.isEmpty())
                return QStringLiteral("%1: %2").arg(snapshotDataKeyToString(it.key()), problem);
        }
    }
    return QString();
}

} // namespace

bool CSnapshot::processData(const CSnapshotData& record)
{
    if (!canContinue())
        return false;
    const quint32 type = record.getType();
    if (type != T::SDT_EndOfStream && !record.hasValidType()) {
        KX_ASSERT(record.hasValidType());
        return false;
    }
    // Bounds come before anything is written, so a refused record has no effect of its own;
    // returning false then rolls back the rest of its batch.
    const QString problem = snapshotRecordBoundsProblem(record);
    if (!problem.isEmpty()) {
        LOG_CRITICAL << "refused snapshot data" << snapshotDataTypeToString(type, true) << problem;
        return false;
    }
    // Has to come before the switch: a record of another kind closes the previous file, and its
    // current version must be set before the new record is handled.
    if (!checkAndHandleLastFileData(record))
        return false;
    switch (type) {
    case T::SDT_AddressData: return processAddressData(record);
    case T::SDT_UserData: return processUserData(record);
    case T::SDT_DeviceData: return processDeviceData(record);
    case T::SDT_UserMetaData: return processUserMetaData(record);
    case T::SDT_FileData:
    case T::SDT_FileDataDirs: return processFileData(record);
    case T::SDT_VersionData: return processVersionData(record);
    case T::SDT_PublishedVersionData: return processPublishedVersionData(record);
    case T::SDT_CommentData: return processCommentData(record);
    case T::SDT_HistoryData: return processHistoryData(record);
    case T::SDT_SpaceData: return processSpaceData(record);
    case T::SDT_SpaceMetaData: return processSpaceMetaData(record);
    case T::SDT_EndOfStream: return true;
    default: LOG_CRITICAL << "unexpected snapshot data type" << snapshotDataTypeText(type); return false;
    }
}

bool CSnapshot::checkAndHandleLastFileData(const CSnapshotData& record)
{
    const quint32 type = record.getType();
    if (type != T::SDT_EndOfStream && !record.hasValidType()) {
        KX_ASSERT(record.hasValidType());
        return false;
    }
    // Versions leave the pending file alone. With file 5 whose current version is 9, followed by
    // versions 8 and 9 and then a comment, both versions return here, and the comment triggers
    // completeFileData, when 9 is already in the version map.
    if (type == T::SDT_VersionData)
        return true;
    const bool pending = m_LastFileData.getType() == T::SDT_FileData;
    bool result = true;
    if (pending)
        result = completeFileData(m_LastFileData);
    // Reset whether or not completion worked, so that a file is completed at most once.
    m_LastFileData = CSnapshotData();
    if (type == T::SDT_FileData || type == T::SDT_FileDataDirs) {
        // Folders have no current version to fill in later, so they are not remembered. The file's
        // own row does not exist yet at this point; its ID is looked up only when a later record
        // arrives.
        if (record.file.isValid() && !record.file.isDirectory())
            m_LastFileData = record;
        return result;
    }
    if ((type >= T::SDT_AddressData && type <= T::SDT_UserMetaData)
        || (type >= T::SDT_PublishedVersionData && type <= T::SDT_SpaceMetaData) || type == T::SDT_EndOfStream)
        return result;
    LOG_CRITICAL << "unexpected snapshot data type" << snapshotDataTypeText(type);
    return false;
}

bool CSnapshot::checkSpaceCreatorAndOwner()
{
    // Reads the stored row instead of asking m_Space, because processUserData writes the creator
    // and owner columns straight to the database.
    CDBQuery row = m_DBAPI->getSpace(m_Space->getSpaceID(), LoginData::registrationID());
    if (!row.next()) {
        KX_ASSERT(false);
        return false;
    }
    const quint32 creator = row.getUInt(QStringLiteral("SpaceCreator"));
    const quint32 owner = row.getUInt(QStringLiteral("SpaceOwner"));
    KX_ASSERT(creator);
    // Only a missing owner fails the load; a missing creator is asserted but leaves the result as
    // it is.
    if (owner == 0) {
        KX_ASSERT(owner);
        return false;
    }
    return true;
}

bool CSnapshot::cleanupSnapshotDir(const QByteArray& spaceGlobalID, bool removeDirectory)
{
    const CPath directory = snapshotDirectory(spaceGlobalID);
    CDir dir;
    // A directory that does not exist counts as cleaned up.
    if (!dir.exists(directory))
        return true;
    const bool ok = removeDirectory ? dir.rmdir(directory, true) : dir.removeRecursively(directory);
    if (!ok)
        LOG_CRITICAL << "Failed to cleanup snapshot directory:" << directory.toString();
    return ok;
}
