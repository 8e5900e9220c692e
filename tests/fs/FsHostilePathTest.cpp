/*
 * Runs a table of file-system calls against a table of paths that would lead elsewhere if they
 * were cut, climbed or read as relative. The fixture builds a small tree, makes a folder inside it
 * the current one and remembers which folders outside already existed. For each pair of call and
 * path the main test expects a refusal, one log line with the reason and an unchanged snapshot of
 * the tree. Further tests cover names that contain a backslash, which Linux allows but a CPath
 * treats as a separator.
 */
#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "fs/CDir.h"
#include "fs/CDirIterator.h"
#include "fs/CFSHelper.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "fs/CProgressEnabledDir.h"

// One line per entry below the root, with everything an operation could have
// changed: kind, size, content, mode, times, link target, our attributes.
static QStringList fsHostileSnapshot(const QString& root)
{
    QStringList lines;
    // System makes the listing include dangling links and special files, which QDir otherwise
    // leaves out. Links to folders are listed but not entered, since FollowSymlinks is not given.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        // lstat describes a link itself, so a changed link shows up even when its target is the
        // same or missing. An entry that cannot be read still gets a line, and its appearance
        // counts as a difference.
        if (::lstat(native.constData(), &st) != 0) {
            lines.append(path + QStringLiteral(" unreadable"));
            continue;
        }
        QString line = QDir(root).relativeFilePath(path)
            + QStringLiteral(" mode=%1 size=%2 mtime=%3.%4")
                  .arg(st.st_mode, 0, 8)
                  .arg(qint64(st.st_size))
                  .arg(qint64(st.st_mtim.tv_sec))
                  .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" link=") + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(st.st_mode))
            line += QStringLiteral(" data=") + QString::fromLatin1(qmReadFile(path).toHex());
        // A missing attribute gives -1 and adds nothing, while an empty one gives 0 and adds
        // "name=", so the two states stay distinguishable. One byte of the buffer is held back,
        // which leaves room for values of up to 63 bytes.
        for (const char* name : {CFSHelper::kAttributesXattr, CFSHelper::kCreatedXattr}) {
            char value[64] = {};
            const ssize_t n = ::lgetxattr(native.constData(), name, value, sizeof(value) - 1);
            if (n >= 0)
                line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(name), QString::fromLatin1(value, int(n)));
        }
        lines.append(line);
    }
    // The iterator promises no order. Sorted lines make two snapshots of the same tree equal.
    lines.sort();
    return lines;
}

