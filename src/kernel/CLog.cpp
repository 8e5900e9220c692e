/*
 * Receives Qt's messages through the installed handler and writes those that pass the level to a
 * file, a standard stream or both. start() makes an object the active log, which the static
 * handler looks up; a message then runs through handleMessage, writeMessage and writeLine. Files
 * are opened by the first line that needs them and rotated when they grow too large. m_Mutex
 * guards the settings, the files and the re-entry flag; it is held during the whole write and
 * locked again by isLevelEnabled, so it has to be recursive.
 */
#include "CLog.h"

#include <cstdio>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include "CGlobal.h"
#include "CBasicThread.h"
#include "CContext.h"
#include "CLogContext.h"
#include "ILogBackupHook.h"
#include "CSingleton.h"
#include "CPrivateFile.h"

QM_DEFINE_SINGLETON(CLog, log)

namespace {
// Atomic, as the message handler reads it before it holds any mutex.
std::atomic<CLog*> s_ActiveLog{nullptr};

QMutex& logInstallMutex()
{
    // Never deleted, so a log destroyed during process exit can still lock it.
    static QMutex* s_Mutex = new QMutex();
    return *s_Mutex;
}

const QString& logBannerRule()
{
    static const QString s_Rule(80, QLatin1Char('-'));
    return s_Rule;
}

void logRestrictPermissions(const QString& path, bool directory)
{
    QFile::setPermissions(path, directory ? (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner)
                                          : (QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}
} // namespace

CLog::CLog(const QString& fileName)
    : m_FileName(fileName.isEmpty() ? QStringLiteral("log.log") : fileName)
{
}

CLog::~CLog()
{
    // A copy, because compare_exchange_strong overwrites it when another log is the active one. If
    // this log is active, the pointer is cleared and the handler removed before the files are
    // closed, so later messages no longer find this object.
    CLog* self = this;
    if (s_ActiveLog.compare_exchange_strong(self, nullptr)) {
        QMutexLocker install(&logInstallMutex());
        qInstallMessageHandler(nullptr);
        QmLogLevel::g_Level = QmLogLevel::eNoActiveLog;
    }
    stop();
}

CLog* CLog::activeLog()
{
    return s_ActiveLog.load();
}

// Only the active log sets the global level; another log's level waits in m_Level until start().
// The callers hold m_Mutex.
void CLog::publishLevel()
{
    if (s_ActiveLog.load() == this)
        QmLogLevel::g_Level = m_Level;
}

// Only stores the settings. Files that are open stay as they are; a new folder or file mode counts
// from the next file opened.
bool CLog::setParameters(const CPath& directory, int level, int channel, int fileMode, bool perThread)
{
    QMutexLocker locker(&m_Mutex);
    m_LogDir = directory;
    m_Level = level;
    m_Channel = channel;
    m_FileMode = fileMode;
    m_PerThread = perThread;
    publishLevel();
    return true;
}

void CLog::start()
{
    // The log's own mutex before the install mutex, as everywhere.
    QMutexLocker locker(&m_Mutex);
    QMutexLocker install(&logInstallMutex());
    qInstallMessageHandler(nullptr);
    // Set before publishLevel(), which does nothing for an inactive log, and before the handler
    // goes in, so that the first message finds its log. No file is opened yet.
    s_ActiveLog = this;
    m_InHandler = false;
    publishLevel();
    qInstallMessageHandler(&CLog::messageHandler);
}

bool CLog::startWith(const CPath& directory, int level, int channel, int fileMode, bool perThread)
{
    setParameters(directory, level, channel, fileMode, perThread);
    start();
    return true;
}

// Removes the handler and closes the files, each with a stop banner. The settings and the active
// pointer stay, so start() can resume with them.
void CLog::stop()
{
    QMutexLocker locker(&m_Mutex);
    m_InHandler = false;
    if (s_ActiveLog.load() == this) {
        QMutexLocker install(&logInstallMutex());
        qInstallMessageHandler(nullptr);
    }
    if (m_LogFile) {
        writeStopBanner(m_LogFile);
        delete m_LogFile;
        m_LogFile = nullptr;
    }
    for (QIODevice* device : qAsConst(m_PerThreadFiles)) {
        writeStopBanner(device);
        delete device;
    }
    m_PerThreadFiles.clear();
}

CPath CLog::getLogPath() const
{
    QMutexLocker locker(&m_Mutex);
    return m_LogDir;
}

int CLog::level() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Level;
}

int CLog::channel() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Channel;
}

