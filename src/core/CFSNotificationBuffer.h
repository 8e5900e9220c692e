#pragma once

#include <QList>
#include <QMutex>
#include <QSet>

#include "CPath.h"

// The folders in which the directory watch saw changes, each once, waiting for
// the scanner.
//
// The scanner empties the Space's buffer under the Space read lock, which
// other readers may share; the buffer's own mutex keeps those readers apart.
class CFSNotificationBuffer
{
public:
    CFSNotificationBuffer() = default;
    virtual ~CFSNotificationBuffer() = default;
    CFSNotificationBuffer(const CFSNotificationBuffer&) = delete;
    CFSNotificationBuffer& operator=(const CFSNotificationBuffer&) = delete;

    // Adds the non-empty paths not held yet; whether any was added.
    bool add(const QList<CPath>& paths);
    bool isEmpty() const;
    int size() const;
    // The buffered paths; the buffer is empty afterwards.
    QList<CPath> take();
    // The buffered paths sorted by their text; the buffer keeps them.
    QList<CPath> paths() const;
    void clear();

private:
    mutable QMutex m_Mutex; // guards m_Paths
    QList<CPath> m_Paths;
    QSet<CPath> m_Index; // the same paths, for the duplicate test of a burst
};
