/*
 * Encrypts batches of events into message files and turns received messages back into database
 * rows. On the way in, the header and size are checked first, then the content is decrypted, and
 * the result decides whether the events are stored, the message is skipped or the same message is
 * left for another attempt. Downloads and rows of the old transfer table share this path; the
 * latter come without a Space object, so flags, history and task wake-ups do not apply to them.
 * File access goes through one borrowed file object that must be closed between calls, while the
 * steps from a decrypted batch onwards are static and keep their state in the database.
 */
#include "transfer/CMessageCrypter.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFileInfo>
#include <QDataStream>
#include <QSaveFile>
#include <QtEndian>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/DBTransferTypes.h"
#include "events/CEvent.h"
#include "fs/CFile.h"

namespace {

// Reads four bytes as a little-endian number, whatever the host's byte order. A short read returns
// false and leaves word unchanged, but does not tell a truncated message from a failing device;
// the caller settles that with the device's size.
bool readWord(QIODevice* device, quint32& word)
{
    char bytes[4];
    if (device->read(bytes, 4) != 4)
        return false;
    word = qFromLittleEndian<quint32>(bytes);
    return true;
}

// Both bounds are exclusive: ET_LocalBegin and ET_LocalEnd are markers and not local types
// themselves.
bool isLocalEventType(quint32 type)
{
    return type > CEventType::ET_LocalBegin && type < CEventType::ET_LocalEnd;
}

bool isSharedEventType(quint32 type)
{
    return type > CEventType::ET_GlobalBegin && type < CEventType::ET_GlobalEnd;
}

} // namespace

// Keeps a reference only, so the file object must outlive the crypter.
CMessageCrypter::CMessageCrypter(CFile& file)
    : m_File(file)
{
}

namespace {
// Makes a rename inside the folder durable.
bool syncParentFolder(const CPath& path)
{
    // A rename changes the folder's entry and not the file's contents, so the fsync of the file
    // does not cover it; the folder needs its own descriptor and fsync.
    const QByteArray folder = QFile::encodeName(QFileInfo(path.toString()).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        LOG_CRITICAL << "Failed to open the message folder" << folder << ::strerror(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Logged before close(), which may overwrite errno.
    if (!synced)
        LOG_CRITICAL << "Failed to sync the message folder" << folder << ::strerror(errno);
    ::close(fd);
    return synced;
}
} // namespace

// m_File only checks the path here; the bytes go through a local QSaveFile. An existing
// destination trips the assertion but does not stop the write, and commit() then replaces it.
// Until commit() the destination keeps its old state, so failures before that point leave it
// untouched.
bool CMessageCrypter::encryptAndWriteMessageFile(const QByteArray& key, const QByteArray& plain, const CPath& path)
{
    if (m_File.isOpen()) {
        KX_ASSERT(!m_File.isOpen());
        return false;
    }
    m_File.setFileName(path);
    if (m_File.exists())
        KX_ASSERT(!m_File.exists());
    QByteArray encrypted;
    if (!CSAESWrapper::encryptWithKey(1, plain, key, encrypted)) {
        LOG_CRITICAL << "Failed to encrypt and compress client events";
        return false;
    }
    // Written beside the destination and renamed over it once on disk: a
    // crash never leaves a half message under the real name.
    QSaveFile file(path.toString());
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_CRITICAL << "Failed to open" << file.errorString() << path.toString();
        return false;
    }
    // Set before the first byte is written, so the message is not laid down under wider default
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    char header[4];
    // The header stays outside the encryption because the reader needs the version before it
    // decrypts. For version 1 the word is 0x0BCC8DAD + 954991 = 0x0BDB201C, stored as the bytes 1C
    // 20 DB 0B.
    qToLittleEndian<quint32>(headerWord(1), header);
    if (file.write(header, 4) != 4 || file.write(encrypted) != encrypted.size()) {
        LOG_CRITICAL << "Failed to write message" << file.errorString() << path.toString();
        file.cancelWriting();
        return false;
    }
    // The contents reach the disk before the rename publishes them, and the
    // rename before the caller records the message in the queue.
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        LOG_CRITICAL << "Failed to sync message" << file.errorString() << path.toString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        LOG_CRITICAL << "Failed to flush message" << file.errorString() << path.toString();
        return false;
    }
    // The file already stands under its real name here, so false at this point means only that the
    // rename may not survive a crash, not that there is no file.
    return syncParentFolder(path);
}

