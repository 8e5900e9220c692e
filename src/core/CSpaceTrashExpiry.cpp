#include "core/CSpaceTrashExpiry.h"

#include "CGlobal.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/ITrashPurger.h"

namespace {
// A check that found work waits this long before the next one.
constexpr qint64 kTrashCheckIntervalMs = 21600000;
} // namespace

CSpaceTrashExpiry::CSpaceTrashExpiry(CSpace* space)
    : m_Space(space)
{
    KX_ASSERT(space);
}

void CSpaceTrashExpiry::setDays(int days)
{
    // The value comes from the database and from other members' events: a
    // negative one would put the cut-off in the future and purge the whole
    // trash, so it means no purge, like 0.
    days = qMax(days, 0);
    if (days == m_Days)
        return;
    if (m_Days < days || days == 0)
        cancel();
    m_Days = days;
    m_CheckTime = QDateTime();
}

bool CSpaceTrashExpiry::isPending()
{
    if (m_GroupID.isEmpty() && m_Items.isEmpty())
        return false;
    if (!m_Space) {
        KX_ASSERT(m_Space);
        return false;
    }
    const int state = ITrashPurger::hook()->groupState(*m_Space, m_GroupID);
    if (state == ITrashPurger::eGroupOpen)
        return true;
    // The group ended (or is unknown): the purge is over. A successful one
    // still counts as pending for this check, so the next check comes at once.
    forget();
    return state == ITrashPurger::eGroupSucceeded;
}

bool CSpaceTrashExpiry::isDue()
{
    if (m_Days == 0 || isPending())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_CheckTime.isNull() && now <= m_CheckTime.addMSecs(kTrashCheckIntervalMs))
        return false;
    m_CheckTime = now;
    return true;
}

bool CSpaceTrashExpiry::prepare()
{
    if (!m_Space) {
        KX_ASSERT(m_Space);
        return false;
    }
    if (isPending())
        return false;
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addDays(-m_Days);
    bool built = false;
    QByteArray groupID;
    QVariantMap items;
    if (m_Days == 0) {
        // Nothing expires without a number of days.
    } else if (!(m_Space->getLocalUserRights() & CRightMap::eFileDeleteFinally)) {
        KX_ASSERT((m_Space->getLocalUserRights() & CRightMap::eFileDeleteFinally));
    } else {
        built = ITrashPurger::hook()->buildFinalDeleteEvents(*m_Space, cutOff, &groupID, &items);
    }
    if (!built || (groupID.isEmpty() && items.isEmpty())) {
        m_CheckTime = QDateTime();
        return false;
    }
    m_GroupID = groupID;
    m_Items = items;
    return true;
}

bool CSpaceTrashExpiry::cancel()
{
    if (!isPending())
        return false;
    if (m_Space && !m_Items.isEmpty())
        ITrashPurger::hook()->withdrawItems(*m_Space, m_Items);
    forget();
    return true;
}

void CSpaceTrashExpiry::forget()
{
    m_GroupID.clear();
    m_Items.clear();
    m_CheckTime = QDateTime();
}
