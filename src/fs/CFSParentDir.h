#pragma once

#include <QByteArray>
#include <QString>

#include "CPath.h"

// The open folder that holds an entry below a root (a Space folder), reached
// from the root without following any link: every write, rename, removal and
// folder creation inside a Space acts on this descriptor and the entry's own
// name, so a link planted in the folder can never carry a write outside it.
// The root itself is opened as configured; every component below it must be a
// real folder. A linked or non-folder component is a mismatch (eLinked): the
// caller reports it and writes nothing.
class CFSParentDir
{
public:
    enum State { eOpen = 0, eLinked = 1, eMissing = 2, eOutside = 3, eFailed = 4 };

    // entry must lie below root (and not be the root). With createParents the
    // missing folders between them are made (mode 0755, never through links).
    CFSParentDir(const CPath& root, const CPath& entry, bool createParents = false);
    ~CFSParentDir();
    CFSParentDir(const CFSParentDir&) = delete;
    CFSParentDir& operator=(const CFSParentDir&) = delete;

    bool isOpen() const { return m_State == eOpen; }
    State state() const { return m_State; }
    int error() const { return m_Errno; }
    int fd() const { return m_Fd; }
    // The entry's name in the system's encoding.
    const QByteArray& leaf() const { return m_Leaf; }
    const CPath& entry() const { return m_Entry; }
    QString errorString() const;

    // What the entry is: 0 missing, 1 file, 2 folder, 3 link or other; -1 on
    // a failed look-up.
    int entryKind() const;
    bool makeDir(int mode);
    bool removeFile();
    bool removeDir();
    // Sets the mode of the entry, a file (never through a link).
    bool setMode(int mode);
    // The unix mode of a Qt permission word (owner, group and other bits).
    static int modeFromPermissions(int permissions);
    // Opens the entry itself, never through a link (O_NOFOLLOW added); -1 on
    // failure with errno set.
    int openEntry(int flags, int mode = 0600) const;
    // Renames from's entry to to's entry; with noReplace an existing target
    // is kept (EEXIST).
    static bool rename(const CFSParentDir& from, const CFSParentDir& to, bool noReplace);

    // Moves a file from outside (a path given as is) to the entry.
    static bool renameInto(const CPath& source, const CFSParentDir& to, bool noReplace);
    // Copies the file source (never through a link) to the entry: written
    // under a temporary name beside it, synced, given the source's
    // permissions (owner read and write kept) and times, then renamed; an
    // existing entry is replaced only with replace set. Nothing is left
    // behind on failure; *written tells how many bytes were copied.
    static bool copyInto(const CPath& source, const CFSParentDir& to, bool replace, qint64* written = nullptr,
                         QString* why = nullptr);

private:
    bool fail(State state, int err);

    CPath m_Entry;
    QByteArray m_Leaf;
    int m_Fd = -1;
    State m_State = eFailed;
    int m_Errno = 0;
};