// Expects an open device positioned at the header. Past the argument check, the device is closed
// for a message that was read or discarded, and left open for eMessageReadError and
// eMessageUpgradeRequired, so the caller has to close it in those cases.
CMessageCrypter::EMessageResult CMessageCrypter::decryptAndReadMessage(
    const QByteArray& key, QIODevice* file, QByteArray& plain, const QString& messageID)
{
    KX_ASSERT(!key.isEmpty());
    KX_ASSERT(file);
    KX_ASSERT(!messageID.isEmpty());
    if (key.isEmpty() || !file || messageID.isEmpty())
        return eMessageInvalid;
    // Taken before the first read: a sequential device reports only the bytes still available, so
    // a later call would give a smaller number.
    const qint64 size = file->size();
    quint32 header = 0;
    if (!readWord(file, header)) {
        // With at least four bytes present, the failure lies with the device and a retry can help.
        // A message of three bytes, say, can never yield a header and is discarded.
        if (size >= 4) {
            LOG_WARNING << "Failed to read version" << file->errorString() << messageID;
            return eMessageReadError;
        }
        LOG_CRITICAL << "Message too short, discarding" << size << messageID;
        file->close();
        return eMessageInvalid;
    }
    // Unsigned arithmetic: a header below the base wraps to a huge version.
    const quint32 version = (header - kHeaderBase) / kHeaderStep;
    // The wrap puts every header below the base past this limit: one less than the base gives
    // version 4497, and a header of 0 gives 4290. Raising the limit above 4290 would let such
    // words through as versions.
    if (version >= kFirstInvalidVersion) {
        LOG_CRITICAL << "Discarding message with invalid version" << version << header << messageID;
        file->close();
        return eMessageInvalid;
    }
    if (version <= 1) {
        const qint64 expected = size - 4;
        // The length comes from the device, never from the data; it is
        // checked before the buffer for it is made.
        if (expected > kMaxMessageSize) {
            LOG_CRITICAL << "Message too large, discarding" << size << messageID;
            file->close();
            return eMessageInvalid;
        }
        // Should a device report fewer than four bytes and still deliver the header, expected is
        // negative. The clamp then reads nothing, and the size comparison below ends in
        // eMessageReadError.
        const QByteArray data = file->read(qMax<qint64>(expected, 0));
        if (data.size() != expected) {
            LOG_WARNING << "Failed to read data" << expected << file->errorString() << messageID;
            return eMessageReadError;
        }
        file->close();
        if (!CSAESWrapper::decryptWithKey(data, key, plain)) {
            LOG_CRITICAL << "Failed to decrypt, discarding message" << messageID;
            return eMessageDecryptionFailed;
        }
        return eMessageOk;
    }
    // Versions 2 to 4095 carry a second word that tells a real newer message from random bytes.
    // For version 2 the header is 0x0BE9B28B, so the check must be 0x0BE9B28B ^ 0x8D6A2B5F =
    // 0x868399D4. A match keeps the message for later; a mismatch discards it.
    quint32 check = 0;
    if (!readWord(file, check)) {
        if (size >= 8) {
            LOG_WARNING << "Failed to read check bytes" << file->errorString() << messageID;
            return eMessageReadError;
        }
        LOG_CRITICAL << "Message too short, discarding" << size << messageID;
        file->close();
        return eMessageInvalid;
    }
    if ((check ^ kCheckMask) == header) {
        LOG_WARNING << "Message with unsupported version received (upgrade required)" << version << messageID;
        return eMessageUpgradeRequired;
    }
    LOG_CRITICAL << "Discarding message with invalid check" << header << check << messageID;
    file->close();
    return eMessageInvalid;
}

