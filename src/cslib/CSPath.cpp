/*
 * Joins path texts and carries out file system work on the result: creating, deleting, copying,
 * moving and renaming. Larger operations check the state of source and target, then leave the
 * single step to a sys_ call; whole trees are handled by recursion through child paths. The
 * newPath overloads take over the reference passed in, so methods that build a path from
 * themselves retain first. Failures leave as exceptions, which is why references sit in guards
 * until they are passed on.
 */
#include "CSPath.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "CSCallFrame.h"
#include "CSDirectory.h"
#include "CSException.h"
#include "CSFile.h"
#include "CSFileInputStream.h"
#include "CSFileOutputStream.h"
#include "CSFrame.h"
#include "CSLockGuard.h"
#include "CSMemory.h"
#include "CSReleaser.h"
#include "CSStream.h"
#include "CSString.h"
#include "CSThread.h"

namespace {

[[noreturn]] void raise(const char* context, const char* path, int error)
{
    CSException::throwFileError(context, __FILE__, __LINE__, path, error);
}

// The join's text before its length is checked.
std::string joinText(const char* base, const char* relative)
{
    // An absolute second part replaces the base and is returned as it is, with "." and ".." left
    // in.
    if (relative[0] == '/')
        return relative;
    std::string result(base);
    const char* at = relative;
    while (*at) {
        const char* end = std::strchr(at, '/');
        const std::string component(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
        at = end ? end + 1 : at + component.size();
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            // For "/a/b" and "../c", the search back from the last character finds the slash at
            // index 2 and keeps "/a/"; the next component then gives "/a/c". "/" stays "/", and a
            // bare "a" becomes empty.
            size_t last = result.size();
            if (last > 1 && result[last - 1] == '/')
                --last;
            const size_t separator = last == 0 ? std::string::npos : result.rfind('/', last - 1);
            result.resize(separator == std::string::npos ? 0 : separator + 1);
            continue;
        }
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += component;
        // Grows no further once it is too long; the caller refuses it.
        if (result.size() > CSSys::kMaxPath)
            break;
    }
    // Drops the slash left by a final "..", but keeps a lone "/".
    if (result.size() >= 2 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

CSPath::~CSPath()
{
    if (m_Path)
        m_Path->release();
}

CSString* CSPath::join(const char* base, const char* relative)
{
    // Null counts as empty text on either side.
    const std::string joined = joinText(base ? base : "", relative ? relative : "");
    if (joined.size() > kMaxPath)
        raise("CSPath::newPath", base, ENAMETOOLONG);
    return CSString::newString(joined.c_str(), joined.size());
}

CSPath* CSPath::newPath(CSString* string)
{
    // The string belongs to this call; the guard releases it if the length check or left raises.
    CSReleaser guard(CSReleaser::eRelease, string);
    if (static_cast<size_t>(string->length()) > kMaxPath)
        raise("CSPath::newPath", string->getCString(), ENAMETOOLONG);
    CSString* text = string;
    // Length 1 is exempt so that "/" survives. Either way text ends up with a reference of its
    // own, so string can be released below.
    if (string->length() > 1 && string->charAt(string->length() - 1) == '/')
        text = string->left("/", -1);
    else
        text->retain();
    guard.handOver();
    string->release();
    CSPath* made = new (std::nothrow) CSPath(text);
    if (!made) {
        text->release();
        CSException::throwOSError(CS_CONTEXT("CSPath::newPath"), ENOMEM);
    }
    return made;
}

CSPath* CSPath::newPath(CSPath* path, const char* relative)
{
    // Gives up the path passed in once the new one is made, hence the retain in child, makePath
    // and rename.
    CSReleaser guard(CSReleaser::eRelease, path);
    CSString* joined = join(path->getCString(), relative);
    return newPath(joined);
}

CSPath* CSPath::newPath(const char* base, const char* relative)
{
    return newPath(join(base, relative));
}

const char* CSPath::getCString() const
{
    return m_Path->getCString();
}

const char* CSPath::getNameCString() const
{
    return cs_lastPathComponent(m_Path->getCString());
}

CSPath* CSPath::child(const char* name) const
{
    CSPath* self = const_cast<CSPath*>(this);
    self->retain();
    return newPath(self, name);
}

bool CSPath::exists() const
{
    return sys_exists(getCString());
}

// Leaves *isDir untouched when the path is missing, so callers set it to false first.
bool CSPath::exists(bool* isDir) const
{
    if (!exists())
        return false;
    if (isDir)
        info(isDir, nullptr, nullptr);
    return true;
}

void CSPath::info(bool* isDir, uint64_t* size, CSTime* modified) const
{
    sys_stat(getCString(), isDir, size, modified);
}

uint64_t CSPath::getSize() const
{
    uint64_t size = 0;
    info(nullptr, &size, nullptr);
    return size;
}

bool CSPath::isDir() const
{
    bool folder = false;
    info(&folder, nullptr, nullptr);
    return folder;
}

bool CSPath::isLink() const
{
    return sys_isLink(getCString());
}

// A missing path counts as empty, a file does not; a folder is empty if its listing yields no
// entry.
bool CSPath::isEmpty() const
{
    bool folder = false;
    if (!exists(&folder))
        return true;
    if (!folder)
        return false;
    CSDirectory* listing = CSDirectory::newDirectory(this);
    CSReleaser guard(CSReleaser::eRelease, listing);
    listing->open();
    return !listing->next();
}

CSFile* CSPath::openFile(int mode)
{
    CS_ENTER("CSPath::openFile");
    // newFile takes over a reference, while the caller of openFile keeps its own.
    retain();
    CSFile* file = CSFile::newFile(this);
    // If open raises, the guard releases the file.
    CSReleaser guard(CSReleaser::eRelease, file);
    file->open(mode);
    guard.handOver();
    return file;
}

CSFile* CSPath::createFile(int mode)
{
    CS_ENTER("CSPath::createFile");
    return openFile(mode | eCreate);
}

// Creates missing parents first by calling itself on "..". For "/x/y/z" with just "/x" present,
// the calls reach "/x", which returns at once; then "/x/y" and "/x/y/z" are made in that order. An
// existing path that is no folder raises EEXIST.
void CSPath::makePath()
{
    CS_ENTER("CSPath::makePath");
    if (m_Path->length() <= 1)
        return;
    bool folder = false;
    if (exists(&folder)) {
        if (!folder)
            raise("CSPath::makePath", getCString(), EEXIST);
        return;
    }
    retain();
    CSPath* parent = newPath(this, "..");
    CSReleaser guard(CSReleaser::eRelease, parent);
    // The parent of a relative name without a slash is empty text, which leaves nothing to create.
    if (parent->m_Path->length() > 0)
        parent->makePath();
    // A folder that appeared meanwhile (another thread, another process) is
    // what was wanted.
    try {
        CSFrame frame;
        makeDir();
    } catch (const CSException& error) {
        bool folder = false;
        // EEXIST alone is no proof: a file may have taken the name, so the path is tested again.
        if (error.getErrorCode() != EEXIST || !exists(&folder) || !folder)
            throw;
    }
}

void CSPath::makeDir()
{
    sys_makeDir(getCString());
}

void CSPath::removeFile()
{
    sys_removeFile(getCString());
}

// Empties the folder before removing it. For subfolders emptyTree calls back here, so a tree goes
// from the leaves up.
void CSPath::removeDir()
{
    CS_ENTER("CSPath::removeDir");
    emptyDir();
    sys_removeEmptyDir(getCString());
}

void CSPath::remove()
{
    CS_ENTER("CSPath::remove");
    if (!sys_lexists(getCString()))
        return;
    // A link, even to a folder, is removed as a file, which leaves its target alone.
    if (sys_isRealDir(getCString()))
        removeDir();
    else
        removeFile();
}

void CSPath::emptyDir()
{
    CS_ENTER("CSPath::emptyDir");
    emptyTree(false);
}

// Deletes the files at every depth but leaves the folders standing.
void CSPath::emptyPath()
{
    CS_ENTER("CSPath::emptyPath");
    emptyTree(true);
}

void CSPath::emptyTree(bool keepFolders)
{
    if (!sys_lexists(getCString()))
        return;
    // A link to a folder is no folder of this tree.
    if (!sys_isRealDir(getCString()))
        raise(keepFolders ? "CSPath::emptyPath" : "CSPath::emptyDir", getCString(), ENOTDIR);
    CSDirectory* listing = CSDirectory::newDirectory(this);
    CSReleaser guard(CSReleaser::eRelease, listing);
    listing->open();
    while (listing->next()) {
        CSPath* entry = child(listing->name());
        CSReleaser hold(CSReleaser::eRelease, entry);
        if (!listing->isDir())
            entry->removeFile();
        else if (keepFolders)
            entry->emptyPath();
        else
            entry->removeDir();
    }
}

// Copies the content to a path or, when that is a folder, to an entry of the same name inside it.
// With overwrite, an entry already in the folder is removed first, even a whole tree; a target
// that is itself a file is truncated instead.
void CSPath::copyFile(CSPath* to, bool overwrite)
{
    CS_ENTER("CSPath::copyFile");
    to->retain();
    CSPath* target = to;
    // Watches the variable, not the object, so it releases whichever path target holds at the end.
    CSReleaser holdTarget(CSReleaser::eReleaseVariable, &target);
    bool folder = false;
    if (to->exists(&folder)) {
        if (folder) {
            target = to->child(getNameCString());
            // Gives up the reference taken above; target now has its own.
            to->release();
            if (sys_lexists(target->getCString())) {
                if (!overwrite)
                    raise("CSPath::copyFile", target->getCString(), EEXIST);
                target->remove();
            }
        } else if (!overwrite) {
            raise("CSPath::copyFile", to->getCString(), EEXIST);
        }
    }
    // Opened before the copy is created, so a source that cannot be opened leaves no empty file
    // behind.
    CSFile* source = openFile(eReadOnly);
    CSReleaser holdSource(CSReleaser::eRelease, source);
    CSFile* copy = target->createFile(eTruncate);
    CSReleaser holdCopy(CSReleaser::eRelease, copy);
    // References pass down a chain: files to their streams, streams to pipe. Each guard lets go
    // just before the next owner takes over.
    holdSource.handOver();
    CSInputStream* input = CSFileInputStream::newStream(source);
    CSReleaser holdInput(CSReleaser::eRelease, input);
    holdCopy.handOver();
    CSOutputStream* output = CSFileOutputStream::newStream(copy);
    holdInput.handOver();
    CSStream::pipe(output, input);
}

// Here to is the full path of the new link, with no lookup for a folder to put it in; with
// overwrite, whatever stands there is removed.
void CSPath::copyLink(CSPath* to, bool overwrite)
{
    CS_ENTER("CSPath::copyLink");
    if (sys_lexists(to->getCString())) {
        if (!overwrite)
            raise("CSPath::copyLink", to->getCString(), EEXIST);
        to->remove();
    }
    sys_symlinkCopy(getCString(), to->getCString());
}

// If to exists, the copy goes inside it under this folder's name: "/s/a" to "/d" makes "/d/a".
// Otherwise to itself becomes the copy. With overwrite, an older entry of that name is replaced,
// not merged.
void CSPath::copyDir(CSPath* to, bool overwrite)
{
    CS_ENTER("CSPath::copyDir");
    to->retain();
    CSPath* target = to;
    CSReleaser holdTarget(CSReleaser::eReleaseVariable, &target);
    if (sys_lexists(to->getCString())) {
        if (!to->isDir())
            raise("CSPath::copyDir", to->getCString(), ENOTDIR);
        target = to->child(getNameCString());
        to->release();
        if (sys_lexists(target->getCString())) {
            if (!overwrite)
                raise("CSPath::copyDir", target->getCString(), EEXIST);
            target->remove();
        }
    }
    // The folder must exist before the loop: copyDir and copyFile then see target as a folder and
    // append the entry's name, so "/s/a/f" lands in "/d/a/f".
    target->makePath();
    CSDirectory* listing = CSDirectory::newDirectory(this);
    CSReleaser guard(CSReleaser::eRelease, listing);
    listing->open();
    while (listing->next()) {
        CSThread::signalCheck();
        CSPath* entry = child(listing->name());
        CSReleaser hold(CSReleaser::eRelease, entry);
        if (listing->isDir()) {
            entry->copyDir(target, overwrite);
        } else if (sys_isLink(entry->getCString())) {
            // copyLink appends no name, so the full path is built here.
            CSPath* copy = target->child(listing->name());
            CSReleaser holdCopy(CSReleaser::eRelease, copy);
            entry->copyLink(copy, overwrite);
        } else {
            entry->copyFile(target, overwrite);
        }
    }
}

void CSPath::copyTo(CSPath* to, bool overwrite)
{
    CS_ENTER("CSPath::copyTo");
    if (!sys_lexists(getCString()))
        raise("CSPath::copyTo", getCString(), ENOENT);
    if (sys_isRealDir(getCString()))
        copyDir(to, overwrite);
    else
        copyFile(to, overwrite);
}

// Moves to a free path, or into an existing folder under the present name; a name already taken
// there raises EEXIST. This object keeps its old path text, unlike after rename.
void CSPath::moveTo(CSPath* to)
{
    CS_ENTER("CSPath::moveTo");
    if (!sys_lexists(getCString()))
        raise("CSPath::moveTo", getCString(), ENOENT);
    bool folder = false;
    if (!to->exists(&folder)) {
        move(to);
        return;
    }
    if (!folder)
        raise("CSPath::moveTo", to->getCString(), ENOTDIR);
    CSPath* target = to->child(getNameCString());
    CSReleaser hold(CSReleaser::eRelease, target);
    if (sys_lexists(target->getCString()))
        raise("CSPath::moveTo", target->getCString(), EEXIST);
    move(target);
}

void CSPath::move(CSPath* to)
{
    CS_ENTER("CSPath::move");
    // One lock around the test and the rename keeps another thread in move or rename from taking
    // the name in between.
    CSLockGuard guard(CSRenameLock());
    if (sys_lexists(to->getCString()))
        raise("CSPath::move", to->getCString(), EEXIST);
    sys_rename(getCString(), to->getCString());
}

// Gives the entry a new name in its own folder, "/a/b" with "c" becoming "/a/c", and updates this
// object to match.
void CSPath::rename(const char* name)
{
    CS_ENTER("CSPath::rename");
    // A name, not a path: nothing that leaves the folder.
    if (!name || !*name || std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        raise("CSPath::rename", name ? name : "", EINVAL);
    retain();
    CSPath* folder = newPath(this, "..");
    CSReleaser holdFolder(CSReleaser::eRelease, folder);
    CSString* text = join(folder->getCString(), name);
    CSReleaser holdText(CSReleaser::eRelease, text);
    {
        CSLockGuard guard(CSRenameLock());
        if (sys_lexists(text->getCString()))
            raise("CSPath::rename", text->getCString(), EEXIST);
        sys_rename(getCString(), text->getCString());
    }
    // Swapped in after the rename has succeeded, so a failure leaves the old path in place; the
    // reference to text moves to the member.
    holdText.handOver();
    m_Path->release();
    m_Path = text;
}

void CSPath::touch(bool createFolders)
{
    CS_ENTER("CSPath::touch");
    CSFile* file = createFolders ? createFile(eReadOnly) : openFile(eReadOnly | eCreate);
    file->close();
    file->release();
}

CSDirectory* CSPath::openDirectory()
{
    CSDirectory* listing = CSDirectory::newDirectory(this);
    // Releases the listing if open raises; otherwise the caller gets the reference.
    CSReleaser guard(CSReleaser::eRelease, listing);
    listing->open();
    guard.handOver();
    return listing;
}
