/*
 * Keeps key blocks in a linked list, newest first, and mirrors them in a text file. A change runs
 * from beginChange(), which takes the thread lock and the file lock and merges the file with
 * unsaved work, through addEntry() or removeEntry() and save(), to endChange(). Entries and
 * removals count as unsaved until a write succeeds, so a failed save is carried into the next
 * change. Lookups return a pointer into the list together with a read lock that the caller has to
 * release.
 */
#include "XRGMCache.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "CSBase64.h"

namespace {

// Decoding as UTF-8 first lets the comparison ignore case beyond ASCII letters too.
bool xrgmCacheSameName(const char* a, const char* b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Selector 0 takes any version, 2 takes all but 1000, and other values must match exactly: version
// 2010 matches 0, 2 and 2010.
bool xrgmCacheVersionMatches(int version, int selector)
{
    if (selector == 0)
        return true;
    if (selector == 2)
        return version != 1000;
    return version == selector;
}

// Strict positive decimal number of at most INT_MAX.
bool xrgmCacheParseNumber(const char* text, size_t length, int* value)
{
    // INT_MAX has ten digits, so the sum cannot overflow a long long. 2147483648 passes this test
    // and fails the range test below.
    if (length == 0 || length > 10)
        return false;
    long long result = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + (text[i] - '0');
    }
    if (result <= 0 || result > INT_MAX)
        return false;
    *value = int(result);
    return true;
}

void xrgmCacheDateText(CSVarchar& out)
{
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[64];
    strftime(text, sizeof(text), "%m/%d/%Y %H:%M:%S.00", &local);
    out.setText(text);
}

} // namespace

// Collects the digits of the first line that starts with "Version:" and scales short numbers up:
// "1.0" gives 10 and then 1000, "2.01" gives 201 and then 2010. Null text and text without such a
// line give 1000.
int keyBlockVersion(const char* blockText)
{
    if (!blockText)
        return 1000;
    const char* line = blockText;
    while (line && *line) {
        if (strncmp(line, "Version:", 8) == 0) {
            long digits = 0;
            for (const char* p = line + 8; *p && *p != '\r' && *p != '\n'; ++p) {
                // Digits past the ninth are ignored, which keeps the value below INT_MAX.
                if (*p >= '0' && *p <= '9' && digits < 100000000)
                    digits = digits * 10 + (*p - '0');
            }
            if (digits < 100)
                digits *= 100;
            if (digits < 1000)
                digits *= 10;
            return digits > INT_MAX ? INT_MAX : int(digits);
        }
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return 1000;
}

XRGMCache::XRGMCache() = default;

XRGMCache::~XRGMCache()
{
    clear();
    if (m_LockFd >= 0)
        ::close(m_LockFd);
}

XRGMCache& XRGMCache::instance()
{
    static XRGMCache cache;
    return cache;
}

void XRGMCache::setFilePath(const CPath& path)
{
    m_Lock.lockWrite();
    m_File.setPath(path);
    m_Lock.unlock();
}

void XRGMCache::setInitialized(const char* storePassPhrase)
{
    m_StorePassPhrase.setText(storePassPhrase);
    m_Initialized = true;
}

// A null result has already released the lock, so release() belongs only after a non-null one. The
// pointer holds only until then, because a later change may delete the entry.
XRGMCacheEntry* XRGMCache::findKey(const char* name, int versionSelector)
{
    m_Lock.lockRead();
    for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next) {
        if (xrgmCacheSameName(entry->name.text(), name) && xrgmCacheVersionMatches(entry->version, versionSelector))
            return entry;
    }
    m_Lock.unlock();
    return nullptr;
}

// Follows the locking rule of findKey(). With versions 1000, 2000 and 2010 under one name, the
// entry of version 2010 is returned.
XRGMCacheEntry* XRGMCache::findNewest(const char* name)
{
    m_Lock.lockRead();
    XRGMCacheEntry* best = nullptr;
    for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next) {
        if (!xrgmCacheSameName(entry->name.text(), name))
            continue;
        // Versions below 1000 and from 1001 to 1999 are passed over.
        if (entry->version != 1000 && entry->version < 2000)
            continue;
        // On equal versions the later entry in the list (the older) wins.
        if (!best || entry->version >= best->version)
            best = entry;
    }
    if (!best)
        m_Lock.unlock();
    return best;
}

