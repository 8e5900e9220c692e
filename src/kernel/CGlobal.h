#pragma once

// Log statements, assertions and the fatal log.
//
//   LOG_WARNING << "failed to open" << path;
//   KX_ASSERT(m_LockCount > 0);
//   LOG_FATAL("no database connection");
//
// The level test runs first and inline, so a suppressed statement costs one
// load and one comparison; the context and the message are built only when
// the statement is admitted.

#include <atomic>

#include <QDebug>
#include <QtGlobal>

namespace QmLogLevel {
// Levels of the log: a type is admitted when the level is above its threshold.
enum { eNone = 0, eFatal = 1, eCritical = 2, eWarning = 3, eDebug = 4 };
// Effective level while no log is active: everything is admitted.
constexpr int eNoActiveLog = 100;
extern std::atomic<int> g_Level;
} // namespace QmLogLevel

// The admission rule: debug needs a level above 3, warning above 2, critical
// above 1, fatal above 0; other types are never admitted by an active log.
inline bool isLogEnabled(QtMsgType type)
{
    const int level = QmLogLevel::g_Level.load(std::memory_order_relaxed);
    switch (type) {
    case QtDebugMsg: return level > 3;
    case QtWarningMsg: return level > 2;
    case QtCriticalMsg: return level > 1;
    case QtFatalMsg: return level > 0;
    default: return level == QmLogLevel::eNoActiveLog;
    }
}

// Opens a stream of the given type whose first item is the log-context prefix
// of the current thread for this source position and tag.
QDebug createLogStream(QtMsgType type, const char* file, const char* function, int line, const char* tag);

// Handler behind KX_ASSERT: logs "ASSERT: ..." under "[Assert]" and returns.
void kxPrintAssert(const char* expression, const char* file, int line);

// Writes a last message and ends the process.
[[noreturn]] void logFatal(const char* file, const char* function, int line, const QString& message);

// The qualified function name ("CLog::start") from a compiler's pretty name.
QString kxQualifiedFunctionName(const char* prettyFunction);

// A loop of at most one pass rather than an if/else: an unbraced "if (x) LOG_INFO << y;"
// then holds no hidden else to dangle. The stream and its operands are evaluated only
// when the level is enabled.
#define QM_LOG_STATEMENT(type, tag)                                                                                    \
    for (bool qmLogOnce = ::isLogEnabled(type); qmLogOnce; qmLogOnce = false)                                          \
        ::createLogStream(type, __FILE__, Q_FUNC_INFO, __LINE__, tag)

#define LOG_CRITICAL QM_LOG_STATEMENT(QtCriticalMsg, "[Critical]")
#define LOG_ERROR QM_LOG_STATEMENT(QtCriticalMsg, "[Error]")
#define LOG_WARNING QM_LOG_STATEMENT(QtWarningMsg, "[Warning]")
#define LOG_INFO QM_LOG_STATEMENT(QtWarningMsg, "[Info]")
#define LOG_DEBUG QM_LOG_STATEMENT(QtDebugMsg, "[Log]")
#define LOG_TRACE QM_LOG_STATEMENT(QtDebugMsg, "[Trace]")

#define KX_ASSERT(cond)                                                                                                \
    do {                                                                                                               \
        if (Q_UNLIKELY(!(cond)))                                                                                       \
            ::kxPrintAssert(#cond, __FILE__, __LINE__);                                                                \
    } while (false)

#define LOG_FATAL(message) ::logFatal(__FILE__, Q_FUNC_INFO, __LINE__, (message))
