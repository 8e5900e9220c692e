/*
 * Talks HTTP/1.1 as a client over a local socket, once the socket's folder and the process
 * listening there are found to belong to the effective user. A call of open connects a pipe and
 * stacks one output stream and a chain of input streams on it. Then ask sends a request and reads
 * the reply's head, after which readBody or readSome takes the body. The static helpers build the
 * request texts that ask sends. Since ask, readBody and readSome use the streams without a null
 * check, they need a successful open before them.
 */
#include "ShellExtConnection.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "CSBufferedInputStream.h"
#include "CSCallFrame.h"
#include "CSHTTPInputStream.h"
#include "CSPipe.h"
#include "CSSocketInputStream.h"
#include "CSSocketOutputStream.h"
#include "CSString.h"
#include "CShellExtLog.h"
#include "CSException.h"

namespace {

// Refuses the socket: logged the first time only, since the file manager
// asks many times a second and the answer stays the same.
[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    static std::atomic<bool> s_Logged {false};
    // The exchange returns the old value, so of several threads refusing at once a single one
    // logs; the exception below is thrown each time.
    if (!s_Logged.exchange(true))
        CShellExtLog::message(CShellExtLog::eError, "Refused the program's socket %s: %s", path.c_str(), why.c_str());
    CSException::throwExceptionf(CS_CONTEXT("ShellExtConnection::open"), CS_ERR_CLIENT, "Refused socket %s: %s",
                                 path.c_str(), why.c_str());
}

} // namespace

std::string ShellExtConnection::folderRefusal(const std::string& socketPath)
{
    // "/run/x/sock" gives the folder "/run/x"; "/sock" and a name without any slash both give "/".
    const size_t slash = socketPath.rfind('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string("/") : socketPath.substr(0, slash);
    struct stat info {};
    // lstat does not follow a link in the last component, so a symbolic link to a folder is
    // refused here too.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "its folder " + folder + " is not a folder";
    if (info.st_uid != ::geteuid())
        return "its folder " + folder + " belongs to user " + std::to_string(info.st_uid) + ", not to user "
            + std::to_string(::geteuid());
    // The mask keeps the set-id and sticky bits as well, so 01700 is refused just like 0750.
    if ((info.st_mode & 07777) != S_IRWXU) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        return "its folder " + folder + " has mode " + mode + ", not 0700";
    }
    return std::string();
}

ShellExtConnection::~ShellExtConnection()
{
    close();
}

void ShellExtConnection::open(const std::string& path, unsigned timeoutMs)
{
    CS_ENTER("ShellExtConnection::open");
    // Closing first, and setting the members only after the last check, means that a failed open
    // leaves the object closed, whatever it held before.
    close();
    const std::string folderWrong = folderRefusal(path);
    if (!folderWrong.empty())
        refuse(path, folderWrong);
    CSPipe* pipe = CSPipe::newPipe();
    pipe->setTimeout(timeoutMs);
    try {
        pipe->connect(path.c_str());
        unsigned peer = 0;
        // The far end's user can be asked for only once connected; the folder check above says
        // nothing about the process that listens.
        if (!pipe->peerUser(&peer))
            refuse(path, "the system does not tell who listens on it");
        if (peer != ::geteuid())
            refuse(path, "user " + std::to_string(peer) + " listens on it, not user " + std::to_string(::geteuid()));
    } catch (...) {
        // Both refusals and a failed connect end here. No member holds the pipe yet, so close
        // could not release it.
        pipe->release();
        throw;
    }
    // Each stream holds the pipe once; this object holds it too.
    pipe->retain();
    m_Output = CSSocketOutputStream::newStream(pipe);
    pipe->retain();
    m_Input = CSHTTPInputStream::newStream(CSBufferedInputStream::newStream(CSSocketInputStream::newStream(pipe)));
    // Takes over the reference that newPipe gave, hence no third retain.
    m_Pipe = pipe;
}

void ShellExtConnection::close()
{
    if (m_Input)
        m_Input->release();
    if (m_Output)
        m_Output->release();
    if (m_Pipe)
        m_Pipe->release();
    // Nulling lets close run again, as the destructor does after an explicit call, without a
    // second release; it also turns isOpen false.
    m_Input = nullptr;
    m_Output = nullptr;
    m_Pipe = nullptr;
}

void ShellExtConnection::setTimeout(unsigned timeoutMs)
{
    if (m_Pipe)
        m_Pipe->setTimeout(timeoutMs);
}

int ShellExtConnection::ask(const std::string& request)
{
    CS_ENTER("ShellExtConnection::ask");
    m_Input->freeHead();
    m_Output->write(request.data(), request.size());
    // Must come before readHead: if part of the request were still held back, both ends would wait
    // for each other.
    m_Output->flush();
    m_Input->readHead();
    return m_Input->getStatus();
}

std::string ShellExtConnection::statusText() const
{
    // Unlike ask, this may be called on a closed connection.
    const CSString* text = m_Input ? m_Input->getReplyText() : nullptr;
    return text ? std::string(text->getCString()) : std::string("(NULL)");
}

std::string ShellExtConnection::readBody()
{
    m_Input->readBody();
    // Passing the length keeps null bytes inside the body.
    return std::string(m_Input->getBodyData(), m_Input->getBodyLength());
}

size_t ShellExtConnection::readSome(char* buffer, size_t size)
{
    return m_Input->read(buffer, size);
}

std::string ShellExtConnection::getRequest(const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\n\r\n";
}

std::string ShellExtConnection::postRequest(const std::string& target, const std::string& form)
{
    // Content-Length counts the form's bytes, so "a=1" gives 3. Target and form go in unchanged,
    // so their parts must already be encoded.
    return "POST " + target + " HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
        + std::to_string(form.size()) + "\r\n\r\n" + form;
}

std::string ShellExtConnection::urlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char byte : text) {
        // Where char is signed, a byte above 127 would be negative and its shifted value would
        // index outside kHex.
        const auto value = static_cast<unsigned char>(byte);
        // Zero is ruled out first because strchr also finds the terminating null, which would let
        // a null byte pass as plain.
        const bool plain = (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z')
            || (value >= '0' && value <= '9') || (value != 0 && std::strchr("!'()*-./_~", value) != nullptr);
        if (plain) {
            encoded += byte;
        } else {
            // A space (32) has the halves 2 and 0 and becomes "%20". Since '/' is plain, a whole
            // path keeps its slashes.
            encoded += '%';
            encoded += kHex[value >> 4];
            encoded += kHex[value & 15];
        }
    }
    return encoded;
}
