#include "CDBCommitTrigger.h"

#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"

CDBCommitTrigger::~CDBCommitTrigger() = default;

bool CDBCommitTrigger::addToCurrentTransaction(CDBCommitTrigger* trigger)
{
    if (!trigger)
        return false;
    if (!trigger->isValid()) {
        delete trigger;
        return false;
    }
    if (!transactionOpen()) {
        delete trigger;
        return false;
    }
    // Also returns true when an equal trigger was already registered and this one deleted, so the
    // pointer must not be used afterwards.
    return CDBConnectionPool::current()->addCommitTrigger(trigger);
}

bool CDBCommitTrigger::transactionOpen()
{
    const CDBConnection* connection = CDBConnectionPool::current();
    // An inner rollback sets the count to 0, so rollback-only levels do not count as open.
    return connection && connection->nestingCount() > 0;
}
