// Path locks inside Spaces: an entry locked with a type, its folders shared,
// everything of an identifier released at once.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CSpacePathKey.h"
#include "CSpacePathLock.h"
#include "CSpacePathLockManager.h"
#include "QmLogCapture.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {
// The type is a plain int, not the enum, so that a test can also ask for a type that does not
// exist, as the last case of ConflictTable does with 2. Paths are read as Latin-1.
CSpacePathLock pathLock(const char* path, int type, uint space = 1, bool trashed = false)
{
    return CSpacePathLock(CSpacePathKey(space, CPath(QString::fromLatin1(path)), trashed), type);
}

CSpacePathKey pathKey(const char* path, uint space = 1, bool trashed = false)
{
    return CSpacePathKey(space, CPath(QString::fromLatin1(path)), trashed);
}

// Copied into ints so that they fit Step::type and the int parameter of pathLock().
const int kShared = CSpacePathLock::eShared;
const int kExclusive = CSpacePathLock::eExclusive;
} // namespace

TEST(SpacePathKey, EqualityAndFolderWithName)
{
    // A folder and a name are joined with a separator: "/a" and "b.txt" make the same key as
    // "/a/b.txt".
    EXPECT_EQ(CSpacePathKey(3, CPath("/a"), CPath("b.txt"), false), pathKey("/a/b.txt", 3));
    EXPECT_NE(pathKey("/a/B.txt"), pathKey("/a/b.txt"));
    // The trash flag and the Space are part of the identity, so the same path can be locked once
    // for each combination.
    EXPECT_NE(pathKey("/a", 1, true), pathKey("/a", 1, false));
    EXPECT_NE(pathKey("/a", 1), pathKey("/a", 2));
    EXPECT_EQ(pathKey("/a/b").parent(), pathKey("/a"));
    // Equal keys must hash alike however they were built. Otherwise a hash lookup with a joined
    // key would miss an entry stored under the full path.
    EXPECT_EQ(qHash(pathKey("/a/b")), qHash(CSpacePathKey(1, CPath("/a"), CPath("b"), false)));
    EXPECT_TRUE(CSpacePathLock().isEmpty());
    // The root is a real path and not an empty one. The difference matters because an empty path
    // is always granted, while "/" is shared by everything below it.
    EXPECT_FALSE(pathLock("/", kShared).isEmpty());
}

TEST(SpacePathKey, FromAFileRow)
{
    CDBFile file;
    file.setID(12);
    file.setSpaceID(7);
    file.setPath(QStringLiteral("/docs/2024"));
    file.setName(QStringLiteral("a.txt"));
    // Visible stays set in both halves of the test, so only the Trashed bit can change the key.
    file.setFlags(CDBFileFlag::Trashed | CDBFileFlag::Visible);
    EXPECT_EQ(CSpacePathKey::fromFile(file), pathKey("/docs/2024/a.txt", 7, true));
    file.setFlags(CDBFileFlag::Visible);
    EXPECT_EQ(CSpacePathKey::fromFile(file), pathKey("/docs/2024/a.txt", 7, false));
}

