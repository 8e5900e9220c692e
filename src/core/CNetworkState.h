#pragma once

#include <atomic>
#include <functional>

#include <QDateTime>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "CNetworkStateTypes.h"

// The process-wide record of whether the client can talk to the outside
// world: the sync state, which the server tasks and the action checks test,
// and whether the registration server answered the last time it was asked.
// It follows the system's network configuration and, on each change, pings
// the registration server while that counts as unreachable, at most once per
// check spacing (2 s). Readers take the states without the mutex.
class CNetworkState : public QObject, public CNetworkStateTypes
{
    Q_OBJECT

public:
    using ESyncState = CNetworkStateTypes::ESyncState;
    using ENetworkState = CNetworkStateTypes::ENetworkState;

    static constexpr qint64 kDefaultCheckSpacingMs = 2000;
    static constexpr int kDefaultRetryDelayMs = 2000;

    // The process-wide object, made by the first call (the start-up makes it
    // on KernelMainThread).
    static CNetworkState* instance();
    // The process-wide object if it has been made, else nullptr.
    static CNetworkState* existingInstance();

    // followSystem: watch the system's network configuration (the
    // process-wide object does).
    explicit CNetworkState(bool followSystem = true);
    ~CNetworkState() override;

    ESyncState getSyncState() const { return ESyncState(m_SyncState.load()); }
    ENetworkState getRegserverState() const { return ENetworkState(m_RegserverState.load()); }

    // True when the registration server counts as reachable; pings it first
    // when it counts as unreachable or force is set, and the last stored
    // result is at least one check spacing old.
    bool checkRegServer(const QString& userName, bool force);
    // Stores a check result.
    void setRegserverState(ENetworkState state);
    // When the client last turned to the registration server (local time;
    // invalid before the first time).
    QDateTime lastRegServerContact() const;
    void setLastRegServerContact(const QDateTime& when);
    // Nothing in the program takes the client offline today; this is the one
    // way to change the sync state.
    void setSyncState(ESyncState state);

    // Timing, settable so that callers need not wait real seconds. The clock
    // gives monotonic milliseconds; setting it restarts the spacing from now.
    void setClock(std::function<qint64()> msClock);
    void setCheckSpacing(qint64 ms);
    void setRetryDelay(int ms);

public slots:
    void onOnlineStateChanged(bool isOnline, bool isInternal);
    void onOnlineStateChanged(bool isOnline);
    void onCheckOnline();

signals:
    void doSyncStateChanged(CNetworkState::ESyncState state);
    void doRegserverStateChanged(CNetworkState::ENetworkState state);

private:
    class CLock;
    friend class CLock;

    qint64 now() const;
    // Announces changed states (-1: unchanged) once the outermost holder of
    // the mutex has let it go.
    void deliverPending(int regserver, int sync);

    std::atomic<quint32> m_SyncState{eSyncOnline};
    mutable QRecursiveMutex m_Mutex;
    std::atomic<quint32> m_RegserverState{eRegServerReachable};
    // The system's QNetworkConfigurationManager, a child of this object (its
    // type is only named where deprecation warnings are silenced).
    QObject* m_ConfigurationManager = nullptr;
    bool m_Checking = false; // a slot's check runs
    bool m_Pinging = false; // a ping runs further up this thread's stack
    qint64 m_LastCheck = 0;
    QDateTime m_LastRegServerContact; // under the mutex

    // Under the mutex: how deep it is held, and the states last announced.
    int m_LockDepth = 0;
    quint32 m_AnnouncedRegserver = eRegServerReachable;
    quint32 m_AnnouncedSync = eSyncOnline;

    std::function<qint64()> m_Clock;
    qint64 m_CheckSpacingMs = kDefaultCheckSpacingMs;
    int m_RetryDelayMs = kDefaultRetryDelayMs;
};
