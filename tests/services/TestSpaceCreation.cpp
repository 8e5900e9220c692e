/*
 * Runs CCreateNewSpace through its two entries, createSynchronous for a Space made on the server
 * and createNewSpace for one joined from given details, and checks what each leaves behind. The
 * fixture's host, directory and invitation objects supply the answers and record the calls, while
 * rows are read back from the database and folders from the disk. A test first arranges settings,
 * directory entries or host results, then creates, then compares the returned ID, lastError(),
 * rows, folders and recorded calls. Arrangements must therefore precede the creator's call, and
 * where one test creates repeatedly, the records are cleared in between.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "QmLogCapture.h"
#include "../core/SpaceCreationTestUtil.h"
#include "services/CCreateNewSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserContact.h"

namespace {

TEST_F(SpaceCreationTest, ANewSpaceGetsItsRowMembersRootEntryFolderAndInvitations)
{
    // Must exist before the creation, since a spy records just the emissions that follow its
    // construction.
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doSpaceAdded);
    m_Directory.login.fullName = QStringLiteral("Alice A.");
    m_Directory.login.notes = QStringLiteral("Climbs on Sundays");
    CCreateNewSpace creator;
    quint32 id = 0;
    // The first number after the four flags is the version count: 0 here is stored as
    // kUnlimitedVersions, while the 5 in the master user test is stored as 5. The empty CPath puts
    // the root below the Spaces folder.
    ASSERT_TRUE(creator.createSynchronous(QStringLiteral("Team"), true, false, false, true, 0, 0, CPath(), &id))
        << qPrintable(creator.lastError());
    ASSERT_NE(id, 0u);
    EXPECT_EQ(m_Host.creates, QStringList({"Team"}));
    EXPECT_TRUE(m_Host.deletes.isEmpty());

    // The row.
    EXPECT_EQ(column(id, "Phase").toUInt(), uint(CSpace::P_ACTIVE));
    EXPECT_EQ(column(id, "Flags").toUInt(), 1u);
    EXPECT_EQ(column(id, "ServerVersionCount").toUInt(), CSpaceInfo::kUnlimitedVersions);
    EXPECT_EQ(column(id, "LogPageSize").toUInt(), 4096u);
    EXPECT_EQ(column(id, "SpaceServerFlags").toUInt(), uint(CSpace::SF_HttpsUsedByClients));
    EXPECT_EQ(column(id, "DepotGlobalID").toByteArray(), QByteArray("depot-1"));
    const QString root = spacesFolder() + QStringLiteral("/Team");
    EXPECT_EQ(column(id, "SpaceRoot").toString(), root);

    // Creator, local member with device, profile.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
    ASSERT_TRUE(space);
    EXPECT_NE(space->getSpaceCreator(), 0u);
    EXPECT_NE(space->getLocalUser(), 0u);
    EXPECT_NE(space->getLocalDevice(), 0u);
    // The eleven low bits, 0x001 to 0x400. A creator who is the master user gets 0xFFF, which adds
    // 0x800.
    EXPECT_EQ(space->getLocalUserRights(), CRightMap::ERightFlags(0x7FF));
    EXPECT_EQ(space->getURLUserID(), 42u);
    EXPECT_TRUE(space->isActivated());
    const CSpaceUser* local = space->getUser(space->getLocalUser());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->getContactInfo().name, QStringLiteral("Alice A."));
    EXPECT_EQ(local->getContactInfo().notes, QStringLiteral("Climbs on Sundays"));

    // The root entry and the decorated folder.
    EXPECT_EQ(rowCount("tbl_file", QStringLiteral("SpaceID = %1").arg(id)), 1);
    // 5 | 0x80 is 133. With the count above also 1, this root entry is the Space's sole file row,
    // so a stray second entry would fail the test.
    EXPECT_EQ(rowCount("tbl_file", QStringLiteral("SpaceID = %1 AND Name = '/' AND Flags = %2").arg(id).arg(5 | 0x80)),
              1);
    EXPECT_NE(space->getRootFolderID(), 0u);
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/.directory")));

    // The invitation of the own devices, automatic for a new Space.
    ASSERT_EQ(m_Invitations.jobs.size(), 1);
    EXPECT_TRUE(m_Invitations.jobs[0].ownInvitation);
    EXPECT_TRUE(m_Invitations.jobs[0].automatic);
    EXPECT_EQ(m_Invitations.jobs[0].inviteeUserName, userName());
    EXPECT_EQ(m_Invitations.jobs[0].rights, 0x7FFu);

    // Lets events posted to this thread run, so that an announcement delivered through the event
    // loop has arrived before the spy is counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toUInt(), id);
}

// The cases share one fixture and its database, so each pass arranges, creates, checks and then
// undoes its arrangement. A new case that changes a setting, the host's result or the schema needs
// its undoing at the end of the loop, or the cases after it fail for the wrong reason.
TEST_F(SpaceCreationTest, EachFailureHasItsMessageAndLeavesNoRow)
{
    struct Case
    {
        const char* name;
        QString spaceName;
        // Runs right before the creation. It returns void because the ASSERT macros used in some
        // cases leave their function with a plain return.
        std::function<void()> arrange;
        QString message;   // start of lastError
        // True for the refused request as well, as it stands for the call and not its success; the
        // delete check further down tells the two apart.
        bool serverAsked;  // the Space was created on the server first
    };
    const Case cases[] = {
        {"an invalid name", QStringLiteral("a|b"), [] {}, QStringLiteral("Invalid Space path: "),
            false},
        {"the server refuses", QStringLiteral("Refused"),
            [this] { m_Host.createResult.hostStatus = ATransfer::HS_AccessDenied; },
            QStringLiteral("Failed to create Space on server: "), true},
        {"a name another Space's folder bears", QStringLiteral("Reports"),
            [this] { makeSpace(); }, QStringLiteral("Space already exists."), false},
        {"creation disabled", QStringLiteral("Disabled"),
            [] {
                // The host is still asked with all four off: the case expects one create and,
                // after the failure, one delete.
                for (int id : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                         ESetting::EnableImportServer})
                    settings()->setSetting(id, false);
            },
            QStringLiteral("The ability to create new Spaces has been disabled by your provider."), true},
        {"the Spaces folder cannot be made", QStringLiteral("NoFolder"),
            [this] {
                // A plain file where a parent directory is needed: "plain/Spaces" cannot be made
                // below it.
                ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("plain")), "x"));
                settings()->setSetting(ESetting::SpacesPath, m_Dir.filePath(QStringLiteral("plain/Spaces")));
            },
            QStringLiteral("An error occurred while creating the folder for Spaces: "), true},
        {"the creator cannot be stored", QStringLiteral("NoCreator"),
            [] {
                // Aborts any insert into tbl_user, so the creation fails after the server has
                // already made the Space. The trigger would outlive the case, hence the drop by
                // the same name below.
                CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral(
                    "CREATE TRIGGER fail_user BEFORE INSERT ON tbl_user BEGIN SELECT RAISE(ABORT, 'refused'); END"));
                ASSERT_TRUE(query.execute());
            },
            QStringLiteral("Failed to create Space creator user."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rowsBefore = rowCount("tbl_space");
        m_Host.creates.clear();
        m_Host.deletes.clear();
        c.arrange();
        // Counted after the arrangement because makeSpace() in the "Reports" case adds a row that
        // stays. Comparing with the count before it would blame the failed creation for that row.
        const int rowsArranged = rowCount("tbl_space");
        // A parent folder of its own, so that the Spaces folder setting
        // only matters where the case changes it.
        const CPath parent(m_Dir.filePath(QStringLiteral("parent")));
        QDir().mkpath(parent.toString());
        CCreateNewSpace creator;
        quint32 id = 77;
        EXPECT_FALSE(creator.createSynchronous(c.spaceName, false, false, false, false, 0, 0, parent, &id));
        // A prefix is enough, since messages ending in ": " go on with details that the table
        // leaves out.
        EXPECT_TRUE(creator.lastError().startsWith(c.message)) << qPrintable(creator.lastError());
        EXPECT_EQ(rowCount("tbl_space"), rowsArranged);
        EXPECT_GE(rowsArranged, rowsBefore);
        EXPECT_EQ(m_Host.creates.size(), c.serverAsked ? 1 : 0);
        // What the server created for nothing is deleted there again.
        const bool createdOnServer = c.serverAsked && !m_Host.createResult.isError();
        // "Refused" expects one create and no delete, since its result is an error; "NoFolder"
        // expects one of each; "a|b" expects neither.
        EXPECT_EQ(m_Host.deletes, createdOnServer ? QStringList({"https://42@host.example/spaces/new"}) : QStringList());
        EXPECT_TRUE(m_Invitations.jobs.isEmpty());
        // Undo the case's arrangement.
        m_Host.createResult = ATransfer();
        // IF EXISTS lets this run after each case, although a single one makes the trigger.
        CDBQuery::makeUncachedQuery(QStringLiteral("DROP TRIGGER IF EXISTS fail_user")).execute();
        for (int id : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                 ESetting::EnableImportServer})
            settings()->resetSetting(id);
        settings()->setSetting(ESetting::SpacesPath, spacesFolder());
    }
}

TEST_F(SpaceCreationTest, AutomaticInvitationsSkipEmptyNamesTheOwnUserAndDuplicates)
{
    // Splits into "bob", "", "alice", " bob " and "". Without the empty pieces, the own user alice
    // and the second bob, which matches once trimmed, one invitee is left.
    LifecycleSettingGuard autoInvite(ESetting::AutoInviteUsers, QStringLiteral("bob;;alice; bob ;"));
    CUserLookupEntry bob;
    bob.userRegName = QStringLiteral("bob");
    bob.regServerName = QStringLiteral("reg.example");
    bob.regEmail = QStringLiteral("bob@example.org");
    m_Directory.lookupEntries = {bob};
    // The invitation names the inviter by the login's display name; the user
    // name goes beside it where the two differ.
    const struct
    {
        const char* space;
        // Empty in the first case, where the text and the inviter both fall back to the user name
        // "alice" without a name in brackets.
        QString displayName;
        QString text;
        QString inviter;
        int lookups; // bob is in the address book after the first
    } cases[] = {
        {"Crew", QString(), QStringLiteral("User: alice has invited you to Space: Crew"), QStringLiteral("alice"), 1},
        {"Band", QStringLiteral("Alice A."), QStringLiteral("User: Alice A. has invited you to Space: Band"),
            QStringLiteral("Alice A. (alice)"), 0},
    };
    // The order matters: "Crew" looks bob up and so fills the address book, which is why "Band"
    // expects 0 look-ups. Swapping the cases would break both counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        m_Directory.login.displayName = c.displayName;
        m_Directory.lookups.clear();
        m_Invitations.jobs.clear();
        CCreateNewSpace creator;
        quint32 id = 0;
        ASSERT_TRUE(creator.createSynchronous(
            QString::fromLatin1(c.space), false, false, false, false, 0, 0, CPath(), &id));
        // A true result is not enough here: the skipped entries of the list must not leave a
        // message either.
        EXPECT_TRUE(creator.lastError().isEmpty()) << qPrintable(creator.lastError());
        // One look-up at most, for bob: no empty name is looked up or reported.
        EXPECT_EQ(m_Directory.lookups.size(), c.lookups);
        // Picked by invitee, so that a job for anybody else does not disturb the count that shows
        // the duplicate was dropped.
        QList<CInvitationRequest> toBob;
        for (const CInvitationRequest& job : qAsConst(m_Invitations.jobs)) {
            if (job.inviteeUserName == QLatin1String("bob"))
                toBob << job;
        }
        ASSERT_EQ(toBob.size(), 1);
        EXPECT_FALSE(toBob[0].ownInvitation);
        EXPECT_EQ(toBob[0].text, c.text);
        EXPECT_EQ(toBob[0].inviterName, c.inviter);
    }
}

TEST_F(SpaceCreationTest, TheMasterUserCreatorGetsAllRightsAndNoInvitationOfItself)
{
    LifecycleSettingGuard master(ESetting::MasterUser, userName());
    // The directory knows the own user, so a missing invitation cannot be put down to a failed
    // look-up.
    CUserLookupEntry self;
    self.userRegName = userName();
    self.regServerName = QStringLiteral("reg.example");
    m_Directory.lookupEntries = {self};
    CCreateNewSpace creator;
    quint32 id = 0;
    ASSERT_TRUE(creator.createSynchronous(QStringLiteral("Main"), false, false, false, false, 5, 0, CPath(), &id))
        << qPrintable(creator.lastError());
    QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->getLocalUserRights(), CRightMap::ERightFlags(0xFFF));
    EXPECT_EQ(column(id, "ServerVersionCount").toUInt(), 5u);
    // Passes with no jobs too; what it rules out is an ordinary invitation sent to the creator as
    // master user.
    for (const CInvitationRequest& job : qAsConst(m_Invitations.jobs))
        EXPECT_TRUE(job.ownInvitation) << qPrintable(job.inviteeUserName);
}

TEST_F(SpaceCreationTest, AnEmptyFolderOfTheNameMakesTheRootTakeASuffix)
{
    // The folder exists but no Space has it as its root. That leads to a suffix, whereas a folder
    // name borne by another Space, as in the "Reports" case, is refused.
    ASSERT_TRUE(QDir().mkpath(spacesFolder() + QStringLiteral("/Docs")));
    CCreateNewSpace creator;
    quint32 id = 0;
    ASSERT_TRUE(creator.createSynchronous(QStringLiteral("Docs"), false, false, false, false, 0, 0, CPath(), &id))
        << qPrintable(creator.lastError());
    EXPECT_EQ(column(id, "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Docs-2"));
    EXPECT_TRUE(QFileInfo(spacesFolder() + QStringLiteral("/Docs-2")).isDir());
}

TEST_F(SpaceCreationTest, AJoinedSpaceStartsInItsFirstPhaseUnderTheSpacesFolder)
{
    CSpaceInfo info;
    info.SpaceURL = CTransferUrl(QStringLiteral("kx2://9@host.example/log"));
    info.GlobalSpaceID = "G-joined";
    info.SpaceName = QStringLiteral("Joined");
    info.OriginalName = QStringLiteral("Joined");
    // 32 key bytes as Base64 text, which makes 44 characters.
    info.SpaceKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    info.CreatorUserName = QStringLiteral("bob");
    info.CreatorRegServer = QStringLiteral("reg.example");
    info.SpaceRights = 0x541;
    CCreateNewSpace creator;
    quint32 id = 0;
    ASSERT_TRUE(creator.createNewSpace(info, CUserContact(), false, false, false, false, &id))
        << qPrintable(creator.lastError());
    EXPECT_EQ(column(id, "Phase").toUInt(), uint(CSpace::P_INIT_JOIN));
    // An empty SpacePath means the Spaces folder with the Space's name, never
    // the Spaces folder itself.
    EXPECT_EQ(column(id, "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Joined"));
    // No folder and no root entry yet: the phase task makes them.
    EXPECT_FALSE(QFileInfo::exists(spacesFolder() + QStringLiteral("/Joined")));
    EXPECT_EQ(rowCount("tbl_file", QStringLiteral("SpaceID = %1").arg(id)), 0);
    // The Space already exists on its server, so joining must not ask the host to create one.
    EXPECT_TRUE(m_Host.creates.isEmpty());
    // The stored URL keeps its protocol.
    QSharedPointer<CSpace> joined = spaceManager()->getSpace(id);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->getSpaceURL().type(), int(CTransferUrl::eKX2));

    // The same Space again.
    CCreateNewSpace again;
    // Starts at 0 and must still be 0 after the refusal, so a caller cannot take a leftover ID for
    // a new Space. The fresh creator makes sure that lastError() comes from this second attempt.
    quint32 other = 0;
    EXPECT_FALSE(again.createNewSpace(info, CUserContact(), false, false, false, false, &other));
    EXPECT_EQ(again.lastError(), QStringLiteral("Space already exists."));
    EXPECT_EQ(other, 0u);
}

} // namespace
