/*
 * Keeps the sync state and the registration server state as atomics and changes them under a
 * recursive mutex held through CLock. A change of the system's network configuration leads through
 * a slot to checkRegServer, which may ping and stores the answer with setRegserverState. When the
 * outermost CLock ends, it compares both states with those last announced and, with the mutex free
 * again, lets deliverPending emit the signals. Queued connections carry these on to CSwitchBoard.
 */
#include "CNetworkState.h"

#include <chrono>

#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfigurationManager>
QT_WARNING_POP

#include "CGlobal.h"
#include "CLog.h"
#include "CSwitchBoard.h"
#include "CThreadRoles.h"
#include "core/IAppStateHook.h"
#include "core/ILoginDataHook.h"
#include "core/IRegServerPing.h"

namespace {
// Stored with release and loaded with acquire, so that a thread that sees the pointer also sees
// the finished object.
std::atomic<CNetworkState*> s_NetworkStateInstance{nullptr};
QMutex s_NetworkStateInstanceMutex;

qint64 steadyMs()
{
    // The steady clock doesn't jump when the system time is set, so the check spacing holds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Holds the object's mutex; the outermost holder hands the noted changes on
// after letting the mutex go, so that neither the registration client nor a
// listener is called while a second thread may wait for the mutex.
class CNetworkState::CLock
{
public:
    explicit CLock(CNetworkState* owner)
        : m_Owner(owner)
    {
        m_Owner->m_Mutex.lock();
        ++m_Owner->m_LockDepth;
    }
    ~CLock()
    {
        // Local copies, -1 for no news: once the mutex is free, another thread may change the
        // members.
        int regserver = -1;
        int sync = -1;
        if (--m_Owner->m_LockDepth == 0) {
            // Only a state that differs from the last one announced is news:
            // a flip there and back under one holding announces nothing.
            const quint32 reg = m_Owner->m_RegserverState.load();
            if (reg != m_Owner->m_AnnouncedRegserver) {
                m_Owner->m_AnnouncedRegserver = reg;
                regserver = int(reg);
            }
            const quint32 syn = m_Owner->m_SyncState.load();
            if (syn != m_Owner->m_AnnouncedSync) {
                m_Owner->m_AnnouncedSync = syn;
                sync = int(syn);
            }
        }
        m_Owner->m_Mutex.unlock();
        if (regserver >= 0 || sync >= 0)
            m_Owner->deliverPending(regserver, sync);
    }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CNetworkState* m_Owner;
};

CNetworkState* CNetworkState::instance()
{
    CNetworkState* state = s_NetworkStateInstance.load(std::memory_order_acquire);
    if (state)
        return state;
    QMutexLocker locker(&s_NetworkStateInstanceMutex);
    // Looked at again under the mutex, because another thread may have made the object since the
    // first look.
    state = s_NetworkStateInstance.load(std::memory_order_acquire);
    if (!state) {
        state = new CNetworkState(true); // lives until the process ends
        s_NetworkStateInstance.store(state, std::memory_order_release);
    }
    return state;
}

CNetworkState* CNetworkState::existingInstance()
{
    return s_NetworkStateInstance.load(std::memory_order_acquire);
}

CNetworkState::CNetworkState(bool followSystem)
    : m_Clock(&steadyMs)
{
    // The spacing counts from construction, so even a forced check pings no earlier than one
    // spacing after it.
    m_LastCheck = now();
    KX_ASSERT(kxCheckMainThreadOrKernelMainThread());
    CNetworkStateTypes::registerMetaTypes();

    if (followSystem) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        auto* manager = new QNetworkConfigurationManager(this);
        m_ConfigurationManager = manager;
        bool result = connect(manager, &QNetworkConfigurationManager::updateCompleted, this,
                              &CNetworkState::onCheckOnline);
        // connect stands left of && and therefore runs even when an earlier connection failed.
        result = connect(manager, &QNetworkConfigurationManager::configurationAdded, this,
                         &CNetworkState::onCheckOnline) && result;
        result = connect(manager, &QNetworkConfigurationManager::configurationChanged, this,
                         &CNetworkState::onCheckOnline) && result;
        result = connect(manager, &QNetworkConfigurationManager::configurationRemoved, this,
                         &CNetworkState::onCheckOnline) && result;
        result = connect(manager, &QNetworkConfigurationManager::onlineStateChanged, this,
                         qOverload<bool>(&CNetworkState::onOnlineStateChanged)) && result;
        QT_WARNING_POP
        KX_ASSERT(result);
    }

    CSwitchBoard* hub = CSwitchBoard::instance();
    // Queued, so the hub's signals are emitted from its own thread's event loop and not inside the
    // call that changed the state.
    bool connect_result = connect(this, &CNetworkState::doSyncStateChanged, hub, &CSwitchBoard::doSyncStateChanged,
                                  Qt::QueuedConnection);
    connect_result = connect(this, &CNetworkState::doRegserverStateChanged, hub,
                             &CSwitchBoard::doRegserverStateChanged, Qt::QueuedConnection) && connect_result;
    KX_ASSERT(connect_result);

    // The answer (updateCompleted) starts the first check.
    if (m_ConfigurationManager) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        static_cast<QNetworkConfigurationManager*>(m_ConfigurationManager)->updateConfigurations();
        QT_WARNING_POP
    }
}

