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
    void setDays(int days);
    bool isPending();
    bool isDue();
    bool prepare();
    bool cancel();

private:
    CSpace* m_Space;
    int m_Days = 0;
    QDateTime m_CheckTime;
    QByteArray m_GroupID;
    QVariantMap m_Items;
};
