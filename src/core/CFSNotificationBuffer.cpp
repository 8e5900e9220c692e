#include "core/CFSNotificationBuffer.h"

#include <algorithm>

#include <QMutexLocker>

bool CFSNotificationBuffer::add(const QList<CPath>& paths)
{
    QMutexLocker locker(&m_Mutex);
    bool added = false;
    for (const CPath& path : paths) {
        if (path.isEmpty() || m_Index.contains(path))
            continue;
        m_Paths.append(path);
        m_Index.insert(path);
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
    m_Index.clear();
    return paths;
}

QList<CPath> CFSNotificationBuffer::paths() const
{
    QList<CPath> copy;
    {
        QMutexLocker locker(&m_Mutex);
        copy = m_Paths;
    }
    std::sort(copy.begin(), copy.end(),
              [](const CPath& a, const CPath& b) { return a.toString() < b.toString(); });
    return copy;
}

void CFSNotificationBuffer::clear()
{
    QMutexLocker locker(&m_Mutex);
    m_Paths.clear();
    m_Index.clear();
}
