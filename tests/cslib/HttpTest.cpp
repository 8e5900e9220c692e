// Reading HTTP messages: heads and bodies from files, and replies over a real
// Unix socket from a peer that stalls, closes early or sends what no reader
// should keep.
#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/un.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "CSLibTestSupport.h"
#include "CSRawPeer.h"
#include "QmTestUtil.h"
#include "cslib/CSBufferedInputStream.h"
#include "cslib/CSDaemon.h"
#include "cslib/CSFile.h"
#include "cslib/CSFileInputStream.h"
#include "cslib/CSHTTPInputStream.h"
#include "cslib/CSHeader.h"
#include "cslib/CSPath.h"
#include "cslib/CSPipe.h"
#include "cslib/CSReleaser.h"
#include "cslib/CSSocketInputStream.h"
#include "cslib/CSSocketOutputStream.h"
#include "cslib/CSString.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace cslibhttptest {

// The bytes the heap holds now.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer puts its own allocator in place of malloc, so glibc's figures would miss what
    // the code under test allocates. The sanitizer's counter is asked instead.
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2 has size_t fields, where the older mallinfo counts in int and wraps on a large
    // heap.
    return mallinfo2().uordblks;
#endif
}

// A null string becomes "(none)", so a table row can expect a missing part in the same way as a
// text. The length comes from length(), not from a terminator, so zero bytes inside are kept. The
// string is only looked at; its owner still releases it.
std::string text(const CSString* string)
{
    return string ? std::string(string->getCString(), static_cast<size_t>(string->length())) : "(none)";
}

class CSHttpTest : public CSLibTest
{
protected:
    // An HTTP reader over a file holding the bytes.
    CSHTTPInputStream* fromFile(const std::string& bytes)
    {
        // Every call uses this one name, so a test releases its reader before it makes the next.
        const std::string name = m_Dir.filePath(QStringLiteral("message")).toStdString();
        CSPath* path = CSPath::newPath(name.c_str(), "");
        CSFile* file = path->createFile(CSPath::eTruncate);
        path->release();
        file->write(bytes.data(), 0, bytes.size());
        // The streams are nested and only the outermost is returned. Tests release that one reader
        // and nothing else of the chain.
        return CSHTTPInputStream::newStream(CSBufferedInputStream::newStream(CSFileInputStream::newStream(file)));
    }
    // A connected pipe and its HTTP reader, as the extension sets them up.
    CSHTTPInputStream* overSocket(const std::string& path, unsigned timeout, CSPipe** pipe = nullptr)
    {
        // The time limit is set before connecting, because it bounds the wait for a connection as
        // well as later reads.
        CSPipe* made = CSPipe::newPipe();
        made->setTimeout(timeout);
        made->connect(path.c_str());
        if (pipe) {
            made->retain();
            *pipe = made;
        }
        return CSHTTPInputStream::newStream(CSBufferedInputStream::newStream(CSSocketInputStream::newStream(made)));
    }
    std::string socketPath() const { return m_Dir.filePath(QStringLiteral("peer.sock")).toStdString(); }

    QmTestDir m_Dir;
};

