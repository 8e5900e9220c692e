/*
 * Reads a millisecond clock whose zero point is arbitrary, so only differences between readings
 * mean anything.
 */
#include "transfer/CTaskClock.h"

#include <QElapsedTimer>

qint64 CTaskClock::nowMs() const
{
    if (m_Source)
        return m_Source();
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}
