#include "CLogBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip/JlCompress.h>

#include "CGlobal.h"
#include "ILogBackupHook.h"
#include "CPrivateFile.h"

namespace {
// The log folder and any parent it needs (the data folder on a first start)
// are made for the user alone.
bool logBackupEnsureDir(const QString& path)
{
    return CPrivateFile::makeFolder(path);
}

class CLogBackupHook final : public ILogBackupHook
{
public:
    bool backupLog(const CPath& logFile, const CPath& targetDir) override
    {
        return CLogBackup::backupLog(logFile, targetDir);
    }
    bool saveAndBackupLogs(const CPath& oldDir, const CPath& newDir, bool& crashDumpsFound) override
    {
        return CLogBackup::saveAndBackupLogs(oldDir, newDir, crashDumpsFound);
    }
};
} // namespace

void CLogBackup::registerHook()
{
    static CLogBackupHook* const s_Hook = new CLogBackupHook();
    ILogBackupHook::setHook(s_Hook);
}

bool CLogBackup::backupLog(const CPath& logFile, const CPath& targetDir)
{
    const QString source = logFile.toString();
    if (source.isEmpty() || !QFileInfo::exists(source))
        return false;
    const QString dir = targetDir.toString();
    if (!logBackupEnsureDir(dir)) {
        LOG_CRITICAL << "failed to create backup log dir:" << dir;
        return false;
    }
    const QString zipPath = QDir(dir).filePath(QFileInfo(source).fileName() + QLatin1String(".zip"));
    if (!JlCompress::compressFile(zipPath, source)) {
        LOG_CRITICAL << "failed to zip log:" << source;
        QFile::remove(zipPath);
        return false;
    }
    QFile::setPermissions(zipPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::remove(source))
        LOG_CRITICAL << "failed to remove file" << source;
    return true;
}

bool CLogBackup::saveAndBackupLogs(const CPath& oldDir, const CPath& newDir, bool& crashDumpsFound)
{
    crashDumpsFound = false;
    const QString to = newDir.toString();
    if (!to.isEmpty() && !logBackupEnsureDir(to)) {
        LOG_CRITICAL << "failed to create backup log dir:" << to;
        return false;
    }
    const QString from = oldDir.toString();
    if (from.isEmpty() || to.isEmpty() || oldDir == newDir || !QDir(from).exists())
        return true;
    bool ok = true;
    const QStringList files = QDir(from).entryList({QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks);
    for (const QString& name : files) {
        QString target = QDir(to).filePath(name);
        if (QFile::exists(target))
            target = QDir(to).filePath(QStringLiteral("moved_") + name);
        if (!QFile::rename(QDir(from).filePath(name), target)) {
            LOG_CRITICAL << "failed to move logs:" << name;
            ok = false;
        }
    }
    return ok;
}
