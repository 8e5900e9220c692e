/*
 * Opens each collected folder, calls fsync on it and returns those that failed; the set is emptied
 * either way, so a caller who wants another try must add them again.
 */
#include "sync/CFolderSyncs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "CGlobal.h"

QSet<QString> CFolderSyncs::syncAll()
{
    QSet<QString> failed;
    for (const QString& folder : qAsConst(m_Folders)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        // Saved at once, since close and the logging may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!synced) {
            LOG_WARNING << "CFolderSyncs" << "cannot sync the folder" << folder << strerror(error);
            failed.insert(folder);
        }
    }
    m_Folders.clear();
    return failed;
}
