/*
 * Turns an admitted log statement into a debug stream that starts with the context prefix, and
 * formats assertion and fatal messages. The macros compare the shared level first and call
 * createLogStream() only afterwards, so that function does no test of its own. Failed assertions
 * arrive untested and are checked here, while a fatal message goes out whatever the level.
 */
#include "CGlobal.h"

#include <QMessageLogger>

#include "CBasicThread.h"
#include "CLogContext.h"
#include "CThreadRoles.h"

namespace QmLogLevel {
std::atomic<int> g_Level{eNoActiveLog};
} // namespace QmLogLevel

QString kxQualifiedFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return QString();
    const QString pretty = QString::fromUtf8(prettyFunction);
    // Cut the argument list, then any return type and qualifiers before the name.
    int open = pretty.indexOf(QLatin1Char('('));
    if (pretty.startsWith(QLatin1String("(")))
        open = -1;
    // For "int CLog::start(int)" this keeps "int CLog::start", and the blank found below then
    // leaves "CLog::start".
    QString head = open > 0 ? pretty.left(open) : pretty;
    // Template arguments may hold blanks: look for the last blank outside '<' '>'.
    int depth = 0;
    // Stays -1 when there is no blank, so that mid(0) keeps the whole name.
    int cut = -1;
    for (int i = head.size() - 1; i >= 0; --i) {
        const QChar c = head.at(i);
        if (c == QLatin1Char('>'))
            ++depth;
        else if (c == QLatin1Char('<'))
            --depth;
        else if (c == QLatin1Char(' ') && depth == 0) {
            cut = i;
            break;
        }
    }
    head = head.mid(cut + 1);
    // A pointer or reference mark can stick to the name, as in "char *name".
    while (head.startsWith(QLatin1Char('*')) || head.startsWith(QLatin1Char('&')))
        head.remove(0, 1);
    return head;
}

QDebug createLogStream(QtMsgType type, const char* file, const char* function, int line, const char* tag)
{
    QDebug stream(type);
    const CLogContext context(kxSourceFileName(file), kxQualifiedFunctionName(function), QString::number(line),
                              QString::fromLatin1(tag));
    stream << context.toPrefix();
    return stream;
}

void kxPrintAssert(const char* expression, const char* file, int line)
{
    // KX_ASSERT calls in without a level test.
    if (!isLogEnabled(QtCriticalMsg))
        return;
    const QString text = QStringLiteral("ASSERT: \"%1\" in file %2, line %3")
                             .arg(QString::fromUtf8(expression), kxSourceFileName(file), QString::number(line));
    // Without noquote() the stream would put the text in quotes and escape those inside it.
    createLogStream(QtCriticalMsg, __FILE__, "kxPrintAssert", __LINE__, "[Assert]").noquote() << text;
}

void logFatal(const char* file, const char* function, int line, const QString& message)
{
    // The message is filled in last, so a "%1" inside it is not taken for a placeholder.
    const QByteArray text = QStringLiteral("[ %1 : %2 : %3] [ %4 : %5 : %6 ] %7")
                                .arg(CBasicThread::currentSequenceNumber())
                                .arg(CBasicThread::currentThreadName(), currentTaskName(), kxSourceFileName(file))
                                .arg(line)
                                .arg(kxQualifiedFunctionName(function), message)
                                .toLocal8Bit();
    // The text goes through "%s" because a '%' in it would otherwise be read as a format.
    QMessageLogger(file, line, function).fatal("%s", text.constData());
}
