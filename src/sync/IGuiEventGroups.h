#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "CHook.h"

class CEvent;

// The groups of user actions that a Space applies before anything else (the
// GUI event manager of the synchroniser). While nothing is registered no
// group is pending and a group cannot wait for a download.
class IGuiEventGroups : public CHook<IGuiEventGroups>
{
public:
    // What answers while nothing is registered (as said above).
    static IGuiEventGroups& unregistered();

    virtual ~IGuiEventGroups() = default;

    // Whether the Space holds groups not yet applied.
    virtual bool hasPendingGroups(quint32 spaceID) const = 0;
    // Parks the group of event until the resource is downloaded; whether the
    // request was accepted.
    virtual bool waitForDownload(quint32 spaceID, const CEvent& event, const QByteArray& resourceID,
                                 qint64 size) = 0;
};
