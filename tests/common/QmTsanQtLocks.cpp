// ThreadSanitizer builds only. Qt 5 as the distribution ships it is not
// instrumented: QMutex, QReadWriteLock and QSemaphore wait on futexes inside
// libQt5Core, so the detector never sees one thread's unlock order its work
// before the next thread's lock, and it reports data guarded by a Qt lock as
// raced. The same holds for the event queue, which is guarded by such locks. These definitions stand in for Qt's in each test binary (and, as the
// binary exports them, for the other Qt libraries): each calls Qt's own and
// tells the detector what it orders. Calls inside libQt5Core stay unseen.
//
// A read lock orders like a write lock here: a write made under a read lock
// (itself a fault) would go unreported.
#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

// Defined beside the test application's notify(), which acquires it.
void* qmTsanQueuedCalls();

namespace {

template <class F>
F qtOwn(const char* symbol)
{
    void* own = dlvsym(RTLD_NEXT, symbol, "Qt_5");
    if (!own) {
        std::fprintf(stderr, "QmTsanQtLocks: %s not found in Qt\n", symbol);
        std::abort();
    }
    return reinterpret_cast<F>(own);
}

// The lock's first member is its state word, which Qt's inline fast paths
// change with atomics the detector does see: the same address keeps both in
// one order.
void acquired(const void* lock)
{
    __tsan_acquire(const_cast<void*>(lock));
}

void releasing(const void* lock)
{
    __tsan_release(const_cast<void*>(lock));
}

} // namespace

#define QM_QT_OWN(Type, symbol) static const auto own = qtOwn<Type>(symbol)

