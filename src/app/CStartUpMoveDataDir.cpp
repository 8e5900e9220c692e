// The move of the data directory that the settings page asked for, run in the
// boot after the current data directory is locked and before the database
// opens.
#include "app/CStartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "app/QtLockedFile.h"
#include "core/CAppDataManager.h"

namespace {

CPath moveDataDirChild(const CPath& folder, const QString& name)
{
    CPath path = folder;
    path.append(name);
    return path;
}

} // namespace

bool CStartUp::moveDataDir()
{
    CSettings* s = settings();
    const CPath newDataPath = s->getPath(ESetting::NewDataPath);
    const CPath cleanupPath = s->getPath(ESetting::CleanupDataPath);
    const CPath dataPath = s->getDataPath();
    const bool moving = !newDataPath.toString().isEmpty();
    if (!moving && cleanupPath.toString().isEmpty())
        return true;

    // Held only while the data moves; released on every way out.
    std::unique_ptr<QtLockedFile> newDataPathLock;
    std::unique_ptr<QtLockedFile> cleanupLock;
    if (moving) {
        const QString folder = newDataPath.toString();
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            LOG_CRITICAL << "failed to create newDataPath:" << folder;
            return false;
        }
        const CPath lockFile = moveDataDirChild(newDataPath, QStringLiteral(".lock"));
        if (!checkDataDirLock(newDataPathLock, lockFile)) {
            LOG_CRITICAL << "failed to get lock:" << lockFile.toString();
            return false;
        }
    }
    if (!cleanupPath.toString().isEmpty() && QFileInfo(cleanupPath.toString()).isDir()) {
        const CPath lockFile = moveDataDirChild(cleanupPath, QStringLiteral(".lock"));
        if (!checkDataDirLock(cleanupLock, lockFile)) {
            LOG_CRITICAL << "failed to get lock:" << lockFile.toString();
            return false;
        }
    }

    if (moving) {
        const QFileInfo destination(moveDataDirChild(newDataPath, CSettings::databaseFileName()).toString());
        const QFileInfo current(moveDataDirChild(dataPath, CSettings::databaseFileName()).toString());
        LOG_TRACE << "database sizes: destination" << (destination.exists() ? destination.size() : -1) << "current"
                  << (current.exists() ? current.size() : -1);
        // A destination database much larger than ours belongs to another
        // installation: it must not be overwritten.
        if (destination.exists() && (!current.exists() || destination.size() > 3 * current.size())) {
            LOG_CRITICAL << newDataPath.toString() << "already exists and seems to be a valid location, aborting ...";
            // Forgotten, so that the next start boots from the old place
            // instead of refusing again.
            s->resetSetting(ESetting::NewDataPath);
            s->sync();
            showErrorMessage(QCoreApplication::translate("CStartUp", "Startup Failed"),
                QCoreApplication::translate("CStartUp",
                    "The destination of the new Quillmere Data location seems to be already in use by another "
                    "installation."));
            return false;
        }
        showStartupMessage(QCoreApplication::translate("CStartUp", "Moving Quillmere Data location"));
    }
    const QString error = appDataManager()->moveDataDirectoryToNewDataDirectory();
    if (!error.isEmpty()) {
        showErrorMessage(QCoreApplication::translate("CStartUp", "Startup Failed"), error);
        return false;
    }
    if (moving && s->getDataPath() == newDataPath) {
        KX_ASSERT(m_DataDirLock && m_DataDirLock->isLocked());
        KX_ASSERT(newDataPathLock && newDataPathLock->isLocked());
        // The new place stays ours; the old one is free for its clean-up.
        m_DataDirLock = std::move(newDataPathLock);
        KX_ASSERT(m_DataDirLock && m_DataDirLock->isLocked());
    }
    return true;
}
