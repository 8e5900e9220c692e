#pragma once

#include <cstdio>

#include <QHash>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include "CPath.h"

class QIODevice;
class CLogContext;

// The log writer: Qt's message handler once started. Filters by level, splits
// off the context prefix of the log statement and writes one line per message
// to standard output, standard error or a log file (optionally one per thread),
// rotating files above 30 MiB.
class CLog : public QObject
{
    Q_OBJECT

public:
    enum EChannel { eStdOut = 0, eStdErr = 1, eStdOutStdErr = 2, eFile = 3, eFileAndStd = 4 };
    enum EFileMode { eNewTimeStamped = 0, eAppend = 1, eTruncate = 2, eContinueNewest = 3 };
    static constexpr qint64 kRotationSize = 31457280;

    explicit CLog(const QString& fileName = QString());
    ~CLog() override;

    bool setParameters(const CPath& directory, int level, int channel, int fileMode, bool perThread);
    bool startWith(const CPath& directory, int level, int channel, int fileMode, bool perThread);
    // Reads the log settings and reinitialises the log with them.
    bool applySettings();
    bool reinitializeLogging(const CPath& directory, int level, int channel, bool perThread);

    CPath getLogPath() const;
    int level() const;
    int channel() const;
    bool isPerThread() const;
    bool isLevelEnabled(QtMsgType type) const;

    // Set when saving old logs found crash dumps; the GUI reads and clears it.
    bool crashReportFlag() const;
    void setCrashReportFlag(bool on);

    // The path of the main log file, empty while none is open.
    QString currentLogFilePath() const;

    // The log that receives Qt's messages, null before the first start.
    static CLog* activeLog();

public slots:
    void start();
    void stop();

protected:
    virtual void writeMessage(QtMsgType type, const QByteArray& message);

private:
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void handleMessage(QtMsgType type, const QByteArray& message);
    void publishLevel();

    QIODevice* getLogDevice(const QString& threadName);
    bool openLogFile(const QString& threadName);
    bool writeLine(const CLogContext& context, const QString& text, QIODevice* device, FILE* stream);
    void writeBanner(const QString& text, QIODevice* device);
    void writeStopBanner(QIODevice* device);
    QString newTimeStampedName(const QString& name) const;
    QString newestLogFileName() const;
    void writeToStd(const QByteArray& line, FILE* stream);
    QString lineTime();

    bool m_CrashReport = false;
    int m_Level = 3;
    int m_Channel = 2;
    int m_FileMode = 0;
    // Guards all fields below and every write; recursive because writing a
    // line may make Qt itself log. Lock order: a log's m_Mutex first, then the
    // process-wide mutex that guards installing Qt's message handler; the
    // latter is never held while waiting for a log's mutex.
    mutable QRecursiveMutex m_Mutex;
    QString m_FileName;
    QIODevice* m_LogFile = nullptr;
    QHash<QString, QIODevice*> m_PerThreadFiles;
    bool m_PerThread = false;
    CPath m_LogDir;
    bool m_Opening = false;
    bool m_InHandler = false;
    // Set after a rotation whose backup left the old file in place, so the
    // next open starts a fresh file instead of reopening the oversized one.
    bool m_ForceNewFile = false;
    qint64 m_LineTimeSecond = -1;
    QString m_LineTimePrefix;
};

CLog* log();
