/*
 * Compares the page numbers in two message paths and, when the target is too far ahead, sends one
 * MOVE that brings the temporary file into the target's page. followingPath() decides and start()
 * acts on it, keeping the new path in m_Destination; handleFinished() then writes that path to
 * index 0, where later steps look for the file.
 */
#include "transfer/CWebDavFollowTargetPage.h"

#include "CGlobal.h"
#include "transfer/CDAVLayout.h"
#include "transfer/CDAVListing.h"

CWebDavFollowTargetPage::CWebDavFollowTargetPage(
    std::shared_ptr<CHTTPImpl> httpImpl, CProtocolRequest* request, CWebDavJob* job, QState* parent)
    : CWebDavStep(std::move(httpImpl), request, job, 0, parent)
{
}

bool CWebDavFollowTargetPage::followingPath(const CTransferPath& temp, const CTransferPath& target, CTransferPath* moved)
{
    const QStringList& tempSegments = temp.segments();
    const QStringList& targetSegments = target.segments();
    if (tempSegments.size() < 2 || targetSegments.size() < 2 || temp.endsWithSlash())
        return false;
    bool tempOk = false;
    bool targetOk = false;
    const QString& tempPageName = tempSegments.at(tempSegments.size() - 2);
    const QString& targetPageName = targetSegments.at(targetSegments.size() - 2);
    const quint64 tempPage = CDAVListing::parseLogIndex(tempPageName, &tempOk);
    const quint64 targetPage = CDAVListing::parseLogIndex(targetPageName, &targetOk);
    // With the temporary file in 3L and the target in 4L, 4 <= 3 + 1 leaves it in place; a target
    // in 5L passes, and the file goes to 5L under its own name.
    if (!tempOk || !targetOk || !tempPageName.endsWith(QLatin1Char('L')) || !targetPageName.endsWith(QLatin1Char('L'))
        || targetPage <= tempPage + 1)
        return false;
    // Both in the same log collection, or the file is not this upload's.
    if (CDAVLayout::collectionUp(temp, 2).toString() != CDAVLayout::collectionUp(target, 2).toString())
        return false;
    *moved = CDAVLayout::collectionUp(target, 1) + CTransferPath(temp.last());
    return true;
}

void CWebDavFollowTargetPage::start()
{
    // followingPath() writes its result just on success, so the old value is cleared here.
    m_Destination = CTransferPath();
    if (!followingPath(path(), m_Request->m_Paths.value(1), &m_Destination)) {
        emit succeeded();
        return;
    }
    m_HttpImpl->move(urlOf(m_Destination), false);
}

void CWebDavFollowTargetPage::handleFinished(bool error)
{
    const int status = m_HttpImpl->getHttpStatusCode();
    // Taken before index 0 is overwritten, since path() reads that index.
    const CTransferPath from = path();
    m_Request->m_Paths[0] = m_Destination;
    if (!error && isSuccess(status)) {
        ++m_Moves;
        emit succeeded();
        return;
    }
    LOG_WARNING << m_HttpImpl.get() << "could not move the upload beside its target" << from.toString()
                << m_Destination.toString() << status;
    m_Request->m_Paths[kLeftBehindIndex] = from;
    failRetryable();
}