// Whether an entry exists without following a final link.
static bool fsHostileEntryExists(const QString& path)
{
    struct stat st;
    // A dangling link counts as present here, where QFileInfo::exists would follow it and answer
    // false.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A Space-like tree, with the current folder inside it so that a path that
// climbs or a drive path taken as relative would land where the snapshot sees
// it. Network roots would land below "/": those folders are watched too.
class FsHostilePath : public testing::Test
{
protected:
    // Builds the tree first, then notes the state outside it, and changes the current folder last.
    // The ASSERT macros leave SetUp at the first failure, so a failed write means that the current
    // folder was not changed.
    void SetUp() override
    {
        m_Root = m_Dir.path();
        m_Photos = m_Root + QStringLiteral("/space/photos");
        ASSERT_TRUE(qmWriteFile(m_Photos + QStringLiteral("/p1.jpg"), "first photo"));
        ASSERT_TRUE(qmWriteFile(m_Photos + QStringLiteral("/p2.jpg"), "second photo"));
        ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/space/notes.txt"), "notes"));
        ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/space/album/a.jpg"), "album"));
        // Attributes on the file that a cut name would reach.
        CFSHelper::setFileAttributes(CPath(m_Photos + QStringLiteral("/p1.jpg")), CFSHelper::AttrHidden);
        // The process id keeps the name apart from other runs on the same machine and makes it
        // unlikely that such a folder already exists at the root.
        m_Server = QStringLiteral("QMTESTSRV%1").arg(::getpid());
        // These are the places where the network and long-path samples would end up if their
        // backslashes were simply turned into slashes, for example "/QMTESTSRV" with the process
        // id for the UNC root.
        m_OutsideWatched
            = QStringList {QString(QStringLiteral("/") + m_Server), QStringLiteral("/?/C:/qmtest%1").arg(::getpid())};
        // The parents "/?" and "/?/C:" may have existed before the test. TearDown removes them
        // only if they are recorded here as absent.
        for (const QString& path : {QStringLiteral("/?"), QStringLiteral("/?/C:")})
            m_PreExisting.insert(path, fsHostileEntryExists(path));
        m_PreviousCurrent = QDir::currentPath();
        // From here "../../climbed" leads to the test root: up from "photos" to "space", then up
        // to the root. A climb that got through would thus appear in the snapshot instead of
        // somewhere unseen.
        ASSERT_TRUE(QDir::setCurrent(m_Photos));
    }

    void TearDown() override
    {
        // The current folder lies inside the temporary tree, so it is left before m_Dir is
        // destroyed, which happens after TearDown.
        QDir::setCurrent(m_PreviousCurrent);
        // Only a broken layer makes these; take them away again.
        for (const QString& path : m_OutsideWatched) {
            if (fsHostileEntryExists(path))
                QDir(path).removeRecursively();
        }
        // The inner folder goes first, as rmdir takes only empty folders and "/?" still holds "C:"
        // until then. A folder with other content stays for the same reason.
        for (const QString& path : {QStringLiteral("/?/C:"), QStringLiteral("/?")}) {
            if (!m_PreExisting.value(path) && fsHostileEntryExists(path))
                QDir().rmdir(path);
        }
    }

    // One path to be refused. The reason is a piece of the log text that the refusal must contain,
    // so a call that fails for some unrelated cause does not pass.
    struct Hostile
    {
        const char* label;
        CPath path;
        QString reason;
    };

    QList<Hostile> hostilePaths() const
    {
        // Built from a QChar because a NUL written inside a literal would end the text for
        // functions that take a plain C string.
        const QString nul(QChar(0));
        const QString nulReason = QStringLiteral("NUL character");
        const QString rootReason = QStringLiteral("Drive and network paths");
        const QString pid = QString::number(::getpid());
        // A C string ends at its NUL, so "photos\0.old" would reach the existing folder "photos",
        // and "p1.jpg\0.old" the photo that carries the Hidden attribute. The third sample would
        // create a new entry "fresh". The samples with a prefix come both as written and through
        // fromNativePath, because the refusal has to hold whichever way the path was built.
        return {
            {"NUL cutting to a folder", CPath(m_Photos + nul + QStringLiteral(".old")), nulReason},
            {"NUL cutting to a file", CPath(m_Photos + QStringLiteral("/p1.jpg") + nul + QStringLiteral(".old")),
                nulReason},
            {"NUL cutting to a new name", CPath(m_Root + QStringLiteral("/space/fresh") + nul + QStringLiteral(".x")),
                nulReason},
            {"UNC root", CPath(QStringLiteral("\\\\%1\\share\\x").arg(m_Server)), rootReason},
            {"UNC by name-space prefix",
                CPath::fromNativePath(QStringLiteral("\\\\?\\UNC\\%1\\share\\x").arg(m_Server)), rootReason},
            {"long-path prefix as written", CPath(QStringLiteral("\\\\?\\C:\\qmtest%1").arg(pid)), rootReason},
            {"long-path prefix stripped", CPath::fromNativePath(QStringLiteral("\\\\?\\C:\\x")), rootReason},
            {"drive root", CPath(QStringLiteral("C:\\x")), rootReason},
            {"climbing", CPath(QStringLiteral("../../climbed")), QStringLiteral("leads above")},
        };
    }

    // One call wrapped so that true means refused, whatever the call itself returns: false, an
    // empty list, an invalid object or an error value.
    struct Operation
    {
        const char* name;
        // True when the operation refused (its failure result).
        std::function<bool(const CPath&)> refused;
    };

    QList<Operation> operations() const
    {
        // The lambdas below capture by value, because they outlive these locals in the returned
        // list.
        const CPath photos(m_Photos);
        // This target must not exist, so that a call with the hostile path as its source cannot
        // fail merely because the target is taken. It lies below the root, where the snapshot
        // would show it.
        const CPath fresh(m_Root + QStringLiteral("/fresh-target"));
        // An existing file and folder serve as the good side of two-path calls; then the hostile
        // target is the only reason left for a refusal.
        const CPath notes(m_Root + QStringLiteral("/space/notes.txt"));
        const CPath album(m_Root + QStringLiteral("/space/album"));
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1000000000000LL, Qt::UTC);
        // The table holds members, static calls, string and CPath overloads and both sides of
        // two-path calls, as each is an entry of its own that has to check the path. Queries are
        // included as well: an answer about the folder a cut path leads to would mislead the
        // caller even though nothing is written.
        return {
            {"CDir::mkdir", [=](const CPath& h) { return !CDir(photos).mkdir(h); }},
            {"CDir::mkpath", [=](const CPath& h) { return !CDir(photos).mkpath(h); }},
            {"CDir::rmpath", [=](const CPath& h) { return !CDir(photos).rmpath(h); }},
            {"CDir::rmdir", [=](const CPath& h) { return !CDir(photos).rmdir(h); }},
            {"CDir::rmdir recursive", [=](const CPath& h) { return !CDir(photos).rmdir(h, true); }},
            {"CDir::removeRecursively", [=](const CPath& h) { return !CDir(photos).removeRecursively(h); }},
            {"CDir::rename from", [=](const CPath& h) { return !CDir(photos).rename(h, fresh); }},
            {"CDir::rename to", [=](const CPath& h) { return !CDir(photos).rename(notes, h); }},
            {"CDir::copyRecursively from",
                [=](const CPath& h) { return !CDir(photos).copyRecursively(h, fresh, true); }},
            {"CDir::copyRecursively to", [=](const CPath& h) { return !CDir(photos).copyRecursively(album, h, true); }},
            {"CDir::exists", [=](const CPath& h) { return !CDir(photos).exists(h); }},
            {"CDir::existsCS of a name", [=](const CPath& h) { return !CDir(photos).existsCS(h.toString()); }},
            {"CDir::isProtectedPath", [=](const CPath& h) { return CDir::isProtectedPath(h); }},
            {"CDir::entryList", [=](const CPath& h) { return CDir(h).entryList(all).isEmpty(); }},
            {"CDir::entryList of names",
                [=](const CPath& h) { return CDir(h).entryList({QStringLiteral("p1.jpg")}, true, all).isEmpty(); }},
            {"CDir::entryInfoList", [=](const CPath& h) { return CDir(h).entryInfoList(all).isEmpty(); }},
            {"CDir::removeEntries", [=](const CPath& h) { return !CDir(h).removeEntries({}); }},
            {"CDir::copyTo", [=](const CPath& h) { return !CDir(h).copyTo(fresh, true); }},
            {"CDir::existsCS", [=](const CPath& h) { return !CDir(h).existsCS(); }},
            {"CDir::hasEntries", [=](const CPath& h) { return !CDir(h).hasEntries(all); }},
            {"CDir::cdUp", [=](const CPath& h) { return !CDir(h).cdUp(); }},
            {"CDir::mkdir of a name", [=](const CPath& h) { return !CDir(photos).mkdir(h.toString()); }},
            {"CDir::rmdir of a name", [=](const CPath& h) { return !CDir(photos).rmdir(h.toString()); }},
            {"CDir::rename of names from",
                [=](const CPath& h) { return !CDir(photos).rename(h.toString(), fresh.toString()); }},
            {"CDir::rename of names to",
                [=](const CPath& h) { return !CDir(photos).rename(notes.toString(), h.toString()); }},
            {"CDir::remove of a name", [=](const CPath& h) { return !CDir(photos).remove(h.toString()); }},
            {"CDir::exists of a name", [=](const CPath& h) { return !CDir(photos).exists(h.toString()); }},
            {"CDir::cd",
                [=](const CPath& h) {
                    CDir dir(photos);
                    // The return value alone is not enough: after a refused cd the object must
                    // still stand on its old folder.
                    return !dir.cd(h.toString()) && CPath(dir.path()) == photos;
                }},
            {"CDir::exists of the folder", [=](const CPath& h) { return !CDir(h).exists(); }},
            {"CDir::isReadable", [=](const CPath& h) { return !CDir(h).isReadable(); }},
            {"CDir::canonicalPath", [=](const CPath& h) { return CDir(h).canonicalPath().isEmpty(); }},
            {"CDir::count", [=](const CPath& h) { return CDir(h).count() == 0; }},
            {"CDir::operator[]", [=](const CPath& h) { return CDir(h)[0].isEmpty(); }},
            {"CDir::isEmpty", [=](const CPath& h) { return CDir(h).isEmpty(all); }},
            {"CDir::setCurrent",
                [=](const CPath& h) {
                    const QString current = QDir::currentPath();
                    const bool changed = CDir::setCurrent(h.toString());
                    const bool refused = !changed && QDir::currentPath() == current;
                    // Put back whatever happened, because the climbing sample and the operations
                    // that follow depend on "photos" being the current folder.
                    QDir::setCurrent(current);
                    return refused;
                }},
            {"CDirIterator",
                [=](const CPath& h) {
                    CDirIterator it(h, all, QDirIterator::Subdirectories);
                    // Having no entries could also mean an empty folder. The error text and EINVAL
                    // are what set a refusal apart from that.
                    return !it.hasNext() && !it.errorString().isEmpty() && errno == EINVAL;
                }},
            {"CDirIterator::collect",
                [=](const CPath& h) {
                    // Not recursive: listed, the cut folder's files would all
                    // look like folders ("photos\0.old/p1.jpg" is "photos").
                    CDirIterator it(h, QStringList {QStringLiteral("*")}, all);
                    QList<CFileInfo> folders;
                    QList<CFileInfo> files;
                    // Starts at -1 so that the expected 0 shows that collect wrote the total even
                    // though it failed.
                    qint64 total = -1;
                    return !it.collect(folders, files, total) && folders.isEmpty() && files.isEmpty() && total == 0;
                }},
            {"CFSVolumeInfo", [=](const CPath& h) { return !CFSVolumeInfo(h).isValid(); }},
            {"CFSVolumeInfo::getRootPathByPath",
                [=](const CPath& h) { return CFSVolumeInfo::getRootPathByPath(h).isEmpty(); }},
            {"CFSVolumeInfo::getFsTypeByPath",
                [=](const CPath& h) {
                    // Set to true beforehand, so the check notices a call that returns UNKNOWN
                    // without clearing the flag.
                    bool ok = true;
                    return CFSVolumeInfo::getFsTypeByPath(h, &ok) == CFSVolumeInfo::UNKNOWN && !ok;
                }},
            {"CProgressEnabledDir::size",
                [=](const CPath& h) { return CProgressEnabledDir(h).size({}, all, true) == -1; }},
            {"CFile::open", [=](const CPath& h) { return !CFile(h).open(QIODevice::WriteOnly | QIODevice::Truncate); }},
            {"CFile::remove", [=](const CPath& h) { return !CFile(h).remove(); }},
            {"CFile::copy from", [=](const CPath& h) { return !CFile(h).copy(fresh, true); }},
            {"CFile::copy to", [=](const CPath& h) { return !CFile(notes).copy(h, true); }},
            {"CFile::rename from", [=](const CPath& h) { return !CFile(h).rename(fresh, true); }},
            {"CFile::rename to", [=](const CPath& h) { return !CFile(notes).rename(h, true); }},
            {"CFile::setPermissions", [=](const CPath& h) { return !CFile(h).setPermissions(QFile::ReadOwner); }},
            {"CFile::permissions", [=](const CPath& h) { return CFile(h).permissions() == QFile::Permissions(); }},
            {"CFile::existsCS", [=](const CPath& h) { return !CFile(h).existsCS(); }},
            {"CFile::lockExclusive", [=](const CPath& h) { return !CFile(h).lockExclusive(); }},
            {"CFile::isLockable", [=](const CPath& h) { return !CFile(h).isLockable(); }},
            {"CFSInfo::getAttributes",
                [=](const CPath& h) { return CFSInfo(h).getAttributes() == CFSInfo::Attributes(); }},
            {"CFSInfo::setAttributes", [=](const CPath& h) { return !CFSInfo(h).setAttributes(CFSInfo::ReadOnly); }},
            {"CFSInfo::setTimeStamps", [=](const CPath& h) { return !CFSInfo(h).setTimeStamps({}, when, when); }},
            {"CFSInfo::setCreationTime", [=](const CPath& h) { return !CFSInfo(h).setCreationTime(when); }},
            {"CFSInfo::getCreationTime", [=](const CPath& h) { return !CFSInfo(h).getCreationTime().isValid(); }},
            {"CFSInfo::existsCS",
                [=](const CPath& h) {
                    bool ok = true;
                    const bool found = CFSInfo(h).existsCS(&ok);
                    // Not found and not ok: the caller learns that the question could not be
                    // answered, which is different from a name that is simply absent.
                    return !found && !ok;
                }},
            {"CFile::copy static from", [=](const CPath& h) { return !CFile::copy(h, fresh); }},
            {"CFile::copy static to", [=](const CPath& h) { return !CFile::copy(notes, h); }},
            {"CFile::copyUnchanged from",
                [=](const CPath& h) { return CFile::copyUnchanged(h, fresh) == CFile::CopyFailed; }},
            {"CFile::copyUnchanged to",
                [=](const CPath& h) { return CFile::copyUnchanged(notes, h) == CFile::CopyFailed; }},
            {"CFile::rename static from", [=](const CPath& h) { return !CFile::rename(h, fresh); }},
            {"CFile::rename static to", [=](const CPath& h) { return !CFile::rename(notes, h); }},
            {"CFile::remove static", [=](const CPath& h) { return !CFile::remove(h); }},
            {"CFile::link to a target", [=](const CPath& h) { return !CFile::link(h, fresh); }},
            {"CFile::link named", [=](const CPath& h) { return !CFile::link(notes, h); }},
            {"CFile::exists", [=](const CPath& h) { return !CFile::exists(h); }},
            {"CFile::existsCS static", [=](const CPath& h) { return !CFile::existsCS(h); }},
            {"CFile::makePath", [=](const CPath& h) { return !CFile::makePath(h); }},
            {"CFileInfo::exists",
                [=](const CPath& h) { return !CFileInfo(h).exists(Qt::CaseSensitive, QDir::Files | QDir::Dirs); }},
            {"CFileInfo::attributes",
                [=](const CPath& h) { return CFileInfo(h).attributes() == CFSInfo::Attributes(); }},
            {"CFileInfo::creationTime", [=](const CPath& h) { return !CFileInfo(h).creationTime().isValid(); }},
        };
    }

    // Declared first and therefore destroyed last among the members, after TearDown has left the
    // folder.
    QmTestDir m_Dir;
    QString m_Root;
    QString m_Photos;
    QString m_Server;
    QStringList m_OutsideWatched;
    // Whether "/?" and "/?/C:" were there before the test; TearDown asks this before it removes
    // either of them.
    QMap<QString, bool> m_PreExisting;
    QString m_PreviousCurrent;
};

