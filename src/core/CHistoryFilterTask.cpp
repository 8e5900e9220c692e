#include "core/CHistoryFilterTask.h"

#include "CSettings.h"

CHistoryFilterTask::CHistoryFilterTask(CHistory* history)
    : CTask(10, QStringLiteral("CHistoryFilterTask"), QString(), CTask::NoTimeLimit)
    , m_History(history)
{ }

CHistoryFilterTask::~CHistoryFilterTask() = default;

void CHistoryFilterTask::performTask()
{
    ++m_Runs;
    // Every start-up mode sets one of these flags; the filter of the history
    // lets every record through, so there is nothing to do in any of them.
    const CSettings* s = settings();
    if (s->isScanQueueFlagSetAndFalse() || s->isAgentFlagSetAndTrue() || s->isGuiFlagSetAndTrue())
        return;
}
