/*
 * Checks the helpers that delete, back up or unlink a Space's folder, using real files in a
 * temporary directory. The main concern is what must survive: isDeletableSpaceRoot names the
 * folders that may not go, and deleteSpaceInFS has to respect that even when a Space records such
 * a folder as its own. Many calls return true although nothing was removed, because a refused or
 * already finished step must not hold up the caller. For this reason the tests look at the disk
 * and the recorded roots as well as the result.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QmLogCapture.h"
#include "SpaceLifecycleTestUtil.h"
#include "SpaceStateTestUtil.h"
#include "core/CSpacePhaseUtils.h"

namespace {

class SpacePhaseUtilsTest : public SpaceStateTest
{
protected:
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    QString spaces() const { return path(QStringLiteral("Spaces")); }

    // A Space whose folder holds a file.
    QSharedPointer<CSpace> spaceAt(const QString& root, bool makeFolder = true)
    {
        if (makeFolder) {
            EXPECT_TRUE(qmWriteFile(root + QStringLiteral("/file.txt"), "content"));
        }
        SpaceStateSeed seed;
        seed.spaceRoot = root;
        return makeSpace(seed);
    }

    // Returns false if something already exists under the link's name or its parent folder is
    // missing, since symlink neither replaces nor creates these. The target itself need not exist.
    static bool makeLink(const QString& target, const QString& link)
    {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
    }

    QmTestDir m_Dir;
    // Must stay below m_Dir, because members are initialised in the order of declaration and this
    // one takes its path from the directory.
    LifecycleSettingGuard m_Spaces {ESetting::SpacesPath, m_Dir.filePath(QStringLiteral("Spaces"))};
};

TEST_F(SpacePhaseUtilsTest, FoldersThatMustNeverGoWithASpaceAreRefused)
{
    const QString home = QDir::homePath();
    struct Case
    {
        const char* name;
        QString root;
        bool deletable;
    };
    QSharedPointer<CSpace> other = spaceAt(path(QStringLiteral("Spaces/Other")));
    // Refusal works in both directions of the tree: a protected folder itself and any listed
    // folder above it. "Other2" begins with the same text as "Other" but is a different folder, so
    // paths must be compared by whole components.
    const Case cases[] = {
        {"empty", QString(), false},
        {"the file-system root", QStringLiteral("/"), false},
        {"relative", QStringLiteral("Spaces/Docs"), false},
        {"the home folder", home, false},
        {"a folder holding the home folder", CPath(home).parent().toString(), false},
        {"the Spaces folder", spaces(), false},
        {"a folder holding the Spaces folder", m_Dir.path(), false},
        {"the data folder", settings()->getDataPath().toString(), false},
        {"the program's home", settings()->getHomePath().toString(), false},
        {"another Space's folder", path(QStringLiteral("Spaces/Other")), false},
        {"a folder holding another Space's folder", path(QStringLiteral("Spaces")), false},
        {"a Space folder of its own", path(QStringLiteral("Spaces/Docs")), true},
        {"a folder beside another Space's", path(QStringLiteral("Spaces/Other2")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        // With 0 as the Space ID, the folder of the Space created above counts as someone else's.
        EXPECT_EQ(CSpacePhaseUtils::isDeletableSpaceRoot(CPath(c.root), 0, &reason), c.deletable)
            << qPrintable(c.root);
        // A reason is given exactly when the folder is refused.
        EXPECT_EQ(reason.isEmpty(), c.deletable);
    }
    // A Space's own folder does not count as another's.
    EXPECT_TRUE(CSpacePhaseUtils::isDeletableSpaceRoot(other->getSpaceRoot(), other->getSpaceID(), nullptr));
}

TEST_F(SpacePhaseUtilsTest, DeletingTheSpaceFolderRemovesOnlyAFolderOfItsOwn)
{
    QSharedPointer<CSpace> space = spaceAt(path(QStringLiteral("Spaces/Docs")));
    // Both roots are filled in first, so that finding them empty after the deletion proves they
    // were cleared.
    ASSERT_TRUE(space->setBackupSpaceRoot(CPath(path(QStringLiteral("Spaces/Docs_backup")))));
    ASSERT_TRUE(space->setPreviousSpaceRoot(CPath(path(QStringLiteral("Spaces/Old")))));
    EXPECT_TRUE(CSpacePhaseUtils::deleteSpaceInFS(*space));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Spaces/Docs"))));
    EXPECT_TRUE(space->getBackupSpaceRoot().isEmpty());
    EXPECT_TRUE(space->getPreviousSpaceRoot().isEmpty());
    // The cleared root has to reach the database too, or the next load would bring back a path
    // that no longer applies.
    EXPECT_TRUE(column(space->getSpaceID(), "BackupSpaceRoot").toString().isEmpty());
    // Again: what is gone counts as done.
    EXPECT_TRUE(CSpacePhaseUtils::deleteSpaceInFS(*space));
}

TEST_F(SpacePhaseUtilsTest, GuardedSpaceFoldersSurviveTheirDeletion)
{
    struct Case
    {
        const char* name;
        QString root;
        QString survivor; // a file that must still be there
    };
    QSharedPointer<CSpace> inner = spaceAt(path(QStringLiteral("Spaces/Team/Inner")));
    const Case cases[] = {
        {"the Spaces folder", spaces(), path(QStringLiteral("Spaces/Team/Inner/file.txt"))},
        {"a folder holding another Space", path(QStringLiteral("Spaces/Team")),
            path(QStringLiteral("Spaces/Team/Inner/file.txt"))},
        {"the same folder as another Space", path(QStringLiteral("Spaces/Team/Inner")),
            path(QStringLiteral("Spaces/Team/Inner/file.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No file is made, because these folders already exist through the inner Space, whose file
        // is the one at risk.
        QSharedPointer<CSpace> space = spaceAt(c.root, false);
        QmLogCapture log;
        // The refusal shows in the critical log entry and not in the result, which is true as for
        // a real deletion.
        EXPECT_TRUE(CSpacePhaseUtils::deleteSpaceInFS(*space));
        EXPECT_TRUE(QFileInfo::exists(c.survivor));
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("refusing to delete")}), 1);
        // The folder is kept as where the Space was.
        EXPECT_EQ(space->getPreviousSpaceRoot(), CPath(c.root));
        // Takes this Space out of the manager, so that its root cannot be the reason for refusing
        // a later case.
        spaceManager()->forgetSpace(space->getSpaceID());
    }
}

TEST_F(SpacePhaseUtilsTest, ASpaceFolderGivenAsALinkLosesOnlyTheLink)
{
    ASSERT_TRUE(qmWriteFile(path(QStringLiteral("elsewhere/keep.txt")), "keep"));
    // The link is created inside this folder, and symlink does not make missing parents.
    ASSERT_TRUE(QDir().mkpath(spaces()));
    ASSERT_TRUE(makeLink(path(QStringLiteral("elsewhere")), path(QStringLiteral("Spaces/Linked"))));
    // Writing a file here would go through the link and land in the folder it points to.
    QSharedPointer<CSpace> space = spaceAt(path(QStringLiteral("Spaces/Linked")), false);
    EXPECT_TRUE(CSpacePhaseUtils::deleteSpaceInFS(*space));
    // Asks about the link itself; a plain existence check would follow it to the target.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("Spaces/Linked"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("elsewhere/keep.txt"))));
}

TEST_F(SpacePhaseUtilsTest, OnlyALinkToAnOutsideSpaceFolderIsRemovedFromTheSpacesFolder)
{
    // What lies in the Spaces folder under the Space's name. In the last kind the Space's root is
    // that folder itself.
    enum Kind { eSymlink, eLinkFolder, eRealFolder, eInsideSpaces };
    struct Case
    {
        const char* name;
        Kind kind;
        bool linkGone;
    };
    const Case cases[] = {
        {"a symbolic link", eSymlink, true},
        {"a folder with just the link file", eLinkFolder, true},
        {"a folder with the user's files", eRealFolder, false},
        {"a root inside the Spaces folder", eInsideSpaces, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outside folder and the entry in the Spaces folder share this name, which is how an
        // entry can be found from the root alone.
        const QString name = QStringLiteral("Project%1").arg(++n);
        const QString outside = path(QStringLiteral("outside/") + name);
        ASSERT_TRUE(qmWriteFile(outside + QStringLiteral("/data.txt"), "data"));
        const QString link = spaces() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(spaces()));
        QString root = outside;
        switch (c.kind) {
        case eSymlink:
            ASSERT_TRUE(makeLink(outside, link));
            break;
        case eLinkFolder:
            // Creates a real folder whose single content is the link file. One with other files in
            // it, as in the next case, belongs to the user and must stay.
            ASSERT_TRUE(qmWriteFile(link + QStringLiteral("/target.lnk"), "link"));
            break;
        case eRealFolder:
            ASSERT_TRUE(qmWriteFile(link + QStringLiteral("/mine.txt"), "mine"));
            break;
        case eInsideSpaces:
            ASSERT_TRUE(qmWriteFile(link + QStringLiteral("/mine.txt"), "mine"));
            root = link;
            break;
        }
        // The result is true in each case, including those where nothing may be removed.
        EXPECT_TRUE(CSpacePhaseUtils::removeSpaceLinkFolder(CPath(root)));
        const QFileInfo after(link);
        // A link whose target is missing also reports that it does not exist, so both checks are
        // needed to be sure that the entry is gone.
        EXPECT_EQ(!after.exists() && !after.isSymLink(), c.linkGone);
        // The Space folder itself is never touched.
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/data.txt")));
    }
}

TEST_F(SpacePhaseUtilsTest, BackupsTakeTheFirstFreeName)
{
    ASSERT_TRUE(qmWriteFile(path(QStringLiteral("Docs/a.txt")), "a"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Docs_backup"))));
    CPath backup;
    ASSERT_TRUE(CSpacePhaseUtils::renameFolderToBackup(CPath(path(QStringLiteral("Docs"))), &backup));
    // Docs_backup is taken even though it is empty, so the folder gets the suffix _2 and is not
    // merged into the existing one.
    EXPECT_EQ(backup, CPath(path(QStringLiteral("Docs_backup_2"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs_backup_2/a.txt"))));
    // A folder that is gone counts as done.
    EXPECT_TRUE(CSpacePhaseUtils::renameFolderToBackup(CPath(path(QStringLiteral("Docs"))), nullptr));

    ASSERT_TRUE(qmWriteFile(path(QStringLiteral("a.tar.gz")), "z"));
    ASSERT_TRUE(qmWriteFile(path(QStringLiteral("a_copy_2.tar.gz")), "older"));
    ASSERT_TRUE(CSpacePhaseUtils::renameFileToBackup(CPath(path(QStringLiteral("a.tar.gz"))), &backup));
    // The suffix goes before the whole extension .tar.gz. Numbering for files starts at 2 even
    // though a_copy.tar.gz is free; as 2 is taken, the result is 3.
    EXPECT_EQ(backup, CPath(path(QStringLiteral("a_copy_3.tar.gz"))));
    EXPECT_EQ(qmReadFile(path(QStringLiteral("a_copy_2.tar.gz"))), QByteArray("older"));
}

TEST_F(SpacePhaseUtilsTest, BackingUpTheSpaceFolderRecordsTheBackup)
{
    QSharedPointer<CSpace> space = spaceAt(path(QStringLiteral("Spaces/Docs")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Spaces/Docs_backup"))));
    EXPECT_TRUE(CSpacePhaseUtils::backupSpaceInFS(*space));
    const CPath expected(path(QStringLiteral("Spaces/Docs_backup_2")));
    EXPECT_TRUE(QFileInfo::exists(expected.toString() + QStringLiteral("/file.txt")));
    EXPECT_EQ(space->getPreviousSpaceRoot(), expected);
    // Both roots now name the backup, with the suffix that was really used and not the first name
    // tried.
    EXPECT_EQ(space->getBackupSpaceRoot(), expected);
    EXPECT_EQ(column(space->getSpaceID(), "PreviousSpaceRoot").toString(), expected.toString());
}

TEST_F(SpacePhaseUtilsTest, WithoutFileSystemFeaturesTheSpaceFolderStays)
{
    QSharedPointer<CSpace> space = spaceAt(path(QStringLiteral("Spaces/Docs")));
    // Stays in force until the end of the test, so it covers both calls below. They must report
    // success without touching the folder.
    LifecycleFileSystemOff off;
    EXPECT_TRUE(CSpacePhaseUtils::deleteSpaceInFS(*space));
    EXPECT_TRUE(CSpacePhaseUtils::backupSpaceInFS(*space));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Spaces/Docs/file.txt"))));
}

} // namespace
