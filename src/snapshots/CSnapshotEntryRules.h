#pragma once

#include <QString>

class CDBFile;

// The checks a file or folder record from a snapshot passes before it becomes
// a row, and the flag and permission corrections that entries made on other
// systems need. Snapshot files come from other devices: a record whose place
// would leave the Space, or whose texts are unbounded, fails the load.
class CSnapshotEntryRules
{
public:
    static constexpr int MaxNameLength = 255;
    static constexpr int MaxPathLength = 32767;
    static constexpr int MaxTextLength = 65536;
    static constexpr int MaxCommentLength = 1048576;

    // Empty when the stored folder path ("/A/B/", "A/B", or "/" for the top)
    // is relative to the Space: not empty, no drive or network root, every
    // component a single name and the whole bounded; else why not.
    static QString checkFolderPath(const QString& path);
    // Empty when the name is one bounded component: not ".", "..", empty,
    // and without '/', '\\' or NUL; else why not.
    static QString checkName(const QString& name);
    // Empty when the text is at most maxLength characters and holds no NUL.
    static QString checkText(const QString& text, int maxLength, const char* what);

    // For an entry that is not trashed whose place is not valid on every
    // system that shares the Space: Virtual and InvalidPathName are set;
    // otherwise InvalidPathName is cleared.
    static void updateInvalidPathFlags(CDBFile& entry);
    // Unsupported permissions are replaced by the defaults of the entry's
    // kind, with the owner bits copied into the bits 0x700.
    static void checkAndCorrectPermissions(CDBFile& entry);
};
