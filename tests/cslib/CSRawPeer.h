#pragma once

// The far end of a Unix socket, played by the test: it listens on a path,
// accepts one connection, sends a scripted reply and then closes or stays
// silent until the peer object goes.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class CSRawPeer
{
public:
    explicit CSRawPeer(const std::string& path)
        : m_Path(path)
    {
        m_Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_Listening = m_Listener >= 0 && ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                      ::listen(m_Listener, 4) == 0;
    }
    ~CSRawPeer()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Changed.notify_all();
        if (m_Listener >= 0)
            ::shutdown(m_Listener, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listener >= 0)
            ::close(m_Listener);
        ::unlink(m_Path.c_str());
    }
    CSRawPeer(const CSRawPeer&) = delete;
    CSRawPeer& operator=(const CSRawPeer&) = delete;

    bool isListening() const { return m_Listening; }
    const std::string& path() const { return m_Path; }

    // Serves one connection with the reply; then closes it, or keeps it
    // open and silent.
    void serve(const std::string& reply, bool closeAfter)
    {
        m_Thread = std::thread([this, reply, closeAfter] {
            const int connection = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<size_t>(put);
            }
            if (!closeAfter) {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Changed.wait(lock, [this] { return m_Stop; });
            }
            ::close(connection);
        });
    }

private:
    std::string m_Path;
    int m_Listener = -1;
    bool m_Listening = false;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Stop = false;
};
