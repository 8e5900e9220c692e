#pragma once

#include <cstdint>

#include "CSRefObject.h"
#include "CSSys.h"

class CSDirectory;
class CSFile;
class CSString;

// A path with the operations of a file manager. '/' is the only separator
// ('\' is an ordinary byte of a name) and a path holds at most 4095 bytes:
// a longer join raises ENAMETOOLONG rather than cutting, since a cut path
// names another file. Listing, removing, emptying and copying follow no
// symbolic link: a link is removed or copied as the link it is.
class CSPath : public CSRefObject, public CSSys
{
public:
    // Open mode bits of files.
    enum { eReadOnly = 1, eCreate = 2, eTruncate = 4 };

    // Takes over the string; one trailing '/' goes (not from "/").
    static CSPath* newPath(CSString* string);
    // Joins the relative text to the path (which is released).
    static CSPath* newPath(CSPath* path, const char* relative);
    static CSPath* newPath(const char* base, const char* relative);
    // The join of a base and a relative text.
    static CSString* join(const char* base, const char* relative);

    CSString* getString() const { return m_Path; }
    const char* getCString() const;
    const char* getNameCString() const;
    bool exists() const;
    bool exists(bool* isDir) const;
    void info(bool* isDir, uint64_t* size, CSTime* modified) const;
    uint64_t getSize() const;
    bool isDir() const;
    bool isLink() const;
    // True when it does not exist or is a folder without entries.
    bool isEmpty() const;

    CSFile* openFile(int mode);
    // Opened with create; missing parent folders are made.
    CSFile* createFile(int mode);
    void makePath();
    void makeDir();
    void removeFile();
    void removeDir();
    void remove();
    // Removes every entry (a link to a folder as a link).
    void emptyDir();
    // Deletes the files of the tree and keeps its folders.
    void emptyPath();
    void copyFile(CSPath* to, bool overwrite);
    void copyDir(CSPath* to, bool overwrite);
    void copyTo(CSPath* to, bool overwrite);
    void moveTo(CSPath* to);
    void move(CSPath* to);
    // A new name in the same folder; this path takes it.
    void rename(const char* name);
    void touch(bool createFolders);
    CSDirectory* openDirectory();

private:
    explicit CSPath(CSString* string) : m_Path(string) {}
    ~CSPath() override;
    // This path's child of the name, as a new path.
    CSPath* child(const char* name) const;
    // Removes the entries; with keepFolders only the files of the tree.
    void emptyTree(bool keepFolders);
    void copyLink(CSPath* to, bool overwrite);

    CSString* m_Path;
};
