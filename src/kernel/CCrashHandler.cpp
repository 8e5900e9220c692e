#include "CCrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>

namespace {
// SIGTRAP too: GLib ends the process that way on a fatal error (as when it
// runs out of descriptors).
constexpr int kCrashFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kCrashMaxFrames = 63;
constexpr size_t kCrashPathMax = 4096;

std::atomic<bool> s_CrashDumpAttempted{false};
std::atomic<bool> s_CrashProcessHooks{false};
std::atomic<bool> s_CrashQuitRequested{false};
// Written before the hooks are installed and when the folder changes; read by
// the handlers only, so no allocation happens on the crash path.
char s_CrashReportFolder[kCrashPathMax] = {0};
char s_CrashReportFile[kCrashPathMax] = {0};
int s_CrashQuitPipe[2] = {-1, -1};
thread_local void* t_CrashAltStack = nullptr;

const char* crashSignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "signal";
    }
}

// Async-signal-safe text output: no allocation, no locale, no stdio.
void crashWrite(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void crashWriteNumber(int fd, unsigned long long value, unsigned base, int minDigits)
{
    char digits[32];
    int count = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && count < 30);
    while (count < minDigits && count < 30)
        digits[count++] = '0';
    char text[33];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = 0;
    crashWrite(fd, text);
}

// Creates every folder of the path that is missing (mkdir is signal-safe).
bool crashMakeFolders(const char* folder)
{
    char path[kCrashPathMax];
    const size_t length = std::strlen(folder);
    if (length == 0 || length >= sizeof(path))
        return false;
    std::memcpy(path, folder, length + 1);
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != 0)
            continue;
        const char saved = path[i];
        path[i] = 0;
        if (::mkdir(path, 0700) != 0 && errno != EEXIST)
            return false;
        path[i] = saved;
    }
    return true;
}

void crashCopyFile(int fd, const char* sourcePath)
{
    const int source = ::open(sourcePath, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        ssize_t offset = 0;
        while (offset < got) {
            const ssize_t written = ::write(fd, buffer + offset, static_cast<size_t>(got - offset));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ::close(source);
                return;
            }
            offset += written;
        }
    }
    ::close(source);
}

void crashSetReportFolder(const QByteArray& folder)
{
    const QByteArray file = folder + "/Quillmere.dmp";
    if (file.size() >= static_cast<int>(kCrashPathMax))
        return;
    std::memcpy(s_CrashReportFolder, folder.constData(), static_cast<size_t>(folder.size()) + 1);
    std::memcpy(s_CrashReportFile, file.constData(), static_cast<size_t>(file.size()) + 1);
}

void crashEnsureDefaultFolder()
{
    if (s_CrashReportFolder[0] != 0)
        return;
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/Quillmere3/logs");
    crashSetReportFolder(QFile::encodeName(QDir::cleanPath(home)));
}

void crashInstallAltStack()
{
    if (t_CrashAltStack)
        return;
    const size_t size = 64 * 1024;
    void* stack = std::malloc(size);
    if (!stack)
        return;
    stack_t altStack{};
    altStack.ss_sp = stack;
    altStack.ss_size = size;
    altStack.ss_flags = 0;
    if (::sigaltstack(&altStack, nullptr) != 0) {
        std::free(stack);
        return;
    }
    t_CrashAltStack = stack;
}

void crashRemoveAltStack()
{
    if (!t_CrashAltStack)
        return;
    stack_t altStack{};
    altStack.ss_flags = SS_DISABLE;
    ::sigaltstack(&altStack, nullptr);
    std::free(t_CrashAltStack);
    t_CrashAltStack = nullptr;
}

void crashOnFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    CCrashHandler::writeMiniDump(signalNumber, info ? info->si_addr : nullptr, 0);
    ::_exit(1);
}

void crashOnQuitSignal(int signalNumber)
{
    CCrashHandler::onSignal(signalNumber);
}

// Turns the bytes of the quit pipe into queued quits of the application
// object, outside the signal handler.
void crashQuitPipeReader()
{
    for (;;) {
        char signalByte = 0;
        const ssize_t got = ::read(s_CrashQuitPipe[0], &signalByte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        s_CrashQuitRequested = true;
        QCoreApplication* app = QCoreApplication::instance();
        // Before the application object exists (or after it is gone) the
        // request stays recorded for the start-up to find.
        if (!app)
            continue;
        if (!QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection))
            CCrashHandler::crashWithCode(CCrashHandler::eQuitSignalNotPosted);
    }
}

