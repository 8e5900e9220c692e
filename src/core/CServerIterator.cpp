/*
 * Turns server IDs into locked servers, asking the manager for one at a time.
 */
#include "core/CServerIterator.h"

#include "core/CServer.h"
#include "core/CSpaceManager.h"

CServerIterator::CServerIterator(CSpaceManager* manager, const QList<quint32>& ids)
    : m_Manager(manager)
    , m_IDs(ids)
{ }

CServerIterator::~CServerIterator() = default;

bool CServerIterator::next(QSharedPointer<CServer>& ref)
{
    ref.reset();
    // Starting from -1, the first call reads index 0; IDs without a server are skipped.
    while (m_Manager && m_Position + 1 < m_IDs.size()) {
        ++m_Position;
        ref = m_Manager->getServer(m_IDs.at(m_Position), __FILE__, __LINE__);
        if (ref)
            return true;
    }
    return false;
}
