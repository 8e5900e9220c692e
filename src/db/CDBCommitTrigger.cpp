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
    CDBConnection* connection = CDBConnectionPool::current();
    if (!connection || connection->nestingCount() <= 0) {
        delete trigger;
        return false;
    }
    return connection->addCommitTrigger(trigger);
}
