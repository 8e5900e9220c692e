#include "core/CFSNotificationBuffer.h"

#include <QMutexLocker>

bool CFSNotificationBuffer::add(const QList<CPath>& paths)
{
    QMutexLocker locker(&m_Mutex);
    bool added = false;
    for (const CPath& path : paths) {
        if (path.isEmpty() || m_Paths.contains(path))
            continue;
        m_Paths.append(path);
        added = true;
    }
    return added;
}

bool CFSNotificationBuffer::isEmpty() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Paths.isEmpty();
}

int CFSNotificationBuffer::size() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Paths.size();
}

QList<CPath> CFSNotificationBuffer::take()
{
    QList<CPath> paths;
    QMutexLocker locker(&m_Mutex);
    paths.swap(m_Paths);
    return paths;
}

void CFSNotificationBuffer::clear()
{
    QMutexLocker locker(&m_Mutex);
    m_Paths.clear();
}
