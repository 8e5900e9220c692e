#include "CFSTreeWalker.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

#include "CFSDescriptor.h"
#include "CFSHelper.h"
#include "CGlobal.h"

namespace {

constexpr int kSubFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Large enough for a few hundred entries per system call.
constexpr size_t kEntryBufferBytes = 64 * 1024;

// The record getdents64 fills (the C library declares none).
struct LinuxDirent64
{
    quint64 d_ino;
    qint64 d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// The errors after which a listing cannot be trusted to be complete.
bool isResourceError(int code)
{
    return code == EMFILE || code == ENFILE || code == ENOMEM;
}

bool isDotName(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entry's name as text; false when the bytes are not valid in the
// file-name encoding (the text would name another entry). Plain ASCII names,
// nearly all of them, need no round trip.
bool decodeName(const char* name, QString* text)
{
    const int length = int(std::strlen(name));
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = uchar(name[i]) < 0x80;
    if (ascii) {
        *text = QString::fromLatin1(name, length);
        return true;
    }
    const QByteArray bytes = QByteArray::fromRawData(name, length);
    *text = QFile::decodeName(bytes);
    return QFile::encodeName(*text) == bytes;
}

struct Level
{
    CFSDescriptor fd;
    CFSTreeWalker::Folder folder;
    QByteArray native; // absolute, ending with '/'
    // The sub-folders still to walk: native names and their text.
    std::vector<QByteArray> subNative;
    QStringList subNames;
    size_t next = 0;
};

// Reads the entries of the level's folder into entries and notes its
// sub-folders when asked to. False with errno set when the folder cannot be
// read to its end.
bool readLevel(Level& level, bool noteSubFolders, std::vector<char>& buffer, QList<CDirListing::FactEntry>& entries)
{
    entries.clear();
    for (;;) {
        const long read = ::syscall(SYS_getdents64, level.fd.get(), buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        for (long offset = 0; offset < read;) {
            const auto* record = reinterpret_cast<const LinuxDirent64*>(buffer.data() + offset);
            offset += record->d_reclen;
            const char* name = record->d_name;
            if (isDotName(name))
                continue;
            if (record->d_type != DT_UNKNOWN && record->d_type != DT_DIR && record->d_type != DT_REG)
                continue;
            CDirListing::FactEntry item;
            if (!decodeName(name, &item.name)) {
                LOG_WARNING << "CFSTreeWalker::walk" << "skipped a name that is not valid UTF-8 in"
                            << level.folder.path << QByteArray(name).toHex();
                continue;
            }
            if (!CFSHelper::checkEntryName(level.folder.path, item.name, "CFSTreeWalker::walk"))
                continue;
            unsigned int type = 0;
            if (!CFSHelper::readFolderEntryFacts(level.fd.get(), level.native, name, item.facts, &type))
                continue; // gone since the folder named it
            if (type != S_IFDIR && type != S_IFREG)
                continue;
            if (type == S_IFDIR && noteSubFolders) {
                level.subNative.emplace_back(name);
                level.subNames.append(item.name);
            }
            entries.append(item);
        }
    }
}

// Opens the sub-folder `index` of parent as a level of its own; null when it
// cannot be opened (errno set).
std::unique_ptr<Level> openSubFolder(const Level& parent, size_t index)
{
    auto level = std::make_unique<Level>();
    const QByteArray& native = parent.subNative[index];
    const QString& name = parent.subNames.at(int(index));
    level->native = parent.native + native + '/';
    const int fd = parent.fd.get() >= 0 ? ::openat(parent.fd.get(), native.constData(), kSubFolderFlags)
                                        : ::open(level->native.constData(), kSubFolderFlags);
    if (fd < 0)
        return nullptr;
    level->fd.reset(fd);
    level->folder.key = parent.folder.key + name + QLatin1Char('/');
    level->folder.path = CPath(parent.folder.path).append(name);
    return level;
}

} // namespace

CFSTreeWalker::Result CFSTreeWalker::walk(const CPath& path, const QString& startKey, bool recursive,
                                          const Visitor& visit)
{
    std::vector<char> buffer(kEntryBufferBytes);
    QList<CDirListing::FactEntry> entries;
    std::vector<std::unique_ptr<Level>> stack;

    auto start = std::make_unique<Level>();
    start->folder.key = startKey;
    start->folder.path = path;
    start->native = QFile::encodeName(path.toString());
    if (!start->native.endsWith('/'))
        start->native += '/';
    // The start may be reached through a link, as the Space's root may be.
    start->fd.reset(::open(start->native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::unique_ptr<Level> next = start->fd.get() >= 0 ? std::move(start) : nullptr;
    if (!next)
        return isResourceError(errno) ? Failed : Done;
    for (;;) {
        if (next) {
            if (readLevel(*next, recursive, buffer, entries)) {
                next->folder.fd = next->fd.get();
                if (!visit(next->folder, entries))
                    return Stopped;
                if (!next->subNative.empty()) {
                    if (stack.size() + 1 >= size_t(kHeldLevels))
                        next->fd.reset(); // its sub-folders are opened by path
                    stack.push_back(std::move(next));
                }
            } else if (isResourceError(errno)) {
                return Failed;
            }
            next.reset();
        }
        if (stack.empty())
            return Done;
        Level& top = *stack.back();
        if (top.next >= top.subNative.size()) {
            stack.pop_back();
            continue;
        }
        next = openSubFolder(top, top.next++);
        if (!next && isResourceError(errno))
            return Failed;
    }
}
