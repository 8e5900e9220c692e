#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <memory>
#include <mutex>

#include "CPath.h"
#include "core/CHostQuotaInfo.h"

class CDBQuery;
class CEvent;
class CFSVolumeInfo;
class CGuiEventManager;
class CServer;
class CServerIterator;
class CTransferUrl;
class QDomElement;
class QSqlQuery;
class CSpace;
class CSpaceManager;
class CTask;

// Walks a snapshot of Space IDs, handing out each Space that still exists.
class CSpaceIterator
{
public:
    CSpaceIterator(CSpaceManager* manager, const QList<quint32>& ids);
    virtual ~CSpaceIterator();

    // The next existing Space, locked as asked; false at the end. The previous
    // Space's lock is not released here.
    bool next(QSharedPointer<CSpace>& ref, int lockType = 0, const char* file = nullptr, int line = 0);
    const QList<quint32>& ids() const { return m_IDs; }

private:
    CSpaceManager* m_Manager;
    QList<quint32> m_IDs;
    int m_Position = -1;
};

// The registry through which every part of the program reaches a Space: one
// CSpace per Space of the current login, handed out as a shared reference
// with a lock of the caller's choice, loaded from the database on demand. It
// also queues the outgoing events of all Spaces and brings the Spaces into
// service after a login.
//
// Lock order: the database write lock, then the manager's map lock or a
// Space's lock. The manager never waits for a Space's lock while it holds its
// map lock.
class CSpaceManager : public QObject
{
    Q_OBJECT

public:
    CSpaceManager();
    ~CSpaceManager() override;

    // ---- Look-up and lock ------------------------------------------------
    QSharedPointer<CSpace> getSpace(quint32 spaceID, int lockType = 0, const char* file = nullptr, int line = 0);
    QSharedPointer<CSpace> lookUpOrLoadSpace(quint32 spaceID, int lockType, CDBQuery* row, const char* file,
                                             int line);
    CSpaceIterator getSpaceIterator();
    QList<quint32> getSpaceIDs() const;
    void forgetSpace(quint32 spaceID);
    void moveSpaceToDeleted(quint32 spaceID);
    // Clears a Space's content rows after its phase work: a kept row goes to
    // P_INIT_RECOVER (recover) or P_ARCHIVED, any other row is marked deleted
    // and the Space leaves the active map.
    bool removeLocalSpaceData(quint32 spaceID, bool keepRow, bool recover, bool deletePackages, bool spaceGone);
    // Put a Space into the phase that deletes it on its server (18, 19 with
    // its files) or that removes it here without leaving it (14, 15); the
    // phase task does the work. True when there is nothing left to do.
    bool deleteSpaceOnServer(quint32 spaceID, bool deleteInFS);
    bool deleteSpaceWithoutLeaving(quint32 spaceID, bool deleteInFS);
    // Resets every Space for a wiped-out device; allWiped tells whether all
    // of them had reached the end of the wipe-out.
    bool wipeOutAllSpaces(bool* allWiped);

    // ---- Bulk updates and server statistics ---------------------------------
    // Moves the usable Spaces whose folders lie in oldPath into the current
    // Spaces folder, each Space in a transaction of its own.
    bool moveSpacesFromFolder(const CPath& oldPath);
    // Rebases the stored URLs of a depot's Spaces, or of the listed Spaces,
    // onto a server's new URL.
    bool updateSpaceURLsOfDepot(const QByteArray& depotGlobalID, const CTransferUrl& serverURL,
                                bool notifyRepository, int changeKind);
    bool updateSpaceURLsOfSpaces(const QList<QByteArray>& globalIDs, const CTransferUrl& serverURL);
    // The host quota of the first Space on the depot (with ownOnly, of the
    // first one the login owns); an empty record when there is none.
    CHostQuotaInfo getStatisticsForMyCloudServer();
    CHostQuotaInfo getStatisticsForServer(const QByteArray& depotGlobalID, bool ownOnly);
    // Registers a Space object built without a row (tests of the task
    // machinery) and takes it out again.
    void addSpace(const QSharedPointer<CSpace>& space);
    void removeSpace(quint32 spaceID) { forgetSpace(spaceID); }

    // ---- Start-up and shutdown ---------------------------------------------
    void initialize();
    void activateSpaces();
    void updateAllTaskStates();
    void checkSpaceRoots(QList<quint32>& failedIDs);
    void loadSpaces();
    void closeOpenPackages();
    // The stop's step for every Space: its version cache closes the journal
    // of its open package.
    void shutdownSpaces();

    // ---- File-system watcher -----------------------------------------------
    // The watcher is reached through IFolderWatchHook; without one these
    // answer as for a stopped watcher.
    bool stopFileSystemWatcher(bool wait);
    bool isFileSystemWatcherRunning() const;
    bool isFileSystemWatcherStopped() const;
    bool updateSpaceWatch(quint32 spaceID);
    void requestRescan(quint32 spaceID);

    // ---- Per-Space queries ---------------------------------------------------
    bool getSpacePhase(quint32 spaceID, quint32& phase);
    bool getLocalUserID(quint32 spaceID, quint32& userID);
    bool isTransferEnabled(quint32 spaceID, bool& enabled);
    bool getGlobalIDString(quint32 spaceID, QString& text);
    QByteArray getGlobalID(quint32 spaceID, bool* found = nullptr);
    QString getSpaceName(quint32 spaceID, bool* found = nullptr);
    bool getOriginalName(quint32 spaceID, QString& text);
    bool getLocalUserRights(quint32 spaceID, quint32& rights);
    QString getLocalDeviceGlobalID(quint32 spaceID);
    CPath getSpaceRoot(quint32 spaceID);
    CPath getTransferPath(quint32 spaceID, bool incoming, const QString& name);
    // The volume that holds the Space's folder, read now; an empty value for
    // an unknown Space.
    CFSVolumeInfo getVolumeInfo(quint32 spaceID);
    // The Space's GUI event manager, valid while the Space is registered;
    // null for an unknown Space.
    CGuiEventManager* getGuiEventManager(quint32 spaceID);
    void scheduleDownloaderTask(quint32 spaceID);
    void scheduleOfflineAvailableSpaceTaskAsap(quint32 spaceID);

