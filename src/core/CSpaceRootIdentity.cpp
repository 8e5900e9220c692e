#include "core/CSpaceRootIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QMutexLocker>

namespace {

// The device, inode and birth time of the folder the root names. A folder
// deleted and made again often gets the inode number back; its birth time
// tells it apart where the file system keeps one (0 where not).
bool identityOf(const QString& folder, quint64* device, quint64* inode, qint64* born)
{
    struct statx st = {};
    if (::statx(AT_FDCWD, QFile::encodeName(folder).constData(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0
        || !S_ISDIR(st.stx_mode))
        return false;
    *device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    *inode = quint64(st.stx_ino);
    *born = (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec : 0;
    return true;
}

} // namespace

CSpaceRootIdentity::Result CSpaceRootIdentity::check(const QString& folder)
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 born = 0;
    if (!identityOf(folder, &device, &inode, &born))
        return eMissing;
    QMutexLocker locker(&m_Mutex);
    if (!m_Known) {
        m_Known = true;
        m_Device = device;
        m_Inode = inode;
        m_Born = born;
        return eFirstSeen;
    }
    return device == m_Device && inode == m_Inode && born == m_Born ? eSame : eOtherFolder;
}

bool CSpaceRootIdentity::adopt(const QString& folder)
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 born = 0;
    if (!identityOf(folder, &device, &inode, &born))
        return false;
    QMutexLocker locker(&m_Mutex);
    m_Known = true;
    m_Device = device;
    m_Inode = inode;
    m_Born = born;
    return true;
}

void CSpaceRootIdentity::forget()
{
    QMutexLocker locker(&m_Mutex);
    m_Known = false;
}
