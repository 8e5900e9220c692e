#pragma once

#include <QHash>
#include <QString>

#include "CFSFilter.h"

// Answers CFSFilter::match for the entries of one walk over a Space's
// folders, without matching each whole path. Below the root, in a folder
// none of whose names a built-in expression can reach across, a name's
// answer depends on the name alone: it is matched once as "/" + name and
// kept. Every other path (the root's entries, folders such as "~x" or
// "ppt…", names with "~") is matched whole, and so are the user's own
// expressions. The answers are those of the filter when the walk began; one
// instance serves one thread.
class CFSFilterCache
{
public:
    explicit CFSFilterCache(const CFSFilter& filter);

    // Whether folderKey ("/" or "/a/b/") + name is to be ignored.
    bool match(const QString& folderKey, const QString& name);

private:
    // Whether no built-in expression can match across a name of the folder.
    bool folderIsPlain(const QString& folderKey);
    bool builtInNameMatch(const QString& name);

    CFSFilter::Parts m_Parts;
    // Bounded: emptied when full, since a walk may meet millions of names.
    QHash<QString, bool> m_Names;
    QHash<QString, bool> m_Folders;
};
