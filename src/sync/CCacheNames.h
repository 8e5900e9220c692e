#pragma once

#include <QByteArray>
#include <QString>

// Names that the caches take from outside (global IDs of Spaces, packages and
// versions, file names of offline copies and previews) before they become
// parts of a path in the data directory. Anything else is refused, so that no
// name from a server or a peer can leave its folder.
class CCacheNames
{
public:
    // A global ID as a path component: exactly 32 characters 0-9 and A-Z once
    // upper-cased; the upper-cased form, or empty when the ID is refused.
    static QByteArray pathID(const QByteArray& globalID);
    static bool isValidID(const QByteArray& globalID) { return !pathID(globalID).isEmpty(); }

    // One file name: not empty, not "." or "..", without '/', '\' and NUL.
    static bool isValidFileName(const QString& name);
};