CMessageCrypter::EMessageResult CMessageCrypter::decryptAndReadMessageFile(
    const QByteArray& key, const CPath& path, QByteArray& plain)
{
    // A busy file object says nothing about the message, hence a retryable result instead of one
    // that discards.
    if (m_File.isOpen()) {
        KX_ASSERT(!m_File.isOpen());
        return eMessageReadError;
    }
    m_File.setFileName(path);
    // Counting a missing file as invalid lets convertFromOldTransferIn delete a row whose file an
    // earlier, interrupted run had already removed.
    if (!m_File.exists())
        return eMessageInvalid;
    if (!m_File.open(QIODevice::ReadOnly)) {
        LOG_WARNING << "Failed to open" << m_File.QFile::errorString() << m_File.fileName();
        return eMessageReadError;
    }
    const EMessageResult result = decryptAndReadMessage(key, &m_File, plain, m_File.fileName());
    // The reader leaves the file open on retryable results; left that way, m_File would be refused
    // by the next call.
    if (m_File.isOpen())
        m_File.close();
    if (result == eMessageInvalid || result == eMessageDecryptionFailed)
        m_File.remove();
    return result;
}

// Passes false as discardedValue, so an unusable message without a nextLogPos counts as not
// handled. Without a Space the key is empty, which the reader refuses as eMessageInvalid.
bool CMessageCrypter::decryptAndProcessMessage(QIODevice* device, const QByteArray& messageID, const QString& logPos,
    const QSharedPointer<CSpace>& space, bool addHistory, int inType, const std::optional<QString>& nextLogPos,
    const ContinueTest& shouldContinue)
{
    const QByteArray key = space ? space->getSpaceKey() : QByteArray();
    QByteArray plain;
    const EMessageResult result = decryptAndReadMessage(key, device, plain, QString::fromUtf8(messageID));
    return processPlainMessageData(space, false, messageID, logPos, addHistory, inType,
        space ? space->getSpaceID() : 0, nextLogPos, shouldContinue, result, plain);
}

// Decides between storing, skipping and stopping. Read errors and newer formats return false
// without moving the log position, so the same message is met again. The Space may be null; its
// flags are then left out, and spaceID alone names the rows.
bool CMessageCrypter::processPlainMessageData(const QSharedPointer<CSpace>& space, bool discardedValue,
    const QByteArray& messageID, const QString& logPos, bool addHistory, int inType, quint32 spaceID,
    const std::optional<QString>& nextLogPos, const ContinueTest& shouldContinue, EMessageResult result,
    const QByteArray& plain)
{
    switch (result) {
    case eMessageOk:
        if (space)
            space->clearErrorFlag(CSpace::EF_DecryptionError);
        return storeEvents(space, messageID, logPos, addHistory, inType, spaceID, nextLogPos, shouldContinue, plain);
    case eMessageInvalid: return storeSkippedPosition(spaceID, inType, nextLogPos, discardedValue);
    case eMessageDecryptionFailed:
        if (space)
            space->setErrorFlag(CSpace::EF_DecryptionError);
        return storeSkippedPosition(spaceID, inType, nextLogPos, discardedValue);
    case eMessageUpgradeRequired:
        if (space)
            space->setUpgradeRequired();
        return false;
    case eMessageReadError: return false;
    }
    // Reached only with a value outside the enumerators. The switch has no default, so compilers
    // can warn when a new result lacks a case.
    return false;
}

bool CMessageCrypter::storeSkippedPosition(
    quint32 spaceID, int inType, const std::optional<QString>& nextLogPos, bool discardedValue)
{
    // A message that can never be read is passed over for good: the log
    // goes on after it, as if it had been read.
    if (!nextLogPos)
        return discardedValue;
    return CDBAPI().setSpaceLogPosition(spaceID, *nextLogPos, inType);
}