XRGMCacheEntry* XRGMCache::findNumber(int number)
{
    m_Lock.lockRead();
    for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next) {
        if (entry->number == number)
            return entry;
    }
    m_Lock.unlock();
    return nullptr;
}

// Adds the entry in memory only; save() writes it. The number is not checked for duplicates, so it
// must be free, as one from takeNextNumber() within a change is.
bool XRGMCache::addEntry(int number, const char* name, const char* blockText)
{
    auto* entry = new (std::nothrow) XRGMCacheEntry;
    if (!entry)
        return false;
    entry->number = number;
    entry->version = keyBlockVersion(blockText);
    entry->created = qint64(time(nullptr));
    entry->list = this;
    entry->unsaved = true;
    xrgmCacheDateText(entry->date);
    if (!entry->name.setText(name) || !entry->block.setText(blockText)) {
        delete entry;
        return false;
    }
    m_Lock.lockWrite();
    entry->next = m_Head;
    m_Head = entry;
    m_Highest = std::max(m_Highest, number);
    m_Lock.unlock();
    return true;
}

void XRGMCache::removeEntry(int number)
{
    m_Lock.lockWrite();
    // link points at the pointer that leads to the entry, so the head is unlinked in the same way
    // as any later entry.
    for (XRGMCacheEntry** link = &m_Head; *link; link = &(*link)->next) {
        if ((*link)->number == number) {
            XRGMCacheEntry* entry = *link;
            *link = entry->next;
            // An unsaved entry is not in the file, so re-reading cannot bring it back and its
            // number needs no record.
            if (!entry->unsaved)
                m_UnsavedRemovals.push_back(number);
            delete entry;
            break;
        }
    }
    m_Lock.unlock();
}

// Deletes the entries and resets the numbering but keeps m_UnsavedRemovals, which beginChange()
// still needs after load(). Callers such as load() already hold the write lock; the recursive lock
// allows that.
void XRGMCache::clear()
{
    m_Lock.lockWrite();
    while (m_Head) {
        XRGMCacheEntry* entry = m_Head;
        m_Head = entry->next;
        delete entry;
    }
    m_Highest = 0;
    m_Lock.unlock();
}