// Requests and replies go through the same readHead(). A reply line fills status and reply text
// and leaves method and URL null; a request line does the reverse and leaves the status at 0.
TEST_F(CSHttpTest, FirstLineTable)
{
    struct Row
    {
        const char* line;
        const char* protocol;
        // 0 for a request, and also when the number is missing or not all digits, as in "2x0".
        // Neither makes readHead() fail.
        int status;
        // Blanks inside the text are kept, as in "Not  Found". A reply without a text has an empty
        // one, not a null one.
        const char* reply;
        const char* method;
        const char* url;
    } rows[] = {
        {"HTTP/1.1 200 OK", "HTTP/1.1", 200, "OK", "(none)", "(none)"},
        {"  HTTP/1.0   404   Not  Found\r", "HTTP/1.0", 404, "Not  Found", "(none)", "(none)"},
        {"HTTP/1.1 2x0 Odd", "HTTP/1.1", 0, "Odd", "(none)", "(none)"},
        {"HTTP/1.1", "HTTP/1.1", 0, "", "(none)", "(none)"},
        {"GET /api/getSpaceList HTTP/1.1", "HTTP/1.1", 0, "(none)", "GET", "/api/getSpaceList"},
        {"  POST   /x   HTTP/1.0  ", "HTTP/1.0", 0, "(none)", "POST", "/x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The first line feed ends the line under test, the second is the empty line that ends a
        // head without headers.
        CSHTTPInputStream* http = fromFile(std::string(row.line) + "\n\n");
        http->readHead();
        EXPECT_EQ(text(http->getProtocol()), row.protocol);
        EXPECT_EQ(http->getStatus(), row.status);
        EXPECT_EQ(text(http->getReplyText()), row.reply);
        EXPECT_EQ(text(http->getMethod()), row.method);
        EXPECT_EQ(text(http->getURL()), row.url);
        http->release();
    }
}

TEST_F(CSHttpTest, HeaderTable)
{
    struct Row
    {
        const char* line;
        // 0 for a header that must be accepted. With any other code the name and value columns are
        // not looked at.
        int code;
        const char* name;
        // Blanks around name and value are cut off, those within the value stay. Nothing at all
        // after the colon is an empty value, but nothing except blanks there is an error.
        // Transfer-Encoding is refused whatever its value or letter case, even "identity".
        const char* value;
    } rows[] = {
        {"Name:  value  ", 0, "Name", "value"},
        {"  Name \t:\tvalue with blanks\t", 0, "Name", "value with blanks"},
        {"Name:", 0, "Name", ""},
        {"Name:   ", CS_ERR_BAD_HTTP_HEADER, "", ""},
        {"no colon at all", CS_ERR_BAD_HTTP_HEADER, "", ""},
        {"Transfer-Encoding: chunked", CS_ERR_BAD_HTTP_HEADER, "", ""},
        {"transfer-encoding: identity", CS_ERR_BAD_HTTP_HEADER, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CSHTTPInputStream* http = fromFile(std::string("HTTP/1.1 200 OK\r\n") + row.line + "\r\n\r\n");
        CSException caught;
        EXPECT_EQ(csErrorOf([&] { http->readHead(); }, &caught), row.code);
        if (row.code) {
            EXPECT_STREQ(caught.getMessage(), "Bad HTTP header");
        } else {
            // An assertion rather than an expectation, because the next lines ask for header 0.
            ASSERT_EQ(http->numHeaders(), 1);
            EXPECT_EQ(text(http->getHeader(0)->getName()), row.name);
            EXPECT_EQ(text(http->getHeader(0)->getValue()), row.value);
        }
        http->release();
    }
}

TEST_F(CSHttpTest, FlagsLineEndsAndBodies)
{
    // Lines end in a line feed, a carriage return or both; the head may end
    // with the stream; a body without a length stops at its first empty line.
    CSHTTPInputStream* http = fromFile("GET / HTTP/1.1\rConnection: keep-alive\nExpect: 100-Continue\r\n"
                                       "\r\none\r\ntwo\rthree\n\nnot body");
    http->readHead();
    EXPECT_TRUE(http->keepAlive());
    EXPECT_TRUE(http->expect100Continue());
    EXPECT_FALSE(http->unknownExpectation());
    http->readBody();
    // Each of the three kinds of line end comes out as a single line feed. The empty line after
    // "three" ends the body and is not part of it, so "not body" is left out.
    EXPECT_EQ(std::string(http->getBodyData(), http->getBodyLength()), "one\ntwo\nthree\n");
    http->release();

    http = fromFile("HTTP/1.1 200 OK\nExpect: later\ncontent-length: 5\n\nhello, and more");
    http->readHead();
    // keepAlive() needs the header to say so: without a Connection line it is false, even for
    // HTTP/1.1.
    EXPECT_TRUE(http->unknownExpectation());
    EXPECT_FALSE(http->keepAlive());
    http->readBody();
    // Content-Length counts here, not the empty line rule: 5 bytes are taken and ", and more" is
    // left. The header's name is found in lower case too.
    EXPECT_EQ(std::string(http->getBodyData(), http->getBodyLength()), "hello");
    http->release();

    http = fromFile("HTTP/1.1 204 No Content\r\nServer: x");
    http->readHead();
    EXPECT_EQ(http->getStatus(), 204);
    // The stream ends inside the header line, with neither a line end nor an empty line after it,
    // and the header still counts.
    EXPECT_EQ(http->numHeaders(), 1);
    http->release();

    // A file that ends before the body is complete.
    http = fromFile("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort");
    http->readHead();
    CSException caught;
    // Only 5 of the 10 announced bytes are there. The end of a file gives this code, while a
    // socket closed in mid-body gives ECONNRESET, as the table of replies below shows. The message
    // says POST for a reply as well.
    EXPECT_EQ(csErrorOf([&] { http->readBody(); }, &caught), CS_ERR_MISSING_HTTP_BODY);
    EXPECT_STREQ(caught.getMessage(), "POST data incomplete");
    http->release();
}

TEST_F(CSHttpTest, HostileRepliesFailWithMemoryFlat)
{
    // The value alone is already 10 bytes over the limit, whatever the "X: " before it adds.
    const std::string longLine(CSHTTPInputStream::kMaxLineLength + 10, 'x');
    std::string manyHeaders;
    // The loop runs to kMaxHeaders inclusive, which makes one header more than the limit.
    for (int i = 0; i <= CSHTTPInputStream::kMaxHeaders; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
    // The lengths fail for different reasons: one does not fit in 64 bits, 67108865 is 64 * 1024 *
    // 1024 + 1 and so one byte too many, and the others are not plain digits. All must fail in the
    // head, before a buffer of the announced size could be made.
    struct Row
    {
        const char* name;
        std::string reply;
        int code;
    } rows[] = {
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx", CS_ERR_BAD_HTTP_HEADER},
        {"over 64 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\nx", CS_ERR_BAD_HTTP_HEADER},
        {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nx", CS_ERR_BAD_HTTP_HEADER},
        {"length with text", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nx", CS_ERR_BAD_HTTP_HEADER},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nx", CS_ERR_BAD_HTTP_HEADER},
        {"long line", "HTTP/1.1 200 OK\r\nX: " + longLine + "\r\n\r\n", CS_ERR_BAD_HTTP_HEADER},
        {"many headers", "HTTP/1.1 200 OK\r\n" + manyHeaders + "\r\n", CS_ERR_BAD_HTTP_HEADER},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         CS_ERR_BAD_HTTP_HEADER},
        {"close mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b", ECONNRESET},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSRawPeer peer(socketPath());
        ASSERT_TRUE(peer.isListening());
        peer.serve(row.reply, true);
        // The long limit keeps a slow machine from turning the expected code into a time-out.
        CSHTTPInputStream* http = overSocket(peer.path(), 30000);
        // Measured once the connection and the reader exist, so that only what reading adds is
        // compared.
        const size_t before = heapInUse();
        // Both calls share one check, since a row may fail in either. Only "close mid-body" has a
        // good head; it sends 10 of its 100 bytes and fails in readBody().
        EXPECT_EQ(csErrorOf([&] {
                      http->readHead();
                      http->readBody();
                  }),
                  row.code);
        // Nothing the reply announced was kept or allocated.
        const size_t after = heapInUse();
        // The reader is still alive here, so what it holds is counted. 64 KiB leaves room for
        // small allocations such as the error's message. The slack is added to the first figure
        // instead of subtracting the two, which would wrap around if the heap had shrunk.
        EXPECT_LT(after, before + 64 * 1024) << before << " -> " << after;
        http->release();
    }
}

TEST_F(CSHttpTest, ASilentPeerTimesOutAndMissingOrRefusingSocketsFailAtOnce)
{
    CSRawPeer peer(socketPath());
    ASSERT_TRUE(peer.isListening());
    // The first line arrives whole, but the empty line that ends the head never does, so
    // readHead() has to wait for more until its 200 ms are over.
    peer.serve("HTTP/1.1 200 OK\r\n", false);
    CSHTTPInputStream* http = overSocket(peer.path(), 200);
    CSException caught;
    EXPECT_EQ(csErrorOf([&] { http->readHead(); }, &caught), CS_ERR_RECEIVE_TIMEOUT);
    EXPECT_EQ(std::string(caught.getMessage()), "Receive timeout: 200 ms, on named pipe: " + peer.path());
    http->release();

    CSPipe* pipe = CSPipe::newPipe();
    // The limit is a minute so that trying again would show: a missing or refusing socket must
    // give its own error, not a time-out. The pipe stays closed after a failure and can be used
    // for the next try.
    pipe->setTimeout(60000);
    const std::string missing = m_Dir.filePath(QStringLiteral("missing.sock")).toStdString();
    EXPECT_EQ(csErrorOf([&] { pipe->connect(missing.c_str()); }), ENOENT);
    EXPECT_FALSE(pipe->isOpen());
    // A socket file nobody listens on.
    const std::string deaf = m_Dir.filePath(QStringLiteral("deaf.sock")).toStdString();
    {
        // bind() creates the socket file and close() leaves it in place. A connect then finds the
        // file but no listener, which is ECONNREFUSED and not ENOENT.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // copy() writes no terminator. The zeroed address supplies it, and the last byte is kept
        // free for that.
        deaf.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    EXPECT_EQ(csErrorOf([&] { pipe->connect(deaf.c_str()); }), ECONNREFUSED);
    EXPECT_FALSE(pipe->isOpen());
    pipe->release();
}

// A listener that accepts nobody, with its backlog filled by other clients.
class CSFullBacklog
{
public:
    // Raises nothing when a step fails; m_Full then stays false. A test has to ask isFull() before
    // it relies on the queue.
    explicit CSFullBacklog(const std::string& path)
    {
        m_Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // Even with a backlog of 0 Linux lets a client queue up, so the loop below connects until
        // one is turned away.
        if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_Listener, 0) != 0)
            return;
        // The limit only ends the loop if the queue never fills.
        for (int i = 0; i < 64; ++i) {
            // Without SOCK_NONBLOCK the connect to a full queue would block here. With it the call
            // fails at once with EAGAIN, and only that error counts as full.
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                m_Full = errno == EAGAIN;
                ::close(client);
                return;
            }
            m_Clients.push_back(client);
        }
    }
    ~CSFullBacklog()
    {
        for (int client : m_Clients)
            ::close(client);
        ::close(m_Listener);
    }
    // The object owns its descriptors, and a copy would close them a second time.
    CSFullBacklog(const CSFullBacklog&) = delete;
    CSFullBacklog& operator=(const CSFullBacklog&) = delete;

    bool isFull() const { return m_Full; }
    // Takes one waiting client off the backlog.
    void acceptOne()
    {
        // The accepted end is kept with the clients, so the connection stays open until the
        // destructor closes them all.
        const int accepted = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0)
            m_Clients.push_back(accepted);
    }

private:
    int m_Listener = -1;
    bool m_Full = false;
    // Holds both the clients' own ends and the ends accepted from the queue.
    std::vector<int> m_Clients;
};

