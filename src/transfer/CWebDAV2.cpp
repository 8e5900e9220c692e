#include "transfer/CWebDAV2.h"

#include <QUrl>

#include "CGlobal.h"
#include "transfer/CDAVLayout.h"
#include "transfer/CDAVListing.h"
#include "transfer/CWebDavFollowTargetPage.h"
#include "transfer/CWebDavPendingMovesStage.h"

namespace {

CTransferPath davPartPath(const CTransferUrl& dest)
{
    CTransferPath path = dest.getPath();
    if (!path.isEmpty())
        path.lastSegment() += QStringLiteral("_part");
    return path;
}

// Connects the three outcomes of a step or stage to their targets.
template <typename T>
void davRoute(T* state, QAbstractState* onSuccess, QAbstractState* onError, QAbstractState* onFatal)
{
    state->addTransition(state, &T::succeeded, onSuccess);
    state->addTransition(state, &T::error, onError);
    state->addTransition(state, &T::fatal, onFatal);
}

// Whether a listing shows a message's name holding what was read there: the
// same entity tag and, where listed, the same length. A server that gives no
// entity tags at all (neither on the read nor in the listing) has the listed
// length stand in for the tag, so that its messages are read once: a message
// still being written or replaced in the moment of the read differs in length
// from what the settled listing shows and is read again.
bool listedAsRead(const CDAVListing::CListedEntry& entry, const QString& readTag, qint64 readLength)
{
    if (readTag.isEmpty() && entry.entityTag.isEmpty())
        return entry.length >= 0 && entry.length == readLength;
    return CDAVListing::sameEntityTag(entry.entityTag, readTag) && (entry.length < 0 || entry.length == readLength);
}

} // namespace

CWebDAV2::CWebDAV2(QObject* parent)
    : CHttpProtocol(parent)
{
    buildUploadBlob();
    buildUploadMessage();
    buildMove();
    buildDelete();
    buildCreateDirectory();
    buildCreateSpace();
    buildDownloadMessages();
    const bool connected = bool(connect(this, &CHttpProtocol::requestFinished, this, &CWebDAV2::onRequestEnded));
    KX_ASSERT(connected);
}

void CWebDAV2::onRequestEnded()
{
    cancelPrefetches();
}

void CWebDAV2::cancelPrefetches()
{
    // Reads sent ahead beyond where the download stopped are not needed.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps))
        step->cancelPrefetch();
    for (CWebDavDownloadOneMessage* step : qAsConst(m_ReadAgainSteps))
        step->cancelPrefetch();
    m_Probe->cancelPrefetch();
}

void CWebDAV2::onReadSettled()
{
    // Only a message whose name the listing, taken once nothing is pending,
    // shows as it was read stays as read.
    const QHash<QString, CDAVListing::CListedEntry>& listed = m_ReadPendingMoves->listedTags();
    for (int i = 0; i < m_Job.m_MessagesRead && i < m_Job.m_ReadAgainWanted.size(); ++i) {
        const auto entry = listed.constFind(m_Job.m_ReadNames.at(i));
        const bool unchanged = entry != listed.constEnd()
            && listedAsRead(*entry, m_Job.m_ReadTags.at(i), m_Job.m_ReadLengths.at(i));
        m_Job.m_ReadAgainWanted[i] = !unchanged;
    }
    m_SettledTags.clear();
    m_SettledPage.clear();
    if (m_ReadPendingMoves->settledCleanly()) {
        m_SettledPage = readPageKey();
        m_SettledTags = m_ReadPendingMoves->settledTags();
    }
    // The messages to read again go out together, as the first time.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_ReadAgainSteps)) {
        if (step->engine() != m_HttpImpl.get() && step->index() < m_Job.m_MessagesRead
            && m_Job.m_ReadAgainWanted.value(step->index(), true))
            step->prefetch(CHTTPImpl::getTimeout(0));
    }
}

QString CWebDAV2::readPageKey() const
{
    const CTransferPath page = CDAVLayout::collectionUp(m_Request->m_Paths.value(1), 1);
    return CDAVLayout::withPath(m_Request->m_Url, page).getUrl().toString(QUrl::RemoveUserInfo);
}

void CWebDAV2::onFirstReadingDone()
{
    // Messages that a settled listing of this page already showed hold what
    // stays there; read with the tags it gave, they need no wait.
    bool vouched = m_Job.m_MessagesRead > 0 && !m_SettledPage.isEmpty() && readPageKey() == m_SettledPage;
    for (int i = 0; vouched && i < m_Job.m_MessagesRead && i < m_Job.m_ReadNames.size(); ++i) {
        const auto entry = m_SettledTags.constFind(m_Job.m_ReadNames.at(i));
        vouched = entry != m_SettledTags.constEnd()
            && listedAsRead(*entry, m_Job.m_ReadTags.at(i), m_Job.m_ReadLengths.at(i));
    }
    if (vouched)
        emit doReadVouched();
    else
        emit doReadToSettle();
}

