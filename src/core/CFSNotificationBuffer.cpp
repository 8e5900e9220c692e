#include "core/CFSNotificationBuffer.h"

bool CFSNotificationBuffer::add(const QList<CPath>& paths)
{
    bool added = false;
    for (const CPath& path : paths) {
        if (path.isEmpty() || m_Paths.contains(path))
            continue;
        m_Paths.append(path);
        added = true;
    }
    return added;
}

QList<CPath> CFSNotificationBuffer::take()
{
    QList<CPath> paths;
    paths.swap(m_Paths);
    return paths;
}
