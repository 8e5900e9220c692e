#pragma once

#include <QString>
#include <QtGlobal>

// The process's last-resort hooks. A fatal condition (a crash signal, a call
// of std::terminate, a pure virtual call) writes one text report into the logs
// folder and ends the process with exit code 1, without running any further
// code of the program. SIGTERM and SIGINT are turned into a queued quit of the
// application object instead.
//
// The process form is constructed once at the start of main; the thread form
// at the start of every named thread's run (it gives the thread an alternate
// signal stack, so a stack overflow still gets its report).
class CCrashHandler
{
public:
    enum EForm { eProcess, eThread };

    // Codes under which a fatal condition is recorded in the report.
    enum ECrashCode : quint32 {
        eTerminateCalled = 0xE0000001u,
        eUnexpectedCalled = 0xE0000002u,
        eQuitSignalNotPosted = 0xE0000011u,
        ePureCallCalled = 0xE0000020u,
        eInvalidParameter = 0xE0000021u,
        eDumpRequested = 0xE0000100u
    };

    explicit CCrashHandler(EForm form = eProcess);
    virtual ~CCrashHandler();

    CCrashHandler(const CCrashHandler&) = delete;
    CCrashHandler& operator=(const CCrashHandler&) = delete;

    // The folder of the report: the default home's "logs" unless set here.
    static void setReportFolder(const QString& folder);
    static QString reportFilePath();

    // Writes the report once per process (later calls do nothing). Without a
    // signal the report carries the code; safe inside a signal handler.
    static void writeMiniDump(int signalNumber = 0, const void* address = nullptr,
                              quint32 code = eDumpRequested);
    [[noreturn]] static void crashWithCode(quint32 code);

    static void onTerminate();
    static void onPureCall();
    static void onSignal(int signalNumber);
    // Whether SIGTERM or SIGINT has arrived. It is set before the quit is
    // posted, so a front end finds a quit that no running event loop saw
    // (one that came during its start-up) before it enters its loop.
    static bool quitRequested();
};
