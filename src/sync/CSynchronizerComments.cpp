// Comments on versions and on the Space, and published versions.
#include "sync/CSynchronizer.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "events/CEventWrapper.h"
#include "sync/CSyncEventCheck.h"
#include "sync/INotificationSender.h"

namespace {
using CommentKey = CEvent::Key;

// Server job kind of tbl_transferdelete: the published copy of a version.
constexpr int kCommentWithdrawJob = 2;
} // namespace

// Adds or removes one comment. An event without a version global ID is about the Space itself; the
// version record then carries just the Space ID, so both kinds go through the same calls. The row
// and the outgoing event share one transaction, and the signals follow the commit so that no
// listener hears of a row that is then rolled back.
bool CSynchronizer::processSetCommentData()
{
    if (const StepResult done = startHandler({CEvent::ET_SetCommentData}, eCheckRun | eCheckValid))
        return *done;
    CSetCommentDataEvent view(&m_Event);
    const quint32 spaceID = m_Space->getSpaceID();
    const QString text = view.getComment();
    // size() counts UTF-16 units, so a character outside the basic plane counts as two: 65536
    // units pass, 65537 are refused.
    if (text.size() > kMaxCommentLength) {
        LOG_WARNING << "CSynchronizer::processSetCommentData" << "event refused: a comment of" << text.size()
                    << "characters";
        QM_FSDB_EXIT(Skip);
    }
    bool ok = false;
    CDBVersion version;
    const QByteArray versionGlobalID = view.getVersionGlobalID();
    if (!versionGlobalID.isEmpty()) {
        version = CDBVersion::getVersionByGlobalID(versionGlobalID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (version.isEmpty() || version.getSpaceID() != spaceID)
            QM_FSDB_EXIT(Skip);
        if (!version.isValid(true)) {
            kxPrintAssert("targetVersion.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    } else {
        version.setSpaceID(spaceID);
    }
    const bool spaceComment = versionGlobalID.isEmpty();
    CDBAPI api;
    CDBQuery row = api.getCommentByGlobalID(view.getCommentGlobalID());
    const bool exists = row.next();
    const bool userEvent = m_Event.header.isGuiOrApiOrigin();

    if (view.isCommented()) {
        // The comment is already stored, as after a second delivery of its event: no second row,
        // forwarded event or notice follows.
        if (exists)
            QM_FSDB_EXIT(Success);
        quint32 commentID = 0;
        {
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                QM_FSDB_EXIT(Error);
            // The commenter's local ID is 0 when the event names none. commentID is filled here
            // because the signal after the commit needs it.
            if (!api.insertComment(version.getSpaceID(), version.getFileID(), version.getID(),
                                   deviceOfEvent(CommentKey::AK_CommenterID), view.getCommentTime(),
                                   view.getCommentGlobalID(), text, &commentID))
                QM_FSDB_EXIT(Error);
            // Leaving before commit() lets the guard roll the insert back, so a comment that could
            // not be queued for the server is not kept here alone.
            if (!forwardVersionEvent(version.getFileID(), version.getID()))
                return false;
            const QStringList receivers = view.getEmailUsers();
            // Notices go out from the device whose user wrote the comment. Without the userEvent
            // test, other devices that apply the event would send the receivers another one.
            if (userEvent && !receivers.isEmpty()) {
                bool found = false;
                const QString spaceName = spaceManager()->getSpaceName(version.getSpaceID(), &found);
                if (!found) {
                    kxPrintAssert("ok", __FILE__, __LINE__);
                    QM_FSDB_EXIT(Error);
                }
                QString subject;
                QString body;
                if (!spaceComment) {
                    const CDBFile file = CDBFile::getFileByID(version.getFileID(), &ok);
                    if (!ok || file.isEmpty()) {
                        kxPrintAssert("ok", __FILE__, __LINE__);
                        QM_FSDB_EXIT(Error);
                    }
                    QString place = file.getName();
                    // A file in the Space root is shown by its bare name; elsewhere the folder
                    // path is put before it.
                    if (file.getPath() != QLatin1String("/")) {
                        CPath joined(file.getPath());
                        joined.append(CPath(file.getName()));
                        place = joined.toString();
                    }
                    // Both values go into one arg() call, which replaces the markers in a single
                    // pass: a file named "%2" stays as it is, where chained calls would put the
                    // Space name into it.
                    subject = tr("Quillmere notification for file %1 in Space %2", "SPACEFOLDER")
                                  .arg(file.getName(), spaceName);
                    body = tr("Space:\t%1\nFile:\t%2\n\n", "SPACEFOLDER").arg(spaceName, place) + text;
                } else {
                    // arg() fills the lowest-numbered marker present, so the single argument lands
                    // in %2 though there is no %1.
                    subject = tr("Quillmere notification in Space %2", "SPACEFOLDER").arg(spaceName);
                    body = tr("Space:\t%1\n\n", "SPACEFOLDER").arg(spaceName) + text;
                }
                // The comment stands whether or not the notice could be stored.
                if (!INotificationSender::hook()->sendMessage(version.getSpaceID(), version.getFileID(),
                                                              version.getID(), subject, body, receivers))
                    LOG_WARNING << "CSynchronizer::processSetCommentData" << "notification not stored";
            }
            if (!transaction.commit())
                QM_FSDB_EXIT(Error);
        }
        if (spaceComment) {
            emit spaceCommented(spaceID, commentID);
        } else {
            emit fileVersionCommented(spaceID, version.getFileID(), version.getID(), commentID);
            signalVersionEntryChanged(version);
        }
        QM_FSDB_EXIT(Success);
    }
    // Nothing is removed or forwarded when the event asks for neither change or the comment is not
    // known here.
    if (!view.isUnCommented() || !exists)
        QM_FSDB_EXIT(Success);
    // The comment global ID is the sender's word: a comment of another
    // Space is none of this event's business.
    if (row.value(QStringLiteral("SpaceID")).toUInt() != spaceID) {
        LOG_WARNING << "CSynchronizer::processSetCommentData" << "event refused: it names another Space's comment";
        QM_FSDB_EXIT(Skip);
    }
    const quint32 commentID = row.value(QStringLiteral("ID")).toUInt();
    const QByteArray author = m_Event.header.getUserGlobalID();
    const quint32 deleter = author.isEmpty()
        ? 0
        : m_Space->getDeviceIDByDeviceGlobalID(QString::fromLatin1(author), m_Event.getUserName());
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!api.deleteComment(commentID, deleter, m_Event.header.getEventTime()))
            QM_FSDB_EXIT(Error);
        if (!forwardVersionEvent(version.getFileID(), version.getID()))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    if (spaceComment) {
        emit spaceUncommented(spaceID, commentID);
    } else {
        emit fileVersionUncommented(spaceID, version.getFileID(), version.getID(), commentID);
        signalVersionEntryChanged(version);
    }
    QM_FSDB_EXIT(Success);
}

// Publishes or withdraws a version, or changes the expiry and flags of its publication. One case
// applies per event, tested in that order; when none does, no publication row is written and just
// the entry-changed signal follows. Rows, the outgoing event and the server job share the
// transaction.
bool CSynchronizer::processSetPublishData()
{
    if (const StepResult done = startHandler({CEvent::ET_SetPublishData}, eCheckRun | eCheckValid))
        return *done;
    CSetPublishDataEvent view(&m_Event);
    const quint32 spaceID = m_Space->getSpaceID();
    const QString name = view.getPublishName();
    // The public name becomes part of a server path.
    if (name.size() > kMaxPublishNameLength || (!name.isEmpty() && !CSyncEventCheck::isValidName(name))) {
        LOG_WARNING << "CSynchronizer::processSetPublishData" << "event refused: public name"
                    << name.left(kMaxPublishNameLength);
        QM_FSDB_EXIT(Skip);
    }
    CPublishNameMeta meta(name);
    if (view.hasPublishExpiryTime())
        meta.setExpiryTime(view.getPublishExpiryTime());
    if (view.hasPublishFlags())
        meta.setFlags(view.getPublishFlags());
    bool ok = false;
    CDBVersion version = CDBVersion::getVersionByGlobalID(view.getVersionGlobalID(), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Unlike in the comment handler, a version that fails isValid() is skipped here and not
    // reported as an Error.
    if (version.isEmpty() || !version.isValid(true) || version.getSpaceID() != spaceID)
        QM_FSDB_EXIT(Skip);
    const bool userEvent = m_Event.header.isGuiOrApiOrigin();
    const bool published = view.isPublished();
    const bool withdrawn = !published && view.isUnPublished();
    // An event that publishes and also carries an expiry time counts as published: the expiry then
    // goes in with setPublishedVersion().
    const bool metaOnly = !published && !withdrawn && (view.hasPublishExpiryTime() || view.hasPublishFlags());
    CDBFile file = CDBFile::initEmpty();
    // The file row serves the check whether the content is here, which is made for the user's own
    // publishing alone. ok now holds this lookup's result and is tested inside the transaction.
    if (published && userEvent)
        file = CDBFile::getFileByID(version.getFileID(), &ok);
    CDBAPI api;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (published) {
            if (!api.setPublishedVersion(version.getSpaceID(), version.getFileID(), version.getID(),
                                         deviceOfEvent(CommentKey::AK_VersionPublisherID), view.getPublishTime(),
                                         meta.expiryTime(), int(meta.flags()), int(meta.givenMask()), 0, QDateTime(),
                                         name))
                QM_FSDB_EXIT(Error);
            if (userEvent) {
                if (!ok || !file.isValid(true)) {
                    kxPrintAssert("ok && targetFile.isValid()", __FILE__, __LINE__);
                    QM_FSDB_EXIT(Error);
                }
                // The content is here when this version is the one in the Space folder or is
                // archived. updateArchivedFlag() stands last, so it is called only when neither
                // the file row nor the flag has settled the matter.
                const bool present = file.getCurrentVersionIDInFS() == version.getID()
                    || (version.getFlags() & CDBVersionFlag::OfflineArchived) != 0 || updateArchivedFlag(version);
                if (!present) {
                    // Published once the content is here to be uploaded.
                    if (!scheduleDownloadBlob(version))
                        return false;
                    // Without this commit the guard would undo the publication row written above.
                    // The event is neither forwarded nor signalled yet: it ends with
                    // WaitForDownload.
                    if (!transaction.commit())
                        QM_FSDB_EXIT(Error);
                    exitProcessing(WaitForDownload);
                    return false;
                }
                if (!forwardVersionEvent(version.getFileID(), version.getID()))
                    return false;
            }
        } else if (withdrawn) {
            if (!api.unpublishVersion(version.getSpaceID(), version.getFileID(), version.getID(),
                                      deviceOfEvent(CommentKey::AK_VersionPublisherID), view.getPublishTime()))
                QM_FSDB_EXIT(Error);
            if (userEvent) {
                if (!forwardVersionEvent(version.getFileID(), version.getID()))
                    return false;
            } else if (m_Event.header.isOwnReadBackEvent(int(spaceID))) {
                // The published copy is withdrawn on the server when this device's own event is
                // read back, not when the user makes it. A withdrawal by another device changes
                // the publication only, so that device alone queues the job.
                if (!api.insertTransferDelete(spaceID, kCommentWithdrawJob, version.getGlobalID(),
                                              m_Event.serialize(), QByteArray()))
                    QM_FSDB_EXIT(Error);
                // The task waits for the current transaction, so the job row is committed by the
                // time it starts.
                scheduleTransferDelete();
            }
        } else if (metaOnly) {
            if (!api.updatePublishedVersion(version.getSpaceID(), version.getFileID(), version.getID(),
                                            meta.expiryTime(), int(meta.flags()), int(meta.givenMask())))
                QM_FSDB_EXIT(Error);
            // Needs no userEvent test, as forwardVersionEvent() queues only what this device's
            // user made.
            if (!forwardVersionEvent(version.getFileID(), version.getID()))
                return false;
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    if (published)
        emit fileVersionPublished(spaceID, version.getFileID(), version.getID(), meta);
    else if (withdrawn)
        emit fileVersionUnpublished(spaceID, version.getFileID(), version.getID());
    else if (metaOnly)
        emit fileVersionPublishMetaChanged(spaceID, version.getFileID(), version.getID(), meta);
    signalVersionEntryChanged(version);
    QM_FSDB_EXIT(Success);
}
