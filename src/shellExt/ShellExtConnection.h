#pragma once

#include <string>

class CSHTTPInputStream;
class CSOutputStream;
class CSPipe;

// One connection to the program's local socket, speaking HTTP/1.1 over it.
// Errors are raised as the base library's exceptions; the caller's guarded
// scope catches them. Not shared between threads.
class ShellExtConnection
{
public:
    ShellExtConnection() = default;
    ~ShellExtConnection();
    ShellExtConnection(const ShellExtConnection&) = delete;
    ShellExtConnection& operator=(const ShellExtConnection&) = delete;

    // Connects to the socket; a time-out of 0 waits without limit. Only
    // the user's own program is asked: the socket's folder must be the
    // user's private one (owned by the user, mode 0700) and the process on
    // the far end must run as the user. Otherwise the connection is refused
    // (raised like any failure to connect) and the extension's log says so,
    // once in the life of the process.
    void open(const std::string& path, unsigned timeoutMs);
    // Why the socket's folder is not to be trusted (empty: it is).
    static std::string folderRefusal(const std::string& socketPath);
    void close();
    bool isOpen() const { return m_Pipe != nullptr; }
    void setTimeout(unsigned timeoutMs);

    // Sends one request and reads the head of the reply: its status.
    int ask(const std::string& request);
    // The status text of the last head ("(NULL)" without one).
    std::string statusText() const;
    // The whole body of the reply whose head was read.
    std::string readBody();
    // The next bytes of a body that has no end (an event stream).
    size_t readSome(char* buffer, size_t size);

    // "GET <target> HTTP/1.1", no headers.
    static std::string getRequest(const std::string& target);
    // A POST carrying a form in its body.
    static std::string postRequest(const std::string& target, const std::string& form);
    // Letters, digits and !'()*-./_~ stay; every other byte becomes %XX.
    static std::string urlEncode(const std::string& text);

private:
    CSPipe* m_Pipe = nullptr;
    CSHTTPInputStream* m_Input = nullptr;
    CSOutputStream* m_Output = nullptr;
};
