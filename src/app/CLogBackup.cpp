#include "CLogBackup.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include "CCrashHandler.h"
#include "CGlobal.h"
#include "CPrivateFile.h"
#include "CSettings.h"
#include "ILogBackupHook.h"
#include "fs/CDir.h"
#include "system/CShellExtensionFiles.h"

namespace {

QMutex& logBackupTestMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}
QString s_LogBackupDumpFolder; // guarded by logBackupTestMutex()
QString s_LogBackupShellExtLog;
bool s_LogBackupOverridden = false;

class CLogBackupHook final : public ILogBackupHook
{
public:
    bool backupLog(const CPath& logFile, const CPath& targetDir) override
    {
        return CLogBackup().backupLog(logFile, targetDir);
    }
    bool saveAndBackupLogs(const CPath& oldDir, const CPath& newDir, bool& crashDumpsFound) override
    {
        return CLogBackup().saveAndBackupLogs(oldDir, newDir, &crashDumpsFound);
    }
};

CPath logBackupChild(const CPath& folder, const QString& name)
{
    CPath path = folder;
    path.append(name);
    return path;
}

} // namespace

CLogBackup::CLogBackup() = default;

CLogBackup::~CLogBackup() = default;

void CLogBackup::registerHook()
{
    static CLogBackupHook* const s_Hook = new CLogBackupHook();
    ILogBackupHook::setHook(s_Hook);
}

QString CLogBackup::crashDumpFolder()
{
    {
        QMutexLocker locker(&logBackupTestMutex());
        if (s_LogBackupOverridden)
            return s_LogBackupDumpFolder;
    }
    return QFileInfo(CCrashHandler::reportFilePath()).absolutePath();
}

QString CLogBackup::shellExtLogPath()
{
    {
        QMutexLocker locker(&logBackupTestMutex());
        if (s_LogBackupOverridden)
            return s_LogBackupShellExtLog;
    }
    const QString folder = CShellExtensionFiles::overlayFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/quillmere-shell-extension.log");
}

void CLogBackup::setFoldersForTests(const QString& crashDumpFolder, const QString& shellExtLogPath)
{
    QMutexLocker locker(&logBackupTestMutex());
    s_LogBackupOverridden = !crashDumpFolder.isNull() || !shellExtLogPath.isNull();
    s_LogBackupDumpFolder = crashDumpFolder;
    s_LogBackupShellExtLog = shellExtLogPath;
}

QString CLogBackup::timeStamped(const QString& name)
{
    return QStringLiteral("%1_%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")), name);
}

bool CLogBackup::backupLog(const CPath& logFile, const CPath& backupFolder)
{
    const QString source = logFile.toString();
    if (source.isEmpty() || !QFileInfo::exists(source))
        return false;
    const QString folder = backupFolder.toString();
    if (!CPrivateFile::makeFolder(folder)) {
        LOG_CRITICAL << "failed to create backup log dir:" << folder;
        return false;
    }
    // Every rotation hands over a file of the same name: an earlier zip of
    // that name is kept and this one gets a time stamp (and a number).
    const QString baseName = QFileInfo(source).fileName();
    CPath zipPath = logBackupChild(backupFolder, baseName + QStringLiteral(".zip"));
    for (int n = 0; QFileInfo(zipPath.toString()).isFile() && n < 1000; ++n) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
        zipPath = logBackupChild(backupFolder,
            n == 0 ? QStringLiteral("%1_%2.zip").arg(baseName, stamp)
                   : QStringLiteral("%1_%2_%3.zip").arg(baseName, stamp).arg(n));
    }
    if (!m_Zipper.zip(logFile, zipPath, false, QString())) {
        LOG_CRITICAL << "failed to zip log:" << source << zipPath.toString();
        QFile::remove(zipPath.toString());
        return false;
    }
    QFile::setPermissions(zipPath.toString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::remove(source))
        LOG_CRITICAL << "failed to remove file" << source;
    return true;
}

bool CLogBackup::moveTree(const QString& from, const CPath& logFolder)
{
    CDir dir(from);
    if (!dir.copyTo(logFolder, true))
        return false;
    // Every file must have arrived whole before its folder goes.
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo copied(QDir(logFolder.toString()).filePath(source.relativeFilePath(path)));
        if (!copied.isFile() || copied.size() != it.fileInfo().size()) {
            LOG_CRITICAL << "not copied:" << path;
            return false;
        }
    }
    return QDir(from).removeRecursively();
}

