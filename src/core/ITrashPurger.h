#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

#include "CHook.h"

class CSpace;

// What the trash expiry of a Space needs from the file-system event engine:
// the event generator builds the final-delete events of old trash entries as
// one GUI event group and withdraws them again, and the Space's GUI event
// manager reports how far a group got. Without a hook nothing is purged.
class ITrashPurger : public CHook<ITrashPurger>
{
public:
    // What answers while nothing is registered (as said above).
    static ITrashPurger& unregistered();

    // States of a GUI event group.
    enum EGroupState { eGroupUnknown = 0, eGroupOpen = 1, eGroupSucceeded = 2, eGroupFailed = 3 };

    virtual ~ITrashPurger() = default;

    // Builds the final-delete events of the Space's trash entries trashed
    // before cutOff as one group; false when nothing was built.
    virtual bool buildFinalDeleteEvents(CSpace& space, const QDateTime& cutOff, QByteArray* groupID,
                                        QVariantMap* items) = 0;
    virtual int groupState(CSpace& space, const QByteArray& groupID) = 0;
    // Withdraws the queued events of the items of an earlier build.
    virtual void withdrawItems(CSpace& space, const QVariantMap& items) = 0;
};
