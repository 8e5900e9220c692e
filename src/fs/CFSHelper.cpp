/*
 * Reads and writes the metadata of single entries through Linux system calls. The getters and
 * setters that take a CPath test it with checkPath, make it absolute and encode it, then act on
 * the entry itself rather than on a link's target. The attribute word and the creation time are
 * kept as decimal text in two extended attributes. Entry facts combine one statx with these
 * values, which come from CAttributeMemo when it finds them. Where a failure is logged, errno is
 * set again afterwards for the caller.
 */
#include "CFSHelper.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CAttributeMemo.h"
#include "CGlobal.h"

// These names are the storage format: values written under them are found again only while they
// stay the same. The "user." prefix is the namespace open to ordinary programs.
const char* const CFSHelper::kAttributesXattr = "user.quillmere.attributes";
const char* const CFSHelper::kCreatedXattr = "user.quillmere.created";

namespace {

// Errors that say the file system (or this kind of entry) keeps no user attributes.
bool fsHelperIsNoXattrSupport(int code)
{
    // Linux answers EPERM when a user attribute is set on a link or special file, so it counts as
    // lack of support.
    return code == ENOTSUP || code == EOPNOTSUPP || code == EPERM;
}

// Reads a small decimal value stored in an extended attribute. Returns 1 when
// read, 0 when absent, -1 on failure (errno set), -2 when unsupported.
int fsHelperReadXattrNumber(const QByteArray& path, const char* name, qint64* value)
{
    // Room for 31 characters and the closing NUL; the longest qint64 takes 20. A longer value
    // fails with ERANGE and so returns -1.
    char buffer[32];
    errno = 0;
    const ssize_t n = ::lgetxattr(path.constData(), name, buffer, sizeof(buffer) - 1);
    if (n < 0) {
        if (errno == ENODATA)
            return 0;
        if (fsHelperIsNoXattrSupport(errno))
            return -2;
        return -1;
    }
    buffer[n] = '\0';
    bool ok = false;
    const qint64 v = QByteArray(buffer, int(n)).trimmed().toLongLong(&ok);
    if (!ok)
        return 0; // a value we cannot read counts as absent
    *value = v;
    return 1;
}

qint64 wallClockNs()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The program's own extended attributes of an entry (never a link);
// *complete is false when a read failed for another reason than the value
// or the support being absent.
CAttributeMemo::Attributes readOwnAttributes(const QByteArray& nativePath, bool* complete)
{
    *complete = true;
    CAttributeMemo::Attributes attributes;
    // One listing of the stored names first: most entries carry neither
    // value, and each read is a path walk of its own.
    char names[1024];
    errno = 0;
    const ssize_t listed = ::llistxattr(nativePath.constData(), names, sizeof(names));
    // Both start as true so that a failed listing, such as ERANGE for more than 1024 bytes of
    // names, still leads to the reads themselves; complete is then false and the result is not
    // remembered.
    bool hasAttributes = true;
    bool hasCreated = true;
    if (listed >= 0) {
        const QByteArray list = QByteArray::fromRawData(names, int(listed));
        // The list holds names each ended by a NUL. Searching with that NUL keeps a longer name
        // that merely begins the same from matching.
        hasAttributes = list.contains(QByteArray(CFSHelper::kAttributesXattr) + '\0');
        hasCreated = list.contains(QByteArray(CFSHelper::kCreatedXattr) + '\0');
    } else if (errno == ENOTSUP || errno == EOPNOTSUPP) {
        attributes.kept = false;
    } else {
        *complete = false;
    }
    qint64 value = 0;
    if (attributes.kept && hasAttributes) {
        const int read = fsHelperReadXattrNumber(nativePath, CFSHelper::kAttributesXattr, &value);
        attributes.kept = read != -2;
        *complete = *complete && read != -1;
        if (read == 1)
            attributes.attributeWord = quint32(value);
    }
    // Without user attributes there is no stored creation time either.
    qint64 created = 0;
    const int createdRead
        = attributes.kept && hasCreated ? fsHelperReadXattrNumber(nativePath, CFSHelper::kCreatedXattr, &created) : 0;
    *complete = *complete && createdRead != -1;
    if (createdRead == 1) {
        attributes.hasCreated = true;
        attributes.createdMs = created;
    }
    return attributes;
}

} // namespace

bool CFSHelper::readEntryFacts(const QString& absolutePath, EntryFacts& facts)
{
    const QByteArray native = QFile::encodeName(absolutePath);
    unsigned int type = 0;
    if (readEntryFactsAt(AT_FDCWD, native.constData(), native, facts, &type))
        return true;
    const int fsErrorCode = errno;
    LOG_CRITICAL << "CFSHelper::readEntryFacts" << qt_error_string(fsErrorCode) << absolutePath;
    errno = fsErrorCode;
    return false;
}

