#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

class CSpace;

// The per-Space state of purging old trash entries: the number of days, when
// the next check is due, and the purge started last (its GUI event group and
// its items) until that group is processed. The Space's locks guard it.
class CSpaceTrashExpiry
{
public:
    explicit CSpaceTrashExpiry(CSpace* space);

    int days() const { return m_Days; }
    // A larger number or 0 withdraws a pending purge; the next check is due
    // at once.
    void setDays(int days);
    // Whether the purge started last is still being processed.
    bool isPending();
    // Whether a check is due: at once after a change or a check that found
    // nothing, else six hours after the last check.
    bool isDue();
    // Has the final-delete events of the entries older than the days built;
    // true when a purge was started.
    bool prepare();
    // Withdraws a pending purge; true when there was one.
    bool cancel();

private:
    void forget();

    CSpace* m_Space;
    int m_Days = 0;
    QDateTime m_CheckTime;
    QByteArray m_GroupID;
    QVariantMap m_Items;
};
