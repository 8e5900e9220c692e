/*
 * Tests moving the data directory to a new folder with CAppDataManager, both by copying with a
 * later clean-up and by renaming on one file system with a record that lets a broken move be
 * undone. The fixtures fill a folder with known files, point the settings at it and put a wrapper
 * in place of the current directory tree, so that a test can refuse a step or kill the process at
 * a chosen entry. The manager takes the pending path from the settings and works through that
 * wrapper; the tests then compare both folders and the path settings with what they were. Fixture
 * members depend on their order of declaration, and a substitute must outlive the override that
 * points at it.
 */
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>

#include "SpaceLifecycleTestUtil.h"
#include "QmUnprivileged.h"
#include "SpaceStateTestUtil.h"
#include "core/CAppDataManager.h"
#include "ISettingsStore.h"
#include "fs/IVolumeSpaceProvider.h"
#include "fs/CDataDirectoryTree.h"

namespace {

// Puts a replacement in place for one case and the earlier one back afterwards.
template <typename Interface> class ScopedOverride
{
public:
    // The initializer runs before the body, so current() still gives the earlier object when it is
    // saved. The replacement is not owned here and must outlive this object.
    explicit ScopedOverride(Interface* replacement)
        : m_Previous(Interface::current())
    {
        Interface::setOverride(replacement);
    }
    // Overrides nest: with one in a base fixture and one in a derived fixture, destruction in
    // reverse order puts the base's replacement back first and then what stood before it.
    ~ScopedOverride() { Interface::setOverride(m_Previous); }
    // A copy would put the earlier object back a second time, possibly while another override is
    // in place.
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Interface* m_Previous;
};

// The real trees, with a fault or a kill after a number of copied entries.
class FaultyTree : public IDataDirectoryTree
{
public:
    qint64 measure(const CPath& folder, const QStringList& names) override { return m_Real.measure(folder, names); }
    bool copy(const CPath& source, const CPath& target, const Progress& progress) override
    {
        // The match is on the entry's own name, so "logs" refuses Data/logs before the real copier
        // has written anything of it.
        if (failCopyOf == source.lastComponent())
            return false;
        return m_Real.copy(source, target, [&](int current, int maximum) {
            // The count runs on from one copy call to the next, so the limit holds for the move as
            // a whole and not for a single tree. With a limit of 20, twenty reports pass and the
            // 21st raises SIGKILL before it is handed on. A negative limit ends the condition
            // early and nothing is counted.
            if (killAfterEntries >= 0 && ++m_Entries > killAfterEntries)
                ::raise(SIGKILL);
            progress(current, maximum);
        });
    }
    bool removeEntries(const CPath& folder, const QStringList& names, const Progress& progress) override
    {
        // Compares the whole folder and not a name, so a test can refuse the removal from the old
        // folder while removals elsewhere still work.
        if (failRemovalIn == folder)
            return false;
        return m_Real.removeEntries(folder, names, progress);
    }

    QString failCopyOf;
    CPath failRemovalIn;
    int killAfterEntries = -1;

private:
    // rename() is not overridden in this class, so the interface's own version answers it; the
    // tests that use this tree expect the entries to be copied.
    CDataDirectoryTree m_Real;
    // Belongs to the process that copies: after a fork the child's count stays in the child, and
    // the parent still has 0.
    int m_Entries = 0;
};

// The real trees renaming on one file system, with a refused rename or a kill
// after a number of renamed entries.
class RenamingTree : public IDataDirectoryTree
{
public:
    qint64 measure(const CPath& folder, const QStringList& names) override { return m_Real.measure(folder, names); }
    bool copy(const CPath& source, const CPath& target, const Progress& progress) override
    {
        // Counts the calls, failed ones too, so a 0 at the end shows that no entry took the
        // copying route.
        ++copies;
        return m_Real.copy(source, target, progress);
    }
    bool removeEntries(const CPath& folder, const QStringList& names, const Progress& progress) override
    {
        return m_Real.removeEntries(folder, names, progress);
    }
    ERename rename(const CPath& source, const CPath& target) override
    {
        // Checked before the real rename: with a limit of 2, two entries have moved and the third
        // call ends the process with its entry still in place. The state left behind is one
        // between two renames.
        if (killAfterRenames >= 0 && m_Renames >= killAfterRenames)
            ::raise(SIGKILL);
        // The two refusals lead to different ends: after eRenameFailed the move gives up and
        // returns what it had renamed, while eNotRenamed makes it copy instead. The named entry is
        // tested first, so it fails even with crossDevice set.
        if (failRenameOf == source.lastComponent())
            return eRenameFailed;
        if (crossDevice)
            return eNotRenamed;
        const ERename result = m_Real.rename(source, target);
        // Refused or failed renames do not count towards the limit.
        m_Renames += result == eRenamed ? 1 : 0;
        return result;
    }

