#pragma once

// Running statistics of durations: each start/stop pair (or several stops
// after one start) adds one measurement. Readings come from the monotonic
// clock, so setting the system clock never yields a negative duration.
// Used by one thread at a time; no lock.

#include <QtGlobal>

class CStopwatch
{
public:
    CStopwatch();
    virtual ~CStopwatch();

    void start();
    // Milliseconds since the last start; added to the statistics.
    qint64 stop();

    qint64 total() const { return m_Total; }
    qint64 count() const { return m_Count; }
    qint64 maximum() const { return m_Maximum; }

private:
    qint64 m_Start = 0; // monotonic clock reading in ms
    qint64 m_Total = 0; // sum of the measured durations in ms
    qint64 m_Count = 0; // number of measurements
    qint64 m_Maximum = 0; // longest measured duration in ms
};
