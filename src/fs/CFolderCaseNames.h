#pragma once

struct stat;

#include <QHash>
#include <QString>
#include <QStringList>

#include "CPath.h"

// The names of folders read once, by case-folded name, for the check whether
// an entry differing from a name only in letter case is there. Putting n
// files into one folder so reads the folder once instead of n times: a
// folder's names are read again only when its change stamp (inode, change and
// modification times) differs from the one taken with the names, and a name
// this process added itself is noted without reading the folder again.
class CFolderCaseNames
{
public:
    // Whether place's folder holds an entry whose name equals place's name
    // ignoring case but not exactly. *ok is false when the folder cannot be
    // read (the answer is then false).
    bool holdsOtherCase(const CPath& place, bool* ok);
    // place was just made in its folder by this process: its name joins the
    // folder's names when they are kept, and the folder's stamp is taken
    // again.
    void noteAdded(const CPath& place);
    void clear() { m_Folders.clear(); }
    // Times a folder was read by this object, and by all of them (for tests).
    int reads() const { return m_Reads; }
    static int totalReads();

private:
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNs = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp& other) const
        {
            return device == other.device && inode == other.inode && changedNs == other.changedNs
                && modifiedNs == other.modifiedNs;
        }
    };
    struct Folder
    {
        Stamp stamp;
        // Case-folded name -> the names in the folder with that folding.
        QHash<QString, QStringList> names;
    };
    // Folders kept at most; a batch works on a few at a time.
    static constexpr int kMaxFolders = 16;

    static void stampFromStat(const struct stat& st, Stamp* stamp);
    static bool stampOf(const QByteArray& folder, Stamp* stamp);
    bool read(const QString& folder, Folder* into);

    QHash<QString, Folder> m_Folders;
    int m_Reads = 0;
};