// name, taken relative to folderFd, and nativePath must mean the same entry: statx uses the first,
// the attribute reads the second. A failed statx returns false with errno set and no log entry,
// since a listing takes it for an entry that has vanished.
bool CFSHelper::readEntryFactsAt(int folderFd, const char* name, const QByteArray& nativePath, EntryFacts& facts,
                                 unsigned int* type)
{
    facts = EntryFacts();
    struct statx stx;
    std::memset(&stx, 0, sizeof(stx));
    errno = 0;
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_CTIME | STATX_INO, &stx)
        != 0)
        return false;
    if (type)
        *type = stx.stx_mode & S_IFMT;
    facts.isDir = S_ISDIR(stx.stx_mode);
    facts.size = facts.isDir ? 0 : qint64(stx.stx_size);
    facts.modifiedMs = qint64(stx.stx_mtime.tv_sec) * 1000 + stx.stx_mtime.tv_nsec / 1000000;
    // The bits follow QFile::Permissions, where the owner appears twice, as owner and as user.
    // Mode 0644 gives 0x4400 | 0x2200 | 0x0040 | 0x0004 = 0x6644.
    const mode_t m = stx.stx_mode;
    quint32 p = 0;
    if (m & S_IRUSR)
        p |= 0x4400; // ReadOwner | ReadUser
    if (m & S_IWUSR)
        p |= 0x2200;
    if (m & S_IXUSR)
        p |= 0x1100;
    if (m & S_IRGRP)
        p |= 0x0040;
    if (m & S_IWGRP)
        p |= 0x0020;
    if (m & S_IXGRP)
        p |= 0x0010;
    if (m & S_IROTH)
        p |= 0x0004;
    if (m & S_IWOTH)
        p |= 0x0002;
    if (m & S_IXOTH)
        p |= 0x0001;
    facts.permissions = p;
    if (S_ISLNK(stx.stx_mode))
        return true; // a link's own attributes are never read
    CAttributeMemo::Attributes attributes;
    // stx_mask tells which fields the file system filled in. Without inode and change time an
    // entry cannot be recognised, so the memo is passed over.
    const bool memoUsable = (stx.stx_mask & (STATX_CTIME | STATX_INO)) == (STATX_CTIME | STATX_INO);
    // An inode number is unique only within its device, so the device goes into the key: major 8,
    // minor 1 becomes 0x0000000800000001.
    const CAttributeMemo::Key key{(quint64(stx.stx_dev_major) << 32) | stx.stx_dev_minor, stx.stx_ino};
    // Writing an extended attribute moves the change time, so it goes along with the key to tell
    // values read before such a change from present ones.
    const qint64 changeTimeNs = qint64(stx.stx_ctime.tv_sec) * 1000000000 + stx.stx_ctime.tv_nsec;
    if (!memoUsable || !CAttributeMemo::instance().find(key, changeTimeNs, &attributes)) {
        const qint64 readStartNs = wallClockNs();
        bool complete = false;
        attributes = readOwnAttributes(nativePath, &complete);
        // An incomplete read is used this once but not kept; otherwise a passing failure could be
        // handed out again later.
        if (memoUsable && complete)
            CAttributeMemo::instance().remember(key, changeTimeNs, readStartNs, attributes);
    }
    facts.attributesKept = attributes.kept;
    facts.attributeWord = attributes.attributeWord;
    if (attributes.hasCreated) {
        facts.createdMs = attributes.createdMs;
    } else {
        // Not every file system records a birth time; the modification time then stands in for it.
        const struct statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
        facts.createdMs = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    return true;
}

QString CFSHelper::pathProblem(const CPath& path)
{
    // System calls stop at the first NUL, so "/a" followed by a NUL and "b" would act on "/a".
    if (path.toString().contains(QChar(0)))
        return QStringLiteral("The path contains a NUL character");
    if (path.hasDriveLetter() || path.isUNC())
        return QStringLiteral("Drive and network paths cannot be used on this system");
    if (path.climbsAboveRoot())
        return QStringLiteral("The path leads above the folder it starts in");
    return QString();
}

bool CFSHelper::checkPath(const CPath& path, const char* operation)
{
    const QString problem = pathProblem(path);
    if (problem.isEmpty())
        return true;
    // The log shows the NUL as text: the line must not end where the path does.
    QString shown = path.toString();
    shown.replace(QChar(0), QLatin1String("\\0"));
    LOG_CRITICAL << operation << problem << shown;
    errno = EINVAL;
    return false;
}