    QString failRenameOf;
    bool crossDevice = false;
    int killAfterRenames = -1;
    int copies = 0;

private:
    CDataDirectoryTree m_Real;
    int m_Renames = 0;
};

// A volume of a given free room for the paths below a folder.
class SmallVolume : public IVolumeSpaceProvider
{
public:
    // Answers for paths that start with the folder; for others it returns false and leaves the
    // result as it was.
    bool query(const CPath& path, CVolumeSpace* space) const override
    {
        if (!path.startsWith(folder))
            return false;
        space->rootPath = folder;
        space->serial = 77;
        space->totalBytes = 1073741824;
        space->freeBytes = freeBytes;
        return true;
    }
    CPath folder;
    qint64 freeBytes = 0;
};

// The settings file as the settings write it: what each write held of the
// three path settings.
class RecordingSettingsStore : public ISettingsStore
{
public:
    // The list belongs to the test and must outlive the store, because the settings own the store
    // and the test reads the list after the store is gone.
    explicit RecordingSettingsStore(QList<QMap<QString, QString>>* writes) : m_Writes(writes) {}
    void open(const CPath&) override {}
    void close() override {}
    bool isOpen() const override { return true; }
    QVariantMap readGroup(const QString&) const override { return QVariantMap(); }
    void setValue(const QString&, const QString& key, const QVariant& value) override
    {
        // Values are kept by key alone, without their group; sync() looks up its three keys by
        // name.
        m_Values.insert(key, value.toString());
    }
    void removeValue(const QString&, const QString& key) override { m_Values.remove(key); }
    // Records one snapshot for a successful sync, so values set between two syncs appear together
    // as a single write. A key that was removed or not set is recorded as an empty string.
    bool sync() override
    {
        QMap<QString, QString> paths;
        for (const char* key : {"data-path", "new-data-path", "cleanup-data-path"})
            paths.insert(QLatin1String(key), m_Values.value(QLatin1String(key)));
        // A full disk, say: the file keeps what it said before.
        if (!refusedDataPath.isEmpty() && CPath(paths.value(QStringLiteral("data-path"))) == refusedDataPath)
            return false;
        m_Writes->append(paths);
        return true;
    }

    // A write is refused when its data path equals this one. Writes that still name the old folder
    // go through, so the failure falls on the switch itself. An empty path refuses nothing.
    CPath refusedDataPath;

private:
    QList<QMap<QString, QString>>* m_Writes;
    // A refused sync does not roll these back; the next sync is judged by what the settings have
    // stored by then.
    QMap<QString, QString> m_Values;
};

// The members get their values before SetUp() runs, so the settings already name m_Data when its
// files are written. A test then sets NewDataPath and calls the manager, whose copies and removals
// go through m_Tree.
class AppDataManagerTest : public SpaceStateTest
{
protected:
    void SetUp() override
    {
        SpaceStateTest::SetUp();
        fillDataDirectory(m_Data);
    }

    // A data directory with the database, some trees and a file of the user.
    static void fillDataDirectory(const QString& folder)
    {
        // ASSERT_TRUE returns from the function it stands in, which therefore has to be void.
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/quillmere.sqlite"), QByteArray(5000, 'd')));
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/quillmere.sqlite-wal"), "wal"));
        for (int i = 0; i < 40; ++i) {
            // Ten files go into each of four folders. Their sizes run from 1000 to 1039, so no two
            // are equal and a swapped or shortened file is noticed. For i = 27 this writes
            // versionCache/3/p27.bin with 1027 bytes of 'b'.
            ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/versionCache/%1/p%2.bin").arg(i % 4).arg(i),
                QByteArray(1000 + i, char('a' + i % 26))));
        }
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/logs/quillmere.log"), "log"));
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/transferOut/3/out.bin"), "out"));
        // Its name is not among the data entries, so content() leaves it out and a move must not
        // take it along.
        ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/mine.txt"), "not a data entry"));
    }

    // Every data entry of the folder, with its content.
    static QMap<QString, QByteArray> content(const QString& folder)
    {
        // Keyed by relative path, so the maps of two folders can be compared directly. A folder
        // that does not exist gives an empty map.
        QMap<QString, QByteArray> files;
        const QStringList names = CAppDataManager::dataEntryNames();
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Cuts off the folder and one separator, so the folder has to be passed without a
            // trailing slash.
            const QString relative = path.mid(folder.size() + 1);
            // The first component decides: for versionCache/3/p27.bin it is versionCache, so files
            // at any depth below a data entry count. Empty folders do not show up, since the
            // iterator lists files.
            if (names.contains(relative.section(QLatin1Char('/'), 0, 0)))
                files.insert(relative, qmReadFile(path));
        }
        return files;
    }

    static CPath setting(int id) { return settings()->getPath(id); }