// Replaces the list with the file's content. A missing file counts as success with an empty list;
// other read failures return false, also with an empty list.
bool XRGMCache::load(CSErrorRecord& error)
{
    m_Lock.lockWrite();
    clear();
    CSVarbin content;
    if (!m_File.readFile(content, error)) {
        const bool missing = error.code() == ENOENT || error.code() == ESRCH;
        if (missing)
            error.clear();
        m_Lock.unlock();
        return missing;
    }
    const char* text = content.chars();
    const size_t length = content.length();
    // One ";\r\n" anywhere settles the record end for the whole file. Line breaks within the
    // Base64 do not end a record, since no semicolon precedes them.
    const bool crlf = memmem(text, length, ";\r\n", 3) != nullptr;
    const char* recordEnd = crlf ? ";\r\n" : ";\n";
    const size_t recordEndLength = crlf ? 3 : 2;
    CSBase64 codec;
    bool ok = true;
    size_t position = 0;
    while (position < length) {
        const char* record = text + position;
        // The last record may lack its terminator and then runs to the end of the file.
        const char* end = static_cast<const char*>(memmem(record, length - position, recordEnd, recordEndLength));
        const size_t recordLength = end ? size_t(end - record) : length - position;
        position += recordLength + (end ? recordEndLength : 0);
        if (recordLength == 0)
            break;
        // number;name;date;Base64 - the Base64 runs to the next ";", if any.
        const char* fields[4];
        size_t fieldLengths[4];
        const char* cursor = record;
        const char* recordStop = record + recordLength;
        int count = 0;
        // In "7;key;d;QUJD" three semicolons close the first three fields; the fourth finds none,
        // takes the rest and raises count to 4 by hand before the break.
        for (; count < 4 && cursor <= recordStop; ++count) {
            const char* semicolon = static_cast<const char*>(memchr(cursor, ';', size_t(recordStop - cursor)));
            fields[count] = cursor;
            fieldLengths[count] = size_t((semicolon ? semicolon : recordStop) - cursor);
            if (!semicolon) {
                ++count;
                break;
            }
            cursor = semicolon + 1;
        }
        // Too few fields end the reading without an error, and the entries read so far stay. A bad
        // number below skips just its own record.
        if (count < 4)
            break;
        int number = 0;
        if (!xrgmCacheParseNumber(fields[0], fieldLengths[0], &number))
            continue;
        bool duplicate = false;
        // The first record with a number wins.
        for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next)
            duplicate = duplicate || entry->number == number;
        if (duplicate)
            continue;
        CSVarbin block;
        // A failed decode fails the whole load, and the entries already read are dropped below.
        if (!codec.decode(fields[3], fieldLengths[3], block)) {
            ok = false;
            break;
        }
        // The block is handled as zero-terminated text from here on, so a zero byte inside would
        // cut it short.
        if (block.isEmpty() || memchr(block.data(), 0, block.length()))
            continue;
        auto* entry = new (std::nothrow) XRGMCacheEntry;
        if (!entry || !entry->name.set(fields[1], fieldLengths[1]) || !entry->date.set(fields[2], fieldLengths[2])
            || !block.copyText(entry->block)) {
            delete entry;
            ok = false;
            break;
        }
        entry->number = number;
        entry->version = keyBlockVersion(entry->block.text());
        entry->created = qint64(time(nullptr));
        entry->list = this;
        // Prepending turns the ascending numbers written by save() into a list with the highest
        // number first.
        entry->next = m_Head;
        m_Head = entry;
        m_Highest = std::max(m_Highest, number);
    }
    if (!ok) {
        clear();
        error.setOutOfMemory("XRGM");
    }
    m_Lock.unlock();
    return ok;
}

// Writes the list in ascending number order, whatever its order in memory. The whole text is built
// first, so running out of memory leaves the file untouched.
bool XRGMCache::save(CSErrorRecord& error)
{
    m_Lock.lockWrite();
    std::vector<XRGMCacheEntry*> entries;
    for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next)
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
        [](const XRGMCacheEntry* a, const XRGMCacheEntry* b) { return a->number < b->number; });
    CSVarchar content;
    CSBase64 codec;
    bool ok = true;
    for (XRGMCacheEntry* entry : entries) {
        char number[16];
        snprintf(number, sizeof(number), "%d;", entry->number);
        CSVarchar encoded;
        ok = codec.encode(entry->block.data(), entry->block.length(), 76, encoded)
            && content.appendTexts(number, entry->name.text(), ";")
            && content.appendTexts(entry->date.text(), ";", nullptr)
            && content.appendPieces(encoded.data(), encoded.length(), ";\r\n", 3, nullptr, 0);
        if (!ok)
            break;
    }
    if (!ok) {
        error.setOutOfMemory("XRGM");
        m_Lock.unlock();
        return false;
    }
    ok = m_File.writeFile(content, error);
    // After a failed write the unsaved marks and removals remain, and the next beginChange()
    // merges them again.
    if (ok)
        markSaved();
    m_Lock.unlock();
    return ok;
}

// Must run under the same write lock as the write itself, or entries added in between would be
// marked as saved.
void XRGMCache::markSaved()
{
    for (XRGMCacheEntry* entry = m_Head; entry; entry = entry->next)
        entry->unsaved = false;
    m_UnsavedRemovals.clear();
}

