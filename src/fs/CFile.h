#pragma once

#include <QFile>

#include "CFSInfo.h"
#include "CFSLock.h"
#include "CPath.h"

// The program's file class: a QFile that is also a lock and an entry
// information for the same path, and whose copy, rename, remove, link and
// permission operations log every failure once at "[Critical]". Paths that may
// not reach the system (see CFSHelper::checkPath) are refused by every
// operation, opening included. A copy of a link is a link to the same place
// unless followLink asks for the content it leads to.
class CFile : public QFile, public CFSLock, public CFSInfo
{
    Q_OBJECT

public:
    // Outcome of a copy of a file that another program may be writing.
    enum CopyResult { CopySuccess = 0, CopyFailed = 1, CopyDelayed = 2 };

    CFile();
    explicit CFile(const CPath& fileName);
    ~CFile() override;

    void setFileName(const CPath& fileName);
    void updatePathInfo(const CPath& path);

    bool copy(const CPath& newName, bool createParent, bool followLink = false);
    bool rename(const CPath& newName, bool createParent);
    bool remove();
    using QFile::open;
    bool open(OpenMode mode) override;
    Permissions permissions() const override;
    bool setPermissions(Permissions permissions) override;
    bool existsCS();

    using QFile::exists;
    static bool copy(const CPath& from, const CPath& to, bool followLink = false);
    static bool rename(const CPath& from, const CPath& to);
    static bool remove(const CPath& path);
    static bool link(const CPath& target, const CPath& linkName);
    static bool exists(const CPath& path);
    static bool existsCS(const CPath& path);
    static bool makePath(const CPath& folder);

    // Copies a file only as it stood unchanged: no other program may have it
    // open for writing, and its size and change times must be the same after
    // the copy as before. A change gives CopyDelayed and leaves no target
    // behind; the target is written under a temporary name and renamed, and an
    // existing target is never replaced.
    static CopyResult copyUnchanged(const CPath& from, const CPath& to);

    // The copy of a tree walk: the regular file `name` of the open source
    // folder to the same name in the open target folder, neither name
    // followed through a link. As every copy, the target appears only
    // complete, with the source's permission bits, and never replaces an
    // existing entry. False with errno set.
    static bool copyAt(int sourceFolder, int targetFolder, const QByteArray& name);

    // The name a copy is written under beside its target before the rename
    // (where the volume has no unnamed files): the leaf, ".~qmcopy-" and six
    // letters or digits, within the system's name length. The ignore filter
    // knows exactly this form, so a crash leftover is never synced, and the
    // program removes such leftovers as its own.
    static QByteArray temporaryCopyName(const QByteArray& leaf);
    // Whether a name has that form.
    static bool isTemporaryCopyName(const QByteArray& name);
};
