// Which actions the local member may take on a Space, over its phase, the
// network state, its error flags, its hosting-server status words and the
// member's rights; real Spaces loaded from a real database.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "CTimeUtil.h"
#include "QmLogCapture.h"
#include "SpaceStateTestUtil.h"
#include "core/CNetworkState.h"
#include "core/CRightMap.h"
#include "core/CSpaceActionValidator.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {

// Adds to SpaceStateTest a loaded Space whose local member holds chosen rights, and a trashed file
// that can belong to it. The tests change the loaded record or the file afterwards and build a
// validator from the Space ID alone.
class SpaceActionValidatorTest : public SpaceStateTest
{
protected:
    void TearDown() override
    {
        // The sync state sits in a singleton that outlives the test, and a case may have left it
        // offline. Without this line a later test could get refusals that have nothing to do with
        // its own conditions.
        CNetworkState::instance()->setSyncState(CNetworkState::eSyncOnline);
        SpaceStateTest::TearDown();
    }

    // Each member has an address of his own.
    QString memberName() { return QStringLiteral("member-%1").arg(++m_MemberCounter); }

    // A Space whose local member holds rights.
    QSharedPointer<CSpace> makeSpaceWithLocalMember(quint32 rights, quint32* localUser = nullptr)
    {
        // The order matters: the member row needs the Space ID, the LocalUser column needs the
        // member's ID, and loading comes last so that the Space picks up both.
        const quint32 id = insertSpaceRow(SpaceStateSeed());
        const quint32 userID = insertMember(id, memberName(), rights);
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns one. After a failure here the test goes on with the Space it gets.
        EXPECT_TRUE(setColumn(id, QStringLiteral("LocalUser"), userID));
        QSharedPointer<CSpace> space = loadSpace(id);
        EXPECT_NE(space->getUser(userID), nullptr);
        if (localUser)
            *localUser = userID;
        return space;
    }

    // A file of the Space in the trash, valid with its ID.
    static CDBFile trashedFile(quint32 spaceID, quint32 id = 77)
    {
        // The file is built in memory only, and a test that needs a stored row inserts it itself.
        // Tests begin with this acceptable file and spoil one property, for instance by passing ID
        // 0.
        CDBFile file;
        file.setID(id);
        file.setSpaceID(spaceID);
        file.setCreatorID(1);
        file.setPath(QStringLiteral("/docs"));
        file.setName(QStringLiteral("plan.txt"));
        file.setGlobalID(QByteArray("file-gid"));
        file.setFlags(CDBFileFlag::Trashed | CDBFileFlag::Visible);
        file.setTrasherID(1);
        file.setTrashTime(1600000000000.0);
        return file;
    }

    int m_MemberCounter = 0;
};