public:
    // Public, because the lambdas in the table of failed moves reach these members through an
    // AppDataManagerTest reference, which a derived test class may not do with protected ones. The
    // order matters too: m_Data is made from m_Dir, and the guard for the data path from m_Data.
    QmTestDir m_Dir;
    QString m_Data = m_Dir.filePath(QStringLiteral("Data"));
    LifecycleSettingGuard m_DataPath {ESetting::DataPath, m_Data};
    LifecycleSettingGuard m_NewPath {ESetting::NewDataPath, QString()};
    LifecycleSettingGuard m_CleanupPath {ESetting::CleanupDataPath, QString()};
    FaultyTree m_Tree;
    // Declared after m_Tree, so the override is taken back before the tree it points at is
    // destroyed.
    ScopedOverride<IDataDirectoryTree> m_TreeOverride {&m_Tree};
};

// The undisturbed move by the copying route. Neither Elsewhere nor New exists at the start, so the
// move has to make both levels.
TEST_F(AppDataManagerTest, AMoveCopiesSwitchesAndCleansUpWithProgressFromZeroToFour)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    // These are the database, its wal file, 40 cache files, one log and one file in transferOut.
    // The count also keeps later comparisons from passing on two empty maps.
    ASSERT_EQ(before.size(), 44);
    const QString target = m_Dir.filePath(QStringLiteral("Elsewhere/New"));
    settings()->setSetting(ESetting::NewDataPath, target);
    CAppDataManager manager;
    QSignalSpy progress(&manager, &CAppDataManager::moveProgress);

    // An empty answer means success; a null QString and an empty one compare as equal.
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(content(target), before);
    EXPECT_TRUE(content(m_Data).isEmpty());
    // What is not a data entry stays where it was.
    EXPECT_EQ(qmReadFile(m_Data + QStringLiteral("/mine.txt")), QByteArray("not a data entry"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/mine.txt")));
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
    EXPECT_TRUE(setting(ESetting::NewDataPath).isEmpty());
    EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
    // The new folder must not be readable by its group or by others.
    EXPECT_EQ(int(QFileInfo(target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);

    // Room for at least 0/4, 1/4, 2/4, 3/4 and 4/4. The test stops here on a shorter list, because
    // the calls of at() below need valid indexes.
    ASSERT_GE(progress.size(), 5);
    // Compares fractions and not the raw numbers, so a report on a finer scale than 4 is judged by
    // the same limits.
    auto fraction = [&](int i) { return double(progress.at(i).at(0).toInt()) / progress.at(i).at(1).toInt(); };
    EXPECT_DOUBLE_EQ(fraction(0), 0.0);
    EXPECT_DOUBLE_EQ(fraction(1), 0.25);
    EXPECT_DOUBLE_EQ(fraction(2), 0.5);
    EXPECT_DOUBLE_EQ(fraction(progress.size() - 1), 1.0);
    // Each tree runs from 2/4 towards 3/4 while it is copied.
    bool sawThree = false;
    for (int i = 1; i < progress.size(); ++i) {
        EXPECT_GE(fraction(i), 0.0) << i;
        EXPECT_LE(fraction(i), 1.0) << i;
        // Index 2 is the step to 2/4, so the reports of the trees begin at 3. Until the first 0.75
        // they must not fall below 0.5; after it this check no longer applies.
        if (i > 2 && fraction(i) < 0.75 && !sawThree) {
            EXPECT_GE(fraction(i), 0.5) << i;
        }
        // An exact comparison works here, since 0.75 has an exact binary form and 3 divided by 4
        // yields just that.
        sawThree = sawThree || fraction(i) == 0.75;
    }
    EXPECT_TRUE(sawThree);
    // The copier reports every entry; equal values are not sent twice.
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_FALSE(progress.at(i) == progress.at(i - 1)) << i;
    EXPECT_LE(progress.size(), 5 + 1001);
}

// Looks at what the settings file would hold after each write, because after a crash the next
// start has nothing else to tell it which folder is live.
TEST_F(AppDataManagerTest, TheSettingsFileNamesOneLiveDataDirectoryAtEveryWrite)
{
    const QString target = m_Dir.filePath(QStringLiteral("Written"));
    settings()->setSetting(ESetting::NewDataPath, target);
    QList<QMap<QString, QString>> writes;
    settings()->setSettingsStore(std::make_unique<RecordingSettingsStore>(&writes));
    CAppDataManager manager;
    const QString answer = manager.moveDataDirectoryToNewDataDirectory();
    // Lets go of the store while the list it points at still exists.
    settings()->setSettingsStore(nullptr);
    EXPECT_TRUE(answer.isEmpty()) << qPrintable(answer);
    ASSERT_FALSE(writes.isEmpty());
    // The switch is one write: the new data path comes with the old one to
    // clean up and without the pending move, never half of it.
    bool switched = false;
    for (const auto& write : qAsConst(writes)) {
        if (CPath(write.value(QStringLiteral("data-path"))) != CPath(target))
            continue;
        // The first write with the new data path is the switch. Later ones may have an empty
        // clean-up path, once the old folder is emptied, so they are not checked for it.
        if (!switched) {
            EXPECT_EQ(CPath(write.value(QStringLiteral("cleanup-data-path"))), CPath(m_Data));
            EXPECT_TRUE(write.value(QStringLiteral("new-data-path")).isEmpty());
        }
        switched = true;
    }
    // Without this, a run that did not write the new path at all would get through the loop
    // unchecked.
    EXPECT_TRUE(switched);
}

// The tree refuses nothing here, so the copy is complete and the settings write is the one step
// that fails.
TEST_F(AppDataManagerTest, ASwitchThatCannotBeWrittenKeepsTheOldDataDirectoryLive)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    const QString target = m_Dir.filePath(QStringLiteral("Unwritten"));
    settings()->setSetting(ESetting::NewDataPath, target);
    QList<QMap<QString, QString>> writes;
    auto store = std::make_unique<RecordingSettingsStore>(&writes);
    // Set before the store is handed over, as the pointer is empty after std::move.
    store->refusedDataPath = CPath(target);
    settings()->setSettingsStore(std::move(store));
    CAppDataManager manager;
    const QString answer = manager.moveDataDirectoryToNewDataDirectory();
    settings()->setSettingsStore(nullptr);
    EXPECT_EQ(answer, QStringLiteral("Could not copy data into the new location."));
    // The program goes on with the directory the file names, and it is whole.
    EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
    EXPECT_EQ(content(m_Data), before);
    EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
    // The pending path stays set, so a later call can try the move again.
    EXPECT_EQ(setting(ESetting::NewDataPath), CPath(target));
}

// The rows pair an obstacle with what the move must leave behind. Obstacles that may pass, such as
// a full disk, keep the new path for another try; a folder that is unsuitable in itself has the
// setting cleared. The live folder stays the same in both cases.
TEST_F(AppDataManagerTest, FailedMovesLeaveTheSettingsAsTheirRowsSay)
{
    struct Case
    {
        const char* name;
        std::function<void(AppDataManagerTest&)> prepare;
        QString expected; // a prefix of the answer
        // True expects NewDataPath as the row set it, false expects it to be empty.
        bool newPathKept;
        bool dataKept;
    };
    // Declared before the table, because one row's lambda captures it by reference.
    SmallVolume volume;
    const Case cases[] = {
        {"nothing pending", [](AppDataManagerTest&) {}, QString(), false, true},
        {"the data path itself",
         [](AppDataManagerTest& t) { settings()->setSetting(ESetting::NewDataPath, t.m_Data); }, QString(), false,
         true},
        {"the cleanup path",
         [](AppDataManagerTest& t) {
             // Its earlier removal fails again at the start of the move.
             const QString p = t.m_Dir.filePath(QStringLiteral("Waiting"));
             settings()->setSetting(ESetting::NewDataPath, p);
             settings()->setSetting(ESetting::CleanupDataPath, p);
             // With the removal refused, the clean-up setting still names this folder when the new
             // path is judged, and the two collide.
             t.m_Tree.failRemovalIn = CPath(p);
         },
         QStringLiteral("Invalid new data path."), true, true},
        {"a related folder",
         [](AppDataManagerTest& t) { settings()->setSetting(ESetting::NewDataPath, QString(t.m_Data + QStringLiteral("2"))); },
         QStringLiteral("Invalid new data path."), false, true},
        {"inside the data path",
         [](AppDataManagerTest& t) {
             // The target would lie inside logs, itself an entry to be moved, so the folder would
             // have to go into itself.
             settings()->setSetting(ESetting::NewDataPath, QString(t.m_Data + QStringLiteral("/logs/x")));
         },
         QStringLiteral("Invalid new data path."), false, true},
        {"cannot be made",
         [](AppDataManagerTest& t) {
             // A regular file stands where a parent folder is needed, so making AFile/New fails
             // for any user, root included.
             qmWriteFile(t.m_Dir.filePath(QStringLiteral("AFile")), "f");
             settings()->setSetting(ESetting::NewDataPath, t.m_Dir.filePath(QStringLiteral("AFile/New")));
         },
         QStringLiteral("Unable to create new data path"), true, true},
        {"not enough room",
         [&volume](AppDataManagerTest& t) {
             volume.folder = CPath(t.m_Dir.filePath(QStringLiteral("Small")));
             // The data entries hold 45789 bytes: 5000 for the database, 40780 for the cache files
             // and 3 each for the wal file, the log and out.bin. 1000 free bytes cannot take them.
             volume.freeBytes = 1000;
             settings()->setSetting(ESetting::NewDataPath, t.m_Dir.filePath(QStringLiteral("Small/New")));
         },
         QStringLiteral("There is not enough free disk space on"), true, true},
        {"a copy fails",
         [](AppDataManagerTest& t) {
             // The database has to be copied before logs for the last check of this test to hold,
             // which looks for it in the half-filled target.
             t.m_Tree.failCopyOf = QStringLiteral("logs");
             settings()->setSetting(ESetting::NewDataPath, t.m_Dir.filePath(QStringLiteral("Copy")));
         },
         QStringLiteral("Could not copy data into the new location."), true, true},
        {"a foreign logs folder",
         [](AppDataManagerTest& t) {
             // The folder holds an entry named like one of the data entries but with other
             // content. Moving there would mix the two, so the path is rejected before anything is
             // written.
             qmWriteFile(t.m_Dir.filePath(QStringLiteral("Foreign/logs/other.log")), "theirs");
             settings()->setSetting(ESetting::NewDataPath, t.m_Dir.filePath(QStringLiteral("Foreign")));
         },
         QStringLiteral("Invalid new data path."), false, true},
    };
    ScopedOverride<IVolumeSpaceProvider> volumeOverride(&volume);
    const QMap<QString, QByteArray> before = content(m_Data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows set just what they need, so settings, faults and the small volume go back to
        // neutral before each one.
        settings()->resetSetting(ESetting::NewDataPath);
        settings()->resetSetting(ESetting::CleanupDataPath);
        m_Tree.failCopyOf.clear();
        m_Tree.failRemovalIn = CPath();
        volume.folder = CPath();
        c.prepare(*this);
        // Read after the row has prepared its settings and before the move changes them, to have
        // the values to compare with.
        const CPath pending = setting(ESetting::NewDataPath);
        const CPath cleanup = setting(ESetting::CleanupDataPath);
        CAppDataManager manager;
        const QString answer = manager.moveDataDirectoryToNewDataDirectory();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(answer.isEmpty()) << qPrintable(answer);
        } else {
            EXPECT_TRUE(answer.startsWith(c.expected)) << qPrintable(answer);
        }
        EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
        EXPECT_EQ(setting(ESetting::NewDataPath), c.newPathKept ? pending : CPath());
        // Holds for the row with the waiting folder as well: its failed removal leaves the
        // clean-up path set for another try.
        EXPECT_EQ(setting(ESetting::CleanupDataPath), cleanup);
        EXPECT_EQ(content(m_Data), before);
    }
    // Nothing of the foreign folder was touched.
    EXPECT_EQ(qmReadFile(m_Dir.filePath(QStringLiteral("Foreign/logs/other.log"))), QByteArray("theirs"));
    // What a failed copy had copied stays for the next attempt to clear.
    EXPECT_TRUE(QFileInfo::exists(m_Dir.filePath(QStringLiteral("Copy/quillmere.sqlite"))));
}

// Once the switch is written the move counts as done, so a failed removal of the old copy gives no
// error. The old path stays in CleanupDataPath, and for a while both folders hold the data.
TEST_F(AppDataManagerTest, AnOldCopyThatCannotBeRemovedIsTriedAgainLater)
{
    const QString target = m_Dir.filePath(QStringLiteral("New"));
    settings()->setSetting(ESetting::NewDataPath, target);
    m_Tree.failRemovalIn = CPath(m_Data);
    CAppDataManager manager;
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
    EXPECT_EQ(setting(ESetting::CleanupDataPath), CPath(m_Data));
    EXPECT_FALSE(content(m_Data).isEmpty());

    // The next start removes it.
    m_Tree.failRemovalIn = CPath();
    // No new path is pending now, so this call has just the clean-up to do.
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_TRUE(content(m_Data).isEmpty());
    EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
    EXPECT_FALSE(content(target).isEmpty());
}

// Sets clean-up paths that touch the live folder: the folder itself, its parent, a folder within
// it, and its path in capitals, which names the same folder on a file system that ignores case.
TEST_F(AppDataManagerTest, TheCleanupNeverEmptiesTheLiveDataDirectoryOrAFolderBesideIt)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    for (const QString& path : QStringList {m_Data, m_Dir.path(), QString(m_Data + QStringLiteral("/logs")), m_Data.toUpper()}) {
        SCOPED_TRACE(qPrintable(path));
        settings()->setSetting(ESetting::CleanupDataPath, path);
        CAppDataManager manager;
        EXPECT_EQ(manager.cleanup(), QString());
        EXPECT_EQ(content(m_Data), before);
        // The request is dropped and not kept for later, since a further try would meet the same
        // live folder.
        EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
    }
}

