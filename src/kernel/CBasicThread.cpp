/*
 * Runs a subclass's runMethod() inside a frame that tracks the thread's state. startThread() sets
 * eStarted and starts the thread; run() moves on to eRunning, calls the body, then the end hook,
 * and ends in eFinished. exitThread() sets eExiting, which a body notices by asking
 * currentThreadIsRunning(). A thread-local pointer set in run() lets the static methods find the
 * object of the calling thread.
 */
#include "CBasicThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMutexLocker>

#include "CCrashHandler.h"
#include "CGlobal.h"

namespace {
std::atomic<int> s_BasicThreadCounter{0};
std::atomic<void (*)()> s_BasicThreadEndHook{nullptr};
// Set at the top of run(), so it stays null on the main thread and on plain QThreads.
thread_local CBasicThread* t_CurrentBasicThread = nullptr;

qint64 basicThreadNativeId()
{
    return static_cast<qint64>(::syscall(SYS_gettid));
}
} // namespace

CBasicThread::CBasicThread(const QString& name, QObject* parent)
    : QThread(parent)
    , m_SequenceNumber(s_BasicThreadCounter.fetch_add(1))
    , m_Name(name.isEmpty() ? QStringLiteral("No-Name") : name)
{
    setObjectName(m_Name);
    const bool connRes = static_cast<bool>(connect(this, &QThread::finished, this, &CBasicThread::threadFinished));
    KX_ASSERT(connRes);
}

CBasicThread::~CBasicThread()
{
    quit();
    // A QThread must not be destroyed while it runs, so this blocks until run() has returned.
    // quit() ends an event loop only; a long body has to end by itself.
    wait();
    m_Impl = nullptr;
    disconnect();
}

QString CBasicThread::taskName() const
{
    QMutexLocker locker(&m_TaskNameMutex);
    return m_TaskName;
}

void CBasicThread::setTaskName(const QString& taskName)
{
    QMutexLocker locker(&m_TaskNameMutex);
    m_TaskName = taskName;
}

CBasicThread* CBasicThread::currentBasicThread()
{
    return t_CurrentBasicThread;
}

bool CBasicThread::startThread(QObject* impl, CBasicThread::TThreadPriority priority)
{
    {
        QMutexLocker locker(&m_Mutex);
        KX_ASSERT(m_ThreadState.load() == eNotStarted);
        // Set before start(), because run() skips the body unless it finds eStarted. The lock
        // spans both steps, so exitThread() cannot come between them.
        m_ThreadState = eStarted;
        m_Impl = impl;
        if (impl && impl->thread() != this) {
            // Qt moves only objects without a parent, and only from the thread they currently live
            // in.
            KX_ASSERT(0 == m_Impl->parent());
            KX_ASSERT(QThread::currentThread() == m_Impl->thread());
            m_Impl->moveToThread(this);
        }
        start(priority);
    }
    emit threadStarted();
    return true;
}

bool CBasicThread::startThread(QObject* impl)
{
    return startThread(impl, QThread::InheritPriority);
}

bool CBasicThread::startThread()
{
    return startThread(nullptr, QThread::InheritPriority);
}

void CBasicThread::exitThread()
{
    QMutexLocker locker(&m_Mutex);
    // A finished thread keeps eFinished; otherwise a late call would set it back to eExiting for
    // good.
    if (m_ThreadState.load() != eFinished) {
        m_ThreadState = eExiting;
        exit(0);
    }
}

bool CBasicThread::useEventLoop() const
{
    // Only old Windows versions ran task bodies from an event loop.
    return false;
}

void CBasicThread::runMethod()
{
    LOG_DEBUG << " default runMethod called ...";
}

void CBasicThread::run()
{
    t_CurrentBasicThread = this;
    LOG_DEBUG << "Thread (" << m_SequenceNumber << m_Name << ") Started....";
    m_NativeId = basicThreadNativeId();
    // When exitThread() came before the thread got here, the state is eExiting and the body is
    // skipped; the end hook and eFinished still follow.
    if (m_ThreadState.load() == eStarted) {
        // per-thread crash hooks
        const CCrashHandler threadCrashHooks(CCrashHandler::eThread);
        // Exchanged only if still eStarted: a plain store could overwrite an eExiting set since
        // the test above, and the body would never learn of the request.
        int expected = eStarted;
        m_ThreadState.compare_exchange_strong(expected, eRunning);
        try {
            runMethod();
        } catch (...) {
            // An exception leaving run() would end the whole program; caught here, it still lets
            // the hook run and the state reach eFinished.
            LOG_CRITICAL << "Unknown Exception in runMethod()";
        }
    }
    runThreadEndHook();
    m_Impl = nullptr;
    m_ThreadState = eFinished;
    m_NativeId = 0;
    LOG_DEBUG << "Thread (" << m_SequenceNumber << m_Name << ") Finished....";
}

void CBasicThread::setThreadEndHook(void (*hook)())
{
    s_BasicThreadEndHook = hook;
}

void CBasicThread::runThreadEndHook()
{
    if (void (*hook)() = s_BasicThreadEndHook.load())
        hook();
}

bool CBasicThread::currentThreadIsRunning()
{
    if (CBasicThread* self = t_CurrentBasicThread) {
        if (self->useEventLoop())
            QCoreApplication::processEvents();
        // False as soon as exitThread() has set eExiting, though the thread still runs: a body
        // that loops asks this to know when to stop.
        return self->m_ThreadState.load() == eRunning;
    }
    QThread* current = QThread::currentThread();
    return current && current->isRunning();
}

QString CBasicThread::currentThreadName()
{
    if (CBasicThread* self = t_CurrentBasicThread)
        return self->m_Name;
    QThread* current = QThread::currentThread();
    if (!current)
        return QStringLiteral("unknown thread");
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == current)
        return QStringLiteral("MainThread");
    const QString objectName = current->objectName();
    if (objectName == QLatin1String("KernelMainThread"))
        return objectName;
    // For example an object name "Worker" on native thread 4711 gives "Worker (4711)".
    return QStringLiteral("%1 (%2)").arg(objectName).arg(basicThreadNativeId());
}

int CBasicThread::currentSequenceNumber()
{
    CBasicThread* self = t_CurrentBasicThread;
    return self ? self->m_SequenceNumber : 0;
}