// Reads records until ET_EndOfStream, the only way out of the loop that leads to the commit. Each
// other exit leaves the transaction uncommitted, including events inserted before it.
bool CMessageCrypter::storeEvents(const QSharedPointer<CSpace>& space, const QByteArray& messageID,
    const QString& logPos, bool addHistory, int inType, quint32 spaceID, const std::optional<QString>& nextLogPos,
    const ContinueTest& shouldContinue, const QByteArray& plain)
{
    QDataStream stream(plain);
    // convertFromOldTransferIn calls this with a transaction of its own open, so the code relies
    // on guards that can be nested.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    bool scheduled = false;
    for (;;) {
        // Asked before each record; an empty function means that nothing interrupts the batch.
        if (shouldContinue && !shouldContinue())
            return false;
        CEvent event;
        const quint32 type = event.load(stream);
        if (isLocalEventType(type)) {
            // Only this device's own user interface makes local events; from
            // a member they would reach into local files.
            LOG_WARNING << "Ignoring local event type in message" << type << messageID;
            continue;
        }
        if (isSharedEventType(type) || type == CEventType::ET_EndOfStream) {
            // The history also receives the end marker, which never becomes a queue row. It gets
            // the event before the origin and log position are set below.
            if (addHistory && space && !history()->addIncomingEvent(*space, event))
                return false;
            if (type == CEventType::ET_EndOfStream)
                break;
            // Set before serialize(), so that the stored row carries them. All events of a message
            // share its own logPos; nextLogPos is used only for the Space's position.
            event.header.setEventOrigin(CEventType::EO_Log);
            event.header.setLogPosition(logPos.toUtf8());
            if (!api.insertEventIn(spaceID, event.serialize(), inType))
                return false;
            scheduled = true;
            continue;
        }
        // A break here leaves only the switch, and the loop goes on with the next record.
        // ET_Upgrade instead gives up the whole batch, so its earlier events are not stored
        // without the rest.
        switch (type) {
        case CEventType::ET_Ignore: LOG_WARNING << "Ignoring optional event in message" << messageID; break;
        case CEventType::ET_Corrupted: LOG_WARNING << "Ignoring corrupted event" << messageID; break;
        case CEventType::ET_Upgrade:
            LOG_WARNING << "Upgrade required" << messageID;
            if (space)
                space->setUpgradeRequired();
            return false;
        default: LOG_WARNING << "Ignoring unknown event type" << type << messageID; break;
        }
    }
    // Belongs to the same transaction as the rows: stored apart, a crash could skip events or
    // queue them twice.
    if (nextLogPos && !api.setSpaceLogPosition(spaceID, *nextLogPos, inType))
        return false;
    // Where the log goes on should a later position prove to lie beyond
    // the log's end (a skipped record that was none).
    if (nextLogPos && inType == DB_TRANSFERIN_MESSAGE && !api.setSpaceLastReadLogPosition(spaceID, *nextLogPos))
        return false;
    if (!transaction.commit())
        return false;
    // The task reads the rows only after they are committed.
    if (space && scheduled) {
        // The queue type selects the task to wake. A batch that queued no event wakes none.
        if (inType == DB_TRANSFERIN_MESSAGE && space->canSync()) {
            if (CSpaceTask* task = space->task(CSpace::TS_Synchronizer))
                task->scheduleAsap(0, false);
        } else if (inType == DB_TRANSFERIN_SNAPSHOTMESSAGE && space->canSnapshot()) {
            if (CSpaceTask* task = space->task(CSpace::TS_Snapshot))
                task->scheduleAsap(0, false);
        }
    }
    return true;
}

namespace {

struct OldTransferRow
{
    quint32 m_ID = 0;
    quint32 m_SpaceID = 0;
    int m_Type = 0;
    QByteArray m_GlobalID;
    QString m_LogPosition;
};

} // namespace