void CWebDAV2::onReadNotSettled()
{
    m_SettledTags.clear();
    m_SettledPage.clear();
    LOG_WARNING << "could not list the log page for moves still on their way; the messages read are kept"
                << m_Request->m_Paths.value(0).toString() << m_Job.m_MessagesRead;
}

void CWebDAV2::onReadAgainFailed()
{
    LOG_WARNING << "could not read the log messages again; the rest are kept as read first"
                << m_Request->m_Paths.value(0).toString() << m_Job.m_MessagesReadAgain << m_Job.m_MessagesRead;
}

void CWebDAV2::abort()
{
    // The second reading and the probe use the download's engines.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps)) {
        if (step->engine() != m_HttpImpl.get())
            step->engine()->abort();
    }
    m_Probe->engine()->abort();
    m_HttpImpl->abort();
}

void CWebDAV2::buildUploadBlob()
{
    auto* machine = &m_StateMachine;
    auto* check = new CWebDavCheckFolderStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* delTemp = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* delDest = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 1, machine);
    auto* put = new CWebDavPut(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* sleep = new CWebDavSleepStage(&m_Job, machine);
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* verify = new CWebDavCheckUploadStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    davRoute(check, delTemp, m_FailureState, m_FailureState);
    check->addTransition(check, &CWebDavCheckFolderStage::created, put);
    davRoute(delTemp, delDest, m_FailureState, m_FailureState);
    davRoute(delDest, put, m_FailureState, m_FailureState);
    davRoute(put, sleep, check, m_FailureState);
    davRoute(sleep, move, m_FailureState, m_FailureState);
    davRoute(move, verify, delTemp, m_FailureState);
    davRoute(verify, m_SuccessState, delTemp, m_FailureState);
    m_Initial.insert(eUploadBlob, check);
}

void CWebDAV2::buildUploadMessage()
{
    auto* machine = &m_StateMachine;
    auto* put = new CWebDavPut(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* sleep = new CWebDavSleepStage(&m_Job, machine);
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    auto* endOfLog = new CWebDavEndOfLogStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    auto* verify = new CWebDavCheckUploadStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    auto* pending = new CWebDavPendingMovesStage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    m_PendingMoves = pending;
    auto* folder = new CWebDavCheckFolderStage(m_HttpImpl, m_Request.get(), &m_Job, 1, machine);
    auto* delTemp = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    // Every final failure first removes the temporary file.
    auto* cleanup = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, machine);
    davRoute(put, sleep, folder, cleanup);
    davRoute(sleep, move, cleanup, m_FailureState);
    // A moved message is read back only once no other upload's move can
    // still replace it.
    davRoute(move, pending, endOfLog, cleanup);
    davRoute(pending, verify, verify, verify);
    // A target that moved on more than a page takes the temporary file with
    // it, so that other devices checking that name see the upload.
    auto* follow = new CWebDavFollowTargetPage(m_HttpImpl, m_Request.get(), &m_Job, machine);
    m_FollowTarget = follow;
    const int leftBehind = CWebDavFollowTargetPage::kLeftBehindIndex;
    auto* delLeftBehind = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, leftBehind, machine);
    auto* delLeftBehindFinal = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, leftBehind, machine);
    davRoute(endOfLog, follow, folder, cleanup);
    davRoute(follow, move, delLeftBehind, delLeftBehindFinal);
    davRoute(delLeftBehind, folder, cleanup, cleanup);
    davRoute(delLeftBehindFinal, cleanup, cleanup, cleanup);
    davRoute(verify, m_SuccessState, folder, cleanup);
    davRoute(folder, delTemp, cleanup, cleanup);
    folder->addTransition(folder, &CWebDavCheckFolderStage::created, put);
    davRoute(delTemp, put, folder, cleanup);
    davRoute(cleanup, m_FailureState, m_FailureState, m_FailureState);
    m_Initial.insert(eUploadMessage, put);
}

