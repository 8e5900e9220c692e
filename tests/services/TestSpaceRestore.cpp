/*
 * Moves existing Spaces between phases by restoring and deleting them, and joins new ones from
 * stored invitations. A test seeds a row with a phase and a root folder, calls the service or the
 * manager, and then checks the stored row and, where it matters, the live object and the folders
 * on disk. The Phase column holds options above the phase, so the fixture splits it before
 * comparing. An in-memory invitation store stands in for the real one as long as the fixture
 * lives.
 */
#include <QDir>
#include <QFileInfo>

#include "../core/SpaceCreationTestUtil.h"
#include "services/CCreateNewSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceInvitation.h"
#include "core/CSpacePhaseUtils.h"
#include "core/CSpaceUser.h"
#include "core/CUserContact.h"
#include "RegServerCom/IInvitationStore.h"

namespace {

// The registration client's received invitations, as the join reads them.
class InvitationStoreStandIn : public IInvitationStore
{
public:
    // Registered for the object's whole life; the destructor sets the override back to null so
    // that no pointer to a destroyed store stays behind.
    InvitationStoreStandIn() { IInvitationStore::setOverride(this); }
    ~InvitationStoreStandIn() override { IInvitationStore::setOverride(nullptr); }
    // A copy would clear the override in its destructor while the original is still meant to be in
    // use.
    InvitationStoreStandIn(const InvitationStoreStandIn&) = delete;
    InvitationStoreStandIn& operator=(const InvitationStoreStandIn&) = delete;

    // An unknown ID returns false and leaves both outputs untouched. An invitation without an
    // entry in types gets type 0, the default of QMap::value; invitation 5 in the join test relies
    // on this.
    bool getInvitation(quint32 id, CSpaceInvitation* invitation, int* type) override
    {
        if (!invitations.contains(id))
            return false;
        *invitation = invitations.value(id);
        *type = types.value(id);
        return true;
    }
    // remove() returns the number of entries taken out, so deleting the same ID a second time
    // gives false.
    bool deleteInvitation(quint32 id) override { return invitations.remove(id) == 1; }

    QMap<quint32, CSpaceInvitation> invitations;
    QMap<quint32, int> types;
};

class SpaceRestoreTest : public SpaceCreationTest
{
protected:
    QString spaceFolder(const QString& name) const { return spacesFolder() + QLatin1Char('/') + name; }

    // The mode follows the phase, so an archived Space is seeded with the archived mode and each
    // other phase with the normal one. Tests that give no name get a Space called Docs.
    QSharedPointer<CSpace> spaceIn(quint32 phase, const QString& root, const QString& name = QStringLiteral("Docs"))
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.spaceRoot = root;
        seed.originalName = name;
        seed.mode = phase == CSpace::P_ARCHIVED ? int(CSpace::M_Archived) : int(CSpace::M_Normal);
        return makeSpace(seed);
    }

    // The low 16 bits are the phase and the high 16 bits the options: a column value of 0x00020005
    // gives phase 5 here and options 2 below.
    static quint32 storedPhase(quint32 id) { return column(id, "Phase").toUInt() & 0xFFFFu; }
    static quint32 storedOptions(quint32 id) { return column(id, "Phase").toUInt() >> 16; }

    InvitationStoreStandIn m_Store;
};

