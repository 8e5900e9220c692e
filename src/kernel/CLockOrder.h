#pragma once

#include <QString>

// Checks, at run time, that every thread keeps the one lock order of the
// process (docs/locking.md): the database lock before any Space's lock, and
// neither held while the thread waits for another thread's event loop (a
// nested event loop that waits for a network reply, a blocking queued call).
//
// The checks are on in the test and debug builds (CMake option
// QM_LOCK_ORDER_CHECKS); elsewhere every function here returns at once. A
// violation is reported to the handler, which by default prints the message
// with the call stack and aborts, so that no test passes over one (with
// QM_LOCK_ORDER_REPORT_ONLY in the environment it only prints).
//
// The bookkeeping is per thread: CLocking counts the levels of the database
// lock, CSpace those of the Space locks.
class CLockOrder
{
public:
    using ViolationHandler = void (*)(const QString& message);

    static bool isEnabled();

    // The database lock: called by CLocking right before it takes a level
    // (checks the order) and after it released one.
    static void willTakeDatabaseLock();
    static void tookDatabaseLock();
    static void releasedDatabaseLock();

    // A Space's lock, taken at file:line: called by CSpace after it took a
    // level and after it released one.
    static void tookSpaceLock(quint32 spaceID, const char* file, int line);
    static void releasedSpaceLock();

    // Called right before the thread waits for another thread's event loop:
    // what names the wait ("a nested network event loop", "a blocking queued
    // call"), file:line where it starts. The thread must hold neither the
    // database lock nor a Space's lock.
    static void checkNoLocksHeld(const char* what, const char* file, int line);

    // The levels the calling thread holds.
    static int databaseLevels();
    static int spaceLevels();

    // Replaces the handler of violations (null: the default); returns the
    // previous one. For the tests of the checks themselves.
    static ViolationHandler setViolationHandler(ViolationHandler handler);
};

// Marks the start of a wait for another thread's event loop (see above).
#define QM_CHECK_NO_LOCKS_HELD(what) ::CLockOrder::checkNoLocksHeld((what), __FILE__, __LINE__)
