#pragma once

#include <QList>

#include "CPath.h"

// The folders in which the directory watch saw changes, each once, waiting for
// the scanner.
class CFSNotificationBuffer
{
public:
    virtual ~CFSNotificationBuffer() = default;

    // Adds the non-empty paths not held yet; whether any was added.
    bool add(const QList<CPath>& paths);
    bool isEmpty() const { return m_Paths.isEmpty(); }
    int size() const { return m_Paths.size(); }
    // The buffered paths; the buffer is empty afterwards.
    QList<CPath> take();
    void clear() { m_Paths.clear(); }

private:
    QList<CPath> m_Paths;
};