// A path can fit several verdicts, and the rows fix which one wins. The live folder is not empty
// either, yet it gives eNoChange; its parent is not empty, yet it gives eNested.
TEST_F(AppDataManagerTest, ProposedFoldersAreJudgedInOrder)
{
    const QString home = m_Dir.filePath(QStringLiteral("Home"));
    LifecycleSettingGuard homeGuard(ESetting::QuillmereHome, home);
    ASSERT_TRUE(qmWriteFile(home + QStringLiteral("/logs/their.log"), "x"));
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("Busy/a.txt")), "a"));
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("Other/logs/b.log")), "b"));
    // No folder of this name is made here, so the verdict for it rests on the setting alone.
    settings()->setSetting(ESetting::CleanupDataPath, m_Dir.filePath(QStringLiteral("Old")));
    struct Case
    {
        QString path;
        bool allowNonEmpty;
        int code;
    };
    // Data2 lies beside Data and merely shares the beginning of its name, but it is expected to be
    // refused as nested. Busy appears twice to show that allowNonEmpty lifts eNotEmpty, while
    // Other and the home folder show that it does not lift eHoldsDataDirectory.
    const Case cases[] = {
        {QString(), false, CAppDataManager::eNoChange},
        {m_Data, false, CAppDataManager::eNoChange},
        {m_Dir.filePath(QStringLiteral("Old")), false, CAppDataManager::eWaitingForCleanup},
        {m_Data + QStringLiteral("2"), false, CAppDataManager::eNested},
        {m_Dir.path(), false, CAppDataManager::eNested},
        {m_Dir.filePath(QStringLiteral("Busy")), false, CAppDataManager::eNotEmpty},
        {m_Dir.filePath(QStringLiteral("Busy")), true, CAppDataManager::eAcceptable},
        {m_Dir.filePath(QStringLiteral("Other")), true, CAppDataManager::eHoldsDataDirectory},
        // The home folder's content is judged too.
        {home, true, CAppDataManager::eHoldsDataDirectory},
        {m_Dir.filePath(QStringLiteral("Fresh/New")), false, CAppDataManager::eAcceptable},
    };
    CAppDataManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        EXPECT_EQ(manager.validateNewDataPath(CPath(c.path), c.allowNonEmpty), c.code);
    }
}

