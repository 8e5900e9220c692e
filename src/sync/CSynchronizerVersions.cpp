// Versions of the synchronizer: conflict marks, the version limit and the
// clean-up of deleted versions on the server.
#include "sync/CSynchronizer.h"

#include <QDateTime>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "sync/CArchiveManager.h"

namespace {
using VersionKey = CEvent::Key;

// Version filter kind: every flag word without Deleted.
constexpr int kVersionsNotDeleted = 1;
// Server job kinds of tbl_transferdelete.
constexpr int kDeleteBlobJob = 1;
// A job of this kind carries the version's global ID and a serialized event, while a blob job
// carries a resource ID and leaves the remaining fields empty.
constexpr int kWithdrawPublicationJob = 2;
} // namespace

// The flag changes in the caller's object first, because the word to store is read back from it.
// After an Error the object therefore no longer matches its row and should not be reused as if it
// did.
bool CSynchronizer::setVersionConflict(CDBVersion& version, bool conflicted)
{
    version.setFlag(CDBVersionFlag::Conflicted, conflicted);
    if (!CDBAPI().setVersionFlags(version.getID(), version.getFlags()))
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

// This only ever adds the mark: the other flags of the file are kept by the OR, and nothing here
// takes VersionConflict away again.
bool CSynchronizer::setFileConflict(CDBFile& file)
{
    file.setFlags(file.getFlags() | CDBFileFlag::VersionConflict);
    if (!CDBAPI().setFileFlags(file.getID(), file.getFlags()))
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::checkAndHandleVersionConflicts(CDBFile& file, CDBVersion& version, CDBVersion& parent,
                                                   CDBVersion& current)
{
    // The whole table is evaluated before anything is written, and the first rule that fails is
    // reported by its text. Validity comes before the ID comparisons, so an invalid object is
    // reported as such and not as a mismatch.
    const struct
    {
        bool holds;
        const char* text;
    } preconditions[] = {
        {file.isValid(true), "file.isValid()"},
        {version.isValid(true), "version.isValid()"},
        {parent.isValid(true), "parentVersion.isValid()"},
        {current.isValid(true), "currentVersion.isValid()"},
        {file.getID() == version.getFileID(), "(file.getID() == version.getFileID())"},
        {file.getID() == parent.getFileID(), "(file.getID() == parentVersion.getFileID())"},
        {file.getID() == current.getFileID(), "(file.getID() == currentVersion.getFileID())"},
        {file.getCurrentVersionID() == current.getID(), "(file.getCurrentVersionID() == currentVersion.getID())"},
    };
    for (const auto& rule : preconditions) {
        if (!rule.holds) {
            kxPrintAssert(rule.text, __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }
    const bool fileMarked = (file.getFlags() & CDBFileFlag::VersionConflict) != 0;
    CDBVersion marked; // the version that carries the older mark
    // A version built on the current one is no new conflict, but an older mark moves on to it.
    // With current version 7 marked and version 8 arriving with parent 7, 7 loses the mark and 8
    // gets it. If 7 carries no mark, nothing is written.
    if (parent.getID() == current.getID()) {
        if ((parent.getFlags() & CDBVersionFlag::Conflicted) == 0)
            QM_FSDB_EXIT(Success);
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        // The helpers have already set the Error status through their own exits, so a plain return
        // is enough. It also skips the commit, so the mark is not moved halfway.
        if (!setVersionConflict(parent, false) || !setVersionConflict(version, true)
            || (!fileMarked && !setFileConflict(file)))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
        marked = parent;
    } else {
        // The new version was built on something other than the current one, so both are marked.
        // With parent 5, current 7 and new version 8, the marks go to 7 and 8, and 5 stays as it
        // is. Marks already present on 7 or on the file are not written again.
        LOG_WARNING << "version conflict detected." << version.toString() << current.toString();
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (((current.getFlags() & CDBVersionFlag::Conflicted) == 0 && !setVersionConflict(current, true))
            || !setVersionConflict(version, true) || (!fileMarked && !setFileConflict(file)))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
        marked = current;
    }
    // Signals go out only after the commit above, so that listeners are not told of marks that
    // failed to be stored.
    signalFileEntryChanged(file);
    signalVersionEntryChanged(marked);
    signalVersionEntryChanged(version);
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::checkAndHandleDeleteVersionsByVersionLimit(CDBFile& file)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (file.getFlags() & CDBFileFlag::Directory) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Skip);
    }
    const int limit = m_Space->getServerVersionCount();
    // With a limit of 3, a file at version number 3 leaves here without a query, while one at 4
    // goes on and lets the query pick the old versions. A limit of -1 means unlimited.
    if (limit == -1 || qint64(file.getVersionNo()) <= qint64(limit))
        QM_FSDB_EXIT(Skip);
    if (limit < 1) {
        // A stored limit below 1 never becomes valid by retrying: the event
        // that asked for the pass must not wait for ever behind it.
        LOG_WARNING << "CSynchronizer" << "version limit ignored, the stored limit is" << limit;
        QM_FSDB_EXIT(Skip);
    }
    bool ok = false;
    // The cast relies on the check above: a limit of -5 would arrive here as 4294967291.
    CDBQuery query = CDBAPI().getOldVersionsOfFile(file.getID(), quint32(limit),
                                                   CDBVersionFlag::getSqlValues(kVersionsNotDeleted));
    const QList<CDBVersion> candidates = CDBVersion::listFromQuery(query, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const quint32 localDevice = m_Space->getLocalDevice();
    const QByteArray deleterGlobalID = m_Space->getDeviceGlobalID(localDevice).toLatin1();
    QList<CDBVersion> deleted;
    for (const CDBVersion& candidate : candidates) {
        // Stopping between candidates loses nothing, since each one has a transaction of its own.
        // Those already committed are passed over next time by their delete time.
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        // Deleted here already and announced: its event is on the way back
        // from the log, a second one would only be refused there.
        if (candidate.getDeleteTimeMSecs() != 0.0)
            continue;
        // The purge comes before the transaction is opened, so if it fails nothing has been
        // written for this candidate.
        if (candidate.getID() == file.getCurrentVersionIDInFS() && !purgeFile(file))
            return false;
        // One timestamp serves both the version row and the event, so that the two agree on the
        // delete time.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The delete mark and the outgoing event must be stored together. A version marked without
        // its event would be skipped by the delete time check on every later pass, and its
        // deletion would never be announced.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!CDBAPI().setVersionDeleted(candidate.getID(), candidate.getFlags(), localDevice, now))
            QM_FSDB_EXIT(Error);
        CEvent event(CEvent::ET_DeleteFileVersion);
        event.header.initialize(int(m_Space->getSpaceID()));
        event.header.setEventGroupGlobalID(getEventGroupGlobalID());
        event.setDateTime(VersionKey::AK_VersionDeleteTime, now);
        event.setByteArray(VersionKey::AK_VersionDeleterID, deleterGlobalID);
        event.setByteArray(VersionKey::AK_VersionGlobalID, candidate.getGlobalID());
        event.setString(VersionKey::AK_LocalPath, file.getPath());
        event.setString(VersionKey::AK_LocalName, file.getName());
        event.setUInt(VersionKey::AK_VersionNo, candidate.getVersionNo());
        if (!spaceManager()->insertEventOut(*m_Space, event, 0, file.getID(), candidate.getID(), QString(), QString(),
                                            false))
            QM_FSDB_EXIT(Error);
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
        deleted << candidate;
    }
    if (!deleted.isEmpty()) {
        signalFileEntryChanged(file);
        signalVersionEntryChanged(deleted);
    }
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::checkAndHandleDeleteVersionsByVersionLimit()
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const int limit = m_Space->getServerVersionCount();
    if (limit == -1)
        QM_FSDB_EXIT(Skip);
    // Tested here as well as per file, because the limit is cast to unsigned below and because one
    // warning for the Space is enough.
    if (limit < 1) {
        LOG_WARNING << "CSynchronizer" << "version limit ignored, the stored limit is" << limit;
        QM_FSDB_EXIT(Skip);
    }
    bool ok = false;
    QList<CDBFile> files = CDBFile::getFilesWithMoreVersions(m_Space->getSpaceID(), quint32(limit), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    bool allDone = true;
    for (CDBFile& file : files) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        // A failing file does not hold up the others: if the second of three fails, the third is
        // still handled and the pass then ends with Error. Work committed for the other files
        // stays.
        if (!checkAndHandleDeleteVersionsByVersionLimit(file))
            allDone = false;
    }
    if (!allDone)
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

// Inside a transaction the task is scheduled through a commit trigger, so that it does not start
// before the job row it has to find is committed. When the trigger is refused, the task is
// scheduled directly. Callers must have a Space and insert their row first.
void CSynchronizer::scheduleTransferDelete()
{
    // The trigger is owned (and deleted when refused) by the transaction.
    if (!CDBCommitTrigger::addToCurrentTransaction(
            new CDBScheduleTaskCommitTrigger(CDBScheduleTaskCommitTrigger::eTransferDelete, m_Space->getSpaceID())))
        m_Space->scheduleTransferDeleteTask();
}

// Queues the deletion of a blob once no live version uses it. The flag is tested on the object,
// but the query reads stored rows, so the caller must store Deleted first or the version would
// count as its own user. If versions 4 and 9 share a resource, deleting 4 ends with Success and no
// job; deleting 9 later queues it.
bool CSynchronizer::checkAndHandleDeleteBlobOnServer(CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if ((version.getFlags() & CDBVersionFlag::Deleted) == 0) {
        kxPrintAssert("version.isDeleted()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (version.getResourceID().isEmpty()) {
        kxPrintAssert("!version.getResourceID().isEmpty()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Skip);
    }
    CDBAPI api;
    CDBQuery users = api.getVersionsByResourceIDFlags(version.getResourceID(),
                                                      CDBVersionFlag::getSqlValues(kVersionsNotDeleted));
    bool ok = false;
    const QList<CDBVersion> live = CDBVersion::listFromQuery(users, &ok);
    if (!ok) {
        kxPrintAssert("query.checkRows(CDBQuery::NoneOrMore)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!live.isEmpty())
        QM_FSDB_EXIT(Success);
    if (!api.insertTransferDelete(m_Space->getSpaceID(), kDeleteBlobJob, version.getResourceID(), QByteArray(),
                                  QByteArray()))
        QM_FSDB_EXIT(Error);
    // The local archive copy goes too. The Archived flag is cleared only if the blob was really
    // deleted, and a failure here does not change the result, as the server job is already queued.
    if (updateArchivedFlag(version)
        && archiveManager()->deleteBlob(m_Space->getSpaceID(), version.getResourceID(), true))
        version.setFlag(CDBVersionFlag::Archived, false);
    scheduleTransferDelete();
    QM_FSDB_EXIT(Success);
}

// Deleter and time are taken from the event in progress, so this may run only while a
// DeleteFileVersion event is being handled. Success is returned without setting a status, which
// leaves the final status to the caller.
bool CSynchronizer::deletePublishedVersion(bool queueOnServer, CDBVersion& version)
{
    if (!m_Event.isValid() || m_Event.getEventType() != CEvent::ET_DeleteFileVersion) {
        exitProcessing(Error);
        return false;
    }
    const QByteArray deleterGlobalID = m_Event.getByteArray(VersionKey::AK_VersionDeleterID);
    const QDateTime deleteTime = m_Event.getDateTime(VersionKey::AK_VersionDeleteTime);
    CDBAPI api;
    CDBQuery publications = api.getActivePublicationOfVersion(version.getID());
    QStringList names;
    // The names are collected before anything is unpublished, so that the loop below does not
    // change the rows this query is still reading.
    while (publications.next())
        names << publications.value(QStringLiteral("PublishName")).toString();
    if (names.isEmpty())
        return true;
    // An event without a deleter ID gives device 0, and the Space is not asked.
    const quint32 deleter = deleterGlobalID.isEmpty() ? 0
        : m_Space->getDeviceIDByDeviceGlobalID(QString::fromLatin1(deleterGlobalID), m_Event.getUserName());
    for (const QString& name : qAsConst(names)) {
        if (!api.unpublishVersion(version.getSpaceID(), version.getFileID(), version.getID(), deleter, deleteTime)) {
            exitProcessing(Error);
            return false;
        }
        if (!queueOnServer)
            continue;
        // The withdrawal is not handled as an event here, only serialized into the job. The delete
        // time and the deleter fill the publish time and publisher fields.
        CEvent withdrawal(CEvent::ET_SetPublishData);
        withdrawal.header.initialize(int(m_Space->getSpaceID()));
        withdrawal.setByteArray(VersionKey::AK_VersionGlobalID, version.getGlobalID());
        withdrawal.setString(VersionKey::AK_VersionPublishName, name);
        withdrawal.setDateTime(VersionKey::AK_VersionPublishTime, deleteTime);
        withdrawal.setByteArray(VersionKey::AK_VersionPublisherID, deleterGlobalID);
        withdrawal.setBool(VersionKey::AK_VersionUnPublished, true);
        if (!api.insertTransferDelete(m_Space->getSpaceID(), kWithdrawPublicationJob, version.getGlobalID(),
                                      withdrawal.serialize(), QByteArray())) {
            exitProcessing(Error);
            return false;
        }
        scheduleTransferDelete();
    }
    return true;
}