bool CLog::isPerThread() const
{
    QMutexLocker locker(&m_Mutex);
    return m_PerThread;
}

bool CLog::crashReportFlag() const
{
    QMutexLocker locker(&m_Mutex);
    return m_CrashReport;
}

void CLog::setCrashReportFlag(bool on)
{
    QMutexLocker locker(&m_Mutex);
    m_CrashReport = on;
}

QString CLog::currentLogFilePath() const
{
    QMutexLocker locker(&m_Mutex);
    // Per-thread files are not reported, and the result is empty until a line has opened the
    // shared file.
    auto* file = qobject_cast<QFile*>(m_LogFile);
    return file ? file->fileName() : QString();
}

bool CLog::isLevelEnabled(QtMsgType type) const
{
    QMutexLocker locker(&m_Mutex);
    // Level 4 lets all four types through, 3 drops debug messages, 1 keeps only fatal ones and 0
    // nothing. Other types, such as QtInfoMsg, are dropped at any level.
    switch (type) {
    case QtDebugMsg: return m_Level > 3;
    case QtWarningMsg: return m_Level > 2;
    case QtCriticalMsg: return m_Level > 1;
    case QtFatalMsg: return m_Level > 0;
    default: return false;
    }
}

bool CLog::reinitializeLogging(const CPath& directory, int level, int channel, bool perThread)
{
    CPath oldDir;
    {
        QMutexLocker locker(&m_Mutex);
        // A change of level alone needs no restart, and the open files go on.
        const bool restart = !(directory == m_LogDir && channel == m_Channel && perThread == m_PerThread);
        if (!restart) {
            if (level != m_Level) {
                m_Level = level;
                publishLevel();
            }
            return true;
        }
        oldDir = m_LogDir;
    }
    // The backup runs after stop(), when the files are closed, and outside m_Mutex. It needs the
    // old folder from the copy, because startWith() overwrites m_LogDir.
    stop();
    bool crashDumps = false;
    ILogBackupHook::hook()->saveAndBackupLogs(oldDir, directory, crashDumps);
    if (crashDumps)
        setCrashReportFlag(true);
    // Per-thread files start afresh under their thread names. The shared log goes on in the newest
    // file, a mode that picks an existing file without regard to the thread name.
    if (!startWith(directory, level, channel, perThread ? eTruncate : eContinueNewest, perThread)) {
        LOG_CRITICAL << "failed to start logging";
        return false;
    }
    return true;
}

QString CLog::newTimeStampedName(const QString& name) const
{
    const QDir dir(m_LogDir.toString());
    QString result;
    do {
        // The name changes once a second. If it is taken, the comma expression sleeps 50 ms and
        // yields true, so the loop retries until the clock gives a free name.
        result = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) + QLatin1Char('_') + name;
    } while (dir.exists(result) && (QThread::msleep(50), true));
    return result;
}

QString CLog::newestLogFileName() const
{
    const QDir dir(m_LogDir.toString());
    // QDir::Time puts the last modified file first, so the first match is the newest; names
    // containing shell are passed over.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks,
                                                  QDir::Time);
    for (const QFileInfo& info : files) {
        if (!info.fileName().contains(QLatin1String("shell")))
            return info.fileName();
    }
    return QString();
}