// A move killed in the middle of its copy: the live data directory stays
// whole, and the next start clears the partial copy and moves again.
TEST_F(AppDataManagerTest, AMoveKilledWhileCopyingLeavesTheLiveDataIntact)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    const QString target = m_Dir.filePath(QStringLiteral("Target"));
    settings()->setSetting(ESetting::NewDataPath, target);
    // Lower than the 44 files to copy, so the kill falls inside the copy.
    m_Tree.killAfterEntries = 20;
    // The child shares the folders on disk but has its own copy of memory, so the changes it makes
    // to settings and counters in memory do not reach the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAppDataManager manager;
        // If this returns, _exit() ends the child without running destructors or the rest of the
        // test run, and the parent sees a normal exit instead of a signal.
        manager.moveDataDirectoryToNewDataDirectory();
        ::_exit(3); // the kill did not come
    }
    int status = 0;
    ASSERT_TRUE(qmWaitForChild(child, &status)) << "the move was neither killed nor ended";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The parent copies with the same tree below and would otherwise kill the test process itself.
    m_Tree.killAfterEntries = -1;

    // After the restart: the old directory is whole and still the live one.
    EXPECT_EQ(content(m_Data), before);
    EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/quillmere.sqlite")));
    const QMap<QString, QByteArray> partial = content(target);
    EXPECT_LT(partial.size(), before.size());

    CAppDataManager manager;
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    // Equality also shows that the partial files were replaced and that nothing extra was left
    // among the data entries.
    EXPECT_EQ(content(target), before);
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
}

