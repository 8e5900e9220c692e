/*
 * Works out where the files shared with the program lie, and reads or removes two of them. The
 * paths are layered: runtimeFolder picks a base, overlayFolder makes a private folder in it, and
 * the pid, flag and log paths add a name to that, while the socket lies directly in the base. An
 * empty string means there is no usable place and is passed up through the layers, so callers must
 * test for it. Nothing is cached: each call looks at the environment and the disk again.
 */
#include "CShellExtFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const char kProduct[] = "quillmere";
constexpr int kFallbackNames = 8;
// A pid file is a few digits; anything longer is not ours.
constexpr size_t kPidFileMax = 32;

// lstat does not follow a symbolic link, so a link under this name fails the directory test even
// when it leads to a folder. Rights of group or others do not refuse the folder at once; chmod
// takes them away, so 0755 becomes 0700.
bool ownPrivateFolder(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(path.c_str(), S_IRWXU) == 0;
}

std::string inOverlayFolder(const std::string& name)
{
    const std::string folder = CShellExtFiles::overlayFolder();
    return folder.empty() ? std::string() : folder + '/' + name;
}
} // namespace

std::string CShellExtFiles::pipeName()
{
    const char* user = std::getenv("USER");
    if (!user || !*user)
        user = std::getenv("USERNAME");
    if (!user || !*user)
        user = "anonymous";
    std::string name = std::string(kProduct) + '-';
    for (const char* c = user; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // In UTF-8 "jö" becomes "jC3B6", and a tab becomes "9". The byte must be unsigned here,
        // since a signed char above 0x7F would be negative and miss the first test.
        if (byte > '{' || byte < 0x20 || byte == '/') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%X", byte);
            name += hex;
        } else {
            name += *c;
        }
    }
    return name + "-shell-extension";
}

std::string CShellExtFiles::runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string folder(runtime);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    const std::string base = "/tmp/" + std::string(kProduct) + '-' + std::to_string(::geteuid());
    for (int attempt = 0; attempt < kFallbackNames; ++attempt) {
        // The candidates are only examined here, not created.
        const std::string candidate = attempt == 0 ? base : base + '-' + std::to_string(attempt);
        if (ownPrivateFolder(candidate))
            return candidate;
    }
    return std::string();
}

bool CShellExtFiles::fitsSocketAddress(const std::string& path)
{
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path);
}

std::string CShellExtFiles::pipePath()
{
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + '/' + pipeName();
    return fitsSocketAddress(path) ? path : std::string();
}

std::string CShellExtFiles::overlayFolder()
{
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return std::string();
    const std::string overlays = folder + '/' + kProduct + "-Overlays";
    // EEXIST is accepted because the folder normally stays from earlier calls; whose it is and who
    // may enter is settled by the check below.
    if (::mkdir(overlays.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return std::string();
    return ownPrivateFolder(overlays) ? overlays : std::string();
}

std::string CShellExtFiles::pidFilePath()
{
    return inOverlayFolder(std::string(kProduct) + "-pid");
}

std::string CShellExtFiles::wakeUpFlagPath()
{
    return inOverlayFolder(pipeName() + "-Wakeup");
}

std::string CShellExtFiles::logPath()
{
    return inOverlayFolder(std::string(kProduct) + "-shell-extension.log");
}

int CShellExtFiles::readPid()
{
    const std::string path = pidFilePath();
    if (path.empty())
        return 0;
    // O_NONBLOCK keeps the open from hanging on a FIFO of this name. Type and owner are then
    // tested on the descriptor, so the answer holds for the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat info {};
    // Room for one byte above the limit makes a longer file show: a read of 33 bytes is refused,
    // 32 go on to the digit check.
    char text[kPidFileMax + 1];
    ssize_t length = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        length = ::read(fd, text, kPidFileMax + 1);
    ::close(fd);
    if (length <= 0 || static_cast<size_t>(length) > kPidFileMax)
        return 0;
    long long value = 0;
    for (ssize_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value cannot overflow however many digits follow: 2147483648
        // is refused at its last one.
        if (value > INT_MAX)
            return 0;
    }
    return static_cast<int>(value);
}

void CShellExtFiles::removePidFile(int pid)
{
    // readPid answers 0 for a missing or malformed file, so a pid of 0 must not reach the
    // comparison.
    if (pid > 0 && readPid() == pid)
        ::unlink(pidFilePath().c_str());
}

void CShellExtFiles::resetWakeUpFlag()
{
    const std::string path = wakeUpFlagPath();
    if (!path.empty())
        ::unlink(path.c_str());
}
