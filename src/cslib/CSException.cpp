/*
 * Formats, logs and throws the library's errors. The static throw functions fill a local exception
 * with code, context and message, and lead to raise. There the error is copied into the thread's
 * own exception, gets its stack trace from the thread's recorded calls, and is logged if no
 * guarded scope is open. What is thrown is a further copy. Texts are built in fixed buffers, with
 * the buffer size passed to each append.
 */
#include "CSException.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CSFrame.h"
#include "CSLog.h"
#include "CSMemory.h"
#include "CSThread.h"

namespace {

void copyText(char* target, int size, const char* text)
{
    // cs_strcat appends to what is there, so the target must start out as an empty string.
    target[0] = 0;
    cs_strcat(target, static_cast<size_t>(size), text);
}

} // namespace

CSException::CSException() = default;

CSException::~CSException() = default;

CSException::CSException(const CSException& other)
    : CSObject(other)
    , std::exception(other)
    , m_ErrorCode(other.m_ErrorCode)
    , m_StackTrace(other.m_StackTrace)
{
    std::memcpy(m_Context, other.m_Context, sizeof(m_Context));
    std::memcpy(m_Message, other.m_Message, sizeof(m_Message));
}

CSException& CSException::operator=(const CSException& other)
{
    if (this != &other) {
        m_ErrorCode = other.m_ErrorCode;
        std::memcpy(m_Context, other.m_Context, sizeof(m_Context));
        std::memcpy(m_Message, other.m_Message, sizeof(m_Message));
        m_StackTrace = other.m_StackTrace;
    }
    return *this;
}

const char* CSException::getStackTrace()
{
    return m_StackTrace.getCString();
}

void CSException::setContext(const char* function, const char* file, int line)
{
    m_Context[0] = 0;
    if (function) {
        char name[kContextSize];
        copyText(name, kContextSize, function);
        // A function name that carries its parameter list is cut at the bracket, in a local copy
        // because the caller's text is const. The bracket added below is then the only opening
        // one.
        if (char* open = std::strchr(name, '('))
            *open = 0;
        cs_strcat(m_Context, kContextSize, name);
        cs_strcat(m_Context, kContextSize, "(");
    }
    if (file) {
        cs_strcat(m_Context, kContextSize, cs_lastPathComponent(file));
        if (line) {
            cs_strcat(m_Context, kContextSize, ":");
            cs_strcat_int(m_Context, kContextSize, line);
        }
    }
    if (function)
        cs_strcat(m_Context, kContextSize, ")");
}

void CSException::initException(const char* function, const char* file, int line, int code, const char* message)
{
    m_ErrorCode = code;
    setContext(function, file, line);
    copyText(m_Message, kMessageSize, message ? message : "");
}

void CSException::osErrorText(int error, char* buffer, int size)
{
    char system[kMessageSize];
    // This form of strerror_r returns the text, which need not lie in the buffer passed in, so
    // only the returned pointer is used.
    const char* text = strerror_r(error, system, sizeof(system));
    buffer[0] = 0;
    if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0) {
        cs_strcat(buffer, static_cast<size_t>(size), "Unknown OS error code ");
        cs_strcat_int(buffer, static_cast<size_t>(size), error);
        return;
    }
    cs_strcat(buffer, static_cast<size_t>(size), text);
    size_t length = std::strlen(buffer);
    // A closing dot or line break would otherwise stand before the number. ENOENT, for instance,
    // ends up as "No such file or directory (2)".
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == '.'))
        buffer[--length] = 0;
    cs_strcat(buffer, static_cast<size_t>(size), " (");
    cs_strcat_int(buffer, static_cast<size_t>(size), error);
    cs_strcat(buffer, static_cast<size_t>(size), ")");
}

void CSException::initOSError(const char* function, const char* file, int line, int error, const char* item)
{
    char message[kMessageSize];
    osErrorText(error, message, kMessageSize);
    // The item follows the number in quotes, as in "No such file or directory (2): '/tmp/a'".
    if (item) {
        cs_strcat(message, kMessageSize, ": '");
        cs_strcat(message, kMessageSize, item);
        cs_strcat(message, kMessageSize, "'");
    }
    initException(function, file, line, error, message);
}

const char* CSException::coreMessage(int code)
{
    switch (code) {
    case CS_ERR_JUMP_OVERFLOW:
        return "Jump stack overflow";
    case CS_ERR_BAD_ADDRESS:
        return "Incorrect network address: %";
    case CS_ERR_UNKNOWN_SERVICE:
        return "Unknown network service: %";
    case CS_ERR_UNKNOWN_HOST:
        return "Unknown host: %";
    case CS_ERR_UNKNOWN_METHOD:
        return "Unknown HTTP method: %";
    case CS_ERR_PORT_CLOSED:
        return "Listening port has been closed";
    case CS_ERR_RELEASE_OVERFLOW:
        return "Release stack overflow";
    case CS_ERR_NOT_IMPLEMENTED:
        return "Function %s not implemented";
    case CS_ERR_BAD_FILE_TYPE:
        return "Incorrect file type";
    case CS_ERR_FILE_VERSION:
        return "Incompatible file version";
    default:
        return nullptr;
    }
}

