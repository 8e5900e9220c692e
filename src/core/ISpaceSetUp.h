#pragma once

#include <QSharedPointer>
#include <QString>

#include "CHook.h"

class CSpace;

// The Space work that core's manager and phase task ask of the services
// floor above them: the folder that holds the Spaces, the folder and root
// entry of a Space that starts here, and moving a Space into the Spaces
// folder. Until registered, each fails and says so.
class ISpaceSetUp : public CHook<ISpaceSetUp>
{
public:
    virtual ~ISpaceSetUp() = default;

    // Creates the Spaces folder of the settings with its parents, its
    // decoration and its shortcut; false only when it cannot be created.
    virtual bool createSpacesFolder(QString* errorText) = 0;
    // Makes the folder and the root entry of a Space that joins or recovers
    // here, with the local member when addLocalMember.
    virtual bool initializeSpace(const QSharedPointer<CSpace>& space, bool addLocalMember, QString* errorText) = 0;
    // Moves the Space, under its name, into the Spaces folder of the settings.
    virtual bool restoreSpace(quint32 spaceID, bool offlineAvailable, QString* errorText) = 0;

    // What answers while nothing is registered.
    static ISpaceSetUp& unregistered();
};
