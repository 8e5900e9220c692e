#pragma once

#include "KXDaemon.h"

// Holds the program's event stream open and applies each event to the
// cache as it arrives. After a lost connection it waits for the next pass
// (or a wake-up once the program is back).
class KXObserver : public KXDaemon
{
public:
    KXObserver(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath);

protected:
    bool doWork() override;

private:
    void observe();
};
