/*
 * Keeps one process-wide table of claimed names, guarded by a mutex. A Claim adds one to its
 * name's count when built and takes it off when destroyed or assigned over, while moving hands the
 * claim on without touching the count.
 */
#include "CTemporaryCopyNames.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Leaf names with the number of claims on each: two folders may, rarely, hold
// copies of the same random name at once.
struct ClaimedNames
{
    QMutex mutex;
    QHash<QByteArray, int> counts;
};

ClaimedNames& claimedNames()
{
    static ClaimedNames names;
    return names;
}

void addClaim(const QByteArray& leaf, int delta)
{
    ClaimedNames& names = claimedNames();
    const QMutexLocker locker(&names.mutex);
    const int count = names.counts.value(leaf) + delta;
    // isClaimed() tests only for presence, so a name must leave the table at zero: of two claims,
    // the first release leaves 1, the second removes the entry.
    if (count > 0)
        names.counts.insert(leaf, count);
    else
        names.counts.remove(leaf);
}

} // namespace

CTemporaryCopyNames::Claim::Claim(const QByteArray& leaf)
    : m_Leaf(leaf)
{
    if (!m_Leaf.isEmpty())
        addClaim(m_Leaf, 1);
}

CTemporaryCopyNames::Claim::~Claim()
{
    if (!m_Leaf.isEmpty())
        addClaim(m_Leaf, -1);
}

CTemporaryCopyNames::Claim::Claim(Claim&& other) noexcept
    : m_Leaf(std::move(other.m_Leaf))
{
    // An empty leaf means no claim, so the moved-from object's destructor does not release the
    // name a second time.
    other.m_Leaf.clear();
}

CTemporaryCopyNames::Claim& CTemporaryCopyNames::Claim::operator=(Claim&& other) noexcept
{
    if (this != &other) {
        // The old name must be released before it is overwritten, or its count would never come
        // down.
        if (!m_Leaf.isEmpty())
            addClaim(m_Leaf, -1);
        m_Leaf = std::move(other.m_Leaf);
        other.m_Leaf.clear();
    }
    return *this;
}

bool CTemporaryCopyNames::isClaimed(const QByteArray& leaf)
{
    ClaimedNames& names = claimedNames();
    const QMutexLocker locker(&names.mutex);
    return names.counts.contains(leaf);
}
