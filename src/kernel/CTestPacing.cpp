/*
 * Reads a millisecond limit from the environment once and lowers longer waits to it.
 */
#include "CTestPacing.h"

#include <QByteArray>

qint64 CTestPacing::parse(const QByteArray& value)
{
    bool ok = false;
    const qint64 ms = value.trimmed().toLongLong(&ok);
    if (!ok || ms <= 0)
        return 0;
    return qMax(ms, kFloorMs);
}

qint64 CTestPacing::capMs()
{
    static const qint64 s_Cap = parse(qgetenv(kVariable));
    return s_Cap;
}

qint64 CTestPacing::cap(qint64 defaultMs)
{
    const qint64 limit = capMs();
    // With a limit of 200, 5000 becomes 200 and 150 stays.
    return limit > 0 && defaultMs > limit ? limit : defaultMs;
}
