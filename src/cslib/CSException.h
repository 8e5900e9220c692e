#pragma once

#include <exception>

#include "CSObject.h"
#include "CSStringBuffer.h"

class CSThread;

// Error codes of the library; OS error numbers and signal numbers are the
// other codes an error carries.
enum : int {
    CS_ERR_ASSERTION = -14000,
    CS_ERR_EOF = -14001,
    CS_ERR_JUMP_OVERFLOW = -14002,
    CS_ERR_BAD_ADDRESS = -14003,
    CS_ERR_UNKNOWN_SERVICE = -14004,
    CS_ERR_UNKNOWN_HOST = -14005,
    CS_ERR_UNKNOWN_METHOD = -14006,
    CS_ERR_PORT_CLOSED = -14007,
    CS_ERR_CLIENT = -14008,
    CS_ERR_RELEASE_OVERFLOW = -14009,
    CS_ERR_NOT_IMPLEMENTED = -14010,
    CS_ERR_BAD_FILE_TYPE = -14011,
    CS_ERR_FILE_VERSION = -14012,
    CS_ERR_BAD_HTTP_HEADER = -14014,
    CS_ERR_NOT_SUPPORTED = -14018,
    CS_ERR_MISSING_HTTP_BODY = -14019,
    CS_ERR_RECEIVE_TIMEOUT = -14020,
};

// Where an error is raised: the operation's name, the source file and line.
#define CS_CONTEXT(name) name, __FILE__, __LINE__

// An error of the library: code, context, message and the stack trace of the
// operations recorded on the raising thread. Every raise fills the raising
// thread's own exception and throws a copy of it, so a handler reads either.
// An error raised with no guarded scope open, or on a thread without a
// thread object, is logged as uncaught and thrown all the same.
class CSException : public CSObject, public std::exception
{
public:
    static constexpr int kContextSize = 300;
    static constexpr int kMessageSize = 560;

    CSException();
    ~CSException() override;
    CSException(const CSException& other);
    CSException& operator=(const CSException& other);

    int getErrorCode() const { return m_ErrorCode; }
    const char* getContext() const { return m_Context; }
    const char* getMessage() const { return m_Message; }
    const char* getStackTrace();
    const char* what() const noexcept override { return m_Message; }

    // Fills code, context and message (the stack trace is left as it is).
    void initException(const char* function, const char* file, int line, int code, const char* message);
    void initOSError(const char* function, const char* file, int line, int error, const char* item);
    void initCoreError(const char* function, const char* file, int line, int code, const char* item);
    // Rebuilds the stack trace from the thread's recorded operations.
    void initStackTrace(const CSThread* thread);

    // Level Error, under the log lock: "context message" on one line.
    void log(CSThread* thread) const;
    // The same after a line "*** Uncaught error".
    void logUncaught() const;

    [[noreturn]] static void throwException(const char* function, const char* file, int line, int code,
                                            const char* message);
    [[noreturn]] static void throwExceptionf(const char* function, const char* file, int line, int code,
                                             const char* format, ...) __attribute__((format(printf, 5, 6)));
    [[noreturn]] static void throwAssertion(const char* function, const char* file, int line, const char* text);
    [[noreturn]] static void throwCoreError(const char* function, const char* file, int line, int code,
                                            const char* item = nullptr);
    [[noreturn]] static void throwOSError(const char* function, const char* file, int line, int error,
                                          const char* item = nullptr);
    [[noreturn]] static void throwFileError(const char* function, const char* file, int line, const char* path,
                                            int error);
    [[noreturn]] static void throwEOFError(const char* function, const char* file, int line, const char* path);
    [[noreturn]] static void throwSignal(const char* function, const char* file, int line, int signal);

    // The message of the code table for a library code (nullptr for others).
    static const char* coreMessage(int code);
    // "text (n)" for an OS error number.
    static void osErrorText(int error, char* buffer, int size);

private:
    // Fills the raising thread's exception from this one and throws.
    [[noreturn]] void raise();
    void setContext(const char* function, const char* file, int line);

    int m_ErrorCode = 0;
    char m_Context[kContextSize] = {};
    char m_Message[kMessageSize] = {};
    CSStringBuffer m_StackTrace;
};