bool CLogBackup::saveAndBackupLogs(const CPath& oldLogFolder, const CPath& logFolder, bool* crashReportCollected)
{
    if (crashReportCollected)
        *crashReportCollected = false;
    const QString to = logFolder.toString();
    if (to.isEmpty() || !CPrivateFile::makeFolder(to)) {
        LOG_CRITICAL << "failed to create backup log dir:" << to;
        return false;
    }
    const QString from = oldLogFolder.toString();
    if (!from.isEmpty() && !(oldLogFolder == logFolder) && QFileInfo(from).isDir() && !moveTree(from, logFolder))
        LOG_CRITICAL << "failed to move logs:" << from << to;
    const QString oldBackups = settings()->resolve(QStringLiteral("@data_path/logsBackup/"));
    if (QFileInfo(oldBackups).isDir() && QDir(oldBackups) != QDir(to) && !moveTree(oldBackups, logFolder))
        LOG_CRITICAL << "failed to move old backup logs:" << oldBackups;

    bool found = false;
    if (!collectCrashDumps(logFolder, &found)) {
        LOG_CRITICAL << "failed to collect crashdumps";
        return false;
    }
    if (crashReportCollected)
        *crashReportCollected = found;
    if (!collectShellExtLogs(logFolder)) {
        LOG_CRITICAL << "failed to collect shell extension logs";
        return false;
    }

    const QFileInfoList logs =
        QDir(to).entryInfoList({QStringLiteral("*.log"), QStringLiteral("*.txt")}, QDir::Files | QDir::NoSymLinks);
    qint64 total = 0;
    QList<CPath> sources;
    for (const QFileInfo& log : logs) {
        total += log.size();
        sources << CPath(log.absoluteFilePath());
    }
    if (!sources.isEmpty() && total >= kZipLogsAt) {
        const CPath zipPath = logBackupChild(logFolder, timeStamped(QStringLiteral("logs.zip")));
        if (!m_Zipper.zip(sources, zipPath, false, QString())) {
            LOG_CRITICAL << "failed to zip logs" << zipPath.toString();
            QFile::remove(zipPath.toString());
            return false;
        }
        QFile::setPermissions(zipPath.toString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const CPath& source : qAsConst(sources)) {
            if (!QFile::remove(source.toString())) {
                LOG_CRITICAL << "failed to remove old log file" << source.toString();
                return false;
            }
        }
    }
    if (!removeOldBackups(logFolder)) {
        LOG_CRITICAL << "failed to remove old backups";
        return false;
    }
    return true;
}

bool CLogBackup::collectCrashDumps(const CPath& logFolder, bool* found)
{
    if (found)
        *found = false;
    const QString folder = crashDumpFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    const QFileInfoList dumps = QDir(folder).entryInfoList(
        {QStringLiteral("Quillmere*.dmp")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    if (dumps.isEmpty())
        return true;
    if (found)
        *found = true;
    QList<CPath> sources;
    for (const QFileInfo& dump : dumps)
        sources << CPath(dump.absoluteFilePath());
    const CPath zipPath = logBackupChild(logFolder, timeStamped(QStringLiteral("crashreport.zip")));
    if (!m_Zipper.zip(sources, zipPath, false, QString())) {
        LOG_CRITICAL << "failed to zip crashreport";
        QFile::remove(zipPath.toString());
        return false;
    }
    QFile::setPermissions(zipPath.toString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const CPath& dump : qAsConst(sources)) {
        if (!QFile::remove(dump.toString())) {
            LOG_CRITICAL << "failed to remove old crash report" << dump.toString();
            return false;
        }
    }
    return true;
}

bool CLogBackup::collectShellExtLogs(const CPath& logFolder)
{
    const QString log = shellExtLogPath();
    if (log.isEmpty() || !QFileInfo::exists(log))
        return true;
    const CPath target = logBackupChild(logFolder, timeStamped(QStringLiteral("shellExt.log")));
    if (!QFile::rename(log, target.toString())) {
        // Another file system: copied, then removed.
        if (!QFile::copy(log, target.toString()) || !QFile::remove(log)) {
            LOG_CRITICAL << "failed to move old shell extension log:" << log;
            return false;
        }
    }
    QFile::setPermissions(target.toString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool CLogBackup::removeOldBackups(const CPath& logFolder)
{
    const QFileInfoList zips = QDir(logFolder.toString())
                                   .entryInfoList({QStringLiteral("*.zip")},
                                       QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Time);
    qint64 total = 0;
    bool ok = true;
    bool deleting = false;
    for (const QFileInfo& zip : zips) {
        total += zip.size();
        deleting = deleting || total > kKeptZipBytes;
        if (deleting && !QFile::remove(zip.absoluteFilePath())) {
            LOG_CRITICAL << "failed to delete old backup:" << zip.absoluteFilePath();
            ok = false;
        }
    }
    return ok;
}