TEST_F(SpaceRestoreTest, RestoringMovesEachPhaseAsItsTableSays)
{
    struct Case
    {
        quint32 phase;
        quint32 next; // 0xFFFF: refused
    };
    const quint32 refused = 0xFFFF;
    const Case cases[] = {
        {CSpace::P_INIT_JOIN, CSpace::P_RECOVER_DELINFS},
        {CSpace::P_JOINING, CSpace::P_RECOVER_DELINFS},
        {CSpace::P_USER_LEAVING_DEL_DELINFS, CSpace::P_RECOVER_DELINFS},
        {CSpace::P_RECOVERING_FROM_SNAPSHOT, CSpace::P_RECOVER_DELINFS},
        {CSpace::P_ACTIVE, CSpace::P_RECOVER_BACKUPFS},
        {CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, CSpace::P_RECOVER_BACKUPFS},
        {CSpace::P_ARCHIVED, CSpace::P_INIT_RECOVER},
        {CSpace::P_RECOVER_DELINFS, refused},
        {CSpace::P_USER_LEFT_ARCHIVE, refused},
        {CSpace::P_KICKED_DELETE_DELINFS, refused},
        {CSpace::P_DELETE_SERVER, refused},
        {CSpace::P_SERVER_GONE, refused},
        {CSpace::P_CANCEL_JOINING, refused},
        {CSpace::P_WIPED_OUT, refused},
        {77, 77}, // unknown: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // The phase number goes into the old root, the name and the new name, so the Spaces seeded
        // by the loop do not collide. Phase 77 moves from Old/77 to New77.
        const QString oldRoot = m_Dir.filePath(QStringLiteral("Old/%1").arg(c.phase));
        QSharedPointer<CSpace> space = spaceIn(c.phase, oldRoot, QStringLiteral("Docs%1").arg(c.phase));
        const quint32 id = space->getSpaceID();
        QString error;
        const bool ok = CCreateNewSpace::restoreSpace(
            id, true, spacesFolder(), QStringLiteral("New%1").arg(c.phase), QString(), &error);
        // A refusal has to leave everything as it was. The root is checked in the row and in the
        // live object, since one could change without the other.
        if (c.next == refused) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QStringLiteral("An error occurred recovering Space."));
            EXPECT_EQ(storedPhase(id), c.phase);
            EXPECT_EQ(column(id, "SpaceRoot").toString(), oldRoot);
            EXPECT_EQ(space->getSpaceRoot(), CPath(oldRoot));
            continue;
        }
        ASSERT_TRUE(ok) << qPrintable(error);
        EXPECT_EQ(storedPhase(id), c.next);
        EXPECT_EQ(space->getPhase(), c.next);
        EXPECT_EQ(storedOptions(id), 0u);
        EXPECT_EQ(column(id, "SpaceRoot").toString(), spaceFolder(QStringLiteral("New%1").arg(c.phase)));
        // The archived case is seeded with M_Archived, so for that row this shows the restore
        // changing the mode; for the others the mode stays.
        EXPECT_EQ(column(id, "Mode").toInt(), int(CSpace::M_Normal));
        // Only this bit is looked at; other flags may be set.
        EXPECT_EQ(column(id, "Flags").toInt() & 0x1, 0x1);
        if (c.phase == CSpace::P_ARCHIVED) {
            EXPECT_TRUE(space->isActivated());
        }
    }
}

TEST_F(SpaceRestoreTest, ARestoreCleansUpOnlyTheLinkToTheOldFolderNeverTheFolder)
{
    // The Space lives outside the Spaces folder; the Spaces folder holds a
    // link folder with its name.
    const QString oldRoot = m_Dir.filePath(QStringLiteral("Elsewhere/Docs"));
    // A file in the old folder shows whether its content survives the restore.
    ASSERT_TRUE(qmWriteFile(oldRoot + QStringLiteral("/unsent.txt"), "mine"));
    // The link folder has to be called Docs, the default name spaceIn gives the Space, or the
    // clean-up would have nothing to match.
    ASSERT_TRUE(qmWriteFile(spaceFolder(QStringLiteral("Docs/target.lnk")), "link"));
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_ACTIVE, oldRoot);
    QString error;
    ASSERT_TRUE(CCreateNewSpace::restoreSpace(
        space->getSpaceID(), false, spacesFolder(), QStringLiteral("Moved"), QString(), &error))
        << qPrintable(error);
    EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_RECOVER_BACKUPFS));
    EXPECT_FALSE(QFileInfo::exists(spaceFolder(QStringLiteral("Docs"))));
    EXPECT_EQ(qmReadFile(oldRoot + QStringLiteral("/unsent.txt")), QByteArray("mine"));
    // After the move to Moved, the Space still knows where its old files are.
    EXPECT_EQ(space->getPreviousSpaceRoot(), CPath(oldRoot));
}

