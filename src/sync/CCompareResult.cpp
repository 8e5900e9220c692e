/*
 * Counts and prints the outcome of a comparison kept in five lists and the equals counter. The
 * totals are worked out anew on each call, so they follow the lists directly, and clear() has to
 * reset every member or a reused object would count old entries.
 */
#include "sync/CCompareResult.h"

qint64 CCompareResult::itemCount() const
{
    return qint64(singlesLeft.size()) + singlesRight.size() + diffs.size() + moves.size() + moveDiffs.size() + equals;
}

qint64 CCompareResult::totalCount() const
{
    // A single is one entry, a pair is two. With 2 left singles, 1 right single, 1 diff and 3
    // equals this gives 3 + 2 * 4 = 11, which is totalLeftCount() 6 plus totalRightCount() 5,
    // while itemCount() is 7.
    return qint64(singlesLeft.size()) + singlesRight.size()
        + 2 * (qint64(diffs.size()) + moves.size() + moveDiffs.size() + equals);
}

qint64 CCompareResult::totalLeftCount() const
{
    return qint64(singlesLeft.size()) + diffs.size() + moves.size() + moveDiffs.size() + equals;
}

qint64 CCompareResult::totalRightCount() const
{
    return qint64(singlesRight.size()) + diffs.size() + moves.size() + moveDiffs.size() + equals;
}

void CCompareResult::clear()
{
    singlesLeft.clear();
    singlesRight.clear();
    diffs.clear();
    moves.clear();
    moveDiffs.clear();
    equals = 0;
}

QString CCompareResult::toString(const QString& title, const QString& leftLabel, const QString& rightLabel) const
{
    QString text = QStringLiteral("Comparison Result (%1):\n%2 [Left] <-> [Right] %3").arg(title, leftLabel, rightLabel);
    const bool onlyEquals = totalLeftCount() == totalRightCount() && diffs.isEmpty() && moves.isEmpty()
        && moveDiffs.isEmpty() && singlesLeft.isEmpty() && singlesRight.isEmpty();
    if (onlyEquals) {
        // QString::arg() fills the lowest-numbered marker present, so a lone %3 here, or %8
        // further down, takes the one argument given.
        if (equals != 0)
            text += QStringLiteral("\nEquals[L and R] : %3").arg(equals);
        return text;
    }
    if (totalLeftCount() != 0)
        text += QStringLiteral("\nTotal    [Left] : %1").arg(totalLeftCount());
    if (totalRightCount() != 0)
        text += QStringLiteral("\nTotal   [Right] : %2").arg(totalRightCount());
    if (equals != 0)
        text += QStringLiteral("\nEquals          : %3").arg(equals);
    if (!diffs.isEmpty())
        text += QStringLiteral("\nDiffs           : %4").arg(diffs.size());
    if (!moves.isEmpty())
        text += QStringLiteral("\nMoves           : %5").arg(moves.size());
    if (!moveDiffs.isEmpty())
        text += QStringLiteral("\nMoveDiffs       : %6").arg(moveDiffs.size());
    if (!singlesLeft.isEmpty())
        text += QStringLiteral("\nSingles  [Left] : %7").arg(singlesLeft.size());
    if (!singlesRight.isEmpty())
        text += QStringLiteral("\nSingles [Right] : %8").arg(singlesRight.size());
    return text;
}
