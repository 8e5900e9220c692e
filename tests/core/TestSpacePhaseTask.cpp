/*
 * Runs CSpacePhaseTask on Spaces planted in a given phase and checks where they end up. Each test
 * creates a Space with its folder, runs the task on it and compares the phase in the database, the
 * recorded roots and the files on disk. The server is replaced by two doubles: m_Host answers
 * deletion requests with a result set by the test, and SpaceNoticesStandIn takes the notices to
 * members. Because a run may fail halfway, some tests run the task twice and check that finished
 * steps are not repeated. The last test plants files in the places where a Space keeps data and
 * checks what remains.
 */
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "CGlobal.h"
#include "snapshots/CSnapshot.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CSpaceFileCache.h"

#include "SpaceCreationTestUtil.h"
#include "core/CSpacePhaseTask.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/ISpaceNotices.h"

namespace {

// The registration server's side of a deletion: notices to members and the
// local user's leave, scripted to fail a given number of times.
class SpaceNoticesStandIn : public ISpaceNotices
{
public:
    // Installs the object as the hook behind ISpaceNotices. The destructor sets the hook to null
    // and does not bring back an earlier one, so two of these must not be alive at once.
    SpaceNoticesStandIn() { ISpaceNotices::setHook(this); }
    ~SpaceNoticesStandIn() override { ISpaceNotices::setHook(nullptr); }
    // A copy would not install itself, but its destructor would still clear the hook that the
    // original relies on.
    SpaceNoticesStandIn(const SpaceNoticesStandIn&) = delete;
    SpaceNoticesStandIn& operator=(const SpaceNoticesStandIn&) = delete;

    bool sendSpaceDeleted(quint32, const QString& userName, const QString&) override
    {
        // Failures are used up first, one for each call, and a failed call is not added to told.
        // With the counter at 1, the first call returns false and the second records the user.
        if (failDeletedNotices > 0) {
            --failDeletedNotices;
            return false;
        }
        told << userName;
        return true;
    }
    bool sendKickUser(quint32 spaceID) override
    {
        left << spaceID;
        return true;
    }

    int failDeletedNotices = 0;
    QStringList told;
    QList<quint32> left;
};

// The notices are declared after the task, so they are destroyed first and the hook is cleared
// while the task still exists.
class SpacePhaseTaskTest : public SpaceCreationTest
{
protected:
    QString spaceFolder(const QString& name) const { return spacesFolder() + QLatin1Char('/') + name; }

    // A Space in the phase whose folder holds a file.
    QSharedPointer<CSpace> spaceIn(quint32 phase, const QString& root, bool withFile = true)
    {
        // Without a file the folder is not created either, which suits tests where the phase has
        // to create it or where the root already exists.
        if (withFile) {
            EXPECT_TRUE(qmWriteFile(root + QStringLiteral("/file.txt"), "content"));
        }
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.spaceRoot = root;
        return makeSpace(seed);
    }

    // Reads the database and not the object, so a phase changed just in memory is noticed. The
    // column can hold more than the phase, which sits in the low 16 bits: 0x10005 would give 5.
    static quint32 storedPhase(quint32 id) { return column(id, "Phase").toUInt() & 0xFFFFu; }

    CSpacePhaseTask m_Task;
    SpaceNoticesStandIn m_Notices;
};

TEST_F(SpacePhaseTaskTest, LeavingPhasesEndArchivedOrDeletedWithTheFolderAsTheyAsk)
{
    // Pairs a starting phase with the phase it must lead to and whether the file in the folder
    // survives.
    struct Case
    {
        quint32 phase;
        quint32 next;
        bool folderKept;
    };
    const Case cases[] = {
        {CSpace::P_USER_LEFT_ARCHIVE, CSpace::P_ARCHIVED, true},
        {CSpace::P_USER_LEFT_ARCHIVE_DELINFS, CSpace::P_ARCHIVED, false},
        {CSpace::P_CANCEL_JOINING, CSpace::P_ARCHIVED, false},
        {CSpace::P_USER_LEFT_DELETE, CSpace::P_DELETED, true},
        {CSpace::P_USER_LEFT_DELETE_DELINFS, CSpace::P_DELETED, false},
        {CSpace::P_SERVER_DELETED, CSpace::P_DELETED, true},
        {CSpace::P_SERVER_DELETED_DELINFS, CSpace::P_DELETED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // The phase number in the name gives each case its own folder, so a file kept by one case
        // cannot satisfy the next.
        const QString root = spaceFolder(QStringLiteral("Space%1").arg(c.phase));
        QSharedPointer<CSpace> space = spaceIn(c.phase, root);
        const quint32 id = space->getSpaceID();
        EXPECT_TRUE(m_Task.runPhase(space));
        EXPECT_EQ(storedPhase(id), c.next);
        EXPECT_EQ(space->getPhase(), c.next);
        EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("/file.txt")), c.folderKept);
        // The previous root is checked just for an archived Space whose folder stays, where it
        // must still name that folder.
        if (c.folderKept && c.next == CSpace::P_ARCHIVED) {
            EXPECT_EQ(space->getPreviousSpaceRoot(), CPath(root));
        }
        // A deleted Space leaves the active map.
        EXPECT_EQ(spaceManager()->getSpaceIDs().contains(id), c.next != CSpace::P_DELETED);
    }
    // None of these phases may ask the server to delete the Space, not even those that follow a
    // deletion there.
    EXPECT_TRUE(m_Host.deletes.isEmpty());
}

