#pragma once

#include <QString>
#include <QtGlobal>

// Where and on which thread a log line was written. The log statement sends
// it ahead of the message as a prefix; the log writer parses it back.
class CLogContext
{
public:
    // The current thread's number, name and task; no position, no tag.
    CLogContext();
    CLogContext(const char* file, const char* function, int line, const char* tag);
    CLogContext(const QString& file, const QString& function, const QString& line, const QString& tag);
    virtual ~CLogContext() = default;

    QString threadName() const { return m_ThreadName; }
    QString taskName() const { return m_TaskName; }
    QString file() const { return m_File; }
    QString function() const { return m_Function; }
    QString line() const { return m_Line; }
    QString tag() const { return m_Tag; }

    // "<@[tag|file|function|line]@>"
    QString toPrefix() const;
    QString toLineText(bool perThread) const;

    // Parses and removes the prefix that a log statement put in front of the text.
    static CLogContext fromMessage(QString& message, QtMsgType type);

private:
    void takeCurrentThread();

    QString m_ThreadNumber;
    QString m_ThreadName;
    QString m_TaskName;
    QString m_File;
    QString m_Function;
    QString m_Line;
    QString m_Tag;
};

// The tag a message of Qt itself gets by its type.
QString qtMessageTypeTag(QtMsgType type);
// The last component of a source path.
QString kxSourceFileName(const char* path);
