#include "CLogContext.h"

#include "CBasicThread.h"
#include "CThreadRoles.h"

namespace {
const QLatin1String s_LogPrefixOpen("\"<@[");
const QLatin1String s_LogPrefixClose("]@>\"");
} // namespace

QString qtMessageTypeTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("[QDebug]");
    case QtWarningMsg: return QStringLiteral("[QWarning]");
    case QtCriticalMsg: return QStringLiteral("[QCritical]");
    case QtFatalMsg: return QStringLiteral("[QFatal]");
    default: return QStringLiteral("[Qt]");
    }
}

QString kxSourceFileName(const char* path)
{
    if (!path)
        return QString();
    const char* last = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            last = p + 1;
    }
    return QString::fromUtf8(last);
}

CLogContext::CLogContext()
{
    takeCurrentThread();
}

CLogContext::CLogContext(const char* file, const char* function, int line, const char* tag)
    : m_File(kxSourceFileName(file))
    , m_Function(QString::fromUtf8(function ? function : ""))
    , m_Line(QString::number(line))
    , m_Tag(QString::fromLatin1(tag ? tag : ""))
{
    takeCurrentThread();
}

CLogContext::CLogContext(const QString& file, const QString& function, const QString& line, const QString& tag)
    : m_File(file)
    , m_Function(function)
    , m_Line(line)
    , m_Tag(tag)
{
    takeCurrentThread();
}

void CLogContext::takeCurrentThread()
{
    m_ThreadNumber = QString::number(CBasicThread::currentSequenceNumber());
    m_ThreadName = CBasicThread::currentThreadName();
    m_TaskName = currentTaskName();
}

QString CLogContext::toPrefix() const
{
    return QStringLiteral("<@[%1|%2|%3|%4]@>").arg(m_Tag, m_File, m_Function, m_Line);
}

QString CLogContext::toLineText(bool perThread) const
{
    QString position;
    if (!m_File.isEmpty() || !m_Function.isEmpty() || !m_Line.isEmpty())
        position = m_File + QLatin1Char(':') + m_Function + QLatin1Char('(') + m_Line + QLatin1Char(')');
    const bool taskRuns = !m_TaskName.isEmpty();
    if (perThread) {
        if (taskRuns)
            return m_Tag + QLatin1Char(' ') + m_TaskName + QLatin1Char(' ') + position;
        return m_Tag + QLatin1Char(' ') + position;
    }
    if (taskRuns)
        return m_Tag + QLatin1Char(' ') + m_TaskName + QLatin1Char(':') + m_ThreadNumber + QLatin1Char(' ') + position;
    return m_Tag + QLatin1Char(' ') + m_ThreadNumber + QLatin1Char(' ') + position;
}

CLogContext CLogContext::fromMessage(QString& message, QtMsgType type)
{
    if (message.isEmpty())
        return CLogContext();

    if (message.startsWith(s_LogPrefixOpen)) {
        const int end = message.indexOf(s_LogPrefixClose);
        if (end >= 0) {
            const QStringList parts = message.mid(4, end - 4).split(QLatin1Char('|'), Qt::KeepEmptyParts);
            if (parts.size() == 4) {
                QString rest = message.mid(end + s_LogPrefixClose.size()).trimmed();
                if (rest.size() > 1 && rest.startsWith(QLatin1Char('"')) && rest.endsWith(QLatin1Char('"')))
                    rest = rest.mid(1, rest.size() - 2);
                rest.replace(QLatin1String("\" \""), QLatin1String(" "));
                message = rest;
                const QString tag = parts.at(0).isEmpty() ? qtMessageTypeTag(type) : parts.at(0);
                return CLogContext(parts.at(1), parts.at(2), parts.at(3), tag);
            }
        }
    }
    return CLogContext(QString(), QString(), QString(), qtMessageTypeTag(type));
}