TEST_F(CSHttpTest, AFullBacklogIsTriedAgainWithinTheTimeOut)
{
    CSFullBacklog backlog(socketPath());
    ASSERT_TRUE(backlog.isFull());
    CSPipe* pipe = CSPipe::newPipe();
    pipe->setTimeout(150);
    CSException caught;
    // A full backlog is not a failure at once: the pipe tries again until its 150 ms are over. The
    // message tells this wait from the one for data.
    EXPECT_EQ(csErrorOf([&] { pipe->connect(socketPath().c_str()); }, &caught), CS_ERR_RECEIVE_TIMEOUT);
    EXPECT_EQ(std::string(caught.getMessage()),
              "Receive timeout: 150 ms, waiting to connect to named pipe: " + socketPath());
    EXPECT_FALSE(pipe->isOpen());

    // Room made while it tries (once it waits between tries): it gets in.
    pipe->setTimeout(60000);
    // Taken on the thread that will connect, before the helper starts, so the helper can watch
    // this thread.
    const long tryingTid = syscall(SYS_gettid);
    std::thread room([&] {
        // Room made before the first try would let connect() in directly, and trying again would
        // go untested. So the helper waits until the connecting thread sleeps.
        qmWaitUntilBlocked(tryingTid);
        backlog.acceptOne();
    });
    EXPECT_EQ(csErrorOf([&] { pipe->connect(socketPath().c_str()); }), 0);
    // The helper uses locals of this test by reference and must end before they go.
    room.join();
    EXPECT_TRUE(pipe->isOpen());
    pipe->release();
}