TEST_F(SpaceRestoreTest, AnArchivedSpaceRestoredInPlaceMakesWayOnlyForWhatIsNotEmpty)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> prepare;
        // Appended to the root path without a separator: for the third case Arc3 becomes
        // Arc3_backup/a.txt, and for the fifth Arc5_copy_2.
        const char* backup; // what the item in the way became; empty: nothing renamed
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, ""},
        {"empty folder", [](const QString& p) { QDir().mkpath(p); }, ""},
        {"folder with a file", [](const QString& p) { qmWriteFile(p + QStringLiteral("/a.txt"), "a"); },
         "_backup/a.txt"},
        {"folder with a hidden file", [](const QString& p) { qmWriteFile(p + QStringLiteral("/.h"), "h"); },
         "_backup/.h"},
        {"a file", [](const QString& p) { qmWriteFile(p, "f"); }, "_copy_2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Arc%1").arg(++n);
        const QString root = spaceFolder(name);
        // The item in the way is put there before the Space is seeded and restored.
        c.prepare(root);
        QSharedPointer<CSpace> space = spaceIn(CSpace::P_ARCHIVED, root, name);
        QString error;
        // Empty folder and name arguments mean that the Space keeps its own root, which is what
        // makes this a restore in place.
        ASSERT_TRUE(CCreateNewSpace::restoreSpace(space->getSpaceID(), false, QString(), QString(), QString(), &error))
            << qPrintable(error);
        EXPECT_EQ(storedPhase(space->getSpaceID()), uint(CSpace::P_INIT_RECOVER));
        const QString backup = QString::fromLatin1(c.backup);
        if (backup.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(spaceFolder(name + QStringLiteral("_backup"))));
        } else {
            EXPECT_TRUE(QFileInfo::exists(root + backup)) << qPrintable(root + backup);
            // Nothing at the root or a folder there both pass; only a plain file still in the way
            // fails.
            EXPECT_FALSE(QFileInfo(root).exists() && !QFileInfo(root).isDir());
        }
    }
}

TEST_F(SpaceRestoreTest, DeletingFollowsThePhaseTheRightAndTheRequest)
{
    struct Case
    {
        const char* name;
        quint32 phase;
        quint32 rights;
        bool onServer;
        bool deleteFiles;
        bool result;
        // For a refused request this is the phase the Space already had.
        quint32 next;
    };
    // The two rows for an active Space on the server with files differ only in the rights: 0x7FF
    // leads to P_DELETE_SERVER_DELINFS, while 0x541 is refused and stays P_ACTIVE. The last two
    // rows show that 0x541 is enough when the server is not asked to delete.
    const Case cases[] = {
        {"gone on the server", CSpace::P_SERVER_GONE, 0x7FF, true, false, true, CSpace::P_USER_LEFT_DELETE},
        {"deleted on the server", CSpace::P_SERVER_DELETED, 0x7FF, true, true, true, CSpace::P_SERVER_DELETED},
        {"on the server", CSpace::P_ACTIVE, 0x7FF, true, false, true, CSpace::P_DELETE_SERVER},
        {"on the server with files", CSpace::P_ACTIVE, 0x7FF, true, true, true, CSpace::P_DELETE_SERVER_DELINFS},
        {"on the server without the right", CSpace::P_ACTIVE, 0x541, true, true, false, CSpace::P_ACTIVE},
        {"archived", CSpace::P_ARCHIVED, 0x541, false, true, true, CSpace::P_USER_LEFT_DELETE_DELINFS},
        {"left", CSpace::P_ACTIVE, 0x541, false, false, true, CSpace::P_USER_LEAVING_ARC},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSharedPointer<CSpace> space = spaceIn(c.phase, spaceFolder(QStringLiteral("Del%1").arg(++n)));
        // The rights under test belong to the local member, so it has to be added before the
        // deletion.
        addLocalMember(*space, c.rights);
        const quint32 id = space->getSpaceID();
        // The call takes deleteFiles before onServer, the reverse of their order in Case; both are
        // bool, so the compiler would not notice a swap.
        EXPECT_EQ(CCreateNewSpace::deleteSynchronous(id, c.deleteFiles, c.onServer), c.result);
        EXPECT_EQ(storedPhase(id), c.next);
    }
    // An ID without a Space is an ordinary failure.
    EXPECT_FALSE(CCreateNewSpace::deleteSynchronous(987654, true, true));
    // Nothing is asked of the server here: the phase task does that.
    EXPECT_TRUE(m_Host.deletes.isEmpty());
}