void CSException::initCoreError(const char* function, const char* file, int line, int code, const char* item)
{
    char message[kMessageSize] = {};
    const char* text = coreMessage(code);
    if (!text) {
        cs_strcat(message, kMessageSize, "Unknown system error ");
        cs_strcat_int(message, kMessageSize, code);
    } else if (const char* slot = item ? std::strstr(text, "%s") : nullptr) {
        // The text is split around "%s" and joined by appending, so percent signs in the item are
        // never read as a format. For CS_ERR_NOT_IMPLEMENTED and item "seek", "Function " + "seek"
        // + " not implemented" results; slot + 2 steps over the marker itself.
        const std::string before(text, static_cast<size_t>(slot - text));
        cs_strcat(message, kMessageSize, before.c_str());
        cs_strcat(message, kMessageSize, item);
        cs_strcat(message, kMessageSize, slot + 2);
    } else {
        cs_strcat(message, kMessageSize, text);
    }
    initException(function, file, line, code, message);
}

void CSException::initStackTrace(const CSThread* thread)
{
    m_StackTrace.clear();
    if (!thread)
        return;
    // The recorded depth can exceed the array, so it is capped before it is used as an index. The
    // loop then runs downwards, which puts the innermost stored call on the first line.
    const int stored = thread->m_CallDepth < CSThread::kCallStackSize ? thread->m_CallDepth : CSThread::kCallStackSize;
    for (int i = stored - 1; i >= 0; --i) {
        // Serves only to format one entry with setContext; it is never thrown.
        CSException frame;
        const auto& entry = thread->m_CallStack[i];
        frame.setContext(entry.function, entry.file, entry.line);
        m_StackTrace.append(frame.m_Context);
        m_StackTrace.append('\n');
    }
}

void CSException::log(CSThread* thread) const
{
    CSLog& log = CSLog::global();
    // The lock is held over all the parts, so that output from other threads that take it can't
    // split the line.
    log.lock();
    log.log(thread, CSLog::eError, m_Context);
    log.log(thread, CSLog::eError, " ");
    log.log(thread, CSLog::eError, m_Message);
    log.log(thread, CSLog::eError, "\n");
    if (log.traceOn() && m_StackTrace.length() > 0) {
        // This method is const and getCString is not const on the buffer, hence the copy.
        CSStringBuffer trace(m_StackTrace);
        log.log(thread, CSLog::eError, trace.getCString());
    }
    log.unlock();
}

void CSException::logUncaught() const
{
    CSLog& global = CSLog::global();
    // log takes this lock again, so it must be one that its holder can take twice. Holding it here
    // keeps the heading and the error together.
    global.lock();
    global.log(nullptr, CSLog::eError, "*** Uncaught error\n");
    log(nullptr);
    global.unlock();
}

void CSException::raise()
{
    CSThread* self = CSThread::getSelf();
    if (!self) {
        // Without a thread object there are no recorded calls, so the trace is only cleared.
        initStackTrace(nullptr);
        logUncaught();
        throw *this;
    }
    CSException& own = self->m_Exception;
    own = *this;
    own.initStackTrace(self);
    // A valid depth of 1 to kMaxDepth means that a CSFrame is open on this thread. Outside that
    // range the error is logged before it is thrown, since a handler may never see it.
    if (self->m_JumpDepth < 1 || self->m_JumpDepth > CSFrame::kMaxDepth)
        own.logUncaught();
    // A later raise on this thread overwrites its own exception; the copy keeps the error in
    // flight unchanged.
    throw CSException(own);
}

void CSException::throwException(const char* function, const char* file, int line, int code, const char* message)
{
    CSException error;
    error.initException(function, file, line, code, message);
    error.raise();
}

void CSException::throwExceptionf(const char* function, const char* file, int line, int code, const char* format, ...)
{
    char message[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    // Output is cut to kMessageSize - 1 characters and always terminated. The finished message
    // goes on as plain text and is not formatted a second time.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    throwException(function, file, line, code, message);
}

void CSException::throwAssertion(const char* function, const char* file, int line, const char* text)
{
    char message[kMessageSize] = "Assertion failed: ";
    cs_strcat(message, kMessageSize, text);
    throwException(function, file, line, CS_ERR_ASSERTION, message);
}

void CSException::throwCoreError(const char* function, const char* file, int line, int code, const char* item)
{
    CSException error;
    error.initCoreError(function, file, line, code, item);
    error.raise();
}

// The error number comes in as an argument, so a caller's errno is already saved when signalCheck
// runs.
void CSException::throwOSError(const char* function, const char* file, int line, int error, const char* item)
{
    // A call cut short by a posted signal reports the signal.
    CSThread::signalCheck();
    CSException raised;
    raised.initOSError(function, file, line, error, item);
    raised.raise();
}

void CSException::throwFileError(const char* function, const char* file, int line, const char* path, int error)
{
    throwOSError(function, file, line, error, path);
}

void CSException::throwEOFError(const char* function, const char* file, int line, const char* path)
{
    // As with OS errors, a pending signal takes precedence: it may be the reason why too few bytes
    // arrived.
    CSThread::signalCheck();
    char message[kMessageSize] = "EOF encountered: '";
    cs_strcat(message, kMessageSize, path ? path : "");
    cs_strcat(message, kMessageSize, "'");
    throwException(function, file, line, CS_ERR_EOF, message);
}

// The signal number itself becomes the error code, so signal 15 gives code 15 and "Unknown signal
// 15".
void CSException::throwSignal(const char* function, const char* file, int line, int signal)
{
    char message[kMessageSize] = "Unknown signal ";
    cs_strcat_int(message, kMessageSize, signal);
    throwException(function, file, line, signal, message);
}
