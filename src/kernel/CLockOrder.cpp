/*
 * Counts, per thread, the levels held of the database lock and of the Space locks, and reports a
 * thread that breaks the lock order. The order is checked before the database lock is requested,
 * so a violation is reported even where the thread would then block for good. The counts live in
 * one thread_local struct and need no synchronization; the handler is shared between threads and
 * therefore atomic.
 */
#include "CLockOrder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <execinfo.h>
#include <unistd.h>

#include <QStringList>

#include "CLogContext.h"
#include "QmLockOrderConfig.h"

// Present only in a sanitizer build: prints the symbolized stack.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

// What the calling thread holds. The Space site is that of the outermost
// Space level, the one a report names.
struct ThreadLocks
{
    int databaseLevels = 0;
    int spaceLevels = 0;
    quint32 spaceID = 0;
    // The pointer is kept, not the text, so the file name must outlive the lock level; a __FILE__
    // literal does.
    const char* spaceFile = nullptr;
    int spaceLine = 0;
};

thread_local ThreadLocks t_Locks;

std::atomic<CLockOrder::ViolationHandler> s_Handler{nullptr};

void printStack()
{
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
        return;
    }
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void report(const QString& message)
{
    // A handler that returns lets the thread carry on with the lock or the wait it was about to
    // start.
    if (const CLockOrder::ViolationHandler handler = s_Handler.load()) {
        handler(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    printStack();
    std::fflush(stderr);
    // For runs that are to list every violation rather than end at the first.
    if (qEnvironmentVariableIsSet("QM_LOCK_ORDER_REPORT_ONLY"))
        return;
    std::abort();
}

QString spaceLockText()
{
    return QStringLiteral("the lock of Space %1 (taken at %2:%3)")
        .arg(t_Locks.spaceID)
        .arg(t_Locks.spaceFile ? kxSourceFileName(t_Locks.spaceFile) : QStringLiteral("?"))
        .arg(t_Locks.spaceLine);
}

} // namespace

bool CLockOrder::isEnabled()
{
    return QM_LOCK_ORDER_CHECKS_ON != 0;
}

void CLockOrder::willTakeDatabaseLock()
{
    // Taking database, Space, database is in order, because the first level already settled it.
    // Space and then database, with no database level before, is reported.
    if (!isEnabled() || t_Locks.databaseLevels > 0 || t_Locks.spaceLevels == 0)
        return;
    report(QStringLiteral("LOCK ORDER VIOLATION: the database lock is taken while this thread holds %1; "
                          "the database lock comes first")
               .arg(spaceLockText()));
}

void CLockOrder::tookDatabaseLock()
{
    if (isEnabled())
        ++t_Locks.databaseLevels;
}

void CLockOrder::releasedDatabaseLock()
{
    if (isEnabled() && t_Locks.databaseLevels > 0)
        --t_Locks.databaseLevels;
}

void CLockOrder::tookSpaceLock(quint32 spaceID, const char* file, int line)
{
    if (!isEnabled())
        return;
    // Only the step from 0 to 1 records the site, so nested levels, even of another Space, leave
    // the outermost one in the reports.
    if (t_Locks.spaceLevels++ == 0) {
        t_Locks.spaceID = spaceID;
        t_Locks.spaceFile = file;
        t_Locks.spaceLine = line;
    }
}

void CLockOrder::releasedSpaceLock()
{
    // A release without a counted level is ignored, which keeps the count from going below zero.
    if (!isEnabled() || t_Locks.spaceLevels == 0)
        return;
    if (--t_Locks.spaceLevels == 0) {
        t_Locks.spaceID = 0;
        t_Locks.spaceFile = nullptr;
        t_Locks.spaceLine = 0;
    }
}

void CLockOrder::checkNoLocksHeld(const char* what, const char* file, int line)
{
    if (!isEnabled() || (t_Locks.databaseLevels == 0 && t_Locks.spaceLevels == 0))
        return;
    // Both locks may be held at once, and the message then names both.
    QStringList held;
    if (t_Locks.databaseLevels > 0)
        held << QStringLiteral("the database lock");
    if (t_Locks.spaceLevels > 0)
        held << spaceLockText();
    report(QStringLiteral("LOCK ORDER VIOLATION: %1 starts at %2:%3 while this thread holds %4; "
                          "no lock may be held while waiting for another thread")
               .arg(QString::fromUtf8(what), kxSourceFileName(file))
               .arg(line)
               .arg(held.join(QStringLiteral(" and "))));
}

int CLockOrder::databaseLevels()
{
    return t_Locks.databaseLevels;
}

int CLockOrder::spaceLevels()
{
    return t_Locks.spaceLevels;
}

CLockOrder::ViolationHandler CLockOrder::setViolationHandler(ViolationHandler handler)
{
    // The swap is one atomic step, so the returned handler is exactly the one replaced.
    return s_Handler.exchange(handler);
}
