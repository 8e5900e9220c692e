#include "CStopwatch.h"

#include <chrono>

namespace {

qint64 stopwatchMonotonicMSecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CStopwatch::CStopwatch() = default;

CStopwatch::~CStopwatch() = default;

void CStopwatch::start()
{
    m_Start = stopwatchMonotonicMSecs();
}

qint64 CStopwatch::stop()
{
    // A stop without a start has nothing to measure.
    if (m_Start == 0)
        return 0;
    const qint64 elapsed = qMax<qint64>(0, stopwatchMonotonicMSecs() - m_Start);
    m_Total += elapsed;
    ++m_Count;
    if (elapsed > m_Maximum)
        m_Maximum = elapsed;
    return elapsed;
}
