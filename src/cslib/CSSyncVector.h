#pragma once

#include "CSSync.h"
#include "CSVector.h"

// A vector with its own lock, which its users take around every use.
class CSSyncVector : public CSVector, public CSSync
{
public:
    explicit CSSyncVector(int growth) : CSVector(growth) {}
};