bool CFSHelper::checkEntryName(const CPath& folder, const QString& name, const char* operation, CPath* path)
{
    // Only a separator, a drive colon, a mark or a dot name can change on the
    // way into a path; every other name is taken as it is, without the cost
    // of building the path in a long listing.
    static const QChar kByteOrderMark(0xFEFF);
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) && !name.contains(kByteOrderMark)
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
    if (plain && !path)
        return true;
    const CPath entry = CPath(folder).append(name);
    // The name passes only if the built path gives back the same last component and the same
    // folder; a name that was split, cleaned or resolved on the way fails one of the two.
    if (entry.lastComponent() == name && entry.parent() == folder) {
        if (path)
            *path = entry;
        return true;
    }
    QString shown = name;
    shown.replace(QChar(0), QLatin1String("\\0"));
    LOG_CRITICAL << operation << "a name that cannot be used as a path component" << folder << shown;
    errno = EINVAL;
    return false;
}

// An absolute path comes back as it is; only a relative one is joined to the current folder and
// cleaned: in "/work", "x/../a" becomes "/work/a".
QString CFSHelper::nativeAbsoluteFilePath(const CPath& path)
{
    const QString text = path.toString();
    if (text.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(text))
        return text;
    return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + text);
}

// Returns 0 both when no word is stored and when the volume keeps none; supported tells the two
// apart. InvalidAttributes means a failure, with the reason in errno.
quint32 CFSHelper::getFileAttributes(const CPath& path, bool* supported)
{
    if (supported)
        *supported = true;
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return 0;
    }
    if (!checkPath(path, "CFSHelper::getFileAttributes"))
        return InvalidAttributes;
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    struct stat st;
    errno = 0;
    if (::lstat(native.constData(), &st) != 0) {
        const int fsErrorCode = errno;
        LOG_CRITICAL << "CFSHelper::getFileAttributes" << qt_error_string(fsErrorCode) << path;
        errno = fsErrorCode;
        return InvalidAttributes;
    }
    qint64 value = 0;
    const int r = fsHelperReadXattrNumber(native, kAttributesXattr, &value);
    if (r == -2) {
        if (supported)
            *supported = false;
        return 0;
    }
    if (r < 0) {
        const int fsErrorCode = errno;
        LOG_CRITICAL << "CFSHelper::getFileAttributes" << qt_error_string(fsErrorCode) << path;
        errno = fsErrorCode;
        return InvalidAttributes;
    }
    if (r == 0)
        return 0;
    return quint32(value);
}

bool CFSHelper::setFileAttributes(const CPath& path, quint32 word)
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return false;
    }
    if (!checkPath(path, "CFSHelper::setFileAttributes"))
        return false;
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    errno = 0;
    int rc;
    // Zero is stored as absence, which getFileAttributes reads back as 0. Removing a word that was
    // not there is a success too.
    if (word == 0) {
        rc = ::lremovexattr(native.constData(), kAttributesXattr);
        if (rc != 0 && errno == ENODATA)
            rc = 0;
    } else {
        // Decimal text, as fsHelperReadXattrNumber expects: 0x21 is stored as "33". The flags
        // value 0 creates the attribute or replaces it.
        const QByteArray value = QByteArray::number(word);
        rc = ::lsetxattr(native.constData(), kAttributesXattr, value.constData(), size_t(value.size()), 0);
    }
    if (rc == 0)
        return true;
    if (fsHelperIsNoXattrSupport(errno)) {
        // Nothing can be kept here; attributes compare as equal on such volumes.
        struct stat st;
        if (::lstat(native.constData(), &st) == 0)
            return true;
    }
    const int fsErrorCode = errno;
    LOG_CRITICAL << "CFSHelper::setFileAttributes" << qt_error_string(fsErrorCode) << path;
    errno = fsErrorCode;
    return false;
}

// The stored value comes first because Linux has no call to set a birth time, so setCreationTime
// can only leave its value in the attribute. Next come the file system's birth time and then the
// modification time.
QDateTime CFSHelper::creationTime(const CPath& path)
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return QDateTime();
    }
    if (!checkPath(path, "CFSHelper::creationTime"))
        return QDateTime();
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    qint64 ms = 0;
    if (fsHelperReadXattrNumber(native, kCreatedXattr, &ms) == 1)
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);

    struct statx stx;
    std::memset(&stx, 0, sizeof(stx));
    errno = 0;
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &stx) != 0) {
        const int fsErrorCode = errno;
        LOG_CRITICAL << "CFSHelper::creationTime" << qt_error_string(fsErrorCode) << path;
        errno = fsErrorCode;
        return QDateTime();
    }
    const struct statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

// Unlike creationTime it does not fall back on the file system's times: an invalid QDateTime means
// that no value could be read from the attribute.
QDateTime CFSHelper::storedCreationTime(const CPath& path)
{
    if (path.isEmpty() || !checkPath(path, "CFSHelper::storedCreationTime"))
        return QDateTime();
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    qint64 ms = 0;
    if (fsHelperReadXattrNumber(native, kCreatedXattr, &ms) == 1)
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime();
}

