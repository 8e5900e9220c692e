/*
 * Polls the log pages near a target message until the temporary files of other uploads have gone.
 * In a round, the page before the target and then the target's page add names to m_Found;
 * onListed() folds them into m_Pending and emits settled() or pending(), and pending() leads
 * through a timed pause to the next round. The list steps write into the stage's members by
 * pointer, so the stage empties m_Found between rounds. Tags are collected from the target's page
 * alone.
 */
#include "transfer/CWebDavPendingMovesStage.h"

#include "CGlobal.h"
#include "transfer/CDAVLayout.h"
#include "transfer/CDAVListing.h"
#include "transfer/CDavLogMessage.h"

CWebDavListPendingMoves::CWebDavListPendingMoves(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, int pagesBack, QSet<QString>* found, QState* parent,
    QHash<QString, CDAVListing::CListedEntry>* tags)
    : CWebDavStep(std::move(httpImpl), request, job, 1, parent)
    , m_PagesBack(pagesBack)
    , m_Found(found)
    , m_Tags(tags)
{
}

bool CWebDavListPendingMoves::pagePath(CTransferPath* page) const
{
    uint number = 0;
    uint offset = 0;
    const CTransferPath target = path();
    // The range check comes before the unsigned subtraction: a target on page 7 with one page back
    // gives 6L/, while page 0 with one page back returns false instead of wrapping round.
    if (!CDAVListing::getPageAndMessage(target, &number, &offset) || number < uint(m_PagesBack))
        return false;
    *page = CDAVLayout::collectionUp(target, 2)
        + CTransferPath(QStringLiteral("%1L/").arg(quint64(number) - quint64(m_PagesBack)));
    return true;
}

CTransferUrl CWebDavListPendingMoves::getUrl() const
{
    CTransferPath page;
    return urlOf(pagePath(&page) ? page : CDAVLayout::collectionUp(path(), 1));
}

void CWebDavListPendingMoves::start()
{
    CTransferPath page;
    // Tags describe one listing and are cleared here; m_Found is left alone, because both listings
    // of a round add to it.
    if (m_Tags)
        m_Tags->clear();
    if (!pagePath(&page)) {
        emit succeeded();
        return;
    }
    m_HttpImpl->propfind(m_Tags ? ePropfindEntityTags : ePropfindDisplayName, 1);
}

void CWebDavListPendingMoves::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    if (error || !isSuccess(status)) {
        if (status == 404) {
            // No page, no upload in it.
            emit succeeded();
            return;
        }
        failRetryable();
        return;
    }
    QList<CDAVListing::CListedEntry> entries;
    if (!CDAVListing::parseListing(m_HttpImpl->readAll(), &entries)) {
        LOG_WARNING << m_HttpImpl.get() << "unable to read the log page for pending moves";
        failWith(&CProtocolTransferStep::error);
        return;
    }
    const QString own = m_Request->m_Paths.value(0).last();
    // The prefix keeps equal names in the two pages apart, as 0/name and 1/name.
    const QString prefix = QString::number(m_PagesBack) + QLatin1Char('/');
    for (const CDAVListing::CListedEntry& entry : qAsConst(entries)) {
        const QString name = entry.path.last();
        bool index = false;
        CDAVListing::parseLogIndex(name, &index);
        if (index && m_Tags && !entry.path.endsWithSlash() && name.endsWith(QLatin1Char('M')))
            m_Tags->insert(name, entry);
        // Temporary message files are named by a GlobalID.
        if (index || entry.path.endsWithSlash() || name.size() < CDavLogMessage::kMinGlobalIdLength || name == own)
            continue;
        m_Found->insert(prefix + name);
    }
    emit succeeded();
}

