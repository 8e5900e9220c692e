/*
 * Lists the comments of one file, or of a Space when no file is selected, and adds and removes
 * comments. Selecting stores the two ids, checks the right to comment in the background and
 * fetches the rows by a key made from the ids. Adding or removing a comment only commits an event;
 * the rows are not touched there. The list follows when the switchboard announces the change and
 * the matching handler refreshes it.
 */
#include "CFileCommentListModel.h"

#include "CAssertText.h"
#include "CSwitchBoard.h"
#include "core/CGuiItemCache.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "models/CFileCommentModelDataFetcher.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "sync/CGenerateEvent.h"

namespace {

QHash<int, QByteArray> commentRoleNames()
{
    // The key travels inside a QVariant, so its type is registered here, while the base class
    // arguments are built and before a refresh can use it.
    CommentKey::registerType();
    return CDataListModel::makeRoleNames(CFileCommentListModel::staticMetaObject, QStringLiteral("comment"));
}

} // namespace

CFileCommentListModel::CFileCommentListModel(QObject* parent)
    : CDataListModel(QStringLiteral("comment"), commentRoleNames(), onFetcherThread(new CFileCommentModelDataFetcher),
                     NumericalAsc, SSID_None, parent)
{
    connectSignals();
}

void CFileCommentListModel::connectSignals()
{
    using M = CFileCommentListModel;
    CSwitchBoard* hub = CSwitchBoard::instance();
    // The &= does not short-circuit, so the remaining connections are still made after one fails;
    // the assertion then reports the failure once.
    bool ok = connect(hub, &CSwitchBoard::fileVersionCommented, this, &M::onFileVersionCommented);
    ok &= bool(connect(hub, &CSwitchBoard::fileVersionUncommented, this, &M::onFileVersionUncommented));
    ok &= bool(connect(hub, &CSwitchBoard::fileCommentsDeleted, this, &M::onFileCommentsDeleted));
    ok &= bool(connect(hub, &CSwitchBoard::spaceCommented, this, &M::onSpaceCommented));
    ok &= bool(connect(hub, &CSwitchBoard::spaceUncommented, this, &M::onSpaceUncommented));
    ok &= bool(connect(hub, &CSwitchBoard::spaceCommentsDeleted, this, &M::onSpaceCommentsDeleted));
    ok &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &M::onSpaceModified));
    KX_ASSERT_TEXT(ok, "connect_result");
}

// ---- Selection and rights -----------------------------------------------------------

void CFileCommentListModel::setSpaceAndFileID(uint spaceID, uint fileID)
{
    // Both ids are set before the first signal, so that a slot reading them sees the new pair. The
    // old rows are cleared before the fetch, so they do not stand under the new selection.
    m_SpaceID = spaceID;
    m_FileID = fileID;
    emit spaceIDChanged();
    emit fileIDChanged();
    evaluateCanComment();
    clear();
    // A file wins over its Space: ids (7, 42) give the key {File, 42}, and (7, 0) gives {Space,
    // 7}.
    const CommentKey key {fileID ? int(CommentKey::File) : int(CommentKey::Space), fileID ? fileID : spaceID};
    refresh(key.toVariant());
}

// Static and given the id as an argument, because it runs in the background and must not read the
// model's members.
bool CFileCommentListModel::mayComment(quint32 spaceID)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    // The three words of the hosting server's error state.
    const quint32 serverErrors = space->getErrorCode(0) | space->getErrorCode(1) | space->getErrorCode(2);
    // The error words are joined with OR, so one set bit in one of them is enough to refuse. The
    // Space must also be in an active phase and the user must have the right to change files.
    return CSpace::isActivePhase(space->getPhase()) && serverErrors == 0
        && (quint32(space->getLocalUserRights()) & CRightMap::eFileChange);
}

void CFileCommentListModel::evaluateCanComment()
{
    // Until an answer is posted back the model says no. The signal comes with the answer, once the
    // value is settled.
    m_CanComment = false;
    const uint spaceID = m_SpaceID;
    const CModelCallback<CFileCommentListModel> back(this);
    // Answers come back in the order asked, so the last one is the latest selection's.
    execAsync(this, [back, spaceID] {
        const bool may = mayComment(spaceID);
        back.post([may](CFileCommentListModel* self) {
            self->m_CanComment = may;
            emit self->canCommentChanged();
        });
    });
}

