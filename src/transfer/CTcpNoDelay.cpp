/*
 * Defines the process's own connect(), which sets TCP_NODELAY on internet TCP sockets and then
 * passes the call on to the next definition. Setting the option is best effort: whatever fails on
 * the way, the connection attempt still takes place and reports its own result.
 */
#include "transfer/CTcpNoDelay.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__linux__)

namespace {

using ConnectFunction = int (*)(int, const struct sockaddr*, socklen_t);

bool switchedOn()
{
    // Read once, at the first call; later changes to the environment have no effect. Only the
    // exact value "0" switches it off, so an unset or empty variable means on.
    static const bool on = [] {
        const char* value = std::getenv("QM_TCP_NODELAY");
        return !(value && std::strcmp(value, "0") == 0);
    }();
    return on;
}

// The definition behind ours: libc's, or a sanitizer's interceptor in front
// of it.
ConnectFunction nextConnect()
{
    // RTLD_NEXT skips our own definition; a plain lookup could find it again and recurse without
    // end.
    static const ConnectFunction next = reinterpret_cast<ConnectFunction>(dlsym(RTLD_NEXT, "connect"));
    return next;
}

bool isTcpSocket(int fd)
{
    int type = 0;
    int protocol = 0;
    socklen_t length = sizeof(type);
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    length = sizeof(protocol);
    // A stream socket need not be TCP, so the protocol is checked as well.
    return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) == 0 && protocol == IPPROTO_TCP;
}

void setNoDelay(int fd, const struct sockaddr* address, socklen_t length)
{
    // The length must cover the family field before that field may be read.
    if (!address || length < sizeof(sa_family_t))
        return;
    if (address->sa_family != AF_INET && address->sa_family != AF_INET6)
        return;
    // The caller sees connect()'s own errno, not ours.
    const int savedErrno = errno;
    if (isTcpSocket(fd)) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    errno = savedErrno;
}

} // namespace

extern "C" int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    if (switchedOn())
        setNoDelay(fd, address, length);
    if (const ConnectFunction next = nextConnect())
        return next(fd, address, length);
    // Without a next definition the kernel is called directly, so connecting still works.
    return static_cast<int>(syscall(SYS_connect, fd, address, length));
}

bool CTcpNoDelay::isActive()
{
    // Qt's libraries reach our definition only when the program exports it.
    return switchedOn() && dlsym(RTLD_DEFAULT, "connect") == reinterpret_cast<void*>(&connect);
}

bool CTcpNoDelay::isSetOn(int fd)
{
    int value = 0;
    socklen_t length = sizeof(value);
    return isTcpSocket(fd) && getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0 && value != 0;
}

#else

// Other platforms have no interposer, so both queries answer false.
bool CTcpNoDelay::isActive()
{
    return false;
}

bool CTcpNoDelay::isSetOn(int)
{
    return false;
}

#endif