void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    QM_QT_OWN(void (*)(QBasicMutex*), "_ZN11QBasicMutex12lockInternalEv");
    own(this);
    acquired(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QM_QT_OWN(bool (*)(QBasicMutex*, int), "_ZN11QBasicMutex12lockInternalEi");
    const bool locked = own(this, timeout);
    if (locked)
        acquired(this);
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    QM_QT_OWN(void (*)(QBasicMutex*), "_ZN11QBasicMutex14unlockInternalEv");
    releasing(this);
    own(this);
}

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    QM_QT_OWN(void (*)(QMutex*), "_ZN6QMutex4lockEv");
    own(this);
    acquired(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QM_QT_OWN(bool (*)(QMutex*, int), "_ZN6QMutex7tryLockEi");
    const bool locked = own(this, timeout);
    if (locked)
        acquired(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    QM_QT_OWN(void (*)(QMutex*), "_ZN6QMutex6unlockEv");
    releasing(this);
    own(this);
}

void QReadWriteLock::lockForRead()
{
    QM_QT_OWN(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock11lockForReadEv");
    own(this);
    acquired(this);
}

void QReadWriteLock::lockForWrite()
{
    QM_QT_OWN(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock12lockForWriteEv");
    own(this);
    acquired(this);
}

bool QReadWriteLock::tryLockForRead()
{
    QM_QT_OWN(bool (*)(QReadWriteLock*), "_ZN14QReadWriteLock14tryLockForReadEv");
    const bool locked = own(this);
    if (locked)
        acquired(this);
    return locked;
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    QM_QT_OWN(bool (*)(QReadWriteLock*, int), "_ZN14QReadWriteLock14tryLockForReadEi");
    const bool locked = own(this, timeout);
    if (locked)
        acquired(this);
    return locked;
}

bool QReadWriteLock::tryLockForWrite()
{
    QM_QT_OWN(bool (*)(QReadWriteLock*), "_ZN14QReadWriteLock15tryLockForWriteEv");
    const bool locked = own(this);
    if (locked)
        acquired(this);
    return locked;
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    QM_QT_OWN(bool (*)(QReadWriteLock*, int), "_ZN14QReadWriteLock15tryLockForWriteEi");
    const bool locked = own(this, timeout);
    if (locked)
        acquired(this);
    return locked;
}

void QReadWriteLock::unlock()
{
    QM_QT_OWN(void (*)(QReadWriteLock*), "_ZN14QReadWriteLock6unlockEv");
    releasing(this);
    own(this);
}

// A wait gives its lock up and takes it again; a wake orders the waker's work
// before the woken thread's.
bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    QM_QT_OWN(bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer), "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    releasing(lockedMutex);
    const bool woken = own(this, lockedMutex, deadline);
    acquired(lockedMutex);
    acquired(this);
    return woken;
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time)
{
    QM_QT_OWN(bool (*)(QWaitCondition*, QMutex*, unsigned long), "_ZN14QWaitCondition4waitEP6QMutexm");
    releasing(lockedMutex);
    const bool woken = own(this, lockedMutex, time);
    acquired(lockedMutex);
    acquired(this);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, QDeadlineTimer deadline)
{
    QM_QT_OWN(bool (*)(QWaitCondition*, QReadWriteLock*, QDeadlineTimer),
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    releasing(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, deadline);
    acquired(lockedReadWriteLock);
    acquired(this);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, unsigned long time)
{
    QM_QT_OWN(bool (*)(QWaitCondition*, QReadWriteLock*, unsigned long), "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    releasing(lockedReadWriteLock);
    const bool woken = own(this, lockedReadWriteLock, time);
    acquired(lockedReadWriteLock);
    acquired(this);
    return woken;
}

void QWaitCondition::wakeOne()
{
    QM_QT_OWN(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeOneEv");
    releasing(this);
    own(this);
}

void QWaitCondition::wakeAll()
{
    QM_QT_OWN(void (*)(QWaitCondition*), "_ZN14QWaitCondition7wakeAllEv");
    releasing(this);
    own(this);
}

void QSemaphore::acquire(int n)
{
    QM_QT_OWN(void (*)(QSemaphore*, int), "_ZN10QSemaphore7acquireEi");
    own(this, n);
    acquired(this);
}

bool QSemaphore::tryAcquire(int n)
{
    QM_QT_OWN(bool (*)(QSemaphore*, int), "_ZN10QSemaphore10tryAcquireEi");
    const bool taken = own(this, n);
    if (taken)
        acquired(this);
    return taken;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    QM_QT_OWN(bool (*)(QSemaphore*, int, int), "_ZN10QSemaphore10tryAcquireEii");
    const bool taken = own(this, n, timeout);
    if (taken)
        acquired(this);
    return taken;
}

void QSemaphore::release(int n)
{
    QM_QT_OWN(void (*)(QSemaphore*, int), "_ZN10QSemaphore7releaseEi");
    releasing(this);
    own(this, n);
}

// Posting orders the poster's work before the delivery, which the test
// application's notify() marks on the receiver; a blocking call returns after
// the receiver's work. The event Qt makes while posting is Qt's alone: its
// making goes unrecorded, or its deletion on the receiving thread would
// count as a race.
bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
    void* ret)
{
    QM_QT_OWN(bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*),
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    // A direct call runs the slot here, whose accesses must stay seen.
    const bool queued = type == Qt::QueuedConnection || type == Qt::BlockingQueuedConnection
        || (type == Qt::AutoConnection && object && object->thread() != QThread::currentThread());
    releasing(object);
    if (queued)
        __tsan_ignore_thread_begin();
    const bool invoked = own(object, slot, type, ret);
    if (queued)
        __tsan_ignore_thread_end();
    acquired(object);
    return invoked;
}

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    QM_QT_OWN(void (*)(QObject*, QEvent*, int), "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    releasing(receiver);
    __tsan_ignore_thread_begin();
    own(receiver, event, priority);
    __tsan_ignore_thread_end();
}

// Qt posts inside its own library as well (a queued signal, a deferred
// deletion), where postEvent() above is never called. Every post ends by
// waking the receiving thread's glib context, after Qt made and queued the
// event: the wake orders the poster's work, the event's making included,
// before the deliveries on that thread, which the test application's
// notify() marks on the context of its thread.
struct _GMainContext;
extern "C" void g_main_context_wakeup(_GMainContext* context)
{
    static const auto own = reinterpret_cast<void (*)(_GMainContext*)>(dlsym(RTLD_NEXT, "g_main_context_wakeup"));
    if (!own) {
        std::fprintf(stderr, "QmTsanQtLocks: g_main_context_wakeup not found\n");
        std::abort();
    }
    releasing(context);
    own(context);
}

// A queued signal is made and posted inside Qt, and the receiving thread may
// take it before the wake above: an emission from this program orders the
// emitter's work before every queued call delivered after it.
void QMetaObject::activate(QObject* sender, const QMetaObject* meta, int localSignalIndex, void** argv)
{
    QM_QT_OWN(void (*)(QObject*, const QMetaObject*, int, void**), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    releasing(qmTsanQueuedCalls());
    own(sender, meta, localSignalIndex, argv);
}