bool CFSHelper::setCreationTime(const CPath& path, const QDateTime& created)
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return false;
    }
    if (!created.isValid()) {
        KX_ASSERT(created.isValid());
        return false;
    }
    if (!checkPath(path, "CFSHelper::setCreationTime"))
        return false;
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    const QByteArray value = QByteArray::number(created.toMSecsSinceEpoch());
    errno = 0;
    if (::lsetxattr(native.constData(), kCreatedXattr, value.constData(), size_t(value.size()), 0) == 0)
        return true;
    if (fsHelperIsNoXattrSupport(errno)) {
        struct stat st;
        if (::lstat(native.constData(), &st) == 0)
            return true; // the volume keeps only its own birth time
    }
    const int fsErrorCode = errno;
    LOG_CRITICAL << "CFSHelper::setCreationTime" << qt_error_string(fsErrorCode) << path;
    errno = fsErrorCode;
    return false;
}

bool CFSHelper::setFileTimes(const CPath& path, const QDateTime& modified, const QDateTime& accessed)
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return false;
    }
    struct timespec times[2];
    // utimensat takes the access time first and the modification time second.
    const QDateTime* values[2] = {&accessed, &modified};
    for (int i = 0; i < 2; ++i) {
        if (values[i]->isValid()) {
            const qint64 ms = values[i]->toMSecsSinceEpoch();
            qint64 sec = ms / 1000;
            qint64 rest = ms % 1000;
            // C++ division rounds toward zero, but tv_nsec must not be negative. For -1500 ms, sec
            // is -1 and rest -500; the correction makes them -2 and 500, which is the same moment.
            if (rest < 0) {
                rest += 1000;
                sec -= 1;
            }
            times[i].tv_sec = time_t(sec);
            times[i].tv_nsec = long(rest * 1000000);
        } else {
            times[i].tv_sec = 0;
            // Leaves this time of the entry unchanged, so a caller can set just one by passing an
            // invalid value for the other.
            times[i].tv_nsec = UTIME_OMIT;
        }
    }
    if (!checkPath(path, "CFSHelper::setFileTimes"))
        return false;
    const QByteArray native = QFile::encodeName(nativeAbsoluteFilePath(path));
    errno = 0;
    if (::utimensat(AT_FDCWD, native.constData(), times, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    const int fsErrorCode = errno;
    LOG_CRITICAL << "CFSHelper::setFileTimes" << qt_error_string(fsErrorCode) << path;
    errno = fsErrorCode;
    return false;
}

// False can mean either a case-sensitive volume or a failure; ok tells which.
bool CFSHelper::isCaseInsensitiveVolume(const CPath& path, bool* ok)
{
    // Magic numbers of the volumes that find names in any case.
    constexpr unsigned long kMsdosMagic = 0x4d44;
    constexpr unsigned long kExfatMagic = 0x2011BAB0;
    constexpr unsigned long kCifsMagic = 0xFF534D42;
    constexpr unsigned long kSmb2Magic = 0xFE534D42;
    constexpr unsigned long kSmbMagic = 0x517B;

    if (!checkPath(path, "CFSHelper::isCaseInsensitiveVolume")) {
        if (ok)
            *ok = false;
        return false;
    }
    // Walk up to the nearest existing entry: a missing name still lives on
    // the volume of its parent.
    CPath probe(nativeAbsoluteFilePath(path));
    struct statfs sfs;
    // For "/data/new/x" with only "/data" present, ENOENT leads to "/data/new" and then "/data".
    // ENOTDIR, a file in the middle of the path, also moves up; other errors, such as EACCES, end
    // the search as a failure.
    for (;;) {
        const QByteArray native = QFile::encodeName(probe.toString());
        errno = 0;
        if (::statfs(native.constData(), &sfs) == 0)
            break;
        if ((errno != ENOENT && errno != ENOTDIR) || !probe.hasParent()) {
            if (ok)
                *ok = false;
            const int fsErrorCode = errno;
            LOG_CRITICAL << "CFSHelper::isCaseInsensitiveVolume" << qt_error_string(fsErrorCode) << path;
            errno = fsErrorCode;
            return false;
        }
        probe = probe.parent();
    }
    if (ok)
        *ok = true;
    // f_type may be a signed type, so a number with its top bit set, such as 0xFF534D42, could
    // arrive sign-extended; the mask leaves the 32 bits that the constants have.
    const unsigned long type = static_cast<unsigned long>(sfs.f_type) & 0xFFFFFFFFul;
    return type == kMsdosMagic || type == kExfatMagic || type == kCifsMagic || type == kSmb2Magic || type == kSmbMagic;
}