// ---- Comments -------------------------------------------------------------------------

void CFileCommentListModel::newComment(const QString& message)
{
    // The ids are copied because the selection may change before the work runs; the comment still
    // goes to what was selected when it was written.
    const uint spaceID = m_SpaceID;
    const uint fileID = m_FileID;
    if (!spaceID && !fileID)
        return;
    execAsync(this, [spaceID, fileID, message] {
        CGenerateEvent generator;
        // A file's comment is attached to its current version, and the Space is taken from that
        // version instead of the selection. A comment on the Space itself carries version 0.
        if (fileID) {
            CGuiItemCache* cache = CGuiItemCache::instance();
            const CDBFile file = cache->getFileByID(fileID);
            const CDBVersion version = cache->getVersionByID(file.getCurrentVersionID());
            generator.comment(version.getSpaceID(), version.getID(), message, QStringList());
        } else {
            generator.comment(spaceID, 0, message, QStringList());
        }
        generator.commit();
    });
}

void CFileCommentListModel::removeComment(int commentID)
{
    execAsync(this, [commentID] {
        CGenerateEvent generator;
        generator.deleteComment(quint32(commentID));
        generator.commit();
    });
}

// ---- Hub notices ----------------------------------------------------------------------

void CFileCommentListModel::refreshForFile(uint fileID)
{
    // Only the file is compared: a Space comment's notice names file 0.
    if (fileID == m_FileID)
        refresh();
}

// This also matches while a file of the Space is selected; its comments are then fetched again, as
// refresh() is given no new key.
void CFileCommentListModel::refreshForSpace(uint spaceID)
{
    if (spaceID == m_SpaceID)
        refresh();
}

void CFileCommentListModel::onFileVersionCommented(uint, uint fileID, uint, uint)
{
    refreshForFile(fileID);
}

void CFileCommentListModel::onFileVersionUncommented(uint, uint fileID, uint, uint)
{
    refreshForFile(fileID);
}

void CFileCommentListModel::onFileCommentsDeleted(uint, uint fileID)
{
    refreshForFile(fileID);
}

void CFileCommentListModel::onSpaceCommented(uint spaceID, uint)
{
    refreshForSpace(spaceID);
}

void CFileCommentListModel::onSpaceUncommented(uint spaceID, uint)
{
    refreshForSpace(spaceID);
}

void CFileCommentListModel::onSpaceCommentsDeleted(uint spaceID)
{
    refreshForSpace(spaceID);
}

void CFileCommentListModel::onSpaceModified(uint spaceID)
{
    // The right to comment depends on the Space's phase, errors and rights, so it is checked
    // again; the rows are left alone.
    if (spaceID == m_SpaceID)
        evaluateCanComment();
}

// ---- Order and search -----------------------------------------------------------------

int CFileCommentListModel::sortRole() const
{
    // Both directions of a kind share one role, as this picks the column and not the direction.
    // The constructor's NumericalAsc therefore sorts by CreateTime.
    switch (m_SortType) {
    case AlphabeticalAsc:
    case AlphabeticalDesc: return CreatorDisplayName;
    case NumericalAsc:
    case NumericalDesc: return CreateTime;
    default: return 0;
    }
}

bool CFileCommentListModel::sortsAsText(const QString& roleName) const
{
    // These are the same five roles as in the overload below and in the search of onStartSearch();
    // a new text role has to be added in all three places.
    static const QStringList names {QStringLiteral("VersionDisplayNumber"), QStringLiteral("CreatorDisplayName"),
                                    QStringLiteral("DeleterDisplayName"), QStringLiteral("Comment"),
                                    QStringLiteral("AuthorInit")};
    return names.contains(roleName);
}

bool CFileCommentListModel::sortsAsText(int role) const
{
    return role == VersionDisplayNumber || role == CreatorDisplayName || role == DeleterDisplayName
        || role == Comment || role == AuthorInit;
}

void CFileCommentListModel::onStartSearch()
{
    // The filter is built anew from the current search string, then applied to the rows.
    m_Filter = makeSearchFilter(
        QList<int> {Comment, AuthorInit, CreatorDisplayName, DeleterDisplayName, VersionDisplayNumber},
        m_SearchString);
    applyFilter();
}
