/*
 * Builds one snapshot file from the database rows of a Space. store() makes a new ID, opens the
 * file and calls storeType() for one record type after another; storeType() pulls records through
 * hasNextRecord() and takeRecord(), calls itself for the children of users and files, and collects
 * the records in m_Buffer, which writeBuffer() streams out in batches. The readers, the buffer and
 * the counts last for one run and are reset at its start. canContinue() is asked between the
 * steps, and a run that does not reach its end removes its file.
 */
#include "snapshots/CSnapshot.h"

#include <QDataStream>
#include <unistd.h>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "fs/CDir.h"
#include "fs/CFile.h"

// The Space and the task are kept as plain pointers and never deleted here, so both must stay
// alive while this object works; the ID map and the database access are owned.
CSnapshot::CSnapshot(CSpace* space, CSpaceTask* task, QObject* parent)
    : QObject(parent)
    , m_IDMap(std::make_unique<CSnapshotIDMap>())
    , m_DBAPI(std::make_unique<CDBAPI>())
    , m_Space(space)
    , m_Task(task)
{ }

CSnapshot::~CSnapshot() = default;

// Static, so the folder can be found from a Space's global ID alone. An ID "ab12" gives the data
// path followed by snapshots/ab12.
CPath CSnapshot::snapshotDirectory(const QByteArray& spaceGlobalID)
{
    CPath directory = settings()->getDataPath();
    directory.append(QStringLiteral("snapshots"));
    directory.append(QString::fromLatin1(spaceGlobalID));
    return directory;
}

// An empty globalID falls back on m_SnapshotID, which is how store() names its new file. The
// result is an empty path without a Space, without any ID or when the folder cannot be made, so a
// caller has to test for that before opening anything.
CPath CSnapshot::snapshotFilePath(bool createDirectory, const QByteArray& globalID)
{
    if (!m_Space) {
        KX_ASSERT(m_Space);
        return CPath();
    }
    const QByteArray id = globalID.isEmpty() ? m_SnapshotID : globalID;
    if (id.isEmpty()) {
        KX_ASSERT(!id.isEmpty());
        return CPath();
    }
    CPath directory = snapshotDirectory(m_Space->getGlobalID());
    // The disk is touched only when createDirectory is set; a plain path query never creates a
    // folder.
    if (createDirectory && !CDir().exists(directory) && !CDir().mkpath(directory))
        return CPath();
    directory.append(QString::fromLatin1(id));
    return directory;
}

// A task, when there is one, decides alone; the Space is asked only without a task. With neither,
// the assertion is logged and the run stops.
bool CSnapshot::canContinue() const
{
    if (m_Task)
        return m_Task->checkRunnable(false, true, true);
    if (m_Space)
        return m_Space->canSnapshot();
    KX_ASSERT(m_Space);
    return false;
}

void CSnapshot::printReport(bool loaded) const
{
    // Leaves before any text is built when the log level is below 4.
    if (QmLogLevel::g_Level.load() < 4)
        return;
    for (auto it = m_Counts.constBegin(); it != m_Counts.constEnd(); ++it)
        LOG_TRACE << QStringLiteral("%1 %2 %3 entries")
                         .arg(loaded ? QStringLiteral("Loaded") : QStringLiteral("Stored"))
                         .arg(it.value())
                         .arg(snapshotDataTypeToString(it.key(), true));
}

// A record is counted only once it is stored, so m_Counts follows what went to the stream. After a
// failure the buffer is kept and the stream may hold part of a record, so the caller must give up
// the file.
bool CSnapshot::writeBuffer(QDataStream& stream)
{
    for (CSnapshotData& record : m_Buffer) {
        if (!record.store(stream))
            return false;
        countRecord(record.getType());
    }
    m_Buffer.clear();
    m_Buffer.reserve(BatchSize);
    // An empty buffer is no error; the answer is then just the state of the stream.
    return stream.status() == QDataStream::Ok;
}