TEST_F(FsHostilePath, EveryEntryPointRefusesAndLeavesTheDiskAsItWas)
{
    // Taken once and used for all pairs, so a change made by any operation shows in the comparison
    // right after it.
    const QStringList before = fsHostileSnapshot(m_Root);
    ASSERT_FALSE(before.isEmpty());
    for (const Hostile& hostile : hostilePaths()) {
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(operation.name) + " with " + hostile.label);
            // A capture per pair, or the count of one refusal below would add up over the
            // operations.
            QmLogCapture log;
            EXPECT_TRUE(operation.refused(hostile.path));
            EXPECT_TRUE(log.contains(hostile.reason)) << log.text().toStdString();
            // One refusal, said once.
            EXPECT_EQ(log.count(hostile.reason), 1) << log.text().toStdString();
            const QStringList after = fsHostileSnapshot(m_Root);
            // Joined into one text because gtest prints a line-by-line difference for strings with
            // several lines, which points at the entry that changed.
            EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
            for (const QString& outside : m_OutsideWatched)
                EXPECT_FALSE(fsHostileEntryExists(outside)) << outside.toStdString();
            // Leaves the whole test, not just the inner loop. The tree no longer equals the first
            // snapshot, so the remaining pairs would fail as well.
            if (after != before)
                return; // one broken operation is enough to read
        }
    }
}