// Each row: locks taken in order, each by its identifier, with the result
// expected; every case starts from an empty registry.
TEST(SpacePathLockManager, ConflictTable)
{
    // One lock() call in Space 1. A refused step is not unlocked before the next one, so whatever
    // it obtained still counts for the rest of its case.
    struct Step
    {
        const char* holder;
        const char* path;
        int type;
        bool granted;
        bool trashed;
    };
    // Locking an entry also takes a share on every folder above it. In the siblings case A locks
    // /f/g/x.txt and thereby shares /f/g, /f and "/". B can share the same folders for y.txt, but
    // B's exclusive request for /f/g fails on A's share. A shared request for "/" still succeeds,
    // since nobody holds the root exclusively.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"two holders share a folder; neither may then take it exclusively",
         {{"A", "/f", kShared, true, false}, {"B", "/f", kShared, true, false}, {"A", "/f", kExclusive, false, false},
          {"B", "/f", kExclusive, false, false}}},
        {"the only holder of a folder may raise it to exclusive",
         {{"A", "/f/x.txt", kExclusive, true, false}, {"A", "/f", kExclusive, true, false},
          {"B", "/f/y.txt", kExclusive, false, false}}},
        {"siblings under two identifiers share their folders",
         {{"A", "/f/g/x.txt", kExclusive, true, false}, {"B", "/f/g/y.txt", kExclusive, true, false},
          {"B", "/f/g", kExclusive, false, false}, {"B", "/", kShared, true, false}}},
        {"an entry held exclusively refuses every other identifier",
         {{"A", "/f/x.txt", kExclusive, true, false}, {"B", "/f/x.txt", kShared, false, false},
          {"B", "/f/x.txt", kExclusive, false, false}, {"A", "/f/x.txt", kShared, true, false},
          {"A", "/f/x.txt", kExclusive, true, false}}},
        {"an entry below an exclusively held folder cannot be locked",
         {{"A", "/f", kExclusive, true, false}, {"B", "/f/x.txt", kShared, false, false}}},
        {"the same path in and outside the trash does not conflict",
         {{"A", "/f/x.txt", kExclusive, true, false}, {"B", "/f/x.txt", kExclusive, true, true}}},
        {"an empty path is always granted",
         {{"A", "", kExclusive, true, false}, {"B", "", kExclusive, true, false}}},
        {"only the two lock types exist", {{"A", "/f", 2, false, false}, {"B", "/f", kExclusive, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that identifiers A and B carry no locks over from the case
        // before.
        CSpacePathLockManager manager;
        QmLogCapture log;
        int index = 0;
        for (const Step& step : c.steps) {
            // Adds the step's position, counted from 0, to a failure message, because several
            // steps of a case can have the same holder and path.
            SCOPED_TRACE(index++);
            EXPECT_EQ(step.granted,
                      manager.lock(pathLock(step.path, step.type, 1, step.trashed), QByteArray(step.holder)));
        }
    }
}

TEST(SpacePathLockManager, OtherSpacesDoNotConflict)
{
    CSpacePathLockManager manager;
    // Both requests are exclusive and for the same path, so only the Space in the key keeps them
    // apart.
    EXPECT_TRUE(manager.lock(pathLock("/f", kExclusive, 1), "A"));
    EXPECT_TRUE(manager.lock(pathLock("/f", kExclusive, 2), "B"));
}

TEST(SpacePathLockManager, UnlockReleasesEverythingOfTheIdentifier)
{
    CSpacePathLockManager manager;
    // A now holds x.txt exclusively and shares /f/g, /f and "/". B's lock below adds a second
    // share on /f and "/", but none on /f/g.
    ASSERT_TRUE(manager.lock(pathLock("/f/g/x.txt", kExclusive), "A"));
    ASSERT_TRUE(manager.lock(pathLock("/f/y.txt", kShared), "B"));
    // The folders were never asked for by name; they count as locked because entries below them
    // are.
    for (const char* path : {"/f/g/x.txt", "/f/g", "/f", "/", "/f/y.txt"})
        EXPECT_TRUE(manager.isLocked(pathKey(path))) << path;
    // Refused because A shares /f/g through x.txt, and an exclusive lock tolerates no other
    // identifier.
    EXPECT_FALSE(manager.lock(pathLock("/f/g", kExclusive), "C"));

    manager.unlock("A");
    EXPECT_FALSE(manager.isLocked(pathKey("/f/g/x.txt")));
    EXPECT_FALSE(manager.isLocked(pathKey("/f/g"))); // C's failed request registered nothing there
    EXPECT_TRUE(manager.isLocked(pathKey("/f"))); // still B's
    // B's share on /f does not stand in the way, as D needs only a share on that folder too.
    EXPECT_TRUE(manager.lock(pathLock("/f/g/x.txt", kExclusive), "D"));

    // Unlocking an identifier that holds nothing changes nothing.
    manager.unlock("nobody");
    EXPECT_TRUE(manager.isLocked(pathKey("/f/g/x.txt")));
    manager.unlock("B");
    // C was refused but is unlocked as well, since a failed request can leave part of its locks
    // behind.
    manager.unlock("C");
    manager.unlock("D");
    // A folder is free only when its last sharer has gone, so the root is checked along with the
    // entries.
    for (const char* path : {"/f/g/x.txt", "/f/g", "/f", "/", "/f/y.txt"})
        EXPECT_FALSE(manager.isLocked(pathKey(path))) << path;
}

TEST(SpacePathLockManager, AFailedLockKeepsWhatItGotUntilUnlocked)
{
    CSpacePathLockManager manager;
    ASSERT_TRUE(manager.lock(pathLock("/f", kExclusive), "A"));
    // The entry itself is granted, its folder is not.
    EXPECT_FALSE(manager.lock(pathLock("/f/x.txt", kExclusive), "B"));
    // The result was false, yet B holds the entry. Callers therefore have to unlock their
    // identifier after a failed lock() too, or the entry stays blocked for others.
    EXPECT_TRUE(manager.isLocked(pathKey("/f/x.txt")));
    // Two things refuse C here: B's leftover lock on the entry and A's exclusive hold on its
    // folder.
    EXPECT_FALSE(manager.lock(pathLock("/f/x.txt", kShared), "C"));
    manager.unlock("B");
    // This also shows that C's refused request registered nothing on the entry, because C has not
    // been unlocked.
    EXPECT_FALSE(manager.isLocked(pathKey("/f/x.txt")));
    manager.unlock("A");
    // Both obstacles are gone by now: B released the entry, and A released the folder that C has
    // to share.
    EXPECT_TRUE(manager.lock(pathLock("/f/x.txt", kExclusive), "C"));
}

TEST(SpacePathLockManager, EmptyIdentifierIsRefused)
{
    CSpacePathLockManager manager;
    QmLogCapture log;
    EXPECT_FALSE(manager.lock(pathLock("/f", kShared), QByteArray()));
    EXPECT_FALSE(manager.isLocked(pathKey("/f")));
    manager.unlock(QByteArray());
    // The log is read after both calls, so this proves that the failed condition was reported, not
    // which of the two calls reported it.
    EXPECT_TRUE(log.contains({QStringLiteral("!identifier.isEmpty()")}));
}

TEST(SpacePathLockManager, OneRegistryForTheProcess)
{
    CSpacePathLockManager* manager = spacePathLockManager();
    ASSERT_NE(manager, nullptr);
    std::atomic<CSpacePathLockManager*> other{nullptr};
    // Asked from a second thread to show that the registry is not kept per thread. The join in the
    // same statement makes sure the store is done before the pointer is compared.
    std::thread([&] { other = spacePathLockManager(); }).join();
    EXPECT_EQ(manager, other.load());
}

// Many identifiers race for one file: at any time at most one holds it
// exclusively, and in the end nothing is left.
TEST(SpacePathLockManager, ExclusiveLocksFromManyThreads)
{
    CSpacePathLockManager manager;
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // A new identifier for every round, such as "2-17". A lock left over from an
                // earlier round would belong to someone else and block the later rounds instead of
                // being silently taken again.
                const QByteArray id = QByteArray::number(t) + '-' + QByteArray::number(i);
                if (manager.lock(pathLock("/f/g/x.txt", kExclusive), id)) {
                    // fetch_add returns the value before the addition, so anything but 0 means
                    // another thread is between its grant and its release.
                    if (holders.fetch_add(1) != 0)
                        ++overlaps;
                    ++granted;
                    // Must come before unlock(). If the count fell afterwards, the next thread
                    // could be granted the lock while this one was still counted, and a false
                    // overlap would be reported.
                    holders.fetch_sub(1);
                }
                // Runs after a refusal as well, because a failed lock() may have kept some of its
                // locks.
                manager.unlock(id);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Without a single grant the overlap check would pass without having tested anything.
    EXPECT_GT(granted.load(), 0);
    for (const char* path : {"/f/g/x.txt", "/f/g", "/f", "/"})
        EXPECT_FALSE(manager.isLocked(pathKey(path))) << path;
}

// Threads lock sibling entries of shared folders under their own identifiers
// while others lock a folder above them exclusively or a nested folder
// shared: siblings never refuse each other, an exclusive holder of a folder
// never overlaps a holder of anything below it, and nothing is left at the end.
TEST(SpacePathLockManager, SiblingAndNestedLocksFromManyThreads)
{
    CSpacePathLockManager manager;
    constexpr int kSiblingThreads = 3;
    constexpr int kRounds = 400;

    // First the siblings alone: every request is granted.
    {
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kSiblingThreads; ++t) {
            threads.emplace_back([&, t] {
                const QByteArray path = "/s/shared/deep/f" + QByteArray::number(t);
                for (int i = 0; i < kRounds; ++i) {
                    // The identifier stays the same in all rounds, so each round relies on the
                    // unlock() of the one before.
                    const QByteArray id = "sibling-" + QByteArray::number(t);
                    if (!manager.lock(pathLock(path.constData(), kExclusive), id))
                        ++refused;
                    // The thread already shares this folder through its file, and so may the other
                    // siblings. Asking for it by name must still be granted, which gives 3 x 400 x
                    // 2 = 2400 requests without a refusal.
                    if (!manager.lock(pathLock("/s/shared", kShared), id))
                        ++refused;
                    manager.unlock(id);
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(refused.load(), 0);
    }

    // Then with a thread that takes the common folder exclusively and one
    // that holds a nested folder shared.
    std::atomic<int> below{0};
    // Each side raises its own counter first and reads the other's afterwards. Read the other way
    // round, two simultaneous holders could both see 0 and the overlap would go unnoticed.
    std::atomic<int> exclusiveHeld{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> exclusiveGranted{0};
    std::atomic<int> siblingGranted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSiblingThreads; ++t) {
        threads.emplace_back([&, t] {
            const QByteArray path = "/s/shared/deep/f" + QByteArray::number(t);
            for (int i = 0; i < kRounds; ++i) {
                const QByteArray id = "sibling-" + QByteArray::number(t) + '-' + QByteArray::number(i);
                if (manager.lock(pathLock(path.constData(), kExclusive), id)) {
                    ++below;
                    if (exclusiveHeld.load() != 0)
                        ++overlaps;
                    ++siblingGranted;
                    // Lowered while the lock is still held, so that the folder thread cannot be
                    // granted its lock and find an outdated count.
                    --below;
                }
                manager.unlock(id);
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            const QByteArray id = "nested-" + QByteArray::number(i);
            // This gets along with the siblings, which share the same folder through their files.
            // It needs a share on /s/shared, though, and so excludes the exclusive holder.
            if (manager.lock(pathLock("/s/shared/deep", kShared), id)) {
                ++below;
                if (exclusiveHeld.load() != 0)
                    ++overlaps;
                --below;
            }
            manager.unlock(id);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            const QByteArray id = "folder-" + QByteArray::number(i);
            // Granted only while no sibling and no nested holder has a share on the folder;
            // refusals are expected here and are not counted as errors.
            if (manager.lock(pathLock("/s/shared", kExclusive), id)) {
                ++exclusiveHeld;
                if (below.load() != 0)
                    ++overlaps;
                ++exclusiveGranted;
                --exclusiveHeld;
            }
            manager.unlock(id);
        }
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(siblingGranted.load(), 0);
    for (const char* path : {"/s/shared/deep/f0", "/s/shared/deep", "/s/shared", "/s", "/"})
        EXPECT_FALSE(manager.isLocked(pathKey(path))) << path;
    // The folder is free again for an exclusive lock.
    EXPECT_TRUE(manager.lock(pathLock("/s/shared", kExclusive), "after"));
    manager.unlock("after");
}