TEST_F(SpaceRestoreTest, SettingTheRemovalPhaseTwiceChangesNothingTheSecondTime)
{
    QSharedPointer<CSpace> space = spaceIn(CSpace::P_ACTIVE, spaceFolder(QStringLiteral("Twice")));
    const quint32 id = space->getSpaceID();
    ASSERT_TRUE(spaceManager()->deleteSpaceOnServer(id, true));
    // Read after the first call, so an equal time later means that the second call did not set the
    // phase again.
    const QDateTime changed = space->getPhaseChangeTime();
    EXPECT_TRUE(spaceManager()->deleteSpaceOnServer(id, true));
    EXPECT_EQ(storedPhase(id), uint(CSpace::P_DELETE_SERVER_DELINFS));
    EXPECT_EQ(space->getPhaseChangeTime(), changed);
    // Phases past the server's deletion stay as they are.
    for (quint32 phase : {quint32(CSpace::P_SERVER_DELETED), quint32(CSpace::P_WIPED_OUT), 77u}) {
        QSharedPointer<CSpace> other = spaceIn(phase, spaceFolder(QStringLiteral("Past%1").arg(phase)));
        EXPECT_TRUE(spaceManager()->deleteSpaceOnServer(other->getSpaceID(), false));
        EXPECT_EQ(storedPhase(other->getSpaceID()), phase);
    }
    // A deleted Space can still be removed here without leaving.
    QSharedPointer<CSpace> deleted = spaceIn(CSpace::P_DELETED, spaceFolder(QStringLiteral("Deleted")));
    // Unlike deleteSpaceOnServer above, this call does move a Space on from a finished phase,
    // P_DELETED.
    EXPECT_TRUE(spaceManager()->deleteSpaceWithoutLeaving(deleted->getSpaceID(), false));
    EXPECT_EQ(storedPhase(deleted->getSpaceID()), uint(CSpace::P_USER_LEFT_DELETE));
    EXPECT_FALSE(spaceManager()->deleteSpaceOnServer(987654, false));
}

TEST_F(SpaceRestoreTest, JoiningAnInvitationKeepsItsValuesWhereNoneAreGivenAndDropsIt)
{
    m_Store.invitations.insert(5, invitation("G-join", QStringLiteral("Team")));
    m_Store.invitations.insert(6, invitation("G-enc", QStringLiteral("Secret")));
    m_Store.types.insert(6, IInvitationStore::kEncryptedInvitationType);
    // Starts at 99 so that the 0 expected after the failed join must have been written by the
    // call.
    quint32 id = 99;
    QString error;
    EXPECT_FALSE(CCreateNewSpace::joinSpaceFromInvitation(6, false, QString(), QString(), QString(), &id, &error));
    EXPECT_EQ(id, 0u);
    // The store has no invitation 7, so getInvitation returns false and the join has nothing to
    // work with.
    EXPECT_FALSE(CCreateNewSpace::joinSpaceFromInvitation(7, false, QString(), QString(), QString(), &id, &error));

    // The joining member is the login with its profile, notes included.
    m_Directory.login.fullName = QStringLiteral("Alice A.");
    m_Directory.login.phone = QStringLiteral("+358 40 1234567");
    m_Directory.login.notes = QStringLiteral("Climbs on Sundays\nand answers on Mondays");
    // No folder or name is given, so the Space is called Team as in the invitation and lies in the
    // Spaces folder.
    ASSERT_TRUE(CCreateNewSpace::joinSpaceFromInvitation(5, true, QString(), QString(), QString(), &id, &error))
        << qPrintable(error);
    ASSERT_NE(id, 0u);
    const QSharedPointer<CSpace> joined = spaceManager()->getSpace(id);
    ASSERT_TRUE(joined);
    const CSpaceUser* member = joined->getUser(joined->getLocalUser());
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getContactInfo().name, QStringLiteral("Alice A."));
    EXPECT_EQ(member->getContactInfo().phone, QStringLiteral("+358 40 1234567"));
    EXPECT_EQ(member->getContactInfo().notes, QStringLiteral("Climbs on Sundays\nand answers on Mondays"));
    EXPECT_EQ(column(id, "SpaceRoot").toString(), spaceFolder(QStringLiteral("Team")));
    EXPECT_EQ(storedPhase(id), uint(CSpace::P_INIT_JOIN));
    EXPECT_EQ(column(id, "Flags").toInt() & 0x1, 0x1);
    // Only the invitation that was joined leaves the store; the refused one, 6, can still be
    // found.
    EXPECT_FALSE(m_Store.invitations.contains(5));
    EXPECT_TRUE(m_Store.invitations.contains(6));

    // A second invitation to the same Space fails with the reason and stays.
    m_Store.invitations.insert(8, invitation("G-join", QStringLiteral("Team")));
    // Folder and name differ from the joined Space, which leaves the global ID G-join as the only
    // clash.
    EXPECT_FALSE(CCreateNewSpace::joinSpaceFromInvitation(
        8, false, m_Dir.filePath(QStringLiteral("Other")), QStringLiteral("T2"), QString(), &id, &error));
    EXPECT_EQ(error, QStringLiteral("Space already exists."));
    EXPECT_TRUE(m_Store.invitations.contains(8));
}

} // namespace
