/*
 * Runs a small HTTP server on a Unix socket inside the test process. One thread accepts
 * connections and starts a further thread for each, which cuts requests out of the byte stream,
 * records them, calls the handler and sends its reply. A single mutex guards the lists these
 * threads share with the test and also covers sending, so replies and pushed events do not mix.
 * Connections are ended by shutting them down; the thread that serves a connection then closes it.
 */
#pragma once

// The program's end of the local socket, played by a test: it accepts any
// number of connections, reads HTTP requests on each (keep-alive) and
// answers each with the bytes a handler gives. A reply that opens an event
// stream keeps its connection for push(); an empty reply leaves the
// request unanswered (a program that hangs).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The handler runs on the connection threads, possibly on several at once, so any state it shares
// with the test needs its own protection.
class CShellExtRawProgram
{
public:
    struct CRequest
    {
        std::string method;
        std::string target;
        std::string body;
        // The number of the connection in order of acceptance, starting at 1, not its descriptor.
        // It shows whether two requests came over the same connection.
        int connection = 0;
    };
    using Handler = std::function<std::string(const CRequest&)>;

    static std::string ok(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::string status(int code, const std::string& text, const std::string& body = std::string())
    {
        return "HTTP/1.1 " + std::to_string(code) + " " + text + "\r\nContent-Length: " + std::to_string(body.size())
            + "\r\n\r\n" + body;
    }
    // Has no Content-Length, as a stream has no known end. Its content type is also what serve
    // looks for to recognise a stream.
    static std::string streamHead() { return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"; }

    CShellExtRawProgram(const std::string& path, Handler handler)
        : m_Path(path), m_Handler(std::move(handler))
    {
        ::unlink(path.c_str());
        // bind fails on a path that already exists, so a socket file left behind is removed first.
        m_Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // The steps stop at the first failure. Then no thread is started and isListening() returns
        // false, which a test should check before it connects.
        m_Listening = m_Listener >= 0
            && ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(m_Listener, 16) == 0;
        if (m_Listening)
            m_Acceptor = std::thread([this] { acceptLoop(); });
    }
    // The order matters: the acceptor is ended and joined first, so that no connection can be
    // added after closeAll() has gone through the open ones. The shutdown of the listener wakes it
    // from its blocking accept. A handler that never returns would keep the destructor waiting.
    ~CShellExtRawProgram()
    {
        m_Stop.store(true);
        if (m_Listener >= 0)
            ::shutdown(m_Listener, SHUT_RDWR);
        if (m_Acceptor.joinable())
            m_Acceptor.join();
        closeAll();
        // The threads are joined without the mutex, because each needs it in forget() before it
        // can end.
        std::list<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            threads.swap(m_Threads);
        }
        for (std::thread& thread : threads)
            thread.join();
        // Closed only after the join, so the descriptor is not released while the acceptor may
        // still use it.
        if (m_Listener >= 0)
            ::close(m_Listener);
        ::unlink(m_Path.c_str());
    }
    CShellExtRawProgram(const CShellExtRawProgram&) = delete;
    CShellExtRawProgram& operator=(const CShellExtRawProgram&) = delete;

    bool isListening() const { return m_Listening; }
    const std::string& path() const { return m_Path; }

    std::vector<CRequest> requests() const
    {
        // Gives back a copy, so callers such as count() go through it without holding the mutex.
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Requests;
    }
    // Requests whose target starts with the prefix.
    int count(const std::string& prefix) const
    {
        int found = 0;
        for (const CRequest& request : requests())
            found += request.target.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return found;
    }
    int streams() const
    {
        // A stream is listed only after its head was sent, so a test can wait for this number
        // before it calls push().
        std::lock_guard<std::mutex> guard(m_Mutex);
        return static_cast<int>(m_Streams.size());
    }
    // Bytes to every open event stream, in one write.
    void push(const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        for (const int connection : m_Streams)
            sendAll(connection, bytes);
    }
    // Ends every connection (the program went away).
    void closeAll()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // Only shuts the connections down, which ends their recv; forget() then closes them. The
        // listener stays open, so a client can connect again afterwards.
        for (const int connection : m_Open)
            ::shutdown(connection, SHUT_RDWR);
        m_Streams.clear();
    }

private:
    static void sendAll(int connection, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to
            // a closed peer into an error instead of a signal that would end the test process.
            const ssize_t put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return;
            sent += static_cast<size_t>(put);
        }
    }

    void acceptLoop()
    {
        for (int number = 1; !m_Stop.load(); ++number) {
            const int connection = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Open.push_back(connection);
            m_Threads.emplace_back([this, connection, number] { serve(connection, number); });
        }
    }

    // Reads requests until the peer or the test ends the connection.
    void serve(int connection, int number)
    {
        // Kept across requests: bytes that arrive beyond the end of one request are the start of
        // the next.
        std::string buffer;
        char block[65536];
        for (;;) {
            CRequest request;
            while (!takeRequest(buffer, request)) {
                const ssize_t got = ::recv(connection, block, sizeof block, 0);
                if (got <= 0) {
                    forget(connection);
                    return;
                }
                buffer.append(block, static_cast<size_t>(got));
            }
            request.connection = number;
            {
                std::lock_guard<std::mutex> guard(m_Mutex);
                // Recorded before the handler runs, so a request that is never answered is counted
                // too.
                m_Requests.push_back(request);
            }
            // Called without the mutex, so a handler may itself use requests(), count() or push().
            const std::string reply = m_Handler(request);
            // Reply and entry in the stream list share one lock, so a push cannot get ahead of the
            // stream's head.
            std::lock_guard<std::mutex> guard(m_Mutex);
            sendAll(connection, reply);
            if (reply.find("text/event-stream") != std::string::npos)
                m_Streams.push_back(connection);
        }
    }

    static bool takeRequest(std::string& buffer, CRequest& request)
    {
        const size_t end = buffer.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const std::string head = buffer.substr(0, end);
        size_t length = 0;
        const size_t field = head.find("Content-Length: ");
        // 16 is the length of the field name with its colon and space. The name is matched in
        // exactly this spelling; without it the body counts as empty.
        if (field != std::string::npos)
            length = std::stoul(head.substr(field + 16));
        // The 4 bytes are the blank line after the head. The buffer is left untouched, so the
        // caller can add more bytes and try again.
        if (buffer.size() < end + 4 + length)
            return false;
        const size_t space = head.find(' ');
        request.method = head.substr(0, space);
        // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
        // characters from position 4: "/x".
        request.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        request.body = buffer.substr(end + 4, length);
        buffer.erase(0, end + 4 + length);
        return true;
    }

    void forget(int connection)
    {
        // Taken off both lists and closed under one lock: the system may give the same number to
        // the next connection, and push() or closeAll() would then reach the wrong one.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Open.remove(connection);
        m_Streams.erase(std::remove(m_Streams.begin(), m_Streams.end(), connection), m_Streams.end());
        ::close(connection);
    }

    std::string m_Path;
    Handler m_Handler;
    int m_Listener = -1;
    bool m_Listening = false;
    std::atomic<bool> m_Stop {false};
    std::thread m_Acceptor;
    // Guards the four lists below; mutable so that the const readers can lock it.
    mutable std::mutex m_Mutex;
    std::list<std::thread> m_Threads;
    std::list<int> m_Open;
    std::vector<int> m_Streams;
    std::vector<CRequest> m_Requests;
};