bool CLog::openLogFile(const QString& threadName)
{
    // Opening may itself produce a message, which comes back here through handleMessage and
    // getLogDevice; the flag keeps it from opening a second file. Every return after this point
    // must clear it.
    if (m_Opening)
        return false;
    m_Opening = true;
    const QString plainName = threadName.isEmpty() ? m_FileName : threadName + QLatin1String(".log");
    QString name = plainName;
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    // Set when a rotation left the full file in place. A new name then overrides m_FileMode, which
    // could open that same file again; the flag stays set until an open succeeds.
    if (m_ForceNewFile) {
        name = newTimeStampedName(plainName);
        mode |= QIODevice::Append;
    } else {
        switch (m_FileMode) {
        case eNewTimeStamped:
            name = newTimeStampedName(plainName);
            mode |= QIODevice::Append;
            break;
        case eAppend: mode |= QIODevice::Append; break;
        case eTruncate: mode |= QIODevice::Truncate; break;
        case eContinueNewest: {
            const QString newest = newestLogFileName();
            name = newest.isEmpty() ? newTimeStampedName(plainName) : newest;
            mode |= QIODevice::Append;
            break;
        }
        default: m_Opening = false; return false;
        }
    }
    const QString dirPath = m_LogDir.toString();
    // The folder and any missing parent (the data folder on a first start)
    // are the user's alone.
    if (!QDir(dirPath).exists())
        CPrivateFile::makeFolder(dirPath);
    auto* file = new QFile(QDir(dirPath).filePath(name));
    // Asked before open(), which creates the file: only a new file gets the owner-only
    // permissions, an existing one keeps its own.
    const bool existed = file->exists();
    if (!file->open(mode)) {
        delete file;
        m_Opening = false;
        return false;
    }
    if (!existed)
        logRestrictPermissions(file->fileName(), false);
    m_ForceNewFile = false;
    if (!threadName.isEmpty()) {
        m_PerThreadFiles.insert(threadName, file);
    } else {
        KX_ASSERT(m_LogFile == 0);
        m_LogFile = file;
    }
    writeBanner(QStringLiteral("\nStart logging: %1\n")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss:zzz"))),
                file);
    m_Opening = false;
    return true;
}

void CLog::writeBanner(const QString& text, QIODevice* device)
{
    if (!device || !device->isOpen())
        return;
    const QString banner = logBannerRule() + text + logBannerRule() + QLatin1Char('\n');
    device->write(banner.toUtf8());
    if (auto* file = qobject_cast<QFileDevice*>(device))
        file->flush();
}

// Closes the device but leaves deleting it to the caller. A closed device is skipped, so no second
// banner is written.
void CLog::writeStopBanner(QIODevice* device)
{
    if (!device || !device->isOpen())
        return;
    writeBanner(QStringLiteral("\nStop logging: %1\n")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh:mm:ss:zzz"))),
                device);
    device->close();
}

QIODevice* CLog::getLogDevice(const QString& threadName)
{
    // Each rotation uses up one attempt, which keeps a file that is still too large after
    // reopening from looping for good. After the third the result is null and the line goes to no
    // file.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QIODevice* device = nullptr;
        // A message without a thread name goes to the shared file even in per-thread mode.
        const bool perThreadFile = !threadName.isEmpty() && m_PerThread;
        if (perThreadFile) {
            if (!m_PerThreadFiles.contains(threadName))
                openLogFile(threadName);
            device = m_PerThreadFiles.value(threadName);
            if (!device)
                return nullptr;
        } else {
            if (!m_LogFile)
                openLogFile(QString());
            device = m_LogFile;
        }
        if (!device || !device->isOpen())
            return device;
        if (device->size() <= kRotationSize)
            return device;

        // Rotation: close with the stop banner, hand the file to the backup, reopen.
        auto* file = qobject_cast<QFile*>(device);
        const QString path = file ? file->fileName() : QString();
        // The banner and the close come first, so that the hook gets a finished file.
        writeStopBanner(device);
        const bool ok = ILogBackupHook::hook()->backupLog(CPath(path), m_LogDir);
        KX_ASSERT(ok);
        if (!path.isEmpty() && QFile::exists(path))
            m_ForceNewFile = true;
        // The entry must go before the next round, which opens a file only where none is
        // registered.
        if (perThreadFile)
            m_PerThreadFiles.remove(threadName);
        else
            m_LogFile = nullptr;
        delete device;
    }
    return nullptr;
}

