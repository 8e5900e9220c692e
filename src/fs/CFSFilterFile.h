#pragma once

#include <QList>
#include <QRegularExpression>

#include "CPath.h"

// Reader of the user's filter file: one wildcard pattern per line, matched
// case-insensitively against the whole "/"-rooted path in the Space; empty
// lines and lines beginning with "#" are skipped.
class CFSFilterFile
{
public:
    // True when the file gave at least one valid expression.
    static bool load(QList<QRegularExpression>& expressions, const CPath& path);
};