void crashInstallProcessHooks()
{
    crashEnsureDefaultFolder();
    // The first backtrace() loads its unwinder; do it now, not in a handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    if (::pipe2(s_CrashQuitPipe, O_CLOEXEC) == 0) {
        std::thread(crashQuitPipeReader).detach();
        struct sigaction quitAction {};
        quitAction.sa_handler = crashOnQuitSignal;
        sigemptyset(&quitAction.sa_mask);
        quitAction.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &quitAction, nullptr);
        ::sigaction(SIGINT, &quitAction, nullptr);
    }

    struct sigaction fatalAction {};
    fatalAction.sa_sigaction = crashOnFatalSignal;
    sigemptyset(&fatalAction.sa_mask);
    fatalAction.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int signalNumber : kCrashFatalSignals)
        ::sigaction(signalNumber, &fatalAction, nullptr);

    std::set_terminate(CCrashHandler::onTerminate);
    s_CrashProcessHooks = true;
}
} // namespace

// A pure virtual call ends in the crash report once the process hooks exist.
extern "C" void __cxa_pure_virtual()
{
    CCrashHandler::onPureCall();
}

CCrashHandler::CCrashHandler(EForm form)
{
    if (form == eProcess && !s_CrashProcessHooks.load())
        crashInstallProcessHooks();
    crashInstallAltStack();
    // The terminate handler is process-wide here; a thread only renews it.
    if (s_CrashProcessHooks.load())
        std::set_terminate(CCrashHandler::onTerminate);
}

CCrashHandler::~CCrashHandler()
{
    // The process form keeps its stack: a crash during exit still needs it.
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        return;
    crashRemoveAltStack();
}

void CCrashHandler::setReportFolder(const QString& folder)
{
    crashSetReportFolder(QFile::encodeName(QDir::cleanPath(folder)));
}

QString CCrashHandler::reportFilePath()
{
    crashEnsureDefaultFolder();
    return QFile::decodeName(s_CrashReportFile);
}

void CCrashHandler::writeMiniDump(int signalNumber, const void* address, quint32 code)
{
    if (s_CrashDumpAttempted.exchange(true))
        return;
    if (s_CrashReportFile[0] == 0 || !crashMakeFolders(s_CrashReportFolder))
        return;
    const int fd = ::open(s_CrashReportFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    crashWrite(fd, "Quillmere crash report\n");
    if (signalNumber != 0) {
        crashWrite(fd, "signal: ");
        crashWriteNumber(fd, static_cast<unsigned>(signalNumber), 10, 1);
        crashWrite(fd, " (");
        crashWrite(fd, crashSignalName(signalNumber));
        crashWrite(fd, ")\n");
    } else {
        crashWrite(fd, "code: 0x");
        crashWriteNumber(fd, code, 16, 8);
        crashWrite(fd, "\n");
    }
    crashWrite(fd, "address: 0x");
    crashWriteNumber(fd, reinterpret_cast<quintptr>(address), 16, 8);
    crashWrite(fd, "\nprocess: ");
    crashWriteNumber(fd, static_cast<unsigned long long>(::getpid()), 10, 1);
    crashWrite(fd, "\nthread: ");
    crashWriteNumber(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)), 10, 1);
    crashWrite(fd, "\nbacktrace:\n");
    void* frames[kCrashMaxFrames];
    const int frameCount = ::backtrace(frames, kCrashMaxFrames);
    ::backtrace_symbols_fd(frames, frameCount, fd);
    crashWrite(fd, "maps:\n");
    crashCopyFile(fd, "/proc/self/maps");
    ::fsync(fd);
    ::close(fd);
}

void CCrashHandler::crashWithCode(quint32 code)
{
    writeMiniDump(0, __builtin_return_address(0), code);
    ::_exit(1);
}

void CCrashHandler::onTerminate()
{
    crashWithCode(eTerminateCalled);
}

void CCrashHandler::onPureCall()
{
    if (!s_CrashProcessHooks.load()) {
        crashWrite(STDERR_FILENO, "pure virtual method called\n");
        std::abort();
    }
    crashWithCode(ePureCallCalled);
}

bool CCrashHandler::quitRequested()
{
    return s_CrashQuitRequested.load();
}

void CCrashHandler::onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char signalByte = static_cast<char>(signalNumber);
    ssize_t written = -1;
    if (s_CrashQuitPipe[1] >= 0) {
        do {
            written = ::write(s_CrashQuitPipe[1], &signalByte, 1);
        } while (written < 0 && errno == EINTR);
    }
    if (written != 1)
        crashWithCode(eQuitSignalNotPosted);
    errno = savedErrno;
}