// Expects the fresh reading in m_Head and takes over the detached list in previous: its entries
// are either relinked or deleted.
void XRGMCache::mergeUnsaved(XRGMCacheEntry* previous, const std::vector<int>& removed)
{
    // Removals not saved yet stay removed.
    m_UnsavedRemovals.clear();
    for (int number : removed) {
        for (XRGMCacheEntry** link = &m_Head; *link; link = &(*link)->next) {
            // A number the file no longer holds is not recorded again, since its removal has
            // nothing left to do.
            if ((*link)->number == number) {
                XRGMCacheEntry* entry = *link;
                *link = entry->next;
                delete entry;
                m_UnsavedRemovals.push_back(number);
                break;
            }
        }
    }
    // Saved entries follow the file; additions not saved yet are kept, the
    // oldest first so that the list stays newest first.
    std::vector<XRGMCacheEntry*> unsaved;
    while (previous) {
        XRGMCacheEntry* entry = previous;
        // Read before the entry can be deleted.
        previous = entry->next;
        if (entry->unsaved)
            unsaved.push_back(entry);
        else
            delete entry;
    }
    for (auto it = unsaved.rbegin(); it != unsaved.rend(); ++it) {
        XRGMCacheEntry* entry = *it;
        XRGMCacheEntry* same = nullptr;
        for (XRGMCacheEntry* other = m_Head; other && !same; other = other->next)
            same = other->number == entry->number ? other : nullptr;
        // A match in number, name and block means the file already has this key, so the copy goes.
        // Otherwise, with 5 taken by another key and m_Highest at 7, the entry becomes 8 and
        // m_Highest follows.
        if (same) {
            const bool identical = strcmp(same->name.text(), entry->name.text()) == 0
                && same->block.length() == entry->block.length()
                && memcmp(same->block.chars(), entry->block.chars(), entry->block.length()) == 0;
            if (identical) {
                delete entry;
                continue;
            }
            // Another process has used the number meanwhile: the key is kept
            // under the next free one.
            entry->number = m_Highest + 1;
        }
        entry->next = m_Head;
        m_Head = entry;
        m_Highest = std::max(m_Highest, entry->number);
    }
}

// On true the caller holds both locks and must call endChange(); on false both are released again.
// Saved entries are replaced by the re-reading, so pointers from earlier lookups no longer hold.
bool XRGMCache::beginChange(CSErrorRecord& error)
{
    m_Lock.lockWrite();
    // The lock needs a file of its own: saving renames a new file over the key file, and a lock on
    // the old one would not stop a process opening the new.
    const QByteArray lockPath = (m_File.path().toString(false, false) + QStringLiteral(".lock")).toLocal8Bit();
    if (m_LockFd >= 0) {
        // A change of this thread is already under way (the lock is recursive).
        return true;
    }
    m_LockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_LockFd < 0) {
        error.setSystemError(errno);
        m_Lock.unlock();
        return false;
    }
    // A signal can interrupt the wait, which is no failure, so the call is repeated.
    while (::flock(m_LockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error.setSystemError(errno);
            ::close(m_LockFd);
            m_LockFd = -1;
            m_Lock.unlock();
            return false;
        }
    }
    // Another process may have changed the file since it was read. A file
    // that vanished does not drop the keys this process still holds.
    const bool fileExists = access(m_File.path().toString(false, false).toLocal8Bit().constData(), F_OK) == 0;
    if (fileExists || !m_Head) {
        // Numbers used up by failed changes stay used.
        const int highest = m_Highest;
        // Detaching the list keeps it out of reach of the clear() inside load(), so it can be
        // merged or put back.
        XRGMCacheEntry* previous = m_Head;
        m_Head = nullptr;
        // A copy is needed because mergeUnsaved() empties m_UnsavedRemovals before it walks the
        // numbers passed in.
        const std::vector<int> removed = m_UnsavedRemovals;
        CSErrorRecord loadError;
        const bool loaded = load(loadError);
        if (!loaded) {
            // A file that cannot be read leaves the keys in memory as they were.
            clear();
            m_Head = previous;
            m_Highest = highest;
            error.copyFrom(loadError);
            endChange();
            return false;
        }
        // If 9 was handed out but the file ends at 7, the highest stays 9 and the next number is
        // 10.
        m_Highest = std::max(m_Highest, highest);
        mergeUnsaved(previous, removed);
    }
    return true;
}

// Gives up the file lock while still holding the thread lock, so m_LockFd changes only under the
// write lock.
void XRGMCache::endChange()
{
    if (m_LockFd >= 0) {
        ::flock(m_LockFd, LOCK_UN);
        ::close(m_LockFd);
        m_LockFd = -1;
    }
    m_Lock.unlock();
}
