#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "sync/CFileRecord.h"

// What a comparison of a Space folder (left) with the database (right) found:
// entries on one side only, changed pairs under one key, moved pairs, and a
// count of equal pairs.
class CCompareResult
{
public:
    using Pair = QPair<CFileRecord, CFileRecord>; // (left, right)

    QList<CFileRecord> singlesLeft;
    QList<CFileRecord> singlesRight;
    QList<Pair> diffs;
    QList<Pair> moves;
    QList<Pair> moveDiffs;
    qint64 equals = 0;

    qint64 itemCount() const;
    qint64 totalCount() const;
    qint64 totalLeftCount() const;
    qint64 totalRightCount() const;
    bool hasDifferences() const { return itemCount() != equals; }
    void clear();

    QString toString(const QString& title, const QString& leftLabel, const QString& rightLabel) const;
};