TEST_F(SpacePhaseTaskTest, AKickedMembersFolderIsKeptAsABackup)
{
    const QString root = spaceFolder(QStringLiteral("Docs"));
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_KICKED_DELETE_DELINFS, root);
    EXPECT_TRUE(m_Task.runPhase(space));
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_DELETED));
    // The folder is moved and not copied: the old path is gone and the file turns up under the
    // backup name with its content.
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(qmReadFile(spaceFolder(QStringLiteral("Docs_backup/file.txt"))), QByteArray("content"));
}

TEST_F(SpacePhaseTaskTest, RecoveringIntoTheSameFolderBacksItUpUnderTheNextFreeName)
{
    const QString root = spaceFolder(QStringLiteral("Docs"));
    // Takes the first backup name, so the folder has to go to the next one. Numbering starts at 2,
    // which gives Docs_backup_2.
    ASSERT_TRUE(QDir().mkpath(spaceFolder(QStringLiteral("Docs_backup"))));
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_RECOVER_BACKUPFS, root);
    EXPECT_TRUE(m_Task.runPhase(space));
    const CPath backup(spaceFolder(QStringLiteral("Docs_backup_2")));
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_INIT_RECOVER));
    EXPECT_EQ(space->getPreviousSpaceRoot(), backup);
    EXPECT_TRUE(QFileInfo::exists(backup.toString() + QStringLiteral("/file.txt")));
}

// A restore of a Space that was leaving (the user kept the files and went on
// editing them), joining or recovering keeps the folder as a backup as well.
TEST_F(SpacePhaseTaskTest, RecoveringAfterLeaveKeepFilesKeepsTheEditsAsABackup)
{
    const QString root = spaceFolder(QStringLiteral("Kept"));
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_RECOVER_DELINFS, root);
    // Written after the Space was created, so a backup limited to files known at that time would
    // lose it.
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/edited after leaving.txt"), "mine"));
    EXPECT_TRUE(m_Task.runPhase(space));
    const CPath backup(spaceFolder(QStringLiteral("Kept_backup")));
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_INIT_RECOVER));
    EXPECT_EQ(space->getPreviousSpaceRoot(), backup);
    EXPECT_EQ(qmReadFile(backup.toString() + QStringLiteral("/edited after leaving.txt")), QByteArray("mine"));
    EXPECT_EQ(qmReadFile(backup.toString() + QStringLiteral("/file.txt")), QByteArray("content"));
}

TEST_F(SpacePhaseTaskTest, ServerDeletionIsAskedOnceAndMembersAreToldAgainUntilTheyHeard)
{
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_DELETE_SERVER_DELINFS, spaceFolder(QStringLiteral("Gone")));
    insertMember(space->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    // The member was added straight to the database; without this load the Space object might not
    // know whom to notify.
    ASSERT_TRUE(space->loadMembers());
    // The first notice to bob fails, which stops the first run between the deletion on the server
    // and the end of the phase.
    m_Notices.failDeletedNotices = 1;

    EXPECT_FALSE(m_Task.runPhase(space));
    EXPECT_EQ(m_Host.deletes.size(), 1);
    // The finished server deletion is remembered in the record. This lets the second run go on
    // with the notices instead of asking the server again.
    EXPECT_EQ(space->record().ServerDeleteStep.load(), 1u);
    // The phase must not move on while a member has not been told, or a later run would not come
    // back to it.
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_DELETE_SERVER_DELINFS));

    EXPECT_TRUE(m_Task.runPhase(space));
    EXPECT_EQ(m_Host.deletes.size(), 1); // not deleted on the server again
    EXPECT_EQ(m_Notices.told, QStringList({"bob"}));
    EXPECT_EQ(m_Notices.left, QList<quint32>({space->getSpaceID()}));
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_DELETED));
    EXPECT_FALSE(QFileInfo::exists(spaceFolder(QStringLiteral("Gone"))));
}