// The inode numbers of the data entries' files: a rename keeps them.
QMap<QString, quint64> inodesOfRenameTest(const QString& folder)
{
    // Uses the same relative keys as content(). While a copy is made the original still exists on
    // that file system, so the copy gets another number; equal maps therefore prove a rename.
    QMap<QString, quint64> inodes;
    const QStringList names = CAppDataManager::dataEntryNames();
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(folder.size() + 1);
        struct stat st {};
        // lstat() looks at the entry itself and does not follow a link. A file it cannot read is
        // left out, which makes the maps differ.
        if (names.contains(relative.section(QLatin1Char('/'), 0, 0))
            && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
            inodes.insert(relative, quint64(st.st_ino));
    }
    return inodes;
}

// Puts a second override over the one of the base fixture, so the manager works with m_Renaming
// and m_Tree stays idle. It is taken back first, before the base restores its own.
class AppDataRenameTest : public AppDataManagerTest
{
protected:
    QString record(const QString& folder) const { return folder + QLatin1Char('/') + CAppDataManager::moveRecordName(); }

    RenamingTree m_Renaming;
    ScopedOverride<IDataDirectoryTree> m_RenamingOverride {&m_Renaming};
};

// On one file system the entries are renamed, not copied: the same files in
// the new folder, nothing left to remove, no record left behind.
TEST_F(AppDataRenameTest, AMoveOnOneFileSystemRenamesTheEntries)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    const QMap<QString, quint64> inodes = inodesOfRenameTest(m_Data);
    const QString target = m_Dir.filePath(QStringLiteral("Renamed/New"));
    settings()->setSetting(ESetting::NewDataPath, target);
    CAppDataManager manager;
    QSignalSpy progress(&manager, &CAppDataManager::moveProgress);

    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(content(target), before);
    EXPECT_EQ(inodesOfRenameTest(target), inodes);
    // Together with the equal inode numbers this rules out a copy that was made and then renamed.
    EXPECT_EQ(m_Renaming.copies, 0);
    EXPECT_TRUE(content(m_Data).isEmpty());
    EXPECT_EQ(qmReadFile(m_Data + QStringLiteral("/mine.txt")), QByteArray("not a data entry"));
    EXPECT_FALSE(QFileInfo::exists(record(m_Data)));
    EXPECT_FALSE(QFileInfo::exists(record(target)));
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
    EXPECT_TRUE(setting(ESetting::NewDataPath).isEmpty());
    EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
    EXPECT_EQ(int(QFileInfo(target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
    ASSERT_GE(progress.size(), 3);
    EXPECT_EQ(progress.first().at(0).toInt(), 0);
    EXPECT_EQ(progress.last().at(0).toInt(), progress.last().at(1).toInt());

    // And back again, into a folder that already exists.
    settings()->setSetting(ESetting::NewDataPath, m_Data);
    // The old folder still holds mine.txt, so the target is neither new nor empty, and the same
    // manager object serves for a second move.
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(content(m_Data), before);
    EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
}

// Where the entries cannot be renamed, they are copied as before.
TEST_F(AppDataRenameTest, AnotherFileSystemIsCopiedTo)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    const QString target = m_Dir.filePath(QStringLiteral("Copied"));
    settings()->setSetting(ESetting::NewDataPath, target);
    // The tree answers eNotRenamed without trying, as for a target on another device.
    m_Renaming.crossDevice = true;
    CAppDataManager manager;
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(content(target), before);
    EXPECT_GT(m_Renaming.copies, 0);
    EXPECT_TRUE(content(m_Data).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(record(m_Data)));
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
}

// A rename refused half-way, or a switch the settings file cannot take: every
// renamed entry returns and the old folder stays the live, whole one.
TEST_F(AppDataRenameTest, AFailedRenamingMoveReturnsEveryEntry)
{
    struct Case
    {
        const char* name;
        // Empty refuses no rename, since an entry has a name.
        QString failRenameOf;
        bool refuseSwitch;
    };
    const Case cases[] = {
        {"a rename fails half-way", QStringLiteral("logs"), false},
        {"the switch cannot be written", QString(), true},
    };
    const QMap<QString, QByteArray> before = content(m_Data);
    const QMap<QString, quint64> inodes = inodesOfRenameTest(m_Data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = m_Dir.filePath(QStringLiteral("Failed"));
        settings()->setSetting(ESetting::NewDataPath, target);
        m_Renaming.failRenameOf = c.failRenameOf;
        // Declared outside the condition, because the store writes to it until the settings let go
        // of it after the move.
        QList<QMap<QString, QString>> writes;
        if (c.refuseSwitch) {
            auto store = std::make_unique<RecordingSettingsStore>(&writes);
            store->refusedDataPath = CPath(target);
            settings()->setSettingsStore(std::move(store));
        }
        CAppDataManager manager;
        const QString answer = manager.moveDataDirectoryToNewDataDirectory();
        settings()->setSettingsStore(nullptr);
        EXPECT_EQ(answer, QStringLiteral("Could not copy data into the new location."));
        EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
        EXPECT_EQ(content(m_Data), before);
        // The entries came back by renaming: the files are the same ones and not copies with equal
        // content.
        EXPECT_EQ(inodesOfRenameTest(m_Data), inodes);
        EXPECT_TRUE(content(target).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(record(m_Data)));
        EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
        EXPECT_EQ(setting(ESetting::NewDataPath), CPath(target));
        // A failed rename must not be taken for eNotRenamed; that would have started a copy.
        EXPECT_EQ(m_Renaming.copies, 0);
    }
}

// A renaming move killed between its renames: the record brings the entries
// back before the old folder, still the live one, is used again; the next
// attempt moves them all.
TEST_F(AppDataRenameTest, AMoveKilledWhileRenamingIsUndoneAtTheNextStart)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    const QString target = m_Dir.filePath(QStringLiteral("Target"));
    settings()->setSetting(ESetting::NewDataPath, target);
    // Two of the five entries move, and the process ends at the third rename with the record
    // already on disk.
    m_Renaming.killAfterRenames = 2;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAppDataManager manager;
        manager.moveDataDirectoryToNewDataDirectory();
        ::_exit(3); // the kill did not come
    }
    int status = 0;
    ASSERT_TRUE(qmWaitForChild(child, &status)) << "the move was neither killed nor ended";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The next move renames more than two entries in this process, so a limit left in place would
    // end the test itself.
    m_Renaming.killAfterRenames = -1;

    // The kill came between renames: part of the data lies in the target.
    EXPECT_EQ(settings()->getDataPath(), CPath(m_Data));
    EXPECT_TRUE(QFileInfo::exists(record(m_Data)));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/quillmere.sqlite")));
    EXPECT_LT(content(m_Data).size(), before.size());

    CAppDataManager manager;
    // True stands for a folder that is ready to use, whether entries had to be brought back or, as
    // in the second call, there was no record.
    EXPECT_TRUE(manager.recoverInterruptedMove());
    EXPECT_EQ(content(m_Data), before);
    EXPECT_TRUE(content(target).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(record(m_Data)));
    // Nothing is left to do a second time.
    EXPECT_TRUE(manager.recoverInterruptedMove());

    // NewDataPath is still set from before the kill, so the move needs no new request.
    EXPECT_EQ(manager.moveDataDirectoryToNewDataDirectory(), QString());
    EXPECT_EQ(content(target), before);
    EXPECT_EQ(settings()->getDataPath(), CPath(target));
}

