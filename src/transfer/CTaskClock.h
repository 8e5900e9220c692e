#pragma once

#include <functional>

#include <QtGlobal>

// The clock by which a transfer task measures how long its requests took and
// how long its run has lasted: the monotonic clock unless a test sets one.
class CTaskClock
{
public:
    using Source = std::function<qint64()>;

    // Milliseconds of the set source, else of the monotonic clock.
    qint64 nowMs() const;
    // An empty source goes back to the monotonic clock. Set before the task runs.
    void setSource(Source source) { m_Source = std::move(source); }

private:
    Source m_Source;
};
