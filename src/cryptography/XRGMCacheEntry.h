#pragma once

#include <QtGlobal>

#include "CSVarchar.h"

class XRGMCache;

// One key of the key store: its number, the version of its key block
// (1000 for the old 256-bit Diffie-Hellman keys, 2000 for the others), the
// owner's name, the creation date text and the key block.
struct XRGMCacheEntry
{
    int number = 0;
    int version = 0;
    qint64 created = 0;
    CSVarchar name;
    CSVarchar date;
    CSVarchar block;
    XRGMCacheEntry* next = nullptr;
    XRGMCache* list = nullptr;
    // Added in memory but not yet in the key file (its save failed so far).
    bool unsaved = false;
};
