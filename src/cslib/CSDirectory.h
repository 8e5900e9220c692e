#pragma once

#include "CSObject.h"
#include "CSSysDir.h"

class CSPath;

// The entries of a folder, one at a time.
class CSDirectory : public CSObject, public CSSysDir
{
public:
    // Holds the path's text (the path stays the caller's).
    static CSDirectory* newDirectory(const CSPath* path);

private:
    CSDirectory() = default;
};