CNetworkState::~CNetworkState() = default;

qint64 CNetworkState::now() const
{
    return m_Clock();
}

void CNetworkState::setClock(std::function<qint64()> msClock)
{
    CLock lock(this);
    // An empty function brings back the steady clock. The last check is then set anew, since the
    // two clocks may count from different origins.
    m_Clock = msClock ? std::move(msClock) : std::function<qint64()>(&steadyMs);
    m_LastCheck = now();
}

void CNetworkState::setCheckSpacing(qint64 ms)
{
    CLock lock(this);
    // A negative spacing becomes 0, which lets checks follow each other at once.
    m_CheckSpacingMs = qMax<qint64>(0, ms);
}

void CNetworkState::setRetryDelay(int ms)
{
    CLock lock(this);
    m_RetryDelayMs = qMax(0, ms);
}

bool CNetworkState::checkRegServer(const QString& userName, bool force)
{
    CLock lock(this);
    // Before the kernel is up or after the run has ended, the answer is true without a ping.
    const IAppStateHook* app = IAppStateHook::hook();
    if (!app->isRunning() || !app->isKernelInitialized())
        return true;

    // A check that the ping's nested event loop starts answers from the
    // stored state instead of sending a second ping from inside the first.
    const bool due = (m_RegserverState.load() == eRegServerUnreachable || force) && !m_Pinging
                     && now() >= m_LastCheck + m_CheckSpacingMs;
    if (due) {
        // With a last result at 10000 ms and a spacing of 2000 ms, a call at 11999 ms answers from
        // the stored state and one at 12000 ms may get here.
        m_Pinging = true;
        const int result = IRegServerPing::hook()->pingRegServer(userName);
        m_Pinging = false;
        // A ping that was not sent changes neither the state nor the time of the last check, so
        // the next call may try at once. Any result but a network error counts as reachable.
        if (result != IRegServerPing::kNotSent)
            setRegserverState(result == IRegServerPing::kNetworkError ? eRegServerUnreachable : eRegServerReachable);
    }
    return m_RegserverState.load() == eRegServerReachable;
}

void CNetworkState::setRegserverState(ENetworkState state)
{
    CLock lock(this);
    // Set even when the state stays the same, so that repeated failures keep their spacing too.
    m_LastCheck = now();
    if (m_RegserverState.load() != quint32(state)) {
        m_RegserverState = quint32(state);
    }
}

void CNetworkState::setSyncState(ESyncState state)
{
    CLock lock(this);
    if (m_SyncState.load() != quint32(state)) {
        m_SyncState = quint32(state);
    }
}

// Runs without the mutex. The hook hears of a reachable server before the signal's listeners do.
void CNetworkState::deliverPending(int regserver, int sync)
{
    if (sync >= 0)
        emit doSyncStateChanged(ESyncState(sync));
    if (regserver >= 0) {
        if (regserver == eRegServerReachable) {
            IRegServerPing::hook()->onRegServerReachable();
        }
        emit doRegserverStateChanged(ENetworkState(regserver));
    }
}

void CNetworkState::onOnlineStateChanged(bool isOnline, bool isInternal)
{
    CLock lock(this);
    // The mutex is recursive and lets the same thread in again from a nested event loop; this flag
    // turns such a call away.
    if (m_Checking)
        return;
    m_Checking = true;
    const bool reachable = checkRegServer(LoginData::userName(), false);
    // One retry only: it goes to onCheckOnline, which starts no timer. With this object as
    // context, the timer dies with it.
    if (isOnline && !reachable && !isInternal)
        QTimer::singleShot(m_RetryDelayMs, this, &CNetworkState::onCheckOnline);
    m_Checking = false;
}

void CNetworkState::onOnlineStateChanged(bool isOnline)
{
    onOnlineStateChanged(isOnline, false);
}

void CNetworkState::onCheckOnline()
{
    CLock lock(this);
    if (m_Checking)
        return;
    m_Checking = true;
    checkRegServer(LoginData::userName(), false);
    m_Checking = false;
}

QDateTime CNetworkState::lastRegServerContact() const
{
    // A plain locker will do, since no announced state changes here.
    QMutexLocker locker(&m_Mutex);
    return m_LastRegServerContact;
}

void CNetworkState::setLastRegServerContact(const QDateTime& when)
{
    QMutexLocker locker(&m_Mutex);
    m_LastRegServerContact = when;
}
