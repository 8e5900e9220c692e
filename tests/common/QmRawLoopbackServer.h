#pragma once

// A bare HTTP/1.1 server on 127.0.0.1, a thread per connection, written on
// plain sockets so that what a test scripts or a benchmark measures is the
// client alone. A subclass answers in serve() and calls stop() first thing in
// its destructor, so that no connection thread runs on a half-destroyed object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>

class QmRawLoopbackServer
{
public:
    virtual ~QmRawLoopbackServer() { stop(); }
    QmRawLoopbackServer(const QmRawLoopbackServer&) = delete;
    QmRawLoopbackServer& operator=(const QmRawLoopbackServer&) = delete;

    quint16 port() const { return m_Port; }
    int connections() const { return m_Connections.load(); }

    // A listening socket on 127.0.0.1 at a port the kernel picks.
    static int listenLoopback(quint16& port)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 16) == 0
            && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        return listener;
    }

protected:
    QmRawLoopbackServer() = default;

    // noDelay: answers go out at once (benchmarks of small requests).
    void start(bool noDelay = false)
    {
        m_NoDelay = noDelay;
        m_Listen = listenLoopback(m_Port);
        m_Thread = std::thread([this] { run(); });
    }
    // Ends accepting, cuts every connection and joins their threads.
    void stop()
    {
        if (m_Listen < 0)
            return;
        ::shutdown(m_Listen, SHUT_RDWR);
        ::close(m_Listen);
        m_Listen = -1;
        m_Thread.join();
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const int fd : m_Clients)
            ::shutdown(fd, SHUT_RDWR);
        for (std::thread& client : m_ClientThreads)
            client.join();
        m_ClientThreads.clear();
    }

    // One connection until it ends; the socket is closed afterwards.
    virtual void serve(int fd) = 0;

    static bool sendAll(int fd, const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    static bool sendAll(int fd, const QByteArray& bytes) { return sendAll(fd, bytes.constData(), bytes.size()); }

    // Reads up to the blank line after a request head: head gets the lines
    // with the last line's CRLF, buffer keeps what came after. False when the
    // connection ends first.
    static bool readHead(int fd, QByteArray& buffer, std::vector<char>& chunk, QByteArray& head)
    {
        int end = buffer.indexOf("\r\n\r\n");
        while (end < 0) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                return false;
            buffer.append(chunk.data(), int(n));
            end = buffer.indexOf("\r\n\r\n");
        }
        head = buffer.left(end + 2);
        buffer.remove(0, end + 4);
        return true;
    }
    // Reads until buffer holds at least `wanted` bytes; false when the
    // connection ends first.
    static bool readAtLeast(int fd, QByteArray& buffer, std::vector<char>& chunk, qint64 wanted)
    {
        while (buffer.size() < wanted) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                return false;
            buffer.append(chunk.data(), int(n));
        }
        return true;
    }
    // A header's value from a head as readHead gives it; name in lower case.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name)
    {
        const QByteArray lower = head.toLower();
        const int at = lower.indexOf("\r\n" + name + ":");
        if (at < 0)
            return QByteArray();
        const int from = at + 3 + name.size();
        return head.mid(from, head.indexOf('\r', from) - from).trimmed();
    }

private:
    void run()
    {
        for (;;) {
            const int fd = ::accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                return;
            if (m_NoDelay) {
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            }
            ++m_Connections;
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Clients.push_back(fd);
            m_ClientThreads.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    int m_Listen = -1;
    quint16 m_Port = 0;
    bool m_NoDelay = false;
    std::atomic<int> m_Connections {0};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<int> m_Clients;
    std::vector<std::thread> m_ClientThreads;
};
