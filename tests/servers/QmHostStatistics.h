#pragma once

#include <QByteArray>
#include <QString>

// What a test hosting service says in its Space statistics about the server:
// its version ("sver", from which a device learns the command protocol) and
// its snapshot threshold ("sshot"), each left out while empty. The threshold
// is kept as text so that a test can serve what a broken or hostile server
// would.
struct QmHostStatistics
{
    QString version;
    QByteArray snapshotThreshold;

    // The reply's elements inside its root: the host values and one entry
    // per Space number of the asked list ("7,41"); anything else in the list
    // is not a Space of this server.
    QByteArray replyInner(const QByteArray& spaceList) const;
};
