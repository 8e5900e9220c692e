/*
 * Holds pending messages in one process-wide list behind a mutex.
 */
#include "core/CServerChangeJobs.h"

#include <QMutexLocker>

namespace {
QMutex s_Mutex;
QList<CChangeServerMessage> s_Jobs;
} // namespace

void CServerChangeJobs::add(const CChangeServerMessage& message)
{
    QMutexLocker locker(&s_Mutex);
    s_Jobs.append(message);
}

QList<CChangeServerMessage> CServerChangeJobs::take()
{
    QMutexLocker locker(&s_Mutex);
    QList<CChangeServerMessage> jobs;
    // Copying out and emptying happen under one lock, so no job is lost or taken twice.
    jobs.swap(s_Jobs);
    return jobs;
}
