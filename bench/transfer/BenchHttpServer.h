/*
 * Gives the transfer benchmarks a peer, a payload and a memory figure. The payload is written once
 * by files() and shared by the whole binary; a BenchServer gets its path and opens it anew for
 * each GET. The server's thread accepts one connection, answers requests on it until the client
 * closes it or a transfer fails, then accepts the next. A client must therefore let go of its
 * connection before the server is destroyed, since the destructor waits for that thread.
 * residentBytes() measures the whole process, server thread included.
 */
#pragma once

// The loopback HTTP server and the 1 GB source file of the transfer
// benchmarks: GET sends the file (or the requested range, with its total)
// with sendfile, PUT reads and drops the body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "QmRawLoopbackServer.h"

namespace qmbench {

// Decimal, not 1 GiB. The type is 64-bit because products with the iteration count pass the 32-bit
// range: three iterations already make 3,000,000,000.
constexpr qint64 kSize = 1000LL * 1000 * 1000;

// Takes the number out of the VmRSS line, which Linux gives in units of 1024 bytes: 123456 kB
// becomes 126418944. If the file or the line can't be read the result is 0, so callers see no
// growth, not an error.
inline qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// A bare HTTP/1.1 server on a thread of its own, so that the figures show the
// client: GET sends the file with sendfile, PUT reads and drops the body.
class BenchServer
{
public:
    explicit BenchServer(const QString& file)
        : m_File(file)
    {
        // The socket listens before the thread starts, so port() is valid once the constructor
        // returns, and a client that connects at once waits in the queue for accept().
        m_Listen = QmRawLoopbackServer::listenLoopback(m_Port);
        m_Thread = std::thread([this] { run(); });
    }
    ~BenchServer()
    {
        // The flag is set before the shutdown, and the shutdown is what wakes a blocked accept();
        // closing the descriptor alone would not do so on Linux. The join also waits for serve(),
        // which ends when its client disconnects.
        m_Stop = true;
        ::shutdown(m_Listen, SHUT_RDWR);
        ::close(m_Listen);
        m_Thread.join();
    }
    quint16 port() const { return m_Port; }

private:
    void run()
    {
        while (!m_Stop) {
            const int fd = ::accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                return;
            serve(fd);
            ::close(fd);
        }
    }
    // Handles the requests of one connection in turn. The buffer lives outside the loop because a
    // recv() may bring bytes beyond the current head. Returning makes run() close the socket.
    void serve(int fd)
    {
        QByteArray buffer;
        std::vector<char> chunk(1 << 20);
        for (;;) {
            // Leftover bytes are searched first: the next head may already be here, and a recv()
            // would then wait for data that never comes.
            int headEnd = buffer.indexOf("\r\n\r\n");
            while (headEnd < 0) {
                const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
                if (n <= 0)
                    return;
                buffer.append(chunk.data(), int(n));
                headEnd = buffer.indexOf("\r\n\r\n");
            }
            // Lower case makes the header searches below independent of the client's spelling. The
            // path is not looked at, so any GET gets the same file.
            const QByteArray head = buffer.left(headEnd).toLower();
            buffer.remove(0, headEnd + 4);
            if (head.startsWith("get ")) {
                QFile file(m_File);
                file.open(QIODevice::ReadOnly);
                const qint64 total = file.size();
                off_t offset = 0;
                qint64 end = total;
                QByteArray answer;
                const int range = head.indexOf("range: bytes=");
                if (range >= 0) {
                    // "bytes=a-b" or "bytes=a-": a block with the total.
                    const QByteArray spec = head.mid(range + 13, head.indexOf('\r', range) - range - 13);
                    const int dash = spec.indexOf('-');
                    offset = off_t(spec.left(dash).toLongLong());
                    // The end is exclusive here but inclusive in the header, hence the + 1.
                    // "bytes=256000-511999" gives offset 256000 and end 512000, so a length of
                    // 256000. A last block reaching past the file is cut to its size.
                    if (dash + 1 < spec.size())
                        end = qMin(total, spec.mid(dash + 1).toLongLong() + 1);
                    answer = "HTTP/1.1 206 Partial Content\r\nContent-Length: " + QByteArray::number(end - qint64(offset))
                        + "\r\nContent-Range: bytes " + QByteArray::number(qint64(offset)) + "-"
                        + QByteArray::number(end - 1) + "/" + QByteArray::number(total) + "\r\n\r\n";
                } else {
                    answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n";
                }
                ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
                // sendfile() advances offset itself and may send less than asked, so the loop goes
                // on until the end is reached.
                while (qint64(offset) < end) {
                    if (::sendfile(fd, file.handle(), &offset, size_t(end - qint64(offset))) <= 0)
                        return;
                }
                continue;
            }
            const int at = head.indexOf("content-length:");
            qint64 left = at >= 0 ? head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong() : 0;
            // A client that sends this header may hold the body back until the interim answer
            // arrives.
            if (head.contains("expect: 100-continue"))
                ::send(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
            // The start of the body may have come with the head and counts as read. With no
            // Content-Length, left is 0 or less and the loop is skipped.
            left -= buffer.size();
            buffer.clear();
            while (left > 0) {
                // Never asks for more than the rest of the body, so a following request stays in
                // the socket.
                const ssize_t n = ::recv(fd, chunk.data(), size_t(qMin<qint64>(left, qint64(chunk.size()))), 0);
                if (n <= 0)
                    return;
                left -= n;
            }
            // Sent after the body has been read, so the client's time covers the whole upload. The
            // zero length tells it the answer is complete and the connection can be reused.
            const char answer[] = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
            ::send(fd, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        }
    }

    QString m_File;
    int m_Listen = -1;
    quint16 m_Port = 0;
    std::atomic<bool> m_Stop {false};
    std::thread m_Thread;
};

struct BenchFiles
{
    BenchFiles()
    {
        source = dir.filePath(QStringLiteral("source.bin"));
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'q');
        // The counter goes up by full blocks, but the write is cut: 953 blocks of 1 MiB and then
        // 707072 bytes.
        for (qint64 written = 0; written < kSize; written += block.size())
            file.write(block.constData(), qMin<qint64>(block.size(), kSize - written));
    }
    // Also holds the targets of the downloads; the directory goes with all its contents when the
    // static instance is destroyed at exit.
    QTemporaryDir dir;
    QString source;
};

inline BenchFiles& files()
{
    // The first call writes the full 1 GB, so it belongs before the timed loop and before the
    // first memory sample.
    static BenchFiles instance;
    return instance;
}

} // namespace qmbench
