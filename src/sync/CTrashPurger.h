#pragma once

#include "core/ITrashPurger.h"

// The trash expiry of a Space through the event generator: old trash entries
// are deleted for good by one GUI event group, which the Space's GUI event
// manager follows and can withdraw.
class CTrashPurger : public ITrashPurger
{
public:
    bool buildFinalDeleteEvents(CSpace& space, const QDateTime& cutOff, QByteArray* groupID,
                                QVariantMap* items) override;
    int groupState(CSpace& space, const QByteArray& groupID) override;
    void withdrawItems(CSpace& space, const QVariantMap& items) override;

    static void registerHook();
};