// True only when the whole file has been written and synced to disk. After a failure m_SnapshotID
// and m_FilePath can still name the removed file, so callers must go by the return value.
bool CSnapshot::store()
{
    if (!canContinue())
        return false;
    // The readers remember the last row they read; one left over from an earlier run would
    // continue in the middle of its table.
    m_Buffer.clear();
    m_Readers.clear();
    m_Counts.clear();
    m_VirtualDirectories.clear();
    if (!m_Space) {
        KX_ASSERT(m_Space);
        return false;
    }
    // The ID has to be set first, as snapshotFilePath() takes it from m_SnapshotID.
    m_SnapshotID = CGlobalIDGenerator::instance()->generate();
    m_FilePath = snapshotFilePath(true);

    CFile file(m_FilePath);
    if (!m_FilePath.isEmpty() && CFile::exists(m_FilePath)) {
        KX_ASSERT(!CFile::exists(m_FilePath));
        if (!CFile::remove(m_FilePath))
            LOG_CRITICAL << "failed to remove" << m_FilePath.toString() << file.QFile::errorString();
    }
    if (m_FilePath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_CRITICAL << "Failed to open" << m_FilePath.toString() << file.QFile::errorString();
        return false;
    }
    QDataStream stream(&file);
    m_Buffer.reserve(BatchSize);

    bool result = false;
    if (canContinue()) {
        LOG_INFO << "start storing snapshot";
        bool ok = true;
        // The members are read under the Space's lock; the reads take the
        // database lock, which comes first (type 3), or a thread that holds it
        // and waits for this Space would never get it.
        m_Space->lock(3, __FILE__, __LINE__);
        // Addresses go first because a user record refers to its address by ID, so a front-to-back
        // reader has met the address before the user.
        for (SnapshotDataType type : {CSnapshotDataType::SDT_AddressData, CSnapshotDataType::SDT_UserData}) {
            if (!storeType(type, 0, stream)) {
                LOG_CRITICAL << "failed to store" << snapshotDataTypeToString(type, true);
                ok = false;
                break;
            }
        }
        // The loop above leaves by break and not by return, so the lock is given back after a
        // failure too.
        m_Space->unlock();
        if (ok && canContinue()) {
            // Folders come before files, and the versions are written along with their files, so
            // comments, publications and history follow the files and versions they name.
            for (SnapshotDataType type :
                {CSnapshotDataType::SDT_FileDataDirs, CSnapshotDataType::SDT_FileData, CSnapshotDataType::SDT_CommentData,
                    CSnapshotDataType::SDT_PublishedVersionData, CSnapshotDataType::SDT_HistoryData,
                    CSnapshotDataType::SDT_SpaceData, CSnapshotDataType::SDT_SpaceMetaData}) {
                if (!storeType(type, 0, stream)) {
                    LOG_CRITICAL << "failed to store" << snapshotDataTypeToString(type, true);
                    ok = false;
                    break;
                }
            }
        } else {
            ok = false;
        }
        // Each step runs only if the one before succeeded: the last partial batch goes to the
        // stream, flush() empties the file's own buffer, and fsync() makes the system write it to
        // disk. With 9000 buffered records, storeType() has written two batches of 4000 and the
        // remaining 1000 are written here.
        if (ok && canContinue() && writeBuffer(stream) && file.flush() && file.handle() >= 0
            && ::fsync(file.handle()) == 0) {
            printReport(false);
            result = true;
        }
        LOG_INFO << "finished storing snapshot";
    }
    m_Buffer.clear();
    m_Readers.clear();
    // Without this, counts() would report records of a file that is about to be removed.
    if (!result)
        m_Counts.clear();
    // The stream lets go of the file before it is closed, and the file is closed before a failed
    // run removes it.
    stream.setDevice(nullptr);
    file.close();
    if (!result && !CFile::remove(m_FilePath))
        LOG_CRITICAL << "failed to remove" << m_FilePath.toString();
    return result;
}

// Stores all records of one type; parentID 0 stands for no parent. False means that the run must
// end, be it for a stop request, a failed read or a failed write.
bool CSnapshot::storeType(SnapshotDataType type, quint32 parentID, QDataStream& stream)
{
    if (!canContinue())
        return false;
    if (!m_Space || stream.status() != QDataStream::Ok) {
        KX_ASSERT(m_Space && stream.status() == QDataStream::Ok);
        return false;
    }
    // These three types are stored only as children of a user or a file, so they need that
    // parent's ID.
    const bool child = type == CSnapshotDataType::SDT_DeviceData || type == CSnapshotDataType::SDT_UserMetaData
        || type == CSnapshotDataType::SDT_VersionData;
    if (child && parentID == 0) {
        KX_ASSERT(parentID);
        return false;
    }
    // There is one such record, made from the Space itself and not read in pages. It goes straight
    // to the stream, so it can land ahead of records still waiting in m_Buffer.
    if (type == CSnapshotDataType::SDT_SpaceData) {
        CSnapshotData record = makeSpaceRecord(m_Space);
        if (record.space.isValid() && record.store(stream)) {
            countRecord(record.getType());
            return true;
        }
        KX_ASSERT(false);
        return false;
    }
    bool ok = true;
    // ok is tested inside the loop and returned after it, because a failed read can come with
    // either answer of hasNextRecord().
    while (hasNextRecord(type, parentID, ok)) {
        if (!ok || !canContinue())
            return false;
        CSnapshotData record = takeRecord(type, parentID, ok);
        if (!ok)
            return false;
        // The full buffer is written before the append, so it never holds more than BatchSize
        // records: the 4001st record first sends out the 4000 before it.
        if (m_Buffer.size() >= BatchSize && !writeBuffer(stream))
            return false;
        m_Buffer.append(record);
        // A user's devices and metadata follow directly after the user. record is a local copy, so
        // its ID stays readable even when a nested call empties m_Buffer.
        if (type == CSnapshotDataType::SDT_UserData) {
            const quint32 userID = record.user.getUserID();
            if (!storeType(CSnapshotDataType::SDT_DeviceData, userID, stream)
                || !storeType(CSnapshotDataType::SDT_UserMetaData, userID, stream))
                return false;
        } else if (type == CSnapshotDataType::SDT_FileData && !record.file.isDirectory()) {
            // Only file records get here; folders are stored without versions.
            if (!storeType(CSnapshotDataType::SDT_VersionData, record.file.getFileID(), stream))
                return false;
        }
    }
    return ok;
}
