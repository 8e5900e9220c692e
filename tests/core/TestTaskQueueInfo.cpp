/*
 * Checks how CTaskQueueInfo, the record of queue type, time and priority, combines with a new
 * request in merge(). The rules are kept as a table, each row giving a record, a request and the
 * expected result. Requests may bring a task forward but not delay it, and scan and offline
 * requests have rules of their own about the queue.
 */
#include <gtest/gtest.h>

#include "core/CTaskQueue.h"
#include "core/CTaskQueueInfo.h"

namespace {

struct TaskQueueInfoMergeCase
{
    const char* what;
    CTaskQueueInfo record;
    CTaskQueueInfo request;
    CTaskQueueInfo expected;
};

CTaskQueueInfo taskQueueInfo(int type, qint64 time, int priority)
{
    return CTaskQueueInfo(type, time, priority);
}

} // namespace

TEST(TaskQueueInfoTest, EmptyRecord)
{
    const CTaskQueueInfo info;
    EXPECT_TRUE(info.isNull());
    EXPECT_EQ(info.getQueueType(), int(CTaskQueue::Invalid));
    EXPECT_EQ(info.getExecTime(), 0);
    // An empty record's priority lies below 0, the lowest one requested here, so a request with
    // priority 0 still counts as higher.
    EXPECT_EQ(info.getPriority(), -1);
}

TEST(TaskQueueInfoTest, MergeTable)
{
    const int S = CTaskQueue::Sched, A = CTaskQueue::Asap, N = CTaskQueue::ScanAsap,
              O = CTaskQueue::OfflineAvailableAsap;
    // For two timed entries the smaller time stays: 60000 merged with 1000 gives 1000 in either
    // order. Scan rows are not symmetric: an at-once record keeps its queue but takes priority 1
    // from a scan request, while a scan record ignores an at-once request entirely, priority
    // included.
    const TaskQueueInfoMergeCase cases[] = {
        {"request without queue changes nothing", taskQueueInfo(A, 0, 0), CTaskQueueInfo(), taskQueueInfo(A, 0, 0)},
        {"empty takes an at-once request", CTaskQueueInfo(), taskQueueInfo(A, 0, 1), taskQueueInfo(A, 0, 1)},
        {"empty takes a timed request", CTaskQueueInfo(), taskQueueInfo(S, 5000, 0), taskQueueInfo(S, 5000, 0)},
        {"timed request at time 0 becomes at once", CTaskQueueInfo(), taskQueueInfo(S, 0, 0), taskQueueInfo(A, 0, 0)},
        {"earlier time moves forward", taskQueueInfo(S, 60000, 0), taskQueueInfo(S, 1000, 0), taskQueueInfo(S, 1000, 0)},
        {"later time never delays", taskQueueInfo(S, 1000, 0), taskQueueInfo(S, 60000, 0), taskQueueInfo(S, 1000, 0)},
        {"at once overrides timed", taskQueueInfo(S, 1000, 0), taskQueueInfo(A, 0, 1), taskQueueInfo(A, 0, 1)},
        {"timed does not delay at once", taskQueueInfo(A, 0, 0), taskQueueInfo(S, 1000, 0), taskQueueInfo(A, 0, 0)},
        {"higher priority wins", taskQueueInfo(A, 0, 0), taskQueueInfo(A, 0, 1), taskQueueInfo(A, 0, 1)},
        {"lower priority keeps the higher", taskQueueInfo(A, 0, 1), taskQueueInfo(A, 0, 0), taskQueueInfo(A, 0, 1)},
        {"scan request keeps an at-once queue", taskQueueInfo(A, 0, 0), taskQueueInfo(N, 0, 1), taskQueueInfo(A, 0, 1)},
        {"scan request replaces a timed queue", taskQueueInfo(S, 9000, 0), taskQueueInfo(N, 0, 0), taskQueueInfo(N, 0, 0)},
        {"at-once request ignored by a scan record", taskQueueInfo(N, 0, 0), taskQueueInfo(A, 0, 1), taskQueueInfo(N, 0, 0)},
        {"offline request takes its queue", taskQueueInfo(A, 0, 0), taskQueueInfo(O, 0, 1), taskQueueInfo(O, 0, 1)},
    };
    for (const TaskQueueInfoMergeCase& c : cases) {
        // merge() changes the record in place and the table is const, so each row works on a copy.
        CTaskQueueInfo record = c.record;
        record.merge(c.request);
        EXPECT_EQ(record, c.expected) << c.what << ": got queue " << record.getQueueType() << " time "
                                      << record.getExecTime() << " priority " << record.getPriority();
    }
}