void CWebDAV2::buildMove()
{
    auto* move = new CWebDavMove(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    davRoute(move, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eMove, move);
}

void CWebDAV2::buildDelete()
{
    auto* del = new CWebDavDeleteStage(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    davRoute(del, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eDelete, del);
}

void CWebDAV2::buildCreateDirectory()
{
    auto* exists = new CWebDavExists(m_HttpImpl, m_Request.get(), &m_Job, 0, &m_StateMachine);
    auto* mkcol = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 0, &m_StateMachine);
    davRoute(exists, m_SuccessState, exists, m_FailureState);
    exists->addTransition(exists, &CWebDavExists::notFound, mkcol);
    davRoute(mkcol, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eCreateDirectory, exists);
}

void CWebDAV2::buildCreateSpace()
{
    // An existing Space collection makes the creation fail.
    auto* space = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 1, &m_StateMachine);
    auto* log = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 0, 0, &m_StateMachine);
    auto* data = new CWebDavMkCol(m_HttpImpl, m_Request.get(), &m_Job, 1, 0, &m_StateMachine);
    davRoute(space, log, m_FailureState, m_FailureState);
    davRoute(log, data, m_FailureState, m_FailureState);
    davRoute(data, m_SuccessState, m_FailureState, m_FailureState);
    m_Initial.insert(eCreateSpace, space);
}

// A MOVE onto a message name that passed the server's check for a free name
// before the first rename onto it replaces the message when its own rename
// lands (see CWebDavPendingMovesStage). A reader that read the name in
// between must not keep the replaced message: the replacing one would be lost
// for it, and the replaced one, appended again by its device, read twice.
// Such a MOVE's temporary file was there before the name was read and stays
// in its page collection (or the page before) until its rename. So every
// download that read messages lists the page of its messages and the page
// before, waits until the temporary files seen there are gone, and reads
// again each message that the last listing does not show with the entity
// tag and length it was read with: each name keeps what it holds now. A
// read of ten that finds the message after them is no exception: a third
// device's message can land there between two moves onto one of the ten.
// A move that can still replace a message had its temporary file there
// before the message's first rename. So the messages that a listing of the
// page taken before the wait's first round showed hold, once the wait has
// settled cleanly, what its last listing shows: a later read of that page
// whose messages are all among them, with the same tags, needs no listing
// (reading a full page ten by ten lists it about once).
// A listing or a second reading that fails keeps what was read first.
void CWebDAV2::buildDownloadMessages()
{
    auto* machine = &m_StateMachine;
    QList<CWebDavDownloadOneMessage*>& steps = m_DownloadSteps;
    QList<CWebDavDownloadOneMessage*>& again = m_ReadAgainSteps;
    for (int i = 0; i < kMessagesPerDownload; ++i) {
        // The first message goes on the protocol's engine; the others, sent
        // ahead, each on one of their own, which the second reading reuses.
        std::shared_ptr<CHTTPImpl> engine = i == 0 ? m_HttpImpl : std::make_shared<CHTTPImpl>();
        steps << new CWebDavDownloadOneMessage(engine, m_Request.get(), &m_Job, 0, i, machine);
        again << new CWebDavDownloadOneMessage(
            engine, m_Request.get(), &m_Job, 0, i, machine, CWebDavDownloadOneMessage::eAgain);
    }
    m_Probe = new CWebDavProbeMessage(
        std::make_shared<CHTTPImpl>(), m_Request.get(), &m_Job, 0, kMessagesPerDownload, machine);
    auto* pending = new CWebDavPendingMovesStage(
        m_HttpImpl, m_Request.get(), &m_Job, machine, CWebDavPendingMovesStage::eWithTags);
    m_ReadPendingMoves = pending;
    auto* decide = new QState(machine);
    connect(decide, &QState::entered, this, &CWebDAV2::cancelPrefetches);
    connect(decide, &QState::entered, this, &CWebDAV2::onFirstReadingDone);
    decide->addTransition(this, &CWebDAV2::doReadVouched, m_SuccessState);
    decide->addTransition(this, &CWebDAV2::doReadToSettle, pending);
    for (int i = 0; i < kMessagesPerDownload; ++i) {
        QAbstractState* next = i + 1 < kMessagesPerDownload ? steps.at(i + 1) : static_cast<QAbstractState*>(m_Probe);
        // The first missing message ends the download; only a missing first
        // one fails it.
        davRoute(steps.at(i), next, i == 0 ? static_cast<QAbstractState*>(m_FailureState) : decide, m_FailureState);
        QAbstractState* nextAgain =
            i + 1 < kMessagesPerDownload ? again.at(i + 1) : static_cast<QAbstractState*>(m_SuccessState);
        davRoute(again.at(i), nextAgain, m_SuccessState, m_SuccessState);
        connect(again.at(i), &CProtocolTransferStep::error, this, &CWebDAV2::onReadAgainFailed);
        connect(again.at(i), &CProtocolTransferStep::fatal, this, &CWebDAV2::onReadAgainFailed);
    }
    davRoute(m_Probe, decide, decide, decide);
    connect(pending, &QState::entered, this, &CWebDAV2::cancelPrefetches);
    connect(pending, &CWebDavStage::succeeded, this, &CWebDAV2::onReadSettled);
    connect(pending, &CWebDavStage::error, this, &CWebDAV2::onReadNotSettled);
    connect(pending, &CWebDavStage::fatal, this, &CWebDAV2::onReadNotSettled);
    davRoute(pending, again.first(), m_SuccessState, m_SuccessState);
    m_Initial.insert(eDownloadMessages, steps.first());
}