// A record that is not one this program wrote moves nothing anywhere.
TEST_F(AppDataRenameTest, AForeignRecordMovesNothing)
{
    const QMap<QString, QByteArray> before = content(m_Data);
    // Bears the name of a file in the live folder but other content, so a move in either direction
    // would show.
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("Other/logs/quillmere.log")), "theirs"));
    const QByteArray other = QFile::encodeName(m_Dir.filePath(QStringLiteral("Other")));
    // A valid record has the absolute target on its first line and then one entry name per line,
    // with a newline after the last. The first text below also lists the valid name logs before
    // the bad one, so it shows that nothing is moved until the whole record has been checked.
    const QByteArray records[] = {
        other + "\nlogs\n../../etc\n", // a name that is no data entry
        "relative/path\nlogs\n",          // no absolute target
        QFile::encodeName(m_Data) + "/logs\nlogs\n", // inside the data directory
        other + "\nlogs",                // cut short
        QByteArray(70000, 'x') + "\n",    // too long
    };
    for (const QByteArray& text : records) {
        SCOPED_TRACE(text.left(60).toStdString());
        ASSERT_TRUE(qmWriteFile(record(m_Data), text));
        CAppDataManager manager;
        EXPECT_FALSE(manager.recoverInterruptedMove());
        EXPECT_EQ(content(m_Data), before);
        EXPECT_EQ(qmReadFile(m_Dir.filePath(QStringLiteral("Other/logs/quillmere.log"))), QByteArray("theirs"));
        // The refused record stays on disk, so the next call refuses it again.
        EXPECT_TRUE(QFileInfo::exists(record(m_Data)));
    }
}

// A record left in the old folder by a crash right after the switch goes
// with the old folder's clean-up.
TEST_F(AppDataRenameTest, ARecordLeftAfterTheSwitchGoesWithTheCleanup)
{
    const QString old = m_Dir.filePath(QStringLiteral("Old"));
    ASSERT_TRUE(qmWriteFile(old + QStringLiteral("/logs/old.log"), "old"));
    // The record names the live folder as its target, as after a move from Old to Data. Acting on
    // it now would pull logs out of the live folder.
    ASSERT_TRUE(qmWriteFile(record(old), QFile::encodeName(m_Data) + "\nlogs\n"));
    settings()->setSetting(ESetting::CleanupDataPath, old);
    const QMap<QString, QByteArray> before = content(m_Data);
    CAppDataManager manager;
    // The live folder has no record, so there is nothing to undo; the one in Old is left for the
    // clean-up.
    EXPECT_TRUE(manager.recoverInterruptedMove());
    EXPECT_EQ(manager.cleanup(), QString());
    // Old held nothing but a data entry and the record, so the folder itself goes too.
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(content(m_Data), before);
    EXPECT_TRUE(setting(ESetting::CleanupDataPath).isEmpty());
}

} // namespace
