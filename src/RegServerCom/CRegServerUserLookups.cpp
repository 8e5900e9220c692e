/*
 * Queues the texts of users to look up, in order of arrival, and wakes the lookup task for each
 * new one. The consumer peeks at the head and then drops or defers it; deferred entries wait in a
 * second list until they are requeued behind the pending ones. Both lists share m_UserLookupMutex.
 */
#include "RegServerCom/CRegServer.h"

#include "RegServerCom/CInviteUserLookupTask.h"

void CRegServer::addUserLookup(const QString& text)
{
    {
        QMutexLocker locker(&m_UserLookupMutex);
        m_PendingUserLookups.append(SUserLookup{text, 0});
    }
    // Outside the queue's mutex: the task takes its own locks.
    m_UserLookupTask->scheduleAsap(1, false);
}

bool CRegServer::peekUserLookup(QString* text)
{
    QMutexLocker locker(&m_UserLookupMutex);
    if (m_PendingUserLookups.isEmpty())
        return false;
    *text = m_PendingUserLookups.first().text;
    return true;
}

void CRegServer::dropUserLookup()
{
    QMutexLocker locker(&m_UserLookupMutex);
    if (!m_PendingUserLookups.isEmpty())
        m_PendingUserLookups.removeFirst();
}

bool CRegServer::deferUserLookup()
{
    QMutexLocker locker(&m_UserLookupMutex);
    if (m_PendingUserLookups.isEmpty())
        return false;
    SUserLookup& head = m_PendingUserLookups.first();
    // The count travels with the entry through both lists. With a limit of 3, two calls defer it;
    // the third returns false and leaves it at the head for the caller to drop.
    if (++head.attempts >= kMaxUserLookupAttempts)
        return false;
    m_DeferredUserLookups.append(m_PendingUserLookups.takeFirst());
    return true;
}

bool CRegServer::requeueDeferredUserLookups()
{
    QMutexLocker locker(&m_UserLookupMutex);
    if (m_DeferredUserLookups.isEmpty())
        return false;
    m_PendingUserLookups.append(m_DeferredUserLookups);
    m_DeferredUserLookups.clear();
    return true;
}

QStringList CRegServer::pendingUserLookups() const
{
    QMutexLocker locker(&m_UserLookupMutex);
    QStringList texts;
    for (const SUserLookup& entry : m_PendingUserLookups)
        texts.append(entry.text);
    return texts;
}