TEST_F(CSHttpTest, APeersCloseIsAnErrorAndWritingToItRaisesNoSignal)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
    CSPipe* pipe = CSPipe::newPipe();
    // The pipe takes over this end, and the test closes only the other. The name given here
    // appears in its error messages.
    pipe->attach(ends[0], "pair");
    ASSERT_EQ(::write(ends[1], "abc", 3), 3);
    char buffer[8] = {};
    // A read returns what is there, 3 bytes, and does not wait to fill all 8.
    EXPECT_EQ(pipe->read(buffer, sizeof(buffer)), 3u);
    // Nothing waits while the peer is still open, which peek() answers with -1 instead of an
    // error.
    EXPECT_EQ(pipe->peek(), -1);
    pipe->write("hi", 2);
    pipe->write("", 0);
    // Two bytes arrive: the empty write added nothing and was no error.
    EXPECT_EQ(::read(ends[1], buffer, sizeof(buffer)), 2);
    ::close(ends[1]);
    // A close is reported, not read as nothing again and again.
    CSException caught;
    EXPECT_EQ(csErrorOf([&] { pipe->read(buffer, sizeof(buffer)); }, &caught), ECONNRESET);
    // 104 is ECONNRESET on Linux, followed by the name given to attach().
    EXPECT_EQ(std::string(caught.getMessage()), "Connection reset by peer (104): 'pair'");
    // By default SIGPIPE would end the whole test program here, so reaching the check already
    // shows that no signal came.
    EXPECT_EQ(csErrorOf([&] { pipe->write("more", 4); }), EPIPE);
    // Socket streams cannot be reset.
    pipe->retain();
    CSOutputStream* out = pipe->getOutputStream();
    EXPECT_EQ(csErrorOf([&] { out->reset(); }, &caught), CS_ERR_NOT_SUPPORTED);
    EXPECT_STREQ(caught.getMessage(), "CSSocketOutputStream::reset() not supported");
    out->release();
    // The two releases belong to newPipe() and to the retain above.
    pipe->release();
    pipe->release();
}