bool CWebDAV2::start(EOperation operation, const CTransferUrl& url, const CTransferPath& path0, QIODevice* device)
{
    m_Job.m_LogPageSize = 0;
    m_Job.m_RemoteLength = 0;
    m_Job.m_RemoteLengthKnown = false;
    m_Job.m_MessagesRead = 0;
    m_Job.m_MessagesReadAgain = 0;
    m_Job.m_ReadNames = QVector<QString>(kMessagesPerDownload);
    m_Job.m_ReadTags = QVector<QString>(kMessagesPerDownload);
    m_Job.m_ReadLengths = QVector<qint64>(kMessagesPerDownload, -1);
    m_Job.m_ReadAgainWanted = QVector<bool>(kMessagesPerDownload, true);
    m_Job.m_ReadAgainIndices.clear();
    return setupRequest(url, path0, device, m_Initial.value(operation), 0);
}

void CWebDAV2::uploadBlob(QIODevice* src, CTransferUrl dest)
{
    KX_ASSERT(src);
    KX_ASSERT(src && src->isOpen());
    KX_ASSERT(src && !src->isSequential());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadBlob, dest, davPartPath(dest), src))
        m_Request->m_Paths.insert(1, dest.getPath());
}

void CWebDAV2::uploadBlob(QByteArray src, CTransferUrl dest)
{
    KX_ASSERT(src.length());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadBlob, dest, davPartPath(dest), nullptr)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Request->m_Body = src;
    }
}

void CWebDAV2::uploadMessage(QIODevice* src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize)
{
    KX_ASSERT(src);
    KX_ASSERT(src && src->isOpen());
    KX_ASSERT(src && !src->isSequential());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadMessage, dest, temp.getPath(), src)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Job.m_LogPageSize = logPageSize;
    }
}

void CWebDAV2::uploadMessage(QByteArray src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize)
{
    KX_ASSERT(src.length());
    KX_ASSERT(!dest.getPath().endsWithSlash());
    if (start(eUploadMessage, dest, temp.getPath(), nullptr)) {
        m_Request->m_Paths.insert(1, dest.getPath());
        m_Request->m_Body = src;
        m_Job.m_LogPageSize = logPageSize;
    }
}

void CWebDAV2::downloadMessages(CTransferUrl src, QIODevice* dest, qint64 logPageSize)
{
    KX_ASSERT(!src.getPath().endsWithSlash());
    KX_ASSERT(src.getPath().size());
    KX_ASSERT(dest && dest->isOpen());
    KX_ASSERT(dest && !dest->isSequential());
    if (!start(eDownloadMessages, src, src.getPath(), dest))
        return;
    m_Job.m_LogPageSize = logPageSize;
    // The wait for pending moves lists around the first message's page: all
    // the messages of one download are in it.
    m_Request->m_Paths.insert(1, src.getPath());
    // The machine enters the first step on the event loop; the others' GETs
    // leave now. The first message needs no head start.
    for (CWebDavDownloadOneMessage* step : qAsConst(m_DownloadSteps)) {
        if (step->engine() != m_HttpImpl.get())
            step->prefetch(CHTTPImpl::getTimeout(0));
    }
    m_Probe->prefetch(CHTTPImpl::getTimeout(0));
}

void CWebDAV2::move(CTransferUrl src, CTransferUrl dest)
{
    if (start(eMove, src, src.getPath(), nullptr))
        m_Request->m_Paths.insert(1, dest.getPath());
}

void CWebDAV2::del(CTransferUrl src)
{
    start(eDelete, src, src.getPath(), nullptr);
}

void CWebDAV2::createDirectory(CTransferUrl url)
{
    KX_ASSERT(url.getPath().endsWithSlash());
    start(eCreateDirectory, url, url.getPath(), nullptr);
}

void CWebDAV2::createSpace(CTransferUrl url)
{
    if (start(eCreateSpace, url, url.getPath() + CTransferPath(QStringLiteral("/log/")), nullptr))
        m_Request->m_Paths.insert(1, url.getPath() + CTransferPath(QStringLiteral("/data/")));
}
