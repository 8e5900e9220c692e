#include "CSPipe.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "CSCallFrame.h"
#include "CSException.h"
#include "CSFrame.h"
#include "CSMemory.h"
#include "CSThread.h"

namespace {

uint64_t monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace

CSPipe* CSPipe::newPipe()
{
    CSPipe* made = new (std::nothrow) CSPipe();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSPipe::newPipe"), ENOMEM);
    return made;
}

CSPipe::~CSPipe()
{
    close();
}

const char* CSPipe::identify()
{
    return m_Name ? m_Name : "";
}

void CSPipe::close()
{
    if (m_Socket >= 0) {
        ::close(m_Socket);
        m_Socket = -1;
    }
    cs_free(m_Name);
    m_Name = nullptr;
}

void CSPipe::attach(int descriptor, const char* name)
{
    close();
    m_Name = cs_strdup(name ? name : "");
    m_Socket = descriptor;
}

bool CSPipe::peerUser(unsigned* uid) const
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (m_Socket < 0 || ::getsockopt(m_Socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return false;
    *uid = credentials.uid;
    return true;
}

void CSPipe::connect(const char* name)
{
    CS_ENTER("CSPipe::connect");
    close();
    try {
        CSFrame frame;
        m_Name = cs_strdup(name ? name : "");
        connectSocket();
    } catch (const CSException&) {
        close();
        throw;
    }
}

void CSPipe::connectSocket()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::strlen(m_Name) >= sizeof(address.sun_path))
        CSException::throwOSError(CS_CONTEXT("CSPipe::connect"), ENAMETOOLONG, m_Name);
    std::strcpy(address.sun_path, m_Name);
    m_Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_Socket < 0)
        CSException::throwOSError(CS_CONTEXT("CSPipe::connect"), errno, m_Name);
    const uint64_t limit = m_Timeout ? m_Timeout : 1000;
    const uint64_t start = monotonicMs();
    for (;;) {
        if (::connect(m_Socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            if (!waitForCompletion(POLLOUT, m_Timeout))
                break;
            int error = 0;
            socklen_t length = sizeof(error);
            getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error)
                CSException::throwOSError(CS_CONTEXT("CSPipe::connect"), error, m_Name);
            return;
        }
        // A full backlog is tried again within the time-out; anything else
        // (no socket, nobody listening) fails at once.
        if (errno != EAGAIN)
            CSException::throwOSError(CS_CONTEXT("CSPipe::connect"), errno, m_Name);
        if (monotonicMs() - start >= limit)
            break;
        CSThread::signalCheck();
        const timespec pause {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    CSException::throwExceptionf(CS_CONTEXT("CSPipe::connect"), CS_ERR_RECEIVE_TIMEOUT,
                                 "Receive timeout: %lu ms, waiting to connect to named pipe: %s",
                                 static_cast<unsigned long>(m_Timeout), m_Name);
}

bool CSPipe::waitForCompletion(short events, unsigned milliseconds)
{
    CSThread* self = CSThread::getSelf();
    const int wakeup = self ? self->wakeupDescriptor() : -1;
    const uint64_t deadline = monotonicMs() + milliseconds;
    for (;;) {
        pollfd watched[2] = {{m_Socket, events, 0}, {wakeup, POLLIN, 0}};
        int wait = -1;
        if (milliseconds) {
            const uint64_t now = monotonicMs();
            wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        const int ready = ::poll(watched, wakeup >= 0 ? 2 : 1, wait);
        CSThread::signalCheck();
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            CSException::throwOSError(CS_CONTEXT("CSPipe::waitForCompletion"), errno, m_Name);
        if (watched[0].revents)
            return true;
        if (watched[1].revents) {
            // Woken without a signal left to raise (it was taken already):
            // the wake-up is spent, the wait goes on.
            uint64_t count = 0;
            const ssize_t got = ::read(wakeup, &count, sizeof(count));
            (void)got;
            continue;
        }
        if (ready == 0)
            return false;
    }
}

size_t CSPipe::read(char* buffer, size_t size)
{
    CS_ENTER("CSPipe::read");
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t got = ::recv(m_Socket, buffer, size, MSG_DONTWAIT);
        if (got > 0)
            return static_cast<size_t>(got);
        // The peer closed: an error, never a read to start again.
        if (got == 0)
            CSException::throwOSError(CS_CONTEXT("CSPipe::read"), ECONNRESET, identify());
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            CSException::throwOSError(CS_CONTEXT("CSPipe::read"), errno, identify());
        if (!waitForCompletion(POLLIN, m_Timeout))
            CSException::throwExceptionf(CS_CONTEXT("CSPipe::read"), CS_ERR_RECEIVE_TIMEOUT,
                                         "Receive timeout: %lu ms, on named pipe: %s",
                                         static_cast<unsigned long>(m_Timeout), identify());
    }
}

int CSPipe::read()
{
    unsigned char byte = 0;
    return read(reinterpret_cast<char*>(&byte), 1) == 1 ? byte : -1;
}

int CSPipe::peek()
{
    unsigned char byte = 0;
    return ::recv(m_Socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1 ? byte : -1;
}

void CSPipe::write(const char* buffer, size_t size)
{
    CS_ENTER("CSPipe::write");
    while (size > 0) {
        const ssize_t put = ::send(m_Socket, buffer, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            buffer += put;
            size -= static_cast<size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            CSException::throwOSError(CS_CONTEXT("CSPipe::write"), errno, identify());
        if (!waitForCompletion(POLLOUT, m_Timeout))
            CSException::throwExceptionf(CS_CONTEXT("CSPipe::write"), CS_ERR_RECEIVE_TIMEOUT,
                                         "Receive timeout: %lu ms, on named pipe: %s",
                                         static_cast<unsigned long>(m_Timeout), identify());
    }
}

void CSPipe::write(int byte)
{
    const char one = static_cast<char>(byte);
    write(&one, 1);
}
