/*
 * Checks a walk over a folder tree against listings of the same folders taken separately by path.
 * SetUp builds the tree on disk, allFolderKeys collects its folders with CDirListing::listFacts,
 * and the tests compare that with what CFSTreeWalker::walk hands to its visitor. Folders are named
 * by keys that begin and end with a slash, so the path of the temporary root plus a key is the
 * folder's path. Entries are compared as sorted lines of text, since the two sides need not list
 * them in the same order. The tests read the tree and leave it unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CDirListing.h"
#include "fs/CFSTreeWalker.h"

namespace {

// What a listing says of an entry, in a form that compares as a whole.
QString entryText(const CDirListing::FactEntry& entry)
{
    // Size, time and permissions are part of the text, so a difference in one of these facts fails
    // the comparison and is printed with the entry's name.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(entry.name)
        .arg(entry.facts.isDir ? QStringLiteral("dir") : QStringLiteral("file"))
        .arg(entry.facts.size)
        .arg(entry.facts.modifiedMs)
        .arg(entry.facts.permissions);
}

// Sorting removes the order in which the directory returned its entries, which no caller may rely
// on.
QStringList sortedTexts(const QList<CDirListing::FactEntry>& entries)
{
    QStringList texts;
    for (const CDirListing::FactEntry& entry : entries)
        texts << entryText(entry);
    texts.sort();
    return texts;
}

} // namespace

// A tree with links, a pipe, hidden entries, a name that is not UTF-8 and a
// chain of folders deeper than the levels that keep their descriptor.
class FsTreeWalkerTest : public ::testing::Test
{
protected:
    // The nested files rely on qmWriteFile making the missing parent folders; the links and the
    // pipe in "/a" come after the files because they need that folder.
    void SetUp() override
    {
        const QString root = m_Dir.path();
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/top.txt"), "top"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/.hidden"), "h"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/a/one.txt"), "1"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/a/b/two.txt"), "22"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/a/b/c/d/three.txt"), "333"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/\u00e4rger/\u00fc.txt"), "u"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty")));
        // A relative target is resolved from the folder that holds the link, so this one leads to
        // "/a" below the root.
        ASSERT_EQ(::symlink("a", QFile::encodeName(root + QStringLiteral("/linkToDir")).constData()), 0);
        ASSERT_EQ(::symlink("top.txt", QFile::encodeName(root + QStringLiteral("/a/linkToFile")).constData()), 0);
        // Opening a pipe for reading normally blocks until a writer comes, so a walk that opened
        // this entry to learn its facts could hang.
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/a/fifo")).constData(), 0600), 0);
        // The byte 0xff cannot occur in valid UTF-8. The name is therefore joined as bytes and
        // opened with the system call instead of going through a QString.
        const QByteArray badName = QFile::encodeName(root) + "/a/bad\xff.txt";
        const int bad = ::open(badName.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(bad, 0);
        ::close(bad);
        QString deep = root + QStringLiteral("/deep");
        // Six levels more than kHeldLevels, so the walk has to go on below the depth at which it
        // stops keeping descriptors.
        for (int level = 0; level < CFSTreeWalker::kHeldLevels + 6; ++level)
            deep += QStringLiteral("/l%1").arg(level);
        ASSERT_TRUE(qmWriteFile(deep + QStringLiteral("/bottom.txt"), "bottom"));
    }

    // Every real folder below the root (links not followed), by key.
    QSet<QString> allFolderKeys() const
    {
        QSet<QString> keys{QStringLiteral("/")};
        QList<QString> pending{QStringLiteral("/")};
        // A list of open work replaces recursion. Taking from the end goes deep first, but the
        // order has no effect on the resulting set.
        while (!pending.isEmpty()) {
            const QString key = pending.takeLast();
            QList<CDirListing::FactEntry> entries;
            // EXPECT is used because ASSERT returns without a value and so does not compile in a
            // function that returns one.
            EXPECT_TRUE(CDirListing::listFacts(CPath(m_Dir.path() + key), entries));
            for (const CDirListing::FactEntry& entry : entries) {
                if (entry.facts.isDir) {
                    // The closing slash lets keys grow by plain joining: "/" and "a" give "/a/",
                    // which with "b" gives "/a/b/".
                    keys << key + entry.name + QLatin1Char('/');
                    pending << key + entry.name + QLatin1Char('/');
                }
            }
        }
        return keys;
    }

    QmTestDir m_Dir;
};

// Each folder is visited once, with what a listing of its own by path says,
// at every depth; the start alone without recursion; and a link to a folder
// is an entry of neither kind, never walked into.
TEST_F(FsTreeWalkerTest, VisitsEveryFolderWithWhatItsListingSays)
{
    const QSet<QString> everyFolder = allFolderKeys();
    // Guards the reference itself. SetUp makes eight folders counting the root and "/deep", plus
    // kHeldLevels + 6 below "/deep"; a listing that missed the chain would make the comparison
    // below prove little.
    ASSERT_GT(everyFolder.size(), CFSTreeWalker::kHeldLevels);
    struct Case
    {
        bool recursive;
        QSet<QString> expected;
    };
    const QList<Case> cases{{true, everyFolder}, {false, {QStringLiteral("/")}}};
    for (const Case& c : cases) {
        QMap<QString, QStringList> seen;
        const CFSTreeWalker::Result result = CFSTreeWalker::walk(
            CPath(m_Dir.path()), QStringLiteral("/"), c.recursive,
            [&](const CFSTreeWalker::Folder& folder, const QList<CDirListing::FactEntry>& entries) {
                EXPECT_GE(folder.fd, 0);
                EXPECT_EQ(folder.path.toString(), CPath(m_Dir.path() + folder.key).toString());
                // Checked before the insert, because QMap::insert would silently replace the first
                // visit's entries.
                EXPECT_FALSE(seen.contains(folder.key)) << qPrintable(folder.key);
                seen.insert(folder.key, sortedTexts(entries));
                return true;
            });
        EXPECT_EQ(result, CFSTreeWalker::Done);
        // The keys go into a variable because begin and end must come from the same list; two
        // calls of keys() would give two.
        const QList<QString> keys = seen.keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), c.expected) << "recursive " << c.recursive;
        // Each visited folder is listed again by its path after the walk, so the two results come
        // from separate reads.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            QList<CDirListing::FactEntry> byPath;
            ASSERT_TRUE(CDirListing::listFacts(CPath(m_Dir.path() + it.key()), byPath));
            EXPECT_EQ(it.value(), sortedTexts(byPath)) << qPrintable(it.key());
        }
    }
    // The recursive walk was found equal to this set, so a missing "/linkToDir/" here says the
    // same of the walk.
    EXPECT_FALSE(everyFolder.contains(QStringLiteral("/linkToDir/")));
}

// A walk below the root carries the start's key; a visitor's no ends it at
// once; a start that is gone is nothing to visit.
TEST_F(FsTreeWalkerTest, StartKeyStopAndMissingStart)
{
    QStringList keys;
    // The caller passes the key of the start itself; the keys below it are built on "/a/", not on
    // "/".
    EXPECT_EQ(CFSTreeWalker::walk(CPath(m_Dir.path() + QStringLiteral("/a")), QStringLiteral("/a/"), true,
                                  [&](const CFSTreeWalker::Folder& folder, const QList<CDirListing::FactEntry>&) {
                                      keys << folder.key;
                                      return true;
                                  }),
              CFSTreeWalker::Done);
    // The order of the visits is not part of what is tested.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("/a/"), QStringLiteral("/a/b/"), QStringLiteral("/a/b/c/"),
                                 QStringLiteral("/a/b/c/d/")}));

    int visits = 0;
    EXPECT_EQ(CFSTreeWalker::walk(CPath(m_Dir.path()), QStringLiteral("/"), true,
                                  [&](const CFSTreeWalker::Folder&, const QList<CDirListing::FactEntry>&) {
                                      // The visitor says yes for visits 1 and 2 and no for visit
                                      // 3. A count of exactly 3 afterwards shows that nothing was
                                      // visited after the no.
                                      return ++visits < 3;
                                  }),
              CFSTreeWalker::Stopped);
    EXPECT_EQ(visits, 3);

    visits = 0;
    // A missing start ends as Done, so a caller cannot tell it from a finished walk by the result
    // alone.
    EXPECT_EQ(CFSTreeWalker::walk(CPath(m_Dir.path() + QStringLiteral("/gone")), QStringLiteral("/gone/"), true,
                                  [&](const CFSTreeWalker::Folder&, const QList<CDirListing::FactEntry>&) {
                                      ++visits;
                                      return true;
                                  }),
              CFSTreeWalker::Done);
    EXPECT_EQ(visits, 0);
}