TEST_F(FsHostilePath, ANulInsideTheHomeFolderIsProtected)
{
    const QString home = QDir::homePath();
    const QString nul(QChar(0));
    // Cut at the NUL, the first two texts are the home folder itself and the third is an entry
    // directly in it. Protected is the answer that keeps a caller from deleting, so a path that
    // cannot be judged gets it too.
    for (const QString& text : QStringList {QString(home + nul), QString(home + nul + QStringLiteral("x")),
             QString(home + QStringLiteral("/x") + nul)}) {
        // The NUL is replaced in a copy of the text, so the trace shows the whole path and the
        // call still gets the real one.
        SCOPED_TRACE(QString(text).replace(QChar(0), QStringLiteral("\\0")).toStdString());
        QmLogCapture log;
        EXPECT_TRUE(CDir::isProtectedPath(CPath(text)));
        EXPECT_TRUE(log.contains(QStringLiteral("NUL character")));
    }
    // Names that are merely beside a protected folder stay removable.
    EXPECT_FALSE(CDir::isProtectedPath(CPath(m_Photos)));
}

TEST_F(FsHostilePath, RelativePathsStayBelowTheFolder)
{
    // The same operations without the climb work below the folder.
    CDir photos {CPath(m_Photos)};
    // "sub" does not exist, so the system itself could not resolve "sub/..". The call works
    // because the path is shortened to "inner" as text before it is used.
    EXPECT_TRUE(photos.mkdir(CPath(QStringLiteral("sub/../inner"))));
    EXPECT_TRUE(QFileInfo(m_Photos + QStringLiteral("/inner")).isDir());
    EXPECT_TRUE(photos.rmdir(CPath(QStringLiteral("inner"))));
    QmLogCapture log;
    // One step more: "sub/../../out" shortens to "../out", which would be "space/out" beside the
    // folder.
    EXPECT_FALSE(photos.mkdir(CPath(QStringLiteral("sub/../../out"))));
    EXPECT_FALSE(fsHostileEntryExists(m_Root + QStringLiteral("/space/out")));
    EXPECT_EQ(photos.lastError(), EINVAL);
}

