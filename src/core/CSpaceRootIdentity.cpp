#include "core/CSpaceRootIdentity.h"

#include <sys/stat.h>

#include <QFile>
#include <QMutexLocker>

namespace {

// The device and inode of a folder itself (a link at the root is not followed).
bool identityOf(const QString& folder, quint64* device, quint64* inode)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

} // namespace

CSpaceRootIdentity::Result CSpaceRootIdentity::check(const QString& folder)
{
    quint64 device = 0;
    quint64 inode = 0;
    if (!identityOf(folder, &device, &inode))
        return eMissing;
    QMutexLocker locker(&m_Mutex);
    if (!m_Known) {
        m_Known = true;
        m_Device = device;
        m_Inode = inode;
        return eFirstSeen;
    }
    return device == m_Device && inode == m_Inode ? eSame : eOtherFolder;
}

bool CSpaceRootIdentity::adopt(const QString& folder)
{
    quint64 device = 0;
    quint64 inode = 0;
    if (!identityOf(folder, &device, &inode))
        return false;
    QMutexLocker locker(&m_Mutex);
    m_Known = true;
    m_Device = device;
    m_Inode = inode;
    return true;
}

void CSpaceRootIdentity::forget()
{
    QMutexLocker locker(&m_Mutex);
    m_Known = false;
}