    // ---- Queries over all Spaces ----------------------------------------------
    QSharedPointer<CSpace> getSpaceByGlobalID(const QByteArray& globalID);
    quint32 getSpaceIDByGlobalID(const QByteArray& globalID);
    bool containsSpaceWithGlobalID(const QByteArray& globalID, quint32& spaceID);
    CSpaceIterator getSpacesWithURL(const QString& urlText);
    QList<quint32> getSpaceIDsWithRootName(const QString& name);
    QList<quint32> getSpaceIDsOfDepot(const QByteArray& depotGlobalID);
    QList<quint32> getActiveSpaceIDs(bool onlyTransferEnabled);
    QSet<quint32> getUsableSpaceIDs(const QSet<quint32>& excluded);
    quint32 getSpaceIDForPath(const CPath& path);
    void touchAllSpaces();

    // ---- Outgoing events -------------------------------------------------------
    bool insertEventOut(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID, quint32 versionID,
                        const QString& localPath, const QString& localName, bool noSchedule);
    bool initEventTables();

    // ---- Servers and backups (completed with the server registry) ----------
    void loadServers();
    void autoBackupSpacesAndServers();

    // The tasks the manager owns: the phase task and the multi-log task.
    CTask* phaseTask() const { return m_PhaseTask.get(); }
    // The multi-log task comes from the Space-task factory at first use, so
    // it exists whatever the order of start-up.
    CTask* multiLogTask() const;

    // ---- Server registry ---------------------------------------------------
    // Servers are handed out locked: the caller releases each one, normally
    // through CServerUnlocker or CServerLockHandle. Lock order: the database
    // lock, the manager's map lock, a server's lock.
    QSharedPointer<CServer> getServer(quint32 serverID, const char* file, int line);
    QSharedPointer<CServer> lookUpOrLoadServer(quint32 serverID, const QSqlQuery* row, const char* file, int line);
    // The registered servers of a known protocol, ascending; with filter only
    // those whose protocol is enabled.
    QList<quint32> getServerIDs(bool filter);
    CServerIterator getServerIterator(bool filter);
    QSharedPointer<CServer> findServerByName(const QString& name);
    QSharedPointer<CServer> findServerByID(quint32 serverID);
    QSharedPointer<CServer> findServerByGlobalID(const QByteArray& globalID);
    QSharedPointer<CServer> getDefaultServer();
    QString getDefaultServerName();
    bool createServer(quint32& serverID, const QString& name, const CTransferUrl& url, quint32 logPageSize);
    // Stores a temporary record read from an access file or a backup.
    bool createServerInternal(const CServer& server, const QString& name, bool replaceSameName, bool autoBackup,
                              bool& isNew);
    bool importServerFromFile(const CPath& path, bool ownCloudServer, const QString& name, bool& isNew);
    bool importServerFromData(const QByteArray& data, bool ownCloudServer, const QString& name, bool replaceSameName,
                              bool autoBackup, bool& isNew);
    bool importServerFromBackup(const QDomElement& element, bool ownCloudServer, const QString& name,
                                bool autoBackup, bool& isNew);
    bool deleteServer(quint32 serverID);
    bool deleteServerOfRepository(quint32 repositoryID, QString& name);
    bool updateServerURL(const QByteArray& serverGlobalID, const CTransferUrl& url);

signals:
    void doSpaceDeleted(uint space_id);
    void doSpacesNotFound();
    void doSpaceManagerInitialized();

private:
    // The registered Spaces (active map) in ascending ID order: the queries
    // over all Spaces walk these references. The list is kept between changes
    // of the map, so a walk costs no copying (const: a loop does not detach).
    const QVector<QSharedPointer<CSpace>> activeSpaces() const;
    // After a change of the active map; the old list goes outside the lock.
    QVector<QSharedPointer<CSpace>> takeActiveListLocked();
    // The Space that the global-ID index names for the ID, or 0. The index is
    // read from the Spaces outside the map lock and kept until the active map
    // changes; a hit is checked against the Space itself.
    quint32 indexedSpaceID(const QByteArray& globalID);
    static bool isFileSystemFeatureOn();

    // Guards the maps, the kept list and the watcher. Look-ups share it, so
    // threads that ask for Spaces at once do not queue behind each other. No
    // operation takes it again while holding it.
    mutable QReadWriteLock m_MapLock;
    QMap<quint32, QSharedPointer<CSpace>> m_Spaces;
    QMap<quint32, QSharedPointer<CSpace>> m_DeletedSpaces;
    mutable QVector<QSharedPointer<CSpace>> m_ActiveList; // m_Spaces' values, or empty
    mutable bool m_ActiveListValid = false;
    quint64 m_ActiveGeneration = 0; // counts the changes of the active map
    QHash<QByteArray, quint32> m_GlobalIDIndex; // first ID per global ID
    quint64 m_GlobalIDIndexGeneration = ~quint64(0);
    QMap<quint32, QSharedPointer<CServer>> m_Servers;
    std::unique_ptr<CTask> m_PhaseTask;
    mutable std::once_flag m_MultiLogOnce;
    mutable std::unique_ptr<CTask> m_MultiLogTask;
};

CSpaceManager* spaceManager();
bool spaceManagerExists();
