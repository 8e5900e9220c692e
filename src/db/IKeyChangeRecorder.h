#pragma once

#include <QString>

#include "CHook.h"

// Remembers which Space keys changed so that the registration server hears of
// them. Without a hook nothing is remembered.
class IKeyChangeRecorder : public CHook<IKeyChangeRecorder>
{
public:
    // What answers while nothing is registered (as said above).
    static IKeyChangeRecorder& unregistered();

    virtual ~IKeyChangeRecorder() = default;

    // Records a change of a key parcel, merged with one already recorded.
    virtual void addChange(const QString& name, int kind, int detail, bool flag) = 0;
};