QString CLog::lineTime()
{
    // Local time as "yy-MM-dd hh:mm:ss.zzz". The text up to the seconds is
    // made once a second: converting to local time reads the time-zone data.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // For 1234007 ms the second is 1234 and the rest 7, padded to 007 below. The cached prefix is
    // shared by all threads, so the caller must hold m_Mutex.
    const qint64 second = now / 1000;
    if (second != m_LineTimeSecond || m_LineTimePrefix.isEmpty()) {
        m_LineTimeSecond = second;
        m_LineTimePrefix =
            QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yy-MM-dd hh:mm:ss."));
    }
    const int millis = static_cast<int>(now % 1000);
    return m_LineTimePrefix + QString::number(millis).rightJustified(3, QLatin1Char('0'));
}

void CLog::writeToStd(const QByteArray& line, FILE* stream)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
    std::fflush(stream);
}

// Writes to one target: the stream is used only when there is no device, so a line for both takes
// two calls.
bool CLog::writeLine(const CLogContext& context, const QString& text, QIODevice* device, FILE* stream)
{
    if (!device && !stream)
        return false;
    const QStringList stack = CContext::currentStack();
    QString out = lineTime() + QLatin1Char(' ') + context.toLineText(m_PerThread) + QLatin1Char(' ') + text;
    if (!stack.isEmpty())
        out += QLatin1String(" Stack: ") + stack.join(QLatin1Char(';'));
    KX_ASSERT(!out.startsWith(" "));
    out += QLatin1Char('\n');
    const QByteArray bytes = out.toUtf8();
    if (device) {
        device->write(bytes);
        // Flushed after each line, so that lines already written are not lost in Qt's buffer if
        // the process ends abruptly.
        if (auto* file = qobject_cast<QFileDevice*>(device))
            file->flush();
    } else {
        writeToStd(bytes, stream);
    }
    return true;
}

void CLog::writeMessage(QtMsgType type, const QByteArray& message)
{
    if (!isLevelEnabled(type))
        return;
    QString text = QString::fromUtf8(message).trimmed();
    const CLogContext context = CLogContext::fromMessage(text, type);
    FILE* const split = type == QtDebugMsg ? stdout : stderr;
    switch (m_Channel) {
    case eStdOut: writeLine(context, text, nullptr, stdout); break;
    case eStdErr: writeLine(context, text, nullptr, stderr); break;
    case eStdOutStdErr: writeLine(context, text, nullptr, split); break;
    case eFile:
    case eFileAndStd: {
        QIODevice* device = getLogDevice(context.threadName());
        // Without an open file eFile drops the line, while eFileAndStd still prints it.
        if (device && device->isOpen())
            writeLine(context, text, device, nullptr);
        if (m_Channel == eFileAndStd)
            writeLine(context, text, nullptr, split);
        break;
    }
    default: break;
    }
}

void CLog::handleMessage(QtMsgType type, const QByteArray& message)
{
    QMutexLocker locker(&m_Mutex);
    // Other threads wait at the mutex, so a set flag means that this thread is already inside the
    // writer.
    const bool reentered = m_InHandler;
    if (reentered) {
        // A message produced while writing one: let Qt's default output take
        // anything further, so the writer never recurses into itself.
        QMutexLocker install(&logInstallMutex());
        qInstallMessageHandler(nullptr);
    }
    m_InHandler = true;
    // Qt ends the process once the handler returns from a fatal message. A nested one is therefore
    // written raw to what is already open, without the formatting or file opening that the outer
    // call may be in the middle of.
    if (reentered && type == QtFatalMsg) {
        const QByteArray line = "[QFatal] " + message + '\n';
        if (m_Channel == eStdOut)
            writeToStd(line, stdout);
        else if (m_Channel == eStdErr || m_Channel == eStdOutStdErr)
            writeToStd(line, stderr);
        else if (m_LogFile && m_LogFile->isOpen())
            m_LogFile->write(line);
    } else {
        writeMessage(type, message);
    }
    m_InHandler = false;
    if (reentered) {
        m_InHandler = true; // the outer call is still writing
        QMutexLocker install(&logInstallMutex());
        // Without this, messages after the nested one would go to Qt's default output.
        qInstallMessageHandler(&CLog::messageHandler);
    }
}

void CLog::messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // With no active log the message is dropped.
    if (CLog* active = s_ActiveLog.load())
        active->handleMessage(type, text.toUtf8());
}
