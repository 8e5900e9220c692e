#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include "RegServerCom/CParcel.h"

class CRegServer;

// The user's key repository on the registration server, kept in step with
// this device: the user's key pair and a key parcel per Space go up, local
// Space changes follow, the user's other devices hear which parcels changed,
// and the parcels they changed come down; Spaces known only to the repository
// become archived Spaces here. All pending work is the to-do document stored
// in the registration row, so a restart loses nothing.
//
// Lock order: the database write lock, then m_Mutex; both are released
// around every server request, and work is removed only when the server has
// confirmed it and the entry did not change meanwhile.
class CRegRepository
{
public:
    using Change = CParcel::Change;
    enum EKind { eInsert = 0, eUpdateStatus = 1, eDelete = 2, eUpdateContent = 3 };

    // While disabled on the server, a run does its work at most this often.
    static constexpr qint64 kDisabledIntervalMs = 110 * 60 * 1000;
    // Parcel lists above this are refused, in either direction.
    static constexpr qint64 kMaxParcelListSize = 16 * 1024 * 1024;

    explicit CRegRepository(CRegServer* regServer);
    CRegRepository(const CRegRepository&) = delete;
    CRegRepository& operator=(const CRegRepository&) = delete;

    // The repository of the process's registration client.
    static CRegRepository* instance();

    // ---- The to-do document
    // Takes the state of a stored document; one that does not parse is
    // logged and changes nothing.
    bool loadToDo(const QByteArray& document);
    // For a new registration row: marks a full synchronisation as pending
    // and gives the document to store.
    QByteArray getRepoData();
    bool saveToDo();
    QByteArray toDoDocument() const;

    // ---- Recording work (any thread)
    void addChange(const QString& globalID, int kind, int status, bool announce);
    void setEnabled(bool enabled);
    // The "ParcelList" value of a parcel-changed message from another device.
    void addParcelList(const QString& parcelList);
    // A full synchronisation is due (a registration row without a document).
    void setSynchronize(bool synchronize);

    // ---- One run of the task: false after a failure (retried later);
    // worked tells whether the server was contacted or work was found.
    bool synchronize(bool* worked);

    // ---- Requests; failed is set when the server reports the repository
    // unavailable. The list is replaced by the reply's parcels.
    bool getParcels(QList<CParcel>& parcels, const QString& keyOwner, bool* failed);
    bool setParcels(QList<CParcel>& parcels, const QString& keyOwner, bool* failed);
    bool getRepositoryParcels(QList<CParcel>& parcels, bool* failed);
    bool getSpaceKeyParcels(const QList<int>& statuses, QList<CParcel>& parcels, bool* failed);
    bool getAllParcels(const QString& keyOwner, quint64 publicKeyID, QList<CParcel>& parcels, bool* failed);
    // Makes the Spaces of found Space-key parcels that this device lacks into
    // archived Spaces.
    void handleParcels(const QList<CParcel>& parcels);

    // ---- State
    bool isEnabled() const;
    bool isToggleEnabled() const;
    bool isSynchronize() const;
    QList<Change> changes() const;
    QStringList notifyParcels() const;
    QStringList changedParcels() const;
    qint64 lastRun() const;
    void clearChanges();
    // Back to the state of a new object, in memory only.
    void forget();

    // Makes the database's key changes reach the process's repository.
    static void registerHook();

private:
    enum EStep { eGoOn, eStopFailed, eStop };

    // Takes the database write lock, then the mutex.
    class CLocker;

    EStep toggleEnabled(bool* worked);
    EStep createRepository();
    EStep synchronizeAll(bool* worked);
    EStep synchronizeAllRun(bool* worked);
    void setSyncRunning(bool running);
    EStep sendChanges(bool* worked);
    EStep notifyOtherDevices(bool* worked);
    EStep fetchChangedParcels(bool* worked);
    void reset();
    bool saveLocked();
    void addNotifyParcels(const QList<CParcel>& reply, const QList<Change>& sentChanges);
    // New parcels to announce once they are sent, kept in the to-do document.
    void recordAnnouncements(const QStringList& keys);
    bool sendParcels(bool get, QList<CParcel>& parcels, const QString& keyOwner, bool* failed, bool strict);
    bool buildParcelList(const QList<CParcel>& parcels, const QString& keyOwner, QByteArray* out) const;
    bool importSpace(const CParcel& parcel);
    // The user holds the Space's key now: a pending invitation to it is moot.
    void removeInvitationTo(const QByteArray& globalSpaceID);
    static EStep stepOf(bool ok, bool failed) { return ok ? eGoOn : (failed ? eStopFailed : eStop); }
    void wakeTask();

    CRegServer* const m_RegServer;
    mutable QRecursiveMutex m_Mutex; // guards every member below
    qint64 m_LastRun = 0;
    bool m_Enabled = true;
    bool m_ToggleEnabled = false;
    bool m_Synchronize = false;
    // A full synchronisation has begun: what is recorded from then on may come
    // too late for it, so it is kept rather than left to the synchronisation.
    bool m_SyncRunning = false;
    QStringList m_NotifyParcels;
    QStringList m_ChangedParcels;
    QMap<QString, Change> m_Changes;

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    void setLastRun(qint64 msSinceEpoch);
};
