#pragma once

#include <QString>

#include "CPath.h"

// The rule for one name of a folder entry, wherever a name comes from (a
// peer's event, a user's action, a cache file name): not empty, not "." or
// "..", and no '/', '\' or NUL, so that it can never leave its folder.
class CEntryName
{
public:
    static bool isValid(const QString& name)
    {
        return !name.isEmpty() && !CPath::isDotOrDotDot(name) && !name.contains(QLatin1Char('/'))
            && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
    }
};