// Each row is converted in its own transaction, so after a failure a new run goes on with the rows
// that remain. The first value can be true while the set is not empty: unreadable messages do not
// stop the conversion. On failure the set covers only the rows reached so far.
QPair<bool, QSet<quint32>> CMessageCrypter::convertFromOldTransferIn()
{
    QSet<quint32> unreadable;
    QHash<quint32, QByteArray> keys;
    QList<OldTransferRow> rows;
    {
        // The enclosing block ends both queries before the loop starts to write; only the copies
        // in keys and rows outlive it.
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral(
            "SELECT r.UserRegName, s.ID, s.SpaceKey FROM tbl_space s INNER JOIN tbl_registration r ON "
            "r.ID = s.RegistrationID WHERE length(s.SpaceKey) > 1 AND length(r.UserRegName) > 0"));
        if (!query.execute())
            return {false, unreadable};
        while (query.next()) {
            const CUserDataCrypter crypter(query.getString(QStringLiteral("UserRegName")));
            QByteArray keyText;
            // One key that cannot be decrypted stops everything before a message is touched.
            // Without its key, the reader would call the Space's messages invalid and remove their
            // files.
            if (!crypter.decrypt(query.getByteArray(QStringLiteral("SpaceKey")), keyText))
                return {false, unreadable};
            keys.insert(query.getUInt(QStringLiteral("ID")), QByteArray::fromBase64(keyText));
        }
        // Read whole before the loop below writes to the same database.
        CDBQuery old = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_transferin"));
        if (!old.execute())
            return {false, unreadable};
        while (old.next()) {
            OldTransferRow row;
            row.m_ID = old.getUInt(QStringLiteral("ID"));
            row.m_SpaceID = old.getUInt(QStringLiteral("SpaceID"));
            row.m_Type = old.getInt(QStringLiteral("Type"));
            row.m_GlobalID = old.getByteArray(QStringLiteral("GlobalID"));
            row.m_LogPosition = old.getString(QStringLiteral("LogPosition"));
            rows.append(row);
        }
    }
    for (const OldTransferRow& row : qAsConst(rows)) {
        CPath path = settings()->getTransferInPath(row.m_SpaceID);
        path.append(QString::fromLatin1(row.m_GlobalID));
        CFile file;
        CMessageCrypter crypter(file);
        QByteArray plain;
        const EMessageResult result = crypter.decryptAndReadMessageFile(keys.value(row.m_SpaceID), path, plain);
        if (result != eMessageOk) {
            LOG_WARNING << "old incoming message not read" << int(result) << row.m_ID << row.m_SpaceID << row.m_Type
                        << row.m_GlobalID << row.m_LogPosition;
            unreadable.insert(row.m_SpaceID);
            // A message that may still be read later keeps its row and its
            // file; one that never can lost its file in the reader already.
            if (result == eMessageInvalid || result == eMessageDecryptionFailed) {
                if (!CDBAPI().deleteRows(QStringLiteral("tbl_transferin"), QStringLiteral("ID"), row.m_ID))
                    return {false, unreadable};
            }
            continue;
        }
        // The events and the end of the old row in one transaction: a crash
        // in between neither loses nor doubles them.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return {false, unreadable};
        // With no Space and no next position, this only queues the events: the Space's log
        // position stays as it is, and the old row's type becomes the queue type.
        if (!processPlainMessageData(nullptr, false, row.m_GlobalID, row.m_LogPosition, false, row.m_Type,
                row.m_SpaceID, std::nullopt, [] { return true; }, result, plain))
            return {false, unreadable};
        if (!CDBAPI().deleteRows(QStringLiteral("tbl_transferin"), QStringLiteral("ID"), row.m_ID)
            || !transaction.commit())
            return {false, unreadable};
        // Removed only after the commit. A crash before this line leaves a stray file without a
        // row, whereas removing it earlier could lose events not yet stored.
        CFile::remove(path);
    }
    return {true, unreadable};
}