TEST_F(SpacePhaseTaskTest, ASpaceTheServerNoLongerHasCountsAsDeletedThere)
{
    // A deletion counts as done when the server says that the Space is gone or unknown. A refusal
    // or a network error leaves the phase as it was, so that it can be tried again.
    struct Case
    {
        const char* name;
        quint32 status;
        int network;
        bool done;
    };
    const Case cases[] = {
        {"already gone", ATransfer::HS_SpaceDeleted, 0, true},
        {"not found", ATransfer::HS_NotFound, 0, true},
        {"refused", ATransfer::HS_AccessDenied, 0, false},
        {"dropped connection", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh result, so that no field set for an earlier case carries over.
        m_Host.deleteResult = ATransfer();
        m_Host.deleteResult.hostStatus = c.status;
        m_Host.deleteResult.networkErrorKind = c.network;
        QSharedPointer<CSpace> space = spaceIn(CSpace::P_DELETE_SERVER, spaceFolder(QString::fromLatin1(c.name)));
        EXPECT_EQ(m_Task.runPhase(space), c.done);
        EXPECT_EQ(storedPhase(space->getSpaceID()), c.done ? uint(CSpace::P_DELETED) : uint(CSpace::P_DELETE_SERVER));
        // The folder stays in this phase either way.
        EXPECT_TRUE(QFileInfo::exists(spaceFolder(QString::fromLatin1(c.name)) + QStringLiteral("/file.txt")));
    }
}

TEST_F(SpacePhaseTaskTest, GuardedRootsSurviveTheirSpacesDeletion)
{
    // An active Space inside the Spaces folder: deleting that folder for the other Space would
    // take this one's file along.
    QSharedPointer<CSpace> inner = spaceIn(CSpace::P_ACTIVE, spaceFolder(QStringLiteral("Team/Inner")));
    // A Space whose recorded folder is the Spaces folder itself.
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_USER_LEFT_DELETE_DELINFS, spacesFolder(), false);
    // Refusing to delete the folder does not count as a failure. The Space still reaches
    // P_DELETED, otherwise it would stay in its leaving phase.
    EXPECT_TRUE(m_Task.runPhase(space));
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_DELETED));
    EXPECT_TRUE(QFileInfo::exists(spaceFolder(QStringLiteral("Team/Inner/file.txt"))));
}

TEST_F(SpacePhaseTaskTest, AJoinedSpaceIsInitialisedAndMovesOn)
{
    for (bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot);
        // Created inside the loop, so the setting applies to one pass; it decides which joining
        // phase follows.
        LifecycleSettingGuard load(ESetting::EnableLoadSnapshot, snapshot);
        const QString root = spaceFolder(snapshot ? QStringLiteral("Snap") : QStringLiteral("Plain"));
        // No folder is made here, so the directory found below must come from the phase itself.
        QSharedPointer<CSpace> space = spaceIn(CSpace::P_INIT_JOIN, root, false);
        EXPECT_TRUE(m_Task.runPhase(space));
        EXPECT_EQ(storedPhase(space->getSpaceID()),
            snapshot ? uint(CSpace::P_JOINING_FROM_SNAPSHOT) : uint(CSpace::P_JOINING));
        EXPECT_TRUE(QFileInfo(root).isDir());
        // Initialising leaves exactly one row in the file table, although the folder holds no file
        // of the user's.
        EXPECT_EQ(rowCount("tbl_file", QStringLiteral("SpaceID = %1").arg(space->getSpaceID())), 1);
    }
}

TEST_F(SpacePhaseTaskTest, ARunComesBackSoonerWhileWorkRemains)
{
    m_Host.deleteResult.hostStatus = ATransfer::HS_Unavailable;
    // The returned pointer is dropped on purpose: runOverSpaces gets no Space and has to find this
    // one itself.
    spaceIn(CSpace::P_DELETE_SERVER, spaceFolder(QStringLiteral("Busy")));
    // True means that work remains, the opposite sense of runPhase, where true means done. It
    // selects the shorter interval, 120000 instead of 300000.
    EXPECT_TRUE(m_Task.runOverSpaces(false));
    EXPECT_EQ(CSpacePhaseTask::nextInterval(true), 120000);
    m_Host.deleteResult = ATransfer();
    EXPECT_FALSE(m_Task.runOverSpaces(false));
    EXPECT_EQ(CSpacePhaseTask::nextInterval(false), 300000);
}

