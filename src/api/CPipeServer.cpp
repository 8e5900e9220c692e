/*
 * Listens on a local socket for peers of the same user and starts again when listening stops.
 * listenOn checks the name, clears a stale socket, sets the access option and binds, then stores
 * the full path and starts the watch timer. Each tick calls keepListening, which goes back through
 * listenOn if needed. A stored path means the socket is wanted; closePipe empties it.
 */
#include "CPipeServer.h"

#include <atomic>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>

#include "CGlobal.h"

namespace {
std::atomic<bool> s_PipeServerOpenToAll{false};

// Qt binds in a temporary folder beside the socket ("<name>-XXXXXX/s") and
// renames it into place, so the bound path is a few bytes longer than ours.
constexpr int kPipeServerTempSuffixBytes = 10;
} // namespace

namespace {
constexpr int kPipeWatchMs = 1000;
} // namespace

CPipeServer::CPipeServer(QObject* parent)
    : QLocalServer(parent)
{
    m_Watch.setInterval(kPipeWatchMs);
    connect(&m_Watch, &QTimer::timeout, this, &CPipeServer::keepListening);
}

void CPipeServer::keepListening()
{
    if (m_SocketPath.isEmpty() || isListening())
        return;
    LOG_WARNING << "the local socket stopped listening (" << errorString() << "): listening again";
    const QString path = m_SocketPath;
    // listenOn stores the path only on success, so it is put back after a failure; with an empty
    // path the next tick would return early and the retries would end.
    m_SocketPath.clear();
    if (!listenOn(path))
        m_SocketPath = path; // tried again at the next watch
}

CPipeServer::~CPipeServer()
{
    closePipe();
}

void CPipeServer::closePipe()
{
    // The watch stops first, so no later tick opens the socket again.
    m_Watch.stop();
    close();
    if (m_SocketPath.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(m_SocketPath);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode))
        ::unlink(native.constData());
    m_SocketPath.clear();
}

void CPipeServer::setOpenToAllForTests(bool open)
{
    s_PipeServerOpenToAll = open;
}

bool CPipeServer::listenOn(const QString& name)
{
    const QByteArray native = QFile::encodeName(name);
    // With the 108 bytes that Linux gives sun_path, a name of 97 bytes passes and one of 98 is
    // refused.
    if (native.isEmpty() || native.contains('\0')
        || native.size() + kPipeServerTempSuffixBytes >= int(sizeof(sockaddr_un::sun_path))) {
        LOG_WARNING << "local socket name empty or too long:" << name;
        return false;
    }
    if (name.startsWith(QLatin1Char('/'))) {
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0) {
            // Only a socket is ours to replace; any other file stays.
            if (!S_ISSOCK(info.st_mode)) {
                LOG_WARNING << "not a socket, left in place:" << name;
                return false;
            }
            LOG_DEBUG << "removing stale socket" << name;
            ::unlink(native.constData());
        }
    } else {
        removeServer(name);
    }
    setSocketOptions(s_PipeServerOpenToAll ? QLocalServer::WorldAccessOption : QLocalServer::UserAccessOption);
    if (!listen(name)) {
        LOG_WARNING << "cannot listen on" << name << errorString();
        return false;
    }
    m_SocketPath = fullServerName();
    m_Watch.start();
    return true;
}

void CPipeServer::incomingConnection(quintptr socketDescriptor)
{
    const int fd = int(socketDescriptor);
    ucred peer {};
    socklen_t length = sizeof(peer);
    // A refused descriptor is closed here because the base class, which would otherwise own it,
    // never receives it.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer)
        || peer.uid != ::geteuid()) {
        LOG_WARNING << "refused a local connection from uid" << peer.uid << "pid" << peer.pid;
        ::close(fd);
        return;
    }
    QLocalServer::incomingConnection(socketDescriptor);
}