TEST_F(SpaceActionValidatorTest, ActionsOverPhaseOnlineStateErrorsServerStatusAndRights)
{
    // Expected answers: invite, publish, create folder, move, trash, delete from trash.
    struct Case
    {
        const char* what;
        quint32 phase;
        bool online;
        bool transfer;
        quint32 errorFlags;
        // Copied into the first three elements of ErrorCodes. The expectations combine the words
        // with OR, so it makes no difference which word carries a bit.
        quint32 status[3];
        quint32 rights;
        bool invite, publish, createFolder, move, setTrashed, deleteFromTrash;
    };
    // Rows that vary phase, network, error flags or status use this value, so a false answer there
    // does not come from a missing right. The last four rows turn this round and vary the rights
    // alone.
    const quint32 admin = CRightMap::eAdministrator;
    // Neighbouring rows show which condition blocks what. Error flag 0x20 alone stops publishing
    // and deleting from the trash, while 0x21 leaves only inviting. A status with 0x8 or 0x10
    // stops publishing and folder creation but not moving or trashing. Rights 0x403 and 0x0C1
    // complement each other: each allows what the other refuses.
    const Case cases[] = {
        {"active", 5, true, true, 0, {0, 0, 0}, admin, true, true, true, true, true, true},
        {"importing", 23, true, true, 0, {0, 0, 0}, admin, true, true, true, true, true, true},
        {"restoring", 24, true, true, 0, {0, 0, 0}, admin, false, false, false, false, true, true},
        {"restoring backup", 26, true, true, 0, {0, 0, 0}, admin, false, false, false, false, true, true},
        {"joining", 2, true, true, 0, {0, 0, 0}, admin, false, false, false, false, false, false},
        {"archived", 16, true, true, 0, {0, 0, 0}, admin, false, false, false, false, false, false},
        {"sync offline", 5, false, true, 0, {0, 0, 0}, admin, false, false, true, true, true, true},
        {"transfer off", 5, true, false, 0, {0, 0, 0}, admin, false, false, true, true, true, true},
        {"offline flag", 5, true, true, 0x20, {0, 0, 0}, admin, true, false, true, true, true, false},
        {"other flag", 5, true, true, 0x1, {0, 0, 0}, admin, true, false, false, false, false, false},
        {"offline and other", 5, true, true, 0x21, {0, 0, 0}, admin, true, false, false, false, false, false},
        {"status 0x8", 5, true, true, 0, {0x8, 0, 0}, admin, true, false, false, true, true, true},
        {"status 0x8 with 0x1", 5, true, true, 0, {0x9, 0, 0}, admin, true, false, false, true, true, true},
        {"status 0x10 in word 3", 5, true, true, 0, {0, 0, 0x10}, admin, true, false, false, true, true, true},
        {"status split over words", 5, true, true, 0, {0x1, 0x8, 0}, admin, true, false, false, true, true, true},
        {"status 0x1", 5, true, true, 0, {0x1, 0, 0}, admin, false, false, false, false, false, false},
        {"status 0x4 in word 2", 5, true, true, 0, {0, 0x4, 0}, admin, false, false, false, false, false, false},
        {"view only", 5, true, true, 0, {0, 0, 0}, 0x001, false, false, false, false, false, false},
        {"invite and change", 5, true, true, 0, {0, 0, 0}, 0x403, true, false, true, true, true, false},
        {"publish and delete", 5, true, true, 0, {0, 0, 0}, 0x0C1, false, true, false, false, false, true},
        {"master user", 5, true, true, 0, {0, 0, 0}, 0xFFF, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSharedPointer<CSpace> space = makeSpaceWithLocalMember(c.rights);
        // The conditions are set on the loaded Space, not in its row. The validator gets only an
        // ID, so it has to find this same object for the changes to count.
        CSpaceRecord& r = space->record();
        r.Phase = c.phase;
        r.TransferEnabled = c.transfer;
        r.ErrorFlags = c.errorFlags;
        for (int i = 0; i < 3; ++i)
            r.ErrorCodes[i] = c.status[i];
        // Set in every case, online ones included, because the state carries over from the case
        // before.
        CNetworkState::instance()->setSyncState(c.online ? CNetworkState::eSyncOnline : CNetworkState::eSyncOffline);

        const CSpaceActionValidator v(space->getSpaceID());
        // Stops here if the Space is not found. Without one every check answers false, and rows
        // such as "archived" would pass for the wrong reason.
        ASSERT_TRUE(v.hasSpace());
        EXPECT_EQ(v.canInviteMember(), c.invite);
        EXPECT_EQ(v.canPublish(), c.publish);
        EXPECT_EQ(v.canCreateFolder(), c.createFolder);
        EXPECT_EQ(v.canMoveFile(), c.move);
        EXPECT_EQ(v.canSetTrashed(), c.setTrashed);
        // The file must carry the ID of this case's Space, which is a new one in each round, or it
        // would be refused as a file of another Space.
        EXPECT_EQ(v.canDeleteFileFromTrash(trashedFile(space->getSpaceID())), c.deleteFromTrash);
        // The expectation looks at the phase alone: a Space in phase 5 counts as active even when
        // the network is offline or a server status is set.
        EXPECT_EQ(v.isSpaceActive(), c.phase == 5 || c.phase == 23);
        const quint32 status = c.status[0] | c.status[1] | c.status[2];
        // Either bit of 0x18 makes the whole status tolerable, whatever else is set. The words 0x1
        // and 0x8 combine to 0x9, and 0x9 & 0x18 is 0x8, so true; 0x4 & 0x18 is 0, so false.
        EXPECT_EQ(v.hasTolerableServerStatus(), status == 0 || (status & 0x18) != 0);
        // These three answers follow one rights bit each and ignore phase, network and errors.
        // With 0x0C1 the bits 0x080 and 0x040 are present and 0x020 is not, so only deleting the
        // Space finally is refused.
        EXPECT_EQ(v.rightFileDeleteFinally(), (c.rights & 0x080) != 0);
        EXPECT_EQ(v.rightSpaceDeleteFinally(), (c.rights & 0x020) != 0);
        EXPECT_EQ(v.rightFilePublishVersion(), (c.rights & 0x040) != 0);
    }
}

TEST_F(SpaceActionValidatorTest, WithoutASpaceEveryCheckIsFalse)
{
    // A Space with full rights is loaded while the checks run, so the answers show that the
    // validator does not fall back on another Space. Its ID plus 1000 serves as an ID that no
    // Space has.
    QSharedPointer<CSpace> space = makeSpaceWithLocalMember(0xFFF);
    const quint32 unknown = space->getSpaceID() + 1000;
    for (quint32 id : {0u, unknown}) {
        SCOPED_TRACE(id);
        const CSpaceActionValidator v(id);
        EXPECT_FALSE(v.hasSpace());
        EXPECT_FALSE(v.isSpaceActive());
        // A missing Space is not the same as a Space with status 0, which would be tolerable.
        EXPECT_FALSE(v.hasTolerableServerStatus());
        EXPECT_FALSE(v.rightFileDeleteFinally());
        EXPECT_FALSE(v.rightSpaceDeleteFinally());
        EXPECT_FALSE(v.rightFilePublishVersion());
        EXPECT_FALSE(v.rightMemberRemove(1));
        EXPECT_FALSE(v.canInviteMember());
        EXPECT_FALSE(v.canPublish());
        EXPECT_FALSE(v.canCreateFolder());
        EXPECT_FALSE(v.canMoveFile());
        EXPECT_FALSE(v.canSetTrashed());
        // The file is trashed, has an ID and names the same Space ID as the validator, which
        // leaves the missing Space as the reason for the refusal.
        EXPECT_FALSE(v.canDeleteFileFromTrash(trashedFile(id)));
        EXPECT_FALSE(v.canDeleteFileFromTrashByID(1));
    }
}

TEST_F(SpaceActionValidatorTest, MemberRemoval)
{
    struct Case
    {
        const char* what;
        quint32 localRights;
        quint32 phase;
        const char* target; // "self", a member's rights, or "unknown"
        quint32 targetRights;
        bool expected;
    };
    // The rights differ by single bits. 0x7FB is 0x7FF without 0x004, and that bit alone decides
    // whether the writer can be removed. 0xFFF adds 0x800 to 0x7FF, and a member who holds it is
    // not removable even by another holder.
    const Case cases[] = {
        {"administrator removes a writer", 0x7FF, 5, "other", 0x541, true},
        {"administrator removes an administrator", 0x7FF, 5, "other", 0x7FF, true},
        {"nobody removes himself", 0x7FF, 5, "self", 0, false},
        {"a master user removes himself", 0xFFF, 5, "self", 0, false},
        {"a master user is never removed", 0xFFF, 5, "other", 0xFFF, false},
        {"administrator and a master user", 0x7FF, 5, "other", 0xFFF, false},
        {"without the remove right", 0x7FB, 5, "other", 0x541, false},
        {"Space not active", 0x7FF, 24, "other", 0x541, false},
        {"unknown member", 0x7FF, 5, "unknown", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quint32 local = 0;
        // The Space is put together by hand here because the second member must be stored before
        // the Space is loaded.
        const quint32 id = insertSpaceRow(SpaceStateSeed());
        local = insertMember(id, memberName(), c.localRights);
        ASSERT_TRUE(setColumn(id, QStringLiteral("LocalUser"), local));
        // Rows aimed at "self" or "unknown" give 0 as target rights. The second member is inserted
        // all the same, with 0x1, since the unknown ID is derived from his.
        const quint32 other = insertMember(id, memberName(), c.targetRights ? c.targetRights : 0x1);
        QSharedPointer<CSpace> space = loadSpace(id);
        // Makes sure the second member was loaded, so that a refusal for "other" is a decision
        // about his rights and not a failed lookup.
        ASSERT_NE(space->getUser(other), nullptr);
        space->record().Phase = c.phase;
        const QString target = QString::fromLatin1(c.target);
        const quint32 memberID = target == QLatin1String("self") ? local
                                 : target == QLatin1String("other") ? other
                                                                    : other + 1000;
        // Capturing starts after the setup, so the log holds only what the check itself writes.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_EQ(CSpaceActionValidator(id).rightMemberRemove(memberID), c.expected);
        // Checked in both directions: an unknown member must be reported in the log, and a known
        // member who may not be removed must not be.
        EXPECT_EQ(log.contains(QStringLiteral("user not found")), target == QLatin1String("unknown"));
    }
}

TEST_F(SpaceActionValidatorTest, DeletingFromTheTrashNeedsATrashedValidFileOfTheSpace)
{
    QSharedPointer<CSpace> space = makeSpaceWithLocalMember(CRightMap::eAdministrator);
    const quint32 id = space->getSpaceID();
    // The second Space gives its local member the same rights, so its file can be refused below
    // only for belonging elsewhere.
    QSharedPointer<CSpace> otherSpace = makeSpaceWithLocalMember(CRightMap::eAdministrator);
    const CSpaceActionValidator v(id);

    EXPECT_TRUE(v.canDeleteFileFromTrash(trashedFile(id)));
    EXPECT_FALSE(v.canDeleteFileFromTrash(CDBFile::initEmpty()));
    CDBFile withoutID = trashedFile(id, 0);
    EXPECT_FALSE(v.canDeleteFileFromTrash(withoutID));
    CDBFile notTrashed = trashedFile(id);
    // Everything but the trash flag stays as in the accepted file, so this one flag makes the
    // difference.
    notTrashed.setFlags(CDBFileFlag::Visible);
    EXPECT_FALSE(v.canDeleteFileFromTrash(notTrashed));
    // A file of another Space is that Space's question, with its own rights.
    EXPECT_FALSE(v.canDeleteFileFromTrash(trashedFile(otherSpace->getSpaceID())));

    // By file ID: the stored row decides; 0 gives the empty record.
    EXPECT_FALSE(v.canDeleteFileFromTrashByID(0));
    CDBFile stored = trashedFile(id);
    // The ID is cleared so that the insert assigns one; the assertion after it confirms a nonzero
    // ID before the lookup uses it.
    stored.setID(0);
    ASSERT_TRUE(stored.insert());
    ASSERT_NE(stored.getID(), 0u);
    // The validator was created before this row existed, so the file has to be looked up at the
    // time of the call.
    EXPECT_TRUE(v.canDeleteFileFromTrashByID(stored.getID()));
    EXPECT_FALSE(v.canDeleteFileFromTrashByID(stored.getID() + 1000));
}

TEST_F(SpaceActionValidatorTest, CreatingSpacesNeedsOneEnabledServerKind)
{
    const int kinds[] = {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
        ESetting::EnableImportServer};
    // The settings are shared with other tests, and a failed ASSERT leaves the test early. The
    // destructor resets them on either way out. It repeats the list because a local struct cannot
    // use the function's automatic variables.
    struct Reset
    {
        ~Reset()
        {
            for (int kind : {ESetting::EnableEnterpriseServer, ESetting::EnableKxps, ESetting::EnableWebdav,
                     ESetting::EnableImportServer})
                settings()->resetSetting(kind);
        }
    } reset;
    // Every kind is switched off explicitly, so the result does not depend on the defaults.
    for (int kind : kinds)
        ASSERT_TRUE(settings()->setSetting(kind, false));
    EXPECT_FALSE(CSpaceActionValidator::canCreateSpace());
    for (int on : kinds) {
        SCOPED_TRACE(on);
        // Exactly one kind is on in each round, which proves that each is enough by itself and
        // that none depends on another.
        for (int kind : kinds)
            ASSERT_TRUE(settings()->setSetting(kind, kind == on));
        EXPECT_TRUE(CSpaceActionValidator::canCreateSpace());
    }
}

} // namespace
