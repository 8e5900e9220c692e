#pragma once

#include <QDir>
#include <QList>

#include "CFSHelper.h"
#include "CFileInfo.h"
#include "CPath.h"

// A folder listing in one readdir pass with one lstat per entry (and one stat
// more for a symbolic link), whose entries carry that stat data, so sizes and
// times cost no further system call. It covers the kind, hidden, system and
// link filters without "." and "..", sorted by name or not at all; callers
// fall back to QDir for everything else. An entry whose name no path can hold
// (see CFSHelper::checkEntryName) is left out and logged.
class CDirListing
{
public:
    // One folder or regular file of a listing with what the engine compares.
    struct FactEntry
    {
        QString name;
        CFSHelper::EntryFacts facts;
    };
    // Folders and regular files only: links, devices, pipes and sockets are
    // never synchronised, and a pipe would block whoever reads it. A name that
    // is not valid UTF-8 or that no path can hold is skipped with a warning.
    // False when the folder cannot be opened.
    static bool listFacts(const CPath& folder, QList<FactEntry>& entries);

    static bool handles(QDir::Filters filters, QDir::SortFlags sort);

    // False when the folder cannot be opened; entries is then empty.
    static bool list(const CPath& folder, QDir::Filters filters, QDir::SortFlags sort, QList<CFileInfo>& entries);
};