// Set by the reader's thread and read by the test, which needs it to see when that thread blocks.
std::atomic<long> s_ReaderTid {0};

// Reads a reply that never comes, with no time limit.
class CSWaitingReader : public CSDaemon
{
public:
    explicit CSWaitingReader(const std::string& path) : m_Path(path) {}
    // Stays 0 unless doWork() ends with an exception.
    std::atomic<int> m_ErrorCode {0};
    std::atomic<bool> m_Connected {false};

protected:
    bool doWork() override
    {
        CSPipe* pipe = CSPipe::newPipe();
        // The read ends by an exception when the daemon is stopped, so the release must not depend
        // on reaching the end of the function.
        CSReleaser hold(CSReleaser::eRelease, pipe);
        // 0 means no time limit, so only the stop can end the read.
        pipe->setTimeout(0);
        pipe->connect(m_Path.c_str());
        // Stored before m_Connected, so a test that sees the flag set also sees a valid thread id.
        s_ReaderTid = syscall(SYS_gettid);
        m_Connected = true;
        char byte = 0;
        pipe->read(&byte, 1);
        return true;
    }
    bool onWorkError() override
    {
        // The code is noted first, then the base class handles the error as it does for other
        // daemons.
        m_ErrorCode = getException().getErrorCode();
        return CSDaemon::onWorkError();
    }

private:
    std::string m_Path;
};

TEST_F(CSHttpTest, StopEndsAReadWithoutLimitAtOnceAndUnlogged)
{
    CSCapturedLog log;
    CSRawPeer peer(socketPath());
    ASSERT_TRUE(peer.isListening());
    peer.serve("", false);
    auto* reader = new CSWaitingReader(peer.path());
    reader->start();
    ASSERT_TRUE(qmWaitFor([&] { return reader->m_Connected.load(); }));
    // Being connected is not enough: the stop must meet the thread asleep in its read, not on the
    // way there.
    ASSERT_TRUE(qmWaitUntilBlocked(s_ReaderTid.load()));
    reader->stop();
    // The stop reaches the blocked read as an exception, whose code onWorkError() noted.
    EXPECT_EQ(reader->m_ErrorCode.load(), 15);
    EXPECT_EQ(log.text(), "");
    reader->release();
}

} // namespace cslibhttptest