TEST_F(FsHostilePath, NamesWithABackslashNeverReachAnotherEntry)
{
    // Linux allows '\' in a name; as a path it would climb to "space/victim".
    const QString victim = m_Root + QStringLiteral("/space/victim/keep.txt");
    ASSERT_TRUE(qmWriteFile(victim, "keep"));
    // On disk this is one folder inside "photos" whose name is "..\victim". With the backslash
    // read as a separator it becomes "photos/../victim", which is "space/victim".
    const QString odd = m_Photos + QStringLiteral("/..\\victim");
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(qmWriteFile(odd + QStringLiteral("/inner.txt"), "inner"));
    // The same name appended to this target would give "copy/../victim", that is "victim" directly
    // below the root. The loop checks that no such entry appears.
    const QString target = m_Root + QStringLiteral("/copy");

    struct Case
    {
        const char* name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"CDir::removeRecursively", [&] { return CDir(CPath(m_Photos)).removeRecursively(CPath(m_Photos)); }},
        {"CDir::removeEntries", [&] { return CDir(CPath(m_Photos)).removeEntries({}); }},
        {"CDir::copyRecursively", [&] { return CDir(CPath(m_Photos)).copyTo(CPath(target), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture log;
        // The oddly named folder can be neither removed nor copied, so the operation as a whole
        // has to report failure rather than pass over it in silence.
        EXPECT_FALSE(c.run());
        EXPECT_EQ(qmReadFile(victim), QByteArray("keep"));
        // The odd entry keeps its content too: it is left alone, not removed through some other
        // route.
        EXPECT_EQ(qmReadFile(odd + QStringLiteral("/inner.txt")), QByteArray("inner"));
        EXPECT_FALSE(fsHostileEntryExists(m_Root + QStringLiteral("/victim")));
        EXPECT_TRUE(log.contains(QStringLiteral("cannot be used as a path component")));
    }
}

TEST_F(FsHostilePath, ListingsNameNoOtherEntry)
{
    // "..\victim" read as a path is "space/victim"; a listed entry of that name
    // must not lead there, whichever way the folder is listed.
    const QString victim = m_Root + QStringLiteral("/space/victim");
    ASSERT_TRUE(qmWriteFile(victim, "keep"));
    ASSERT_TRUE(qmWriteFile(m_Photos + QStringLiteral("/..\\victim"), "odd"));
    // Read as a path, this name would be a file "name.txt" in a folder "sub", so a listing could
    // report a last component that is not an entry of "photos".
    ASSERT_TRUE(qmWriteFile(m_Photos + QStringLiteral("/sub\\name.txt"), "odd too"));
    const CPath photos(m_Photos);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

    struct Listing
    {
        const char* name;
        std::function<QStringList()> names;
    };
    // Turns listed entries into names the way a caller would, through the absolute path, and
    // writes an attribute through every entry. If one of them led to the victim, the attribute
    // would land there and the check at the end of the loop would find it.
    auto namesOf = [](const QList<CFileInfo>& entries) {
        QStringList names;
        for (const CFileInfo& entry : entries) {
            // What the rest of the program makes of the entry, and reaches through it.
            const CPath path(entry.absoluteFilePath());
            names.append(path.lastComponent());
            entry.fsInfo().setAttributes(CFSInfo::ReadOnly);
        }
        return names;
    };
    // The variants ask for the same folder with a filter, a pattern, exact names, another sort
    // order and by index. The tests expect the same handling of odd names from all of them,
    // whatever path the listing takes inside.
    const Listing listings[] = {
        {"CDir::entryInfoList, one readdir pass",
            [&] { return namesOf(CDir(photos).entryInfoList(all, QDir::Name)); }},
        {"CDir::entryInfoList with a pattern",
            [&] { return namesOf(CDir(photos).entryInfoList({QStringLiteral("*")}, all)); }},
        {"CDir::entryInfoList of names",
            [&] {
                // Here the odd name is asked for outright, along with a good one that must still
                // be found.
                return namesOf(CDir(photos).entryInfoList(
                    {QStringLiteral("..\\victim"), QStringLiteral("p1.jpg")}, true, all));
            }},
        {"CDir::entryInfoList sorted by time", [&] { return namesOf(CDir(photos).entryInfoList(all, QDir::Time)); }},
        {"CDir::entryList", [&] { return CDir(photos).entryList(all); }},
        {"CDir::entryList with a pattern", [&] { return CDir(photos).entryList({QStringLiteral("*")}, all); }},
        {"CDir::count and operator[]",
            [&] {
                CDir dir(photos);
                // count and operator[] take no filter of their own, so it is set on the object
                // before the first of them is called.
                dir.setFilter(all);
                QStringList names;
                for (uint i = 0; i < dir.count(); ++i)
                    names.append(dir[int(i)]);
                return names;
            }},
    };
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.name);
        QmLogCapture log;
        const QStringList names = listing.names();
        for (const QString& name : names) {
            // The rule for a listed name: appended to its folder, it gives a direct child with
            // exactly that name. "..\victim" would break the first check, "sub\name.txt" both.
            const CPath path = CPath(photos).append(name);
            EXPECT_EQ(path.parent(), photos) << name.toStdString();
            EXPECT_EQ(path.lastComponent(), name) << name.toStdString();
        }
        // Keeps the loop above from passing on an empty list; the ordinary photo has to be there
        // in all variants.
        EXPECT_TRUE(names.contains(QStringLiteral("p1.jpg")));
        EXPECT_FALSE(names.contains(QStringLiteral("victim")));
        EXPECT_TRUE(log.contains(QStringLiteral("cannot be used as a path component"))) << log.text().toStdString();
        // Zero means that no attribute write reached the victim. The variants that return plain
        // names write none, so for them the checks on the names carry the weight.
        EXPECT_EQ(CFSHelper::getFileAttributes(CPath(victim)), 0u);
        EXPECT_EQ(qmReadFile(victim), QByteArray("keep"));
    }
}