// What the device keeps of a Space beside its folder goes with the Space:
// its version cache and its offline copies (the plain text of its versions)
// unless the Space is recovered or the user keeps them, its snapshot folder,
// its transfer folders and its file cache. A walk over the data directory
// finds nothing else of it.
TEST_F(SpacePhaseTaskTest, LeavingDeletingAndKickingLeaveNothingOfTheSpaceInTheDataDirectory)
{
    // The flag cachesKept covers just the version cache and the offline copies; the other planted
    // files must go in each case.
    const struct
    {
        const char* what;
        quint32 phase;
        bool cachesKept;
    } cases[] = {
        {"left, folder kept", CSpace::P_USER_LEFT_DELETE, false},
        {"left, folder deleted", CSpace::P_USER_LEFT_DELETE_DELINFS, false},
        {"left to the archive", CSpace::P_USER_LEFT_ARCHIVE, false},
        {"deleted on the server", CSpace::P_SERVER_DELETED, false},
        {"kicked", CSpace::P_KICKED_DELETE_DELINFS, false},
        {"left keeping the cache", CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS, true},
        {"recovered, folder backed up", CSpace::P_RECOVER_BACKUPFS, true},
        {"recovered, folder deleted", CSpace::P_RECOVER_DELINFS, true},
    };
    const QString data = settings()->getDataPath().toString();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = spaceFolder(QStringLiteral("Gone%1").arg(++n));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/file.txt"), "content"));
        SpaceStateSeed seed;
        seed.phase = c.phase;
        seed.spaceRoot = root;
        // Pads the number to 27 digits, so each case has its own global ID of 32 characters. The
        // paths built from it then differ too, and files kept by one case are not counted in
        // another.
        seed.globalID = QStringLiteral("SPACE%1").arg(n, 27, 10, QLatin1Char('0')).toLatin1();
        const QSharedPointer<CSpace> space = makeSpace(seed);
        const quint32 id = space->getSpaceID();
        const QString pathID = QString::fromLatin1(CCacheNames::pathID(seed.globalID));
        // Must hold before the paths are built: an empty part would point at the shared archive
        // folder, and the search below would match each file it meets.
        ASSERT_FALSE(pathID.isEmpty());
        const QString versionCache = archiveManager()->getArchivePath().toString() + QLatin1Char('/') + pathID;
        // The order matters, because the check further down takes the first two entries as those
        // that may be kept. New entries belong at the end.
        const QStringList planted {
            versionCache + QStringLiteral("/P1.pkg"),
            COfflineArchiveManager::instance()->getOfflineArchivePath().toString() + QLatin1Char('/') + pathID
                + QStringLiteral("/plain.txt"),
            CSnapshot::snapshotDirectory(seed.globalID).toString() + QStringLiteral("/S1.snap"),
            space->getTransferInPath(QStringLiteral("MSG1")).toString(),
            space->getTransferOutPath(QStringLiteral("BLOB1")).toString(),
            root + QLatin1Char('/') + CSpaceFileCache::kCacheRootName + QStringLiteral("/V1"),
        };
        for (const QString& file : planted)
            ASSERT_TRUE(qmWriteFile(file, "secret")) << file.toStdString();

        EXPECT_TRUE(m_Task.runPhase(space));

        QStringList left;
        // Hidden and system files are included so that none is overlooked. Only files are listed,
        // so an empty folder left behind does not fail the test.
        QDirIterator walk(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString file = walk.next();
            // The transfer folders are matched by the numeric ID between slashes, so ID 1 does not
            // match the folder of Space 12.
            if (file.contains(pathID) || file.contains(QString::fromLatin1(seed.globalID))
                || file.contains(QStringLiteral("/transferIn/%1/").arg(id))
                || file.contains(QStringLiteral("/transferOut/%1/").arg(id)))
                left << file;
        }
        // The version cache and the offline copies are the first two planted.
        const auto kept = [&](int i) { return c.cachesKept && i < 2; };
        QStringList keptFiles;
        for (int i = 0; i < planted.size(); ++i) {
            if (kept(i))
                keptFiles << planted[i];
            // Checks each planted file by its path. This also covers the file cache, which lies in
            // the Space folder and may be outside the walked directory.
            EXPECT_EQ(QFileInfo::exists(planted[i]), kept(i)) << planted[i].toStdString();
        }
        left.sort();
        keptFiles.sort();
        // Comparing the full lists also catches files of the Space that the test did not plant.
        // Both are sorted first because the walk promises no order.
        EXPECT_EQ(left, keptFiles) << c.what;
        // Whatever became of the folder, the file cache in it is gone.
        for (const QString& folder : QStringList {root, root + QStringLiteral("_backup")}) {
            EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + CSpaceFileCache::kCacheRootName))
                << folder.toStdString();
        }
    }
}

} // namespace
