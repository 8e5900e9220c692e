#pragma once

#include <atomic>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include "CTestSeam.h"
#include "sync/CFileSystemWatcherEngine.h"
#include "sync/CInotifyRecords.h"

// The Linux engine: one inotify descriptor with one watch per folder of every
// watched Space, and an eventfd through which other threads wake the thread.
// Links are never followed and folders the built-in filter ignores get no
// watch. A folder that appears gets watches for its subtree, whose folders are
// reported, so entries made before a watch existed are scanned too.
class CInotifyWatcherEngine : public CFileSystemWatcherEngine
{
    Q_OBJECT

public:
    CInotifyWatcherEngine();
    ~CInotifyWatcherEngine() override;

    bool keepWatching() override;
    bool spaceRunnabilityChanged(quint32 spaceID) override;
    bool initialize() override;
    bool finalize() override;
    bool process() override;
    bool addWatcher(const CWatchDescriptor& wd) override;
    bool removeWatcher(const CWatchDescriptor& wd) override;
    bool watchRootOnly(const CWatchDescriptor& wd) override;

    // Handles the bytes of one read; false when a record was malformed (the
    // watched Spaces are then asked for an error scan).
    bool processBuffer(const char* data, qint64 size);

    // Reads and handles what the kernel has queued, without waiting; the
    // number of bytes read.
    qint64 readPending();
    // The watch of a Space's folder ("/" for the root), or -1.
    int watchOf(quint32 spaceID, const QString& folder) const;

    // Number of folder watches of a Space (0 when it is not watched).
    int watchCount(quint32 spaceID) const;
    bool hasMissingWatches(quint32 spaceID) const;
    // How often the kernel's event queue overflowed since the engine was made.
    int overflowCount() const { return m_Overflows.load(); }

    // File systems on which changes made by other machines raise no event
    // here: such Spaces are scanned every recheck interval as well.
    static bool isRemoteFileSystem(const QString& fileSystemName);

    // Milliseconds between the scans of Spaces whose changes are not all seen.
    static constexpr qint64 kRecheckMs = 300000;
    static constexpr int kReadBufferSize = 65536;

private:
    friend struct CTestSeam<CInotifyWatcherEngine>;

    struct SpaceWatch
    {
        CWatchDescriptor descriptor;
        QHash<QString, int> byPath; // Space-relative folder -> watch
        bool missing = false;       // watches could not all be added
        bool remote = false;        // changes of other machines are not seen
        qint64 recheckAt = 0;       // ms since epoch of the next recheck
        bool rootLost = false;      // the root folder went away: watched again once one is there
        quint64 rootDevice = 0;     // the folder the root watch is on
        quint64 rootInode = 0;
        quint64 seenDevice = 0;     // the folder last seen at a lost root's path (0: none)
        quint64 seenInode = 0;
    };
    struct WatchEntry
    {
        quint32 spaceID = 0;
        QString path; // Space-relative folder, "/" for the root
    };
    struct PendingMove
    {
        quint32 spaceID = 0;
        QString path;
        quint64 batch = 0;
    };
    using Changes = QHash<quint32, QList<CPath>>;

    // Adds watches for the folder and the folders below it; the folders get
    // into added when given. False when the watch limit stopped it.
    bool watchTree(SpaceWatch& space, const QString& relative, QList<CPath>* added);
    bool addOneWatch(SpaceWatch& space, const QString& relative);
    void unwatchTree(SpaceWatch& space, const QString& relative);
    void renameTree(SpaceWatch& space, const QString& from, const QString& to);
    void dropSpaceLocked(quint32 spaceID);
    QMap<quint32, SpaceWatch>::iterator spaceWatchLocked(const CWatchDescriptor& wd, bool* fresh);
    void handleRecord(const CInotifyRecord& record, Changes& changes);
    void handleOverflow();
    void handleMalformed();
    void reportWatchLimit(const SpaceWatch& space);
    void runRechecks();
    int pollTimeout() const;

    // ---- The root folder itself: moved, deleted, unmounted or covered by a mount
    // Whether a record is about the root folder itself going away; it then
    // drops the Space's watches and asks for a root check.
    bool handleRootRecord(const WatchEntry& entry, const CInotifyRecord& record, SpaceWatch& space);
    void loseRoot(SpaceWatch& space);
    void rememberRootFolder(SpaceWatch& space, const QByteArray& native);
    // Watches a lost root again once a folder is at its path.
    void recheckLostRoots();
    void updateWatchersOf(const QList<CWatchDescriptor>& descriptors);
    // The mount table changed: a root whose folder is another one now is lost.
    void checkMounts();
    // The Spaces' own root checks, outside the lock.
    void runRootChecks();
    bool openMountTable();
    void closeMountTable();
    // How soon a lost root is looked for again.
    static constexpr qint64 kRootRecheckMs = 1000;
    static void addChange(Changes& changes, quint32 spaceID, const QString& folder);
    static QString childPath(const QString& folder, const QString& name);
    static QString parentPath(const QString& path);

    mutable QMutex m_Mutex; // guards the descriptors and the maps below
    int m_InotifyFd = -1;
    int m_WakeFd = -1;
    QMap<quint32, SpaceWatch> m_Spaces;
    QHash<int, WatchEntry> m_Watches;
    QHash<quint32, PendingMove> m_PendingMoves; // cookie -> folder moved away
    quint64 m_Batch = 0;
    QList<quint32> m_ToMarkError; // Spaces that hit the watch limit, flagged outside the lock
    QList<quint32> m_RootChecks;  // Spaces whose root changed, checked outside the lock
    int m_MountFd = -1;           // the mount table, polled for changes
    std::atomic<int> m_Overflows{0};
    // At most this many watches in all (-1: the system's limit); more fail as
    // when the system limit is reached. Only the tests lower it.
    static std::atomic<int> s_WatchCap;
};
