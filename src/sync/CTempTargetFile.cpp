#include "sync/CTempTargetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QUuid>
#include <QtConcurrent>

#include "CHelperPools.h"

namespace {

QString tempTargetErrno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
}

constexpr qint64 kWriteBehindWindow = qint64(8) << 20;

} // namespace

CTempTargetFile::WriteBehindFile::~WriteBehindFile()
{
    waitWriteBack();
}

void CTempTargetFile::WriteBehindFile::reset(int fd)
{
    waitWriteBack();
    m_Fd = fd;
    m_Started = 0;
}

void CTempTargetFile::WriteBehindFile::waitWriteBack()
{
    if (m_WriteBack.isStarted())
        m_WriteBack.waitForFinished();
}

qint64 CTempTargetFile::WriteBehindFile::writeData(const char* data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    if (written > 0 && pos() - m_Started >= kWriteBehindWindow)
        handOff(kWriteBehindWindow);
    return written;
}

void CTempTargetFile::WriteBehindFile::startWriteBack()
{
    if (flush())
        handOff(1);
}

void CTempTargetFile::WriteBehindFile::handOff(qint64 minimum)
{
    if (m_Fd < 0)
        return;
    // One hand-off at a time; the next one takes all that came since.
    if (m_WriteBack.isStarted() && !m_WriteBack.isFinished())
        return;
    // Only what reached the descriptor can be handed on; buffered bytes and
    // rewrites behind the mark are left to the sync of commit().
    const off_t reached = ::lseek(m_Fd, 0, SEEK_CUR);
    if (reached - m_Started < minimum)
        return;
    // Starting the write-back can block while the disk's queue is full,
    // hence the helper. A failure there is found by the sync of commit();
    // the descriptor stays open until the hand-off has ended.
    const int fd = m_Fd;
    const off_t from = m_Started;
    m_WriteBack = QtConcurrent::run(CHelperPools::pool("write-behind", 2), [fd, from, reached] {
        ::sync_file_range(fd, from, reached - from, SYNC_FILE_RANGE_WRITE);
    });
    m_Started = reached;
}

CTempTargetFile::CTempTargetFile(const CPath& target)
    : m_Target(target)
{
}

CTempTargetFile::~CTempTargetFile()
{
    discard();
}

bool CTempTargetFile::open()
{
    discard();
    const QByteArray folder = QFile::encodeName(m_Target.parentToString(false, false));
    m_Fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    m_Unnamed = m_Fd >= 0;
    if (!m_Unnamed) {
        // No unnamed files here: a hidden temporary name beside the target.
        m_TempName = m_Target.parentToString(true, false) + QStringLiteral(".~")
                     + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
        m_Fd = ::open(QFile::encodeName(m_TempName).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (m_Fd < 0) {
            m_Error = tempTargetErrno("Unable to create a temporary file");
            m_TempName.clear();
            return false;
        }
    }
    m_File.reset(m_Fd);
    if (!m_File.open(m_Fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        m_Error = m_File.errorString();
        discard();
        return false;
    }
    return true;
}

void CTempTargetFile::startWriteBack()
{
    if (m_Fd >= 0)
        m_File.startWriteBack();
}

bool CTempTargetFile::commit(Sync sync)
{
    const bool durable = sync != Sync::eNothing;
    if (m_Fd < 0) {
        m_Error = QStringLiteral("The file is not open");
        return false;
    }
    m_File.waitWriteBack();
    if (!m_File.flush() || (durable && ::fsync(m_Fd) != 0)) {
        m_Error = tempTargetErrno("Unable to write the file to the disk");
        discard();
        return false;
    }
    m_File.close();
    if (!linkInPlace()) {
        discard();
        return false;
    }
    const QByteArray target = QFile::encodeName(m_Target.toString());
    if (::rename(QFile::encodeName(m_TempName).constData(), target.constData()) != 0) {
        m_Error = tempTargetErrno("Unable to move the file into place");
        discard();
        return false;
    }
    m_TempName.clear();
    // The new name reaches the disk with its folder.
    const int dirFd = sync != Sync::eContentAndName ? -1
                               : ::open(QFile::encodeName(m_Target.parentToString(false, false)).constData(),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    ::close(m_Fd);
    m_Fd = -1;
    m_File.reset(-1);
    return true;
}

bool CTempTargetFile::linkInPlace()
{
    if (!m_Unnamed)
        return true;
    // The unnamed file gets a temporary name first, which the rename then
    // moves over the target in one step.
    m_TempName = m_Target.parentToString(true, false) + QStringLiteral(".~")
                 + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(m_Fd);
    if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, QFile::encodeName(m_TempName).constData(),
                 AT_SYMLINK_FOLLOW)
        != 0) {
        m_Error = tempTargetErrno("Unable to link the file into place");
        m_TempName.clear();
        return false;
    }
    return true;
}

void CTempTargetFile::discard()
{
    m_File.waitWriteBack();
    if (m_File.isOpen())
        m_File.close();
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
    m_File.reset(-1);
    if (!m_TempName.isEmpty()) {
        ::unlink(QFile::encodeName(m_TempName).constData());
        m_TempName.clear();
    }
    m_Unnamed = false;
}
