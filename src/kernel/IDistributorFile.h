#pragma once

#include "CDistributorInfo.h"
#include "CPath.h"
#include "ISettingsSource.h"

// The DISTRIBUTOR file as a settings source that also keeps the record of
// the distributor it names. Its reader lives with the file format.
class IDistributorFile : public ISettingsSource
{
public:
    // The file's location, whether it exists or not.
    virtual CPath findDistributorFile() const = 0;
    // Applies the testing files to a record being filled.
    virtual void readTestingOverrides(CDistributorInfo& info) const = 0;
    // The record of the last successful open; all texts empty before one.
    virtual CDistributorInfo getDistributorInfo() const = 0;
};
