#pragma once

#include "CHook.h"

// The start-up object, which re-evaluates the login whenever the login status
// changes. The registered listener runs the re-evaluation in the start-up
// object's thread and returns once it has run. Until one is registered the
// changes are only counted.
class ILoginStatusListener : public CHook<ILoginStatusListener>
{
public:
    // What answers while nothing is registered (as said above).
    static ILoginStatusListener& unregistered();

    virtual ~ILoginStatusListener() = default;

    // True when the change was heard (the null object's answer is false).
    virtual bool loginStatusChanged() = 0;
};
