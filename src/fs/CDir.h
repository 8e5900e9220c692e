#pragma once

#include <QDir>
#include <QList>
#include <QStringList>

#include "CFSInfo.h"
#include "CFSLock.h"
#include "CFileInfo.h"
#include "CPath.h"

// The program's folder class: a QDir that is also a lock and an entry
// information for its folder, with logged creation, removal and renaming,
// recursive copy and removal, exact-name listings and case-exact tests.
//
// Recursive copy and removal never follow a symbolic link found inside the
// tree (a link is copied or removed as a link), a copy never writes through a
// link in the target tree nor into its own source, and removal refuses "/",
// the home folder, the data directory and every folder that holds one of them.
// Paths that may not reach the system (see CFSHelper::checkPath) are refused
// by every operation, and a relative path never leads above the folder.
// Listings leave out, and log, entries whose names no path can hold (see
// CFSHelper::checkEntryName): as paths they would name other entries.
// One entry of an open folder as a recursive walk sees it.
struct CDirWalkEntry
{
    enum EKind { eFolder, eFile, eLink, eOther };
    QByteArray name;
    EKind kind = eOther;
};

class CDir : public QDir, public CFSLock, public CFSInfo
{
public:
    explicit CDir(const QString& path = QString());
    explicit CDir(const CPath& path);
    CDir(const CPath& path, const QString& nameFilter, SortFlags sort = SortFlags(Name | IgnoreCase),
        Filters filters = AllEntries);
    ~CDir() override;

    void setPath(const CPath& path);
    bool cdUp();
    void updatePathInfo(const CPath& path);

    // Listings. With exactNames the names are compared whole (in case only
    // when the filters hold QDir::CaseSensitive) instead of used as wildcards.
    QStringList entryList(
        const QStringList& names, bool exactNames, Filters filters = NoFilter, SortFlags sort = NoSort) const;
    QStringList entryList(const QStringList& nameFilters, Filters filters, SortFlags sort = NoSort) const;
    QStringList entryList(Filters filters = NoFilter, SortFlags sort = NoSort) const;
    QList<CFileInfo> entryInfoList(
        const QStringList& names, bool exactNames, Filters filters = NoFilter, SortFlags sort = NoSort) const;
    QList<CFileInfo> entryInfoList(const QStringList& nameFilters, Filters filters, SortFlags sort = NoSort) const;
    QList<CFileInfo> entryInfoList(Filters filters = NoFilter, SortFlags sort = NoSort) const;
    static QList<CFileInfo> drives();

    bool mkdir(const CPath& path);
    bool mkpath(const CPath& path);
    // Creates an absolute folder with its missing parents, each with the
    // default mode; the system's reason on failure.
    static bool makeFolderPath(const CPath& folder, QString* errorText);
    bool rmpath(const CPath& path);
    bool rmdir(const CPath& path, bool recursive = false, bool ignoreErrors = false);
    bool removeRecursively(const CPath& path, bool ignoreErrors = false);
    bool removeEntries(const QStringList& names, Filters filters = AllEntries | QDir::Hidden | QDir::System);
    bool rename(const CPath& oldPath, const CPath& newPath);
    bool copyTo(const CPath& target, bool force);
    bool copyRecursively(const CPath& source, const CPath& target, bool force);
    // The entries of an open folder (without "." and ".."), folders first and
    // each part by name; false with errno set when it cannot be read.
    static bool listAt(int folderFd, QList<CDirWalkEntry>& entries);
    // The number of entries in a tree, its folders' entries included; links
    // are counted, never followed. Unreadable folders count as empty.
    static int countTree(const CPath& folder);

    // QDir's own members that reach the system, through the same check; the
    // QDir overloads taking a QString are hidden by these. A relative path
    // never leads above the folder: cd("..") is refused, cdUp() goes up.
    bool cd(const CPath& path);
    bool remove(const CPath& path);
    bool exists() const;
    bool exists(const CPath& path) const;
    bool isReadable() const;
    QString canonicalPath() const;
    uint count() const;
    bool isEmpty(Filters filters = Filters(AllEntries | NoDotAndDotDot)) const;
    // Empty for an index outside the listing.
    QString operator[](int index) const;
    static bool setCurrent(const CPath& path);
    bool existsCS();
    bool existsCS(const QString& name);
    bool hasEntries(Filters filters);

    // Folders that no removal may take away, with everything that holds them:
    // "/" and the home folder always, the data directory once it is known.
    static void addProtectedPath(const CPath& path);
    static bool isProtectedPath(const CPath& path);

protected:
    // Called for each entry before a recursive operation or a rename acts on it.
    virtual void entryProcessed(const QString& path);
    // Whether this folder, and a path given to an operation (relative to this
    // folder), may reach the system; *absolute receives the path to act on.
    bool usableFolder(const char* operation) const;
    bool usablePath(const CPath& path, const char* operation, CPath* absolute);

private:
    Q_DISABLE_COPY(CDir)
    CPath absoluteOf(const CPath& path) const;
    bool removeContent(const CPath& folder, bool ignoreErrors);
    bool copyFolderAt(int sourceFd, const CPath& from, int targetFd, const CPath& to, bool force);
};