CWebDavPendingMovesStage::CWebDavPendingMovesStage(std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request,
    CWebDavJob* job, QState* parent, EListing listing)
    : CWebDavStage(parent)
{
    m_Timer.setSingleShot(true);
    auto* before = new CWebDavListPendingMoves(httpImpl, request, job, 1, &m_Found, this);
    auto* page = new CWebDavListPendingMoves(
        httpImpl, request, job, 0, &m_Found, this, listing == eWithTags ? &m_Tags : nullptr);
    auto* waiting = new QState(this);
    setInitialState(before);
    if (listing == eWithTags) {
        // This listing runs once per entry, as the waiting state leads back to before. Its uploads
        // go into a set of their own and so add nothing to the wait.
        auto* early = new CWebDavListPendingMoves(httpImpl, request, job, 0, &m_EarlyFound, this, &m_EarlyTags);
        setInitialState(early);
        early->addTransition(early, &CProtocolTransferStep::succeeded, before);
        early->addTransition(early, &CProtocolTransferStep::error, m_Error);
        early->addTransition(early, &CProtocolTransferStep::fatal, m_Fatal);
    }
    before->addTransition(before, &CProtocolTransferStep::succeeded, page);
    before->addTransition(before, &CProtocolTransferStep::error, m_Error);
    before->addTransition(before, &CProtocolTransferStep::fatal, m_Fatal);
    // The step's success is no transition by itself: onListed() judges the round, and its signal
    // picks the next state.
    connect(page, &CProtocolTransferStep::succeeded, this, &CWebDavPendingMovesStage::onListed);
    page->addTransition(this, &CWebDavPendingMovesStage::settled, m_Succeeded);
    page->addTransition(this, &CWebDavPendingMovesStage::pending, waiting);
    page->addTransition(page, &CProtocolTransferStep::error, m_Error);
    page->addTransition(page, &CProtocolTransferStep::fatal, m_Fatal);
    connect(waiting, &QState::entered, this, &CWebDavPendingMovesStage::onWaiting);
    waiting->addTransition(&m_Timer, &QTimer::timeout, before);
}

void CWebDavPendingMovesStage::onEntry(QEvent* event)
{
    // The machine enters the stage ahead of its inner states, so these resets come before the
    // first listing.
    CWebDavStage::onEntry(event);
    m_Found.clear();
    m_Pending.clear();
    m_Tags.clear();
    m_EarlyFound.clear();
    m_EarlyTags.clear();
    m_FirstNames.clear();
    m_Clean = false;
    m_Listings = 0;
}

void CWebDavPendingMovesStage::onExit(QEvent* event)
{
    m_Timer.stop();
    CWebDavStage::onExit(event);
}

void CWebDavPendingMovesStage::onListed()
{
    // Only the uploads seen first can be racing: one that appears later
    // moves after this message's rename and finds the name taken.
    if (m_Listings == 0) {
        m_Pending = m_Found;
        for (auto it = m_EarlyTags.constBegin(); it != m_EarlyTags.constEnd(); ++it)
            m_FirstNames.insert(it.key());
    } else {
        // With 0/a and 1/b pending, a round that finds 1/b and 0/c leaves 1/b; the new 0/c is not
        // waited for.
        m_Pending.intersect(m_Found);
    }
    m_Found.clear();
    ++m_Listings;
    if (m_Pending.isEmpty()) {
        m_Clean = true;
        emit settled();
        return;
    }
    if (m_Listings >= kMaxListings) {
        LOG_WARNING << "uploads still pending beside the moved message after" << m_Listings << "listings"
                    << m_Pending.values();
        // m_Clean stays false here, which makes settledTags() return nothing.
        emit settled();
        return;
    }
    emit pending();
}

void CWebDavPendingMovesStage::onWaiting()
{
    // The pause doubles each round: 10 ms after the first listing, 1280 ms after the eighth, 2550
    // ms together; the ninth gives up without one.
    m_Timer.start(kFirstPauseMs << (m_Listings - 1));
}

QHash<QString, CDAVListing::CListedEntry> CWebDavPendingMovesStage::settledTags() const
{
    QHash<QString, CDAVListing::CListedEntry> settled;
    if (!m_Clean)
        return settled;
    for (auto it = m_Tags.constBegin(); it != m_Tags.constEnd(); ++it) {
        // A file in the last listing but not in the early one is left out, as its rename may be
        // later than the early listing.
        if (m_FirstNames.contains(it.key()))
            settled.insert(it.key(), it.value());
    }
    return settled;
}
